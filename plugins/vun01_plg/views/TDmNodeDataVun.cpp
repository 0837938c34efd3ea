/*
 * Wires one VUN-01 hub's module to its headless KyVunLogic, which owns the listing, the choice,
 * the download run and the import. The module forwards named answers, the download-list request
 * and state changes to the logic, and brings what needs the GUI: the save prompt, the pictures,
 * the data browser and the error dialog through LogicHost. A run starts only when the save prompt
 * closes positively and nothing is busy.
 */
#include "plugins/vun01_plg/views/TDmNodeDataVun.h"

#include "core/events/TrovikEvents.h"
#include "core/families/TrovikFamilies.h"
#include "coregui/common/TDmCoreGuiImages.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgBase.h"

using namespace TrovikEvents;

// The logic's messages, in the framework's error dialog.
class TDmNodeDataVun::LogicHost : public KyVunLogic::Host {
public:
    void errorShow(const KyString& text) override { KyUtilities::errorShow(text); }
};

// host_ is declared before logic_, so it is built first and outlives the logic, whose destructor
// may still end a run.
TDmNodeDataVun::TDmNodeDataVun(TComponent* owner, const KyString& nodeId, unsigned long devType,
                               unsigned long onlineState,
                               const KyIntfPtr<KyReflectedClassIntf>& node)
    : TDmNodeDataGui(owner, nodeId, devType, onlineState, node),
      host_(std::make_unique<LogicHost>()),
      logic_(std::make_unique<KyVunLogic>(*this, *host_)) {
    const QString folder = TrovikFamilies::vun01().imagesFolder;
    TDmCoreGuiImages::listFill(imgsSmall_, {"actDataFsRefresh_", "actDataSave_"}, {16, 24}, folder);
    devicePictureSet(folder);
}

// Defined here because LogicHost is complete only in this file, which the unique_ptr's deleter
// needs.
TDmNodeDataVun::~TDmNodeDataVun() = default;

TDmNodeData* TDmNodeDataVun::create(TComponent* owner, const KyString& nodeId,
                                    unsigned long devType, unsigned long onlineState,
                                    const KyIntfPtr<KyReflectedClassIntf>& node) {
    return new TDmNodeDataVun(owner, nodeId, devType, onlineState, node);
}

bool TDmNodeDataVun::canSave() const {
    return isActive() && !downloadPathsGet().empty() && !isBusy();
}

void TDmNodeDataVun::dataView() {
    KyEventDispatcher::eventPost(
        PersistentDataBrowser::category, PersistentDataBrowser::persistentDataBrowserDataView,
        PersistentDataBrowser::dataViewPayload(importSessionIdGet(), KyString(), KyString()));
}

void TDmNodeDataVun::filesEnumerate() {
    logic_->filesEnumerate();
}

bool TDmNodeDataVun::tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                              bool custom) {
    // The base gets each answer first; only custom answers it did not take reach the logic.
    if (TDmNodeDataGui::tryInterpretDataResponse(request, response, custom) || !custom) return true;
    logic_->responseInterpret(request, response);
    return true;
}

void TDmNodeDataVun::onStateSet(unsigned long state) {
    KyString stopped;
    // The old state is compared before the base stores the new one; the message is shown only
    // after the base has moved on.
    if (state != stateGet() && stateGet() == stateOnline) stopped = logic_->onlineLeave();
    TDmNodeDataGui::onStateSet(state);
    if (!stopped.isEmpty()) KyUtilities::errorShow(stopped);
}

void TDmNodeDataVun::onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) {
    if (id != ToDmNodeData::toDmNodeDataDownloadListSet) return;
    // Item 0 of the payload is skipped; a payload too short for paths or names clears the choice.
    logic_->downloadListSet(payload.size() > 1 ? payload[1].asStringArray() : KyStringArray(),
                            payload.size() > 2 ? payload[2].asStringArray() : KyStringArray());
}

void TDmNodeDataVun::saveWithPrompt() {
    // -1 asks for the prompt without a session, since each file creates or finds its own.
    savePrompt(-1);
}

void TDmNodeDataVun::onDataSaveUserPromptClose(TDlgBase* dlg, int modalResult,
                                               const KyVariant& payload) {
    // The base keeps the edited tags, and refuses (throws) when the hub went offline.
    TDmNodeDataGui::onDataSaveUserPromptClose(dlg, modalResult, payload);
    // The busy check keeps a second OK from restarting a run that is already going.
    if (TDlgBase::isPositive(modalResult) && !isBusy()) logic_->downloadRunStart();
}

void TDmNodeDataVun::fileListReceived(const KyVariant& tree) {
    logic_->fileListReceived(tree);
}

void TDmNodeDataVun::downloadAnswerHandle(const KyVariant& request, const KyVariant& response) {
    logic_->downloadAnswerHandle(request, response);
}

void TDmNodeDataVun::fileImport(const KyVariant& contents, const KyString& name) {
    logic_->fileImport(contents, name);
}

void TDmNodeDataVun::headerImport(const KyIntfPtr<KyReflectedClassIntf>& header,
                                  const KyString& name) {
    logic_->headerImport(header, name);
}

void TDmNodeDataVun::applianceTagsImport(const KyIntfPtr<KyReflectedClassIntf>& header) {
    logic_->applianceTagsImport(header);
}

void TDmNodeDataVun::entryImport(const KyVariant& entry) {
    logic_->entryImport(entry);
}
