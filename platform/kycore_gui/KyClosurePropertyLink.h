#pragma once
// Hands each new value of one property of the source's object to a function
// of its owner (a view that shows the value its own way). While there is no
// object the function is not called: the owner keeps what it shows.
#include <functional>

#include "kycore_gui/KyReflectedClassPropertyLink.h"

class KyClosurePropertyLink : public KyReflectedClassPropertyLink {
    Q_OBJECT
public:
    using Setter = std::function<void(const KyVariant& value)>;

    // The link belongs to owner; a setter's exception is logged and the value dropped.
    KyClosurePropertyLink(QObject* owner, const KyString& propertyName, Setter setter);

protected:
    void valueWrite(const KyVariant& value) override;
    void valueClear() override {}

private:
    Setter setter_;
};
