/*
 * Binds one property name to a data source and hands the value of the source's current object to
 * the virtual hooks. sourceSet swaps the two connections and refreshes. refresh reads the value
 * and passes it to valueWrite, or calls valueClear when there is no source or no object. labelGet
 * looks the label up in the object or, failing that, in a container source's class table.
 */
#include "kycore_gui/KyReflectedClassPropertyLink.h"

#include "kycore/KyClassInfo.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/KyStringI18n.h"

KyReflectedClassPropertyLink::KyReflectedClassPropertyLink(QObject* component,
                                                           const KyString& propertyName)
    : QObject(component), propertyName_(propertyName) {}

KyString KyReflectedClassPropertyLink::labelGet() const {
    KyString label;
    try {
        // The object is asked first; the class table is the fallback for a container source that
        // has no current object.
        if (source_ && source_->objectGet()) {
            label = source_->objectGet()->propertyLabelGet(propertyName_);
        } else if (auto* c = qobject_cast<KyReflectedClassContainerDataSource*>(source_.data());
                   c && c->classInfoGet()) {
            if (const KyPropertyInfo* p = c->classInfoGet()->propertyFind(propertyName_))
                label = p->labelGet();
        }
    } catch (...) {
        // A failed lookup is only logged; the label stays empty, so the property name is returned.
        KyLog::warning("No label for the property '%s': %s", propertyName_,
                       KyException::currentMessageGet());
    }
    // An empty label gives the property name untranslated; only a found label goes through
    // translation.
    return label.isEmpty() ? propertyName_ : KyStringI18n::translate(label);
}

void KyReflectedClassPropertyLink::visibleSet(bool visible) {
    visible_ = visible;
    doVisibleSet(visible);
}

void KyReflectedClassPropertyLink::sourceSet(KyReflectedClassDataSource* source) {
    // The old source's connections go first, so it can no longer call refresh once another source,
    // or none, is bound.
    disconnect(changed_);
    disconnect(destroyed_);
    source_ = source;
    if (source) {
        changed_ = connect(source, &KyReflectedClassDataSource::objectChanged, this,
                           &KyReflectedClassPropertyLink::refresh);
        // A plug-in may free a source that views still show.
        destroyed_ = connect(source, &QObject::destroyed, this, [this] {
            // Clearing the pointer here makes the following refresh take the valueClear branch.
            source_ = nullptr;
            refresh();
        });
    }
    // Runs also for a null source, so unbinding clears what is shown right away.
    refresh();
}

void KyReflectedClassPropertyLink::refresh() {
    try {
        if (source_ && source_->objectGet())
            valueWrite(source_->objectGet()->propertyGet(propertyName_));
        else
            valueClear();
        // A success forgets the last failure, so the same failure is logged again if it comes back
        // later.
        errorLast_ = {};
    } catch (...) {
        // The source tells all its links in one go: one failing link must not stop the others.
        const KyString msg = KyException::currentMessageGet();
        // A failure repeated on every object change is logged once, not once per change.
        if (msg == errorLast_) return;
        errorLast_ = msg;
        KyLog::warning("Showing the property '%s': %s", propertyName_, msg);
    }
}
