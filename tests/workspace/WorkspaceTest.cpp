/*
 * Tests the workspace wrapper against the core script built beside the tests. They cover a missing
 * script and a wrong key, the default workspace, translation of its default name, the script's
 * "enumEval" called from both sides, and loading, saving and reloading XML stream files in a
 * temporary folder. They also cover reset, device request payloads, filtering of requests by
 * workspace id, and concurrent access from four threads. FakeBranch is registered as
 * "KyWorkspaceBranch" and TstWsEvent as an enumeration, each only while a guard object lives
 * inside a test. SetUp empties the event queue and the log, and Recorder only sees events once the
 * dispatcher pump runs.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "kycore/KyEnumeration.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyLocale.h"
#include "kycore/KyLog.h"
#include "kycore/KyMetaclass.h"
#include "kycore/KyReflectedObject.h"
#include "kycore/KyStreamXml.h"
#include "kycore/KyStringI18n.h"
#include "tests/workspace/WorkspaceTestUtil.h"

using namespace TrovikEvents;
using wstest::Recorder;
using wstest::scriptPath;

namespace {

// Stands in for the workspace branch (built with the branch model): what the
// workspace object relies on — "new"(name, owner), "name", "active",
// "workspaceId" and its own stream form.
class FakeBranch : public KyReflectedObject {
public:
    // The owner's "id" becomes workspaceId_; an empty owner gives an empty id. The round-trip test
    // checks that loaded branches carry the id of the workspace that made them.
    FakeBranch(const KyString& name = {}, const KyVariant& owner = {})
        : name_(name),
          workspaceId_(owner.isEmpty() ? KyString() : owner.propertyGet("id").asString()) {}
    // The class is registered with no parent class and two "new" forms, with 0 and 2 arguments;
    // the static local is built on the first call.
    static const KyClassInfo& classInfoGetStatic() {
        using B = FakeBranch;
        static const KyClassInfo info("KyWorkspaceBranch", "", nullptr, [](KyClassInfo& c) {
            c.classMethodAdd("new", 0,
                             [](const KyVariantArray&) { return KyVariant(kyMake<B>()); });
            // a[1] is the owner variant, handed on unchanged to the constructor.
            c.classMethodAdd("new", 2, [](const KyVariantArray& a) {
                return KyVariant(kyMake<B>(a[0].asString(), a[1]));
            });
            c.propertyAdd("name", &B::get_name, &B::set_name);
            c.propertyAdd("active", &B::get_active, &B::set_active);
            // Read-only, since workspaceId_ is fixed at construction.
            c.propertyAdd("workspaceId", &B::get_workspaceId);
            // Reads "name" and "description" only; "active" is never read, so a loaded branch
            // starts inactive.
            c.methodAdd("streamRead", 1, [](KyReflectedClassIntf& o, const KyVariantArray& a) {
                auto& b = dynamic_cast<B&>(o);
                auto s = a[0].asIntf<KyStreamIntf>();
                b.set_name(s->stringRead("name"));
                b.description_ = s->stringRead("description");
                return KyVariant();
            });
            // Writes the same two keys streamRead reads, so a saved branch reads back with its
            // name and description.
            c.methodAdd("streamWrite", 1, [](KyReflectedClassIntf& o, const KyVariantArray& a) {
                auto& b = dynamic_cast<B&>(o);
                auto s = a[0].asIntf<KyStreamIntf>();
                s->valueWrite("name", b.get_name());
                s->valueWrite("description", b.description_);
                return KyVariant();
            });
        });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    // Guarded because the four-thread test reads branch names while other threads are working on
    // the same branches.
    KyString get_name() const {
        std::lock_guard<std::mutex> l(lock_);
        return name_;
    }
    void set_name(const KyString& n) {
        std::lock_guard<std::mutex> l(lock_);
        name_ = n;
    }
    // active_ is atomic because two threads at a time set "active" on the same branch in the
    // concurrent test.
    bool get_active() const { return active_; }
    void set_active(bool on) { active_ = on; }
    KyString get_workspaceId() const { return workspaceId_; }

private:
    mutable std::mutex lock_;  // guards name_
    KyString name_;
    std::atomic<bool> active_{false};
    const KyString workspaceId_;
    KyString description_;  // only touched by stream reads and writes
};

// gtest makes a new fixture per test, so each test gets its own temporary folder, which goes away
// with dir_.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // process() returns false once nothing was delivered; draining here keeps events left over
        // from an earlier test out of this test's Recorders.
        while (KyEventDispatcher::process()) {  // nothing from an earlier test
        }
        // Cleared so logHas only finds entries made by this test.
        KyLog::entriesClear();
    }
    KyIntfPtr<KyStreamIntf> writeStream(const char* name) {
        return KyStreamXml::create(dir_.filePath(name), KyStreamIntf::ModeWrite);
    }
    KyIntfPtr<KyStreamIntf> readStream(const char* name) {
        return KyStreamXml::create(dir_.filePath(name), KyStreamIntf::ModeRead);
    }
    void fileWrite(const char* name, const QByteArray& text) {
        QFile f(dir_.filePath(name));
        // An ASSERT in a void helper returns only from the helper; the calling test carries on and
        // fails later on the unreadable file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A stream file holding `workspaceValue` as the value "workspace".
    void workspaceFileWrite(const char* name, const QByteArray& workspaceValue) {
        // Wraps the value in a minimal stream document of version 1, the same frame used by every
        // stored-file case.
        fileWrite(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kystream version=\"1\">\n" +
                            workspaceValue + "\n</kystream>\n");
    }
    static bool logHas(const KyString& part) { return wstest::logHas(part); }

    QTemporaryDir dir_;
};

// Two branches as the workspace object stores them.
const QByteArray kStoredWorkspace = R"(
  <value key="workspace" type="object" class="KyWorkspace">
    <value key="id" type="string">{11111111-2222-3333-4444-555555555555}</value>
    <value key="name" type="string">Lab</value>
    <context name="branches">
      <value key="count" type="uint32">2</value>
      <context name="branch0"><value key="name" type="string">COM1</value></context>
      <context name="branch1"><value key="name" type="string">COM2</value></context>
    </context>
  </value>)";

// An enumeration of some package, reached by the script's "enumEval".
class TstWsEvent : public KyEnumeration {
public:
    // The constructor is private, so this one static instance is what the "instance" class method
    // hands out.
    static TstWsEvent& instanceGet() {
        static TstWsEvent inst;
        return inst;
    }
    static const KyClassInfo& classInfoGetStatic() {
        static const KyClassInfo info(
            "TstWsEvent", "", &KyEnumeration::classInfoGetStatic(), [](KyClassInfo& c) {
                c.classMethodAdd("instance", 0, [](const KyVariantArray&) {
                    return KyVariant(KyIntfPtr<KyBaseIntf>(&instanceGet()));
                });
            });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

private:
    // Reloading is 2 and Loaded is 3; the tests expect enumEval to return exactly these numbers.
    TstWsEvent() : KyEnumeration("TstWsEvent", {{"Reloading", 2, ""}, {"Loaded", 3, ""}}) {}
};

// RAII: the enumeration is known only while this object lives, so no other test sees it.
struct EnumRegistered {
    EnumRegistered() { TstWsEvent::classInfoGetStatic().doRegister(); }
    ~EnumRegistered() { TstWsEvent::classInfoGetStatic().unregister(); }
};

struct FakeBranchRegistered {
    FakeBranchRegistered() { FakeBranch::classInfoGetStatic().doRegister(); }
    ~FakeBranchRegistered() { FakeBranch::classInfoGetStatic().unregister(); }
};

}  // namespace

// Each case must throw a message that gives both the reason and the path. After the failure,
// creating "KyWorkspace" through the metaclass must still throw, showing the failed constructor
// left no class registered.
TEST_F(WorkspaceTest, ScriptMissingOrKeyWrongThrowsAndRegistersNothing) {
    struct Case {
        KyString path;
        KyString key;
        const char* messagePart;
    } cases[] = {
        {dir_.filePath("kys/trovik.ckyse"), KyWorkspace::defaultScriptKey(), "does not exist"},
        {scriptPath(), "{00000000-0000-0000-0000-000000000000}", "does not accept the key"},
    };
    for (const auto& c : cases) {
        try {
            // If construction succeeds, the next line records a failure and the workspace is
            // destroyed at the end of the try block.
            KyWorkspace ws(c.path, c.key);
            ADD_FAILURE() << "no exception for " << c.messagePart;
        } catch (const KyException& e) {
            EXPECT_TRUE(e.messageGet().contains(c.messagePart)) << e.what();
            EXPECT_TRUE(e.messageGet().contains(c.path)) << e.what();
        }
        // Any argument would do here; the call must fail because the class is not registered at
        // all.
        EXPECT_THROW(KyMetaclass::get().objectNew("KyWorkspace", {"x"}), KyException);
    }
}

TEST_F(WorkspaceTest, RightKeyGivesTheDefaultWorkspace) {
    // The key has the same length as a workspace id in its braced form.
    EXPECT_EQ(KyWorkspace::defaultScriptKey().length(), 38);
    KyWorkspace ws(scriptPath());
    EXPECT_EQ(ws.idGet().length(), 38);
    // idGet mirrors the script object's "id" property.
    EXPECT_EQ(ws.idGet(), ws.impl().propertyGet("id").asString());
    EXPECT_EQ(ws.workspaceNameGet(), KyStringI18n::translate("Default Workspace"));
    EXPECT_TRUE(ws.branchNamesGet().empty());
    EXPECT_FALSE(ws.workspaceHasAnyActiveBranch());
    // branchCount is an unsigned 32-bit value even when it is zero.
    EXPECT_EQ(ws.impl().propertyGet("branchCount").kind(), KyVariant::Kind::UInt32);
    EXPECT_EQ(ws.impl().propertyGet("branches").count(), 0u);
    // defaultWsObjectGet builds a fresh object with its own id on each call, so it never matches
    // the wrapped one.
    EXPECT_NE(ws.defaultWsObjectGet().propertyGet("id").asString(),
              ws.idGet());  // a new object each time
    EXPECT_TRUE(ws.monitor());
    EXPECT_EQ(ws.monitor()->nameGet(), "trovik");
    // The script reports the workspace's own monitor as its progress monitor.
    EXPECT_EQ(ws.script()->progressMonitorGet().get(), ws.monitor().get());
}

TEST_F(WorkspaceTest, DefaultNameIsTranslated) {
    // The manager's locale settings can outlive the test, so the locale is restored after the
    // manager's scope ends.
    const QLocale saved = KyLocale::locale();
    {
        KyI18nManager mgr(nullptr, KyStringI18n::defaultDomain);
        mgr.translationSearchPathSet(QCoreApplication::applicationDirPath() +
                                     "/testdata/workspace/locale/");
        mgr.defaultLocaleSet("en_GB");
        // The default is en_GB and the current locale de_DE, so the name must come from the German
        // catalogue in testdata.
        mgr.currentLocaleSet("de_DE");
        KyWorkspace ws(scriptPath());
        EXPECT_EQ(ws.workspaceNameGet(), "Standard-Arbeitsbereich");
    }
    KyLocale::localeSet(saved);
}

TEST_F(WorkspaceTest, EngineFunctionsBothWays) {
    EnumRegistered reg;
    KyWorkspace ws(scriptPath());
    // The script object is reached through the workspace object's "__scriptHost" and then its
    // "script" property.
    const KyVariant machine = ws.impl().propertyGet("__scriptHost").propertyGet("script");
    EXPECT_EQ(ws.script()->call("enumEval", "TstWsEvent$$Loaded").asUInt32(), 3u);
    EXPECT_EQ(machine.call("enumEval", "TstWsEvent$$Reloading").asUInt32(), 2u);
    EXPECT_EQ(ws.script()->call("enumEval", "TstWsEvent$$Loaded").kind(), KyVariant::Kind::UInt32);
    // Bad inputs: no "$$" separator, an empty enumeration name, an unknown enumeration, an unknown
    // value, and a class name that is not this test's enumeration. Each must throw with a message
    // naming the input or, for the unknown value, the value.
    for (const char* bad : {"TstWsEvent", "$$Loaded", "NoSuchEnum$$Loaded", "TstWsEvent$$Nope",
                            "KyAssocContainer$$x"}) {
        try {
            machine.call("enumEval", bad);
            ADD_FAILURE() << bad;
        } catch (const KyException& e) {
            EXPECT_TRUE(e.messageGet().contains(bad) || e.messageGet().contains("Nope"))
                << e.what();
        }
    }
}

// Loading a file with no "workspace" value gives a new id and announces only workspaceReloading;
// workspaceLoaded comes later, from loadFinalize.
TEST_F(WorkspaceTest, LoadWithoutWorkspaceValueGivesANewIdAndAnnouncesIt) {
    KyWorkspace ws(scriptPath());
    const KyString before = ws.idGet();
    Recorder rec(Workspace::category);
    // missing.tvws is never written, so the stream holds no "workspace" value.
    ws.load(readStream("missing.tvws"));
    EXPECT_NE(ws.idGet(), before);
    // events refers to rec.events, so later drains append to this same vector.
    auto& events = rec.drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, uint32_t(KyWorkspaceEvent::workspaceReloading));
    // The payload has two items: the workspace id and the workspace object.
    ASSERT_EQ(events[0].payload.count(), 2u);
    EXPECT_EQ(Workspace::workspaceIdOf(events[0].payload), ws.idGet());
    EXPECT_EQ(Workspace::workspaceOf(events[0].payload).asObject().get(),
              ws.impl().asObject().get());
    EXPECT_EQ(ws.workspaceNameGet(), KyStringI18n::translate("Default Workspace"));

    // The second drain below appends workspaceLoaded, giving two recorded events.
    ws.impl().call("loadFinalize");
    rec.drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].id, uint32_t(KyWorkspaceEvent::workspaceLoaded));
    EXPECT_EQ(Workspace::workspaceIdOf(events[1].payload), ws.idGet());
    EXPECT_EQ(Workspace::workspaceOf(events[1].payload).asObject().get(),
              ws.impl().asObject().get());
}

TEST_F(WorkspaceTest, SaveLoadRoundTripKeepsIdNameAndBranches) {
    // Without the registration, the workspace could not build the stored branches.
    FakeBranchRegistered reg;
    workspaceFileWrite("stored.tvws", kStoredWorkspace);
    KyWorkspace ws(scriptPath());
    ws.load(readStream("stored.tvws"));
    EXPECT_EQ(ws.idGet(), "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(ws.workspaceNameGet(), "Lab");
    EXPECT_EQ(ws.branchNamesGet(), (KyStringArray{"COM1", "COM2"}));
    // Branches are made with their owner, after the id was read.
    const KyVariant branches = ws.impl().propertyGet("branches");
    for (const auto& b : branches.items())
        EXPECT_EQ(b.propertyGet("workspaceId").asString(), ws.idGet());

    {
        // commit writes the file; the inner scope then releases the stream before the file is read
        // back.
        auto out = writeStream("saved.tvws");
        ws.save(out);
        out->commit();
    }
    // A second workspace loading the saved file must rebuild the same id, name and branch count.
    KyWorkspace other(scriptPath());
    other.load(readStream("saved.tvws"));
    EXPECT_EQ(other.idGet(), ws.idGet());
    EXPECT_EQ(other.workspaceNameGet(), "Lab");
    EXPECT_EQ(other.branchNamesGet(), (KyStringArray{"COM1", "COM2"}));
    EXPECT_EQ(other.impl().propertyGet("branchCount").asUInt32(), 2u);
}

// Cases: a string value, an unknown class, another class, and a count of 1 with no "branch0"
// context. Each load must throw and leave the id and the wrapped object as they were.
TEST_F(WorkspaceTest, DamagedWorkspaceValueThrowsAndKeepsTheWorkspace) {
    FakeBranchRegistered reg;
    struct Case {
        const char* name;
        QByteArray value;
    } cases[] = {
        {"text.tvws", R"(<value key="workspace" type="string">not a workspace</value>)"},
        {"unknown.tvws", R"(<value key="workspace" type="object" class="NoSuchClass"/>)"},
        {"other.tvws", R"(<value key="workspace" type="object" class="KyAssocContainer"/>)"},
        {"nobranch.tvws", R"(<value key="workspace" type="object" class="KyWorkspace">
             <context name="branches"><value key="count" type="uint32">1</value></context>
           </value>)"},
    };
    KyWorkspace ws(scriptPath());
    const KyString id = ws.idGet();
    // Kept to compare object identity after each failed load.
    const KyVariant obj = ws.impl();
    Recorder rec(Workspace::category);
    for (const auto& c : cases) {
        workspaceFileWrite(c.name, c.value);
        EXPECT_THROW(ws.load(readStream(c.name)), KyException) << c.name;
        EXPECT_EQ(ws.idGet(), id) << c.name;
        EXPECT_EQ(ws.impl().asObject().get(), obj.asObject().get()) << c.name;
    }
    // No failed load may announce anything, not even workspaceReloading.
    EXPECT_TRUE(rec.drain().empty());

    // A null value is no workspace: nothing changes and nothing is announced.
    workspaceFileWrite("null.tvws", R"(<value key="workspace" type="null"/>)");
    ws.load(readStream("null.tvws"));
    EXPECT_EQ(ws.idGet(), id);
    EXPECT_TRUE(rec.drain().empty());
}

// reset drops the script and the workspace object and unregisters "KyWorkspace", but keeps the
// monitor and the id.
TEST_F(WorkspaceTest, ResetKeepsMonitorAndId) {
    KyWorkspace ws(scriptPath());
    const KyString id = ws.idGet();
    auto monitor = ws.monitor();
    ws.reset();
    EXPECT_EQ(ws.monitor().get(), monitor.get());
    EXPECT_EQ(ws.idGet(), id);
    EXPECT_FALSE(ws.script());
    EXPECT_TRUE(ws.impl().isEmpty());
    EXPECT_FALSE(KyMetaclass::get().hasClass("KyWorkspace"));
    ws.reset();  // twice is harmless
}

// Payloads have the form [target, [request, params]]. No parameters gives null, and a single
// argument is wrapped in a one-item collection. For example, rpcRequestPost("n1", 2080, 3u) gives
// ["n1", [2080, [3]]].
TEST_F(WorkspaceTest, DeviceRequestPayloads) {
    Recorder rec(ToDevice::category);
    const KyVariant list = KyVariant::collection({1, 2});
    KyWorkspace::rpcRequestPost("n1", 20);
    KyWorkspace::rpcRequestPost("n1", 2080, 3u);
    KyWorkspace::rpcRequestPost("all", 2080, list);
    KyWorkspace::customRequestPost("n2", "outdoorsSave");
    // Several arguments become one collection in the order they were given, and the list stays a
    // single item inside it.
    KyWorkspace::customRequestPost("n2", "five", 1, "b", 3.5, list, true);
    auto& ev = rec.drain();
    struct Case {
        uint32_t id;
        KyVariant payload;
    } want[] = {
        {ToDevice::toDeviceRpcRequest,
         KyVariant::collection({"n1", KyVariant::collection({20u, KyVariant::null})})},
        {ToDevice::toDeviceRpcRequest,
         KyVariant::collection(
             {"n1", KyVariant::collection({2080u, KyVariant::collection({3u})})})},
        {ToDevice::toDeviceRpcRequest,
         KyVariant::collection(
             {"all", KyVariant::collection({2080u, KyVariant::collection({list})})})},
        {ToDevice::toDeviceCustomRequest,
         KyVariant::collection({"n2", KyVariant::collection({"outdoorsSave", KyVariant::null})})},
        {ToDevice::toDeviceCustomRequest,
         KyVariant::collection(
             {"n2",
              KyVariant::collection({"five", KyVariant::collection({1, "b", 3.5, list, true})})})},
    };
    // One event per post, in the order posted.
    ASSERT_EQ(ev.size(), std::size(want));
    for (size_t i = 0; i < ev.size(); ++i) {
        EXPECT_EQ(ev[i].id, want[i].id) << i;
        EXPECT_TRUE(ev[i].payload == want[i].payload)
            << i << ": " << ev[i].payload.asString().toStdString();
    }
    // Kinds the handlers rely on: the number is unsigned 32-bit; no parameters
    // is null, not empty and not an empty collection; a collection stays one item.
    EXPECT_EQ(ToDevice::requestKeyOf(ev[0].payload).kind(), KyVariant::Kind::UInt32);
    EXPECT_EQ(ToDevice::requestParamsOf(ev[0].payload).kind(), KyVariant::Kind::Null);
    // A collection passed as the only argument is not spread out: it is still one item.
    EXPECT_EQ(ToDevice::requestParamsOf(ev[2].payload).count(), 1u);
    EXPECT_EQ(ToDevice::requestParamsOf(ev[2].payload).item(0), list);
    EXPECT_TRUE(ToDevice::isForAll(ev[2].payload));
    EXPECT_EQ(ToDevice::requestKeyOf(ev[3].payload).kind(), KyVariant::Kind::String);
}

// A request carrying another workspace id must leave no log entry. The same request with this
// workspace's id is handled and logs that no branch 'COM9' exists.
TEST_F(WorkspaceTest, RequestsForOtherWorkspacesAreIgnored) {
    KyWorkspace ws(scriptPath());
    using R = WorkspaceRequest;
    KyEventDispatcher::eventPost(R::category, R::workspaceRequestBranchActivate,
                                 R::payload("{another-workspace}", "COM9"));
    while (KyEventDispatcher::process()) {
    }
    EXPECT_FALSE(logHas("COM9"));
    KyEventDispatcher::eventPost(R::category, R::workspaceRequestBranchActivate,
                                 R::payload(ws.idGet(), "COM9"));
    while (KyEventDispatcher::process()) {
    }
    EXPECT_TRUE(logHas("names no branch 'COM9'"));
}

// Four threads run 300 rounds each. Each round reads properties, toggles "active" on branch t % 2
// (so two threads share each branch), calls enumEval and posts one workspaceLoaded, while the main
// thread runs the pump.
TEST_F(WorkspaceTest, ConcurrentCallsFromFourThreads) {
    FakeBranchRegistered reg;
    EnumRegistered enumReg;
    workspaceFileWrite("stored.tvws", kStoredWorkspace);
    KyWorkspace ws(scriptPath());
    ws.load(readStream("stored.tvws"));
    const KyVariant obj = ws.impl();
    const KyVariant machine = obj.propertyGet("__scriptHost").propertyGet("script");
    // Drained before the Recorder exists, so the count below holds only the events the threads
    // post.
    while (KyEventDispatcher::process()) {  // the reload announcement
    }
    Recorder rec(Workspace::category);
    std::atomic<int> running{4};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                EXPECT_EQ(obj.propertyGet("id").asString(),
                          "{11111111-2222-3333-4444-555555555555}");
                EXPECT_EQ(obj.propertyGet("branchNames").count(), 2u);
                EXPECT_EQ(obj.propertyGet("branchCount").asUInt32(), 2u);
                obj.propertyGet("hasAnyActiveBranch");
                obj.propertyGet("branches").item(t % 2).propertySet("active", i % 2 == 0);
                obj.propertyGet("name");
                EXPECT_EQ(machine.call("enumEval", "TstWsEvent$$Loaded").asUInt32(), 3u);
                obj.call("evtPost", uint32_t(KyWorkspaceEvent::workspaceLoaded), KyVariant::null);
            }
            --running;
        });
    // The pump runs meanwhile, as it does on the GUI thread.
    while (running > 0) KyEventDispatcher::process();
    for (auto& t : threads) t.join();
    // Delivers whatever was still queued after the threads joined.
    rec.drain();
    // 4 threads × 300 posts = 1200 events.
    EXPECT_EQ(rec.events.size(), 1200u);
}
