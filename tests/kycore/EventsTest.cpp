/*
 * Exercises the event dispatcher. Posts may come from any thread. Each process() call takes one
 * event in posting order and hands it to the synchronous subscribers whose category list holds the
 * category. Async subscribers queue matching events at post time and return them from eventReceive
 * without process(). The tests cover ordering under concurrent posters, whole-item category
 * matching, subscribers created or destroyed during delivery or on other threads, a handler that
 * throws, the handled mark, active flags, wakes, and posts from a dlopen'd module.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <functional>
#include <thread>

#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyEventSubscriberAsync.h"
#include "kycore/KyException.h"
#include "tests/common/TestUtil.h"

namespace {

// A copy of one delivered event, kept so it can be checked after notify returns.
struct Received {
    KyString category;
    uint32_t id;
    KyVariant payload;
};

// Records what it receives, then runs an optional action (which may destroy
// the recorder itself, so nothing touches it afterwards).
class Recorder : public KyEventSubscriber {
public:
    explicit Recorder(const KyString& categories, std::function<void(KyEventIntf&)> action = {})
        : KyEventSubscriber(categories, 1000), action_(std::move(action)) {}
    // Records before running the action, so the entry is complete even when the action destroys
    // this recorder.
    void notify(KyEventIntf& evt) override {
        got.push_back({evt.categoryGet(), evt.idGet(), evt.payloadGet()});
        if (action_) action_(evt);
    }
    std::vector<Received> got;

private:
    std::function<void(KyEventIntf&)> action_;
};

class Events : public ::testing::Test {
protected:
    // Events left by an earlier test would reach this test's subscribers.
    void SetUp() override { drain(); }
    void TearDown() override { drain(); }
    // Loops process() until it reports that no event was taken.
    static void drain() {
        while (KyEventDispatcher::process()) {
        }
    }
};

// Per poster, the sequence numbers must run 0, 1, 2, ... with none missing.
void expectEachPosterInOrder(const std::vector<KyVariant>& payloads, int posters, int perPoster) {
    // next[t] is the sequence number expected next from poster t; item 0 of a payload is the
    // poster and item 1 its number. For example, (0,0),(1,0),(0,1) passes, but a first payload of
    // (0,1) fails because next[0] is 0.
    std::vector<int> next(posters, 0);
    for (const KyVariant& p : payloads) {
        int t = p.item(0).asInt32();
        ASSERT_EQ(p.item(1).asInt32(), next[t]) << "poster " << t;
        ++next[t];
    }
    // Every poster must have delivered all of its numbers, none missing at the end.
    for (int t = 0; t < posters; ++t) EXPECT_EQ(next[t], perPoster) << "poster " << t;
}

}  // namespace

TEST_F(Events, ThreePostingThreadsLoseNothingAndKeepEachThreadsOrder) {
    // 3 × 3334 gives 10002 events in all.
    constexpr int kPosters = 3, kPerPoster = 3334, kTotal = kPosters * kPerPoster;
    const KyString cat("load");
    Recorder sync(cat);
    KyEventSubscriberAsync async(cat);
    std::vector<KyVariant> asyncGot;
    // Pulls from the async queue with 50 ms waits until it has all 10002 events or 60 s pass. Only
    // this thread touches asyncGot until it is joined.
    std::thread reader([&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (int(asyncGot.size()) < kTotal && std::chrono::steady_clock::now() < deadline)
            if (auto e = async.eventReceive(50)) asyncGot.push_back(e->payloadGet());
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < kPosters; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerPoster; ++i)
                KyEventDispatcher::eventPost(cat, t, KyVariant::collection({t, i, "x"}));
        });

    // The test thread pumps process() while the posters run. The wait ends once the synchronous
    // recorder holds all 10002 events.
    bool all = testutil::waitFor(
        [&] {
            while (KyEventDispatcher::process()) {
            }
            return int(sync.got.size()) == kTotal;
        },
        60000);
    for (auto& p : posters) p.join();
    reader.join();

    ASSERT_TRUE(all) << sync.got.size();
    std::vector<KyVariant> syncPayloads;
    for (const auto& r : sync.got) syncPayloads.push_back(r.payload);
    expectEachPosterInOrder(syncPayloads, kPosters, kPerPoster);
    ASSERT_EQ(int(asyncGot.size()), kTotal);
    expectEachPosterInOrder(asyncGot, kPosters, kPerPoster);
}

// process() returns false on an empty queue. The events then come one per call in posting order,
// 7, 3, 5, not in order of id.
TEST_F(Events, ProcessDeliversOneEventInPostingOrder) {
    Recorder rec("fifo");
    EXPECT_FALSE(KyEventDispatcher::process());
    for (uint32_t id : {7u, 3u, 5u}) KyEventDispatcher::eventPost("fifo", id);
    KyEventDispatcher::eventPost("nobodyListens", 1);
    for (uint32_t id : {7u, 3u, 5u}) {
        ASSERT_TRUE(KyEventDispatcher::process());
        ASSERT_EQ(rec.got.back().id, id);
    }
    // An event without subscribers is still taken and reported.
    EXPECT_TRUE(KyEventDispatcher::process());
    EXPECT_FALSE(KyEventDispatcher::process());
    EXPECT_EQ(rec.got.size(), 3u);
}

// Lists are split at commas and matched item by item, exactly and case-sensitively, with spaces
// around an item ignored. A category containing a comma is not split, and an empty list matches
// nothing, not even an empty category. Both kinds of subscriber must agree.
TEST_F(Events, CategoriesMatchWholeItems) {
    struct Case {
        const char* list;
        const char* category;
        bool delivered;
    } cases[] = {
        {"workspace", "workspaceBranch", false},
        {"workspaceBranch", "workspace", false},
        {"workspace", "workspace", true},
        {"workspace", "Workspace", false},
        {"toDevice,workspaceNodeRequest", "workspaceNodeRequest", true},
        {"toDevice, workspaceNode ,fromDevice", "workspaceNode", true},
        {"toDevice,workspaceNode", "Device", false},
        {"a,b", "a,b", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        Recorder sync(c.list);
        KyEventSubscriberAsync async(c.list);
        KyEventDispatcher::eventPost(c.category, 1);
        drain();
        EXPECT_EQ(!sync.got.empty(), c.delivered) << c.list << " / " << c.category;
        // A timeout of 0 returns at once: the event has been queued by post time or not at all.
        EXPECT_EQ(bool(async.eventReceive(0)), c.delivered) << c.list << " / " << c.category;
    }
}

// Counts its calls; optionally deletes itself inside its first notify.
class Victim : public KyEventSubscriber {
public:
    // self points at the test's pointer, so a victim that deletes itself can clear it.
    Victim(Victim** self, int* calls, bool destroysItself)
        : KyEventSubscriber("kill", 1000),
          self_(self),
          calls_(calls),
          destroysItself_(destroysItself) {}
    void notify(KyEventIntf&) override {
        ++*calls_;
        if (!destroysItself_) return;
        *self_ = nullptr;
        // After delete this nothing touches a member, so the return reads no freed memory.
        delete this;
    }

private:
    Victim** self_;
    int* calls_;
    bool destroysItself_;
};

// The expectations rely on delivery in subscription order: killer, then victim, then later. In the
// first case killer deletes victim before victim's turn on event 1, so victim never runs. In the
// second case victim runs once and deletes itself. Both killer and later still get all three
// events.
TEST_F(Events, SubscriberDestroyedInsideAHandlerReceivesNothingAfterwards) {
    struct Case {
        const char* name;
        bool destroysItself;
    } cases[] = {{"destroyed by an earlier subscriber", false}, {"destroys itself", true}};
    for (const auto& c : cases) {
        int victimCalls = 0;
        Victim* victim = nullptr;
        Recorder killer("kill", [&](KyEventIntf&) {
            if (c.destroysItself || !victim) return;
            delete victim;
            victim = nullptr;
        });
        victim = new Victim(&victim, &victimCalls, c.destroysItself);
        Recorder later("kill");
        for (uint32_t id = 1; id <= 3; ++id) KyEventDispatcher::eventPost("kill", id);
        drain();
        EXPECT_EQ(victimCalls, c.destroysItself ? 1 : 0) << c.name;
        EXPECT_EQ(victim, nullptr) << c.name;
        EXPECT_EQ(killer.got.size(), 3u) << c.name;
        EXPECT_EQ(later.got.size(), 3u) << c.name;
    }
}

// A subscriber created while event 1 is being delivered misses event 1 and receives only event 2.
TEST_F(Events, SubscriberCreatedInsideAHandlerReceivesFromTheNextEvent) {
    std::unique_ptr<Recorder> born;
    Recorder parent("birth", [&](KyEventIntf&) {
        if (!born) born = std::make_unique<Recorder>("birth");
    });
    KyEventDispatcher::eventPost("birth", 1);
    KyEventDispatcher::eventPost("birth", 2);
    drain();
    ASSERT_TRUE(born);
    ASSERT_EQ(born->got.size(), 1u);
    EXPECT_EQ(born->got[0].id, 2u);
}

// The exception leaves process(), so later misses event 1. Event 1 is still removed from the
// queue, and the next call delivers event 2.
TEST_F(Events, ThrowingSubscriberEndsTheCallAndTheEventStaysConsumed) {
    Recorder thrower("boom", [](KyEventIntf& e) {
        if (e.idGet() == 1) throw KyException("subscriber failed");
    });
    Recorder later("boom");
    KyEventDispatcher::eventPost("boom", 1);
    KyEventDispatcher::eventPost("boom", 2);
    EXPECT_THROW(KyEventDispatcher::process(), KyException);
    EXPECT_TRUE(later.got.empty());
    EXPECT_TRUE(KyEventDispatcher::process());
    ASSERT_EQ(later.got.size(), 1u);
    EXPECT_EQ(later.got[0].id, 2u);
    EXPECT_FALSE(KyEventDispatcher::process());
}

// The handled mark set by one subscriber is still set on the same event when the next subscriber
// receives it.
TEST_F(Events, HandledMarkIsSeenByLaterSubscribers) {
    Recorder marker("mark", [](KyEventIntf& e) { e.handledSet(); });
    bool seenHandled = false;
    Recorder later("mark", [&](KyEventIntf& e) { seenHandled = e.isHandled(); });
    KyEventDispatcher::eventPost("mark", 1);
    drain();
    EXPECT_EQ(later.got.size(), 1u);
    EXPECT_TRUE(seenHandled);
}

// Events posted while inactive are lost, not kept for later.
TEST_F(Events, InactiveSynchronousSubscriberReceivesNothing) {
    Recorder rec("quiet");
    rec.activeSet(false);
    KyEventDispatcher::eventPost("quiet", 1);
    drain();
    rec.activeSet(true);
    KyEventDispatcher::eventPost("quiet", 2);
    drain();
    ASSERT_EQ(rec.got.size(), 1u);
    EXPECT_EQ(rec.got[0].id, 2u);
}

// While inactive, an async subscriber queues nothing, and reset drops what it had queued.
// Deactivating keeps the queued events and only stops new ones, so 5 arrives and 6 does not.
TEST_F(Events, AsyncSubscriberQueuesOnlyWhileActiveAndResetDropsTheQueue) {
    KyEventSubscriberAsync q("toDevice,workspaceNodeRequest");
    q.activeSet(false);
    KyEventDispatcher::eventPost("toDevice", 1);
    EXPECT_FALSE(q.eventReceive(0));

    q.activeSet(true);
    KyEventDispatcher::eventPost("toDevice", 2);
    KyEventDispatcher::eventPost("workspaceNodeRequest", 3);
    q.reset();
    EXPECT_FALSE(q.eventReceive(0));

    KyEventDispatcher::eventPost("workspaceNodeRequest", 4, KyVariant("node-1"));
    auto e = q.eventReceive(0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->idGet(), 4u);
    EXPECT_EQ(e->payloadGet().asString(), "node-1");

    // Switched off, the queue keeps what it has and takes nothing new.
    KyEventDispatcher::eventPost("toDevice", 5);
    q.activeSet(false);
    KyEventDispatcher::eventPost("toDevice", 6);
    e = q.eventReceive(0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->idGet(), 5u);
    EXPECT_FALSE(q.eventReceive(0));
}

// No process() call at all: the post on the other thread alone fills the queue. The loop retries
// with 100 ms waits for up to 10 s.
TEST_F(Events, PostFromAnotherThreadReachesEventReceiveWithoutProcess) {
    KyEventSubscriberAsync q("toDevice");
    std::thread poster([] { KyEventDispatcher::eventPost("toDevice", 1002, KyVariant("all")); });
    KyIntfPtr<KyEventIntf> e;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!e && std::chrono::steady_clock::now() < deadline) e = q.eventReceive(100);
    poster.join();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->idGet(), 1002u);
    EXPECT_EQ(e->payloadGet().asString(), "all");
}

// Two cases. In the first, the wake comes while the receiver is blocked. In the second, a wake
// sent before the receive ends the next receive at once. Either way the receive returns empty
// without an event.
TEST_F(Events, AWakeEndsAReceiveThatWaitsOrTheNextOneWithoutAnEvent) {
    KyEventSubscriberAsync q("toDevice");
    for (const bool wakeFirst : {false, true}) {
        std::atomic<bool> done{false};
        std::atomic<pid_t> waiterTid{0};
        KyIntfPtr<KyEventIntf> got;
        if (wakeFirst) q.receiveWake();
        std::thread waiter([&] {
            waiterTid = ::gettid();
            got = q.eventReceive(60000);
            done = true;
        });
        if (!wakeFirst) {
            // Woken once it waits.
            EXPECT_TRUE(testutil::waitFor([&] {
                // On Linux, a thread's wchan names the kernel function it sleeps in. "futex" shows
                // that the waiter is blocked inside eventReceive before the wake is sent.
                QFile wchan(QString("/proc/self/task/%1/wchan").arg(waiterTid.load()));
                return waiterTid && wchan.open(QIODevice::ReadOnly) &&
                       wchan.readAll().contains("futex");
            }));
            q.receiveWake();
        }
        EXPECT_TRUE(testutil::waitFor([&] { return done.load(); }, 10000))
            << (wakeFirst ? "a wake before the wait" : "a wake during the wait");
        waiter.join();
        EXPECT_FALSE(got);
    }
    // One wake ends one wait: the next waits again, for an event.
    std::thread poster([] { KyEventDispatcher::eventPost("toDevice", 7); });
    // Both wakes have been used up, so this receive waits until event 7 is posted.
    const KyIntfPtr<KyEventIntf> e = q.eventReceive(10000);
    poster.join();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->idGet(), 7u);
}

// Two posters send up to 20000 events each while 200 rounds create and destroy subscribers, one of
// them deleted on another thread. The test checks only that the rounds complete and that some
// events arrived.
TEST_F(Events, SubscribersComeAndGoWhileOtherThreadsPost) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < 2; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < 20000 && !stop.load(); ++i)
                KyEventDispatcher::eventPost("churn", t, KyVariant::collection({t, "x"}));
        });
    size_t received = 0;
    for (int round = 0; round < 200; ++round) {
        KyEventSubscriberAsync q("churn");
        Recorder sync("churn");
        // One process() call per round, so the synchronous recorder gets at most one event each
        // round.
        KyEventDispatcher::process();
        received += sync.got.size();
        while (auto e = q.eventReceive(0)) ++received;
        // Another thread drops an async subscriber while posts go on.
        auto* other = new KyEventSubscriberAsync("churn");
        // Joined at once, so the deletion finishes before the next round starts.
        std::thread([other] { delete other; }).join();
    }
    stop = true;
    for (auto& p : posters) p.join();
    drain();
    EXPECT_GT(received, 0u);
}

// Deliveries on a pumping thread check a subscriber without its lock while the
// subscriber is dropped on another thread: none is lost for the subscriber that stays.
TEST_F(Events, SubscribersDroppedWhileAnotherThreadDelivers) {
    // Each iteration creates and destroys the subscriber "passing" on the test thread while the
    // pump thread delivers. stays must still receive all 20000 events, in posting order.
    constexpr int kEvents = 20000;
    Recorder stays("drop");
    std::atomic<bool> stop{false};
    std::thread pump([&] {
        while (!stop.load())
            if (!KyEventDispatcher::process()) std::this_thread::yield();
    });
    for (int i = 0; i < kEvents; ++i) {
        KyEventSubscriber passing("drop", 0);
        KyEventDispatcher::eventPost("drop", uint32_t(i));
    }
    // Once hasPending reports an empty queue, the pump thread can be stopped without losing
    // events.
    EXPECT_TRUE(testutil::waitFor([&] { return !KyEventDispatcher::hasPending(); }));
    stop = true;
    pump.join();
    ASSERT_EQ(stays.got.size(), size_t(kEvents));
    for (int i = 0; i < kEvents; ++i) ASSERT_EQ(stays.got[i].id, uint32_t(i));
}

// The module is built separately under testfixtures and exports a function that posts through the
// dispatcher. This program's subscriber receives the post, with "from module" as payload item 0.
TEST_F(Events, PostFromAModuleLoadedWithDlopenReachesTheProgramsSubscriber) {
    Recorder rec("fromModule");
    QString path = QCoreApplication::applicationDirPath() + "/testfixtures/test_kycore_poster.so";
    void* lib = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(lib) << dlerror();
    using PostFn = void (*)(const char*, unsigned);
    auto post = reinterpret_cast<PostFn>(dlsym(lib, "testKycorePosterPost"));
    ASSERT_TRUE(post) << dlerror();
    post("fromModule", 42);
    // Drains before dlclose, so the posted event is delivered while the module that posted it is
    // still loaded.
    drain();
    dlclose(lib);
    ASSERT_EQ(rec.got.size(), 1u);
    EXPECT_EQ(rec.got[0].id, 42u);
    EXPECT_EQ(rec.got[0].payload.item(0).asString(), "from module");
}
