#pragma once
// Writes the items of one list-valued property of the source's object into
// several controls: item i, as text, into the control added for index i; an
// item the list lacks shows as "". The link belongs to a frame.
#include <QByteArray>
#include <QPointer>
#include <vector>

#include "kycore_gui/KyReflectedClassPropertyLink.h"

class KyRttiPropertyLinkIndexed : public KyReflectedClassPropertyLink {
    Q_OBJECT
public:
    KyRttiPropertyLinkIndexed(const KyString& propertyName, QObject* frame);

    void indexLinkAdd(unsigned index, QObject* control, const KyString& controlProperty);
    size_t itemCountGet() const { return items_.size(); }

protected:
    void valueWrite(const KyVariant& value) override;
    void doVisibleSet(bool visible) override;

private:
    struct Item {
        unsigned index;
        QPointer<QObject> control;  // freed before the frame when it is a part of another
        QByteArray property;
    };
    std::vector<Item> items_;
};
