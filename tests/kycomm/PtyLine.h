#pragma once
// A pseudo-terminal published like a simulator port, with a scripted device
// on its far end: each request frame is handed to a responder that returns the
// bytes to send back (none for silence).
#include <functional>
#include <mutex>
#include <thread>

#include "kycomm/KyRpcFrame.h"
#include "kycomm/KyRpcMessage.h"

class PtyLine {
public:
    using Responder = std::function<KyBinBuffer(const KyRpcFrame& request)>;

    // Publishes the terminal as ~/.trovik-devsim/<name>.
    explicit PtyLine(const QString& name);
    ~PtyLine();

    QString portGet() const { return link_; }
    void responderSet(Responder r);
    // The port vanishes: the device stops and the terminal's far end closes.
    void unplug();
    int requestCountGet() const;

    // An answer frame to `request` with the given payload.
    static KyRpcFrame answerFrame(const KyRpcFrame& request, const KyRpcAnswer& answer);
    // A device that answers every request as `device` would, at address addr.
    static Responder deviceResponder(uint8_t addr,
                                     std::function<KyRpcAnswer(const KyRpcRequest&)> device);

private:
    void run();

    QString link_;
    int master_ = -1;
    int slaveKeep_ = -1;  // keeps the terminal from hanging up between opens
    int stopFd_ = -1;
    std::thread thread_;
    mutable std::mutex lock_;  // guards responder_, requests_
    Responder responder_;
    int requests_ = 0;
};
