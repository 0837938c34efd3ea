// Hyper modules with the core: ids and renames with the registry's re-keying,
// activation and removal requests, links kept on both sides (and dissolved
// from either), the links in the module's settings, the factory, and the
// hyper modules of workspace.tvws, where one entry that cannot be used costs
// neither the other entries nor its own place in the file.
#include "core/workspace/KyHyperModuleFactory.h"
#include "core/workspace/KyNodeDataFactory.h"
#include "core/workspace/TDmHyperModule.h"
#include "db/TFDMemTable.h"
#include "kycore/KyLog.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/TTimer.h"
#include "tests/core/CoreModulesFixture.h"

using namespace coretest;
using namespace TrovikEvents;

// The node-data class the test hyper modules accept (outside the anonymous
// namespace: the accepted class names are plain class names).
class HyperTstNodeData : public TDmNodeData {
public:
    using TDmNodeData::TDmNodeData;
    // Has the factory's creator signature. SetUp registers it for kLinkType, so nodes of that type
    // get a HyperTstNodeData.
    static TDmNodeData* create(TComponent* owner, const KyString& id, unsigned long devType,
                               unsigned long state, const KyIntfPtr<KyReflectedClassIntf>& node) {
        return new HyperTstNodeData(owner, id, devType, state, node);
    }
};

namespace {

// This type is registered in the fixture's SetUp, and its class name is the one the test logger
// lists as supported.
constexpr unsigned long kLinkType = 91001;   // HyperTstNodeData
// Nodes of this type get the base class, whose name is not in the logger's supported list. Linking
// one gives the "is not supported" error and leaves it out of hyperModulesCompatibleGet.
constexpr unsigned long kPlainType = 91999;  // no plug-in: the base TDmNodeData

// A logger-like module: accepts HyperTstNodeData only and keeps an interval
// after the links in its settings, refusing one out of range.
class TstHyperModule : public TDmHyperModule {
public:
    // type_ makes ids "Logger-<name>", and dtable_ is what dtableGet reports. supportedClasses_
    // decides which node-data modules may link.
    explicit TstHyperModule(const KyString& name) : TDmHyperModule(name) {
        type_ = "Logger";
        dtable_ = "sessions";
        supportedClasses_ = {"HyperTstNodeData"};
    }
    static TDmHyperModule* create(const KyString& name) { return new TstHyperModule(name); }
    void edit() override {}
    void dataView() override {}
    // Counts every call and answers with accept. When the answer is false, the module keeps its
    // former active state.
    bool doActiveSet(bool) override {
        ++activeSetCalls;
        return accept;
    }
    void onNameSet() override { ++nameSetCalls; }
    // The base settings (the links) are written first, then Interval, so a stream holds both side
    // by side.
    void settingsSave(const KyIntfPtr<KyStreamIntf>& stream) const override {
        TDmHyperModule::settingsSave(stream);
        stream->valueWrite("Interval", interval);
    }
    void settingsLoad(const KyIntfPtr<KyStreamIntf>& stream) override {
        TDmHyperModule::settingsLoad(stream);
        // A stream without Interval gives 10. A value of 0 or above 3600 throws before interval is
        // assigned, so the module keeps its former value. The message text is what the
        // workspace-load test finds in the log.
        const uint32_t v = stream->uintRead("Interval", 10);
        if (v == 0 || v > 3600) throw KyException("Interval %d is out of range", int(v));
        interval = v;
    }
    uint32_t interval = 10;
    bool accept = true;
    int activeSetCalls = 0;
    int nameSetCalls = 0;
};

// Matches the substring in entries of any level. Callers clear the log first, so only the current
// case counts.
bool logged(const KyString& part) {
    for (const KyLog::Entry& e : KyLog::entriesGet())
        if (e.text.contains(part)) return true;
    return false;
}

// Returns the KyException's message, or "(nothing thrown)" so an error-free case can be compared
// as text. Exceptions of other types pass through.
KyString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const KyException& e) {
        return e.messageGet();
    }
    return "(nothing thrown)";
}

// The tag rows as "tag_value/locked".
std::vector<KyString> tagRows(TDataSet* tags) {
    // Walks the dataset from First to Eof and leaves its cursor at Eof.
    std::vector<KyString> rows;
    for (tags->First(); !tags->Eof(); tags->Next())
        rows.push_back(tags->FieldByName("tag_value")->AsString() + "/" +
                       (tags->FieldByName("locked")->AsBoolean() ? "locked" : "free"));
    return rows;
}

class HyperModuleTest : public CoreModulesTest {
protected:
    // Only the node-data and hyper-module response categories are recorded, and only once rec()
    // creates the recorder.
    HyperModuleTest() : CoreModulesTest("fromDmNodeData,fromDmHyperModule") {}
    void SetUp() override {
        // Both creators are registered before the base SetUp builds the core. FactoriesKept puts
        // the process-wide factories back as each test found them.
        KyNodeDataFactory::registerDmNodeData(kLinkType, &HyperTstNodeData::create);
        KyHyperModuleFactory::moduleRegister("Logger", &TstHyperModule::create);
        // Cleared here so that logged() sees only what this case wrote.
        KyLog::entriesClear();
        CoreModulesTest::SetUp();
    }
    TstHyperModule* hmAdded(const KyString& name) {
        // The cast holds because "Logger" is registered to TstHyperModule::create in SetUp. hmAdd
        // makes the core the owner, and it throws for an id already taken.
        auto* m = static_cast<TstHyperModule*>(KyHyperModuleFactory::create("Logger", name));
        core_->hmAdd(m);
        return m;
    }
    // The recorded events as "category id payload", from index `from` on.
    std::vector<KyString> eventsFrom(size_t from = 0) const {
        // Each payload item is shown as a string, comma-joined, with the id as an int. A rename
        // response, for example, reads "fromDmHyperModule 1 [Logger-a,a,c]".
        std::vector<KyString> r;
        for (size_t i = from; i < recorder_->entries.size(); ++i) {
            const auto& e = recorder_->entries[i];
            KyStringArray items;
            for (size_t k = 0; k < e.payload.count(); ++k)
                items.push_back(e.payload.item(k).asString());
            r.push_back(KyString::format("%s %d [%s]", e.category, int(e.id), items.join(",")));
        }
        return r;
    }
    // Only posts the request. Callers drain before they look for an effect.
    void hmRequestPost(uint32_t id, const KyVariant& payload) {
        KyEventDispatcher::eventPost(ToDmHyperModule::category, id, payload);
    }
};

}  // namespace

// An empty name gives the bare type as id. In the safe id, the dash and each space, dot or
// semicolon become underscores: "Logger-a b.c" gives "Logger_a_b_c".
TEST_F(HyperModuleTest, IdsComeFromTypeAndNameAndTheTagRowCarriesThem) {
    struct Case {
        const char* name;
        const char* id;
        const char* safeId;
    };
    const Case cases[] = {
        {"", "Logger", "Logger"},
        {"a b.c", "Logger-a b.c", "Logger_a_b_c"},
        {"x;y", "Logger-x;y", "Logger_x_y"},
    };
    for (const Case& c : cases) {
        // The unique_ptr only frees the module if an assertion returns early. Otherwise it is
        // released to discard, as the tests free every module.
        std::unique_ptr<TDmHyperModule> m(KyHyperModuleFactory::create("Logger", c.name));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->idGet(), KyString(c.id));
        EXPECT_EQ(m->idSafeGet(), KyString(c.safeId));
        EXPECT_EQ(m->dtableGet(), KyString("sessions"));
        // A new module's tag table has a single row holding its id, locked.
        EXPECT_EQ(tagRows(m->tagsGet()), std::vector<KyString>{KyString(c.id) + "/locked"});
        TDmHyperModule::discard(m.release());
    }
}

// The "hyper_module" row of any tag table: an existing row takes the id and keeps its
// locked flag, a new one is locked; a database without the tag is an error that leaves
// the table as it was.
TEST_F(HyperModuleTest, TheTagRowKeepsItsLockAndAMissingTagIsAnError) {
    std::unique_ptr<TDmHyperModule> m(KyHyperModuleFactory::create("Logger", "a"));
    ASSERT_NE(m, nullptr);
    TDataSet* tags = m->tagsGet();
    const int64_t hmTag = core_->tagIdByNameGet("hyper_module");
    ASSERT_GT(hmTag, 0);
    // The rows as "hm:value/locked" or "other:value/locked", sorted.
    const auto rows = [&] {
        std::vector<KyString> r;
        for (tags->First(); !tags->Eof(); tags->Next())
            r.push_back(
                KyString(tags->FieldByName("tag_id")->AsLargeInt() == hmTag ? "hm:" : "other:") +
                tags->FieldByName("tag_value")->AsString() + "/" +
                (tags->FieldByName("locked")->AsBoolean() ? "locked" : "free"));
        std::sort(r.begin(), r.end());
        return r;
    };
    const KyString notDefined("Tag 'hyper_module' is not defined");
    struct Case {
        bool defined;
        bool rowPresent;
        bool reset;
        std::vector<KyString> after;
        KyString message;
    };
    // Trace of the first row: the tag is defined and an "old" row is present, with no reset. That
    // row takes "Logger-new" and keeps its free flag, while the dev row stays. With reset, only a
    // locked hm row is left. With an undefined tag, the call throws and the rows are as the case
    // set them up.
    const Case cases[] = {
        {true, true, false, {"hm:Logger-new/free", "other:dev/locked"}, {}},
        {true, true, true, {"hm:Logger-new/locked"}, {}},
        {true, false, false, {"hm:Logger-new/locked", "other:dev/locked"}, {}},
        {true, false, true, {"hm:Logger-new/locked"}, {}},
        {false, true, false, {"hm:old/free", "other:dev/locked"}, notDefined},
        {false, true, true, {"hm:old/free", "other:dev/locked"}, notDefined},
        {false, false, false, {"other:dev/locked"}, notDefined},
        {false, false, true, {"other:dev/locked"}, notDefined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "defined " << c.defined << ", row " << c.rowPresent
                                        << ", reset " << c.reset);
        // Each case reopens the dataset before appending. The expected lists hold no row from an
        // earlier case.
        tags->Close();
        tags->Open();
        TDmCore::localTagAppend(tags, "appliance_id", "dev", true, true);
        // The last argument is the locked flag: dev is appended locked and "old" free, as the
        // expected rows show.
        if (c.rowPresent) TDmCore::localTagAppend(tags, "hyper_module", "old", true, false);
        // Renaming the tag's row in the database leaves no tag named "hyper_module", which is how
        // the undefined cases are made.
        if (!c.defined)
            core_->conn_->ExecSQL("UPDATE tags SET name='gone', full_name='gone' WHERE id=?",
                                  {(long long)hmTag});
        EXPECT_EQ(
            messageOf([&] { TDmHyperModule::tagsResetOrUpdate(tags, "Logger", "new", c.reset); }),
            c.message.isEmpty() ? KyString("(nothing thrown)") : c.message);
        EXPECT_EQ(rows(), c.after);
        // The tag's name is restored so the next case, and the factory check below, start from a
        // defined tag.
        core_->conn_->ExecSQL(
            "UPDATE tags SET name='hyper_module', full_name='Hyper module' WHERE id=?",
            {(long long)hmTag});
    }
    TDmHyperModule::discard(m.release());

    // So a hyper module cannot be made over a database without the tag.
    core_->conn_->ExecSQL("UPDATE tags SET name='gone', full_name='gone' WHERE id=?",
                          {(long long)hmTag});
    // Without the tag, the factory's create throws this message rather than returning a module.
    EXPECT_EQ(messageOf([&] { KyHyperModuleFactory::create("Logger", "b"); }), notDefined);
}

TEST_F(HyperModuleTest, RenameChecksTheIdPostsTheOldIdFirstAndTheCoreRekeysAfterThePump) {
    TstHyperModule* a = hmAdded("a");
    TstHyperModule* b = hmAdded("b");
    drain();
    // The recorder is created only after the adds are drained, so their announcements are not
    // recorded.
    rec();

    // The id Logger-a is taken, so b keeps its name and tag row. Renaming a to its own name does
    // nothing: no onNameSet call and no event.
    EXPECT_EQ(messageOf([&] { b->nameSet("a"); }),
              KyString("Could not change 'Logger-b' HyperModule name to 'a'; there already is "
                       "HyperModule of that type with the same name"));
    a->nameSet("a");
    drain();
    EXPECT_EQ(b->nameGet(), KyString("b"));
    EXPECT_EQ(tagRows(b->tblTags_), std::vector<KyString>{"Logger-b/locked"});
    EXPECT_EQ(a->nameSetCalls + b->nameSetCalls, 0);
    EXPECT_TRUE(recorder_->entries.empty());

    // The id and the tag row change at once, and onNameSet runs once. The registry stays keyed by
    // the old id until the pump delivers the response.
    a->nameSet("c");
    EXPECT_EQ(a->idGet(), KyString("Logger-c"));
    EXPECT_EQ(tagRows(a->tblTags_), std::vector<KyString>{"Logger-c/locked"});
    EXPECT_EQ(a->nameSetCalls, 1);
    // Until the pump delivers the renamed response, the old id finds it.
    EXPECT_EQ(core_->hyperModuleGet("Logger-a"), a);
    drain();
    EXPECT_EQ(eventsFrom(), std::vector<KyString>{"fromDmHyperModule 1 [Logger-a,a,c]"});
    EXPECT_EQ(core_->hyperModuleGet("Logger-a"), nullptr);
    EXPECT_EQ(core_->hyperModuleGet("Logger-c"), a);

    // The rename request reaches the module it names only.
    hmRequestPost(ToDmHyperModule::toDmHyperModuleNameSet,
                  KyVariant::collection({"Logger-c", "d"}));
    hmRequestPost(ToDmHyperModule::toDmHyperModuleNameSet,
                  KyVariant::collection({"Logger-x", "e"}));
    drain();
    EXPECT_EQ(a->nameGet(), KyString("d"));
    EXPECT_EQ(b->nameGet(), KyString("b"));
    EXPECT_EQ(core_->hyperModuleGet("Logger-d"), a);
    EXPECT_EQ(core_->hyperModuleGet("Logger-c"), nullptr);

    // Before the pump re-keys a rename, its new id is taken all the same.
    a->nameSet("e");
    EXPECT_FALSE(messageOf([&] { b->nameSet("e"); }).isEmpty());
    EXPECT_EQ(messageOf([&] { core_->hmAdd(KyHyperModuleFactory::create("Logger", "e")); }),
              KyString("HyperModule 'Logger-e' already exists"));
    drain();
    EXPECT_EQ(core_->hyperModuleGet("Logger-e"), a);
    EXPECT_EQ(b->nameGet(), KyString("b"));
}

TEST_F(HyperModuleTest, ActivationAndStateAnswersGoThroughTheSubclassAndRemoveAsksTheCore) {
    TstHyperModule* m = hmAdded("a");
    drain();
    rec();
    // Each request is drained at once, so its effect and any answer are visible right after.
    const auto activeSet = [&](const char* id, bool on) {
        hmRequestPost(ToDmHyperModule::toDmHyperModuleActiveSet, KyVariant::collection({id, on}));
        drain();
    };
    // A request for another id leaves this module inactive.
    activeSet("Logger-other", true);
    EXPECT_FALSE(m->activeGet());
    activeSet("Logger-a", true);
    activeSet("Logger-a", true);  // no change: the subclass is not asked
    EXPECT_TRUE(m->activeGet());
    EXPECT_EQ(m->activeSetCalls, 1);
    // The subclass refuses, so the deactivation is tried (the call count rises) but the module
    // stays active.
    m->accept = false;
    activeSet("Logger-a", false);
    EXPECT_TRUE(m->activeGet());
    EXPECT_EQ(m->activeSetCalls, 2);
    // After the refused deactivation and this query, the two recorded answers both report Logger-a
    // active, each with id 0.
    hmRequestPost(ToDmHyperModule::toDmHyperModuleActiveStateQuery,
                  KyVariant::collection({"Logger-a"}));
    drain();
    EXPECT_EQ(eventsFrom(), (std::vector<KyString>{"fromDmHyperModule 0 [Logger-a,true]",
                                                   "fromDmHyperModule 0 [Logger-a,true]"}));

    const size_t mark = recorder_->entries.size();
    // remove() only asks the core: the module stays registered until the drain, and only then is
    // its removal announced with id 9.
    m->remove();
    EXPECT_EQ(core_->hyperModuleGet("Logger-a"), m);
    drain();
    EXPECT_EQ(core_->hyperModuleGet("Logger-a"), nullptr);
    EXPECT_FALSE(core_->haveHyperModules());
    EXPECT_EQ(eventsFrom(mark), std::vector<KyString>{"fromDmHyperModule 9 [Logger-a]"});
}

TEST_F(HyperModuleTest, TheRegistryRefusesTakenAndUnknownIdsAndFindsCompatibleModules) {
    // The recorder exists before the add, so the module's announcement (id 8) is recorded.
    rec();
    TstHyperModule* a = hmAdded("a");
    EXPECT_EQ(a->ownerGet(), core_.get());
    // A second add with the same id throws, and the registry keeps the first module.
    EXPECT_EQ(messageOf([&] { hmAdded("a"); }), KyString("HyperModule 'Logger-a' already exists"));
    EXPECT_EQ(core_->hyperModuleGet("Logger-a"), a);

    // This module is never registered, so hmRemove refuses it, and discard frees it without any
    // announcement.
    auto* loose = static_cast<TstHyperModule*>(KyHyperModuleFactory::create("Logger", "z"));
    EXPECT_EQ(messageOf([&] { core_->hmRemove(loose); }),
              KyString("HyperModule 'Logger-z' does not exist"));
    TDmHyperModule::discard(loose);
    // Unknown ids reach these handlers without an error or an event.
    core_->onHmRemove("Logger-unknown");
    core_->onHmRenamed("Logger-unknown");
    drain();
    // Only the registered one announced itself; the discarded ones went silently.
    EXPECT_EQ(eventsFrom(), std::vector<KyString>{"fromDmHyperModule 8 [Logger-a]"});

    TDmNodeData* n1 = added("n1", kLinkType, TDmNodeData::stateOnline);
    added("n2", kLinkType, TDmNodeData::stateOnline);
    added("p", kPlainType, TDmNodeData::stateOnline);
    // Only the logger accepts n1's class. Nodes of the base class and unknown ids get empty sets.
    EXPECT_EQ(core_->hyperModulesCompatibleGet("n1"), std::set<TDmHyperModule*>{a});
    EXPECT_TRUE(core_->hyperModulesCompatibleGet("p").empty());
    EXPECT_TRUE(core_->hyperModulesCompatibleGet("none").empty());
    a->nodeDataLink(n1);
    // An empty class filter lists every unlinked module, and a filter keeps only modules of the
    // listed classes. The order is not fixed, hence the sort.
    std::vector<KyString> free = core_->nonHyperLinkedNodeDataGet({});
    std::sort(free.begin(), free.end());
    EXPECT_EQ(free, (std::vector<KyString>{"n2", "p"}));
    EXPECT_EQ(core_->nonHyperLinkedNodeDataGet({"TDmNodeData"}), std::vector<KyString>{"p"});
}

TEST_F(HyperModuleTest, LinksAreKeptOnBothSidesAndDissolvedFromEither) {
    TstHyperModule* a = hmAdded("a");
    TstHyperModule* b = hmAdded("b");
    TDmNodeData* n1 = added("n1", kLinkType, TDmNodeData::stateOffline);
    TDmNodeData* n2 = added("n2", kLinkType, TDmNodeData::stateOffline);
    TDmNodeData* p = added("p", kPlainType, TDmNodeData::stateOffline);
    drain();
    rec();

    // Each link or unlink yields the node-data event first, then the hyper-module one: ids 8 and 6
    // for the link, 9 and 7 for the unlink.
    a->nodeDataLink(n1);
    a->nodeDataUnlink(n1);
    drain();
    EXPECT_EQ(eventsFrom(), (std::vector<KyString>{
                                "fromDmNodeData 8 [n1]", "fromDmHyperModule 6 [Logger-a,n1]",
                                "fromDmNodeData 9 [n1]", "fromDmHyperModule 7 [Logger-a,n1]"}));

    a->nodeDataLink(n1);
    // A linked module cannot be linked again, to this or another module. A base-class module is
    // refused as unsupported, and an unlink from a module it is not linked to fails. None of these
    // changes the links.
    EXPECT_EQ(messageOf([&] { a->nodeDataLink(n1); }),
              KyString("NodeData module 'n1' is already linked to HyperModule"));
    EXPECT_EQ(messageOf([&] { b->nodeDataLink(n1); }),
              KyString("NodeData module 'n1' is already linked to HyperModule"));
    EXPECT_EQ(messageOf([&] { a->nodeDataLink(p); }),
              KyString("NodeData module 'p' is not supported by HyperModule 'Logger-a'"));
    EXPECT_EQ(messageOf([&] { b->nodeDataUnlink(n1); }),
              KyString("NodeData module 'n1' is not linked to HyperModule 'Logger-b'"));
    EXPECT_EQ(n1->hyperLinkGet(), a);
    EXPECT_FALSE(p->isHyperLinked());

    // A node-data module that goes takes its link with it, through the hyper module.
    a->nodeDataLink(n2);
    // Removing node n1 from the workspace also drops its link, so only n2 is left linked.
    nodeEventPost(WorkspaceNode::workspaceNodeRemoved, "n1");
    drain();
    EXPECT_EQ(a->linkedDataGet(), std::vector<KyString>{"n2"});
    EXPECT_TRUE(a->haveLinkedData());
}

// A node found again on another branch comes with a new node object: its module stays
// the same module with its state, polls, data sources, tags and hyper link, and says
// nothing.
TEST_F(HyperModuleTest, AMigratedNodeKeepsItsModuleAndOnlyTakesTheNewNodeObject) {
    TstHyperModule* hm = hmAdded("a");
    auto* m = added<HyperTstNodeData>("n1", kLinkType, TDmNodeData::stateOnline);
    ASSERT_NE(m, nullptr);
    hm->nodeDataLink(m);
    // The power data source, its assigned object, the extra tag, the link and the online state are
    // all set up before the migration, so each can be shown to survive it.
    KyReflectedClassContainerDataSource* power = m->dataSourceFind("KyPowerStatus");
    ASSERT_NE(power, nullptr);
    const KyVariant data(kyMake<FakeData>(true));
    ASSERT_TRUE(m->objectTryAssign(data.asIntf<KyReflectedClassIntf>()));
    TDmCore::localTagAppend(m->tblTags_, "hub_id", "hub-7", true, false);
    const std::vector<KyString> tagsBefore = tagRows(m->tblTags_);
    const KyIntfPtr<KyReflectedClassIntf> oldNode = m->nodeGet();
    drain();
    rec();

    const KyVariant newNode = nodeMake("n1", kLinkType, TDmNodeData::stateOffline);
    // A migration announced for another node id must leave n1's node object alone.
    nodeEventPost(WorkspaceNode::workspaceNodeMigrated, "other", nodeMake("other", 1, 0));
    drain();
    EXPECT_EQ(m->nodeGet().get(), oldNode.get()) << "another node's migration";
    nodeEventPost(WorkspaceNode::workspaceNodeMigrated, "n1", newNode);
    drain();

    EXPECT_EQ(core_->nodeDataGet("n1"), m);
    EXPECT_EQ(core_->nodeDataRegistryGet().size(), 1u);
    EXPECT_EQ(m->nodeGet().get(), newNode.asIntf<KyReflectedClassIntf>().get());
    // The new object's own state is not taken: the node's state events bring changes.
    EXPECT_EQ(m->stateGet(), TDmNodeData::stateOnline);
    // The regular poll timer keeps running because the module's online state is kept.
    EXPECT_TRUE(m->tmrRequestRegular_->isEnabled());
    EXPECT_EQ(m->dataSourceFind("KyPowerStatus"), power);
    EXPECT_TRUE(power->validGet());
    EXPECT_EQ(KyVariant(power->objectGet()), data);
    EXPECT_NE(m->dataSourceFind("LiveData"), nullptr);
    EXPECT_EQ(tagRows(m->tblTags_), tagsBefore);
    EXPECT_EQ(m->hyperLinkGet(), hm);
    EXPECT_EQ(hm->linkedDataGet(), std::vector<KyString>{"n1"});
    // The migration sends no node-data or hyper-module event at all.
    EXPECT_EQ(eventsFrom(), std::vector<KyString>{});
}

TEST_F(HyperModuleTest, AModuleThatGoesUnlinksFirstAndOnlyAnAnnouncedOneSaysSo) {
    for (const bool discarded : {false, true}) {
        SCOPED_TRACE(discarded ? "discarded" : "removed");
        // A discarded module is one the core never registered.
        TstHyperModule* m =
            discarded ? static_cast<TstHyperModule*>(KyHyperModuleFactory::create("Logger", "a"))
                      : hmAdded("a");
        TDmNodeData* n1 = added("n1", kLinkType, TDmNodeData::stateOffline);
        TDmNodeData* n2 = added("n2", kLinkType, TDmNodeData::stateOffline);
        m->nodeDataLink(n1);
        m->nodeDataLink(n2);
        drain();
        // The mark is taken after the links are drained, so only the events of removal or discard
        // are compared.
        const size_t mark = rec().entries.size();
        if (discarded)
            TDmHyperModule::discard(m);
        else
            core_->hmRemove(m);
        drain();
        std::vector<KyString> expected = {
            "fromDmNodeData 9 [n1]", "fromDmHyperModule 7 [Logger-a,n1]", "fromDmNodeData 9 [n2]",
            "fromDmHyperModule 7 [Logger-a,n2]"};
        if (!discarded) expected.push_back("fromDmHyperModule 9 [Logger-a]");
        EXPECT_EQ(eventsFrom(mark), expected);
        EXPECT_FALSE(n1->isHyperLinked());
        EXPECT_FALSE(n2->isHyperLinked());
    }
}

TEST_F(HyperModuleTest, SettingsHoldTheLinksAndAnUnlinkableOneIsSkipped) {
    TstHyperModule* a = hmAdded("a");
    TstHyperModule* other = hmAdded("other");
    TDmNodeData* n1 = added("n1", kLinkType, TDmNodeData::stateOffline);
    TDmNodeData* n2 = added("n2", kLinkType, TDmNodeData::stateOffline);
    added("n3", kLinkType, TDmNodeData::stateOffline);
    // The stream is only written to and read back in this test.
    auto s = KyStreamXml::create(QDir::homePath() + "/settings.xml", KyStreamIntf::ModeWrite);

    // Two links, then none into the same stream: no context is left behind.
    a->nodeDataLink(n1);
    a->nodeDataLink(n2);
    // Two links give linksCount 2 and keys link_0 and link_1 in a linkedNodeData context, in link
    // order.
    a->settingsSave(s);
    EXPECT_EQ(s->valueRead("linksCount"), KyVariant(uint32_t(2)));
    {
        KyStreamContextExistingScope linked(*s, "linkedNodeData");
        ASSERT_TRUE(linked.exists());
        EXPECT_EQ(s->valueKeysGet(), (KyStringArray{"link_0", "link_1"}));
        EXPECT_EQ(s->stringRead("link_1"), KyString("n2"));
    }
    // Saving with no links into the same stream writes a count of 0 and removes the linkedNodeData
    // context, so no stale link keys remain. Interval is still 10.
    a->allLinksClean();
    a->settingsSave(s);
    EXPECT_EQ(s->valueRead("linksCount"), KyVariant(uint32_t(0)));
    EXPECT_FALSE(s->contextExists("linkedNodeData"));
    EXPECT_EQ(s->valueRead("Interval"), KyVariant(uint32_t(10)));

    // The middle of three links names a module linked elsewhere; one names no module.
    other->nodeDataLink(n2);
    // The count claims four links. n2 is already linked to other, so it is skipped with a log
    // naming it. "gone" names no module and is skipped without a log. Interval 42 loads as well.
    s->valueWrite("linksCount", uint32_t(4));
    {
        KyStreamContextExistingOrNewScope linked(*s, "linkedNodeData");
        s->valueWrite("link_0", "n1");
        s->valueWrite("link_1", "n2");
        s->valueWrite("link_2", "n3");
        s->valueWrite("link_3", "gone");
    }
    s->valueWrite("Interval", uint32_t(42));
    a->settingsLoad(s);
    EXPECT_EQ(a->linkedDataGet(), (std::vector<KyString>{"n1", "n3"}));
    EXPECT_EQ(n2->hyperLinkGet(), other);
    EXPECT_EQ(a->interval, 42u);
    EXPECT_TRUE(logged("'n2'"));
    EXPECT_FALSE(logged("gone"));

    // A count of 0 keeps the links the module has.
    s->valueWrite("linksCount", uint32_t(0));
    a->settingsLoad(s);
    EXPECT_EQ(a->linkedDataGet(), (std::vector<KyString>{"n1", "n3"}));
}

TEST_F(HyperModuleTest, WorkspaceEntriesThatCannotLoadAreSkippedAndKeptInTheFile) {
    {
        auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeWrite);
        KyStreamContextExistingOrNewScope hm(*s, "hyperModules");
        // The count is 6 but only five items are written. Reading stops short where no item
        // exists.
        s->valueWrite("hyperModulesCount", uint32_t(6));  // one more than there are
        KyStreamContextExistingOrNewScope items(*s, "hyperModuleItems");
        const auto entry = [&](int n, const char* type, const char* name, uint32_t interval,
                               std::vector<const char*> links) {
            KyStreamContextExistingOrNewScope item(*s, KyString::format("hyperModule_%d", n));
            s->valueWrite("type", type);
            s->valueWrite("name", name);
            s->valueWrite("linksCount", uint32_t(links.size()));
            {
                KyStreamContextExistingOrNewScope linked(*s, "linkedNodeData");
                for (size_t i = 0; i < links.size(); ++i)
                    s->valueWrite(KyString::format("link_%d", int(i)), links[i]);
            }
            s->valueWrite("Interval", interval);
        };
        // Only this entry's n1 link and entry 4 load as written. Entry 0's link to p is refused
        // and logged. The Missing type, the interval of 0 and the duplicate Logger-a are each
        // logged and loaded nowhere.
        entry(0, "Logger", "a", 30, {"p", "n1"});  // p: a class the logger does not take
        entry(1, "Missing", "x", 7, {"n2"});       // no plug-in registers the type
        entry(2, "Logger", "bad", 0, {"n2"});      // its interval is out of range
        entry(3, "Logger", "a", 40, {});           // a second "Logger-a"
        entry(4, "Logger", "b", 5, {});
        s->commit();
    }
    added("n1", kLinkType, TDmNodeData::stateOffline);
    TDmNodeData* n2 = added("n2", kLinkType, TDmNodeData::stateOffline);
    added("p", kPlainType, TDmNodeData::stateOffline);

    // The second pass loads the file the first pass's workspaceSave wrote, so the file as
    // rewritten by the save must load the same way.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "written by hand" : "saved again");
        KyLog::entriesClear();
        core_->hyperModulesLoad();
        drain();
        EXPECT_TRUE(core_->flagsGet() & TDmCore::flagHyperModulesLoaded);
        auto* a = static_cast<TstHyperModule*>(core_->hyperModuleGet("Logger-a"));
        auto* b = static_cast<TstHyperModule*>(core_->hyperModuleGet("Logger-b"));
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->linkedDataGet(), std::vector<KyString>{"n1"});
        EXPECT_EQ(a->interval, 30u);
        EXPECT_EQ(b->interval, 5u);
        EXPECT_EQ(core_->hyperModuleGet("Logger-bad"), nullptr);
        EXPECT_EQ(core_->hyperModuleGet("Missing-x"), nullptr);
        EXPECT_FALSE(n2->isHyperLinked());
        // The saved file has dropped p's link and the duplicate Logger-a, so their messages appear
        // only in the first pass.
        EXPECT_EQ(logged("'p'"), pass == 0);  // the saved file no longer has that link
        EXPECT_TRUE(logged("Missing-x"));
        EXPECT_TRUE(logged("Interval 0 is out of range"));
        EXPECT_EQ(logged("HyperModule 'Logger-a' already exists"), pass == 0);
        core_->workspaceSave({});
    }

    // As the shut-down saves it: the loaded modules, then the kept entries as they were.
    core_->uninit();
    auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
    KyStreamContextExistingScope hm(*s, "hyperModules");
    ASSERT_TRUE(hm.exists());
    EXPECT_EQ(s->valueRead("hyperModulesCount"), KyVariant(uint32_t(4)));
    KyStreamContextExistingScope items(*s, "hyperModuleItems");
    ASSERT_TRUE(items.exists());
    std::vector<KyString> ids;
    for (int n = 0; n < 4; ++n) {
        KyStreamContextExistingScope item(*s, KyString::format("hyperModule_%d", n));
        ASSERT_TRUE(item.exists());
        KyString links;
        {
            KyStreamContextExistingScope linked(*s, "linkedNodeData");
            if (linked.exists()) links = s->valueKeysGet().join(",");
        }
        // Interval falls back to 99 if an entry has none, which would show up in the comparison.
        ids.push_back(KyString::format("%s-%s %d %s", s->stringRead("type"), s->stringRead("name"),
                                       int(s->uintRead("Interval", 99)), links));
    }
    // Only the first two are sorted, since the kept entries follow in their stored order.
    std::sort(ids.begin(), ids.begin() + 2);  // the registered ones come in hash order
    EXPECT_EQ(ids, (std::vector<KyString>{"Logger-a 30 link_0", "Logger-b 5 ", "Missing-x 7 link_0",
                                          "Logger-bad 0 link_0"}));
}

TEST_F(HyperModuleTest, TheFactoryKeepsTheFirstCreatorOfATypeAndTheOrderOfTypes) {
    struct Creators {
        static TDmHyperModule* first(const KyString& name) {
            auto* m = new TstHyperModule(name);
            m->interval = 1;
            return m;
        }
        static TDmHyperModule* second(const KyString& name) { return new TstHyperModule(name); }
        static TDmHyperModule* none(const KyString&) { return nullptr; }
    };
    // The second registration of TstTypeB is ignored: one entry, placed before TstTypeA, and
    // create uses the first creator (interval 1).
    KyHyperModuleFactory::moduleRegister("TstTypeB", &Creators::first);
    KyHyperModuleFactory::moduleRegister("TstTypeA", &Creators::none);
    KyHyperModuleFactory::moduleRegister("TstTypeB", &Creators::second);
    EXPECT_FALSE(KyHyperModuleFactory::isEmpty());

    const std::vector<KyString>& types = KyHyperModuleFactory::knownTypesGet();
    const auto at = [&](const char* t) { return std::find(types.begin(), types.end(), t); };
    EXPECT_EQ(std::count(types.begin(), types.end(), KyString("TstTypeB")), 1);
    EXPECT_LT(at("TstTypeB"), at("TstTypeA"));
    EXPECT_NE(at("TstTypeA"), types.end());
    EXPECT_EQ(KyHyperModuleFactory::knownTypesI18nGet(), types);  // no translation loaded

    std::unique_ptr<TDmHyperModule> m(KyHyperModuleFactory::create("TstTypeB", "n"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(static_cast<TstHyperModule*>(m.get())->interval, 1u);
    // The tag row says "Logger" because TstHyperModule sets type_ itself, whatever type name it
    // was created under.
    EXPECT_EQ(tagRows(m->tagsGet()), std::vector<KyString>{"Logger-n/locked"});
    TDmHyperModule::discard(m.release());
    // A creator that returns null and an unregistered type both make create return null.
    EXPECT_EQ(KyHyperModuleFactory::create("TstTypeA", "n"), nullptr);
    EXPECT_EQ(KyHyperModuleFactory::create("TstTypeUnknown", "n"), nullptr);
}

TEST_F(HyperModuleTest, AForgottenTypeGoesAndItsNextRegistrationCountsAsTheFirst) {
    struct Creators {
        static TDmHyperModule* old(const KyString&) { return nullptr; }
        static TDmHyperModule* fresh(const KyString& name) { return new TstHyperModule(name); }
        static TDmHyperModule* kept(const KyString&) { return nullptr; }
    };
    // As a plug-in that closes takes its types along, while another stays.
    KyHyperModuleFactory::moduleRegister("TstGone", &Creators::old);
    KyHyperModuleFactory::moduleRegister("TstKept", &Creators::kept);
    // The predicate receives each creator's address. Every type whose creator matches is dropped,
    // and the others stay.
    KyHyperModuleFactory::creatorsUnregister(
        [](const void* code) { return code == reinterpret_cast<const void*>(&Creators::old); });
    const std::vector<KyString>& types = KyHyperModuleFactory::knownTypesGet();
    EXPECT_EQ(std::count(types.begin(), types.end(), KyString("TstGone")), 0);
    EXPECT_EQ(std::count(types.begin(), types.end(), KyString("TstKept")), 1);
    EXPECT_EQ(KyHyperModuleFactory::create("TstGone", "n"), nullptr);

    // Loaded again, its creator is the one in force.
    KyHyperModuleFactory::moduleRegister("TstGone", &Creators::fresh);
    std::unique_ptr<TDmHyperModule> m(KyHyperModuleFactory::create("TstGone", "n"));
    EXPECT_NE(m, nullptr);
    if (m) TDmHyperModule::discard(m.release());
    // The reference taken above still shows the list's current contents, now with TstGone again.
    EXPECT_EQ(std::count(types.begin(), types.end(), KyString("TstGone")), 1);
}

// Closing every module and saving must not bring them back: each was
// registered in this run, so the file no longer stands for it. (Stored entries
// never loaded do survive such a save: see the table below.)
TEST_F(HyperModuleTest, ClosedModulesAreNotBroughtBackByASaveSinceTheyWereLoaded) {
    // 99 stands for a file without a hyper-module section.
    const auto storedCount = [] {
        auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
        KyStreamContextExistingScope hm(*s, "hyperModules");
        return hm.exists() ? s->uintRead("hyperModulesCount", 0) : 99u;
    };
    // The load runs on an empty file and still sets the loaded flag, so the save then writes the
    // registry.
    core_->hyperModulesLoad();  // nothing stored yet
    core_->hmAdd(KyHyperModuleFactory::create("Logger", "kept"));
    core_->workspaceSave({});
    ASSERT_EQ(storedCount(), 1u);

    // Closing clears the loaded flag. The next save writes a count of 0, and loading again brings
    // nothing back.
    core_->allHyperModulesClose();
    ASSERT_FALSE(core_->flagsGet() & TDmCore::flagHyperModulesLoaded);
    core_->workspaceSave({});
    EXPECT_EQ(storedCount(), 0u);
    core_->hyperModulesLoad();
    EXPECT_EQ(core_->hyperModuleGet("Logger-kept"), nullptr);

    // Once loaded, the registry is what is stored.
    core_->hmAdd(KyHyperModuleFactory::create("Logger", "kept"));
    core_->workspaceSave({});
    EXPECT_EQ(storedCount(), 1u);
    core_->hmRemove(core_->hyperModuleGet("Logger-kept"));
    core_->workspaceSave({});
    EXPECT_EQ(storedCount(), 0u);
}

namespace {

// Stored: Logger-a, Logger-b, Missing-x (no plug-in) and a second Logger-a.
void storedModulesWrite() {
    // The four entries get intervals 5 to 8. The second Logger-a's 8 shows up in no expected
    // result, since only one entry per id is saved.
    auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeWrite);
    KyStreamContextExistingOrNewScope hm(*s, "hyperModules");
    s->valueWrite("hyperModulesCount", uint32_t(4));
    KyStreamContextExistingOrNewScope items(*s, "hyperModuleItems");
    const std::pair<const char*, const char*> entries[] = {
        {"Logger", "a"}, {"Logger", "b"}, {"Missing", "x"}, {"Logger", "a"}};
    uint32_t interval = 5;
    for (int n = 0; n < 4; ++n) {
        KyStreamContextExistingOrNewScope item(*s, KyString::format("hyperModule_%d", n));
        s->valueWrite("type", entries[n].first);
        s->valueWrite("name", entries[n].second);
        s->valueWrite("linksCount", uint32_t(0));
        s->valueWrite("Interval", interval++);
    }
    s->commit();
}

// The hyper modules of workspace.tvws as "type-name/interval", sorted, and
// "count N" first.
std::vector<KyString> storedModulesRead() {
    // A count of 99 means the file had no count. Each absent item shows as "missing item" instead
    // of being dropped.
    auto s = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
    KyStreamContextExistingScope hm(*s, "hyperModules");
    if (!hm.exists()) return {"no section"};
    const uint32_t count = s->uintRead("hyperModulesCount", 99);
    std::vector<KyString> r;
    KyStreamContextExistingScope items(*s, "hyperModuleItems");
    for (uint32_t n = 0; items.exists() && n < count; ++n) {
        KyStreamContextExistingScope item(*s, KyString::format("hyperModule_%d", int(n)));
        if (!item.exists()) {
            r.push_back("missing item");
            continue;
        }
        r.push_back(KyString::format("%s-%s/%d", s->stringRead("type"), s->stringRead("name"),
                                     int(s->uintRead("Interval", 99))));
    }
    std::sort(r.begin(), r.end());
    // The count is put first, after sorting, so the expected lists hold it at the front.
    r.insert(r.begin(), KyString::format("count %d", int(count)));
    return r;
}

// unchanged adds nothing; added registers Logger-new; allClosed adds it and then closes all
// modules; storedIdAdded registers a Logger-b already in the file.
enum class Since { unchanged, added, allClosed, storedIdAdded };

struct SaveCase {
    bool loaded;  // the stored modules were loaded (else: a shut-down before the reload)
    bool stored;  // workspace.tvws has a hyper-module section
    Since since;
    // storedModulesRead's expected result, with "count N" first.
    std::vector<const char*> written;
};

class HyperModulesSaveTest : public HyperModuleTest,
                             public ::testing::WithParamInterface<SaveCase> {};

}  // namespace

TEST_P(HyperModulesSaveTest, WritesTheRegistryAndTheStoredEntriesNoModuleStandsFor) {
    const SaveCase& c = GetParam();
    if (c.stored) storedModulesWrite();
    if (c.loaded) core_->hyperModulesLoad();
    switch (c.since) {
        case Since::unchanged:
            break;
        case Since::added:
            hmAdded("new");
            break;
        case Since::allClosed:
            hmAdded("new");
            core_->allHyperModulesClose();
            break;
        case Since::storedIdAdded:
            // Interval 9 tells the registered Logger-b apart from its stored entry, which has 6.
            hmAdded("b")->interval = 9;
            break;
    }
    core_->workspaceSave({});
    std::vector<KyString> expected;
    for (const char* w : c.written) expected.push_back(w);
    EXPECT_EQ(storedModulesRead(), expected);
}

// Loaded and then all closed: only Missing-x stays, because no plug-in loaded it. Not loaded: the
// stored entries stay, one per id, with the first Logger-a's 5.
INSTANTIATE_TEST_SUITE_P(
    Table, HyperModulesSaveTest,
    ::testing::Values(
        SaveCase{
            true, true, Since::unchanged, {"count 3", "Logger-a/5", "Logger-b/6", "Missing-x/7"}},
        SaveCase{true,
                 true,
                 Since::added,
                 {"count 4", "Logger-a/5", "Logger-b/6", "Logger-new/10", "Missing-x/7"}},
        // The loaded ones were closed; the entry no plug-in loaded stays.
        SaveCase{true, true, Since::allClosed, {"count 1", "Missing-x/7"}},
        SaveCase{true, false, Since::unchanged, {"count 0"}},
        SaveCase{true, false, Since::added, {"count 1", "Logger-new/10"}},
        SaveCase{true, false, Since::allClosed, {"count 0"}},
        // Not loaded: the stored entries stand, each id once.
        SaveCase{
            false, true, Since::unchanged, {"count 3", "Logger-a/5", "Logger-b/6", "Missing-x/7"}},
        SaveCase{false,
                 true,
                 Since::added,
                 {"count 4", "Logger-a/5", "Logger-b/6", "Logger-new/10", "Missing-x/7"}},
        SaveCase{
            false, true, Since::allClosed, {"count 3", "Logger-a/5", "Logger-b/6", "Missing-x/7"}},
        // A registered module wins over its stored entry.
        SaveCase{false,
                 true,
                 Since::storedIdAdded,
                 {"count 3", "Logger-a/5", "Logger-b/9", "Missing-x/7"}},
        SaveCase{false, false, Since::unchanged, {"count 0"}},
        SaveCase{false, false, Since::added, {"count 1", "Logger-new/10"}},
        SaveCase{false, false, Since::allClosed, {"count 0"}}));

namespace {

// A workspace whose reload fails once the modules are closed: its one branch is no object.
class TstBrokenWs : public KyReflectedObject {
public:
    // Its "branches" property gives a collection whose one item is the int 1. This object is what
    // makes onWsReloading throw after the modules are closed.
    static const KyClassInfo& classInfoGetStatic() {
        static const KyClassInfo info("TstBrokenWs", "", nullptr, [](KyClassInfo& c) {
            c.propertyAdd("branches", &TstBrokenWs::get_branches);
        });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    KyVariant get_branches() const { return KyVariant(std::vector<KyVariant>{KyVariant(1)}); }
};

}  // namespace

// Run in a child process by the next test: a new process (with a HOME of its
// own) loads the file the first one wrote at its exit.
TEST_F(HyperModuleTest, DISABLED_AddedModuleLoadsInTheNextProcessChild) {
    // This case runs only when the next test starts it in a child process. It copies the file
    // named by the environment variable into its own default workspace path before loading.
    const QString file = TDmCore::defaultWsPathGet().qt();
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TROVIK_TEST_WS_FILE"), file));
    core_->workspaceLoad({});
    drain();
    EXPECT_TRUE(core_->flagsGet() & TDmCore::flagHyperModulesLoaded);
    for (const char* id : {"Logger-a", "Logger-b", "Logger-new"})
        EXPECT_NE(core_->hyperModuleGet(id), nullptr) << id;
}

TEST_F(HyperModuleTest, AModuleAddedAfterAFailedReloadIsKeptAtExitAndInTheNextProcess) {
    storedModulesWrite();
    core_->hyperModulesLoad();
    ASSERT_NE(core_->hyperModuleGet("Logger-a"), nullptr);

    // The failed reload leaves the modules closed and the flag cleared. Since the stored modules
    // now count as not loaded, the save in uninit keeps the stored entries and adds Logger-new.
    EXPECT_ANY_THROW(core_->onWsReloading(KyVariant(kyMake<TstBrokenWs>())));
    ASSERT_FALSE(core_->flagsGet() & TDmCore::flagHyperModulesLoaded);
    EXPECT_FALSE(core_->haveHyperModules());
    hmAdded("new");
    core_->uninit();
    EXPECT_EQ(storedModulesRead(), (std::vector<KyString>{"count 4", "Logger-a/5", "Logger-b/6",
                                                          "Logger-new/10", "Missing-x/7"}));

    // The child finds the saved workspace through this variable. A child exit code other than 0
    // fails the test and prints the child's output.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TROVIK_TEST_WS_FILE", TDmCore::defaultWsPathGet().qt());
    QString out;
    EXPECT_EQ(childRun("HyperModuleTest.DISABLED_AddedModuleLoadsInTheNextProcessChild", env, &out),
              0)
        << out.toStdString();
}
