// The workspace branch as the core script sees it: by name through the class
// registry, with fake masters and fake node objects.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <thread>

#include "core/app/TrovikCoreReflection.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspaceBranch.h"
#include "kycore/KyClassRegistry.h"
#include "kycore/KyEnumeration.h"
#include "kycore/KyException.h"
#include "kycore/KyMetaclass.h"
#include "kycore/KyStreamXml.h"
#include "tests/common/TestUtil.h"
#include "tests/workspace/BranchFakes.h"
#include "tests/workspace/WorkspaceTestUtil.h"

using namespace TrovikEvents;
using namespace wstest;

namespace {

// Every branch in these tests is made through the metaclass by this name, so each fixture test
// depends on SetUp having registered the class first.
constexpr const char* kBranchClass = "KyWorkspaceBranch";

// The branch classes in the process-wide registry for one test, as a host
// that loads the core at run time registers them.
class BranchTest : public ::testing::Test {
protected:
    // Events left over from an earlier test are dispatched before the log is cleared, so a
    // Recorder made later in the test sees only that test's own events.
    void SetUp() override {
        while (KyEventDispatcher::process()) {
        }
        KyLog::entriesClear();
        // The core classes go into the process-wide registry through the accessor, as a host that
        // loads the core at run time would register them.
        trovik_core::reflectionInitDynamic(&KyClassRegistry::instanceGet);
    }
    void TearDown() override {
        // Pending events are dispatched before the classes are unregistered, so nothing posted
        // during the test is still queued when the branch class goes away.
        while (KyEventDispatcher::process()) {
        }
        trovik_core::reflectionUninitDynamic();
    }

    // A branch named name whose owner has the id wsId, made by name.
    static KyVariant branchNew(const KyString& name = "B1", const KyString& wsId = "ws-1") {
        // The two-argument "new" takes the branch name and an owner. The owner's id becomes
        // workspaceId, as the test at 201 checks with "ws-7".
        return KyMetaclass::get().objectNew(kBranchClass, {name, FakeOwner::make(wsId)});
    }
    static KyWorkspaceBranch& branchOf(const KyVariant& b) {
        // Casting a reference throws std::bad_cast when the object is not a branch, so a wrong
        // object fails the test loudly instead of yielding null.
        return dynamic_cast<KyWorkspaceBranch&>(*b.asObject());
    }
    static bool hasId(Recorder& rec, uint32_t id) {
        for (auto i : rec.idsGet())
            if (i == id) return true;
        return false;
    }
    // Starts the worker and waits until it has announced itself.
    static void activate(const KyVariant& b) {
        // The recorder exists before the write, so the Activated event posted from the worker
        // thread cannot slip past it.
        Recorder rec(WorkspaceBranch::category);
        b.propertySet("active", true);
        // ASSERT in a void helper returns only from the helper, so a caller goes on running even
        // if activation timed out.
        ASSERT_TRUE(testutil::waitFor([&] { return hasId(rec, WorkspaceBranch::Activated); }));
    }
    static KyStringArray idsOf(const KyVariant& list) { return list.asStringArray(); }
    static FakeNode& nodeOf(const KyVariant& n) { return dynamic_cast<FakeNode&>(*n.asObject()); }

    // Read streams re-create objects by class name, as the script engine does.
    KyIntfPtr<KyStreamIntf> streamOpen(const char* name, KyStreamIntf::OpenMode mode) {
        auto s = KyStreamXml::create(dir_.filePath(name), mode);
        // With the metaclass as object factory, the objects written by objectWrite (master, nodes,
        // container) are re-created by class name when the stream is read.
        s->objectFactorySet(&KyMetaclass::get());
        return s;
    }
    // A stored branch as the workspace file holds it, with the given nodes.
    void storedBranchWrite(const char* file, const KyStringArray& nodeIds,
                           const KyIntfPtr<FakeMaster>& master) {
        auto s = streamOpen(file, KyStreamIntf::ModeWrite);
        // The keys are written in the order that streamWrite produces, as the check at 361 shows.
        s->valueWrite("name", "COM3");
        s->valueWrite("p2p", false);
        s->valueWrite("autoStart", false);
        s->valueWrite("description", "Lab bench");
        // A null master writes no ioMaster key, so a stored branch without a master can be built.
        if (master) s->objectWrite("ioMaster", *master);
        auto nodes = kyMake<KyAssocContainer>();
        // The container is keyed by node id. Each fake node is written with its own id.
        for (const auto& id : nodeIds) nodes->append(id, FakeNode::make(id));
        s->objectWrite("nodes", *nodes);
        // The write is committed before branchWithNodes opens the same file for reading.
        s->commit();
    }
    // A branch read from a stored branch with nodes; those listed in online
    // are brought online at addresses 10, 11, ...
    KyVariant branchWithNodes(const KyStringArray& nodeIds, const KyStringArray& online = {},
                              const KyIntfPtr<FakeMaster>& master = FakeMaster::make("fake:1")) {
        // Every call writes the same file, nodes.xml, so a second call in one test replaces the
        // first one's contents.
        storedBranchWrite("nodes.xml", nodeIds, master);
        KyVariant b = branchNew();
        // streamRead is called by name with the stream wrapped in a variant, the way a script
        // calls it.
        b.call("streamRead", KyReflectedObject::streamAsVariant(
                                 *streamOpen("nodes.xml", KyStreamIntf::ModeRead)));
        // Addresses follow the position in online, not in nodeIds. With nodeIds {"n1","n2","n3"}
        // and online {"n2"}, n2 gets address 10, as checked at 353.
        for (size_t i = 0; i < online.size(); ++i) branchOf(b).nodeRestoreOnline(online[i], 10 + i);
        return b;
    }

    // gtest makes a new fixture object for each test, so this member is constructed before SetUp
    // and destroyed after TearDown.
    FakesRegistered fakes_;
    // Each test gets a fresh directory that is removed with the fixture, so "missing.xml" at 328
    // really does not exist.
    QTemporaryDir dir_;
};

}  // namespace

// For each writable property this checks the event id, the payload layout and whether writing the
// same value again posts another event.
TEST_F(BranchTest, PropertyWritesPostTheirEventOnlyOnChange) {
    const KyVariant master = KyVariant(FakeMaster::make("fake:1"));
    struct Case {
        const char* property;
        KyVariant value;
        uint32_t id;
        // extra is the expected fourth payload item. For a rename it is the old name, "B1", while
        // nameItem carries the new name, "B2".
        KyVariant extra;  // empty: no extra item
        KyString nameItem;
    } cases[] = {
        {"name", "B2", WorkspaceBranch::Renamed, "B1", "B2"},
        {"description", "bench", WorkspaceBranch::DescriptionChanged, "bench", "B1"},
        {"p2p", false, WorkspaceBranch::P2pSet, false, "B1"},
        {"autoStart", true, WorkspaceBranch::AutoStartSet, true, "B1"},
        {"ioMaster", master, WorkspaceBranch::IoMasterSet, {}, "B1"},
    };
    for (const auto& c : cases) {
        // A fresh branch per case starts from the defaults: name "B1", empty description, p2p
        // true, autoStart false.
        KyVariant b = branchNew();
        Recorder rec(WorkspaceBranch::category);
        b.propertySet(c.property, c.value);
        auto& ev = rec.drain();
        ASSERT_EQ(ev.size(), 1u) << c.property;
        EXPECT_EQ(ev[0].id, c.id) << c.property;
        const KyVariant& p = ev[0].payload;
        // The payload holds the workspace id, the branch name and the branch itself, plus the
        // extra when there is one. That gives 3 items for ioMaster and 4 for the others.
        ASSERT_EQ(p.count(), c.extra.isEmpty() ? 3u : 4u) << c.property;
        EXPECT_EQ(WorkspaceBranch::workspaceIdOf(p), "ws-1");
        EXPECT_EQ(WorkspaceBranch::branchNameOf(p), c.nameItem) << c.property;
        // Item 2 is compared by object identity, not by value.
        EXPECT_EQ(p.item(2).asObject().get(), b.asObject().get()) << c.property;
        if (!c.extra.isEmpty()) {
            EXPECT_EQ(p.item(3), c.extra) << c.property;
            // The kind is checked as well as the value, so a bool or string that arrives as
            // another kind fails the case.
            EXPECT_EQ(p.item(3).kind(), c.extra.kind()) << c.property;
        }

        // The same value again posts nothing, except for the master.
        b.propertySet(c.property, c.value);
        // drain returns everything recorded so far, including the event already checked. So 1
        // means the repeat posted nothing, and 2 means the master write posted again.
        EXPECT_EQ(rec.drain().size(), c.id == WorkspaceBranch::IoMasterSet ? 2u : 1u) << c.property;
    }

    // Unchanged values post nothing.
    KyVariant b = branchNew();
    Recorder rec(WorkspaceBranch::category);
    // Each value equals what a fresh branch already has. p2p defaults to true, while autoStart and
    // active start false.
    const std::pair<const char*, KyVariant> unchanged[] = {{"name", "B1"},
                                                           {"description", ""},
                                                           {"p2p", true},
                                                           {"autoStart", false},
                                                           {"active", false}};
    for (const auto& [property, value] : unchanged) b.propertySet(property, value);
    EXPECT_TRUE(rec.drain().empty());

    // A description emptied again is still one item; an object that is no
    // master leaves no master and still posts.
    b.propertySet("description", "x");
    // Going from "x" back to "" is a change, so it posts DescriptionChanged. Its empty string is
    // still kept as a fourth item of kind String (161-162).
    b.propertySet("description", "");
    b.propertySet("ioMaster", master);
    // A node is not a master. Setting it clears ioMaster but still posts IoMasterSet (event 3),
    // and without a master the branch can no longer activate (165).
    b.propertySet("ioMaster", FakeNode::make("n"));
    auto& ev = rec.drain();
    ASSERT_EQ(ev.size(), 4u);
    ASSERT_EQ(ev[1].payload.count(), 4u);
    EXPECT_EQ(ev[1].payload.item(3).kind(), KyVariant::Kind::String);
    EXPECT_EQ(ev[3].id, uint32_t(WorkspaceBranch::IoMasterSet));
    EXPECT_TRUE(b.propertyGet("ioMaster").isEmpty());
    EXPECT_FALSE(b.propertyGet("canActivate").asBool());
}

// Through the by-name evtPost, Removed payloads leave out the branch object, and empty extras are
// dropped while empty strings are kept.
TEST_F(BranchTest, EvtPostLeavesOutEmptyExtrasAndTheBranchOfRemoved) {
    KyVariant b = branchNew();
    Recorder rec(WorkspaceBranch::category);
    const KyVariant list = KyVariant::collection({1, 2});
    struct Case {
        uint32_t id;
        KyVariant extra;
        size_t count;
    } cases[] = {
        {WorkspaceBranch::Removed, {}, 2},
        {WorkspaceBranch::Removed, "x", 3},
        {WorkspaceBranch::Added, KyVariant::null, 3},
        {WorkspaceBranch::Added, "", 4},
        {WorkspaceBranch::Added, list, 4},
    };
    for (const auto& c : cases) b.call("evtPost", c.id, c.extra);
    auto& ev = rec.drain();
    ASSERT_EQ(ev.size(), std::size(cases));
    for (size_t i = 0; i < ev.size(); ++i) {
        EXPECT_EQ(ev[i].id, cases[i].id) << i;
        EXPECT_EQ(ev[i].payload.count(), cases[i].count) << i;
        EXPECT_EQ(WorkspaceBranch::branchNameOf(ev[i].payload), "B1") << i;
    }
    EXPECT_EQ(ev[1].payload.item(2), KyVariant("x"));
    // A collection extra is one payload item, not spread into several.
    EXPECT_TRUE(ev[4].payload.item(3) == list) << "a collection stays one item";
}

TEST_F(BranchTest, ReflectionByNameFollowsTheClassTable) {
    const KyMetaclassIntf& meta = KyMetaclass::get();
    // The zero-argument "new" gives a branch with no owner, and its workspaceId and name read as
    // empty strings.
    KyVariant plain = meta.objectNew(kBranchClass);
    EXPECT_EQ(plain.propertyGet("workspaceId").asString(), "");
    EXPECT_EQ(plain.propertyGet("name").asString(), "");
    // Only the 0- and 2-argument forms of "new" exist (208-210), so a single argument throws.
    EXPECT_THROW(meta.objectNew(kBranchClass, {"B1"}), KyException);
    KyVariant b = branchNew("B7", "ws-7");
    EXPECT_EQ(b.propertyGet("workspaceId").asString(), "ws-7");
    EXPECT_EQ(b.propertyGet("name").asString(), "B7");

    auto r = b.asIntf<KyReflectedClassIntf>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->typeNameGet(), kBranchClass);
    EXPECT_TRUE(r->hasClassMethod("new", 0));
    EXPECT_TRUE(r->hasClassMethod("new", 2));
    EXPECT_FALSE(r->hasClassMethod("new", 1));
    const std::pair<const char*, unsigned> methods[] = {{"evtPost", 2},
                                                        {"streamRead", 1},
                                                        {"streamWrite", 1},
                                                        {"nodeDiscard", 1},
                                                        {"nodeRemove", 1}};
    for (const auto& [method, args] : methods) EXPECT_TRUE(r->hasMethod(method, args)) << method;
    EXPECT_FALSE(r->isScripted());

    const KyStringArray own = {"workspaceId", "name",        "description", "p2p",
                               "canActivate", "active",      "autoStart",   "ioMaster",
                               "activeIds",   "activeNodes", "inactiveIds", "inactiveNodes",
                               "allIds",      "allNodes"};
    const KyStringArray names = r->propertyNamesGet();
    // 19 names are 5 inherited reflection properties followed by the branch's 14 own ones,
    // inherited ones first.
    ASSERT_EQ(names.size(), 19u);
    EXPECT_EQ(KyStringArray(names.begin(), names.begin() + 5),
              (KyStringArray{"type", "attributeNames", "propertyNames", "persistentPropertyNames",
                             "weakReference"}));
    EXPECT_EQ(KyStringArray(names.begin() + 5, names.end()), own);
    // Since no property is persistent, copyFrom between two branches copies nothing (246-247).
    EXPECT_TRUE(r->persistentPropertyNamesGet().empty());
    const KyStringArray writable = {"name",   "description", "p2p",
                                    "active", "autoStart",   "ioMaster"};
    for (const auto& p : own) {
        EXPECT_TRUE(r->propertyCanRead(p)) << p.toStdString();
        EXPECT_EQ(r->propertyCanWrite(p), writable.contains(p)) << p.toStdString();
        // Only p2p and autoStart have defaults, and both are true. A fresh branch still has
        // autoStart false (324); the default applies when a read stream lacks the key (331).
        const bool defaultTrue = p == "p2p" || p == "autoStart";
        EXPECT_EQ(r->propertyDefaultGet(p).isEmpty(), !defaultTrue) << p.toStdString();
        if (defaultTrue) {
            EXPECT_TRUE(r->propertyDefaultGet(p).asBool());
        }
        EXPECT_TRUE(r->propertyLabelGet(p).isEmpty());
    }

    // No persistent property: copying from a branch changes nothing; from
    // another kind of object it throws.
    KyVariant other = branchNew("B8");
    // Copying from another branch leaves b's name as "B7" because nothing is persistent.
    r->copyFrom(other.asObject());
    EXPECT_EQ(b.propertyGet("name").asString(), "B7");
    try {
        r->copyFrom(FakeNode::make("n").asObject());
        ADD_FAILURE();
    } catch (const KyException& e) {
        EXPECT_EQ(e.messageGet(), "Could not copy from object of different type");
    }

    // The weak reference does not keep the branch alive.
    KyVariant weak = b.call("asWeakReference");
    EXPECT_EQ(weak.asObject().get(), b.asObject().get());
    // r also refers to the branch, so it must be released before the branch can go away.
    r.reset();
    b = KyVariant();
    // With every strong reference gone the object is destroyed, and the weak reference then yields
    // null.
    EXPECT_TRUE(weak.asObject().get() == nullptr);
}

TEST_F(BranchTest, EventEnumerationByName) {
    // The event enumeration is looked up by class name, and its shared instance comes from the
    // class method "instance".
    const KyClassInfo* info = KyMetaclass::get().classInfoFind("KyWorkspaceBranchEvent");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isKindOf("KyEnumeration"));
    const KyMethodInfo* m = info->classMethodFind("instance", 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->descriptionGet(), "Access KyWorkspaceBranchEvent enumeration instance");
    const KyVariant inst = info->classMethodCall("instance", {});
    // Two calls to "instance" return the same object.
    EXPECT_EQ(inst.asObject().get(), info->classMethodCall("instance", {}).asObject().get());
    EXPECT_EQ(inst.asObject()->typeNameGet(), "KyWorkspaceBranchEvent");
    auto e = inst.asIntf<KyEnumerationIntf>();
    ASSERT_TRUE(e);
    const KyStringArray want = {"Added",     "Renamed",      "DescriptionChanged",
                                "Activated", "Deactivated",  "IoMasterSet",
                                "Removed",   "AutoStartSet", "P2pSet"};
    ASSERT_EQ(e->itemsGet().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(e->itemsGet()[i].name, want[i]);
        // Each value equals its index, so the order of want fixes the numbers. For example, P2pSet
        // is 8.
        EXPECT_EQ(e->itemsGet()[i].value, i);
        EXPECT_TRUE(e->itemsGet()[i].label.isEmpty());
    }
    EXPECT_EQ(inst.call("valueGet", "P2pSet").asUInt32(), uint32_t(WorkspaceBranch::P2pSet));
}

// Not a fixture: the registry of its own stands for a host that loads the core.
TEST(BranchPackage, ExportsRegisterWithTheHostsRegistryAndUnregisterInReverse) {
    // The registry is static, so the lambda needs no capture.
    static KyClassRegistry hostRegistry;
    const KyClassRegistryAccessor accessor = []() -> KyClassRegistry& { return hostRegistry; };

    const QByteArray path =
        (QCoreApplication::applicationDirPath() + "/libtrovik_core.so").toUtf8();
    // With RTLD_NOLOAD, dlopen returns a handle only if the library is already loaded in this
    // process. The handle's reference is dropped by dlclose at 318.
    void* lib = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto init = reinterpret_cast<void (*)()>(dlsym(lib, "__trovik_core_reflectionInit"));
    auto initDynamic = reinterpret_cast<void (*)(KyClassRegistryAccessor)>(
        dlsym(lib, "__trovik_core_reflectionInitDynamic"));
    auto uninitDynamic =
        reinterpret_cast<void (*)()>(dlsym(lib, "__trovik_core_reflectionUninitDynamic"));
    // The plain init export only has to exist and is never called here.
    EXPECT_NE(init, nullptr);
    ASSERT_NE(initDynamic, nullptr);
    ASSERT_NE(uninitDynamic, nullptr);

    // Unregistering before any registration leaves the host registry empty and must not fail.
    uninitDynamic();  // without a preceding start: nothing
    EXPECT_TRUE(hostRegistry.classNamesGet().empty());

    initDynamic(accessor);
    // Exactly two classes are registered, in this order, into the registry the accessor returns.
    EXPECT_EQ(hostRegistry.classNamesGet(),
              (KyStringArray{"KyWorkspaceBranch", "KyWorkspaceBranchEvent"}));
    EXPECT_EQ(hostRegistry.classFind("KyWorkspaceBranch"),
              &KyWorkspaceBranch::classInfoGetStatic());
    // This is a plain TEST, so SetUp never registered the core in the process-wide registry, and
    // it must still lack the branch class.
    EXPECT_EQ(KyClassRegistry::instanceGet().classFind("KyWorkspaceBranch"), nullptr)
        << "the process-wide registry is not touched";
    uninitDynamic();
    EXPECT_TRUE(hostRegistry.classNamesGet().empty());
    // After the last uninit the accessor is forgotten, so a further call changes nothing.
    uninitDynamic();  // the accessor is forgotten: nothing more
    dlclose(lib);
}

TEST_F(BranchTest, StreamDefaultsAndRoundTrip) {
    // A new branch does not start by itself; a stored one without the value does.
    KyVariant fresh = branchNew();
    EXPECT_FALSE(fresh.propertyGet("autoStart").asBool());
    EXPECT_TRUE(fresh.propertyGet("p2p").asBool());
    fresh.propertySet("description", "old");
    fresh.call("streamRead", KyReflectedObject::streamAsVariant(
                                 *streamOpen("missing.xml", KyStreamIntf::ModeRead)));
    EXPECT_EQ(fresh.propertyGet("name").asString(), "");
    EXPECT_TRUE(fresh.propertyGet("p2p").asBool());
    EXPECT_TRUE(fresh.propertyGet("autoStart").asBool());
    EXPECT_EQ(fresh.propertyGet("description").asString(), "");
    EXPECT_TRUE(fresh.propertyGet("ioMaster").isEmpty());
    EXPECT_EQ(fresh.propertyGet("allIds").count(), 0u);
    // workspaceId is untouched by reading because it comes from the owner, not the stream.
    EXPECT_EQ(fresh.propertyGet("workspaceId").asString(), "ws-1");

    // Stored with three nodes, one of them brought online before it is written again.
    while (KyEventDispatcher::process()) {
    }
    Recorder rec(WorkspaceBranch::category);
    // The branch stores n1, n2 and n3 with master "fake:3", and n2 is brought online at address
    // 10.
    KyVariant a = branchWithNodes({"n1", "n2", "n3"}, {"n2"}, FakeMaster::make("fake:3"));
    EXPECT_TRUE(rec.drain().empty()) << "reading a stream posts nothing";
    EXPECT_EQ(a.propertyGet("name").asString(), "COM3");
    EXPECT_FALSE(a.propertyGet("p2p").asBool());
    EXPECT_FALSE(a.propertyGet("autoStart").asBool());
    EXPECT_FALSE(a.propertyGet("active").asBool()) << "reading starts nothing";
    const KyVariant nodesA = a.propertyGet("allNodes");
    // Every node read back is owned by the branch that read it.
    for (const auto& n : nodesA.items())
        EXPECT_EQ(n.propertyGet("owner").asObject().get(), a.asObject().get());
    EXPECT_EQ(idsOf(a.propertyGet("activeIds")), (KyStringArray{"n2"}));
    const KyVariant n2 = a.propertyGet("activeNodes").item(0);
    EXPECT_EQ(nodeOf(n2).onlineStateGet(), uint32_t(WorkspaceNode::stateOnline));
    EXPECT_EQ(n2.propertyGet("device").propertyGet("ioAddr").asUInt32(), 10u);
    // The online node's device uses the branch's own master object.
    EXPECT_EQ(n2.propertyGet("device").propertyGet("ioMaster").asObject().get(),
              a.propertyGet("ioMaster").asObject().get());
    // The fake counts requestAll calls, and the one restore online made exactly one.
    EXPECT_EQ(nodeOf(n2).requestAlls_, 1);

    auto out = streamOpen("out.xml", KyStreamIntf::ModeWrite);
    a.call("streamWrite", KyReflectedObject::streamAsVariant(*out));
    out->commit();
    // The writer's keys match the order storedBranchWrite uses.
    EXPECT_EQ(out->valueKeysGet(),
              (KyStringArray{"name", "p2p", "autoStart", "description", "ioMaster", "nodes"}));

    // A branch with a different name and owner reads the file. It takes the stored name "COM3" but
    // keeps its own workspaceId, "ws-2".
    KyVariant b = branchNew("other", "ws-2");
    b.call("streamRead",
           KyReflectedObject::streamAsVariant(*streamOpen("out.xml", KyStreamIntf::ModeRead)));
    EXPECT_EQ(b.propertyGet("name").asString(), "COM3");
    EXPECT_FALSE(b.propertyGet("p2p").asBool());
    EXPECT_FALSE(b.propertyGet("autoStart").asBool());
    EXPECT_EQ(b.propertyGet("description").asString(), "Lab bench");
    EXPECT_EQ(b.propertyGet("workspaceId").asString(), "ws-2");
    auto master = b.propertyGet("ioMaster").asIntf<FakeMaster>();
    ASSERT_TRUE(master);
    EXPECT_EQ(master->channelIdGet(), "fake:3");
    // Offline nodes are written first, then the online one. Everything read back is offline, so
    // the order is n1, n3, n2.
    EXPECT_EQ(idsOf(b.propertyGet("allIds")), (KyStringArray{"n1", "n3", "n2"}))
        << "every node is stored, the online one last, and read back offline";
    EXPECT_EQ(b.propertyGet("activeIds").count(), 0u);
    EXPECT_EQ(idsOf(a.propertyGet("activeIds")), (KyStringArray{"n2"}))
        << "writing moves no node";
    const KyVariant nodesB = b.propertyGet("inactiveNodes");
    for (const auto& n : nodesB.items())
        EXPECT_EQ(n.propertyGet("owner").asObject().get(), b.asObject().get());
}

TEST_F(BranchTest, NodeRemoveAndDiscard) {
    // Nodes a and b are online at addresses 10 and 11; c and d stay offline.
    KyVariant b = branchWithNodes({"a", "b", "c", "d"}, {"a", "b"});
    EXPECT_EQ(idsOf(b.propertyGet("allIds")), (KyStringArray{"a", "b", "c", "d"}));
    EXPECT_EQ(idsOf(b.propertyGet("inactiveIds")), (KyStringArray{"c", "d"}));
    const KyVariant c = b.propertyGet("inactiveNodes").item(0);
    // A comma-separated category list records both branch and node events.
    Recorder rec("workspaceBranch,workspaceNode");

    try {
        b.call("nodeRemove", "a");
        ADD_FAILURE() << "an online node was removed";
    } catch (const KyException& e) {
        // Removing an online node throws, and the node stays active (398).
        EXPECT_EQ(e.messageGet(), "Could not remove device node 'a' while it's not Offline");
    }
    EXPECT_EQ(idsOf(b.propertyGet("activeIds")), (KyStringArray{"a", "b"}));

    b.call("nodeRemove", "c");
    // Removing an offline node posts workspaceNodeRemoved through the node itself.
    EXPECT_EQ(nodeOf(c).postedGet(), (std::vector<uint32_t>{WorkspaceNode::workspaceNodeRemoved}));
    EXPECT_EQ(idsOf(b.propertyGet("inactiveIds")), (KyStringArray{"d"}));
    // An unknown id is ignored without an exception.
    b.call("nodeRemove", "zz");

    // Discarding works on online and offline nodes alike. It returns false for an unknown id or a
    // node already discarded.
    EXPECT_TRUE(b.call("nodeDiscard", "a").asBool());
    EXPECT_TRUE(b.call("nodeDiscard", "d").asBool());
    EXPECT_FALSE(b.call("nodeDiscard", "zz").asBool());
    EXPECT_FALSE(b.call("nodeDiscard", "a").asBool());
    EXPECT_EQ(idsOf(b.propertyGet("allIds")), (KyStringArray{"b"}));

    auto& ev = rec.drain();
    // Only c's removal was recorded, because discarding posts no event.
    ASSERT_EQ(ev.size(), 1u) << "discarding posts nothing";
    EXPECT_EQ(ev[0].category, WorkspaceNode::category);
    EXPECT_EQ(ev[0].id, uint32_t(WorkspaceNode::workspaceNodeRemoved));
    EXPECT_EQ(WorkspaceNode::nodeIdOf(ev[0].payload), "c");
}

TEST_F(BranchTest, CanActivateTable) {
    struct Case {
        const char* what;
        KyIntfPtr<FakeMaster> master;
        bool openBefore;
        bool want;
    } cases[] = {
        {"no master", {}, false, false},
        {"master not ready", FakeMaster::make("fake:1", false), false, false},
        {"master already open", FakeMaster::make("fake:1"), true, false},
        {"ready and closed", FakeMaster::make("fake:1"), false, true},
    };
    for (const auto& c : cases) {
        KyVariant b = branchNew();
        if (c.master) b.propertySet("ioMaster", KyVariant(c.master));
        // The master is opened after it is set on the branch but before canActivate is read.
        if (c.openBefore) c.master->open();
        EXPECT_EQ(b.propertyGet("canActivate").asBool(), c.want) << c.what;
    }
}

TEST_F(BranchTest, ActivationRunsTheWorkerBetweenActivatedAndDeactivated) {
    KyVariant b = branchWithNodes({"n1", "n2"}, {"n1"});
    // This is the master re-created from the stream, not the object passed to branchWithNodes, so
    // its counters start at zero.
    auto master = b.propertyGet("ioMaster").asIntf<FakeMaster>();  // as read from the stream
    ASSERT_TRUE(master);
    Recorder rec(WorkspaceBranch::category);

    for (int round = 0; round < 2; ++round) {
        activate(b);
        EXPECT_TRUE(b.propertyGet("active").asBool());
        EXPECT_TRUE(master->isActive());
        EXPECT_FALSE(b.propertyGet("canActivate").asBool());
        // Activating an active branch posts nothing, which keeps the event count at 4 (465).
        b.propertySet("active", true);  // already active: nothing

        // The write returns only after the worker has stopped, so the checks just after it need no
        // wait.
        b.propertySet("active", false);  // returns once the worker has stopped
        EXPECT_FALSE(b.propertyGet("active").asBool());
        EXPECT_FALSE(master->isActive());
        EXPECT_EQ(master->closes_, round + 1);
    }
    EXPECT_EQ(master->opens_, 2);

    // The online node went offline at the first stop and stays stored.
    EXPECT_EQ(b.propertyGet("activeIds").count(), 0u);
    // n1 went offline at the first stop and is listed after n2, which was already offline.
    EXPECT_EQ(idsOf(b.propertyGet("inactiveIds")), (KyStringArray{"n2", "n1"}));
    EXPECT_EQ(nodeOf(b.propertyGet("inactiveNodes").item(1)).onlineStateGet(),
              uint32_t(WorkspaceNode::stateOffline));

    auto& ev = rec.drain();
    ASSERT_EQ(ev.size(), 4u);
    for (size_t i = 0; i < ev.size(); ++i) {
        const bool activated = i % 2 == 0;
        EXPECT_EQ(ev[i].id,
                  uint32_t(activated ? WorkspaceBranch::Activated : WorkspaceBranch::Deactivated));
        // Activated carries 3 items. Deactivated adds a fourth, the worker's log.
        ASSERT_EQ(ev[i].payload.count(), activated ? 3u : 4u);
        EXPECT_EQ(ev[i].payload.item(2).asObject().get(), b.asObject().get());
    }
    // A clean stop carries the worker's log: no entries.
    EXPECT_EQ(ev[1].payload.item(3).kind(), KyVariant::Kind::StringArray);
    EXPECT_EQ(ev[1].payload.item(3).count(), 0u);
}

TEST_F(BranchTest, AutoStartActivatesWhenItCanAndNeverDeactivates) {
    auto master = FakeMaster::make("fake:1");
    KyVariant b = branchNew();
    Recorder rec(WorkspaceBranch::category);
    // Turning autoStart on with no master starts nothing.
    b.propertySet("autoStart", true);  // no master: nothing starts
    b.propertySet("autoStart", false);
    b.propertySet("ioMaster", KyVariant(master));
    // With a master set, turning autoStart on starts the worker, which posts Activated.
    b.propertySet("autoStart", true);
    ASSERT_TRUE(testutil::waitFor([&] { return hasId(rec, WorkspaceBranch::Activated); }));
    // Turning autoStart off leaves the running worker alone; only the explicit stop at 489 posts
    // Deactivated.
    b.propertySet("autoStart", false);
    EXPECT_TRUE(b.propertyGet("active").asBool());
    b.propertySet("active", false);
    EXPECT_EQ(rec.idsGet(),
              (std::vector<uint32_t>{WorkspaceBranch::AutoStartSet, WorkspaceBranch::AutoStartSet,
                                     WorkspaceBranch::IoMasterSet, WorkspaceBranch::AutoStartSet,
                                     WorkspaceBranch::Activated, WorkspaceBranch::AutoStartSet,
                                     WorkspaceBranch::Deactivated}));
}

TEST_F(BranchTest, AStartThatCannotOpenIsAFailedActivation) {
    struct Case {
        const char* what;
        KyIntfPtr<FakeMaster> master;
        const char* logged;
    } cases[] = {
        {"no master", {}, "has no I/O master"},
        {"open fails", FakeMaster::make("fake:9", true, true), "fake:9 cannot be opened"},
    };
    for (const auto& c : cases) {
        KyLog::entriesClear();
        KyVariant b = branchNew();
        if (c.master) b.propertySet("ioMaster", KyVariant(c.master));
        // The IoMasterSet event from 509 is dispatched first, so rec sees only the start's
        // outcome.
        while (KyEventDispatcher::process()) {
        }
        Recorder rec(WorkspaceBranch::category);
        b.propertySet("active", true);
        // Deactivated with the error in its log, and never Activated.
        ASSERT_TRUE(testutil::waitFor([&] { return hasId(rec, WorkspaceBranch::Deactivated); }))
            << c.what;
        b.propertySet("active", false);  // ended already: nothing more
        EXPECT_FALSE(b.propertyGet("active").asBool()) << c.what;
        auto& ev = rec.drain();
        ASSERT_EQ(ev.size(), 1u) << c.what;
        EXPECT_EQ(ev[0].id, uint32_t(WorkspaceBranch::Deactivated)) << c.what;
        // The log in Deactivated holds a single line naming the failure, and the same text is in
        // the process log (525).
        const KyStringArray log = WorkspaceBranch::extraOf(ev[0].id, ev[0].payload).asStringArray();
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_TRUE(log[0].contains(c.logged)) << c.what;
        EXPECT_TRUE(logHas(c.logged)) << c.what;
        if (c.master) {
            EXPECT_FALSE(c.master->isActive()) << c.what;
        }
    }
}

TEST_F(BranchTest, QuickStartAndStopAlwaysPairTheAnnouncements) {
    auto master = FakeMaster::make("fake:1");
    KyVariant b = branchNew();
    b.propertySet("ioMaster", KyVariant(master));
    Recorder rec(WorkspaceBranch::category);
    for (int i = 0; i < 50; ++i) {
        b.propertySet("active", true);
        // Stopping right after starting can come before the worker's first step. Either way the
        // start and stop announcements are counted in pairs.
        b.propertySet("active", false);  // also when the worker has not begun yet
        EXPECT_FALSE(b.propertyGet("active").asBool());
        EXPECT_FALSE(master->isActive());
    }
    int activated = 0, deactivated = 0;
    for (auto id : rec.idsGet()) {
        activated += id == WorkspaceBranch::Activated;
        deactivated += id == WorkspaceBranch::Deactivated;
    }
    EXPECT_EQ(activated, deactivated);
    // Each Activated matches one open, so a start stopped before it began opened nothing.
    EXPECT_EQ(activated, master->opens_) << "a start stopped before it began opens nothing";
    // The master is closed on every stop, 50 in all, even when fewer opens happened.
    EXPECT_EQ(master->closes_, 50);
}

TEST_F(BranchTest, P2pChangeOnAnotherThreadSetsActiveNodesOffline) {
    KyVariant b = branchWithNodes({"n1", "n2"}, {"n1", "n2"});
    // p2p is set to true before the worker starts, so the switch to false at 558 is a real change.
    b.propertySet("p2p", true);
    activate(b);
    Recorder rec(WorkspaceBranch::category);
    // join makes the change complete before the checks. Both online nodes go offline while the
    // worker keeps running.
    std::thread([&] { b.propertySet("p2p", false); }).join();
    EXPECT_EQ(b.propertyGet("activeIds").count(), 0u);
    EXPECT_EQ(idsOf(b.propertyGet("inactiveIds")), (KyStringArray{"n1", "n2"}));
    EXPECT_TRUE(b.propertyGet("active").asBool()) << "the worker goes on in the new mode";
    b.propertySet("active", false);
    EXPECT_EQ(rec.idsGet(),
              (std::vector<uint32_t>{WorkspaceBranch::P2pSet, WorkspaceBranch::Deactivated}));
}

TEST_F(BranchTest, ReleasingAnActiveBranchStopsItsWorker) {
    auto master = FakeMaster::make("fake:1");
    KyVariant b = branchNew();
    b.propertySet("ioMaster", KyVariant(master));
    activate(b);
    Recorder rec(WorkspaceBranch::category);
    // Dropping the last reference stops the worker before the assignment returns, so the master is
    // already closed at 574.
    b = KyVariant();
    EXPECT_FALSE(master->isActive());
    auto& ev = rec.drain();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].id, uint32_t(WorkspaceBranch::Deactivated));
    // The branch reference inside the Deactivated payload does not own the branch, so it is null
    // once the branch is gone.
    EXPECT_TRUE(WorkspaceBranch::branchOf(ev[0].id, ev[0].payload).asObject().get() == nullptr)
        << "the reference in the event does not keep the branch";
}

TEST_F(BranchTest, ConcurrentUseWhileTheWorkerRuns) {
    KyVariant b = branchWithNodes({"n1", "n2", "n3"});
    activate(b);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            // This thread writes properties that post events and switches p2p every pass.
            b.propertySet("name", i % 2 ? "odd" : "even");
            b.propertySet("description", KyString::number(i));
            b.propertySet("p2p", i % 2 == 0);
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            // While nodes move between the online and offline lists, allIds always counts exactly
            // three.
            EXPECT_EQ(b.propertyGet("allIds").count(), 3u);
            b.propertyGet("canActivate");
            b.propertyGet("name");
        }
    });
    threads.emplace_back([&] {
        auto& branch = branchOf(b);
        for (int i = 0; i < 200; ++i) {
            // Nodes n1, n2 and n3 in turn are restored online at addresses 20 to 22.
            branch.nodeRestoreOnline("n" + KyString::number(i % 3 + 1), 20 + i % 3);
            branch.nodeOfflineSet(0);
        }
    });
    // The main thread dispatches events while the other threads run.
    for (int i = 0; i < 400; ++i) KyEventDispatcher::process();
    for (auto& t : threads) t.join();
    b.propertySet("active", false);
    EXPECT_EQ(b.propertyGet("activeIds").count(), 0u);
    // After the stop all three nodes are offline.
    EXPECT_EQ(b.propertyGet("inactiveIds").count(), 3u);
}
