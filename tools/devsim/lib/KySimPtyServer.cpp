/*
 * Exposes a port as a pseudo-terminal. plug opens the pair, sets the slave end to raw mode at the
 * chosen speed, publishes its path through a symlink named after the port and starts run on a
 * thread. run feeds what the master end reads into the port and writes replies paced to the line
 * speed. lineFreeUs holds when the bytes so far would have finished crossing a real line; a frame
 * begun but still quiet kFrameGapMs past that time is dropped. unplug wakes the thread through an
 * eventfd, joins it, removes the link if it is still ours and closes every descriptor.
 */
#include "tools/devsim/lib/KySimPtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "kycomm/KyRpcProtocol.h"
#include "kycore/KyException.h"

namespace {

// Uses the monotonic clock, so wall clock changes do not disturb the pacing or the silence gap.
int64_t nowUs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

static_assert(KySimPtyServer::kFrameGapMs < KyRpcProtocol::kReplyTimeoutDefaultMs,
              "a request behind a cut frame must be answered within the reply timeout");

// A client that stops reading for this long loses the rest of its answer.
constexpr int64_t kStuckWriteUs = 2000000;

enum class Wait { Ready, Timeout, Woken };

// Waits until fd is ready for `events` (fd < 0: only the time), wakeFd is
// signalled (asked to stop), or timeoutUs passes (negative: no limit).
Wait waitFor(int fd, short events, int wakeFd, int64_t timeoutUs) {
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fd, events, 0}};
    timespec ts{timeoutUs / 1000000, (timeoutUs % 1000000) * 1000};
    int r = ppoll(fds, fd >= 0 ? 2 : 1, timeoutUs < 0 ? nullptr : &ts, nullptr);
    // The wake descriptor is checked first, so a stop request wins even when fd is ready too.
    if (r > 0 && (fds[0].revents & POLLIN)) return Wait::Woken;
    return r > 0 ? Wait::Ready : Wait::Timeout;
}

// Unlisted speeds, 115200 included, map to B115200 for the terminal, while byteUs_ still paces by
// the requested number.
speed_t speedCode(uint32_t speed) {
    switch (speed) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return B115200;
    }
}

// Builds messages of the form: what 'path': the text of errno.
KyException sysError(const char* what, const KyString& path) {
    return KyException("%s: %s", KyString::format("%s '%s'", what, path),
                       KyString(std::strerror(errno)));
}

}  // namespace

// A speed of 0 takes the protocol default. byteUs_ allows ten bit times per byte, about 86.8 µs at
// 115200.
KySimPtyServer::KySimPtyServer(std::shared_ptr<KySimPort> port, const KyString& folder,
                               uint32_t speed)
    : port_(std::move(port)),
      folder_(folder),
      speed_(speed ? speed : KyRpcProtocol::kSpeedDefault),
      byteUs_(10e6 / double(speed_)) {}

// Unplugging joins the thread before the members it uses go away.
KySimPtyServer::~KySimPtyServer() {
    unplug();
}

KyString KySimPtyServer::folderDefaultGet() {
    return QDir::home().filePath(KyRpcProtocol::kSimPortsFolder);
}

KyString KySimPtyServer::linkPathGet() const {
    return QDir(folder_.qt()).filePath(port_->nameGet());
}

bool KySimPtyServer::isPlugged() const {
    std::lock_guard<std::mutex> g(lock_);
    return masterFd_ >= 0;
}

KyString KySimPtyServer::ptsPathGet() const {
    std::lock_guard<std::mutex> g(lock_);
    return ptsPath_;
}

void KySimPtyServer::plug() {
    std::lock_guard<std::mutex> g(lock_);
    // Plugging twice does nothing.
    if (masterFd_ >= 0) return;
    const KyString link = linkPathGet();
    int m = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m < 0) throw sysError("posix_openpt", link);
    char name[128];
    if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
        // The exception is made before close, which could change errno.
        KyException e = sysError("ptsname", link);
        close(m);
        throw e;
    }
    int s = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (s < 0) {
        KyException e = sysError("open", name);
        close(m);
        throw e;
    }
    termios t;
    // Raw mode and the speed are set on the slave end, the end clients open through the link.
    tcgetattr(s, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, speedCode(speed_));
    tcsetattr(s, TCSANOW, &t);
    // The link appears at once and whole: made under a hidden temporary name
    // (which port listings skip), then renamed.
    QDir().mkpath(folder_.qt());
    const QByteArray linkBytes = link.qt().toLocal8Bit();
    const QByteArray tmp =
        QDir(folder_.qt())
            .filePath("." + port_->nameGet().qt() + ".tmp" + QString::number(getpid()))
            .toLocal8Bit();
    ::unlink(tmp.constData());
    if (symlink(name, tmp.constData()) != 0 ||
        rename(tmp.constData(), linkBytes.constData()) != 0) {
        KyException e = sysError("symlink", link);
        ::unlink(tmp.constData());
        close(s);
        close(m);
        throw e;
    }
    // Forgets bytes half received before this plug, so they cannot join new ones.
    port_->lineReset();
    masterFd_ = m;
    slaveFd_ = s;
    wakeFd_ = eventfd(0, EFD_CLOEXEC);
    ptsPath_ = KyString(name);
    // The thread gets the descriptors as arguments and never reads the guarded members.
    thread_ = std::thread(&KySimPtyServer::run, this, m, s, wakeFd_);
}

void KySimPtyServer::unplug() {
    std::lock_guard<std::mutex> g(lock_);
    if (masterFd_ < 0) return;
    uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
        // An eventfd write cannot fail here; the join below would hang if it did.
    }
    thread_.join();
    // Only our own link goes: another simulator may have taken the name since.
    const QByteArray linkBytes = linkPathGet().qt().toLocal8Bit();
    char target[128];
    // readlink does not end the text with a null, so only n bytes are compared.
    ssize_t n = readlink(linkBytes.constData(), target, sizeof target - 1);
    if (n > 0 && ptsPath_.qt() == QString::fromLocal8Bit(target, int(n)))
        ::unlink(linkBytes.constData());
    close(wakeFd_);
    close(slaveFd_);
    close(masterFd_);
    // Setting these back to -1 makes isPlugged report false and a second unplug return at once.
    masterFd_ = slaveFd_ = wakeFd_ = -1;
    ptsPath_ = KyString();
}

void KySimPtyServer::run(int masterFd, int slaveFd, int wakeFd) {
    int64_t lineFreeUs = 0;  // when the bytes received so far have finished arriving
    for (;;) {
        // A frame begun waits for its rest until the line has been silent for the gap.
        const int64_t silenceUs =
            port_->isFrameBegun()
                ? std::max<int64_t>(0, lineFreeUs + int64_t(kFrameGapMs) * 1000 - nowUs())
                : -1;
        // With no frame begun the wait has no limit (-1). Otherwise it ends kFrameGapMs after
        // lineFreeUs, or at once if that time has passed.
        const Wait w = waitFor(masterFd, POLLIN, wakeFd, silenceUs);
        if (w == Wait::Woken) return;
        KyBinBuffer reply;
        // Silence past the gap drops the half frame, and a failed read ends the thread.
        if (w == Wait::Timeout)
            reply = port_->lineSilent();
        else if (!bytesTake(masterFd, lineFreeUs, reply))
            return;
        if (!reply.isEmpty()) {
            // The reply starts when the request's last byte would have arrived.
            switch (writePaced(masterFd, wakeFd, reply, lineFreeUs)) {
                case Write::Done:
                    break;
                case Write::Stuck:
                    // When the client stops reading, the unread rest of its answer is flushed from
                    // the slave's input, so the client cannot read a stale half answer later.
                    tcflush(slaveFd, TCIFLUSH);
                    break;
                case Write::Stopped:
                    return;
            }
            // The line stays busy until the reply's bytes would have gone out, or until now if the
            // write ran late.
            lineFreeUs = std::max(lineFreeUs + int64_t(double(reply.size()) * byteUs_), nowUs());
        }
        // Runs only after the reply is written, so a cut download is out before the unplug.
        if (auto after = port_->afterReplyTake()) after();
    }
}

bool KySimPtyServer::bytesTake(int masterFd, int64_t& lineFreeUs, KyBinBuffer& reply) {
    char buf[4096];
    const ssize_t n = read(masterFd, buf, sizeof buf);
    // End of file, EAGAIN and EINTR keep the thread going with no reply; any other read error
    // stops it.
    if (n <= 0) return n == 0 || errno == EAGAIN || errno == EINTR;
    // For example, 12 bytes at 115200 occupy the line for about 1042 µs after the later of now and
    // when the line was last free.
    lineFreeUs = std::max(lineFreeUs, nowUs()) + int64_t(double(n) * byteUs_);
    reply = port_->bytesReceived(buf, size_t(n));
    return true;
}

KySimPtyServer::Write KySimPtyServer::writePaced(int masterFd, int wakeFd, const KyBinBuffer& bytes,
                                                 int64_t startUs) {
    // Bytes go out in small bursts, at most about half a millisecond early.
    const size_t burst = std::max<size_t>(1, size_t(500 / byteUs_));
    const size_t size = size_t(bytes.size());
    size_t sent = 0;
    while (sent < size) {
        const int64_t now = nowUs();
        // Byte i is due at startUs + i * byteUs_: 300 µs after the start at 86.8 µs a byte, 4
        // bytes are due.
        const size_t due =
            now < startUs ? 0 : std::min(size, size_t(double(now - startUs) / byteUs_) + 1);
        if (due <= sent) {
            const size_t next = std::min(size, sent + burst);
            // Sleeps until the last byte of the next burst is due, so a burst goes out at most its
            // length less one byte early.
            const int64_t at = startUs + int64_t(double(next - 1) * byteUs_);
            if (waitFor(-1, 0, wakeFd, std::max<int64_t>(0, at - now)) == Wait::Woken)
                return Write::Stopped;
            continue;
        }
        // The write is non-blocking and may take fewer bytes than offered.
        ssize_t n = write(masterFd, bytes.constData() + sent, due - sent);
        if (n > 0) {
            sent += size_t(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The client is not reading; wait until it does, or give the answer up.
            Wait w = waitFor(masterFd, POLLOUT, wakeFd, kStuckWriteUs);
            if (w == Wait::Woken) return Write::Stopped;
            if (w == Wait::Timeout) return Write::Stuck;
        } else if (n < 0 && errno != EINTR) {
            return Write::Stopped;
        }
    }
    return Write::Done;
}
