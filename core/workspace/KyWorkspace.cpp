/*
 * Wraps a compiled workspace script and the workspace object created in it. The constructor loads
 * the script and makes a default workspace, save() and load() stream that object, and the name and
 * branch queries forward to its properties and script calls. Device requests are not sent from
 * here; they are posted as events in the ToDevice category. The cached id_ changes only together
 * with impl_, after a loaded object has passed its checks. reset() drops both the object and the
 * script, and after that save() and load() throw.
 */
#include "core/workspace/KyWorkspace.h"

#include "core/events/TrovikScriptKey.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyException.h"
#include "kycore/KyProgressMonitor.h"
#include "kycore/KyReflectedClassIntf.h"
#include "kycore/KyStringI18n.h"
#include "kyscript/KyScript.h"

namespace {
constexpr const char* kWorkspaceValue = "workspace";
constexpr const char* kWorkspaceClass = "KyWorkspace";

// Sets the stream's object factory for a scope and puts the previous one back.
class FactoryScope {
public:
    // This restores the previous factory when the scope ends, including when objectRead throws, so
    // the stream never keeps pointing at this script.
    FactoryScope(KyStreamIntf& s, KyObjectFactoryIntf* f) : s_(s), old_(s.objectFactoryGet()) {
        s_.objectFactorySet(f);
    }
    ~FactoryScope() { s_.objectFactorySet(old_); }

private:
    KyStreamIntf& s_;
    KyObjectFactoryIntf* old_;
};
}  // namespace

KyString KyWorkspace::defaultScriptKey() {
    return kTrovikScriptKey;
}

KyWorkspace::KyWorkspace(const KyString& scriptPath, const KyString& scriptKey)
    : script_(KyScript::create()), monitor_(KyProgressMonitor::create("trovik")) {
    // The script must be loaded before defaultWsObjectGet, which throws when script() gives no
    // engine.
    script_->compiledScriptLoad(scriptPath, scriptKey);
    script_->progressMonitorSet(monitor_);
    impl_ = defaultWsObjectGet();
    id_ = impl_.propertyGet("id").asString();
}

KyWorkspace::~KyWorkspace() {
    // reset releases impl_ before script_, so the workspace object goes before the script that
    // made it.
    reset();
    id_ = KyString();
    monitor_.reset();
    impl_ = KyVariant();
    script_.reset();
}

void KyWorkspace::reset() {
    if (!impl_.isEmpty()) impl_ = KyVariant();
    if (script_) script_.reset();
}

void KyWorkspace::save(const KyIntfPtr<KyStreamIntf>& stream) const {
    auto obj = impl_.asIntf<KyStreamableIntf>();
    // An empty or non-streamable object is reported instead of writing an empty value.
    if (!obj) throw KyException("There is no workspace to save");
    stream->objectWrite(kWorkspaceValue, *obj);
}

void KyWorkspace::load(const KyIntfPtr<KyStreamIntf>& stream) {
    auto engine = script();
    if (!engine) throw KyException("The workspace script is not loaded");
    // Objects read from the stream are built by the workspace script while this scope lasts.
    FactoryScope factory(*stream, engine.get());
    KyVariant obj = defaultWsObjectGet();
    if (stream->hasValue(kWorkspaceValue)) obj = KyVariant(stream->objectRead(kWorkspaceValue));
    // The default object is used when the stream holds no workspace value. An empty result leaves
    // the current workspace in place.
    if (obj.isEmpty()) return;
    auto r = obj.asIntf<KyReflectedClassIntf>();
    // The class check happens before impl_ and id_ change, so a rejected stream keeps the old
    // workspace.
    if (!r || !r->isKindOf(KyString(kWorkspaceClass)))
        throw KyException("The stream value '%s' does not hold a workspace", kWorkspaceValue);
    const KyString id = obj.propertyGet("id").asString();
    impl_ = obj;
    id_ = id;
    // The reloaded object is told of the reload through its own evtPost, with a null payload.
    impl_.call("evtPost", uint32_t(KyWorkspaceEvent::workspaceReloading), KyVariant::null);
}

KyVariant KyWorkspace::defaultWsObjectGet() {
    auto engine = script();
    if (!engine) throw KyException("The workspace script is not loaded");
    // The default workspace is named with the translated text "Default Workspace".
    return engine->objectNew(kWorkspaceClass, {KyStringI18n::translate("Default Workspace")});
}

KyString KyWorkspace::workspaceNameGet() const {
    return impl_.propertyGet("name").asString();
}

bool KyWorkspace::workspaceHasAnyActiveBranch() const {
    return impl_.propertyGet("hasAnyActiveBranch").asBool();
}

KyStringArray KyWorkspace::branchNamesGet() {
    return impl_.propertyGet("branchNames").asStringArray();
}

KyVariant KyWorkspace::branchGet(const KyString& name) {
    return impl_.call("branchGet", name);
}

KyString KyWorkspace::branchDescriptionGet(const KyString& name) {
    return branchGet(name).propertyGet("description").asString();
}

KyVariant KyWorkspace::branchIoMasterGet(const KyString& name) {
    return branchGet(name).propertyGet("ioMaster");
}

bool KyWorkspace::branchP2pGet(const KyString& name) {
    return branchGet(name).propertyGet("p2p").asBool();
}

bool KyWorkspace::branchAutoStartGet(const KyString& name) {
    return branchGet(name).propertyGet("autoStart").asBool();
}

void KyWorkspace::branchRename(const KyString& oldName, const KyString& newName) {
    impl_.call("branchRename", oldName, newName);
}

bool KyWorkspace::alreadyHaveBranchWithChannelId(const KyString& channelId, bool flag) {
    return impl_.call("alreadyHaveBranchWithChannelId", channelId, flag).asBool();
}

KyString KyWorkspace::branchNameFindByChannelId(const KyString& channelId) {
    const KyVariant name = impl_.call("branchNameFindByChannelId", channelId);
    // An empty result from the script becomes an empty string instead of being converted.
    return name.isEmpty() ? KyString() : name.asString();
}

void KyWorkspace::rpcRequestPostV(const KyString& nodeId, uint32_t number,
                                  const KyVariant& params) {
    using TrovikEvents::ToDevice;
    // This only posts the request as an event and returns without waiting for the device's answer.
    KyEventDispatcher::eventPost(ToDevice::category, ToDevice::toDeviceRpcRequest,
                                 ToDevice::rpcPayload(nodeId, number, params));
}

void KyWorkspace::customRequestPostV(const KyString& nodeId, const KyString& name,
                                     const KyVariant& params) {
    using TrovikEvents::ToDevice;
    KyEventDispatcher::eventPost(ToDevice::category, ToDevice::toDeviceCustomRequest,
                                 ToDevice::customPayload(nodeId, name, params));
}
