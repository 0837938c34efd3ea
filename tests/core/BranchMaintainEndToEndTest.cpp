// End to end: the automatic branch maintenance with the core script's
// workspace object, the real channels and masters, and simulated instruments
// on pseudo-terminals. Only the serial enumeration is narrowed, to the ports
// of the test, so that the machine's own ports stay out of it.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <mutex>
#include <set>

#include "CoreSimFixture.h"
#include "core/app/TDmCoreBranchAutoMaintain.h"
#include "core/events/TrovikEvents.h"
#include "kycomm/KyChannelIoUart.h"

using namespace coretest;
using namespace TrovikEvents;
using Maintain = TDmCore::BranchAutoMaintain;

namespace {

// Lists the test's published ports that the enumeration finds, then the
// other names of them given by the test (a terminal, a link to a link, as
// /dev/serial/by-id has) while they exist.
class TestPortsOnly : public Maintain::Environment {
public:
    using Environment::Environment;
    KyVariant serialPortsEnumerate() override {
        const KyVariant all = Environment::serialPortsEnumerate();
        KyVariant list = KyVariant::collection();
        std::lock_guard l(lock_);
        ++looks_;
        for (const KyVariant& e : all.items())
            if (ports_.count(e.item(0).asString())) list.append(e);
        for (const KyString& name : otherNames_)
            if (QFile::exists(name.qt())) list.append(KyVariant::collection({name, "serial"}));
        return list;
    }
    void portAllow(const KyString& port) {
        std::lock_guard l(lock_);
        ports_.insert(port);
    }
    void portForbid(const KyString& port) {
        std::lock_guard l(lock_);
        ports_.erase(port);
    }
    void otherNamesSet(const std::vector<KyString>& names) {
        std::lock_guard l(lock_);
        otherNames_ = names;
    }
    int looksGet() {
        std::lock_guard l(lock_);
        return looks_;
    }

private:
    std::mutex lock_;  // guards ports_ and looks_
    std::set<KyString> ports_;
    std::vector<KyString> otherNames_;
    int looks_ = 0;  // looks begun
};

class BranchMaintainEndToEndTest : public CoreSimTest {
protected:
    void SetUp() override {
        CoreSimTest::SetUp();
        ASSERT_TRUE(core->autoCreateBranchesGet());
        env = std::make_shared<TestPortsOnly>(*core);
        core->branchAutoMaintainGet().environmentSet(env);
        sim.portAdd("empty");  // nothing answers there
        sim.plugAll();
        for (const char* port : {"meter", "empty"}) env->portAllow(linkOf(port));
    }
    void TearDown() override {
        core->branchesAutoCreatePause();
        CoreSimTest::TearDown();
        for (int fd : held) ::close(fd);
    }

    KyString channelIdOf(const KyString& port) {
        return KyChannelIoUart::idStringFormat(linkOf(port));
    }
    // Waits until n more looks have ended, the pump running meanwhile.
    // A look lasts the interval and the check of the silent port; a loaded or
    // instrumented machine may take twice that.
    static constexpr int looksDeadlineMs(int n) {
        return (n + 1) * 2 * (Maintain::lookIntervalMs + Maintain::checkReplyTimeoutMs);
    }
    bool looksWait(int n) {
        const int target = env->looksGet() + n + 1;
        return testutil::waitFor([&] { return env->looksGet() >= target; }, looksDeadlineMs(n));
    }
    int requestsOf(uint32_t id) { return requests.countOf(WorkspaceRequest::category, id); }
    // The pseudo-terminal that the port's published link points to.
    KyString terminalOf(const KyString& port) { return QFile::symLinkTarget(linkOf(port).qt()); }
    // The same, held open until the test ends: a terminal the enumeration
    // lists by its number must not pass, once its port is unplugged, to a
    // port of another process (a test running beside this one), whose
    // instrument would then rightly get a branch. Held, its number stays
    // taken while its name goes with the port.
    KyString terminalHeld(const KyString& port) {
        const KyString terminal = terminalOf(port);
        const int fd = ::open(terminal.qt().toLocal8Bit().constData(),
                              O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0) << terminal.toStdString();
        if (fd >= 0) held.push_back(fd);
        return terminal;
    }
    // A user's branch on that name of a port, not started: its port is free.
    void userBranchAdd(const KyString& name, const KyString& portName) {
        auto master = masterOn("meter");
        KyVariant(master->channel()).propertySet("port", portName);
        core->branchAdd(name, "mine", master, false, false);
        ASSERT_TRUE(testutil::pumpDrain(*core));
    }

    std::shared_ptr<TestPortsOnly> env;
    std::vector<int> held;  // terminals held open
    EventRecorder requests{WorkspaceRequest::category};
    EventRecorder branchEvents{WorkspaceBranch::category};
};

const QRegularExpression kGuid(
    "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");

}  // namespace

TEST_F(BranchMaintainEndToEndTest, APluggedInInstrumentGetsOneBranchThatGoesWithItsPort) {
    core->branchesActivateAll();
    ASSERT_TRUE(testutil::waitFor([&] { return branches().size() == 1; }, looksDeadlineMs(2)));
    const KyString name = branches()[0];
    EXPECT_TRUE(kGuid.match(name).hasMatch()) << name.toStdString();
    EXPECT_EQ(core->ws().branchDescriptionGet(name), "");
    EXPECT_TRUE(core->ws().branchP2pGet(name));
    EXPECT_TRUE(core->ws().branchAutoStartGet(name));
    EXPECT_TRUE(core->ws().alreadyHaveBranchWithChannelId(channelIdOf("meter"), false));
    EXPECT_EQ(core->ws().branchNameFindByChannelId(channelIdOf("meter")), name);
    EXPECT_FALSE(core->ws().alreadyHaveBranchWithChannelId(channelIdOf("empty"), false));
    EXPECT_EQ(core->ws().branchNameFindByChannelId(channelIdOf("empty")), "");

    // Later looks leave it alone, and the silent port never gets one.
    ASSERT_TRUE(looksWait(1));
    EXPECT_EQ(branches(), KyStringArray{name});
    EXPECT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchAdd), 1);

    ASSERT_EQ(sim.commandRun("unplug meter"), "ok");
    ASSERT_TRUE(testutil::waitFor([&] { return branches().empty(); }, looksDeadlineMs(2)));
    ASSERT_TRUE(looksWait(1));
    EXPECT_TRUE(branches().empty());
    EXPECT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchRemove), 1);
    EXPECT_EQ(branchEvents.countOf(WorkspaceBranch::category, WorkspaceBranch::Removed), 1);
    EXPECT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchAdd), 1);
    EXPECT_EQ(core->ws().branchNameFindByChannelId(channelIdOf("meter")), "");
}

TEST_F(BranchMaintainEndToEndTest, APortWhoseBranchWasLoadedGetsNoSecondOneAndKeepsIt) {
    core->branchAdd("Loaded", "kept", masterOn("meter"), false, false);
    ASSERT_TRUE(testutil::pumpDrain(*core));
    const QString file = dir.filePath("loaded.tvws");
    core->workspaceSave(file);
    core->workspaceLoad(file);
    ASSERT_TRUE(testutil::pumpDrain(*core));
    ASSERT_EQ(branches(), KyStringArray{"Loaded"});
    EXPECT_EQ(core->ws().branchNameFindByChannelId(channelIdOf("meter")), "Loaded");
    requests.entries.clear();

    core->branchesAutoCreateContinue();
    ASSERT_TRUE(looksWait(1));
    ASSERT_EQ(sim.commandRun("unplug meter"), "ok");
    ASSERT_TRUE(looksWait(1));
    ASSERT_TRUE(testutil::pumpDrain(*core));
    EXPECT_EQ(branches(), KyStringArray{"Loaded"});
    EXPECT_EQ(core->ws().branchDescriptionGet("Loaded"), "kept");
    EXPECT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchAdd), 0);
    EXPECT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchRemove), 0);
}

// The thread asks the workspace object from its own thread: a load replaces
// that object, so it pauses the thread and starts a new run after it, which
// forgets what the old workspace had.
TEST_F(BranchMaintainEndToEndTest, ALoadPausesTheMaintenanceAndStartsAFreshRunAfterIt) {
    const QString empty = dir.filePath("empty.tvws");
    core->workspaceSave(empty);
    // Idle stays idle.
    core->workspaceLoad(empty);
    EXPECT_EQ(core->branchAutoMaintainGet().stateGet(), KyThread::Idle);
    ASSERT_TRUE(testutil::pumpDrain(*core));

    core->branchesActivateAll();
    ASSERT_TRUE(testutil::waitFor([&] { return branches().size() == 1; }, looksDeadlineMs(2)));
    const KyString first = branches()[0];

    // Recorded payloads would keep the old workspace, and its running branch
    // with the port open, alive.
    events.entries.clear();
    branchEvents.entries.clear();
    requests.entries.clear();
    core->workspaceLoad(empty);
    EXPECT_NE(core->branchAutoMaintainGet().stateGet(), KyThread::Idle);
    ASSERT_TRUE(testutil::pumpDrain(*core));
    EXPECT_EQ(core->ws().branchNameFindByChannelId(channelIdOf("meter")), "");
    // The instrument is still plugged in: the loaded workspace gets a branch for it.
    ASSERT_TRUE(testutil::waitFor([&] { return branches().size() == 1; }, 10000));
    EXPECT_NE(branches()[0], first);
    EXPECT_EQ(core->ws().branchNameFindByChannelId(channelIdOf("meter")), branches()[0]);
}

// A port has one branch whichever of its names the branch and the
// enumeration use: a user's branch on a link to a port and the terminal
// itself, or the reverse.
TEST_F(BranchMaintainEndToEndTest, AUsersBranchOnOneNameOfAPortKeepsOtherNamesFromABranch) {
    struct Case {
        const char* what;
        bool branchOnLink;  // else on the terminal; the enumeration lists the other name
    };
    for (const Case c : {Case{"branch on the link", true}, Case{"branch on the terminal", false}}) {
        SCOPED_TRACE(c.what);
        const KyString link = linkOf("meter");
        const KyString terminal = terminalOf("meter");
        ASSERT_TRUE(terminal.startsWith("/dev/"));
        userBranchAdd("User", c.branchOnLink ? link : terminal);
        if (c.branchOnLink) {
            env->portForbid(link);
            env->otherNamesSet({terminal});
        }
        EXPECT_EQ(core->ws().branchNameFindByChannelId(
                      KyChannelIoUart::idStringFormat(c.branchOnLink ? terminal : link)),
                  "User");

        core->branchesAutoCreateContinue();
        ASSERT_TRUE(looksWait(2));
        ASSERT_TRUE(testutil::pumpDrain(*core));
        EXPECT_EQ(branches(), KyStringArray{"User"});
        EXPECT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchAdd), 1);
        // The branch keeps the name its user chose.
        const auto master = core->ws().branchIoMasterGet("User").asIntf<KyRpcMasterIntf>();
        ASSERT_TRUE(master);
        EXPECT_EQ(KyVariant(master->channel()).propertyGet("port").asString(),
                  c.branchOnLink ? link : terminal);

        core->branchesAutoCreatePause();
        core->branchRemove("User");
        ASSERT_TRUE(testutil::pumpDrain(*core));
        requests.entries.clear();
        env->portAllow(link);
        env->otherNamesSet({});
    }
}

// The enumeration lists two names of one port in one look: the first gets
// the branch, the other none, also before the workspace has carried out the
// request; the branch still goes with its port.
TEST_F(BranchMaintainEndToEndTest, TwoNamesOfOnePortListedTogetherGetOneBranch) {
    const QString byId = dir.filePath("usb-Maker_Meter_4711-if00");
    ASSERT_TRUE(QFile::link(linkOf("meter").qt(), byId));
    env->otherNamesSet({terminalHeld("meter"), KyString(byId)});

    core->branchesActivateAll();
    ASSERT_TRUE(testutil::waitFor([&] { return branches().size() == 1; }, looksDeadlineMs(2)));
    const KyString name = branches()[0];
    ASSERT_TRUE(looksWait(1));
    EXPECT_EQ(branches(), KyStringArray{name});
    EXPECT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchAdd), 1);
    for (const KyString& other : {linkOf("meter"), terminalOf("meter"), KyString(byId)})
        EXPECT_EQ(core->ws().branchNameFindByChannelId(KyChannelIoUart::idStringFormat(other)),
                  name)
            << other.toStdString();

    ASSERT_EQ(sim.commandRun("unplug meter"), "ok");
    ASSERT_TRUE(testutil::waitFor([&] { return branches().empty(); }, looksDeadlineMs(2)));
    ASSERT_TRUE(looksWait(1));
    EXPECT_TRUE(branches().empty());
    EXPECT_EQ(requestsOf(WorkspaceRequest::workspaceRequestBranchAdd), 1);
}
