#include "app/TDmMain.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include "app/TFrmMain.h"
#include "app/TFrmSplash.h"
#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/TDmNodeData.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeModuleViewBase.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyLog.h"
#include "kycore/TTimer.h"
#include "kycore_gui/TDlgBase.h"

TDmMain* DmMain = nullptr;

namespace {
constexpr int kSubscriberParam = 1000;
}  // namespace

// Hands the stage events to the stages.
class TDmMain::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(TDmMain* owner)
        : KyEventSubscriber(KyAppStages::categoriesGet(), kSubscriberParam), owner_(owner) {}
    void notify(KyEventIntf& evt) override { owner_->stages_.eventHandle(evt); }

private:
    TDmMain* owner_;
};

TDmMain::TDmMain(TComponent* owner)
    : TDataModule(owner), stages_(*this), subscriber_(std::make_unique<EventSubscriber>(this)) {
    setObjectName("DmMain");
    DmMain = this;
    try {
        new TDmCore(this);
        DmCore->settingsLoad();
    } catch (...) {
        DmMain = nullptr;
        throw;
    }
    using TrovikEvents::AppInit;
    KyEventDispatcher::eventPost(AppInit::category, AppInit::appInitDatabase);
}

TDmMain::~TDmMain() {
    // The loop may have ended before the shut-down did: its parts still go in
    // that order (the core with the modules the plug-ins made before the GUI
    // core closes the plug-ins), never in the order they were made.
    stages_.appUnInitFinish();
    if (DmMain == this) DmMain = nullptr;
    subscriber_.reset();
    // The owned core goes with the components, after this.
}

// ---- start-up ---------------------------------------------------------------

void TDmMain::platformStyleLoad() {
    TDmCoreGui::platformStyleLoad(platformStyleName);
}

void TDmMain::splashShow() {
    TFrmSplash::splashShow();
}

void TDmMain::progressTextSet(const KyString& text) {
    if (FrmSplash) FrmSplash->progressTextSet(text);
}

void TDmMain::dbInit() {
    DmCore->dbInit({});
}

void TDmMain::guiCoreCreate() {
    new TDmCoreGui(this);
}

void TDmMain::mainFormCreate() {
    new TFrmMain(this);
}

void TDmMain::workspaceLoad() {
    DmCore->workspaceLoad({});
}

void TDmMain::ready() {
    // Shown first, so that the splash goes no sooner than its delay after it.
    if (FrmMain) FrmMain->show();
    if (FrmSplash) FrmSplash->tmr_->enabledSet(true);
    KyLog::info("The main window is shown");
}

// ---- a request to end from outside ------------------------------------------

void TDmMain::promptsCancel() {
    // A close handler may free another open dialog: each is looked at again
    // when its turn comes.
    QList<QPointer<QDialog>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<QDialog*>(w); dlg && dlg->isVisible()) open << dlg;
    for (const QPointer<QDialog>& dlg : open) {
        if (!dlg || !dlg->isVisible()) continue;
        // Not the user's answer: the handler may tell the two apart.
        if (auto* base = qobject_cast<TDlgBase*>(dlg.data()))
            base->programCancel();
        else
            dlg->reject();
    }
}

void TDmMain::mainFormClose() {
    if (FrmMain) FrmMain->close();
}

void TDmMain::settingsCommit() {
    // Said once written; each part has logged why it left a file as it was.
    KyStringArray written;
    if (FrmMain) written = FrmMain->settingsCommit();
    if (DmCore)
        for (const KyString& file : DmCore->settingsCommit()) written.push_back(file);
    if (written.empty())
        KyLog::info("The desktop session's save wrote nothing");
    else
        KyLog::info("The desktop session's save wrote %s", written.join(", "));
}

// ---- shut-down --------------------------------------------------------------

bool TDmMain::hasMainForm() const {
    return FrmMain != nullptr;
}

void TDmMain::viewsSave() {
    FrmMain->viewsLayoutSave();
}

void TDmMain::coreUninit(bool workspaceSave) {
    DmCore->uninit(workspaceSave);
}

KyStringArray TDmMain::modulesAliveGet() const {
    KyStringArray left;
    if (!DmCore) return left;
    for (const auto& [hash, module] : DmCore->nodeDataRegistryGet())
        left.push_back(module->idGet());
    if (DmCore->haveHyperModules()) left.push_back("hyper modules");
    return left;
}

int TDmMain::viewsAliveCount() const {
    return TFmeModuleViewBase::countGet();
}

void TDmMain::mainFormDestroy() {
    delete FrmMain;
}

void TDmMain::splashDestroy() {
    delete FrmSplash;
}

void TDmMain::guiCoreDestroy(bool keepPlugins) {
    if (!DmCoreGui) return;
    if (keepPlugins) DmCoreGui->pluginsKeepSet(true);
    delete DmCoreGui;
}

void TDmMain::terminate(int status) {
    QApplication::exit(status);
}
