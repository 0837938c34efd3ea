#pragma once
// An action of an action list: text, name, category, image (by index in the
// list's images), a hint "short|long" (tool tip and status tip), an exclusive
// check group, and handlers for executing and updating. Menu items and
// buttons bound to it mirror it. Executing does nothing while its list is
// suspended.
#include <QAction>
#include <functional>
#include <memory>

#include "kycore/KyString.h"

class KyActionList;

class KyAction : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString hint READ hintGet WRITE hintSet)
    Q_PROPERTY(QString category READ categoryGet WRITE categorySet)
public:
    using Handler = std::function<void(KyAction* sender)>;

    // The list owns the action; name is its component name.
    KyAction(KyActionList* list, const KyString& name);

    KyActionList* listGet() const;
    KyString nameGet() const { return objectName(); }

    void hintSet(const QString& hint);
    QString hintGet() const { return hint_; }
    void categorySet(const QString& category) { category_ = category; }
    QString categoryGet() const { return category_; }
    // -1: no image.
    void imageIndexSet(int index);
    int imageIndexGet() const { return imageIndex_; }
    // 0: none; actions of one group above 0 are checked one at a time.
    void groupIndexSet(int group);
    int groupIndexGet() const { return group_; }

    void onExecuteSet(Handler h) { onExecute_ = std::move(h); }
    void onUpdateSet(Handler h);
    bool hasUpdateHandler() const { return bool(onUpdate_); }

    // Runs the execute handler unless the list is suspended; false when
    // nothing ran. The handler's exception goes to the caller.
    bool execute();
    // Runs the update handler; its exception goes to the caller.
    void update();
    // The icon from the list's images at the image index.
    void iconUpdate();

private:
    friend class KyActionList;
    void onTriggered();
    QString hint_;
    QString category_;
    int imageIndex_ = -1;
    int group_ = 0;
    Handler onExecute_;
    // Shared, so that the update at every idle pass holds it without copying
    // the handler's captures while the handler may replace itself.
    std::shared_ptr<const Handler> onUpdate_;
    KyString updateErrorLast_;  // the update handler's last failure, logged once
};
