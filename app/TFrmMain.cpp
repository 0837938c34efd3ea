#include "app/TFrmMain.h"

#include <QCloseEvent>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyBusyMessage.h"

TFrmMain* FrmMain = nullptr;

TFrmMain::TFrmMain(TComponent* owner) : TForm(owner) {
    setObjectName("FrmMain");
    captionSet(KyStringI18n::translate("Quarlen"));
    resize(926, 470);
    FrmMain = this;
}

TFrmMain::~TFrmMain() {
    if (FrmMain == this) FrmMain = nullptr;
}

void TFrmMain::closeEvent(QCloseEvent* e) {
    if (DmCore && DmCore->hasActiveBranches()) {
        e->ignore();
        branchesStopThenClose();
        return;
    }
    e->accept();
    if (closing_) return;
    closing_ = true;
    using TrovikEvents::AppUnInit;
    KyEventDispatcher::eventPost(AppUnInit::category, AppUnInit::appUnInitViewsSave);
}

void TFrmMain::branchesStopThenClose() {
    // The workers must end before the shut-down closes the workspace under them.
    DmCore->branchesDeactivateAll();
    if (!busy_) busy_ = new KyBusyMessage(this);
    busy_->probeSet([this] {
        if (DmCore && DmCore->hasActiveBranches()) return;
        busy_->hide();
        close();
    });
    busy_->showWaitable(KyStringI18n::translate("Shutting down communications. Please, wait..."), 0,
                        0);
}
