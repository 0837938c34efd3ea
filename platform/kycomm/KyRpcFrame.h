#pragma once
// One frame of the device protocol (docs/device-protocol.md, section 2) and
// the streaming decoder that checks every frame before it is believed.
#include <cstdint>
#include <vector>

#include "kycore/KyBinBuffer.h"

struct KyRpcFrame {
    uint8_t addr = 0;
    uint8_t flags = 0;
    uint16_t seq = 0;
    uint8_t part = 0;
    KyBinBuffer payload;

    bool isAnswer() const;
    bool hasMore() const;

    // The frame's bytes; throws KyException when the payload is too long.
    KyBinBuffer encode() const;
    // A message cut into frames of at most kSegmentMax payload bytes, PART
    // counting from 0 and MORE on all but the last; throws KyException when
    // the message is longer than kMessageMax.
    static std::vector<KyRpcFrame> split(uint8_t addr, bool answer, uint16_t seq,
                                         const KyBinBuffer& message);
    // CRC-32 (IEEE 802.3) of the bytes.
    static uint32_t crcGet(const char* data, size_t size);
    // Line time of n bytes at the speed (10 bit times per byte), in microseconds.
    static int64_t lineTimeUsGet(size_t bytes, uint32_t speed);
};

// Takes bytes as they arrive and yields whole, checked frames. After a bad
// frame it drops one byte and searches for the next sync.
class KyRpcFrameDecoder {
public:
    enum class Result { NeedMore, Frame, Error };
    enum class Error { None, Noise, BadHeader, BadCrc };

    void feed(const char* data, size_t size);
    void feed(const KyBinBuffer& b) { feed(b.constData(), size_t(b.size())); }
    // The next frame, the next fault (each run of noise counts once), or
    // NeedMore when the buffered bytes hold no whole frame.
    Result next(KyRpcFrame& frame, Error& error);
    // Bytes held that do not yet form a frame (a truncated frame when the line
    // stays silent).
    size_t pendingGet() const { return size_t(buf_.size()) - pos_; }
    // Bytes still to come before next() can say more (after it said
    // NeedMore): the rest of the header, then the rest of the frame the
    // header announces; at least 1.
    size_t neededGet() const;
    // The line went silent with bytes pending: the frame they begin is
    // truncated. Drops its first byte, as after a bad frame, so that next()
    // searches what followed for a sync. False when nothing was pending.
    bool truncatedSkip();
    void reset();

private:
    void compact();
    // Not thread-shared: one decoder per reader.
    KyBinBuffer buf_;
    size_t pos_ = 0;
};

// Joins the segments of one message; checks that PART counts up from 0.
class KyRpcMessageJoiner {
public:
    enum class Result { Incomplete, Complete, Error };
    // The first frame fixes address, seq and direction; later ones must match.
    Result add(const KyRpcFrame& frame);
    const KyBinBuffer& messageGet() const { return message_; }
    bool isStarted() const { return started_; }
    void reset();

private:
    bool started_ = false;
    uint8_t nextPart_ = 0;
    uint8_t addr_ = 0;
    uint8_t flags_ = 0;
    uint16_t seq_ = 0;
    KyBinBuffer message_;
};
