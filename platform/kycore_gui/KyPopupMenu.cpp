/*
 * Builds popup menus from items bound to actions, submenus and category groups. A menu with no
 * parent is kept in the hidden parking widget. Before this menu or any submenu made here shows,
 * each action list behind its actions is updated once. itemsClear removes what the add methods
 * made.
 */
#include "kycore_gui/KyPopupMenu.h"

#include <QPointer>
#include <set>
#include <vector>

#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyActionListCategorizer.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyMenuItem.h"

KyPopupMenu::KyPopupMenu(TComponent* owner, QWidget* parent)
    : QMenu(parent ? parent : KyControl::parkingGet()), TComponent(owner) {
    connect(this, &QMenu::aboutToShow, this, [this] { actionListsUpdate(this); });
}

KyMenuItem* KyPopupMenu::itemAdd(QMenu* parent, QAction* action) {
    QMenu* menu = parent ? parent : this;
    // Each item is a child of the menu it is added to.
    auto* item = new KyMenuItem(menu, action);
    menu->addAction(item);
    return item;
}

QMenu* KyPopupMenu::submenuAdd(QMenu* parent, const KyString& title) {
    QMenu* menu = parent ? parent : this;
    QMenu* sub = menu->addMenu(title.qt());
    connect(sub, &QMenu::aboutToShow, this, [this, sub] { actionListsUpdate(sub); });
    return sub;
}

QMenu* KyPopupMenu::submenuAdd(QMenu* parent, const KyString& title, const QString& name,
                               const char* actionName) {
    QMenu* sub = submenuAdd(parent, title);
    sub->setObjectName(name);
    sub->menuAction()->setProperty("actionName", actionName);
    return sub;
}

KyMenuItem* KyPopupMenu::lockedItemAdd(QMenu* parent, QAction* action, const QString& name,
                                       int tag) {
    KyMenuItem* item = itemAdd(parent, action);
    item->setObjectName(name);
    item->tagSet(tag);
    item->lockedSet(true);
    return item;
}

void KyPopupMenu::categoriesAdd(const KyActionListCategorizer& categories) {
    for (const auto& c : categories.categoriesGet()) {
        // A category without a name puts its actions straight into this menu; each named one gets
        // a submenu.
        QMenu* target = c.name.isEmpty() ? this : submenuAdd(nullptr, c.name);
        for (KyAction* a : c.actions) itemAdd(target, a);
    }
}

void KyPopupMenu::itemsClear() {
    // Guarded pointers read null for items that clear() already freed, so those are not deleted
    // twice.
    std::vector<QPointer<QAction>> items;
    for (QAction* a : actions()) items.emplace_back(a);
    clear();
    // clear() frees the items only when nothing else shows them; submenus stay children.
    for (const QPointer<QAction>& a : items)
        if (a && a->parent() == this) delete a;
    for (QMenu* sub : findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) delete sub;
}

void KyPopupMenu::actionListsUpdate(QMenu* menu) {
    // A set, so a list shared by several actions is updated once.
    std::set<KyActionList*> lists;
    for (QAction* a : menu->actions()) {
        auto* item = qobject_cast<KyMenuItem*>(a);
        // An item stands in for its bound action; a plain action is checked directly.
        auto* action = qobject_cast<KyAction*>(item ? item->actionGet() : a);
        if (action && action->listGet()) lists.insert(action->listGet());
    }
    for (KyActionList* l : lists) l->update();
}
