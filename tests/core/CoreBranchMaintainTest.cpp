// Branch requests and the automatic branch maintenance: real pseudo-terminals
// published where the simulator publishes its ports, a stand-in workspace
// object that answers the channel queries the way the core script does, fake
// interface devices, and a master whose instrument check the test decides.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>

#include "core/app/TDmCoreBranchAutoMaintain.h"
#include "core/events/TrovikEvents.h"
#include "kycomm/KyChannelIoPalink.h"
#include "kycomm/KyChannelIoUart.h"
#include "kycomm/KyRpcMaster.h"
#include "kycore/KyLog.h"
#include "kycore/KyReflectedObject.h"
#include "tests/common/TestUtil.h"
#include "tests/core/CoreTestUtil.h"

using namespace coretest;
using namespace TrovikEvents;
using Maintain = TDmCore::BranchAutoMaintain;

namespace {

// Plays the core script's workspace object: the branch names and the two
// channel queries. A branch has a fixed channel id, or a channel that it
// asks for its id at each query, as the script does.
class FakeWorkspace : public KyReflectedObject {
public:
    // Builds the reflection info once, on first use, as a function-local static: the branchNames
    // and branchCount properties and the two channel queries are the names under which the
    // maintenance reaches this object through a KyVariant.
    static const KyClassInfo& classInfoGetStatic() {
        static const KyClassInfo info("TestWorkspace", "", nullptr, [](KyClassInfo& c) {
            c.propertyAdd("branchNames", &FakeWorkspace::branchNamesGet);
            c.propertyAdd("branchCount", &FakeWorkspace::branchCountGet);
            c.methodAdd("alreadyHaveBranchWithChannelId", &FakeWorkspace::hasChannel);
            c.methodAdd("branchNameFindByChannelId", &FakeWorkspace::nameByChannel);
        });
        return info;
    }
    // Returns the same static info, so lookups by instance and by class see one description.
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    // Copies the names while holding the lock, so the caller gets a snapshot that a branchSet or
    // branchDrop on another thread cannot change while it is being read.
    KyStringArray branchNamesGet() const {
        std::lock_guard l(lock_);
        KyStringArray names;
        for (const Branch& b : branches_) names.push_back(b.name);
        return names;
    }
    // Counts through branchNamesGet, which takes the lock itself; the test expects
    // defaultBranchNameGet to give "Branch 3" once three branches are set.
    uint32_t branchCountGet() const { return uint32_t(branchNamesGet().size()); }
    // The second argument is ignored; an id counts as taken exactly when nameByChannel finds a
    // non-empty name for it.
    bool hasChannel(const KyString& id, bool) const { return !nameByChannel(id).isEmpty(); }
    // Scans in the order branches were set and returns the first match. For a branch backed by a
    // channel, that channel's idGet runs at every query while lock_ is held, so the answer follows
    // the channel's current port; for FakeInterfaceChannel that idGet also takes Observed::lock
    // inside lock_.
    KyString nameByChannel(const KyString& id) const {
        std::lock_guard l(lock_);
        for (const Branch& b : branches_)
            if ((b.channel ? b.channel->idGet() : b.channelId) == id) return b.name;
        return {};
    }
    // Appends without checking for duplicates; two branches may share a name or an id, and the
    // first one set wins in nameByChannel.
    void branchSet(const KyString& channelId, const KyString& name) {
        std::lock_guard l(lock_);
        branches_.push_back({name, channelId, {}});
    }
    // Keeps the channel itself instead of an id, so nameByChannel asks it for its id at each
    // query.
    void branchSet(const KyIntfPtr<KyChannelIoIntf>& channel, const KyString& name) {
        std::lock_guard l(lock_);
        branches_.push_back({name, {}, channel});
    }
    // Removes every branch with that name; an unknown name changes nothing.
    void branchDrop(const KyString& name) {
        std::lock_guard l(lock_);
        std::erase_if(branches_, [&](const Branch& b) { return b.name == name; });
    }

private:
    // One branch entry: channelId is used only when channel is empty.
    struct Branch {
        KyString name;
        KyString channelId;
        KyIntfPtr<KyChannelIoIntf> channel;  // when set, its id counts
    };
    // Mutable so the const queries can lock it.
    mutable std::mutex lock_;       // guards branches_
    std::vector<Branch> branches_;  // in the order they were set
};

// Everything the fakes observe, shared with the maintenance thread.
struct Observed {
    std::mutex lock;  // guards every member
    // Notified by call(), by FakeMaster when a check begins to wait, and by checkRelease; waited
    // on by maintainStartHoldingCheckOf and by the held check itself.
    std::condition_variable changed;
    std::vector<KyString> calls;     // "serial", "serial!" (threw), "devices", channel ops
    std::map<KyString, int> checks;  // channel id -> master checks
    std::set<KyString> answering;    // channel ids where an instrument answers
    KyStringArray devices;           // the interface devices plugged in
    int serialThrows = 0;            // the next serial enumerations that throw
    KyString checkHeldFor;           // a check of this channel waits for release
    bool checkHeld = false;          // a check is waiting
    bool released = false;

    // Records one event under the lock and wakes every waiter on changed.
    void call(const KyString& what) {
        std::lock_guard l(lock);
        calls.push_back(what);
        changed.notify_all();
    }
    // Counts exact matches only; looksWait counts "devices", which marks the end of a look.
    int countOf(const KyString& what) {
        std::lock_guard l(lock);
        return int(std::count(calls.begin(), calls.end(), what));
    }
    // Uses map::operator[], which inserts a zero entry for an id that was never checked, so such a
    // port reads as 0.
    int checksOf(const KyString& id) {
        std::lock_guard l(lock);
        return checks[id];
    }
};

// An interface device: records the order of what the pass does to it; a name
// starting "P1" is a first-generation one. It never opens.
class FakeInterfaceChannel : public KyReflectedObject, public KyChannelIoIntf {
public:
    // Exposes device, isPalink1 and useRS232 as properties and idGet, open and close as methods,
    // so the maintenance can configure and query this channel reflectively, as it does a real
    // interface channel.
    static const KyClassInfo& classInfoGetStatic() {
        using F = FakeInterfaceChannel;
        static const KyClassInfo info("TestInterfaceChannel", "", nullptr, [](KyClassInfo& c) {
            c.propertyAdd("device", &F::deviceGet, &F::deviceSet);
            c.propertyAdd("isPalink1", &F::isPalink1);
            c.propertyAdd("useRS232", &F::useRS232Get, &F::useRS232Set);
            c.methodAdd("idGet", &F::idGet);
            c.methodAdd("open", &F::open);
            c.methodAdd("close", &F::close);
        });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    // Keeps a reference to the shared record; the Observed must outlive every channel made from
    // it.
    explicit FakeInterfaceChannel(Observed& obs) : obs_(obs) {}

    KyString deviceGet() const { return device_; }
    void deviceSet(const KyString& d) { device_ = d; }
    // True for "P1-one", false for "P2-two" in the first-generation test.
    bool isPalink1() const { return device_.startsWith("P1"); }
    bool useRS232Get() const { return rs232_; }
    // Logs "useRS232:<device>" after storing the flag, so the test can check this call came before
    // the "idGet:<device>" entry.
    void useRS232Set(bool on) {
        rs232_ = on;
        obs_.call("useRS232:" + device_);
    }
    // Reports the interface channel's class name, so the maintenance handles this object like a
    // real interface channel.
    KyString classNameGet() const override { return KyChannelIoPalink::classNameGetStatic(); }
    // Logs the read before formatting the id from the device name; the test waits for
    // "idGet:P2-two" to know the device pass reached the second device.
    KyString idGet() const override {
        obs_.call("idGet:" + device_);
        return KyChannelIoPalink::idStringFormat(device_);
    }
    // Never opens; the remaining overrides do nothing and report fixed values.
    bool open() override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    bool isConfigured() const override { return true; }
    KyString lastErrorGet() const override { return "never opens"; }
    void flush() override {}
    void write(const KyBinBuffer&) override {}
    size_t read(char*, size_t, int) override { return 0; }
    uint32_t speedGet() const override { return 0; }
    void speedSet(uint32_t) override {}

private:
    Observed& obs_;
    KyString device_;  // the maintenance thread's own object: no lock
    bool rs232_ = false;
};

// A real master whose instrument check answers as the test decides.
class FakeMaster : public KyRpcMaster {
public:
    // Keeps a reference to the shared record, which must outlive the master.
    explicit FakeMaster(Observed& obs) : obs_(obs) {}
    // Reads the channel id before taking obs_.lock: an interface channel's idGet takes that same
    // non-recursive mutex through call(), so reading it while holding the lock would deadlock. It
    // then counts the check, and for the held id it flags the hold, wakes the test and blocks
    // until released. Because released is never reset, later checks of that id pass straight
    // through. The result is true only for ids in answering.
    bool check() override {
        const KyString id = channel()->idGet();
        std::unique_lock l(obs_.lock);
        ++obs_.checks[id];
        if (id == obs_.checkHeldFor) {
            obs_.checkHeld = true;
            obs_.changed.notify_all();
            obs_.changed.wait(l, [&] { return obs_.released; });
        }
        return obs_.answering.count(id) > 0;
    }

private:
    Observed& obs_;
};

// Narrows what the maintenance sees: serial enumeration can be made to fail, interface devices
// come from Observed::devices, interface channels and masters are fakes, and everything else goes
// to the base Environment.
class FakeEnvironment : public Maintain::Environment {
public:
    FakeEnvironment(TDmCore& core, Observed& obs) : Environment(core), obs_(obs) {}
    // While serialThrows is above zero, each call uses up one, records "serial!" directly (the
    // lock is already held, so call() would lock it again) and throws. Otherwise it records
    // "serial" and returns the base enumeration, which finds the published ports.
    KyVariant serialPortsEnumerate() override {
        {
            std::lock_guard l(obs_.lock);
            if (obs_.serialThrows > 0) {
                --obs_.serialThrows;
                obs_.calls.push_back("serial!");
                throw KyException::plain("serial enumeration failed on purpose");
            }
        }
        obs_.call("serial");
        return Environment::serialPortsEnumerate();
    }
    // Builds one single-item collection per device under the lock, then records "devices" after
    // the list is complete; looksWait treats that entry as the end of a look.
    KyVariant interfaceDevicesEnumerate() override {
        KyVariant list = KyVariant::collection();
        {
            std::lock_guard l(obs_.lock);
            for (const KyString& d : obs_.devices) list.append(KyVariant::collection({d}));
        }
        obs_.call("devices");
        return list;
    }
    // Only the interface class name yields a FakeInterfaceChannel; any other class, such as the
    // serial one, gets the base environment's real channel.
    KyIntfPtr<KyChannelIoIntf> channelCreate(const KyString& className) override {
        if (className == KyChannelIoPalink::classNameGetStatic())
            return KyIntfPtr<KyChannelIoIntf>(new FakeInterfaceChannel(obs_));
        return Environment::channelCreate(className);
    }
    // Every master the maintenance creates is a FakeMaster on the same record, so checks are
    // counted and decided by the test.
    KyIntfPtr<KyRpcMasterIntf> masterCreate() override {
        return KyIntfPtr<KyRpcMasterIntf>(new FakeMaster(obs_));
    }

private:
    Observed& obs_;
};

// A pseudo-terminal published as a simulator port; unplugged by its destructor.
class Port {
public:
    // Opens a pseudo-terminal master, grants and unlocks its slave, then publishes a symlink under
    // the simulator ports folder pointing at the slave's path. Any stale link of that name is
    // removed first, since QFile::link fails on an existing file. The id is formatted from the
    // link's path, not the terminal's.
    explicit Port(const QString& name) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        grantpt(master_);
        unlockpt(master_);
        QDir().mkpath(KyChannelIoUart::simPortsFolderGet());
        link_ = QDir(KyChannelIoUart::simPortsFolderGet()).filePath(name);
        QFile::remove(link_);
        EXPECT_TRUE(QFile::link(QString::fromUtf8(ptsname(master_)), link_));
        id_ = KyChannelIoUart::idStringFormat(link_);
    }
    // Removes the link before closing the master, so the port vanishes from the enumeration before
    // its terminal number is freed.
    ~Port() {
        unplug();
        if (master_ >= 0) ::close(master_);
    }
    // Removes only the link; the master stays open until destruction, so the terminal number is
    // not handed to another terminal meanwhile.
    void unplug() { QFile::remove(link_); }
    // The channel id while plugged in.
    KyString idGet() const { return id_; }

private:
    int master_ = -1;
    QString link_;
    KyString id_;
};

// Each test gets a fresh core whose workspace implementation is a FakeWorkspace and whose
// maintenance uses a FakeEnvironment, with every workspace request recorded.
class BranchMaintainTest : public CoreTest {
protected:
    // Clears the ports folder so links left by another run are not enumerated, installs the fake
    // workspace and environment before any maintenance thread starts, then drains pending events.
    void SetUp() override {
        CoreTest::SetUp();
        QDir(KyChannelIoUart::simPortsFolderGet()).removeRecursively();
        core_ = std::make_unique<TDmCore>();
        ws_ = kyMake<FakeWorkspace>();
        core_->ws().impl() = KyVariant(ws_);
        env_ = std::make_shared<FakeEnvironment>(*core_, obs_);
        core_->branchAutoMaintainGet().environmentSet(env_);
        ASSERT_TRUE(testutil::pumpDrain(*core_));
        // Carries out the requests as the script would, on the GUI thread.
        requests_.thrower = [this](const EventRecorder::Entry& e) {
            // Applies branch additions by registering the request's master's channel, so the
            // branch's id follows that channel; removals drop by name. An add without a master or
            // channel, and any other request, leaves the workspace unchanged.
            if (e.id == WorkspaceRequest::workspaceRequestBranchAdd) {
                const auto master =
                    WorkspaceRequest::ioMasterOf(e.payload).asIntf<KyRpcMasterIntf>();
                if (master && master->channel())
                    ws_->branchSet(master->channel(), WorkspaceRequest::branchNameOf(e.payload));
            } else if (e.id == WorkspaceRequest::workspaceRequestBranchRemove) {
                ws_->branchDrop(WorkspaceRequest::branchNameOf(e.payload));
            }
        };
    }
    // Pauses the thread before destroying the core, so no look runs against a core being torn
    // down; then removes the published ports.
    void TearDown() override {
        if (core_) core_->branchesAutoCreatePause();
        core_.reset();
        QDir(KyChannelIoUart::simPortsFolderGet()).removeRecursively();
    }

    // Turning the option off and then on makes the thread start even if it was already on; the
    // assertion confirms it left Idle.
    void maintainStart() {
        core_->autoCreateBranchesSet(false);
        core_->autoCreateBranchesSet(true);
        ASSERT_NE(core_->branchAutoMaintainGet().stateGet(), KyThread::Idle);
    }
    // Starts the maintenance with an instrument answering on `port`, whose check
    // waits for checkRelease(); returns once that check is held.
    void maintainStartHoldingCheckOf(const KyString& port) {
        {
            // Set before the thread starts, so the very first check of that port already holds and
            // answers.
            std::lock_guard l(obs_.lock);
            obs_.checkHeldFor = port;
            obs_.answering.insert(port);
        }
        maintainStart();
        // Gives the first look up to 5 s to reach the held check; the wait predicate reads
        // checkHeld under the same lock that FakeMaster sets it under.
        std::unique_lock l(obs_.lock);
        ASSERT_TRUE(
            obs_.changed.wait_for(l, std::chrono::seconds(5), [&] { return obs_.checkHeld; }));
    }
    // Released is never reset, so every later check of the held id also passes without waiting.
    void checkRelease() {
        std::lock_guard l(obs_.lock);
        obs_.released = true;
        obs_.changed.notify_all();
    }
    // Waits until the thread has finished n more looks (the device pass ends a look).
    bool looksWait(int n) {
        // The target is the current "devices" count plus n; the deadline is 2500 ms per look plus
        // 3000 ms, for example 8000 ms for n = 2.
        const int target = obs_.countOf("devices") + n;
        return testutil::waitFor([&] { return obs_.countOf("devices") >= target; },
                                 2500 * n + 3000);
    }
    // Returns the recorded requests with that id in the order they were posted.
    std::vector<EventRecorder::Entry> requestsOf(uint32_t id) const {
        std::vector<EventRecorder::Entry> out;
        for (const auto& e : requests_.entries)
            if (e.id == id) out.push_back(e);
        return out;
    }

    // Declared first, so it is destroyed last, after core_ and env_, which hold references to it.
    Observed obs_;
    std::unique_ptr<TDmCore> core_;
    KyIntfPtr<FakeWorkspace> ws_;
    std::shared_ptr<FakeEnvironment> env_;
    EventRecorder requests_{WorkspaceRequest::category};
};

// Matches a brace-wrapped GUID in uppercase hex, in groups of 8, 4, 4, 4 and 12 digits.
const QRegularExpression kGuid(
    "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");

}  // namespace

TEST_F(BranchMaintainTest, RequestsCarryTheirPayloadsAndNamesAreProposed) {
    auto master = KyRpcMaster::create();
    // The last two arguments arrive in the payload as p2p = true and autoStart = false, as checked
    // below.
    core_->branchAdd("b1", "first", KyIntfPtr<KyRpcMasterIntf>(master.get()), true, false);
    core_->branchRemove("b2");
    ASSERT_TRUE(testutil::pumpDrain(*core_));

    const auto adds = requestsOf(WorkspaceRequest::workspaceRequestBranchAdd);
    ASSERT_EQ(adds.size(), 1u);
    const KyVariant& p = adds[0].payload;
    EXPECT_EQ(WorkspaceRequest::workspaceIdOf(p), core_->ws().idGet());
    EXPECT_EQ(WorkspaceRequest::branchNameOf(p), "b1");
    EXPECT_EQ(WorkspaceRequest::valueOf(p).asString(), "first");
    EXPECT_EQ(WorkspaceRequest::ioMasterOf(p).asObject().get(), master.get());
    EXPECT_TRUE(WorkspaceRequest::p2pOf(p));
    EXPECT_FALSE(WorkspaceRequest::autoStartOf(p));
    const auto removes = requestsOf(WorkspaceRequest::workspaceRequestBranchRemove);
    ASSERT_EQ(removes.size(), 1u);
    // A removal payload carries only two entries, unlike an addition's.
    EXPECT_EQ(removes[0].payload.count(), 2u);
    EXPECT_EQ(WorkspaceRequest::branchNameOf(removes[0].payload), "b2");

    // Each call proposes a new GUID, so two calls never match.
    const KyString a = core_->autoBranchNameGet();
    EXPECT_TRUE(kGuid.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, core_->autoBranchNameGet());

    // The default name follows the branch count: "Branch 0" with none, "Branch 3" after three are
    // set.
    EXPECT_EQ(core_->defaultBranchNameGet(), "Branch 0");
    ws_->branchSet("uart:/x", "A");
    ws_->branchSet("uart:/y", "B");
    ws_->branchSet("uart:/z", "C");
    EXPECT_EQ(core_->defaultBranchNameGet(), "Branch 3");
}

TEST_F(BranchMaintainTest, WithAutoCreateOffActivateAllRequestsEachBranchAndStartsNoThread) {
    ws_->branchSet("uart:/a", "A");
    ws_->branchSet("uart:/b", "B");
    // With the option off, activating all posts one activate request per branch and neither
    // activate nor continue starts the thread.
    core_->autoCreateBranchesSet(false);

    core_->branchesActivateAll();
    EXPECT_EQ(core_->branchAutoMaintainGet().stateGet(), KyThread::Idle);
    core_->branchesAutoCreateContinue();
    EXPECT_EQ(core_->branchAutoMaintainGet().stateGet(), KyThread::Idle);
    ASSERT_TRUE(testutil::pumpDrain(*core_));
    // The requests follow the workspace's branch order, A then B.
    const auto acts = requestsOf(WorkspaceRequest::workspaceRequestBranchActivate);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(WorkspaceRequest::branchNameOf(acts[0].payload), "A");
    EXPECT_EQ(WorkspaceRequest::branchNameOf(acts[1].payload), "B");
    EXPECT_EQ(WorkspaceRequest::workspaceIdOf(acts[1].payload), core_->ws().idGet());

    // No branch is active: deactivating all asks nothing.
    core_->branchesDeactivateAll();
    // No Activated event has been seen yet, so no deactivate request is posted.
    ASSERT_TRUE(testutil::pumpDrain(*core_));
    EXPECT_TRUE(requestsOf(WorkspaceRequest::workspaceRequestBranchDeactivate).empty());

    // Once one is active, every branch is asked.
    KyEventDispatcher::eventPost(
        WorkspaceBranch::category, WorkspaceBranch::Activated,
        WorkspaceBranch::payload(WorkspaceBranch::Activated, core_->ws().idGet(), "A", {}));
    // The drained Activated event tells the core that a branch is active, so the next
    // deactivate-all asks both branches.
    ASSERT_TRUE(testutil::pumpDrain(*core_));
    core_->branchesDeactivateAll();
    ASSERT_TRUE(testutil::pumpDrain(*core_));
    EXPECT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchDeactivate).size(), 2u);
}

TEST_F(BranchMaintainTest, ActivateAllStartsTheThreadWhenOnAndDeactivateAllStopsIt) {
    core_->autoCreateBranchesSet(true);
    // A pause before activating does not stop activate-all from starting the thread;
    // deactivate-all stops it, continue restarts it, and turning the option off stops it again.
    core_->branchesAutoCreatePause();
    core_->branchesActivateAll();
    EXPECT_NE(core_->branchAutoMaintainGet().stateGet(), KyThread::Idle);
    core_->branchesDeactivateAll();
    EXPECT_EQ(core_->branchAutoMaintainGet().stateGet(), KyThread::Idle);
    core_->branchesAutoCreateContinue();
    EXPECT_NE(core_->branchAutoMaintainGet().stateGet(), KyThread::Idle);
    core_->autoCreateBranchesSet(false);
    EXPECT_EQ(core_->branchAutoMaintainGet().stateGet(), KyThread::Idle);
}

TEST_F(BranchMaintainTest, APortWhereAnInstrumentAnswersGetsOneBranchAndLosesItWhenUnplugged) {
    Port meter("meter");
    Port silent("silent");
    {
        std::lock_guard l(obs_.lock);
        // Only the meter answers; the silent port's checks return false.
        obs_.answering.insert(meter.idGet());
    }
    maintainStart();

    auto addsFor = [&] { return requestsOf(WorkspaceRequest::workspaceRequestBranchAdd); };
    ASSERT_TRUE(testutil::waitFor([&] { return addsFor().size() == 1; }, 5000));
    const KyVariant p = addsFor()[0].payload;
    const KyString name = WorkspaceRequest::branchNameOf(p);
    EXPECT_TRUE(kGuid.match(name).hasMatch()) << name.toStdString();
    EXPECT_EQ(WorkspaceRequest::valueOf(p).asString(), "");
    EXPECT_TRUE(WorkspaceRequest::p2pOf(p));
    EXPECT_TRUE(WorkspaceRequest::autoStartOf(p));
    const auto master = WorkspaceRequest::ioMasterOf(p).asIntf<KyRpcMasterIntf>();
    ASSERT_TRUE(master);
    EXPECT_EQ(master->channel()->idGet(), meter.idGet());
    // The maintenance only requests the branch; the master it hands over is not active.
    EXPECT_FALSE(master->isActive());

    // The silent port is tried again on every look, closed each time, never given a branch.
    ASSERT_TRUE(testutil::waitFor([&] { return obs_.checksOf(silent.idGet()) >= 2; }, 8000));
    // One further look must not add a second branch for the meter nor check it again: a port that
    // got its branch is skipped.
    ASSERT_TRUE(looksWait(1));
    EXPECT_EQ(addsFor().size(), 1u);
    EXPECT_EQ(obs_.checksOf(meter.idGet()), 1);
    {
        // Closed again: another opener gets the exclusive port.
        KyChannelIoUart probe;
        // The silent port must be free between looks: the probe opens it once the maintenance has
        // closed it.
        probe.portSet(QDir(KyChannelIoUart::simPortsFolderGet()).filePath("silent"));
        EXPECT_TRUE(testutil::waitFor([&] {
            const bool ok = probe.open();
            probe.close();
            return ok;
        }));
    }

    // Removing the link makes the port vanish from the enumeration, which must lead to exactly one
    // removal of its branch.
    meter.unplug();
    ASSERT_TRUE(testutil::waitFor(
        [&] { return requestsOf(WorkspaceRequest::workspaceRequestBranchRemove).size() == 1; },
        5000));
    EXPECT_EQ(WorkspaceRequest::branchNameOf(
                  requestsOf(WorkspaceRequest::workspaceRequestBranchRemove)[0].payload),
              name);
    // Two more looks without the port post no second removal and no new addition.
    ASSERT_TRUE(looksWait(2));
    EXPECT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchRemove).size(), 1u);
    EXPECT_EQ(addsFor().size(), 1u);
}

TEST_F(BranchMaintainTest, ALoadedBranchsPortGetsNoSecondBranchAndNoRemoval) {
    Port loaded("loaded");
    // A branch present before the thread starts, by fixed id, makes the port skipped: it is never
    // checked, and its unplugging removes nothing.
    ws_->branchSet(loaded.idGet(), "Loaded");
    {
        std::lock_guard l(obs_.lock);
        obs_.answering.insert(loaded.idGet());
    }
    maintainStart();
    ASSERT_TRUE(looksWait(2));
    loaded.unplug();
    ASSERT_TRUE(looksWait(2));
    ASSERT_TRUE(testutil::pumpDrain(*core_));
    EXPECT_EQ(obs_.checksOf(loaded.idGet()), 0);
    EXPECT_TRUE(requestsOf(WorkspaceRequest::workspaceRequestBranchAdd).empty());
    EXPECT_TRUE(requestsOf(WorkspaceRequest::workspaceRequestBranchRemove).empty());
}

TEST_F(BranchMaintainTest, AFirstGenerationInterfaceIsSetToRs232BeforeItsIdIsRead) {
    {
        std::lock_guard l(obs_.lock);
        // "P1-one" is first generation, "P2-two" is not.
        obs_.devices = {"P1-one", "P2-two"};
    }
    maintainStart();
    // Pauses as soon as the second device's id was read, so the recorded calls cover one device
    // pass.
    ASSERT_TRUE(testutil::waitFor([&] { return obs_.countOf("idGet:P2-two") >= 1; }, 5000));
    core_->branchesAutoCreatePause();

    std::vector<KyString> ops;
    {
        std::lock_guard l(obs_.lock);
        // Device names contain '-', pass markers do not, so this keeps only the channel
        // operations.
        for (const KyString& c : obs_.calls)
            if (c.contains("-")) ops.push_back(c);
    }
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[0], "useRS232:P1-one");
    EXPECT_EQ(ops[1], "idGet:P1-one");
    EXPECT_EQ(ops[2], "idGet:P2-two");
    // The second-generation device is never switched to RS232.
    EXPECT_EQ(obs_.countOf("useRS232:P2-two"), 0);
}

TEST_F(BranchMaintainTest, AThrowInTheSerialPassSkipsOnlyThatLook) {
    KyLog::entriesClear();
    {
        std::lock_guard l(obs_.lock);
        // Only the first serial enumeration throws.
        obs_.serialThrows = 1;
    }
    maintainStart();
    ASSERT_TRUE(looksWait(2));
    core_->branchesAutoCreatePause();

    std::vector<KyString> passes;
    {
        std::lock_guard l(obs_.lock);
        for (const KyString& c : obs_.calls)
            if (c == "serial" || c == "serial!" || c == "devices") passes.push_back(c);
    }
    // The first look ends at the throw, with no device pass after it, and each later look runs
    // serial then devices.
    ASSERT_GE(passes.size(), 5u);
    EXPECT_EQ(std::vector<KyString>(passes.begin(), passes.begin() + 5),
              (std::vector<KyString>{"serial!", "serial", "devices", "serial", "devices"}));
    bool logged = false;
    // The thrown message must reach the log.
    for (const auto& e : KyLog::entriesGet())
        logged = logged || e.text.contains("serial enumeration failed on purpose");
    EXPECT_TRUE(logged);
}

TEST_F(BranchMaintainTest, APauseReturnsWithinOneLookAndAContinueForgetsTheHandledPorts) {
    Port a("a-port");
    Port b("b-port");
    // Holds the first check on a-port, so the pause below arrives in the middle of a look.
    ASSERT_NO_FATAL_FAILURE(maintainStartHoldingCheckOf(a.idGet()));
    // The pause waits for the port being checked, then tries no other one.
    auto paused = std::async(std::launch::async, [&] { core_->branchesAutoCreatePause(); });
    // The state turns Stopping while the check is still held.
    EXPECT_TRUE(testutil::waitFor(
        [&] { return core_->branchAutoMaintainGet().stateGet() == KyThread::Stopping; }));
    checkRelease();
    // Once released, the pause must return within 5 s.
    ASSERT_EQ(paused.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // After the pause begins, b-port is never tried.
    EXPECT_EQ(obs_.checksOf(b.idGet()), 0);
    ASSERT_TRUE(testutil::pumpDrain(*core_));
    // The answering a-port still gets its addition, posted before the thread stopped.
    ASSERT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchAdd).size(), 1u);

    // The user removes the branch meanwhile; after a continue the port gets one again.
    ws_->branchDrop(WorkspaceRequest::branchNameOf(
        requestsOf(WorkspaceRequest::workspaceRequestBranchAdd)[0].payload));
    // The continue starts a run that no longer remembers a-port as handled, so with its branch
    // gone it gets a second addition.
    core_->branchesAutoCreateContinue();
    ASSERT_TRUE(testutil::waitFor(
        [&] { return requestsOf(WorkspaceRequest::workspaceRequestBranchAdd).size() == 2; }, 5000));
}

TEST_F(BranchMaintainTest, ABranchThatComesWhileItsPortIsCheckedGetsNoSecondOne) {
    Port a("a-port");
    ASSERT_NO_FATAL_FAILURE(maintainStartHoldingCheckOf(a.idGet()));
    // The branch appears while the port's check is still held.
    ws_->branchSet(a.idGet(), "User");
    checkRelease();
    ASSERT_TRUE(looksWait(2));
    ASSERT_TRUE(testutil::pumpDrain(*core_));
    // The port is checked only once; later looks see the branch and skip it.
    EXPECT_EQ(obs_.checksOf(a.idGet()), 1);
    // The test requires the maintenance to ask the workspace again after the check, so the branch
    // that appeared meanwhile stops the addition.
    EXPECT_TRUE(requestsOf(WorkspaceRequest::workspaceRequestBranchAdd).empty());
    EXPECT_EQ(ws_->branchNamesGet(), KyStringArray{"User"});
}
