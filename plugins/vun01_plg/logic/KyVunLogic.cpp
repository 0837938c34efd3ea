/*
 * Reads a VUN-01 hub's answers and imports its files without any window. filesEnumerate posts a
 * listing request, and responseInterpret routes each answer by its request name to the listing
 * handlers, the download handler or the free-space assignment. downloadRunStart copies the chosen
 * lists, then fileRequest and downloadAnswerHandle alternate: each file is asked for only after
 * the one before was imported, and any failure ends the run. fileImport runs inside one atomic
 * write; a header finds or creates the file's session and resets the save table's tags, and each
 * data block saves its entries under that session.
 */
#include "plugins/vun01_plg/logic/KyVunLogic.h"

#include <algorithm>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyWorkspace.h"
#include "core/workspace/TDmNodeData.h"
#include "db/TFDMemTable.h"
#include "kycore/KyException.h"
#include "kycore/KyProgressMonitorIntf.h"
#include "kycore/KyProgressMonitorTask.h"
#include "kycore/KyStringI18n.h"

using namespace TrovikEvents;
using namespace TrovikFamilies;

namespace {

// Used both as a row tag in the save table and as the key that finds a file's session again.
constexpr const char* kHubTag = "hub_id";

// A flag of a file object; false when the object has no such property.
bool flagOf(const KyIntfPtr<KyReflectedClassIntf>& obj, const char* name) {
    // hasProperty is checked first, so a missing property reads as false without calling
    // propertyGet.
    return obj->hasProperty(name) && obj->propertyGet(name).asBool();
}

KyString textOf(const KyIntfPtr<KyReflectedClassIntf>& obj, const char* name) {
    // A missing property gives an empty string rather than an error.
    return obj->hasProperty(name) ? obj->propertyGet(name).asString() : KyString();
}

// Whether a listed name can be a session's time stamp.
bool isTimeStamp(const KyString& name) {
    if (name.isEmpty()) return false;  // would be read as "now"
    try {
        // A name that parses to the zero date time is refused as well as one that throws.
        return !(TDmCore::tsTextToDateTime(name) == KyDateTime::fromTDateTime(0));
    } catch (const KyException&) {
        return false;
    }
}

// The reason a file is refused, translated already.
KyException refusal(const KyString& reason) {
    // The reason is used as the message as it stands; downloadAnswerHandle reads it back through
    // currentMessageGet.
    return KyException::plain(reason);
}

}  // namespace

KyVunLogic::KyVunLogic(TDmNodeData& module, Host& host)
    : module_(module),
      host_(host),
      tblRunTags_(std::make_unique<TFDMemTable>()),
      tblSessionTags_(std::make_unique<TFDMemTable>()) {
    tblRunTags_->nameSet("tblRunTags_");
    // Only the structure is copied here; downloadRunStart fills the rows from the confirmed tags.
    tblRunTags_->CopyDataSet(module_.tblTags_, coStructure);
    tblSessionTags_->nameSet("tblSessionTags_");
}

KyVunLogic::~KyVunLogic() {
    // Ends any run still going, so its progress task is marked done before the logic goes away.
    downloadRunEnd();
}

KyString KyVunLogic::textI18n(const KyString& text) {
    return KyStringI18n::translateFirstOf(
        text, {KyString(i18nDomain), KyString(KyStringI18n::defaultDomain)});
}

// Positions are 1-based: the second of five files reads "Importing 'x' (2 of 5)".
KyString KyVunLogic::taskTextGet(const KyString& name, size_t position, size_t total) {
    return KyString::format(textI18n("Importing '%s' (%d of %d)"), name,
                            (unsigned long long)position, (unsigned long long)total);
}

// ---- listing and choice ------------------------------------------------------

void KyVunLogic::filesEnumerate() {
    // Offline, the request would go nowhere and the module stay busy.
    if (!module_.isActive() || isBusy()) return;
    KyWorkspace::customRequestPost(module_.idGet(), kReqDataFilesEnumerate);
    enumerating_ = true;
}

void KyVunLogic::fileListReceived(const KyVariant& tree) {
    downloadPaths_.clear();
    downloadNames_.clear();
    enumerating_ = false;
    // The tree travels as the only item of a one-item collection.
    KyVariant p = KyVariant::collection({tree});
    module_.dmResponsePost(FromDmNodeData::fromDmNodeDataFileList, p);
}

void KyVunLogic::fileListFailed(const KyVariant& reason) {
    enumerating_ = false;
    host_.errorShow(KyString::format(textI18n("Error listing files: '%s'"), reason.asString()));
}

void KyVunLogic::downloadListSet(const KyStringArray& paths, const KyStringArray& names) {
    downloadPaths_ = paths;
    downloadNames_ = names;
    // The lists are read in pairs: a path without its name is no choice.
    const size_t n = std::min(downloadPaths_.size(), downloadNames_.size());
    // With three paths and two names, both lists are cut to two and the third path is dropped.
    downloadPaths_.resize(n);
    downloadNames_.resize(n);
}

// ---- answers and state ---------------------------------------------------------

void KyVunLogic::responseInterpret(const KyVariant& request, const KyVariant& response) {
    // Item 0 of the request is its name; every branch below is chosen by that name.
    const KyString name = itemOf(request, 0).asString();
    const bool ok = FromDevice::isOk(response);
    const KyVariant value = FromDevice::valueOf(response);
    if (name == kReqDataFileDownload) {
        downloadAnswerHandle(request, response);
    } else if (name == kReqDataFilesEnumerate) {
        if (ok)
            fileListReceived(value);
        else
            fileListFailed(value);
    } else if (name == kReqFileSysFreeSpaceInfoGet) {
        // Only an object value is assigned; a failed or non-object free-space answer is ignored.
        if (ok && value.isObject()) module_.objectTryAssign(value.asIntf<KyReflectedClassIntf>());
    }
}

KyString KyVunLogic::onlineLeave() {
    KyString stopped;
    // The message is built before downloadRunEnd, which resets run_ and would lose the imported
    // count.
    if (downloading_)
        stopped = KyString::format(
            textI18n("Download stopped: '%1$s' went offline; %2$d of %3$d files were imported"),
            module_.idEssentialGet(), (unsigned long long)run_.imported,
            (unsigned long long)run_.paths.size());
    downloadRunEnd();
    enumerating_ = false;
    return stopped;
}

// ---- the run ---------------------------------------------------------------------

void KyVunLogic::downloadRunStart() {
    // With nothing chosen, no run starts and the module stays idle.
    if (downloadPaths_.empty()) return;
    run_ = Run{};
    run_.paths = downloadPaths_;
    run_.names = downloadNames_;
    tblRunTags_->Close();
    // The run's tag table is reloaded from the module's confirmed tags, so edits made later do not
    // reach this run.
    tblRunTags_->CopyDataSet(module_.tblTags_, coStructure | coRestart | coAppend);
    downloadIndex_ = 0;
    downloading_ = true;
    // The task's total is the number of files; fileRequest moves its position as each file is
    // asked for.
    run_.task = KyProgressMonitorTask::create(
        taskId, taskTextGet(run_.names[0], 1, run_.paths.size()), int64_t(run_.paths.size()), 0);
    // A missing core or monitor leaves the task unattached, but the run still goes on.
    if (DmCore)
        if (auto monitor = DmCore->ws().monitor()) monitor->taskAttach(run_.task);
    fileRequest();
}

void KyVunLogic::fileRequest() {
    // Kept so that downloadAnswerHandle can tell this file's answer from a late one.
    run_.requested = run_.paths[downloadIndex_];
    run_.task->textSet(
        taskTextGet(run_.names[downloadIndex_], downloadIndex_ + 1, run_.paths.size()));
    run_.task->positionSet(downloadIndex_);
    KyWorkspace::customRequestPost(module_.idGet(), kReqDataFileDownload, run_.requested);
}

void KyVunLogic::downloadRunEnd() {
    if (run_.task) run_.task->done();
    run_ = Run{};
    downloadIndex_ = 0;
    downloading_ = false;
}

void KyVunLogic::downloadAnswerHandle(const KyVariant& request, const KyVariant& response) {
    // A late answer (after going offline, or to an earlier run) is no part of this run.
    const KyString path = itemOf(itemOf(request, 1), 0).asString();
    if (!downloading_ || path != run_.requested) return;
    // A device failure ends the whole run; files already imported stay.
    if (!FromDevice::isOk(response)) {
        downloadRunEnd();
        host_.errorShow(KyString::format("Error downloading file: '%s'",
                                         FromDevice::valueOf(response).asString()));
        return;
    }
    const KyString name = run_.names[downloadIndex_];
    try {
        fileImport(FromDevice::valueOf(response), name);
    } catch (...) {
        // The message is read before downloadRunEnd so the reason survives the reset.
        const KyString reason = KyException::currentMessageGet();
        downloadRunEnd();
        host_.errorShow(
            KyString::format(textI18n("File '%1$s' was not imported: %2$s"), name, reason));
        return;
    }
    ++run_.imported;
    // With three files, after the third import the index becomes 3, which is not below 3, so the
    // run ends.
    if (++downloadIndex_ < run_.paths.size())
        fileRequest();
    else
        downloadRunEnd();
}

// ---- import -----------------------------------------------------------------------

void KyVunLogic::fileImport(const KyVariant& contents, const KyString& name) {
    // Not a time stamp: every such file would merge into one session.
    if (!isTimeStamp(name)) throw refusal(textI18n("its name is not a time stamp"));
    fileSessionId_ = -1;
    TFDMemTable* save = module_.tblSave_;
    DmCore->writeAtomic([&] {
        save->Close();
        save->CopyDataSet(module_.tblTags_, coStructure);
        save->EmptyDataSet();
        uint32_t blocks = 0;
        for (const KyVariant& item : contents.items()) {
            const auto obj = item.asIntf<KyReflectedClassIntf>();
            if (!obj) continue;
            if (flagOf(obj, "isAnyHeader")) {
                headerImport(obj, name);
                applianceTagsImport(obj);
            } else if (flagOf(obj, "isAnyData")) {
                blockImport(obj, ++blocks);
            }
        }
    });
    // Reached only when the whole file imported without throwing; a file with no header leaves the
    // last session unchanged.
    if (fileSessionId_ != -1) importSessionId_ = fileSessionId_;
}

void KyVunLogic::headerImport(const KyIntfPtr<KyReflectedClassIntf>& header, const KyString& name) {
    hubId_ = textOf(header, "hubIdStr");
    // Each header starts the row tags over, so a later header in the same file also switches the
    // session its blocks go to.
    module_.tblSave_->EmptyDataSet();
    TDmCore::localTagAppend(module_.tblSave_, kHubTag, hubId_, true, false);
    tblSessionTags_->Close();
    // The session's tags are the run's confirmed tags with this file's "hub_id" added or replaced.
    tblSessionTags_->CopyDataSet(tblRunTags_.get(), coStructure | coRestart | coAppend);
    TDmCore::localTagAppendOrSet(tblSessionTags_.get(), kHubTag, hubId_, true, false);
    // Found by what does not change with the language: time stamp, flag and hub. A session
    // imported before keeps the name and description the user may have given it since.
    fileSessionId_ = DmCore->sessionIdByTagFind(name, true, kHubTag, hubId_);
    // A new session gets a translated name with the hub id and is tagged with the file's time
    // stamp name.
    if (fileSessionId_ == -1)
        fileSessionId_ =
            DmCore->sessionCreate(KyString::format(textI18n("Imported from '%s'"), hubId_),
                                  KyString(), tblSessionTags_.get(), true, name);
    else
        DmCore->sessionTagsUpdate(fileSessionId_, tblSessionTags_.get(), true);
}

void KyVunLogic::applianceTagsImport(const KyIntfPtr<KyReflectedClassIntf>& header) {
    TDmCore::localTagAppendOrSet(module_.tblSave_, "appliance_id", textOf(header, "applianceIdStr"),
                                 true, false);
    const KyString aux = textOf(header, "auxApplianceIdStr");
    // The second appliance tag is written only when the header carries a non-empty value.
    if (!aux.isEmpty())
        TDmCore::localTagAppendOrSet(module_.tblSave_, "appliance_id2", aux, true, false);
}

void KyVunLogic::blockImport(const KyIntfPtr<KyReflectedClassIntf>& block, uint32_t number) {
    if (fileSessionId_ == -1) throw refusal(textI18n("data comes before its header"));
    // A block without "nodes" or "entryCnt" counts as zero entries and imports nothing.
    const KyVariant nodes = block->hasProperty("nodes") ? block->propertyGet("nodes") : KyVariant();
    const uint64_t count =
        block->hasProperty("entryCnt") ? block->propertyGet("entryCnt").asUInt64() : 0;
    // A block claiming 5 entries but holding 3 is refused; one holding more than it claims imports
    // only the claimed number.
    if (count > nodes.count())
        throw refusal(KyString::format(textI18n("block %1$d claims %2$d entries but holds %3$d"),
                                       (unsigned long long)number, (unsigned long long)count,
                                       (unsigned long long)nodes.count()));
    for (uint64_t j = 0; j < count; ++j) entryImport(nodes.item(size_t(j)));
}

void KyVunLogic::entryImport(const KyVariant& entry) {
    // Each entry is saved under the file's session with the save table's current row tags.
    DmCore->dataObjectSave(fileSessionId_, entry.asExistingObject().query<KyReflectedClassIntf>(),
                           module_.tblSave_, KyString());
}
