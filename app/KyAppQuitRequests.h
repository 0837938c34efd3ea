#pragma once
// The requests from outside to end the program: SIGTERM, SIGINT and SIGHUP
// (a logout, a service manager, a terminal closed) and the desktop session's
// end (the session manager's "die", which Qt turns into a Quit event for the
// application). Each reaches the quit handler on the GUI thread; the signal
// handler itself only writes the signal's number into a pipe, which a socket
// notifier reads. A signal that comes after a signal was taken ends the
// process at once, by that signal's own default action.
//
// The session manager's commitDataRequest is a save, not an end: the desktop
// session may be saved while the user goes on working. It reaches the save
// handler and takes no request, so the SIGTERM that follows it at a logout
// still closes in order.
//
// SIGPIPE is ignored while the object lives: with stderr on a pipe whose
// reader went (a `tee` ended with its terminal), a log line must fail
// quietly instead of ending the close halfway. One instance at a time; made,
// used and destroyed on the GUI thread.
#include <QObject>
#include <functional>

class QSocketNotifier;

class KyAppQuitRequests : public QObject {
    Q_OBJECT
public:
    // The quit handler gets the request's source: "SIGTERM", "SIGINT",
    // "SIGHUP" or "session manager".
    using Handler = std::function<void(const QString& source)>;
    using SaveHandler = std::function<void()>;

    KyAppQuitRequests(Handler quit, SaveHandler save, QObject* parent = nullptr);
    // Gives the signals their earlier actions back.
    ~KyAppQuitRequests() override;

    // What the session manager's commitDataRequest does.
    void sessionCommitData();

protected:
    // Takes the application's Quit event (the session's end) as a request to
    // close in order: Qt's own handling would end the loop before the close.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPipeReadable();

    Handler quit_;
    SaveHandler save_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};
