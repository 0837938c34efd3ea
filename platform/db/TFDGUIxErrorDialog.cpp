/*
 * Routes engine errors to one process-wide presenter kept under a mutex, falling back to a log
 * line with the translated caption when no presenter is set or when it throws.
 */
#include "db/TFDGUIxErrorDialog.h"

#include <mutex>

#include "kycore/KyLog.h"
#include "kycore/KyStringI18n.h"

namespace {

std::mutex presenterLock;
TFDGUIxErrorDialog::Presenter presenter;  // guarded by presenterLock

}  // namespace

KyString TFDGUIxErrorDialog::captionGet() {
    return KyStringI18n::translate("Database engine error", KyString());
}

void TFDGUIxErrorDialog::presenterSet(Presenter p) {
    std::lock_guard<std::mutex> lock(presenterLock);
    presenter = std::move(p);
}

void TFDGUIxErrorDialog::show(const EFDDBEngineException& e) {
    Presenter p;
    {
        std::lock_guard<std::mutex> lock(presenterLock);
        // The presenter is copied under the lock and called outside it, so a presenter may itself
        // call presenterSet without deadlocking.
        p = presenter;
    }
    try {
        if (p) {
            p(captionGet(), e);
            return;
        }
    } catch (...) {
        // fall through to the log line
    }
    KyLog::error(captionGet() + ": " + e.messageGet());
}
