#pragma once
// A popup menu that is a component. Items bound to actions mirror them; the
// update handlers of those actions' lists run before the menu opens. Shown
// with popup(), never with a nested event loop.
#include <QMenu>

#include "kycore/TComponent.h"

class KyActionListCategorizer;
class KyMenuItem;

class KyPopupMenu : public QMenu, public TComponent {
    Q_OBJECT
public:
    explicit KyPopupMenu(TComponent* owner = nullptr, QWidget* parent = nullptr);

    // A new item in parent (null: this menu) bound to action; the menu owns it.
    KyMenuItem* itemAdd(QMenu* parent, QAction* action);
    // A submenu with that title, owned by the menu.
    QMenu* submenuAdd(QMenu* parent, const KyString& title);
    // The same, named, its menu action carrying actionName (property "actionName").
    QMenu* submenuAdd(QMenu* parent, const KyString& title, const QString& name,
                      const char* actionName);
    // An item as itemAdd makes it, named, tagged and locked (a form's fixed item).
    KyMenuItem* lockedItemAdd(QMenu* parent, QAction* action, const QString& name, int tag);
    // One item per action: actions of a named category in a submenu of that
    // name, the others at the top level, in the categoriser's order.
    void categoriesAdd(const KyActionListCategorizer& categories);
    // Removes every item and submenu.
    void itemsClear();
    // Runs the update handlers of the lists of the actions that menu's items
    // show (done before a menu opens).
    static void actionListsUpdate(QMenu* menu);

};
