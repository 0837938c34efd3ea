/*
 * Drives the module of one device node. The subscriber feeds eventHandle, which keeps only events
 * carrying this node's or module's id and dispatches them to the virtual state, response and
 * request handlers. Each state change switches both poll timers, and their ticks post workspace
 * node requests. Object values from ok data responses go to the live data source registered for
 * their class name. Saving refills tblSave_ from the local and extra tags before doSave runs
 * inside one host write. The constructor leaves the node Offline, so initialStateApply must follow
 * for the given state to take effect.
 */
#include "core/workspace/TDmNodeData.h"

#include <QScopeGuard>
#include <algorithm>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyModuleHostIntf.h"
#include "core/workspace/TDmHyperModule.h"
#include "db/TFDMemTable.h"
#include "db/TFDQuery.h"
#include "db/TFDTable.h"
#include "kycore/KyClassInfo.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyI18nManagerScope.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/KyStringI18n.h"
#include "kycore/KyUtilities.h"
#include "kycore/TTimer.h"

using namespace TrovikEvents;

namespace {
// The three categories eventHandle branches on; events of any other category never reach it.
constexpr const char* kSubscriberCategories = "workspaceNode,fromDevice,toDmNodeData";
constexpr int kSubscriberParam = 1000;
}  // namespace

// Forwards every notified event to eventHandle; the module's unique_ptr keeps it alive until the
// destructor resets it last.
class TDmNodeData::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(TDmNodeData* module)
        : KyEventSubscriber(kSubscriberCategories, kSubscriberParam), module_(module) {}
    void notify(KyEventIntf& evt) override { module_->eventHandle(evt); }

private:
    TDmNodeData* module_;  // owns this subscriber
};

// ---- life cycle -------------------------------------------------------------

TDmNodeData::TDmNodeData(TComponent* owner, const KyString& nodeId, unsigned long devType,
                         unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmModule(owner),
      subscriber_(std::make_unique<EventSubscriber>(this)),
      moduleI18nScope_(new KyI18nManagerScope(this)),
      id_(nodeId),
      devType_(devType),
      node_(node),
      initialState_(onlineState) {
    // The timers, query and tag table must exist before the Open below and before the destructor's
    // calls on them.
    componentsCreate();
    // node_ is dereferenced unchecked here and in autoDataSourcesPopulate, so construction needs a
    // non-null node.
    idEssential_ = node_->propertyGet("idEssential").asString();
    tblTags_->Open();
    // Reads the node's autoDataObjectNames and metaclass: one live source per listed name.
    autoDataSourcesPopulate();
    tblSave_ = new TFDMemTable(this);
    tblSave_->nameSet("tblSave_");
    KyModuleHostIntf* host = KyModuleHostIntf::hostGet();
    // This second scope is bound without an update handler; without a host it gets no manager.
    moduleI18nScope_->managerSet(host ? host->i18nMgrGet() : nullptr, true);
}

void TDmNodeData::componentsCreate() {
    tmrRequestRare_ = new TTimer(this);
    tmrRequestRare_->nameSet("tmrRequestRare_");
    tmrRequestRare_->enabledSet(false);
    tmrRequestRare_->intervalSet(requestRareIntervalMs);
    tmrRequestRare_->onTimerSet([this](TComponent* s) { tmrRequestRare_Timer(s); });

    tmrRequestRegular_ = new TTimer(this);
    tmrRequestRegular_->nameSet("tmrRequestRegular_");
    tmrRequestRegular_->enabledSet(false);  // the timer's default interval: 1000 ms
    tmrRequestRegular_->onTimerSet([this](TComponent* s) { tmrRequestRegular_Timer(s); });

    KyModuleHostIntf* host = KyModuleHostIntf::hostGet();
    // With no host the query gets a null connection.
    qryDefTags_ = new TFDQuery(host ? host->connGet() : nullptr, this);
    qryDefTags_->nameSet("qryDefTags_");
    // Each default tag of the data table named by :dtable_name comes out locked with a null value,
    // in tblTags_' column shape, so localTagsPrepare can append the rows.
    qryDefTags_->SetSQL(KyStringArray{
        "SELECT [a].[tag_id], 1 AS [locked], NULL AS [tag_value]", "FROM [def_tags2dtable] AS a ",
        "LEFT JOIN [dtables] AS b ON [a].[dtable_id]=[b].[id]", "WHERE [b].[name]=:dtable_name"}
                            .join("\n"));

    tblTags_ = tagsTableCreate();
}

// Teardown runs in this order: unlink, stop polling, silence the subscriber so no event arrives
// mid-teardown, free the sources, drop the node, then close the tags. The destroyed response is
// posted only for a module that was not discarded.
TDmNodeData::~TDmNodeData() {
    hyperLinkReset();
    // Inside a destructor this virtual call resolves to TDmNodeData's own version, never to a
    // plug-in override.
    requestsAllow(false);
    subscriber_->activeSet(false);
    autoDataSourcesClean();
    node_.reset();
    tblTags_->Close();
    if (!isDiscarded()) {
        KyVariant none = KyVariant::collection();
        dmResponsePost(FromDmNodeData::fromDmNodeDataDestroyed, none);
    }
    subscriber_.reset();
}

TDmNodeData* TDmNodeData::create(TComponent* owner, const KyString& nodeId, unsigned long devType,
                                 unsigned long onlineState,
                                 const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeData(owner, nodeId, devType, onlineState, node);
}

// Any value outside the three states, for example 3, yields Unknown.
KyString TDmNodeData::nodeStateStringGet(unsigned long state) {
    switch (state) {
        case stateOnline:
            return KyStringI18n::translate("Online");
        case stateStalled:
            return KyStringI18n::translate("Stalled");
        case stateOffline:
            return KyStringI18n::translate("Offline");
        default:
            return KyStringI18n::translate("Unknown");
    }
}

KyString TDmNodeData::idSafeGet() const {
    return KyUtilities::safeStringMake(id_);
}

// ---- hyper link -------------------------------------------------------------

void TDmNodeData::hyperLinkSet(TDmHyperModule* hm) {
    // Setting the current link again, or unlinking while unlinked, posts nothing.
    if (hm == hyperLink_) return;
    hyperLink_ = hm;
    KyVariant none = KyVariant::collection();
    dmResponsePost(hm ? FromDmNodeData::fromDmNodeDataHyperLinked
                      : FromDmNodeData::fromDmNodeDataHyperUnlinked,
                   none);
}

void TDmNodeData::hyperLinkReset() {
    // Through the hyper module, so that its link set forgets this module too.
    if (hyperLink_) hyperLink_->nodeDataUnlink(this);
}

// ---- events -----------------------------------------------------------------

void TDmNodeData::dmRequestPost(unsigned long id, KyVariant& payload) {
    // The caller's variant is overwritten with the built payload, so after the call it holds what
    // was posted.
    payload = Module::payload(id_, payload);
    KyEventDispatcher::eventPost(ToDmNodeData::category, uint32_t(id), payload);
}

void TDmNodeData::dmResponsePost(unsigned long id, KyVariant& payload) {
    payload = Module::payload(id_, payload);
    KyEventDispatcher::eventPost(FromDmNodeData::category, uint32_t(id), payload);
}

void TDmNodeData::onlineStatePost() {
    // One item, the state as uint32; the node id is put in front of it on posting.
    KyVariant p = KyVariant::collection({uint32_t(state_)});
    dmResponsePost(FromDmNodeData::fromDmNodeDataOnlineState, p);
}

void TDmNodeData::eventHandle(KyEventIntf& evt) {
    const KyString& category = evt.categoryGet();
    const KyVariant& payload = evt.payloadGet();
    if (category == WorkspaceNode::category) {
        // Another node's events are left unhandled for other subscribers.
        if (WorkspaceNode::nodeIdOf(payload) != id_) return;
        switch (evt.idGet()) {
            case WorkspaceNode::workspaceNodeStalled:
                onStateSet(stateStalled);
                break;
            case WorkspaceNode::workspaceNodeOffline:
                onStateSet(stateOffline);
                break;
            case WorkspaceNode::workspaceNodeOnline:
                onStateSet(stateOnline);
                break;
            case WorkspaceNode::workspaceNodeMigrated:
                onMigrated(WorkspaceNode::nodeOf(payload));
                break;
            default:
                break;  // added and removed belong to the core
        }
    } else if (category == FromDevice::category) {
        if (FromDevice::nodeIdOf(payload) != id_) return;
        // Item 1 of a device payload is the [request, response] pair the handlers take apart.
        const KyVariant pair = itemOf(payload, 1);
        switch (evt.idGet()) {
            case FromDevice::fromDeviceRpcResponse:
                onRpcResponse(pair);
                break;
            case FromDevice::fromDeviceBatchResponse:
                onBatchResponse(pair);
                break;
            case FromDevice::fromDeviceCustomResponse:
                onCustomResponse(pair);
                break;
            default:
                break;
        }
        // Marked handled once the node id matches, even for ids no case handles.
        evt.handledSet();
    } else if (category == ToDmNodeData::category) {
        if (ToDmNodeData::moduleIdOf(payload) != id_) return;
        std::vector<KyVariant> items;
        // All items are passed on, the module id at index 0 included.
        for (size_t i = 0; i < payload.count(); ++i) items.push_back(payload.item(i));
        onDmRequest(evt.idGet(), items);
        evt.handledSet();
    }
}

void TDmNodeData::initialStateApply() {
    onStateSet(initialState_);
}

void TDmNodeData::onStateSet(unsigned long state) {
    // Repeating the current state changes no timer and posts nothing; for example,
    // initialStateApply with Offline on a fresh module does nothing.
    if (state == state_) return;
    state_ = state;
    // Polling runs only while Online; Stalled stops it like Offline.
    requestsAllow(state == stateOnline);
    onlineStatePost();
}

void TDmNodeData::onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) {
    // The base ignores every other request id.
    if (id == ToDmNodeData::toDmNodeDataOnlineStateQuery) onlineStatePost();
}

// ---- polling ----------------------------------------------------------------

void TDmNodeData::requestsAllow(bool allow) {
    tmrRequestRare_->enabledSet(allow);
    tmrRequestRegular_->enabledSet(allow);
}

void TDmNodeData::requestTimerTick(TTimer* timer, uint32_t requestId) {
    // The timer stays stopped while the request is posted; the guard turns it back on when the
    // function leaves.
    timer->enabledSet(false);
    const auto restart = qScopeGuard([timer] { timer->enabledSet(true); });  // also on a throw
    KyEventDispatcher::eventPost(WorkspaceNodeRequest::category, requestId,
                                 WorkspaceNodeRequest::payload(id_));
}

void TDmNodeData::tmrRequestRare_Timer(TComponent*) {
    requestTimerTick(tmrRequestRare_, WorkspaceNodeRequest::workspaceNodeRequestRare);
}

void TDmNodeData::tmrRequestRegular_Timer(TComponent*) {
    requestTimerTick(tmrRequestRegular_, WorkspaceNodeRequest::workspaceNodeRequestRegular);
}

// ---- responses and live data ------------------------------------------------

void TDmNodeData::onRpcResponse(const KyVariant& pair) {
    tryInterpretDataResponse(itemOf(pair, 0), itemOf(pair, 1), false);
}

void TDmNodeData::onCustomResponse(const KyVariant& pair) {
    tryInterpretDataResponse(itemOf(pair, 0), itemOf(pair, 1), true);
}

void TDmNodeData::onBatchResponse(const KyVariant& pair) {
    const KyVariant requests = itemOf(pair, 0);
    const KyVariant responses = itemOf(pair, 1);
    // For example, 3 requests and 2 responses: only pairs 0 and 1 are tried, and the third request
    // is dropped.
    const size_t n = std::min(requests.count(), responses.count());
    for (size_t i = 0; i < n; ++i)
        tryInterpretDataResponse(requests.item(i), responses.item(i), false);
}

bool TDmNodeData::tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                           bool custom) {
    // The base never takes custom responses; a taken response is a two-item collection FromDevice
    // reports as ok, whose value is a non-null object.
    if (custom) return false;
    if (!response.isCollection() || response.count() != 2) return false;
    if (!FromDevice::isOk(response)) return false;
    const KyVariant value = FromDevice::valueOf(response);
    if (!value.isObject()) return false;
    const auto obj = value.asIntf<KyReflectedClassIntf>();
    if (!obj) return false;
    return objectTryAssign(obj);
}

void TDmNodeData::autoDataSourcesPopulate() {
    // Sources from an earlier populate are freed first, so a repeat call rebuilds the map.
    autoDataSourcesClean();
    const KyStringArray names = node_->propertyGet("autoDataObjectNames").asStringArray();
    const KyMetaclassIntf& meta = node_->metaGet();
    for (const KyString& name : names)
        dataSources_[name.hashGet()] = new KyReflectedClassContainerDataSource(this, name, meta);
}

void TDmNodeData::autoDataSourcesClean() {
    // Deleted explicitly and then cleared, so dataSourceFind misses until the next populate.
    for (auto& [hash, source] : dataSources_) delete source;
    dataSources_.clear();
}

KyReflectedClassContainerDataSource* TDmNodeData::dataSourceFind(const KyString& className) const {
    const auto it = dataSources_.find(className.hashGet());
    return it == dataSources_.end() ? nullptr : it->second;
}

bool TDmNodeData::objectTryAssign(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    if (!obj) return false;
    // The object's class name picks the source; a class not among the auto data object names is
    // refused.
    KyReflectedClassContainerDataSource* source = dataSourceFind(obj->classInfoGet().nameGet());
    if (!source) return false;
    source->objectSet(obj);
    return true;
}

void TDmNodeData::onMigrated(const KyVariant& node) {
    // Only node_ changes; the data sources built from the earlier node's names and metaclass stay
    // as they are.
    node_ = node.asExistingObject().query<KyReflectedClassIntf>();
}

// ---- tags, saving, removal, data view ----------------------------------------

void TDmNodeData::localTagsPrepare() {
    // Closing and reopening the memory table empties it before the defaults go in.
    tblTags_->Close();
    tblTags_->Open();
    qryDefTags_->Close();
    // dtableNameGet is virtual, so each plug-in selects the default tags of its own data table.
    qryDefTags_->ParamByName("DTABLE_NAME")->SetAsString(dtableNameGet());
    qryDefTags_->Open();
    // Rows are copied only when the query returned any.
    if (!qryDefTags_->IsEmpty()) tblTags_->CopyDataSet(qryDefTags_, coRestart | coAppend);
    qryDefTags_->Close();
    // Plug-ins add their own tags after the defaults.
    doLocalTagsPrepare();
}

void TDmNodeData::save(int64_t sessionId, TFDDataSet* extraTags) {
    // Offline or stalled, the call saves nothing.
    if (!isActive()) return;
    tblSave_->Close();
    // coStructure copies tblTags_' columns too, so tblSave_ has them even on the first save.
    tblSave_->CopyDataSet(tblTags_, coStructure | coRestart | coAppend);
    // With null extraTags only the local tags reach doSave.
    if (extraTags) tblSave_->CopyDataSet(extraTags, coRestart | coAppend | coRefresh);
    // Only what this save started is rolled back; a caller's transaction stays open.
    KyModuleHostIntf::hostGet()->writeAtomic([&] { doSave(sessionId, tblSave_); });
}

void TDmNodeData::remove() {
    // The owner name, the host's workspace id and the node id make up the removal request; the
    // module itself stays until the core closes it.
    const KyVariant ownerName = node_->propertyGet("ownerName");
    KyModuleHostIntf* host = KyModuleHostIntf::hostGet();
    KyEventDispatcher::eventPost(
        WorkspaceRequest::category, WorkspaceRequest::workspaceRequestNodeRemove,
        WorkspaceRequest::payload(host ? host->workspaceIdGet() : KyString(), ownerName.asString(),
                                  id_));
}

void TDmNodeData::dataView() {
    // Identifies the records by idEssential_, read from the node at construction, and by the
    // plug-in's data table name.
    KyEventDispatcher::eventPost(
        PersistentDataBrowser::category, PersistentDataBrowser::persistentDataBrowserDataView,
        PersistentDataBrowser::dataViewPayload(-1, idEssential_, dtableNameGet()));
}
