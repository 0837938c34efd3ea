#pragma once
// A serial port over POSIX termios and poll(): raw 8N1 at the set speed, opened
// exclusively. Real ports come from /sys/class/tty; the simulator's ports are
// links in ~/.trovik-devsim/. Reflected: "port" and "speed" are persistent;
// "open", "close", "idGet", "flush" and the class methods "enumerate" and
// "idStringFormat" can be called by name.
#include <QDeadlineTimer>
#include <atomic>
#include <mutex>

#include "kycomm/KyChannelIoIntf.h"
#include "kycore/KyReflectedObject.h"

class KyChannelIoUart : public KyReflectedObject, public KyChannelIoIntf {
public:
    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    KyChannelIoUart();
    ~KyChannelIoUart() override;

    static KyString classNameGetStatic() { return "KyChannelIoUart"; }
    // The id of a channel whose port is `port`: the device the name resolves
    // to (symbolic links followed), so every name of one port gives one id;
    // the name itself when it resolves to nothing.
    static KyString idStringFormat(const KyString& port);
    // Entries [port name, kind ("serial" or "simulated")], sorted by name:
    // the real serial ports that exist when `withReal`, the simulator's
    // published ports whose terminal exists when `withSimulated`.
    static KyVariant enumerate(bool withReal, bool withSimulated);
    // The folder where the simulator publishes its ports.
    static KyString simPortsFolderGet();

    KyString portGet() const;
    void portSet(const KyString& port);

    KyString classNameGet() const override { return classNameGetStatic(); }
    KyString idGet() const override;
    bool open() override;
    void close() override;
    bool isOpen() const override { return fd_.load() >= 0; }
    bool isConfigured() const override;
    KyString lastErrorGet() const override;
    bool lastErrorIsBusy() const override;
    void flush() override;
    void write(const KyBinBuffer& bytes) override;
    size_t read(char* buf, size_t max, int timeoutMs) override;
    size_t readAtLeast(char* buf, size_t max, size_t wanted, int timeoutMs,
                       Arrival arrival) override;
    uint32_t speedGet() const override;
    void speedSet(uint32_t baud) override;

private:
    bool openFail(int fd, const KyString& reason, bool busy = false);
    [[noreturn]] void throwGone(const char* what, int err);
    void wakeDrain();
    // Waits the line time of `bytes` (within the deadline); false when a
    // close ended the wait.
    bool lineWait(size_t bytes, const QDeadlineTimer& deadline);

    mutable std::mutex settingsLock_;  // guards port_, speed_, lastError_, busy_
    KyString port_;
    uint32_t speed_;
    KyString lastError_;
    bool busy_ = false;  // lastError_ says another user holds the port

    // Serialises open, close, read, write and flush on the descriptor. close()
    // first signals wakeFd_, so that a read waiting on another thread returns
    // and frees ioLock_.
    std::mutex ioLock_;
    std::atomic<int> fd_{-1};  // changed under ioLock_; read anywhere
    int64_t byteUs_ = 0;       // guarded by ioLock_: the line time of one byte
    int wakeFd_ = -1;          // an eventfd, for the object's life
};
