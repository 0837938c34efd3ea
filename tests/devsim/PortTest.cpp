// The line: scripted wire faults, power cycles, changed firmware ids, frames
// the instruments must not believe, and a bus of new instruments that the
// master sorts out one at a time.
#include <gtest/gtest.h>

#include "core/families/TrovikFamilies.h"
#include "tests/devsim/SimWire.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

namespace {
// Exercises one simulated port directly, without a pseudo-terminal, by feeding it request bytes
// and decoding what it returns with the simwire helpers. A Line holds a port with its devices:
// exchange sends a request and decodes the reply into a Reply (completeness, bad-frame count,
// address, sequence and answer), and value returns only the answer value. Fault fields in a
// device's KySimFaults act on its following answers. lineReset and lineSilent clear or end a
// partly received frame between cases. modeSet builds the rm5k mode request, and serialOf reads
// the serial from an identification answer.
KyRpcRequest modeSet(uint32_t mode) {
    return KyRpcRequest::numbered(kReqRm5kModeSet, KyVariant::collection({mode}));
}
uint32_t serialOf(const simwire::Reply& r) {
    return r.answer.value.asIntf<KyRpcRecord>()->fieldGet("serial").asUInt32();
}
}  // namespace

TEST(Port, WireFaultsActOut) {
    // This builds a port holding one rm5k of device type 10, at the new-device address.
    simwire::Line line("rm5k", 10);
    KySimFaults& f = line.device->faultsGet();
    const KyRpcRequest modeGet = KyRpcRequest::numbered(kReqRm5kModeGet);

    // Silence: nothing comes back, and nothing is done.
    f.silent = true;
    // A silent device returns no bytes. The next mode get still reads 0x02, which shows that the
    // unanswered mode set to 0x03 was never applied.
    EXPECT_TRUE(
        line.port.bytesReceived(simwire::requestBytes(kAddrNew, 1, modeSet(0x03))).isEmpty());
    f.silent = false;
    EXPECT_EQ(line.value(modeGet).asUInt32(), 0x02u);

    // Corrupt: the answer comes, but its CRC fails in the codec; then all is well.
    f.corruptNext = 1;
    simwire::Reply bad = line.exchange(modeGet);
    EXPECT_GE(bad.badFrames, 1);
    EXPECT_FALSE(bad.complete);
    EXPECT_TRUE(line.exchange(modeGet).complete);
    f.corruptNext = -1;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(line.exchange(modeGet).complete);
    f.corruptNext = 0;

    // Dropped: the answer is lost, but the request took effect.
    f.dropNext = 1;
    EXPECT_FALSE(line.exchange(modeSet(0x03)).complete);
    EXPECT_EQ(line.value(modeGet).asUInt32(), 0x03u);
}

TEST(Port, CorruptAnswerOfAMultiFrameMessageIsCaught) {
    simwire::Line line("vun01", 0);
    // The vun01 file tree is walked by fixed nested item indices down to the first file entry,
    // whose item 0 is its path.
    KyVariant tree = line.value(KyRpcRequest::named(kReqDataFilesEnumerate));
    KyString path = tree.item(0).item(1).item(0).item(1).item(0).item(1).item(0).item(0).asString();
    // A download answer spans several frames. Corrupting one of them must leave the whole message
    // incomplete rather than assembling a damaged value.
    line.device->faultsGet().corruptNext = 1;
    simwire::Reply r =
        line.exchange(KyRpcRequest::named(kReqDataFileDownload, KyVariant::collection({path})));
    EXPECT_GE(r.badFrames, 1);
    EXPECT_FALSE(r.complete);
}

TEST(Port, PowerCycleReturnsToAddress255) {
    simwire::Line line("tq470f", 32001, 555);
    // The assignment names type 32001 and serial 555, so only this device takes address 7.
    ASSERT_TRUE(line.exchange(KyRpcRequest::addressAssign(32001, 555, 7)).answer.isOk());
    // After the assignment the device answers only at 7. A power cycle forgets the address, and it
    // answers only at the new-device address again.
    EXPECT_TRUE(line.exchange(KyRpcRequest::ping(), 7).complete);
    EXPECT_FALSE(line.exchange(KyRpcRequest::ping(), kAddrNew).complete);
    line.device->powerCycle();
    EXPECT_FALSE(line.exchange(KyRpcRequest::ping(), 7).complete);
    EXPECT_TRUE(line.exchange(KyRpcRequest::ping(), kAddrNew).complete);
}

TEST(Port, ChangedFirmwareIdShowsInIdentification) {
    simwire::Line line("mu01", 4, 42);
    // Firmware id fields changed on the device appear in the next identify answer, without a
    // restart.
    line.device->versionSet("3.00");
    auto fw = line.value(KyRpcRequest::identify()).asIntf<KyRpcRecord>();
    EXPECT_EQ(fw->fieldGet("version").asString(), KyString("3.00"));
    line.device->serialSet(43);
    EXPECT_EQ(serialOf(line.exchange(KyRpcRequest::identify())), 43u);
}

TEST(Port, FramesThatCannotBeBelievedGetNoAnswer) {
    simwire::Line line("gry01", 1);
    KyBinBuffer good = simwire::requestBytes(kAddrNew, 5, KyRpcRequest::ping());
    KyBinBuffer badCrc = good;
    // XOR with 0x40 on the second-to-last byte gives the frame that the cases label bad CRC.
    badCrc[badCrc.size() - 2] = char(badCrc[badCrc.size() - 2] ^ 0x40);
    KyBinBuffer answerFrame;
    // The answer frame is built by splitting an encoded ping with the answer flag set. A device
    // must not act on traffic going the other way.
    for (const KyRpcFrame& f : KyRpcFrame::split(kAddrNew, true, 5, KyRpcRequest::ping().encode()))
        answerFrame.append(f.encode());
    struct Case {
        const char* what;
        KyBinBuffer bytes;
        // Bad CRC and noise raise the count. A truncated frame is still awaiting its rest, and the
        // answer frame and the frame for address 17 are well formed but not meant for this device.
        bool counted;  // a frame error of the line
    } cases[] = {
        {"bad CRC", badCrc, true},
        {"truncated", good.left(good.size() - 3), false},
        {"noise", KyBinBuffer("\x01\x02\x03", 3), true},
        {"an answer frame", answerFrame, false},
        {"another address", simwire::requestBytes(17, 5, KyRpcRequest::ping()), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned before = line.port.frameErrorsGet();
        EXPECT_TRUE(line.port.bytesReceived(c.bytes).isEmpty());
        EXPECT_EQ(line.port.frameErrorsGet() > before, c.counted);
        // Any partial frame is discarded here, so the truncated case cannot spill into the next
        // case.
        line.port.lineReset();
    }
    // Good frames after garbage are still heard.
    KyBinBuffer mixed = KyBinBuffer("\xA5\x00zz", 4) + good;
    EXPECT_TRUE(simwire::replyDecode(line.port.bytesReceived(mixed)).complete);
    // A request split anywhere arrives whole.
    KyBinBuffer reply;
    // The bytes are fed one at a time and the outputs joined. The answer comes out only once the
    // last byte is in.
    for (qsizetype i = 0; i < good.size(); ++i) reply += line.port.bytesReceived(good.mid(i, 1));
    EXPECT_TRUE(simwire::replyDecode(reply).complete);
}

TEST(Port, MalformedRequestIsAnsweredUnknown) {
    simwire::Line line("rm5k", 10);
    KyBinBuffer payload("\x10\x01", 2);  // NUMBERED cut short
    KyBinBuffer bytes;
    for (const KyRpcFrame& f : KyRpcFrame::split(kAddrNew, false, 9, payload))
        bytes.append(f.encode());
    simwire::Reply r = simwire::replyDecode(line.port.bytesReceived(bytes));
    ASSERT_TRUE(r.complete);
    EXPECT_EQ(r.answer.status, StatusUnknown);
    EXPECT_EQ(r.answer.kind, KindNumbered);
}

TEST(Port, NewBusDevicesAnswerOneAtATimeAndTakeTheirOwnAddresses) {
    // A default Line starts empty. add places three devices with distinct types and serials on one
    // port, all at the new-device address.
    simwire::Line bus;
    bus.add("rm5k", 10, 300);
    bus.add("gry01", 1, 100);
    bus.add("tq472z", 32003, 200);
    std::vector<uint32_t> order;
    for (uint8_t addr = 1; addr <= 3; ++addr) {
        // Only the lowest unassigned serial replies to identify at the new address, so order
        // collects the serials in ascending order: 100, 200, 300.
        simwire::Reply id = bus.exchange(KyRpcRequest::identify());
        ASSERT_TRUE(id.complete) << "exactly one answer, from the lowest serial";
        EXPECT_EQ(id.badFrames, 0);
        auto fw = id.answer.value.asIntf<KyRpcRecord>();
        uint32_t type = fw->fieldGet("devType").asUInt32(), serial = serialOf(id);
        order.push_back(serial);
        // An assignment naming someone else is heard by nobody.
        EXPECT_FALSE(bus.exchange(KyRpcRequest::addressAssign(type, serial + 1, addr)).complete);
        simwire::Reply a = bus.exchange(KyRpcRequest::addressAssign(type, serial, addr));
        ASSERT_TRUE(a.complete);
        // The assignment is answered from the new address the request went to, and its value is
        // the address just taken.
        EXPECT_EQ(a.addr, kAddrNew) << "answered from the address the request went to";
        EXPECT_EQ(a.answer.value.asUInt32(), addr);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{100, 200, 300}));
    EXPECT_FALSE(bus.exchange(KyRpcRequest::identify()).complete) << "nobody new is left";
    for (uint8_t addr = 1; addr <= 3; ++addr)
        EXPECT_EQ(serialOf(bus.exchange(KyRpcRequest::identify(), addr)), order[addr - 1]);
    // A power cycle sends one back to 255; the rest keep their addresses.
    bus.port.deviceWith(200, [](KySimDevice& d) { d.powerCycle(); });
    EXPECT_EQ(serialOf(bus.exchange(KyRpcRequest::identify())), 200u);
    EXPECT_FALSE(bus.exchange(KyRpcRequest::ping(), 2).complete);
    EXPECT_TRUE(bus.exchange(KyRpcRequest::ping(), 3).complete);
    // A silent device does not take part in the arbitration.
    bus.port.deviceWith(0, [](KySimDevice& d) { d.powerCycle(); });
    // The silent serial 100 is left out of arbitration, so serial 200 answers identify at the new
    // address instead.
    bus.port.deviceWith(100, [](KySimDevice& d) { d.faultsGet().silent = true; });
    EXPECT_EQ(serialOf(bus.exchange(KyRpcRequest::identify())), 200u);
}

TEST(Port, InvalidAddressAssignmentIsRefused) {
    simwire::Line line("rm5k", 10, 77);
    // Address 0 and the new-device address itself are refused with StatusFailed, and the device
    // keeps the new address.
    for (uint8_t bad : {uint8_t(0), uint8_t(255)}) {
        simwire::Reply r = line.exchange(KyRpcRequest::addressAssign(10, 77, bad));
        ASSERT_TRUE(r.complete);
        EXPECT_EQ(r.answer.status, StatusFailed);
        EXPECT_EQ(line.device->addressGet(), kAddrNew);
    }
}

TEST(Port, FrameCutShortIsDroppedWhenTheLineFallsSilent) {
    simwire::Line line("gry01", 1);
    const KyBinBuffer good = simwire::requestBytes(kAddrNew, 5, KyRpcRequest::ping());
    KyBinBuffer firstOfTwo;  // a message's first frame, its second never sent
    // Splitting kSegmentMax + 1 bytes gives at least two frames. Only the first is sent, leaving
    // the message open.
    firstOfTwo.append(
        KyRpcFrame::split(kAddrNew, false, 4, KyBinBuffer(qsizetype(kSegmentMax + 1), 'x'))[0]
            .encode());
    struct Case {
        const char* what;
        KyBinBuffer cut;
    } cases[] = {
        {"a header promising 4096 bytes and 100 of them", simwire::frameCut(4096, 100)},
        {"half a header", good.left(5)},
        {"a message's first frame", firstOfTwo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned before = line.port.frameErrorsGet();
        // Each cut is taken in without an answer and leaves the port in the middle of a frame.
        EXPECT_TRUE(line.port.bytesReceived(c.cut).isEmpty());
        EXPECT_TRUE(line.port.isFrameBegun());
        // The good request may be taken for the rest of the cut frame until the silence.
        KyBinBuffer reply = line.port.bytesReceived(good);
        // The answer may come from either call, so both outputs are joined. Once silence is
        // declared, the cut frame is counted as an error and the port is idle again.
        reply += line.port.lineSilent();
        EXPECT_TRUE(simwire::replyDecode(reply).complete);
        EXPECT_GT(line.port.frameErrorsGet(), before);
        EXPECT_FALSE(line.port.isFrameBegun());
        EXPECT_TRUE(line.exchange(KyRpcRequest::ping()).complete) << "the line works on";
    }
}
