#pragma once
// The micro view of a node-data module: the one-line frame a hyper-module
// tile stacks for each linked node. It shows the id and the connection state
// and offers unlink and view; a press on its icon always opens the menu.
//
// Bound to its module by the view factory, which then binds its texts. It
// releases itself when its module announces its destruction. The destructor
// unbinds with nodeDataSet(nullptr), which in C++ reaches only this class's
// onNodeDataSet: a plug-in view that must act when it goes does so in its own
// destructor. GUI thread only.
#include <memory>
#include <vector>

#include "core/workspace/TDmNodeData.h"
#include "coregui/views/TFmeModuleViewBase.h"

class KyAction;
class KyGlyph;
class QLabel;

class TFmeNodeDataViewMicro : public TFmeModuleViewBase {
    Q_OBJECT
public:
    explicit TFmeNodeDataViewMicro(TComponent* owner = nullptr);
    ~TFmeNodeDataViewMicro() override;

    // Binds the view to the module (null unbinds; the id stays) and names it
    // after the module's safe id; onNodeDataSet follows every change.
    void nodeDataSet(TDmNodeData* nodeData);
    TDmNodeData* nodeDataGet() const { return binding_.moduleAs<TDmNodeData>(); }

    // The node id; kept when the module goes.
    // A module of another kind is refused.
    bool moduleBind(TDmModule* module) override;
    const KyString& idGet() const override { return binding_.idGet(); }

    // The state badge only.
    virtual void onNodeDataStateChange(unsigned long state);
    virtual void onNodeDataSet() {}
    virtual void doAsignStyles();
    // The module's responses (item 0 the node id): 6 and 10 here.
    virtual void onDmResponse(unsigned long id, const std::vector<KyVariant>& payload);

    void rArea_ApplyStyleLookup(QObject* sender);
    void actDataUnlink_Execute(KyAction* sender);
    void actDataUnlink_Update(KyAction* sender);
    void actDataView_Execute(KyAction* sender);
    void actDataView_Update(KyAction* sender);

    QFrame* rArea_ = nullptr;
    QWidget* layMenu_ = nullptr;
    KyGlyph* imgOnlineState_ = nullptr;
    QLabel* txtId_ = nullptr;
    KyAction* actDataUnlink_ = nullptr;
    KyAction* actDataView_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    class EventSubscriber;
    void formBuild();

    std::unique_ptr<EventSubscriber> subscriber_;
};
