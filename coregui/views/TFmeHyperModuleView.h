#pragma once
// The view of a hyper module: the tile a plug-in derives its module's view
// from. It shows the module's display id, a badge that blinks while the
// module is active, "No modules linked" in place of the content while no node
// is linked, and offers activate, deactivate, remove, view and layout. In
// linking mode it is a link target: a node tile's hint glyph dropped on it
// links that node to the module.
//
// Bound to its module by the view factory, which then binds its texts. It
// releases itself when its module announces its destruction. The destructor
// unbinds with hyperModuleSet(nullptr), which in C++ reaches only this
// class's onActiveSet: a plug-in view that must act when it goes does so in
// its own destructor. GUI thread only.
#include <memory>
#include <vector>

#include "core/workspace/TDmHyperModule.h"
#include "coregui/views/TFmeModuleViewPane.h"

class KyAction;
class KyGlyph;
class QDropEvent;
class QMimeData;
class QLabel;
class TTimer;

class TFmeHyperModuleView : public TFmeModuleViewPane {
    Q_OBJECT
public:
    explicit TFmeHyperModuleView(TComponent* owner = nullptr);
    ~TFmeHyperModuleView() override;

    // Binds the view to the module (null unbinds; the id stays) and names it
    // after the module's safe id.
    void hyperModuleSet(TDmHyperModule* hm);
    TDmHyperModule* hyperModuleGet() const { return binding_.moduleAs<TDmHyperModule>(); }
    // Show: the prompt in place of the content; not show: the reverse.
    void noLinkedPromptShow(bool show);
    // A module is set and it supports the node-data module of that id.
    bool sourceWithIdIsSupported(const KyString& nodeId) const;

    // The module's id; kept when the module goes.
    // A module of another kind is refused.
    bool moduleBind(TDmModule* module) override;
    const KyString& idGet() const override { return binding_.idGet(); }
    // The module's id in the new language.
    void onI18nStringsUpdate(QObject* sender) override;
    void doApplyStyles() override;
    // Item 2 asks every tile for layout mode.
    bool menuLongClickHandle(unsigned long item) override;
    void linkingModeStart() override;
    void linkingModeStop() override;

    virtual void actModuleLayout_Execute(KyAction* sender);
    virtual void actModuleRemove_Execute(KyAction* sender);
    virtual void actModuleRemove_Update(KyAction* sender);
    virtual void actDataView_Update(KyAction* sender);
    virtual void actDataView_Execute(KyAction* sender);
    // Active: the badge blinks "stateActive"; not: a steady "stateInactive".
    virtual void onActiveSet(bool active);
    // The prompt shows exactly while nothing is linked.
    virtual void onNodeDataLinked(const KyString& nodeId, bool linked);

    void actModuleActivate_Update(KyAction* sender);
    void actModuleActivate_Execute(KyAction* sender);
    void actModuleDeactivate_Update(KyAction* sender);
    void actModuleDeactivate_Execute(KyAction* sender);
    void onHmResponse(unsigned long id, const std::vector<KyVariant>& payload);
    void tmrActivity_Timer(TComponent* sender);
    // The drag handlers of linking mode: the node id comes from the MIME
    // data of a dragged link glyph; accept tells whether a link may drop.
    bool dropTarget_DragOver(const QMimeData* data);
    void dropTarget_DragLeave();
    void dropTarget_DragDrop(const QMimeData* data);

    KyGlyph* imgActiveState_ = nullptr;
    QLabel* txtNoLinkedPrompt_ = nullptr;
    TTimer* tmrActivity_ = nullptr;
    KyAction* actModuleRemove_ = nullptr;
    KyAction* actModuleActivate_ = nullptr;
    KyAction* actModuleDeactivate_ = nullptr;
    KyAction* actDataView_ = nullptr;
    KyAction* actModuleLayout_ = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    class EventSubscriber;
    void formAdd();
    void actionsMake();
    void idsRead();
    // The node id a link drag carries; empty for anything else.
    static KyString linkNodeIdOf(const QMimeData* data);

    std::unique_ptr<EventSubscriber> subscriber_;
    bool active_ = false;
    int activeImage_ = -1;
};
