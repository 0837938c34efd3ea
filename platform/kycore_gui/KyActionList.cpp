#include "kycore_gui/KyActionList.h"

#include <QAbstractEventDispatcher>
#include <QActionGroup>
#include <algorithm>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore_gui/KyAction.h"

KyActionList::KyActionList(TComponent* owner) : TComponent(owner) {
    if (auto* qOwner = dynamic_cast<QObject*>(owner)) setParent(qOwner);
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &KyActionList::onIdle);
}

std::vector<KyAction*> KyActionList::actionsGet() const {
    std::vector<KyAction*> out;
    for (KyAction* a : findChildren<KyAction*>(Qt::FindDirectChildrenOnly)) out.push_back(a);
    return out;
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
    // A handler may free actions, or the list with its owner.
    QPointer<KyActionList> self(this);
    std::vector<QPointer<KyAction>> actions;
    for (KyAction* a : actionsGet()) actions.emplace_back(a);
    updating_ = true;
    for (const QPointer<KyAction>& a : actions) {
        if (!self) return;
        if (!a) continue;
        try {
            a->update();
            if (a) a->updateErrorLast_ = KyString();
        } catch (...) {
            // Updates run at every idle moment: the same failure is logged once.
            const KyString msg = KyException::currentMessageGet();
            if (a && a->updateErrorLast_ != msg) {
                a->updateErrorLast_ = msg;
                KyLog::error("Updating action '%s': %s", a->nameGet(), msg);
            }
        }
    }
    if (self) updating_ = false;
}

void KyActionList::onIdle() {
    update();
}

void KyActionList::groupJoin(KyAction* action, int group) {
    if (QActionGroup* old = action->actionGroup()) old->removeAction(action);
    if (group <= 0) return;
    QActionGroup*& g = groups_[group];
    if (!g) g = new QActionGroup(this);
    action->setCheckable(true);
    g->addAction(action);
}
