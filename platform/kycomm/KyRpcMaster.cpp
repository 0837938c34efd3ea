/*
 * Runs the device protocol from the master's side over one channel. Each request method builds a
 * KyRpcRequest and goes through exchange, which takes exchangeLock_ for the whole round trip.
 * Under that lock the request is encoded, cut into frames and written in one write. The answer is
 * read back through a fresh frame decoder and message joiner until a whole answer with the
 * request's sequence number is joined. lock_ is held only briefly, to read or change the channel,
 * timeout, address and sequence counter. Every failure goes through fail, which drains the line
 * before it throws.
 */
#include "kycomm/KyRpcMaster.h"

#include <QDeadlineTimer>

#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyRpcFrame.h"
#include "kycomm/KyRpcProtocol.h"
#include "kycomm/KyRpcRecord.h"

using namespace KyRpcProtocol;

namespace {

// Answers to earlier requests that arrive late are skipped; more than this many
// in one exchange means the line is not usable.
const int kLateFramesMax = 16;

}  // namespace

// Built once, on the first call, as a function-local static; "new" is a class method, and ready,
// active and frameErrorCount are registered with a getter only.
const KyClassInfo& KyRpcMaster::classInfoGetStatic() {
    static const KyClassInfo info(
        "KyRpcMaster", "Device protocol master", nullptr, [](KyClassInfo& c) {
            c.classMethodAdd(
                "new", 0, [](const KyVariantArray&) { return KyVariant(KyRpcMaster::create()); });
            // The only property here marked persistent, so the channel is what a stored master
            // keeps.
            c.propertyAdd("channel", &KyRpcMaster::channel, &KyRpcMaster::channelSet)
                .persistentSet();
            c.propertyAdd("channelClass", &KyRpcMaster::channelClassGet,
                          &KyRpcMaster::channelClassSet)
                .labelSet("Channel");
            // The registered default is the same value the constructor starts with.
            c.propertyAdd("replyTimeout", &KyRpcMaster::replyTimeoutGet,
                          &KyRpcMaster::replyTimeoutSet)
                .defaultSet(kReplyTimeoutDefaultMs)
                .labelSet("Reply timeout (ms)");
            c.propertyAdd("address", &KyRpcMaster::addressGet, &KyRpcMaster::addressSelect);
            c.propertyAdd("ready", &KyRpcMaster::isReady);
            c.propertyAdd("active", &KyRpcMaster::isActive);
            c.propertyAdd("frameErrorCount", &KyRpcMaster::frameErrorCountGet);
            c.methodAdd("open", &KyRpcMaster::open);
            c.methodAdd("close", &KyRpcMaster::close);
            c.methodAdd("probe", &KyRpcMaster::probe);
            c.methodAdd("check", &KyRpcMaster::check);
            c.methodAdd("capabilitiesRead", &KyRpcMaster::capabilitiesRead);
            c.methodAdd("firmwareIdRead", &KyRpcMaster::firmwareIdRead);
            c.methodAdd("addressAssign", &KyRpcMaster::addressAssign);
            c.methodAdd("rpcNumbered", &KyRpcMaster::rpcNumbered);
            c.methodAdd("rpcNamed", &KyRpcMaster::rpcNamed);
        });
    return info;
}

// Starts at address 255 (kAddrNew), so a fresh master talks to a new or single device until
// addressSelect chooses another.
KyRpcMaster::KyRpcMaster() : replyTimeoutMs_(kReplyTimeoutDefaultMs), addr_(kAddrNew) {}

KyRpcMaster::~KyRpcMaster() = default;

KyIntfPtr<KyRpcMaster> KyRpcMaster::create() {
    return KyIntfPtr<KyRpcMaster>(new KyRpcMaster);
}

KyIntfPtr<KyChannelIoIntf> KyRpcMaster::channel() const {
    std::lock_guard g(lock_);
    return channel_;
}

void KyRpcMaster::channelSet(const KyIntfPtr<KyChannelIoIntf>& channel) {
    std::lock_guard g(lock_);
    channel_ = channel;
}

// Takes the pointer once under lock_ through channel(), so the caller works with one channel even
// if channelSet replaces it meanwhile.
KyIntfPtr<KyChannelIoIntf> KyRpcMaster::channelRequire() const {
    auto ch = channel();
    if (!ch) throw KyCommException(KyCommException::NotOpen, "The I/O master has no channel");
    return ch;
}

void KyRpcMaster::open() {
    auto ch = channelRequire();
    // A true result ends here; otherwise a busy port maps to Busy and any other failure to
    // NotOpen, both carrying the channel's error text.
    if (ch->open()) return;
    throw KyCommException(ch->lastErrorIsBusy() ? KyCommException::Busy : KyCommException::NotOpen,
                          "%s", ch->lastErrorGet());
}

void KyRpcMaster::close() {
    if (auto ch = channel()) ch->close();
}

bool KyRpcMaster::isReady() const {
    auto ch = channel();
    return ch && ch->isConfigured();
}

bool KyRpcMaster::isActive() const {
    auto ch = channel();
    return ch && ch->isOpen();
}

void KyRpcMaster::replyTimeoutSet(int ms) {
    std::lock_guard g(lock_);
    // Zero or negative values fall back to the default; replyTimeoutSet(0) gives 1000 ms.
    replyTimeoutMs_ = ms > 0 ? ms : kReplyTimeoutDefaultMs;
}

int KyRpcMaster::replyTimeoutGet() const {
    std::lock_guard g(lock_);
    return replyTimeoutMs_;
}

void KyRpcMaster::addressSelect(uint8_t addr) {
    std::lock_guard g(lock_);
    addr_ = addr;
}

uint8_t KyRpcMaster::addressGet() const {
    std::lock_guard g(lock_);
    return addr_;
}

// The answer's status is not checked, so any answer, even a failed one, counts as present; only
// device faults become false and other exceptions propagate.
bool KyRpcMaster::probe() {
    try {
        exchange(addressGet(), KyRpcRequest::ping());
        return true;
    } catch (const KyCommException& e) {
        if (!e.isDeviceFault()) throw;
        return false;
    }
}

// Besides device faults, the Refused thrown by recordExchange, for a failed answer or a record of
// another class, also yields false.
bool KyRpcMaster::check() {
    try {
        firmwareIdRead();
        return true;
    } catch (const KyCommException& e) {
        if (!e.isDeviceFault() && e.kindGet() != KyCommException::Refused) throw;
        return false;
    }
}

// A failed status, a value holding no KyRpcRecord, or a record of another class are all reported
// as Refused; on success the variant still holds the record itself.
KyVariant KyRpcMaster::recordExchange(const KyRpcRequest& request, const char* className) {
    KyRpcAnswer a = exchange(addressGet(), request);
    auto rec = a.value.asIntf<KyRpcRecord>();
    if (!a.isOk() || !rec || rec->classNameGet() != className)
        throw KyCommException(KyCommException::Refused, "The device gave no '%s' record",
                              KyString(className));
    return a.value;
}

KyVariant KyRpcMaster::capabilitiesRead() {
    return recordExchange(KyRpcRequest::caps(), kClassDeviceCaps);
}

KyVariant KyRpcMaster::firmwareIdRead() {
    return recordExchange(KyRpcRequest::identify(), kClassFirmwareId);
}

bool KyRpcMaster::addressAssign(uint8_t newAddr) {
    // The range check comes first, so 0 and 255 return false with no traffic on the line.
    if (newAddr < kAddrFirst || newAddr > kAddrLast) return false;
    const uint8_t addr = addressGet();
    try {
        // The identify request goes to the currently selected address, and the devType and serial
        // it returns are sent back with the new address in a second exchange.
        auto fwId = exchange(addr, KyRpcRequest::identify()).value.asIntf<KyRpcRecord>();
        if (!fwId || fwId->classNameGet() != kClassFirmwareId) return false;
        auto req = KyRpcRequest::addressAssign(fwId->fieldGet("devType").asUInt32(),
                                               fwId->fieldGet("serial").asUInt32(), newAddr);
        return exchange(addr, req).isOk();
    } catch (const KyCommException& e) {
        if (!e.isDeviceFault()) throw;
        return false;
    } catch (const KyException&) {
        return false;  // a firmware id with fields that are not numbers
    }
}

// A failed or unknown status comes back as data, [false, reason], through responseGet; only
// transport faults throw.
KyVariant KyRpcMaster::rpcNumbered(uint32_t number, const KyVariant& params) {
    return exchange(addressGet(), KyRpcRequest::numbered(number, params)).responseGet();
}

KyVariant KyRpcMaster::rpcNamed(const KyString& name, const KyVariant& params) {
    return exchange(addressGet(), KyRpcRequest::named(name, params)).responseGet();
}

// channelRequire takes and releases lock_ before exchangeLock_ is taken, keeping the order
// exchangeLock_ before lock_.
KyRpcAnswer KyRpcMaster::exchange(uint8_t addr, const KyRpcRequest& request) {
    auto ch = channelRequire();
    std::lock_guard ex(exchangeLock_);
    return exchangeLocked(*ch, addr, request);
}

// Declared noreturn, so in exchangeLocked no call to it falls through to the code after it.
void KyRpcMaster::fail(KyChannelIoIntf& ch, KyCommException::Kind kind, const char* fmt,
                       const KyString& what) {
    if (kind == KyCommException::BadFrame) ++frameErrors_;
    // Let the rest of a damaged or late answer pass, so the next exchange
    // starts on a quiet line.
    const QDeadlineTimer deadline(replyTimeoutGet());
    char buf[256];
    // Reads until one read stays empty for kDrainQuietMs (5 ms) or the whole reply timeout has
    // passed; the bytes read are thrown away.
    while (!deadline.hasExpired() && ch.read(buf, sizeof buf, kDrainQuietMs) > 0) {
    }
    ch.flush();
    throw KyCommException(kind, fmt, what);
}

KyRpcAnswer KyRpcMaster::exchangeLocked(KyChannelIoIntf& ch, uint8_t addr,
                                        const KyRpcRequest& request) {
    int timeoutMs;
    uint16_t seq;
    {
        std::lock_guard g(lock_);
        // Timeout and sequence number are taken together under lock_; seq_ is 16 bits, so after
        // 65535 it wraps to 0, and the first exchange uses 1.
        timeoutMs = replyTimeoutMs_;
        seq = ++seq_;
    }
    const KyString what = request.textGet();
    KyBinBuffer out;
    // Frames are built with answer false and concatenated so the whole request goes out in one
    // write.
    for (const auto& f : KyRpcFrame::split(addr, false, seq, request.encode())) out += f.encode();
    ch.write(out);

    // The answer starts within the timeout after the request is on the line
    // (plus the back-off of devices at 255); then no gap may exceed the timeout.
    auto firstMs = timeoutMs +
                   int(KyRpcFrame::lineTimeUsGet(size_t(out.size()), ch.speedGet()) / 1000) +
                   (addr == kAddrNew ? kArbitrationWindowMs : 0);
    // Example: a ping is one payload byte plus 13 bytes of overhead, 14 bytes; at 115200 that is
    // 1215 µs, 1 ms after integer division; to address 255 with a 1000 ms timeout the first wait
    // is 1021 ms.
    QDeadlineTimer deadline(firstMs);
    // A fresh decoder and joiner per exchange, so nothing buffered from an earlier exchange is
    // carried into this one.
    KyRpcFrameDecoder decoder;
    KyRpcMessageJoiner joiner;
    int late = 0;
    char buf[1024];
    for (;;) {
        KyRpcFrame f;
        KyRpcFrameDecoder::Error err;
        // next() runs before each read, so every frame already buffered is handled before waiting
        // again; one read may carry several frames.
        auto r = decoder.next(f, err);
        // Any decoder error ends the exchange; the decoder's own resync is not used here.
        if (r == KyRpcFrameDecoder::Result::Error)
            fail(ch, KyCommException::BadFrame, "Damaged answer to request %s", what);
        if (r == KyRpcFrameDecoder::Result::Frame) {
            // Checked before the sequence number, so a request frame or a frame from another
            // address fails the exchange instead of being skipped as late.
            if (!f.isAnswer() || f.addr != addr)
                fail(ch, KyCommException::BadFrame, "Answer to request %s from a wrong address",
                     what);
            if (f.seq != seq) {
                ++frameErrors_;  // a late answer to an earlier request: never data
                // kLateFramesMax is 16: the 17th stray answer in one exchange makes late 17 and
                // fails.
                if (++late > kLateFramesMax)
                    fail(ch, KyCommException::BadFrame, "Too many stray answers to request %s",
                         what);
                continue;
            }
            // The joiner rejects a PART out of order or a segment whose address, seq or direction
            // differs from the first.
            auto j = joiner.add(f);
            if (j == KyRpcMessageJoiner::Result::Error)
                fail(ch, KyCommException::BadFrame, "Answer to request %s lost a segment", what);
            if (j == KyRpcMessageJoiner::Result::Incomplete) continue;
            KyRpcAnswer a;
            try {
                a = KyRpcAnswer::decode(joiner.messageGet());
            } catch (const KyException&) {
                // A payload that does not decode becomes BadFrame, so it is counted and the line
                // is drained like any damaged frame.
                fail(ch, KyCommException::BadFrame, "Malformed answer to request %s", what);
            }
            // Only the kind must match; the status is not checked, so failed and unknown answers
            // are returned to the caller.
            if (a.kind != request.kind)
                fail(ch, KyCommException::BadFrame, "Answer of another kind to request %s", what);
            return a;
        }
        // remainingTime() gives 0 once the deadline has passed.
        int left = int(deadline.remainingTime());
        if (left == 0) {
            // Held bytes or a started message mean a truncated answer, counted as BadFrame; only a
            // silent line is a Timeout.
            if (decoder.pendingGet() || joiner.isStarted())
                fail(ch, KyCommException::BadFrame, "Truncated answer to request %s", what);
            fail(ch, KyCommException::Timeout, "No answer to request %s", what);
        }
        // Woken once the frame's bytes are there, not at every burst of them.
        const auto arrival = decoder.pendingGet() ? KyChannelIoIntf::Arrival::Flowing
                                                  : KyChannelIoIntf::Arrival::Awaited;
        // Asks for at least neededGet() bytes, the rest of the header or of the announced frame,
        // waiting at most left ms; Flowing while a frame is partly buffered.
        size_t n = ch.readAtLeast(buf, sizeof buf, decoder.neededGet(), left, arrival);
        // An empty read loops back; next() says NeedMore again and the deadline check decides
        // whether to fail.
        if (n == 0) continue;
        decoder.feed(buf, n);
        // The deadline resets only when bytes arrive, so the first wait includes line time and
        // back-off, later gaps only the plain timeout.
        deadline.setRemainingTime(timeoutMs);
    }
}

KyString KyRpcMaster::channelClassGet() const {
    auto ch = channel();
    return ch ? ch->classNameGet() : KyString();
}

void KyRpcMaster::channelClassSet(const KyString& className) {
    // The same class name keeps the current channel, open or not.
    if (className == channelClassGet()) return;
    auto ch = KyChannelIoFactory::channelCreate(className);
    // An unknown non-empty name throws before close, leaving the old channel in place; an empty
    // name with no channel created clears the channel after closing it.
    if (!ch && !className.isEmpty()) throw KyException("Unknown channel class '%s'", className);
    close();
    channelSet(ch);
}
