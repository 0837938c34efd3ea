/*
 * Implements an action that belongs to a KyActionList: the list is its Qt parent, so listGet finds
 * the list by casting the parent, and the icon and check group are resolved through that list. A
 * trigger from a menu, button or shortcut reaches execute through onTriggered. execute and update
 * hand exceptions to their caller, and the list drives update.
 */
#include "kycore_gui/KyAction.h"

#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyUtilities.h"

KyAction::KyAction(KyActionList* list, const KyString& name) : QAction(list) {
    setObjectName(name.qt());
    connect(this, &QAction::triggered, this, &KyAction::onTriggered);
}

KyActionList* KyAction::listGet() const {
    return qobject_cast<KyActionList*>(parent());
}

void KyAction::hintSet(const QString& hint) {
    hint_ = hint;
    // Text before the first bar is the tool tip and text after it the status tip, so "Save|Saves
    // the file" gives "Save" and "Saves the file"; with no bar, both get the whole hint.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    setToolTip(bar < 0 ? hint : hint.left(bar));
    setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

void KyAction::imageIndexSet(int index) {
    imageIndex_ = index;
    iconUpdate();
}

void KyAction::iconUpdate() {
    KyActionList* list = listGet();
    KyImageList* images = list ? list->imagesGet() : nullptr;
    // With no list or no image list, the icon is cleared.
    setIcon(images ? images->iconGet(imageIndex_) : QIcon());
}

void KyAction::groupIndexSet(int group) {
    // An unchanged group returns early, so the action is not taken out of its QActionGroup and put
    // back.
    if (group_ == group) return;
    group_ = group;
    if (KyActionList* list = listGet()) list->groupJoin(this, group);
}

bool KyAction::execute() {
    KyActionList* list = listGet();
    if (list && list->stateGet() == KyActionList::stateSuspended) return false;
    if (!onExecute_) return false;
    Handler h = onExecute_;  // the handler may replace itself
    h(this);
    return true;
}

void KyAction::onUpdateSet(Handler h) {
    onUpdate_ = h ? std::make_shared<const Handler>(std::move(h)) : nullptr;
}

void KyAction::update() {
    if (!onUpdate_) return;
    const std::shared_ptr<const Handler> h = onUpdate_;
    (*h)(this);
}

void KyAction::onTriggered() {
    // Reached from the event loop (a menu, a button, a shortcut): a failure is
    // told to the user and logged, never let through.
    try {
        execute();
    } catch (...) {
        const KyString msg = KyException::currentMessageGet();
        KyLog::error("Action '%s': %s", nameGet(), msg);
        KyUtilities::errorShow(msg);
    }
}
