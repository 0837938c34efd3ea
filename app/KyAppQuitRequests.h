#pragma once
// The requests from outside to end the program: SIGTERM, SIGINT and SIGHUP
// (a logout, a service manager, a terminal closed) and the session manager's
// commitDataRequest. Each reaches the handler on the GUI thread; the signal
// handler itself only writes the signal's number into a pipe, which a socket
// notifier reads. A signal that comes after a request was taken ends the
// process at once, by that signal's own default action. One instance at a
// time; made, used and destroyed on the GUI thread.
#include <QObject>
#include <functional>

class QSocketNotifier;

class KyAppQuitRequests : public QObject {
    Q_OBJECT
public:
    // The handler gets the request's source: "SIGTERM", "SIGINT", "SIGHUP"
    // or "session manager".
    using Handler = std::function<void(const QString& source)>;

    explicit KyAppQuitRequests(Handler handler, QObject* parent = nullptr);
    // Gives the three signals their default action back.
    ~KyAppQuitRequests() override;

    // What the session manager's commitDataRequest does (tests call it).
    void sessionCommitData();

private:
    void onPipeReadable();

    Handler handler_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};
