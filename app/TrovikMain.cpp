#include "app/TrovikMain.h"

#include <QApplication>
#include <QMessageBox>

#include "app/KyAppQuitRequests.h"
#include "app/KyAppStages.h"
#include "app/TDmMain.h"
#include "app/TFrmSplash.h"
#include "core/app/TDmCore.h"
#include "core/app/TrovikCoreReflection.h"
#include "core/events/TrovikEvents.h"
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

void failureShow(const KyString& message) {
    if (!canShowMessages()) return;
    QMessageBox::critical(nullptr, KyStringI18n::translate("Quarlen").qt(), message.qt());
}

// Creates DmMain and runs the loop; the status and the first failure, for the
// log (error) and for the user (message).
int run(KyString& error, KyString& message) {
    try {
        new TDmMain(nullptr);
    } catch (...) {
        const KyString reason = KyException::currentMessageGet();
        error = KyString::format("Start-up failed: %s", reason);
        message =
            KyAppStages::startFailureMessageMake(TrovikEvents::AppInit::appInitDatabase, reason);
        KyLog::error(error);
        return 1;
    }
    int status = 1;
    try {
        status = QApplication::exec();
    } catch (...) {
        const KyString reason = KyException::currentMessageGet();
        error = KyString::format("The program failed: %s", reason);
        message = KyStringI18n::translate("The program failed and had to end.") + "\n\n" + reason;
        KyLog::error(error);
    }
    if (DmMain->statusGet() != 0) {
        status = DmMain->statusGet();
        if (error.isEmpty()) {
            error = DmMain->errorGet();
            message = DmMain->messageGet();
        }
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

    // A signal or the session's end ends the program as File > Exit does; the
    // session's save writes what that writes, and the program goes on.
    KyAppQuitRequests quit(
        [](const QString& source) {
            KyLog::info("Asked to end (%s): the program closes in order", KyString(source));
            if (DmMain) DmMain->quitRequest();
        },
        [] {
            if (DmMain) DmMain->sessionSave();
        });
    KyString error;
    KyString message;
    const int status = run(error, message);
    delete DmMain;
    // Only when the loop ended before the shut-down freed it: it has no owner.
    delete FrmSplash;
    KyCoreGui::uninit();
    if (status != 0) failureShow(message);
    return status;
}
