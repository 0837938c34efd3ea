#include "app/TrovikMain.h"

#include <QApplication>
#include <QMessageBox>

#include "app/KyAppQuitRequests.h"
#include "app/TDmMain.h"
#include "app/TFrmSplash.h"
#include "core/app/TDmCore.h"
#include "core/app/TrovikCoreReflection.h"
#include "kycomm/KyCommReflection.h"
#include "kycore/KyCoreReflection.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyCoreGui.h"
#include "kyscript/KyScriptReflection.h"

namespace {

// Platforms without a screen a person looks at: a message box would wait for ever.
bool canShowMessages() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

void failureShow(const KyString& error) {
    if (!canShowMessages()) return;
    QMessageBox::critical(nullptr, KyStringI18n::translate("Quarlen").qt(), error.qt());
}

// Creates DmMain and runs the loop; the status and the first failure.
int run(KyString& error) {
    try {
        new TDmMain(nullptr);
    } catch (...) {
        error = KyString::format("Start-up failed: %s", KyException::currentMessageGet());
        KyLog::error(error);
        return 1;
    }
    int status = 1;
    try {
        status = QApplication::exec();
    } catch (...) {
        error = KyString::format("The program failed: %s", KyException::currentMessageGet());
        KyLog::error(error);
    }
    if (DmMain->statusGet() != 0) {
        status = DmMain->statusGet();
        if (error.isEmpty()) error = DmMain->errorGet();
    }
    return status;
}

}  // namespace

int trovikMain() {
    // Only the last shut-down stage ends the loop, never a closed window.
    QApplication::setQuitOnLastWindowClosed(false);
    KyCoreGui::init([] { return DmCore ? DmCore->i18nMgrGet() : nullptr; });
    kycore::reflectionInit();
    kycomm::reflectionInit();
    kyscript::reflectionInit();
    trovik_core::reflectionInit();

    // A signal or the session manager ends the program as File > Exit does.
    KyAppQuitRequests quit([](const QString& source) {
        KyLog::info(
            KyString::format("Asked to end (%s): the program closes in order", KyString(source)));
        if (DmMain) DmMain->quitRequest();
    });
    KyString error;
    const int status = run(error);
    delete DmMain;
    // Only when the loop ended before the shut-down freed it: it has no owner.
    delete FrmSplash;
    KyCoreGui::uninit();
    if (status != 0) failureShow(error);
    return status;
}
