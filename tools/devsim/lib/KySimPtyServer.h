#pragma once
// Carries a simulated port over a pseudo-terminal: the terminal's slave side
// is published as a link <folder>/<port name> that trovik opens like a serial
// port; the bytes the instruments send go out at the configured line rate,
// and an answer starts only when the request would have finished arriving.
// A frame left incomplete is dropped once the line has been silent for
// kFrameGapMs after its last byte would have arrived.
// Unplugging removes the link and closes the terminal (the port vanishes);
// plugging in again publishes a new terminal under the same link.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/devsim/lib/KySimPort.h"

class KySimPtyServer {
public:
    // Silence after which a frame still incomplete counts as truncated; well
    // below the master's reply timeout, so the next request gets its answer.
    static constexpr int kFrameGapMs = 50;

    KySimPtyServer(std::shared_ptr<KySimPort> port, const KyString& folder, uint32_t speed);
    ~KySimPtyServer();
    KySimPtyServer(const KySimPtyServer&) = delete;
    KySimPtyServer& operator=(const KySimPtyServer&) = delete;

    // $HOME/.trovik-devsim, where trovik looks for simulated ports.
    static KyString folderDefaultGet();

    // Opens a terminal, publishes the link and starts serving; throws
    // KyException when the terminal or the link cannot be made. Nothing when
    // already plugged in.
    void plug();
    // Stops serving, removes the link and closes the terminal.
    void unplug();
    bool isPlugged() const;

    KyString linkPathGet() const;
    // The terminal behind the link; empty while unplugged.
    KyString ptsPathGet() const;
    const std::shared_ptr<KySimPort>& portGet() const { return port_; }
    uint32_t speedGet() const { return speed_; }

private:
    enum class Write { Done, Stuck, Stopped };

    // The serving thread: uses the terminal's fds while it runs; wakeFd ends it.
    void run(int masterFd, int slaveFd, int wakeFd);
    // Reads what the client wrote and hands it to the port: reply is what the
    // instruments answer, lineFreeUs moves on by its line time. False when the
    // terminal failed.
    bool bytesTake(int masterFd, int64_t& lineFreeUs, KyBinBuffer& reply);
    // Writes bytes one line time apart from startUs on. Stuck: the client
    // stopped reading; Stopped: asked to stop, or the terminal failed.
    Write writePaced(int masterFd, int wakeFd, const KyBinBuffer& bytes, int64_t startUs);

    const std::shared_ptr<KySimPort> port_;
    const KyString folder_;
    const uint32_t speed_;
    const double byteUs_;  // line time of one byte (10 bit times)

    mutable std::mutex lock_;  // guards the members below; taken by plug, unplug and queries
    int masterFd_ = -1;
    int slaveFd_ = -1;  // held open so the terminal stays up between clients
    int wakeFd_ = -1;
    KyString ptsPath_;
    std::thread thread_;
};
