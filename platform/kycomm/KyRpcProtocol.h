#pragma once
// Constants of the device protocol (docs/device-protocol.md), shared by the
// master and the device simulator.
#include <cstddef>
#include <cstdint>

namespace KyRpcProtocol {

constexpr uint8_t kSync0 = 0xA5;
constexpr uint8_t kSync1 = 0x5A;
// SYNC0 SYNC1 ADDR FLAGS SEQ(2) PART LEN(2)
constexpr size_t kHeaderSize = 9;
constexpr size_t kCrcSize = 4;
constexpr size_t kFrameOverhead = kHeaderSize + kCrcSize;
constexpr size_t kSegmentMax = 4096;
constexpr size_t kPartsMax = 256;
constexpr size_t kMessageMax = kSegmentMax * kPartsMax;

constexpr uint8_t kFlagAnswer = 0x01;
constexpr uint8_t kFlagMore = 0x02;
constexpr uint8_t kFlagsReserved = 0xFC;

// 255 is a new device (bus) or the single device (peer-to-peer); 1..254 are
// handed out by the master; 0 is never used.
constexpr uint8_t kAddrNew = 255;
constexpr uint8_t kAddrFirst = 1;
constexpr uint8_t kAddrLast = 254;

// Request kinds (first payload byte of a request, echoed by its answer).
enum Kind : uint8_t {
    KindPing = 0x01,
    KindIdentify = 0x02,
    KindCaps = 0x03,
    KindAddressAssign = 0x04,
    KindNumbered = 0x10,
    KindNamed = 0x11,
};

// Answer status (second payload byte of an answer).
enum Status : uint8_t {
    StatusOk = 0,
    StatusFailed = 1,
    StatusUnknown = 2,
};

constexpr int kReplyTimeoutDefaultMs = 1000;
// Added to the reply timeout of requests to 255, for the devices' back-off.
constexpr int kArbitrationWindowMs = 20;
// Silence that ends the draining of the line after a failed exchange.
constexpr int kDrainQuietMs = 5;
constexpr uint32_t kSpeedDefault = 115200;

// The power status every battery-powered device answers (record
// "KyPowerStatus"). The requests of each device family are the program's,
// not the protocol's.
constexpr uint32_t kReqPowerStatus = 2000;

// Record classes of the identification.
constexpr const char* kClassFirmwareId = "KyFirmwareId";
constexpr const char* kClassDeviceCaps = "KyDeviceCaps";
constexpr const char* kClassPowerStatus = "KyPowerStatus";

// Folder under the home folder where the simulator publishes its ports.
constexpr const char* kSimPortsFolder = ".trovik-devsim";

}  // namespace KyRpcProtocol
