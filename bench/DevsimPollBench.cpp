// One poll of a live-data record, as a branch worker runs it: trovik's master
// sends 2082 over a simulator pseudo-terminal at 115200 baud and waits for the
// RM5K_Data answer. Goal: at most 1.5 times the line time of the poll's bytes
// plus 2 ms. Printed beside the time: the line time and the goal.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "core/families/TrovikFamilies.h"
#include "kycomm/KyChannelIoFactory.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcFrame.h"
#include "kycomm/KyRpcMaster.h"
#include "tools/devsim/lib/KySimulator.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

namespace {

void livePollOverPty(benchmark::State& state) {
    const uint32_t speed = 115200;
    QTemporaryDir folder;
    KySimulator sim(1, speed, folder.path());
    sim.deviceAdd("bench", "rm5k", 1234);
    sim.plugAll();
    auto master = KyRpcMaster::create();
    auto ch = KyChannelIoFactory::channelCreate(KyChannelIoUart::classNameGetStatic());
    KyVariant(ch).propertySet("port", sim.serverGet("bench")->linkPathGet());
    ch->speedSet(speed);
    master->channelSet(ch);
    master->open();
    master->addressSelect(kAddrNew);

    const KyRpcRequest req = KyRpcRequest::numbered(kReqRm5kLiveGet);
    KyRpcAnswer a;
    for (auto _ : state) {
        a = master->exchange(kAddrNew, req);
        if (!a.isOk()) state.SkipWithError("poll refused");
    }
    // The poll's size, from the last answer: encoding is no part of the timed poll.
    const size_t bytes = size_t(req.encode().size() + a.encode().size()) + 2 * kFrameOverhead;
    const double lineMs = double(KyRpcFrame::lineTimeUsGet(bytes, speed)) / 1000;
    state.counters["bytes"] = double(bytes);
    state.counters["line_ms"] = lineMs;
    state.counters["goal_ms"] = 1.5 * lineMs + 2;
}
BENCHMARK(livePollOverPty)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
