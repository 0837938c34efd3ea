#pragma once
// What Qt's session client does when the desktop session's manager asks the
// program to save (commitDataRequest, with the application's own session
// manager) or, at the session's end, to die (a Quit event for the application).
#include <QGuiApplication>
#include <QSessionManager>

namespace apptest {

// False when the application has no session manager to send it with.
inline bool sessionCommitDataSend() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* manager = app ? app->findChild<QSessionManager*>() : nullptr;
    if (!manager) return false;
    emit app->commitDataRequest(*manager);
    return true;
}

// Whether the application took the event.
inline bool sessionEndSend() {
    QEvent quit(QEvent::Quit);
    return QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
}

}  // namespace apptest
