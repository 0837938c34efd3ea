/*
 * Fans one list-valued property out to several controls. Each added entry pairs a list index with
 * a control and a Qt property. valueWrite walks every entry and reuses KyRttiPropertyLink's name
 * conversion and checked write.
 */
#include "kycore_gui/KyRttiPropertyLinkIndexed.h"

#include <QWidget>

#include "kycore_gui/KyRttiPropertyLink.h"

KyRttiPropertyLinkIndexed::KyRttiPropertyLinkIndexed(const KyString& propertyName, QObject* frame)
    : KyReflectedClassPropertyLink(frame, propertyName) {}

void KyRttiPropertyLinkIndexed::indexLinkAdd(unsigned index, QObject* control,
                                             const KyString& controlProperty) {
    // Entries keep the order they were added in; an index may appear in several entries.
    items_.push_back({index, control, KyRttiPropertyLink::qtPropertyName(controlProperty)});
}

void KyRttiPropertyLinkIndexed::valueWrite(const KyVariant& value) {
    for (const Item& i : items_) {
        // Example: with a two-item list, an entry for index 3 receives an empty text, and entries
        // for indexes 0 and 1 receive their items.
        const KyString text = i.index < value.count() ? value.item(i.index).asString() : KyString();
        // A control that has been freed arrives as null and is skipped. A control lacking the
        // property throws here, which leaves the later entries unwritten for this value.
        KyRttiPropertyLink::controlWrite(i.control, i.property, text);
    }
}

void KyRttiPropertyLinkIndexed::doVisibleSet(bool visible) {
    for (const Item& i : items_)
        if (auto* w = qobject_cast<QWidget*>(i.control.data())) w->setVisible(visible);
}
