// Events posted and delivered per second: one thread posting and pumping, and
// four threads posting while one pumps (goal: 2,000,000 a second; the threads
// are started before the timing). The payload is a 3-item collection, as most
// events carry.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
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

// Posting threads started once, outside the timing; each iteration releases them for
// one round of posts and pumps until every event of the round was delivered.
class Posters {
public:
    Posters(int count, int perRound, const KyVariant& payload) : perRound_(perRound) {
        for (int t = 0; t < count; ++t)
            threads_.emplace_back([this, payload] {
                for (int seen = 0;; ++seen) {
                    {
                        std::unique_lock<std::mutex> l(lock_);
                        go_.wait(l, [&] { return stop_ || round_ > seen; });
                        if (stop_) return;
                    }
                    for (int i = 0; i < perRound_; ++i)
                        KyEventDispatcher::eventPost(kCategory, 3, payload);
                }
            });
    }
    ~Posters() {
        {
            std::lock_guard<std::mutex> l(lock_);
            stop_ = true;
        }
        go_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void roundStart() {
        {
            std::lock_guard<std::mutex> l(lock_);
            ++round_;
        }
        go_.notify_all();
    }

private:
    const int perRound_;
    std::mutex lock_;             // guards round_ and stop_
    std::condition_variable go_;  // round_ or stop_ changed
    int round_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

void eventsFourPostingThreads(benchmark::State& state) {
    constexpr int kPosters = 4, kPerPoster = 50000, kTotal = kPosters * kPerPoster;
    Bystanders others;
    Counter counter;
    Posters posters(kPosters, kPerPoster, payload());
    long long events = 0;
    for (auto _ : state) {
        const long long target = counter.sum_ + 3LL * kTotal;
        posters.roundStart();
        while (counter.sum_ < target)
            if (!KyEventDispatcher::process()) std::this_thread::yield();
        events += kTotal;
    }
    state.counters["events/s"] = benchmark::Counter(double(events), benchmark::Counter::kIsRate);
}
BENCHMARK(eventsFourPostingThreads)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
