/*
 * Builds and parses device frames. Each frame holds a sync pair, address, flags, sequence, part,
 * length, payload and a CRC-32 over everything after the sync pair. split() cuts a message into
 * numbered parts and encode() serialises one frame. KyRpcFrameDecoder turns bytes fed in any
 * chunks back into frames, resyncing after noise or damage, and KyRpcMessageJoiner reassembles one
 * message's parts in order.
 */
#include "kycomm/KyRpcFrame.h"

#include <boost/crc.hpp>

#include "kycomm/KyRpcProtocol.h"
#include "kycomm/KyVariantCodec.h"
#include "kycore/KyException.h"

using namespace KyRpcProtocol;

bool KyRpcFrame::isAnswer() const {
    return flags & kFlagAnswer;
}
bool KyRpcFrame::hasMore() const {
    return flags & kFlagMore;
}

uint32_t KyRpcFrame::crcGet(const char* data, size_t size) {
    boost::crc_32_type crc;
    crc.process_bytes(data, size);
    return crc.checksum();
}

// Counts ten bit times per byte; for example, 100 bytes at 9600 baud take 104166 µs, and speed 0
// gives 0.
int64_t KyRpcFrame::lineTimeUsGet(size_t bytes, uint32_t speed) {
    if (!speed) return 0;
    return int64_t(bytes) * 10 * 1000000 / int64_t(speed);
}

KyBinBuffer KyRpcFrame::encode() const {
    if (size_t(payload.size()) > kSegmentMax)
        throw KyException("Device frame payload of %d bytes is too long", int(payload.size()));
    KyBinBuffer out;
    out.reserve(qsizetype(kFrameOverhead) + payload.size());
    KyByteWriter w(out);
    w.u8(kSync0);
    w.u8(kSync1);
    w.u8(addr);
    w.u8(flags);
    w.u16(seq);
    w.u8(part);
    w.u16(uint16_t(payload.size()));
    w.bytes(payload.constData(), size_t(payload.size()));
    // The CRC covers the bytes from the address to the end of the payload, the same span next()
    // checks.
    w.u32(crcGet(out.constData() + 2, size_t(out.size()) - 2));
    return out;
}

std::vector<KyRpcFrame> KyRpcFrame::split(uint8_t addr, bool answer, uint16_t seq,
                                          const KyBinBuffer& message) {
    if (size_t(message.size()) > kMessageMax)
        throw KyException("Device message of %d bytes is too long", int(message.size()));
    std::vector<KyRpcFrame> frames;
    size_t pos = 0;
    // Because of the do-while, an empty message still gives one frame with an empty payload and no
    // more flag.
    do {
        KyRpcFrame f;
        f.addr = addr;
        f.seq = seq;
        // Parts count from 0, and every frame but the last carries kFlagMore. A message of twice
        // kSegmentMax plus one bytes gives parts 0, 1 and 2.
        f.part = uint8_t(frames.size());
        size_t n = std::min(kSegmentMax, size_t(message.size()) - pos);
        f.payload = message.mid(qsizetype(pos), qsizetype(n));
        pos += n;
        f.flags =
            uint8_t((answer ? kFlagAnswer : 0) | (pos < size_t(message.size()) ? kFlagMore : 0));
        frames.push_back(std::move(f));
    } while (pos < size_t(message.size()));
    return frames;
}

void KyRpcFrameDecoder::feed(const char* data, size_t size) {
    // Consumed bytes are dropped only here, so the offsets next() relies on stay valid between
    // feeds.
    compact();
    buf_.append(data, qsizetype(size));
}

void KyRpcFrameDecoder::reset() {
    buf_.clear();
    pos_ = 0;
}

// Discards one byte at the read position, for example to give up on a frame start that will not
// complete; returns false when nothing is pending.
bool KyRpcFrameDecoder::truncatedSkip() {
    if (pendingGet() == 0) return false;
    ++pos_;
    return true;
}

void KyRpcFrameDecoder::compact() {
    if (pos_ == 0) return;
    buf_.remove(0, qsizetype(pos_));
    pos_ = 0;
}

KyRpcFrameDecoder::Result KyRpcFrameDecoder::next(KyRpcFrame& frame, Error& error) {
    error = Error::None;
    const auto* p = reinterpret_cast<const uint8_t*>(buf_.constData());
    const size_t size = size_t(buf_.size());

    // Skip to a sync; a lone SYNC0 at the end may start one.
    size_t start = pos_;
    while (pos_ < size) {
        if (p[pos_] == kSync0 && (pos_ + 1 == size || p[pos_ + 1] == kSync1)) break;
        ++pos_;
    }
    if (pos_ != start) {
        error = Error::Noise;
        return Result::Error;
    }
    if (size - pos_ < kHeaderSize) return Result::NeedMore;

    const uint8_t* h = p + pos_;
    uint8_t flags = h[3];
    size_t len = size_t(h[7]) | (size_t(h[8]) << 8);
    // A reserved flag or an oversized length marks a false sync. Stepping one byte lets the scan
    // look for the next one.
    if ((flags & kFlagsReserved) || len > kSegmentMax) {
        ++pos_;
        error = Error::BadHeader;
        return Result::Error;
    }
    size_t total = kHeaderSize + len + kCrcSize;
    if (size - pos_ < total) return Result::NeedMore;

    const uint8_t* c = h + kHeaderSize + len;
    uint32_t crc =
        uint32_t(c[0]) | (uint32_t(c[1]) << 8) | (uint32_t(c[2]) << 16) | (uint32_t(c[3]) << 24);
    // A CRC mismatch also steps only one byte, since a real frame may start inside the damaged
    // one.
    if (crc != KyRpcFrame::crcGet(reinterpret_cast<const char*>(h + 2), kHeaderSize - 2 + len)) {
        ++pos_;
        error = Error::BadCrc;
        return Result::Error;
    }
    frame.addr = h[2];
    frame.flags = flags;
    frame.seq = uint16_t(h[4] | (h[5] << 8));
    frame.part = h[6];
    frame.payload = KyBinBuffer(reinterpret_cast<const char*>(h + kHeaderSize), qsizetype(len));
    pos_ += total;
    return Result::Frame;
}

// Returns how many more bytes next() needs to decide on the frame starting at pos_. It never
// returns 0, so a reader always asks for at least one byte.
size_t KyRpcFrameDecoder::neededGet() const {
    const size_t pending = pendingGet();
    if (pending < kHeaderSize) return kHeaderSize - pending;
    const auto* h = reinterpret_cast<const uint8_t*>(buf_.constData()) + pos_;
    const size_t len = size_t(h[7]) | (size_t(h[8]) << 8);
    // A header that next() would refuse: one byte lets it say so.
    if (len > kSegmentMax) return 1;
    const size_t total = kHeaderSize + len + kCrcSize;
    return total > pending ? total - pending : 1;
}

void KyRpcMessageJoiner::reset() {
    started_ = false;
    nextPart_ = 0;
    message_.clear();
}

KyRpcMessageJoiner::Result KyRpcMessageJoiner::add(const KyRpcFrame& frame) {
    // Parts must arrive in order from 0, and an Error leaves all state unchanged. After Complete,
    // a new part 0 is refused until reset() is called.
    if (frame.part != nextPart_ || (nextPart_ == 0 && started_)) return Result::Error;
    if (frame.hasMore() && nextPart_ == kPartsMax - 1) return Result::Error;
    // Later parts must match the first part's address, sequence and direction.
    if (started_ &&
        (frame.addr != addr_ || frame.seq != seq_ || frame.isAnswer() != (flags_ & kFlagAnswer)))
        return Result::Error;
    started_ = true;
    addr_ = frame.addr;
    seq_ = frame.seq;
    flags_ = frame.flags;
    message_.append(frame.payload);
    ++nextPart_;
    return frame.hasMore() ? Result::Incomplete : Result::Complete;
}
