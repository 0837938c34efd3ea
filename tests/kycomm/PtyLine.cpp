/*
 * Simulates a device at the far end of a serial line on a pseudo-terminal. The constructor links
 * the slave side by name under the UART sim-ports folder and starts a thread. That thread decodes
 * request frames from the master side, passes each to the current responder and writes back what
 * it returns. unplug() wakes the thread through an eventfd, joins it and closes everything; the
 * destructor calls it.
 */
#include "PtyLine.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "kycomm/KyChannelIoUart.h"

PtyLine::PtyLine(const QString& name) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master_);
    ::unlockpt(master_);
    QString slave = QString::fromLocal8Bit(::ptsname(master_));
    slaveKeep_ = ::open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    QDir().mkpath(KyChannelIoUart::simPortsFolderGet());
    link_ = QDir(KyChannelIoUart::simPortsFolderGet()).filePath(name);
    QFile::remove(link_);
    QFile::link(slave, link_);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { run(); });
}

PtyLine::~PtyLine() {
    unplug();
    ::close(stopFd_);
}

// The thread is joined before master_ is closed, since it reads that descriptor. A second call,
// such as the destructor's, only repeats the link removal.
void PtyLine::unplug() {
    if (thread_.joinable()) {
        uint64_t one = 1;
        (void)!::write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    QFile::remove(link_);
    if (slaveKeep_ >= 0) ::close(slaveKeep_);
    if (master_ >= 0) ::close(master_);
    slaveKeep_ = master_ = -1;
}

void PtyLine::responderSet(Responder r) {
    std::lock_guard g(lock_);
    responder_ = std::move(r);
}

int PtyLine::requestCountGet() const {
    std::lock_guard g(lock_);
    return requests_;
}

KyRpcFrame PtyLine::answerFrame(const KyRpcFrame& request, const KyRpcAnswer& answer) {
    KyRpcFrame f;
    f.addr = request.addr;
    f.flags = KyRpcProtocol::kFlagAnswer;
    f.seq = request.seq;
    f.payload = answer.encode();
    return f;
}

PtyLine::Responder PtyLine::deviceResponder(
    uint8_t addr, std::function<KyRpcAnswer(const KyRpcRequest&)> device) {
    return [addr, device](const KyRpcFrame& req) -> KyBinBuffer {
        if (req.addr != addr) return {};
        return answerFrame(req, device(KyRpcRequest::decode(req.payload))).encode();
    };
}

void PtyLine::run() {
    const int master = master_;  // unplug() runs only after this thread ends
    KyRpcFrameDecoder decoder;
    char buf[4096];
    for (;;) {
        pollfd fds[2] = {{master, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) continue;
        decoder.feed(buf, size_t(n));
        KyRpcFrame f;
        KyRpcFrameDecoder::Error e;
        // Loops while next() yields a frame or an error. Errors are skipped, so noise does not
        // keep later frames in the same read from being answered.
        while (decoder.next(f, e) == KyRpcFrameDecoder::Result::Frame ||
               e != KyRpcFrameDecoder::Error::None) {
            if (e != KyRpcFrameDecoder::Error::None) continue;
            // The responder is copied under the lock and called outside it, so responderSet never
            // waits on a reply. Every decoded frame counts as a request, answered or not.
            Responder r;
            {
                std::lock_guard g(lock_);
                ++requests_;
                r = responder_;
            }
            KyBinBuffer out = r ? r(f) : KyBinBuffer();
            if (!out.isEmpty()) (void)!::write(master, out.constData(), size_t(out.size()));
        }
    }
}
