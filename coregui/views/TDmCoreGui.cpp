/*
 * Holds the application-wide GUI data module: the three image lists, the registered GUI modules,
 * the stylesheet chain, and the prompts for deleting a session and adding a branch. The
 * constructor loads images before it publishes the global `DmCoreGui` pointer and makes the big
 * list the default. It then registers modules from the modules folder and applies the app style;
 * the destructor undoes these steps. Style files are looked up in folders that can be overridden.
 * `platformStyleLoad` picks the platform sheet, `appStyleLoad` picks the first existing app sheet
 * among the candidates, and both feed `KyUtilities::appStyleSheetSet`. Prompts are shown modally,
 * and their results are handled in the matching close callbacks.
 */
#include "coregui/views/TDmCoreGui.h"

#include <QFile>

#include "core/app/TDmCore.h"
#include "coregui/views/TDlgWsBranchConfig.h"
#include "coregui/views/TDmCoreGuiImages.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgUserPrompt.h"

// Set by the constructor and cleared by the destructor, so it is null whenever no instance is
// alive.
TDmCoreGui* DmCoreGui = nullptr;

namespace {
// Function-local statics. An empty value means no override, and the folder under the application
// folder is used instead.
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
    imagesLoad();
    DmCoreGui = this;
    KyUtilities::defaultImagesSet(imgsBig_);
    // Modules are enumerated from `modulesPath`, so a modules override must be set before this
    // module is constructed.
    modules_.enumerateAndRegister(modulesPath());
    appStyleLoad();
}

TDmCoreGui::~TDmCoreGui() {
    // Dialogs are freed before the modules are unloaded.
    uninit();
    // The default is cleared only while it still points at this module's big list, so a list set
    // by another owner is left alone.
    if (KyUtilities::defaultImagesGet() == imgsBig_) KyUtilities::defaultImagesSet(nullptr);
    DmCoreGui = nullptr;
}

void TDmCoreGui::uninit() {
    dialogsFree();
    modules_.unload();
}

void TDmCoreGui::dialogsFree() {
    // Walks from the end, so the indexes still to be visited are not shifted when a deleted dialog
    // leaves the component list.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (auto* dlg = dynamic_cast<TDlgBase*>(Components(i))) delete dlg;
}

template <class T>
T* TDmCoreGui::dialogGet() {
    // Returns the first component of type T. Otherwise it makes one owned by this module, which
    // later calls then find again.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* dlg = dynamic_cast<T*>(Components(i))) return dlg;
    return new T(this);
}

KyString TDmCoreGui::stylesPath() {
    if (!stylesOverride().isEmpty()) return stylesOverride();
    // Computed once, on the first call made without an override; later calls reuse that value.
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

void TDmCoreGui::platformStyleLoad(const KyString& name) {
    // Example: name "dark" gives <styles>/dark, tried as dark.fsf and then dark.style; the first
    // file that exists wins.
    const KyString base = stylesPath() + "/" + name;
    // Reset first, so when neither file exists the platform sheet stays cleared and the loaded
    // base name stays empty.
    platformStyleReset();
    for (const char* ext : {".fsf", ".style"}) {
        if (!fileExists(base + ext)) continue;
        loadedPlatformStyleBaseName() = name;
        loadedPlatformStylePath() = base + ext;
        // Applied with an empty app sheet, so the app sheet stays off until `appStyleLoad` runs
        // again.
        KyUtilities::appStyleSheetSet(loadedPlatformStylePath(), {});
        return;
    }
}

void TDmCoreGui::platformStyleReset() {
    loadedPlatformStylePath() = {};
    loadedPlatformStyleBaseName() = {};
    KyUtilities::appStyleSheetSet({}, {});
}

KyStringArray TDmCoreGui::appStyleCandidatesGet() {
    const KyString folder = stylesPath() + "/";
    // With base "dark" the candidates are <styles>/darkapp.fsf, <styles>/darkapp.style, then the
    // generic <styles>/app.style, in that order of preference.
    const KyString base = platformStyleBaseName();
    KyStringArray c;
    c.push_back(folder + base + "app.fsf");
    c.push_back(folder + base + "app.style");
    c.push_back(folder + "app.style");
    return c;
}

void TDmCoreGui::appStyleLoad() {
    // Cleared first, so when no candidate exists only the platform sheet is applied.
    stylesCustom_ = {};
    for (const KyString& path : appStyleCandidatesGet()) {
        if (!fileExists(path)) continue;
        stylesCustom_ = path;
        break;
    }
    KyUtilities::appStyleSheetSet(platformStylePath(), stylesCustom_);
}

void TDmCoreGui::sessionDelete(int64_t sessionId) {
    // The prompt dialog is reused across calls, so every field is set again here.
    auto* dlg = dialogGet<TDlgUserPrompt>();
    dlg->imagesSet(imgsBig_);
    dlg->imageNameSet("question");
    dlg->captionSet(KyStringI18n::translate("Delete session"));
    dlg->messageSet(KyString::format(
        KyStringI18n::translate("Do you want to delete session '%s'? All session data will be "
                                "unrecoverably deleted as well."),
        DmCore->sessionStringByIdGet(sessionId)));
    // The session id travels as the payload to the close callback, which reads it back with
    // `asInt64`.
    dlg->payloadSet(KyVariant((long long)sessionId));
    TDlgBase::showModal(dlg, this, &TDmCoreGui::onSessionDeletePromptClose);
}

void TDmCoreGui::onSessionDeletePromptClose(TDlgBase* dlg, int modalResult,
                                            const KyVariant& payload) {
    // Any non-positive result leaves the session untouched.
    if (!TDlgBase::isPositive(modalResult)) return;
    DmCore->sessionDelete(payload.asInt64());
}

void TDmCoreGui::branchAdd() {
    TDlgWsBranchConfig* dlg = TDlgWsBranchConfig::add(this);
    dlg->nameSet(DmCore->defaultBranchNameGet());
    TDlgBase::showModal(dlg, this, &TDmCoreGui::onBranchAddPromptClose);
}

void TDmCoreGui::onBranchAddPromptClose(TDlgBase* dlg, int modalResult, const KyVariant&) {
    // A dialog of another type gives null here, and then nothing is added.
    auto* d = dynamic_cast<TDlgWsBranchConfig*>(dlg);
    if (!TDlgBase::isPositive(modalResult) || !d) return;
    const bool autoStart = d->autostartGet();
    const bool p2p = d->p2pGet();
    // Autostart, the p2p flag and the configured master are read from the dialog before the branch
    // is added with its name and description.
    const KyIntfPtr<KyRpcMasterIntf> master = d->configuredMasterGet();
    DmCore->branchAdd(d->nameGet(), d->descrGet(), master, p2p, autoStart);
}

void TDmCoreGui::imagesLoad() {
    // Each list is owned by this module and named before `fill` populates all three sizes.
    imgsSmall_ = new KyImageList(this);
    imgsSmall_->nameSet("imgsSmall_");
    imgsMed_ = new KyImageList(this);
    imgsMed_->nameSet("imgsMed_");
    imgsBig_ = new KyImageList(this);
    imgsBig_->nameSet("imgsBig_");
    TDmCoreGuiImages::fill(imgsSmall_, imgsMed_, imgsBig_);
}
