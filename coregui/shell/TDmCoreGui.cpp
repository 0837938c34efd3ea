/*
 * Implements the GUI core data module. It builds the three image lists and publishes them as
 * defaults, loads the plug-ins from the modules folder, then lays the application style over the
 * platform style, and runs the session, hyper-module and branch prompts. The dialogs are
 * components of this module and their factories find them again, so each prompt is reused; every
 * close handler reads the dialog only after a positive result. The folder overrides and the loaded
 * platform style live in function-local statics, shared across instances. release undoes the
 * constructor, and the constructor calls release itself when it throws.
 */
#include "coregui/shell/TDmCoreGui.h"

#include <QFile>

#include "core/app/TDmCore.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/TDmHyperModule.h"
#include "coregui/common/KyModuleGui.h"
#include "coregui/common/TDmCoreGuiImages.h"
#include "coregui/sessions/TDlgSessionEdit.h"
#include "coregui/shell/TDlgHyperModuleEdit.h"
#include "coregui/shell/TDlgWsBranchConfig.h"
#include "kycore/KyLog.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgUserPrompt.h"

// Set by the constructor and cleared by release, so it is null outside the module's lifetime.
TDmCoreGui* DmCoreGui = nullptr;

namespace {
// A function-local static made on first call, so an override set before the module exists already
// holds when the constructor reads modulesPath.
KyString& stylesOverride() {
    static KyString path;
    return path;
}
KyString& modulesOverride() {
    static KyString path;
    return path;
}
bool fileExists(const KyString& path) {
    return QFile::exists(path.qt());
}
}  // namespace

TDmCoreGui::TDmCoreGui(TComponent* owner) : TDataModule(owner) {
    // The image lists are made and published before any plug-in loads.
    imagesLoad();
    TDmCoreGuiImages::listsSet(imgsSmall_, imgsMed_, imgsBig_);
    DmCoreGui = this;
    KyUtilities::defaultImagesSet(imgsBig_);
    // A throw from loading plug-ins or the style is passed on after release.
    try {
        modules_.enumerateAndRegister(modulesPath());
        appStyleLoad();
    } catch (...) {
        // No destructor runs for a constructor that throws.
        release();
        throw;
    }
}

TDmCoreGui::~TDmCoreGui() {
    release();
}

// The default image lists are cleared only while they still name this module's lists; DmCoreGui is
// cleared in every case.
void TDmCoreGui::release() {
    uninit();
    if (KyUtilities::defaultImagesGet() == imgsBig_) KyUtilities::defaultImagesSet(nullptr);
    if (TDmCoreGuiImages::smallGet() == imgsSmall_) TDmCoreGuiImages::listsSet({}, {}, {});
    DmCoreGui = nullptr;
}

void TDmCoreGui::uninit() {
    // The dialogs go before the plug-ins, so a pane built by plug-in code is destroyed while that
    // code is still mapped.
    dialogsFree();
    if (!pluginsKeep_) modules_.unload();
}

void TDmCoreGui::dialogsFree() {
    // Walks from the last index down, so a component that leaves the list when deleted does not
    // shift one still to be visited.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (auto* dlg = dynamic_cast<TDlgBase*>(Components(i))) delete dlg;
}

// The default is computed once, on the first call without an override. An override set later still
// wins, because it is checked first.
KyString TDmCoreGui::stylesPath() {
    if (!stylesOverride().isEmpty()) return stylesOverride();
    static const KyString path = TDmCore::appFolderGet() + "styles";
    return path;
}

KyString TDmCoreGui::modulesPath() {
    if (!modulesOverride().isEmpty()) return modulesOverride();
    static const KyString path = TDmCore::appFolderGet() + "modules";
    return path;
}

void TDmCoreGui::stylesPathOverride(const KyString& path) {
    stylesOverride() = path;
}

void TDmCoreGui::modulesPathOverride(const KyString& path) {
    modulesOverride() = path;
}

KyString& TDmCoreGui::loadedPlatformStylePath() {
    static KyString s_stylePath;
    return s_stylePath;
}

KyString& TDmCoreGui::loadedPlatformStyleBaseName() {
    static KyString s_styleBaseName;
    return s_styleBaseName;
}

// The reset comes first, so a name with neither file leaves no sheet, path or base name. For name
// "dark" it tries styles/dark.fsf, then styles/dark.style.
void TDmCoreGui::platformStyleLoad(const KyString& name) {
    const KyString base = stylesPath() + "/" + name;
    platformStyleReset();
    for (const char* ext : {".fsf", ".style"}) {
        if (!fileExists(base + ext)) continue;
        loadedPlatformStyleBaseName() = name;
        loadedPlatformStylePath() = base + ext;
        // The application part is empty here; appStyleLoad sets both parts together.
        KyUtilities::appStyleSheetSet(loadedPlatformStylePath(), {});
        return;
    }
}

void TDmCoreGui::platformStyleReset() {
    loadedPlatformStylePath() = {};
    loadedPlatformStyleBaseName() = {};
    KyUtilities::appStyleSheetSet({}, {});
}

// For base "dark": styles/darkapp.fsf, styles/darkapp.style, then styles/app.style. With no
// platform style the base is empty, so styles/app.style appears twice.
KyStringArray TDmCoreGui::appStyleCandidatesGet() {
    const KyString folder = stylesPath() + "/";
    const KyString base = platformStyleBaseName();
    KyStringArray c;
    c.push_back(folder + base + "app.fsf");
    c.push_back(folder + base + "app.style");
    c.push_back(folder + "app.style");
    return c;
}

void TDmCoreGui::appStyleLoad() {
    // Cleared first, so it stays empty when no candidate exists; the sheet is set either way.
    stylesCustom_ = {};
    for (const KyString& path : appStyleCandidatesGet()) {
        if (!fileExists(path)) continue;
        stylesCustom_ = path;
        break;
    }
    KyUtilities::appStyleSheetSet(platformStylePath(), stylesCustom_);
}

void TDmCoreGui::sessionCreate() {
    sessionCreate(this, [this](TDlgBase* dlg, int result, const KyVariant& payload) {
        onSessionCreatePromptClose(dlg, result, payload);
    });
}

// A visible session dialog means a request is already open. The call then only logs a warning, and
// the new handler is never run.
void TDmCoreGui::sessionCreate(QObject* context, TDlgBase::CloseHandler handler) {
    TDlgSessionEdit* dlg = TDlgSessionEdit::add(this);
    if (dlg->isVisible()) {
        KyLog::warning("A new session is being asked for already");
        return;
    }
    // The dialog is reused, so every field is reset: the name, an empty description, no tags, and
    // the time stamp now.
    dlg->nameSet(KyStringI18n::translate("New Session"));
    dlg->descrSet({});
    dlg->tagsSet(nullptr);
    dlg->tsSet(KyDateTime::now().toTDateTime());
    TDlgBase::showModal(dlg, context, std::move(handler));
}

void TDmCoreGui::onSessionCreatePromptClose(TDlgBase* dlg, int modalResult,
                                            const KyVariant& payload) {
    if (!TDlgBase::isPositive(modalResult)) return;
    sessionCreateFrom(static_cast<TDlgSessionEdit*>(dlg));
}

int64_t TDmCoreGui::sessionCreateFrom(TDlgSessionEdit* dlg, bool dedicated) {
    // The core takes the time stamp as text in yyyy-MM-dd HH:mm:ss form, converted from the
    // dialog's ts_.
    const KyString ts = KyDateTime::fromTDateTime(dlg->ts_).qt().toString("yyyy-MM-dd HH:mm:ss");
    return DmCore->sessionCreate(dlg->nameGet(), dlg->descrGet(), dlg->tagsGet(), dedicated, ts);
}

void TDmCoreGui::hyperModuleAdd() {
    TDlgHyperModuleEdit* dlg = TDlgHyperModuleEdit::add(this);
    TDlgBase::showModal(dlg, this, &TDmCoreGui::onHmAddPromptClose);
}

void TDmCoreGui::onHmAddPromptClose(TDlgBase* dlg, int modalResult, const KyVariant& payload) {
    if (!TDlgBase::isPositive(modalResult)) return;
    auto* hmDlg = static_cast<TDlgHyperModuleEdit*>(dlg);
    TDmHyperModule* hm = KyHyperModuleFactory::create(hmDlg->typeGet(), hmDlg->nameGet());
    // A null module from the factory ends the handler without a message.
    if (!hm) return;
    try {
        hmDlg->controlsToModule(hm);
    } catch (...) {
        // Not registered yet: nobody else would free it or its subscriber.
        TDmModule::discard(hm);
        throw;
    }
    // Only a module whose controls were written without error reaches the core.
    DmCore->hmAdd(hm);
}

void TDmCoreGui::sessionDelete(int64_t sessionId) {
    TDlgUserPrompt* dlg = KyModuleGui::questionPrepare(
        this, KyStringI18n::translate("Delete session"),
        KyString::format(
            KyStringI18n::translate("Do you want to delete session '%s'? All session data will be "
                                    "unrecoverably deleted as well."),
            DmCore->sessionStringByIdGet(sessionId)));
    // The session id travels in the dialog's payload, so the close handler needs no other state.
    // It is stored as long long and read back with asInt64.
    dlg->payloadSet(KyVariant((long long)sessionId));
    TDlgBase::showModal(dlg, this, &TDmCoreGui::onSessionDeletePromptClose);
}

void TDmCoreGui::onSessionDeletePromptClose(TDlgBase* dlg, int modalResult,
                                            const KyVariant& payload) {
    if (!TDlgBase::isPositive(modalResult)) return;
    DmCore->sessionDelete(payload.asInt64());
}

void TDmCoreGui::branchAdd() {
    TDlgWsBranchConfig* dlg = TDlgWsBranchConfig::add(this);
    dlg->nameSet(DmCore->defaultBranchNameGet());
    TDlgBase::showModal(dlg, this, &TDmCoreGui::onBranchAddPromptClose);
}

void TDmCoreGui::onBranchAddPromptClose(TDlgBase* dlg, int modalResult, const KyVariant&) {
    // A dialog of another class casts to null and ends the handler like a cancel.
    auto* d = dynamic_cast<TDlgWsBranchConfig*>(dlg);
    if (!TDlgBase::isPositive(modalResult) || !d) return;
    const bool autoStart = d->autostartGet();
    const bool p2p = d->p2pGet();
    // Read from the connection dialog part, as set in its channel pane.
    const KyIntfPtr<KyRpcMasterIntf> master = d->configuredMasterGet();
    DmCore->branchAdd(d->nameGet(), d->descrGet(), master, p2p, autoStart);
}

void TDmCoreGui::imagesLoad() {
    // All three lists are components of this module; fill loads the images of every list at once.
    imgsSmall_ = new KyImageList(this);
    imgsSmall_->nameSet("imgsSmall_");
    imgsMed_ = new KyImageList(this);
    imgsMed_->nameSet("imgsMed_");
    imgsBig_ = new KyImageList(this);
    imgsBig_->nameSet("imgsBig_");
    TDmCoreGuiImages::fill(imgsSmall_, imgsMed_, imgsBig_);
}
