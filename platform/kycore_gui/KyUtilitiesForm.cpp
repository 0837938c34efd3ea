/*
 * Saves and restores a form's position, size and maximized state as named values inside a stream
 * context, so that a window reopens where it was left. Saving writes the restored geometry of a
 * maximized or minimized form, not its current geometry, plus a state string. Loading reads each
 * value with the form's current geometry as the default and applies the rectangle only when it is
 * not empty. It then sets the maximized state on top of that rectangle.
 */
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "kycore/KyStreamIntf.h"
#include "kycore_gui/KyUtilities.h"

namespace {

constexpr const char* kLeft = "Left";
constexpr const char* kTop = "Top";
constexpr const char* kWidth = "Width";
constexpr const char* kHeight = "Height";
constexpr const char* kState = "State";
constexpr const char* kStateNormal = "normal";
constexpr const char* kStateMaximized = "maximized";

// A window whose centre lies on a screen can be reached and moved by the
// user; one across two screens is left where the user put it.
bool isOnAScreen(const QRect& r) {
    return QGuiApplication::screenAt(r.center()) != nullptr;
}

}  // namespace

void KyUtilities::formPosExtAndStateSave(const QWidget* form, KyStreamIntf& stream,
                                         const KyString& name) {
    // Opens the context called name, creating it if needed; every value below is written into it.
    KyStreamContextExistingOrNewScope scope(stream, name);
    const bool maximized = form->isMaximized();
    // A window never shown has no normal geometry of its own yet.
    const QRect r = (maximized || form->isMinimized()) && form->normalGeometry().isValid()
                        ? form->normalGeometry()
                        : form->geometry();
    stream.valueWrite(kLeft, int32_t(r.x()));
    stream.valueWrite(kTop, int32_t(r.y()));
    stream.valueWrite(kWidth, int32_t(r.width()));
    stream.valueWrite(kHeight, int32_t(r.height()));
    // A minimized form is saved as normal; only a maximized one is saved as "maximized".
    stream.valueWrite(kState, maximized ? kStateMaximized : kStateNormal);
}

void KyUtilities::formPosExtAndStateLoad(QWidget* form, KyStreamIntf& stream,
                                         const KyString& name) {
    KyStreamContextExistingScope scope(stream, name);
    // A form with nothing saved under name keeps its geometry and state untouched.
    if (!scope.exists()) return;
    const QRect now = form->geometry();
    // Each missing value falls back to the form's current one, so a stream that lacks only Height
    // keeps the present height.
    const QRect r(stream.valueRead(kLeft, now.x()).asInt32(),
                  stream.valueRead(kTop, now.y()).asInt32(),
                  stream.valueRead(kWidth, now.width()).asInt32(),
                  stream.valueRead(kHeight, now.height()).asInt32());
    // A saved width or height of zero or less is ignored, and the form stays where it is.
    if (r.width() > 0 && r.height() > 0) {
        form->setGeometry(r);
        // Checks the frame geometry, which includes the window frame, and hands a form whose
        // centre is on no screen to formPositionFix.
        if (!isOnAScreen(form->frameGeometry())) formPositionFix(form);
    }
    // Any text other than "maximized", or no text at all, leaves the state as it is. ORing the
    // flag keeps the other window-state flags.
    if (stream.stringRead(kState, kStateNormal) == kStateMaximized)
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
}
