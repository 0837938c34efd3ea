#pragma once
// The full view of a node-data module: the tile a device plug-in derives its
// view from. It shows the connection state as a badge on the icon, the link
// to a hyper module as a handle, "No data available" in place of the content
// while the device is not online, and offers remove, link, unlink, view and
// layout. In linking mode it is the link source: its hint glyph drags the
// node id (linkMimeType) onto a hyper-module tile.
//
// Bound to its module by the view factory, which then binds its texts. It
// releases itself when its module announces its destruction. The destructor
// unbinds with nodeDataSet(nullptr), which in C++ reaches only this class's
// onNodeDataSet: a plug-in view that must act when it goes does so in its own
// destructor. GUI thread only.
#include <memory>
#include <vector>

#include "core/workspace/TDmNodeData.h"
#include "coregui/views/TFmeModuleViewPane.h"

class KyAction;
class KyGlyph;
class QLabel;

class TFmeNodeDataView : public TFmeModuleViewPane {
    Q_OBJECT
public:
    // The MIME type of a dragged link: the node id as UTF-8.
    static constexpr const char* linkMimeType = "application/x-trovik-node-id";

    explicit TFmeNodeDataView(TComponent* owner = nullptr);
    ~TFmeNodeDataView() override;

    // Binds the view to the module (null unbinds; the id stays) and names it
    // after the module's safe id; onNodeDataSet follows every change.
    void nodeDataSet(TDmNodeData* nodeData);
    TDmNodeData* nodeDataGet() const { return binding_.moduleAs<TDmNodeData>(); }
    // The request goes out on "toDmNodeData" with the node id first; nothing
    // without a module.
    void dmRequestPost(unsigned long id, KyVariant& params);
    // The handle shows "linked" and the link choice offers the opposite.
    void linkHandleUpdate(bool linked);
    // Show: the prompt in place of the content; not show: the reverse.
    void noDataPromptShow(bool show);

    // The node id; kept when the module goes.
    // A module of another kind is refused.
    bool moduleBind(TDmModule* module) override;
    const KyString& idGet() const override { return binding_.idGet(); }
    bool isLinked() const override;
    void doApplyStyles() override;
    // Item 2 asks every tile for layout mode, item 3 links or unlinks.
    bool menuLongClickHandle(unsigned long item) override;
    void linkingModeStart() override;
    void linkingModeStop() override;

    // 0 offline (prompt), 1 stalled, 2 online (content); others change nothing.
    virtual void onNodeDataStateChange(unsigned long state);
    // After every change of the module, also to none.
    virtual void onNodeDataSet() {}
    // The module's responses (item 0 the node id): 6, 8, 9 and 10 here.
    virtual void onDmResponse(unsigned long id, const std::vector<KyVariant>& payload);
    virtual void actDataUnlink_Update(KyAction* sender);
    virtual void actDataUnlink_Execute(KyAction* sender);
    virtual void actDataView_Update(KyAction* sender);
    virtual void actDataView_Execute(KyAction* sender);
    virtual void actDataLink_Update(KyAction* sender);
    // This tile enters linking mode; the modules view then asks the targets.
    virtual void actDataLink_Execute(KyAction* sender);
    virtual void actModuleRemove_Update(KyAction* sender);
    virtual void actModuleRemove_Execute(KyAction* sender);
    virtual void actModuleLayout_Execute(KyAction* sender);

    KyGlyph* handle_ = nullptr;
    KyGlyph* imgOnlineState_ = nullptr;
    QLabel* txtNoDataPrompt_ = nullptr;
    KyAction* actModuleRemove_ = nullptr;
    KyAction* actDataLink_ = nullptr;
    KyAction* actDataUnlink_ = nullptr;
    KyAction* actDataView_ = nullptr;
    KyAction* actModuleLayout_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class EventSubscriber;
    void formAdd();
    void actionsMake();
    // Starts the drag of the hint glyph while it carries a node id.
    bool linkDragHandle(QEvent* e);

    std::unique_ptr<EventSubscriber> subscriber_;
    QPoint dragStart_;
    bool dragArmed_ = false;
};
