#pragma once
// The master's side of the line, reduced to what the simulator tests need:
// request bytes out, answer frames in, every frame checked by kycomm's codec.
#include "kycomm/KyRpcFrame.h"
#include "kycomm/KyRpcMessage.h"
#include "tools/devsim/lib/KySimDeviceFactory.h"
#include "tools/devsim/lib/KySimPort.h"

namespace simwire {

inline KyBinBuffer requestBytes(uint8_t addr, uint16_t seq, const KyRpcRequest& req) {
    KyBinBuffer out;
    for (const KyRpcFrame& f : KyRpcFrame::split(addr, false, seq, req.encode()))
        out.append(f.encode());
    return out;
}

// The start of a frame whose header promises `promised` payload bytes: the
// header and `sent` of them, as from a client that stopped mid-write.
inline KyBinBuffer frameCut(size_t promised, size_t sent) {
    KyRpcFrame f;
    f.addr = KyRpcProtocol::kAddrNew;
    f.payload = KyBinBuffer(qsizetype(promised), 'x');
    return f.encode().left(qsizetype(KyRpcProtocol::kHeaderSize + sent));
}

// What came back for one request.
struct Reply {
    int frames = 0;     // good frames
    int badFrames = 0;  // frames the decoder refused
    bool complete = false;
    uint8_t addr = 0;
    uint16_t seq = 0;
    KyRpcAnswer answer;
};

// Decodes the bytes of one answer message (possibly several frames).
class ReplyReader {
public:
    // Takes more bytes; true once the answer is complete or a frame was bad.
    bool feed(const KyBinBuffer& bytes) {
        decoder_.feed(bytes);
        KyRpcFrame f;
        KyRpcFrameDecoder::Error e;
        for (;;) {
            auto r = decoder_.next(f, e);
            if (r == KyRpcFrameDecoder::Result::NeedMore) break;
            if (r == KyRpcFrameDecoder::Result::Error) {
                ++reply_.badFrames;
                continue;
            }
            ++reply_.frames;
            reply_.addr = f.addr;
            reply_.seq = f.seq;
            if (joiner_.add(f) == KyRpcMessageJoiner::Result::Complete) {
                reply_.answer = KyRpcAnswer::decode(joiner_.messageGet());
                reply_.complete = true;
            }
        }
        return reply_.complete || reply_.badFrames > 0;
    }
    const Reply& replyGet() const { return reply_; }

private:
    KyRpcFrameDecoder decoder_;
    KyRpcMessageJoiner joiner_;
    Reply reply_;
};

inline Reply replyDecode(const KyBinBuffer& bytes) {
    ReplyReader r;
    r.feed(bytes);
    return r.replyGet();
}

// Instruments on a port, the wire to them and a manual clock; one instrument
// makes a peer-to-peer line (address 255).
struct Line {
    std::shared_ptr<KySimClock> clock = std::make_shared<KySimClock>(true);
    KySimPort port{"p"};
    KySimDevice* device = nullptr;  // the first one
    uint16_t seq = 0;

    Line() = default;
    Line(const char* family, uint32_t devType, uint32_t serial = 1234) {
        add(family, devType, serial);
    }
    KySimDevice* add(const char* family, uint32_t devType, uint32_t serial) {
        auto d = KySimDeviceFactory::create(family, devType, serial, 7, clock);
        KySimDevice* p = d.get();
        port.deviceAdd(std::move(d));
        if (!device) device = p;
        return p;
    }
    Reply exchange(const KyRpcRequest& req, uint8_t addr = KyRpcProtocol::kAddrNew) {
        return replyDecode(port.bytesReceived(requestBytes(addr, ++seq, req)));
    }
    // The value of a request that must succeed.
    KyVariant value(const KyRpcRequest& req, uint8_t addr = KyRpcProtocol::kAddrNew) {
        Reply r = exchange(req, addr);
        return r.complete && r.answer.isOk() ? r.answer.value : KyVariant();
    }
};

}  // namespace simwire
