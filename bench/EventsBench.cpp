// Events posted and delivered per second: one thread posting and pumping, and
// four threads posting while one pumps. The payload is a 3-item collection, as
// most events carry.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"

namespace {

const KyString kCategory("workspaceNode");

class Counter : public KyEventSubscriber {
public:
    Counter() : KyEventSubscriber("workspace,workspaceBranch,workspaceNode", 1000) {}
    void notify(KyEventIntf& evt) override { sum_ += evt.payloadGet().count(); }
    long long sum_ = 0;  // touched by the pumping thread only
};

// Subscribers of other categories that the dispatcher must pass over.
struct Bystanders {
    KyEventSubscriber a{"toDevice,fromDevice", 1000};
    KyEventSubscriber b{"moduleView", 1000};
};

KyVariant payload() {
    return KyVariant::collection({1u, KyString("node-1"), 2.5});
}

void eventsOneThread(benchmark::State& state) {
    Bystanders others;
    Counter counter;
    const KyVariant p = payload();
    for (auto _ : state) {
        KyEventDispatcher::eventPost(kCategory, 3, p);
        KyEventDispatcher::process();
    }
    if (counter.sum_ != 3 * (long long)state.iterations()) state.SkipWithError("events lost");
    state.counters["events/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(eventsOneThread);

void eventsFourPostingThreads(benchmark::State& state) {
    constexpr int kPosters = 4, kPerPoster = 50000, kTotal = kPosters * kPerPoster;
    Bystanders others;
    Counter counter;
    const KyVariant p = payload();
    long long events = 0;
    for (auto _ : state) {
        const long long target = counter.sum_ + 3LL * kTotal;
        std::vector<std::thread> posters;
        for (int t = 0; t < kPosters; ++t)
            posters.emplace_back([&p] {
                for (int i = 0; i < kPerPoster; ++i) KyEventDispatcher::eventPost(kCategory, 3, p);
            });
        while (counter.sum_ < target)
            if (!KyEventDispatcher::process()) std::this_thread::yield();
        for (auto& t : posters) t.join();
        events += kTotal;
    }
    state.counters["events/s"] = benchmark::Counter(double(events), benchmark::Counter::kIsRate);
}
BENCHMARK(eventsFourPostingThreads)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
