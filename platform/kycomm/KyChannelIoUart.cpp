/*
 * Drives a POSIX serial port. open() sets up a raw line under an exclusive lock, write() and
 * readAtLeast() move bytes through a non-blocking descriptor with poll(), and close() may come
 * from any thread. Settings sit under settingsLock_, and use of the descriptor is serialised by
 * ioLock_. The eventfd is the close signal: close() writes it before taking ioLock_, and every
 * wait in write, readAtLeast and lineWait also watches it. It stays readable until close or the
 * next open drains it, so a waiter ends promptly and any later wait in that same call ends too.
 */
#include "kycomm/KyChannelIoUart.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <map>

#include "kycomm/KyCommException.h"
#include "kycomm/KyRpcProtocol.h"

namespace {

KyString errText(int err) {
    return QString::fromLocal8Bit(strerror(err));
}

// Maps a supported baud rate to its termios code. Any other rate gives 0, which speedSet turns
// into an exception; for example, 14400 is refused.
speed_t speedCode(uint32_t baud) {
    static const std::map<uint32_t, speed_t> codes = {
        {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
        {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
        {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    auto it = codes.find(baud);
    return it == codes.end() ? speed_t(0) : it->second;
}

// stat follows links, so a simulator link counts only while its terminal exists.
bool isCharDevice(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A serial-core port without hardware reports type 0 (unknown).
bool hasHardware(const QString& sysEntry) {
    // An unreadable type file counts as hardware, so only an explicit 0 drops the port.
    QFile type(sysEntry + "/type");
    if (!type.open(QIODevice::ReadOnly)) return true;
    return type.readAll().trimmed() != "0";
}

}  // namespace

const KyClassInfo& KyChannelIoUart::classInfoGetStatic() {
    // Built once. The speed property's default matches the constructor's speed_, so a restored
    // setting and a fresh object agree.
    static const KyClassInfo info("KyChannelIoUart", "Serial port", nullptr, [](KyClassInfo& c) {
        c.classMethodAdd(
            "new", 0, [](const KyVariantArray&) { return KyVariant(kyMake<KyChannelIoUart>()); });
        c.classMethodAdd("enumerate", &KyChannelIoUart::enumerate);
        c.classMethodAdd("idStringFormat", &KyChannelIoUart::idStringFormat);
        c.propertyAdd("port", &KyChannelIoUart::portGet, &KyChannelIoUart::portSet)
            .persistentSet()
            .labelSet("Port");
        c.propertyAdd("speed", &KyChannelIoUart::speedGet, &KyChannelIoUart::speedSet)
            .persistentSet()
            .defaultSet(KyRpcProtocol::kSpeedDefault)
            .labelSet("Speed (baud)");
        c.propertyAdd("active", &KyChannelIoUart::isOpen);
        c.methodAdd("idGet", &KyChannelIoUart::idGet);
        c.methodAdd("open", &KyChannelIoUart::open);
        c.methodAdd("close", &KyChannelIoUart::close);
        c.methodAdd("flush", &KyChannelIoUart::flush);
    });
    return info;
}

KyChannelIoUart::KyChannelIoUart()
    : speed_(KyRpcProtocol::kSpeedDefault), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// close() wakes any reader and takes ioLock_ before the eventfd is closed.
KyChannelIoUart::~KyChannelIoUart() {
    close();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

KyString KyChannelIoUart::idStringFormat(const KyString& port) {
    // Two names of one device (a /dev/serial/by-id link, a simulator link and
    // the terminal they point to) are one channel: one branch per port. A
    // name that resolves to nothing (an unplugged port) keeps its text.
    const QString device = QFileInfo(port.qt()).canonicalFilePath();
    return "uart:" + (device.isEmpty() ? port : KyString(device));
}

KyString KyChannelIoUart::simPortsFolderGet() {
    return QDir::home().filePath(KyRpcProtocol::kSimPortsFolder);
}

// found is keyed by port path, so a name found twice gives one entry and the list comes out
// sorted.
KyVariant KyChannelIoUart::enumerate(bool withReal, bool withSimulated) {
    std::map<QString, QString> found;  // sorted by name
    if (withReal) {
        QDir sys("/sys/class/tty");
        for (const QString& name :
             sys.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
            QString entry = sys.filePath(name);
            // Virtual terminals and pseudo-terminals have no device behind them.
            if (!QFileInfo::exists(entry + "/device")) continue;
            QString dev = "/dev/" + name;
            if (!isCharDevice(dev) || !hasHardware(entry)) continue;
            found[dev] = "serial";
        }
    }
    if (withSimulated) {
        QDir sim(simPortsFolderGet());
        for (const QFileInfo& fi :
             sim.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            // A link whose terminal is gone is an unplugged port.
            if (isCharDevice(fi.absoluteFilePath())) found[fi.absoluteFilePath()] = "simulated";
        }
    }
    KyVariant list = KyVariant::collection();
    for (const auto& [port, kind] : found) list.append(KyVariant::collection({port, kind}));
    return list;
}

KyString KyChannelIoUart::portGet() const {
    std::lock_guard g(settingsLock_);
    return port_;
}

void KyChannelIoUart::portSet(const KyString& port) {
    std::lock_guard g(settingsLock_);
    port_ = port;
}

KyString KyChannelIoUart::idGet() const {
    return idStringFormat(portGet());
}

bool KyChannelIoUart::isConfigured() const {
    return !portGet().isEmpty();
}

KyString KyChannelIoUart::lastErrorGet() const {
    std::lock_guard g(settingsLock_);
    return lastError_;
}

uint32_t KyChannelIoUart::speedGet() const {
    std::lock_guard g(settingsLock_);
    return speed_;
}

void KyChannelIoUart::speedSet(uint32_t baud) {
    // The rate is checked before the lock, so an unsupported rate leaves speed_ unchanged. A new
    // speed reaches the line only at the next open.
    if (!speedCode(baud)) throw KyException("Unsupported line speed %u", baud);
    std::lock_guard g(settingsLock_);
    speed_ = baud;
}

bool KyChannelIoUart::lastErrorIsBusy() const {
    std::lock_guard g(settingsLock_);
    return busy_;
}

// Closes a half-opened descriptor, which also releases any flock taken on it, and records the
// reason. It always returns false, so open() can return its result directly.
bool KyChannelIoUart::openFail(int fd, const KyString& reason, bool busy) {
    if (fd >= 0) ::close(fd);
    std::lock_guard g(settingsLock_);
    lastError_ = reason;
    busy_ = busy;
    return false;
}

bool KyChannelIoUart::open() {
    std::lock_guard io(ioLock_);
    // When already open, it returns true without touching the line or the stored error.
    if (fd_.load() >= 0) return true;
    const KyString port = portGet();
    // Both settings are copied once, so a concurrent portSet or speedSet affects only the next
    // open.
    const uint32_t speed = speedGet();
    if (port.isEmpty()) return openFail(-1, KyStringI18n::translate("No serial port is set"));
    int fd = ::open(QFile::encodeName(port.qt()).constData(),
                    O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Captures fd by reference, so each failure after ::open closes that descriptor and reports
    // the port name with the errno text.
    auto fail = [&](const char* fmt, int err, bool busy = false) {
        return openFail(fd, KyString::format(KyStringI18n::translate(fmt), port, errText(err)),
                        busy);
    };
    // EBUSY: another program holds the terminal exclusively (TIOCEXCL).
    if (fd < 0) return fail("Port '%s' cannot be opened: %s", errno, errno == EBUSY);
    // flock holds against every process, root included; TIOCEXCL keeps out
    // programs that do not lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail("Port '%s' is in use: %s", errno, errno == EWOULDBLOCK);
    ::ioctl(fd, TIOCEXCL);
    struct termios tio;
    if (::tcgetattr(fd, &tio) != 0) return fail("Port '%s' is not a serial port: %s", errno);
    ::cfmakeraw(&tio);
    // Sets raw 8-bit bytes, one stop bit, no parity and no hardware flow control. CLOCAL makes the
    // line ignore the modem control lines.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    // With VMIN and VTIME at 0, read() returns at once with whatever is buffered. Every wait is
    // therefore done by poll(), where the eventfd can cut it short.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speedCode(speed));
    ::cfsetospeed(&tio, speedCode(speed));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return fail("Port '%s' cannot be set up: %s", errno);
    ::tcflush(fd, TCIOFLUSH);
    // Clears any wake still pending, which would otherwise end the first wait at once.
    wakeDrain();
    // Counts ten bit times per byte (start, eight data, stop); for example, 115200 baud gives 86
    // µs after integer division.
    byteUs_ = int64_t(10 * 1000000 / speed);
    // Stored last, so isOpen turns true only once the line is fully set up.
    fd_.store(fd);
    std::lock_guard g(settingsLock_);
    lastError_.qt().clear();
    busy_ = false;
    return true;
}

void KyChannelIoUart::wakeDrain() {
    uint64_t n;
    while (::read(wakeFd_, &n, sizeof n) > 0) {
    }
}

void KyChannelIoUart::close() {
    // The wake is written before ioLock_ is taken, because a reader may hold that lock while
    // blocked in poll().
    if (fd_.load() < 0) return;
    uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
    std::lock_guard io(ioLock_);
    int fd = fd_.exchange(-1);
    if (fd >= 0) ::close(fd);  // also drops the flock
    // Drained after the descriptor is gone, so a later open and read do not see this close.
    wakeDrain();
}

void KyChannelIoUart::throwGone(const char* what, int err) {
    // err 0 means no errno applies, and `what` gives the reason instead.
    throw KyCommException(KyCommException::Gone, "Port '%s' is gone: %s", portGet(),
                          err ? errText(err) : KyString(what));
}

void KyChannelIoUart::flush() {
    std::lock_guard io(ioLock_);
    int fd = fd_.load();
    if (fd >= 0) ::tcflush(fd, TCIOFLUSH);
}

void KyChannelIoUart::write(const KyBinBuffer& bytes) {
    std::lock_guard io(ioLock_);
    int fd = fd_.load();
    if (fd < 0) throw KyCommException(KyCommException::NotOpen, "Port '%s' is not open", portGet());
    // A line that takes no bytes for a second is stuck (flow control, a
    // full buffer nobody reads).
    const int stuckMs = 1000;
    // Partial writes resume from done until every byte is out.
    size_t done = 0;
    while (done < size_t(bytes.size())) {
        ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size()) - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN means the output buffer is full, so the loop waits below for room; any other
        // error means the port is gone.
        if (n < 0 && errno != EAGAIN) throwGone("", errno);
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
        int r = ::poll(fds, 2, stuckMs);
        if (r < 0 && errno == EINTR) continue;
        // A signalled wake means close() is waiting for ioLock_; throwing here releases the lock.
        if (fds[1].revents)
            throw KyCommException(KyCommException::NotOpen, "Port '%s' was closed", portGet());
        if (r == 0)
            throw KyCommException(KyCommException::Timeout, "Port '%s' takes no data", portGet());
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) throwGone("hang-up", 0);
    }
}

size_t KyChannelIoUart::read(char* buf, size_t max, int timeoutMs) {
    // A plain read waits for the first byte of an answer not yet begun.
    return readAtLeast(buf, max, 1, timeoutMs, Arrival::Awaited);
}

bool KyChannelIoUart::lineWait(size_t bytes, const QDeadlineTimer& deadline) {
    // The wait is bounded by the deadline; for example, 20 bytes at 86 µs each wait 1720 µs unless
    // less time is left.
    const int64_t us =
        std::min<int64_t>(int64_t(bytes) * byteUs_, deadline.remainingTimeNSecs() / 1000);
    if (us <= 0) return true;
    const timespec ts{time_t(us / 1000000), long(us % 1000000) * 1000};
    pollfd wake{wakeFd_, POLLIN, 0};
    // Only the eventfd is watched. A timeout or a failed ppoll counts as the wait done, and only a
    // signalled wake gives false.
    return ::ppoll(&wake, 1, &ts, nullptr) <= 0 || !wake.revents;
}

size_t KyChannelIoUart::readAtLeast(char* buf, size_t max, size_t wanted, int timeoutMs,
                                    Arrival arrival) {
    std::lock_guard io(ioLock_);
    int fd = fd_.load();
    if (fd < 0) throw KyCommException(KyCommException::NotOpen, "Port '%s' is not open", portGet());
    // A negative timeout is treated as 0, which means one look for input without waiting.
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    auto closed = [this] {
        return KyCommException(KyCommException::NotOpen, "Port '%s' was closed", portGet());
    };
    // Every wait ends in a wake-up: bytes not begun are asked of poll() before
    // any read, and bytes flowing are given their line time when a read finds
    // none of them yet.
    bool readNext = arrival == Arrival::Flowing;
    // flowing allows one line-time wait when the first read finds nothing, before falling back to
    // poll().
    bool flowing = readNext;
    // With VMIN = VTIME = 0 an empty read gives 0 bytes; only after poll()
    // reported input does an empty read mean the far end is gone.
    bool inputReported = false;
    size_t got = 0;
    for (;;) {
        if (readNext) {
            ssize_t n = ::read(fd, buf + got, max - got);
            if (n > 0) {
                got += size_t(n);
                // The read ends once wanted bytes are in, or max when the buffer is smaller; for
                // example, wanted 12 with max 8 returns at 8.
                if (got >= std::min(wanted, max)) return got;
                // The rest is on its way: the line carries it in its line time,
                // so the next look waits that long instead of waking at every burst.
                if (!lineWait(wanted - got, deadline)) throw closed();
                // The earlier poll report is now used up, so an empty read from here on means only
                // that no bytes have come yet.
                inputReported = false;
                continue;
            }
            // max 0 is excluded because a read with no room gives 0 anyway.
            if (n == 0 && inputReported && max > 0) throwGone("end of file", 0);
            if (n < 0 && errno != EAGAIN && errno != EINTR) throwGone("", errno);
            if (flowing) {
                flowing = false;
                if (!lineWait(wanted - got, deadline)) throw closed();
                continue;
            }
        }
        readNext = true;
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // Waits for the rest of the deadline. On timeout it returns what came, which may be 0 or
        // fewer than wanted bytes.
        int r = ::poll(fds, 2, int(deadline.remainingTime()));
        if (r < 0 && errno == EINTR) continue;
        // A close takes priority over any input reported by the same poll.
        if (fds[1].revents) throw closed();
        if (r == 0) return got;
        inputReported = fds[0].revents & POLLIN;
        // POLLHUP with data still buffered: the read above takes it first.
        if ((fds[0].revents & (POLLERR | POLLNVAL)) ||
            ((fds[0].revents & POLLHUP) && !(fds[0].revents & POLLIN)))
            throwGone("hang-up", 0);
    }
}
