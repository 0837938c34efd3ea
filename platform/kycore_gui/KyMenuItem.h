#pragma once
// A menu item: bound to an action it takes the action's text, image, enabled,
// checked and visible state, and executes it; it carries a tag and a locked
// flag of its own.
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

private:
    void sync();
    QPointer<QAction> action_;
    int tag_ = 0;
    bool locked_ = false;
};
