/*
 * Keeps the actions as direct Qt children of the list, so child order is action order and
 * actionMove reorders by re-parenting. update runs each action's update handler whenever the event
 * loop goes idle, through a cached vector that childEvent marks stale on additions and nulls out
 * on removals. Check groups are QActionGroups made on demand per group number.
 */
#include "kycore_gui/KyActionList.h"

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <QChildEvent>
#include <algorithm>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore_gui/KyAction.h"

KyActionList::KyActionList(TComponent* owner) : TComponent(owner) {
    // The list gets a Qt parent only when the owner is also a QObject.
    if (auto* qOwner = dynamic_cast<QObject*>(owner)) setParent(qOwner);
    // aboutToBlock fires each time the event loop is about to wait and drives onIdle; if no
    // dispatcher exists at construction, idle updates never run.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &KyActionList::onIdle);
}

std::vector<KyAction*> KyActionList::actionsGet() const {
    std::vector<KyAction*> out;
    for (KyAction* a : findChildren<KyAction*>(Qt::FindDirectChildrenOnly)) out.push_back(a);
    return out;
}

const std::vector<KyAction*>& KyActionList::actionsListed() {
    if (actionsStale_) {
        actions_ = actionsGet();
        actionsStale_ = false;
    }
    return actions_;
}

void KyActionList::childEvent(QChildEvent* e) {
    QObject::childEvent(e);
    // A child being added may not be fully constructed yet, so the cache is only marked stale and
    // is rebuilt on the next actionsListed.
    if (e->added()) actionsStale_ = true;
    if (!e->removed()) return;
    for (KyAction*& a : actions_)
        if (static_cast<QObject*>(a) == e->child()) a = nullptr;
}

KyAction* KyActionList::actionFind(const KyString& name) const {
    if (name.isEmpty()) return nullptr;
    return findChild<KyAction*>(name.qt(), Qt::FindDirectChildrenOnly);
}

void KyActionList::actionMove(KyAction* action, size_t pos) {
    std::vector<KyAction*> order = actionsGet();
    const auto at = std::find(order.begin(), order.end(), action);
    if (at == order.end()) return;
    order.erase(at);
    // A position past the end is clamped: moving an action to 99 in a list of 5 puts it last.
    pos = std::min(pos, order.size());
    order.insert(order.begin() + pos, action);
    // The order is the children's: re-parenting the tail puts it behind the rest.
    for (size_t i = pos; i < order.size(); ++i) {
        order[i]->setParent(nullptr);
        order[i]->setParent(this);
    }
}

void KyActionList::imagesSet(KyImageList* images) {
    if (images_ == images) return;
    if (images_) disconnect(images_, nullptr, this, nullptr);
    images_ = images;
    auto refresh = [this] {
        for (KyAction* a : actionsGet()) a->iconUpdate();
    };
    if (images_) connect(images_, &KyImageList::changed, this, refresh);
    refresh();
}

void KyActionList::update() {
    if (state_ == stateSuspended || updating_) return;
    // A handler may free actions (cleared in actions_ as they go), or the
    // list with its owner. Actions made meanwhile wait for the next update.
    QPointer<KyActionList> self(this);
    const size_t count = actionsListed().size();
    // updating_ stops a handler that calls update again from re-entering this loop.
    updating_ = true;
    for (size_t i = 0; i < count; ++i) {
        if (!actions_[i]) continue;
        try {
            actions_[i]->update();
            // A successful run clears the last error, so the same failure after a success is
            // logged again.
            if (self && actions_[i]) actions_[i]->updateErrorLast_ = KyString();
        } catch (...) {
            // Updates run at every idle moment: the same failure is logged once.
            const KyString msg = KyException::currentMessageGet();
            KyAction* a = self ? actions_[i] : nullptr;
            if (a && a->updateErrorLast_ != msg) {
                a->updateErrorLast_ = msg;
                KyLog::error("Updating action '%s': %s", a->nameGet(), msg);
            }
        }
        // If a handler freed the list, return at once without touching any member, updating_
        // included.
        if (!self) return;
    }
    updating_ = false;
}

void KyActionList::onIdle() {
    update();
}

void KyActionList::groupJoin(KyAction* action, int group) {
    // An action is in at most one QActionGroup; group 0 or below only takes it out of the old one.
    if (QActionGroup* old = action->actionGroup()) old->removeAction(action);
    if (group <= 0) return;
    QActionGroup*& g = groups_[group];
    if (!g) g = new QActionGroup(this);
    action->setCheckable(true);
    g->addAction(action);
}
