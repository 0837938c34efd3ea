/*
 * Counts nested busy periods begun on the GUI thread in a file-level depth and calls the hook only
 * when the depth goes from 0 to 1 and from 1 to 0. Calls from other threads, or made before any
 * application object exists, count for nothing. A throwing hook is logged and never passed on to
 * the caller.
 */
#include "db/TFDGUIxWaitCursor.h"

#include <QCoreApplication>
#include <QThread>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"

namespace {

// Touched on the GUI thread only.
TFDGUIxWaitCursor::Hook g_hook;
int g_depth = 0;

bool isGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void hookCall(bool busy) {
    if (!g_hook) return;
    try {
        g_hook(busy);
    } catch (...) {
        KyLog::error("Busy cursor: %s", KyException::currentMessageGet());
    }
}

}  // namespace

void TFDGUIxWaitCursor::hookSet(Hook hook) {
    // A hook replaced while busy is told of the end it would miss.
    if (g_depth > 0) hookCall(false);
    g_hook = std::move(hook);
    if (g_depth > 0) hookCall(true);
}

void TFDGUIxWaitCursor::begin() {
    beginCounted();
}

void TFDGUIxWaitCursor::end() {
    if (isGuiThread()) endCounted();
}

bool TFDGUIxWaitCursor::beginCounted() {
    if (!isGuiThread()) return false;
    if (g_depth++ == 0) hookCall(true);
    return true;
}

void TFDGUIxWaitCursor::endCounted() {
    // An end without a matching begin is ignored, so the depth never goes below zero.
    if (g_depth == 0) return;
    if (--g_depth == 0) hookCall(false);
}
