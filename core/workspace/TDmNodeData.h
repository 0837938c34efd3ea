#pragma once
// The module of one device node of the workspace, keyed by the node id. It
// follows the node's online state, polls the node while it is online, keeps
// one live data source per data class the node delivers, answers its views
// on "fromDmNodeData", and saves the node's data with its local tags inside
// one transaction. Device plug-ins derive from it and override the virtual
// operations; a node no plug-in claims gets this base module.
//
// GUI thread only: the subscriber is served by the core's event pump and the
// poll timers are GUI timers. The node object is shared with its branch
// worker; it is read directly only at construction and in remove.
#include <map>
#include <memory>
#include <vector>

#include "core/workspace/TDmModule.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyReflectedClassIntf.h"

class KyI18nManagerScope;
class KyReflectedClassContainerDataSource;
class KyReflectedClassDataSource;
class TDmHyperModule;
class TFDDataSet;
class TFDMemTable;
class TFDQuery;
class TTimer;

class TDmNodeData : public TDmModule {
    Q_OBJECT
public:
    enum State : unsigned long { stateOffline = 0, stateStalled = 1, stateOnline = 2 };
    static constexpr int requestRareIntervalMs = 15000;

    // Starts Offline: the state given here is applied by initialStateApply,
    // once the derived parts exist and their overrides can run.
    TDmNodeData(TComponent* owner, const KyString& nodeId, unsigned long devType,
                unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node);
    ~TDmNodeData() override;

    // A plain module; the node-data creator of device types no plug-in claims.
    static TDmNodeData* create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node);
    // "Online", "Stalled", "Offline" or "Unknown", translated.
    static KyString nodeStateStringGet(unsigned long state);

    const KyString& idGet() const { return id_; }
    const KyString& idEssentialGet() const { return idEssential_; }
    // The node id usable in component names.
    KyString idSafeGet() const;
    unsigned long devTypeGet() const { return devType_; }
    unsigned long stateGet() const { return state_; }
    bool isActive() const { return state_ == stateOnline; }
    KyIntfPtr<KyReflectedClassIntf> nodeGet() const { return node_; }
    // onStateSet with the state given at construction (the factory calls it
    // first thing): an online node starts its polls and posts its state.
    void initialStateApply();

    bool isHyperLinked() const { return hyperLink_ != nullptr; }
    TDmHyperModule* hyperLinkGet() const { return hyperLink_; }
    // For the hyper module's link and unlink only: stores a different link
    // and posts the linked (8) or unlinked (9) response.
    void hyperLinkSet(TDmHyperModule* hm);
    // Unlinks from the hyper module when linked.
    void hyperLinkReset();

    // The node id goes in front of the payload's items, then the event is
    // posted on "toDmNodeData" (requests of the views) or "fromDmNodeData"
    // (answers to every view of the node).
    void dmRequestPost(unsigned long id, KyVariant& payload);
    void dmResponsePost(unsigned long id, KyVariant& payload);
    // fromDmNodeDataOnlineState with the state.
    void onlineStatePost();

    // Stores the module's data into the session: only while online; the
    // local tags and the extra tags go to doSave inside one transaction,
    // which is rolled back when anything in it throws (the exception goes on).
    void save(int64_t sessionId, TFDDataSet* extraTags);
    // Asks the workspace to remove the node; the core closes the module once
    // the node is gone.
    void remove();
    // Refills tblTags_ with the default tags of the data table, then doLocalTagsPrepare.
    void localTagsPrepare();

    void autoDataSourcesPopulate();
    void autoDataSourcesClean();
    KyReflectedClassContainerDataSource* dataSourceFind(const KyString& className) const;
    // Hands the object to the live data source of its class; false when none took it.
    bool objectTryAssign(const KyIntfPtr<KyReflectedClassIntf>& obj);
    // The node migrated: its new object becomes the module's node reference.
    void onMigrated(const KyVariant& node);
    // [request, response] of a numbered (rpc) or named (custom) request.
    void onRpcResponse(const KyVariant& pair);
    void onCustomResponse(const KyVariant& pair);
    // [requests, responses]: pairs up to the shorter list.
    void onBatchResponse(const KyVariant& pair);

    // The poll timers' handlers.
    void tmrRequestRare_Timer(TComponent* sender);
    void tmrRequestRegular_Timer(TComponent* sender);

    // What device plug-ins override.
    virtual KyString dtableNameGet() const { return {}; }
    virtual bool canSave() const { return false; }
    virtual KyReflectedClassDataSource* liveDataSourceGet() { return nullptr; }
    // Shows this device's stored records in the data browser.
    virtual void dataView();
    virtual void doLocalTagsPrepare() {}
    virtual void doSave(int64_t sessionId, TFDDataSet* tags) {}
    // True when the response was taken; the base takes a numbered [true, object].
    virtual bool tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                          bool custom);
    virtual void requestsAllow(bool allow);
    virtual void onStateSet(unsigned long state);
    // payload[0] is the node id, the request's arguments follow; the base answers 0.
    virtual void onDmRequest(unsigned long id, const std::vector<KyVariant>& payload);

    // Form components.
    TTimer* tmrRequestRare_ = nullptr;
    TTimer* tmrRequestRegular_ = nullptr;
    TFDQuery* qryDefTags_ = nullptr;
    TFDMemTable* tblTags_ = nullptr;  // the local tags: tag_id, locked, name, full_name, tag_value
    TFDMemTable* tblSave_ = nullptr;  // the tags handed to doSave

protected:
    // Empty, or the data object a save prompt took: saved in place of the live object.
    KyVariant objectToSave_;

private:
    class EventSubscriber;
    void eventHandle(KyEventIntf& evt);
    void requestTimerTick(TTimer* timer, uint32_t requestId);
    void componentsCreate();

    std::unique_ptr<EventSubscriber> subscriber_;
    KyI18nManagerScope* moduleI18nScope_ = nullptr;  // owned (Qt child)
    KyString id_;
    KyString idEssential_;
    unsigned long devType_;
    KyIntfPtr<KyReflectedClassIntf> node_;
    unsigned long state_ = stateOffline;
    unsigned long initialState_;
    // By the hash of the data class name; the sources are owned components.
    std::map<uint64_t, KyReflectedClassContainerDataSource*> dataSources_;
    TDmHyperModule* hyperLink_ = nullptr;  // not owned
};
