#pragma once
// Writes one property of the source's object, as text in the current locale,
// into a Qt property of one control ("Text" names the text).
#include <QByteArray>

#include "kycore_gui/KyReflectedClassPropertyLink.h"

class KyRttiPropertyLink : public KyReflectedClassPropertyLink {
    Q_OBJECT
public:
    // The link belongs to the control.
    KyRttiPropertyLink(const KyString& propertyName, QObject* control,
                       const KyString& controlProperty);

    QObject* controlGet() const { return parent(); }

    // The Qt property a platform property name stands for ("Text" -> "text").
    static QByteArray qtPropertyName(const KyString& controlProperty);
    // Writes text into the control's property; throws KyException when the control lacks it.
    static void controlWrite(QObject* control, const QByteArray& property, const KyString& text);

protected:
    void valueWrite(const KyVariant& value) override;
    void doVisibleSet(bool visible) override;

private:
    QByteArray controlProperty_;
};
