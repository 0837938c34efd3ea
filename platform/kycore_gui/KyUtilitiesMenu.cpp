// The members of KyUtilities for menus, command buttons and contents extents.
#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <map>

#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyMenuItem.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"

namespace {

using Made = std::vector<QPointer<QObject>>;
using Groups = std::map<QActionGroup*, QActionGroup*>;  // source group -> the copies' group

// A null made means the caller is not tracking the objects created.
void record(Made* made, QObject* o) {
    if (made) made->emplace_back(o);
}

// Before a copied menu opens, the update handlers of its actions' lists run,
// as they do for the source menu.
void listsUpdateOnShow(QMenu* menu) {
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [menu] { KyPopupMenu::actionListsUpdate(menu); });
}

// Copies share groups as their sources do. The first copy from a given source group creates a
// counterpart, owned by dst, with the same exclusion policy; later copies from that group join it.
// The group is taken from the item's target, not from the item itself.
void groupJoin(KyMenuItem* copy, QAction* target, QMenu* dst, Groups& groups, Made* made) {
    QActionGroup* src = target->actionGroup();
    if (!src) return;
    // A reference into the map: a new entry starts as null, which the test below catches.
    QActionGroup*& group = groups[src];
    if (!group) {
        group = new QActionGroup(dst);
        group->setExclusionPolicy(src->exclusionPolicy());
        record(made, group);
    }
    group->addAction(copy);
}

// Recursive. groups is shared by the whole tree, so items of one source group in different
// submenus still end up in one copied group.
void itemsCopy(QMenu* dst, QMenu* src, Groups& groups, Made* made) {
    for (QAction* a : src->actions()) {
        if (a->isSeparator()) {
            // Separators are recorded as well, because addSeparator returns the action it adds.
            record(made, dst->addSeparator());
            continue;
        }
        auto* copy = new KyMenuItem(dst);
        KyUtilities::menuItemPropertiesCopyTo(copy, a);
        groupJoin(copy, KyUtilities::menuItemTargetGet(a), dst, groups, made);
        record(made, copy);
        // A submenu becomes a new QMenu owned by dst. It keeps the source's object name, gets the
        // list-update hook and is filled recursively.
        if (QMenu* sub = a->menu()) {
            auto* subCopy = new QMenu(dst);
            subCopy->setObjectName(sub->objectName());
            record(made, subCopy);
            listsUpdateOnShow(subCopy);
            copy->setMenu(subCopy);
            itemsCopy(subCopy, sub, groups, made);
        }
        dst->addAction(copy);
    }
}

}  // namespace

namespace KyUtilities {

// The name is the action's object name, else its submenu's object name, else empty.
KyString menuItemNameGet(const QAction* item) {
    if (!item) return {};
    if (!item->objectName().isEmpty()) return item->objectName();
    return item->menu() ? KyString(item->menu()->objectName()) : KyString();
}

int menuItemTagGet(const QAction* item) {
    auto* mi = qobject_cast<const KyMenuItem*>(item);
    return mi ? mi->tagGet() : 0;
}

QAction* menuItemTargetGet(QAction* item) {
    auto* mi = qobject_cast<KyMenuItem*>(item);
    // A KyMenuItem with an action stands for that action; any other action, or an item without
    // one, is its own target.
    return mi && mi->actionGet() ? mi->actionGet() : item;
}

void menuItemPropertiesCopyTo(KyMenuItem* dst, QAction* src) {
    if (!dst || !src) return;
    dst->setObjectName(menuItemNameGet(src).qt());
    // Own texts first: a target without texts of its own leaves these.
    dst->setText(src->text());
    dst->setIcon(src->icon());
    dst->setToolTip(src->toolTip());
    dst->setStatusTip(src->statusTip());
    dst->setCheckable(src->isCheckable());
    dst->setChecked(src->isChecked());
    dst->setData(src->data());
    dst->setIconVisibleInMenu(src->isIconVisibleInMenu());
    // Tag and lock are copied only from a KyMenuItem; from a plain action dst keeps its own.
    if (auto* mi = qobject_cast<KyMenuItem*>(src)) {
        dst->tagSet(mi->tagGet());
        dst->lockedSet(mi->lockedGet());
    }
    // dst points at the source's final target, so a copy of a copy points at the first action, not
    // at the copy in between.
    dst->actionSet(menuItemTargetGet(src));
}

void menuItemsCopyTo(QMenu* dst, QMenu* src, bool merged, std::vector<QPointer<QObject>>* made) {
    if (!dst || !src) return;
    Groups groups;
    // Objects are recorded only when merged is set. A fresh groups map per call means copies from
    // two calls never share a group.
    itemsCopy(dst, src, groups, merged ? made : nullptr);
}

void cmdBtnWidthUpdate(QToolButton* btn) {
    if (!btn) return;
    // Example: text 60 px and a 24 px icon give int(84 + 10 + 0.5) = 94, unless sizeHint is wider.
    // An icon is counted as at least 16 px.
    double width = btn->fontMetrics().horizontalAdvance(btn->text());
    const bool imageShown =
        !btn->icon().isNull() && btn->toolButtonStyle() != Qt::ToolButtonTextOnly;
    if (imageShown) width += std::max(16, btn->iconSize().width());
    // Never narrower than the style draws it (frame, padding, the gap between image
    // and text): a narrower button elides its text.
    btn->setFixedWidth(std::max(int(width + 10.0 + 0.5), btn->sizeHint().width()));
}

namespace {

// The rows of a tree from parent down, expanded ones with their children.
QRect rowsExtentGet(const QTreeView* tv, const QModelIndex& parent) {
    QRect r;
    const QAbstractItemModel* m = tv->model();
    for (int row = 0; row < m->rowCount(parent); ++row) {
        const QModelIndex i = m->index(row, 0, parent);
        // A hidden row is skipped together with all its children.
        if (tv->isRowHidden(row, parent)) continue;
        r = r.united(tv->visualRect(i));
        if (tv->isExpanded(i)) r = r.united(rowsExtentGet(tv, i));
    }
    return r;
}

}  // namespace

QRect contentsExtentGet(const QWidget* control, bool visibleOnly) {
    if (!control) return {};
    // A tree with a model reports the height of all its visible rows plus the header and both
    // frame sides, at the control's own width. Any other control reports the union of its direct
    // children's geometries, leaving windows out.
    if (auto* tv = qobject_cast<const QTreeView*>(control); tv && tv->model()) {
        const QRect rows = rowsExtentGet(tv, tv->rootIndex());
        const int header = tv->isHeaderHidden() ? 0 : tv->header()->sizeHint().height();
        const int frame = 2 * tv->frameWidth();
        // Example: rows 200 px high, a header of 24 and a frame of 1 give 0, 0, width, 226.
        return {0, 0, control->width(), rows.height() + header + frame};
    }
    QRect r;
    for (const QWidget* w : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden tests the child's own hidden flag, not whether its parent is shown.
        if (w->isWindow() || (visibleOnly && w->isHidden())) continue;
        r = r.united(w->geometry());
    }
    return r;
}

}  // namespace KyUtilities
