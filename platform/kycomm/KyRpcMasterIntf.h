#pragma once
// The I/O master of a branch: it owns one channel and runs the device
// protocol's exchanges over it, one at a time. Device faults (silence, a
// damaged answer) are reported as KyCommException Timeout/BadFrame and counted;
// a port that is not open or vanished throws KyCommException NotOpen/Gone.
#include <cstdint>

#include "kycomm/KyChannelIoIntf.h"
#include "kycomm/KyRpcMessage.h"
#include "kycore/KyBaseIntf.h"
#include "kycore/KyVariant.h"

class KyRpcMasterIntf : public virtual KyBaseIntf {
public:
    // Opens the channel for traffic (nothing when it is open); throws
    // KyCommException with the reason when it cannot.
    virtual void open() = 0;
    virtual void close() = 0;
    // A channel is set and configured, so open() can be tried.
    virtual bool isReady() const = 0;
    // The channel is open.
    virtual bool isActive() const = 0;

    virtual void channelSet(const KyIntfPtr<KyChannelIoIntf>& channel) = 0;
    virtual KyIntfPtr<KyChannelIoIntf> channel() const = 0;
    // Reply timeout in milliseconds (default 1000).
    virtual void replyTimeoutSet(int ms) = 0;
    virtual int replyTimeoutGet() const = 0;

    // The device address the following exchanges go to (default 255).
    virtual void addressSelect(uint8_t addr) = 0;
    virtual uint8_t addressGet() const = 0;

    // A device answers at the selected address within the timeout.
    virtual bool probe() = 0;
    // Identification at the selected address, true when a device answers
    // with a firmware id.
    virtual bool check() = 0;
    // The "KyDeviceCaps" record of the device at the selected address;
    // throws KyCommException when there is no valid answer.
    virtual KyVariant capabilitiesRead() = 0;
    // The "KyFirmwareId" record of the device at the selected address;
    // throws like capabilitiesRead.
    virtual KyVariant firmwareIdRead() = 0;
    // The device at the selected address (on a bus: the arbitration winner
    // at 255) takes newAddr (1..254). False when no device took it.
    virtual bool addressAssign(uint8_t newAddr) = 0;

    // Numbered and named requests to the device at the selected address:
    // [true, value], or [false, reason] when the device refused or does not
    // know the request. Transport faults throw KyCommException.
    virtual KyVariant rpcNumbered(uint32_t number, const KyVariant& params = KyVariant::null) = 0;
    virtual KyVariant rpcNamed(const KyString& name, const KyVariant& params = KyVariant::null) = 0;

    // One exchange with the device at addr, whatever address is selected
    // (for callers that share the master). Throws like the requests above.
    virtual KyRpcAnswer exchange(uint8_t addr, const KyRpcRequest& request) = 0;

    // Frames rejected since creation (bad CRC, header, address, sequence,
    // truncated, noise).
    virtual uint64_t frameErrorCountGet() const = 0;
};
