/*
 * Implements the hyper module's identity, its links to node-data modules, its local tag table, its
 * event traffic and its workspace-file persistence. Requests arrive through a subscriber on the
 * toDmHyperModule category; eventHandle keeps those naming this module's id and acts on
 * active-state, rename and state-query requests. Each of these changes is announced by a response
 * on fromDmHyperModule that carries the module id. Links live in links_ and are mirrored by each
 * node-data module's hyper link, set in nodeDataLink and cleared in nodeDataUnlink. Saving writes
 * the linked ids under a context, and loading rebuilds the links through the host.
 */
#include "core/workspace/TDmHyperModule.h"

#include <algorithm>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyModuleHostIntf.h"
#include "core/workspace/TDmNodeData.h"
#include "db/TFDMemTable.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStringI18n.h"
#include "kycore/KyUtilities.h"

using namespace TrovikEvents;

namespace {
constexpr int kSubscriberParam = 1000;
// The tag name looked up in the host and written into the local tag table; the host must define it
// or tagsResetOrUpdate throws.
constexpr const char* kHyperModuleTag = "hyper_module";
constexpr const char* kLinksCountKey = "linksCount";
constexpr const char* kLinkedNodeDataContext = "linkedNodeData";
// Key of each link inside the linked-node-data context: link indexes 0, 1, 2 give link_0, link_1,
// link_2.
constexpr const char* kLinkKeyFmt = "link_%d";
}  // namespace

// Receives every event of the request category; the module filters them by its own id in
// eventHandle.
class TDmHyperModule::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(TDmHyperModule* module)
        : KyEventSubscriber(ToDmHyperModule::category, kSubscriberParam), module_(module) {}
    void notify(KyEventIntf& evt) override { module_->eventHandle(evt); }

private:
    TDmHyperModule* module_;  // owns this subscriber
};

// ---- life cycle -------------------------------------------------------------

TDmHyperModule::TDmHyperModule(const KyString& name)
    : TDmModule(nullptr), subscriber_(std::make_unique<EventSubscriber>(this)), name_(name) {
    // The tag table exists and is open from construction on, so tagsGet, tagsSet and nameSet can
    // use it before any tags are prepared.
    tblTags_ = tagsTableCreate();
    tblTags_->Open();
}

TDmHyperModule::~TDmHyperModule() {
    subscriber_->activeSet(false);
    // Each unlink posts its own unlinked response and clears the node-data module's back pointer,
    // so no node-data module keeps pointing at this object.
    allLinksClean();
    if (!isDiscarded()) {
        KyVariant none = KyVariant::collection();
        responsePost(FromDmHyperModule::fromDmHyperModuleDestroyed, none);
    }
}

// ---- identity ---------------------------------------------------------------

KyString TDmHyperModule::idMake(const KyString& type, const KyString& name) {
    // Example: type "Logger" with name "A" gives "Logger-A"; with an empty name the id is just
    // "Logger".
    return name.isEmpty() ? type : type + "-" + name;
}

KyString TDmHyperModule::typeGetI18n() const {
    return KyStringI18n::translate(type_);
}

void TDmHyperModule::nameSet(const KyString& name) {
    if (name == name_) return;
    // This module is passed along so its own current id is not counted as taken; without a host no
    // check is made.
    KyModuleHostIntf* host = KyModuleHostIntf::hostGet();
    if (host && host->hyperModuleIdTaken(idMake(type_, name), this))
        throw KyException(
            "Could not change '%s' HyperModule name to '%s'; there already is HyperModule of "
            "that type with the same name",
            idGetI18n(), name);
    // Payload items: the old name, then the new name.
    KyVariant renamed = KyVariant::collection({name_, name});
    responsePost(FromDmHyperModule::fromDmHyperModuleRenamed, renamed);
    name_ = name;
    // Keeps the stored "hyper_module" tag row in step with the new id; reset is false, so the
    // other tag rows stay.
    tagsResetOrUpdate(tblTags_, type_, name_, false);
    onNameSet();
}

KyString TDmHyperModule::idSafeGet() const {
    return KyUtilities::safeStringMake(idGet());
}

// ---- links ------------------------------------------------------------------

bool TDmHyperModule::supports(const TDmNodeData* nodeData) const {
    if (!nodeData) return false;
    if (supportedClasses_.empty()) return true;
    return std::find(supportedClasses_.begin(), supportedClasses_.end(), nodeData->ClassName()) !=
           supportedClasses_.end();
}

void TDmHyperModule::nodeDataLink(TDmNodeData* nodeData) {
    if (!nodeData) return;
    // This is true for a link to any hyper module, this one included, so linking the same module
    // twice also throws.
    if (nodeData->isHyperLinked())
        throw KyException("NodeData module '%s' is already linked to HyperModule",
                          nodeData->idGet());
    if (!supports(nodeData))
        throw KyException("NodeData module '%s' is not supported by HyperModule '%s'",
                          nodeData->idGet(), idGetI18n());
    // links_ keeps insertion order, which becomes the link_N numbering on save.
    links_.push_back(nodeData);
    nodeData->hyperLinkSet(this);
    KyVariant linked = KyVariant::collection({nodeData->idGet()});
    responsePost(FromDmHyperModule::fromDmHyperModuleNodeDataLinked, linked);
}

void TDmHyperModule::nodeDataUnlink(TDmNodeData* nodeData) {
    if (!nodeData) return;
    // Also throws for a module linked to no hyper module, whose hyper link is null.
    if (nodeData->hyperLinkGet() != this)
        throw KyException::plain(KyString::format(
            "NodeData module '%s' is not linked to HyperModule '%s'", nodeData->idGet(), idGet()));
    links_.erase(std::find(links_.begin(), links_.end(), nodeData));
    nodeData->hyperLinkSet(nullptr);
    KyVariant unlinked = KyVariant::collection({nodeData->idGet()});
    responsePost(FromDmHyperModule::fromDmHyperModuleNodeDataUnlinked, unlinked);
}

// Unlinks from the front until empty; each unlink erases that element, so it posts one unlinked
// response per link.
void TDmHyperModule::allLinksClean() {
    while (!links_.empty()) nodeDataUnlink(links_.front());
}

std::vector<KyString> TDmHyperModule::linkedDataGet() const {
    std::vector<KyString> ids;
    for (const TDmNodeData* nodeData : links_) ids.push_back(nodeData->idGet());
    return ids;
}

// ---- tags -------------------------------------------------------------------

void TDmHyperModule::tagsResetOrUpdate(TDataSet* tags, const KyString& type, const KyString& name,
                                       bool reset) {
    // A database without the tag is damaged: what the module saved could not be found
    // again by it, so that is an error (raised before the table changes), not a module
    // without its tag.
    KyModuleHostIntf* host = KyModuleHostIntf::hostGet();
    // Without a host the id is -1, the same as an undefined tag, so the throw below comes before
    // host is dereferenced.
    const int64_t tagId = host ? host->tagIdByNameGet(kHyperModuleTag) : -1;
    if (tagId == -1) throw KyException("Tag '%s' is not defined", KyString(kHyperModuleTag));
    if (reset) tags->Close();
    // The table must be open before Locate can search its rows.
    tags->Open();
    // A row the table holds keeps its locked flag; a new one is locked.
    const bool found = tags->Locate("tag_id", KyVariant((long long)tagId));
    // Read before tagAppendOrSet overwrites the row: a stored row with locked false keeps false,
    // and a missing row gets true.
    const bool locked = !found || tags->FieldByName("locked")->AsBoolean();
    host->tagAppendOrSet(tags, kHyperModuleTag, idMake(type, name), true, locked);
}

void TDmHyperModule::localTagsPrepare() {
    tagsResetOrUpdate(tblTags_, type_, name_, true);
    doLocalTagsPrepare();
}

TDataSet* TDmHyperModule::tagsGet() {
    return tblTags_;
}

void TDmHyperModule::tagsSet(TDataSet* tags) {
    // Close then Open empties the table, so the copy replaces the rows instead of adding to them.
    tblTags_->Close();
    tblTags_->Open();
    // coRestart copies from the first row of tags, and coAppend adds each one as a new row.
    tblTags_->CopyDataSet(tags, coRestart | coAppend);
    doLocalTagsPrepare();
}

// ---- events -----------------------------------------------------------------

void TDmHyperModule::requestPost(unsigned long id, KyVariant& payload) const {
    // The payload is replaced in place, so the caller's variable holds the wrapped payload
    // afterwards.
    payload = Module::payload(idGet(), payload);
    KyEventDispatcher::eventPost(ToDmHyperModule::category, uint32_t(id), payload);
}

void TDmHyperModule::responsePost(unsigned long id, KyVariant& payload) const {
    payload = Module::payload(idGet(), payload);
    KyEventDispatcher::eventPost(FromDmHyperModule::category, uint32_t(id), payload);
}

void TDmHyperModule::responseActiveState() const {
    KyVariant state = KyVariant::collection({active_});
    responsePost(FromDmHyperModule::fromDmHyperModuleActiveState, state);
}

void TDmHyperModule::eventHandle(KyEventIntf& evt) {
    const KyVariant& payload = evt.payloadGet();
    // Every request of the category reaches this module; only those naming its current id are
    // handled.
    if (ToDmHyperModule::moduleIdOf(payload) != idGet()) return;
    switch (evt.idGet()) {
        case ToDmHyperModule::toDmHyperModuleActiveSet:
            activeSet(itemOf(payload, 1).asBool());
            break;
        case ToDmHyperModule::toDmHyperModuleNameSet:
            nameSet(itemOf(payload, 1).asString());
            break;
        case ToDmHyperModule::toDmHyperModuleActiveStateQuery:
            responseActiveState();
            break;
        default:
            break;  // removal belongs to the core
    }
}

void TDmHyperModule::activeSet(bool active) {
    // The state did not change: doActiveSet is not called and nothing is posted.
    if (active == active_) return;
    if (!doActiveSet(active)) return;
    active_ = active;
    responseActiveState();
}

void TDmHyperModule::remove() {
    KyVariant none = KyVariant::collection();
    // The module only asks; the core handles the remove request, which eventHandle passes over.
    requestPost(ToDmHyperModule::toDmHyperModuleRemove, none);
}

// ---- workspace file ---------------------------------------------------------

void TDmHyperModule::settingsSave(const KyIntfPtr<KyStreamIntf>& stream) const {
    // The count is always written; a zero count also removes the old linked-node-data context, so
    // no stale link_N keys survive.
    stream->valueWrite(kLinksCountKey, uint32_t(links_.size()));
    if (links_.empty()) {
        stream->contextRemove(kLinkedNodeDataContext);
        return;
    }
    // Entered or created for the loop, so the link_N keys are written inside that context.
    KyStreamContextExistingOrNewScope linked(*stream, kLinkedNodeDataContext);
    for (size_t i = 0; i < links_.size(); ++i)
        stream->valueWrite(KyString::format(kLinkKeyFmt, int(i)), links_[i]->idGet());
}

void TDmHyperModule::settingsLoad(const KyIntfPtr<KyStreamIntf>& stream) {
    const uint32_t count = stream->uintRead(kLinksCountKey, 0);
    // Zero links: nothing is read, and the existing links stay as they are.
    if (count == 0) return;
    // Existing links are dropped before the stored ones are made, so a load replaces the links
    // rather than adding to them.
    allLinksClean();
    KyStreamContextExistingScope linked(*stream, kLinkedNodeDataContext);
    // A count without its context loads no links, leaving the module unlinked after the clean
    // above.
    if (!linked.exists()) return;
    for (uint32_t i = 0; i < count; ++i)
        linkLoad(stream->stringRead(KyString::format(kLinkKeyFmt, int(i))));
}

void TDmHyperModule::linkLoad(const KyString& nodeId) {
    KyModuleHostIntf* host = KyModuleHostIntf::hostGet();
    TDmNodeData* nodeData = host ? host->nodeDataGet(nodeId) : nullptr;
    if (!nodeData) return;  // the node is gone: the next save drops the link
    try {
        // Throws when the node is linked elsewhere or is not supported; the catch turns that into
        // a warning.
        nodeDataLink(nodeData);
    } catch (const KyException& e) {
        // One link the module cannot take must not cost it its other links and settings.
        KyLog::warning("HyperModule '%s': the stored link to '%s' is skipped: %s", idGet(), nodeId,
                       e.messageGet());
    }
}
