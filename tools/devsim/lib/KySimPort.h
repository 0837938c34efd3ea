#pragma once
// One simulated serial line and the instruments on it: one device
// (peer-to-peer) or several (a bus). It takes the bytes the master writes,
// believes only whole checked frames, lets the addressed instrument answer
// (at 255 the one with the lowest serial, the winner of the bus arbitration)
// and acts out the wire faults of each instrument. Bytes in, bytes out: the
// terminal that carries them is KySimPtyServer's business.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "kycomm/KyRpcFrame.h"
#include "kycomm/KyRpcMessage.h"
#include "tools/devsim/lib/KySimDevice.h"

class KySimPort {
public:
    explicit KySimPort(const KyString& name) : name_(name) {}

    const KyString& nameGet() const { return name_; }
    void deviceAdd(std::unique_ptr<KySimDevice> device);
    size_t deviceCountGet() const;
    // Runs fn on the device with that serial under the port's lock; false
    // when there is none. A serial of 0 picks every device.
    bool deviceWith(uint32_t serial, const std::function<void(KySimDevice&)>& fn);

    // The bytes the instruments send back for the bytes received (often
    // nothing until a frame is complete).
    KyBinBuffer bytesReceived(const char* data, size_t size);
    KyBinBuffer bytesReceived(const KyBinBuffer& b) {
        return bytesReceived(b.constData(), size_t(b.size()));
    }
    // The line has been silent for a while: a frame or message still
    // incomplete never gets its rest. Drops it (a frame error) and returns
    // what the instruments answer to whole frames found in the bytes that
    // followed its start.
    KyBinBuffer lineSilent();
    // Whether a frame or message has begun and not ended (what lineSilent drops).
    bool isFrameBegun() const;
    // Forgets half-received frames, as after the line was cut.
    void lineReset();

    // Frames the instruments could not believe (noise, bad header, bad CRC,
    // broken segment order, cut short).
    unsigned frameErrorsGet() const;

    // How the port vanishes on its own (a cut download's unplug); the hook
    // must not wait for the terminal's serving thread.
    void unplugHookSet(std::function<void()> hook);
    // What must happen once the reply just made has gone out (empty: nothing).
    std::function<void()> afterReplyTake();

private:
    // Answers every whole message the decoder holds; called under lock_.
    KyBinBuffer framesTake();
    KyBinBuffer messageHandle(uint8_t addr, uint16_t seq, const KyBinBuffer& payload);
    // The instrument that answers a request to addr, or null.
    KySimDevice* responderFind(uint8_t addr, const KyRpcRequest& req) const;
    KyRpcAnswer answerMake(KySimDevice& device, const KyRpcRequest& req);
    // How many frames of the reply go out: all, or a cut download's first few.
    size_t framesAllowed(KySimDevice& device, const KyRpcRequest& req);

    const KyString name_;
    mutable std::mutex lock_;  // guards everything below
    std::vector<std::unique_ptr<KySimDevice>> devices_;
    KyRpcFrameDecoder decoder_;
    KyRpcMessageJoiner joiner_;
    uint8_t joinAddr_ = 0;
    uint16_t joinSeq_ = 0;
    unsigned frameErrors_ = 0;
    std::function<void()> unplugHook_;
    std::function<void()> afterReply_;
};
