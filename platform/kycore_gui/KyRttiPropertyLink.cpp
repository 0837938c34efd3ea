/*
 * Writes the source's property as text into one Qt property of the control that owns the link. The
 * control is the link's Qt parent, so controlGet returns parent(). The static helpers for name
 * conversion and checked writing are shared with the indexed link.
 */
#include "kycore_gui/KyRttiPropertyLink.h"

#include <QWidget>

#include "kycore/KyException.h"

KyRttiPropertyLink::KyRttiPropertyLink(const KyString& propertyName, QObject* control,
                                       const KyString& controlProperty)
    : KyReflectedClassPropertyLink(control, propertyName),
      controlProperty_(qtPropertyName(controlProperty)) {}

QByteArray KyRttiPropertyLink::qtPropertyName(const KyString& controlProperty) {
    QString name = controlProperty.qt();
    // Only the first character is lowered: "Text" becomes "text" and "ToolTip" becomes "toolTip";
    // an empty name stays empty.
    if (!name.isEmpty()) name[0] = name[0].toLower();
    return name.toUtf8();
}

void KyRttiPropertyLink::controlWrite(QObject* control, const QByteArray& property,
                                      const KyString& text) {
    // A null control, for instance a freed one, is skipped without an error.
    if (!control) return;
    // Without this check, setProperty would add an undeclared dynamic property and return false,
    // so a misspelt name would go unnoticed.
    if (control->metaObject()->indexOfProperty(property.constData()) < 0)
        throw KyException("The control '%s' has no property '%s'", KyString(control->objectName()),
                          KyString(QString::fromUtf8(property)));
    control->setProperty(property.constData(), text.qt());
}

void KyRttiPropertyLink::valueWrite(const KyVariant& value) {
    controlWrite(controlGet(), controlProperty_, value.asString());
}

void KyRttiPropertyLink::doVisibleSet(bool visible) {
    // Controls that are not widgets ignore visibility.
    if (auto* w = qobject_cast<QWidget*>(controlGet())) w->setVisible(visible);
}
