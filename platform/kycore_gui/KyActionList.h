#pragma once
// An action list: its actions (in the order they were made), the image list
// their images come from, and a state: suspended, no action executes or
// updates. The update handlers run on actionListUpdate, before a menu that
// shows the actions opens, and whenever the event loop goes idle; a throwing
// handler is logged and the others still run.
#include <QObject>
#include <QPointer>
#include <map>
#include <vector>

#include "kycore/TComponent.h"
#include "kycore_gui/KyImageList.h"

class KyAction;
class QActionGroup;

class KyActionList : public QObject, public TComponent {
    Q_OBJECT
public:
    enum State { stateNormal, stateSuspended };

    // A list owned by a QObject component (a frame) is also its Qt child, so
    // that the owner's translation reaches the actions.
    explicit KyActionList(TComponent* owner = nullptr);

    std::vector<KyAction*> actionsGet() const;
    // The action of that component name, or null.
    KyAction* actionFind(const KyString& name) const;
    // Moves an action of this list to position pos (past the end: last).
    void actionMove(KyAction* action, size_t pos);

    void stateSet(State state) { state_ = state; }
    State stateGet() const { return state_; }

    void imagesSet(KyImageList* images);
    KyImageList* imagesGet() const { return images_; }

    // Runs every update handler (nothing while suspended).
    void update();

protected:
    void childEvent(QChildEvent* e) override;

private:
    friend class KyAction;
    void groupJoin(KyAction* action, int group);
    void onIdle();
    // The actions in child order, found again only after children changed:
    // the updates run at every idle moment.
    const std::vector<KyAction*>& actionsListed();

    State state_ = stateNormal;
    QPointer<KyImageList> images_;
    std::map<int, QActionGroup*> groups_;  // children of the list
    bool updating_ = false;
    // A child that goes is cleared here at once, so an update under way
    // skips an action its handlers freed; one that comes marks the list stale.
    std::vector<KyAction*> actions_;
    bool actionsStale_ = true;
};
