#pragma once
// A menu item: bound to an action it takes the action's text, image, enabled,
// checked and visible state, and executes it; it carries a tag and a locked
// flag of its own. An item that stands for a menu of its own (a menu bar's
// item) may keep its visibility to itself.
#include <QAction>
#include <QPointer>

class KyMenuItem : public QAction {
    Q_OBJECT
public:
    explicit KyMenuItem(QObject* parent, QAction* action = nullptr);

    void actionSet(QAction* action);
    QAction* actionGet() const { return action_; }
    void tagSet(int tag) { tag_ = tag; }
    int tagGet() const { return tag_; }
    void lockedSet(bool locked) { locked_ = locked; }
    bool lockedGet() const { return locked_; }
    // Whether the item shows and hides with its action (the default).
    void visibleMirrorSet(bool mirror) { visibleMirror_ = mirror; }

private:
    void sync();
    QPointer<QAction> action_;
    int tag_ = 0;
    bool locked_ = false;
    bool visibleMirror_ = true;
};
