/*
 * Exercises the ownership model of TComponent and TTimer. An owner frees its direct components
 * newest first, and each component runs its own destructor before freeing its children. A
 * component deleted directly leaves its owner. Names are unique within one owner, compared without
 * regard to case, both on rename and on insert. ClassName and the lookups match the exact class
 * name only. A TTimer fires while enabled, stops once disabled, and logs any exception from its
 * handler together with its name while it keeps firing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/TDataModule.h"
#include "kycore/TTimer.h"
#include "tests/common/TestUtil.h"

namespace {

// Records the order in which components die.
class Tracked : public TComponent {
public:
    // The name is set after the owner already holds the component, so nameSet's uniqueness check
    // runs against its siblings.
    Tracked(TComponent* owner, const char* name, std::vector<KyString>* deaths)
        : TComponent(owner), deaths_(deaths) {
        nameSet(name);
    }
    // Appends the name in the derived destructor, before TComponent frees the children. A parent
    // is therefore recorded before its own children.
    ~Tracked() override { deaths_->push_back(nameGet()); }

private:
    // Not owned. The vector lives in the test body and outlives every Tracked it records.
    std::vector<KyString>* deaths_;
};

}  // namespace

// Outside the anonymous namespace, so its class name reads as in the source.
class TDlgComponentTestSample : public TDataModule {
public:
    using TDataModule::TDataModule;
};

// ComponentCount counts only direct components: first, second and third. The grandchild belongs to
// second. Index 1 is second, and index 3 is out of range and throws.
TEST(TComponent, OwnerFreesWhatItOwnsLastCreatedFirst) {
    std::vector<KyString> deaths;  // a component's own destructor runs before it frees its children
    auto* owner = new TDataModule;
    new Tracked(owner, "first", &deaths);
    auto* second = new Tracked(owner, "second", &deaths);
    new Tracked(second, "grandchild", &deaths);
    new Tracked(owner, "third", &deaths);
    ASSERT_EQ(owner->ComponentCount(), 3);
    EXPECT_EQ(owner->Components(1), second);
    EXPECT_THROW(owner->Components(3), KyException);

    delete owner;
    // Deleting owner frees third, then second, which records itself before freeing grandchild, and
    // finally first.
    std::vector<KyString> want{"third", "second", "grandchild", "first"};
    EXPECT_EQ(deaths, want);
}

TEST(TComponent, ComponentFreedDirectlyLeavesItsOwner) {
    std::vector<KyString> deaths;
    TDataModule owner;
    auto* child = new Tracked(&owner, "child", &deaths);
    delete child;
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(owner.FindComponent("child"), nullptr);
}

TEST(TComponent, NamesAreUniqueWithinAnOwner) {
    std::vector<KyString> deaths;
    TDataModule owner, other;
    auto* a = new Tracked(&owner, "conn_", &deaths);
    auto* b = new Tracked(&owner, "tblTags_", &deaths);
    auto* c = new Tracked(&other, "conn_", &deaths);  // another owner: allowed

    EXPECT_THROW(b->nameSet("conn_"), KyException);
    // The check ignores case: "CONN_" clashes with "conn_", and FindComponent("Conn_") finds a.
    EXPECT_THROW(b->nameSet("CONN_"), KyException);
    EXPECT_EQ(b->nameGet(), "tblTags_");
    EXPECT_EQ(owner.FindComponent("Conn_"), a);

    // Moving a component into an owner that has its name throws and changes nothing.
    EXPECT_THROW(owner.InsertComponent(c), KyException);
    EXPECT_EQ(c->ownerGet(), &other);
    EXPECT_EQ(owner.ComponentCount(), 2);

    // Once c has a free name, inserting it moves it from other to owner.
    c->nameSet("conn2_");
    owner.InsertComponent(c);
    EXPECT_EQ(c->ownerGet(), &owner);
    EXPECT_EQ(other.ComponentCount(), 0);
    EXPECT_EQ(owner.FindComponent("conn2_"), c);

    // RemoveComponent detaches a without freeing it, so the test must delete a itself.
    owner.RemoveComponent(a);
    EXPECT_EQ(a->ownerGet(), nullptr);
    EXPECT_EQ(owner.FindComponent("conn_"), nullptr);
    delete a;
}

// ClassName reports the most derived class. ClassNameIs and FindComponentByClassName match that
// exact name, so neither a base class name nor TDataModule finds anything here.
TEST(TComponent, FindByClassName) {
    TDataModule owner;
    auto* timer = new TTimer(&owner);
    auto* dlg = new TDlgComponentTestSample(&owner);
    EXPECT_EQ(dlg->ClassName().toStdString(), "TDlgComponentTestSample");
    EXPECT_EQ(timer->ClassName().toStdString(), "TTimer");
    EXPECT_TRUE(timer->ClassNameIs("TTimer"));
    EXPECT_FALSE(timer->ClassNameIs("TComponent"));
    EXPECT_EQ(owner.FindComponentByClassName("TTimer"), timer);
    EXPECT_EQ(owner.FindComponentByClassName(dlg->ClassName()), dlg);
    EXPECT_EQ(owner.FindComponentByClassName("TDataModule"), nullptr);
    EXPECT_EQ(dlg->parent(), nullptr);  // ownership is not Qt parenthood
}

// The default is enabled with an interval of 1000. The handler disables the timer on its third
// tick. processEvents afterwards runs any tick still queued, and ticks must stay at 3.
TEST(TTimer, FiresItsHandlerWhileEnabled) {
    TDataModule owner;
    auto* timer = new TTimer(&owner);
    EXPECT_TRUE(timer->isEnabled());
    EXPECT_EQ(timer->intervalGet(), 1000);
    int ticks = 0;
    timer->intervalSet(1);
    timer->onTimerSet([&](TComponent* sender) {
        EXPECT_EQ(sender, timer);
        if (++ticks == 3) timer->enabledSet(false);
    });
    ASSERT_TRUE(testutil::waitFor([&] { return ticks >= 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isEnabled());
}

// The handler throws on every tick. The timer still reaches a second tick, and the log holds an
// error with the timer's name and the formatted message.
TEST(TTimer, HandlerExceptionIsLoggedAndTheTimerGoesOn) {
    TDataModule owner;
    auto* timer = new TTimer(&owner);
    timer->nameSet("evtTicker_");
    timer->intervalSet(1);
    int ticks = 0;
    KyLog::entriesClear();
    timer->onTimerSet([&](TComponent*) {
        ++ticks;
        throw KyException("Tag '%s' could not be found", "x");
    });
    ASSERT_TRUE(testutil::waitFor([&] { return ticks >= 2; }));
    timer->enabledSet(false);
    bool logged = false;
    for (const auto& e : KyLog::entriesGet())
        logged |= e.level == KyLog::Error && e.text.contains("evtTicker_") &&
                  e.text.contains("Tag 'x' could not be found");
    EXPECT_TRUE(logged);
}
