/*
 * Turns the master's bytes into answers. decoder_ cuts the stream into checked frames, joiner_
 * assembles multi-frame messages, and messageHandle decodes each message, finds the answering
 * device and encodes the reply into frames. Every public method takes lock_, and the private
 * helpers run under it. Per-device faults act on the reply: a drop sends nothing, a corruption
 * flips one bit, and a cut download sends only the first frames and may leave the unplug hook in
 * afterReply_ for the caller to run once the reply has gone out.
 */
#include "tools/devsim/lib/KySimPort.h"

#include <utility>

#include "core/families/TrovikFamilies.h"
#include "kycore/KyException.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

void KySimPort::deviceAdd(std::unique_ptr<KySimDevice> device) {
    std::lock_guard<std::mutex> g(lock_);
    devices_.push_back(std::move(device));
}

size_t KySimPort::deviceCountGet() const {
    std::lock_guard<std::mutex> g(lock_);
    return devices_.size();
}

// fn runs with lock_ held, so it must not call this port's locking methods; std::mutex is not
// recursive.
bool KySimPort::deviceWith(uint32_t serial, const std::function<void(KySimDevice&)>& fn) {
    std::lock_guard<std::mutex> g(lock_);
    bool found = false;
    for (auto& d : devices_) {
        if (serial != 0 && d->serialGet() != serial) continue;
        fn(*d);
        found = true;
    }
    return found;
}

void KySimPort::unplugHookSet(std::function<void()> hook) {
    std::lock_guard<std::mutex> g(lock_);
    unplugHook_ = std::move(hook);
}

std::function<void()> KySimPort::afterReplyTake() {
    std::lock_guard<std::mutex> g(lock_);
    // Exchanging with an empty function hands each stored action out only once.
    return std::exchange(afterReply_, {});
}

size_t KySimPort::framesAllowed(KySimDevice& device, const KyRpcRequest& req) {
    KySimFaults& faults = device.faultsGet();
    // A cut applies only to a named download with a positive downloadCutIn. Each such download
    // counts it down, and the one that brings it to 0 is cut. With downloadCutIn 2 the first
    // download goes out whole and the second is cut to downloadCutFrames frames (a negative count
    // becomes 0). Later downloads go out whole again.
    if (req.kind != KindNamed || req.name != kReqDataFileDownload || faults.downloadCutIn <= 0 ||
        --faults.downloadCutIn > 0)
        return SIZE_MAX;
    if (faults.downloadCutUnplug) afterReply_ = unplugHook_;
    return size_t(std::max(0, faults.downloadCutFrames));
}

unsigned KySimPort::frameErrorsGet() const {
    std::lock_guard<std::mutex> g(lock_);
    return frameErrors_;
}

void KySimPort::lineReset() {
    std::lock_guard<std::mutex> g(lock_);
    decoder_.reset();
    joiner_.reset();
}

bool KySimPort::isFrameBegun() const {
    std::lock_guard<std::mutex> g(lock_);
    return decoder_.pendingGet() > 0 || joiner_.isStarted();
}

KyBinBuffer KySimPort::lineSilent() {
    std::lock_guard<std::mutex> g(lock_);
    KyBinBuffer out;
    // Each truncated frame skipped counts as an error. The bytes after its start are decoded
    // again, and any whole request found among them is answered.
    while (decoder_.truncatedSkip()) {
        ++frameErrors_;
        out.append(framesTake());
    }
    // A message with some parts joined but not all is dropped as one more error.
    if (joiner_.isStarted()) {
        ++frameErrors_;
        joiner_.reset();
    }
    return out;
}

KyBinBuffer KySimPort::bytesReceived(const char* data, size_t size) {
    std::lock_guard<std::mutex> g(lock_);
    decoder_.feed(data, size);
    return framesTake();
}

KyBinBuffer KySimPort::framesTake() {
    KyBinBuffer out;
    KyRpcFrame frame;
    KyRpcFrameDecoder::Error error;
    for (;;) {
        auto r = decoder_.next(frame, error);
        if (r == KyRpcFrameDecoder::Result::NeedMore) break;
        if (r == KyRpcFrameDecoder::Result::Error) {
            ++frameErrors_;
            continue;
        }
        // Answers of other instruments on the bus are not for us.
        if (frame.isAnswer()) continue;
        auto j = joiner_.add(frame);
        // A joining error drops the message so far; the offending frame is retried only if it can
        // open a new message.
        if (j == KyRpcMessageJoiner::Result::Error) {
            ++frameErrors_;
            joiner_.reset();
            // A new message may start with this very frame.
            if (frame.part != 0) continue;
            j = joiner_.add(frame);
        }
        // The reply goes to the address and sequence number of a message's first frame.
        if (frame.part == 0) {
            joinAddr_ = frame.addr;
            joinSeq_ = frame.seq;
        }
        if (j != KyRpcMessageJoiner::Result::Complete) continue;
        KyBinBuffer message = joiner_.messageGet();
        joiner_.reset();
        out.append(messageHandle(joinAddr_, joinSeq_, message));
    }
    return out;
}

KyBinBuffer KySimPort::messageHandle(uint8_t addr, uint16_t seq, const KyBinBuffer& payload) {
    // An empty message gets no reply at all.
    if (payload.isEmpty()) return {};
    KyRpcRequest req;
    bool malformed = false;
    try {
        req = KyRpcRequest::decode(payload);
    } catch (const KyException&) {
        // The instrument heard a request it cannot read; it says so.
        malformed = true;
        // The first byte still gives the kind, so the reply names the request it rejects.
        req.kind = uint8_t(payload[0]);
    }
    KySimDevice* device = responderFind(addr, req);
    // When no device answers at that address, no reply goes out.
    if (!device) return {};
    KyRpcAnswer answer =
        malformed ? KyRpcAnswer::unknown(req.kind, "Malformed request") : answerMake(*device, req);
    KySimFaults& faults = device->faultsGet();
    // The answer is made before the drop check, so a dropped request still has its effect on the
    // device. A drop also skips framesAllowed, leaving the download counter untouched.
    if (KySimFaults::take(faults.dropNext)) return {};
    KyBinBuffer out;
    bool corrupt = KySimFaults::take(faults.corruptNext);
    size_t frames = framesAllowed(*device, req);
    for (const KyRpcFrame& f : KyRpcFrame::split(addr, true, seq, answer.encode())) {
        // The post-decrement sends exactly the allowed number of frames: with 2, the third frame
        // breaks the loop, while SIZE_MAX lets every frame through.
        if (frames-- == 0) break;
        KyBinBuffer bytes = f.encode();
        if (corrupt) {
            // One flipped bit in the check sum of the first frame.
            bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x01);
            corrupt = false;
        }
        out.append(bytes);
    }
    return out;
}

// Silent devices and devices at a different address are skipped, and among the rest the lowest
// serial wins. With serials 512 and 700 at one address, 512 answers.
KySimDevice* KySimPort::responderFind(uint8_t addr, const KyRpcRequest& req) const {
    KySimDevice* best = nullptr;
    for (const auto& d : devices_) {
        if (d->faultsGet().silent || d->addressGet() != addr) continue;
        // An assignment names its instrument; the others at 255 keep quiet.
        if (req.kind == KindAddressAssign &&
            (d->devTypeGet() != req.devType || d->serialGet() != req.serial))
            continue;
        if (!best || d->serialGet() < best->serialGet()) best = d.get();
    }
    return best;
}

KyRpcAnswer KySimPort::answerMake(KySimDevice& device, const KyRpcRequest& req) {
    KySimAnswer a;
    switch (req.kind) {
        case KindPing:
            return KyRpcAnswer::ok(req.kind);
        case KindIdentify:
            return KyRpcAnswer::ok(req.kind, device.fwIdGet());
        case KindCaps:
            return KyRpcAnswer::ok(req.kind, device.capsGet());
        case KindAddressAssign:
            if (req.newAddr < kAddrFirst || req.newAddr > kAddrLast)
                return KyRpcAnswer::failed(req.kind,
                                           KyString::format("Invalid bus address %d", req.newAddr));
            // The reply still goes out from the old address, because messageHandle frames it with
            // the request's address.
            device.addressSet(req.newAddr);
            return KyRpcAnswer::ok(req.kind, uint32_t(req.newAddr));
        case KindNumbered:
            a = device.numberedHandle(req.number, req.params);
            break;
        case KindNamed:
            a = device.namedHandle(req.name, req.params);
            break;
        default:
            return KyRpcAnswer::unknown(req.kind, "Unknown request");
    }
    switch (a.status) {
        case KySimAnswer::Ok:
            return KyRpcAnswer::ok(req.kind, a.value);
        case KySimAnswer::Failed:
            // A failed device answer carries its reason as a string value.
            return KyRpcAnswer::failed(req.kind, a.value.asString());
        default:
            return KyRpcAnswer::unknown(req.kind,
                                        KyString::format("Unknown request %s", req.textGet()));
    }
}
