// Property links: what a bound control shows as its source's object changes,
// comes and goes, and what happens when the source or the control goes first.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "GuiTestUtil.h"
#include "kycore/KyLocale.h"
#include "kycore/KyMetaclass.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore_gui/KyClosurePropertyLink.h"
#include "kycore_gui/KyRttiPropertyLink.h"
#include "kycore_gui/KyRttiPropertyLinkIndexed.h"
#include "tests/common/TestDataObject.h"

namespace {

using testutil::TestDataObject;

// Makes a "TestLive" object, the class name the fixture's source is made for, with the given
// "level" value and "tAstrMulti" list.
KyIntfPtr<KyReflectedClassIntf> liveMake(const KyVariant& level, const KyStringArray& multi) {
    return TestDataObject::make("TestLive", {{"level", level}, {"tAstrMulti", multi}});
}

// A class table with a labelled property, as a device's live-data class declares it.
class LabelledLive : public KyReflectedObject {
public:
    // The function-local static is built on the first call. "count" reads the same getter but
    // declares no label, so the label test can tell a declared label from the fall-back to the
    // name.
    static const KyClassInfo& classInfoGetStatic() {
        static const KyClassInfo info("LabelledLive", "", nullptr, [](KyClassInfo& c) {
            c.propertyAdd("level", &LabelledLive::get_level).labelSet("Battery level");
            c.propertyAdd("count", &LabelledLive::get_level);
        });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    double get_level() const { return 1; }
};

// Knows the one class above.
class OneClassMeta : public KyMetaclassIntf {
public:
    // Resolves only "LabelledLive"; hasClass turns the found pointer into a bool, classHasMember
    // always answers false and objectNew always returns an empty variant.
    const KyClassInfo* classInfoFind(const KyString& name) const override {
        return name == "LabelledLive" ? &LabelledLive::classInfoGetStatic() : nullptr;
    }
    bool hasClass(const KyString& name) const override { return classInfoFind(name); }
    bool classHasMember(const KyString&, const KyString&) const override { return false; }
    KyVariant objectNew(const KyString&, const KyVariantArray&) const override { return {}; }
};

class PropertyLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = KyLocale::locale();
        // With a German locale a decimal prints with a comma, so 45.5 shows as "45,5".
        KyLocale::localeSet(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { KyLocale::localeSet(saved); }

    QLocale saved;
    QWidget frame;
    // Declared after frame, so it is destroyed before it: members go in reverse order, and the
    // source goes while the frame and its links still exist.
    std::unique_ptr<KyReflectedClassDataSource> source =
        std::make_unique<KyReflectedClassDataSource>(nullptr, "TestLive");
};

}  // namespace

TEST_F(PropertyLinksTest, BoundControlsFollowTheSourcesObjectInTheCurrentLocale) {
    auto* val = new QLabel("form text", &frame);
    auto* item0 = new QLabel(&frame);
    auto* item1 = new QLabel(&frame);
    auto* item5 = new QLabel("form text", &frame);
    auto* plain = new KyRttiPropertyLink("level", val, "Text");
    auto* indexed = new KyRttiPropertyLinkIndexed("tAstrMulti", &frame);
    // Indices are added out of order, and index 5 lies beyond the two-item lists the tests set.
    indexed->indexLinkAdd(1, item1, "Text");
    indexed->indexLinkAdd(0, item0, "Text");
    indexed->indexLinkAdd(5, item5, "Text");

    source->objectSet(liveMake(45.5, {"x", "y"}));
    plain->sourceSet(source.get());
    indexed->sourceSet(source.get());
    EXPECT_EQ(val->text(), "45,5");
    EXPECT_EQ(item0->text(), "x");
    EXPECT_EQ(item1->text(), "y");
    // item5 started with "form text"; an index the list lacks clears the control instead of
    // leaving that text.
    EXPECT_EQ(item5->text(), "") << "an item the list lacks";

    source->objectSet(liveMake(7, {"a", "b"}));
    EXPECT_EQ(val->text(), "7");
    EXPECT_EQ(item0->text(), "a");

    // A null object clears every bound control, also the ones that started with form text.
    source->objectSet(nullptr);
    for (QLabel* l : {val, item0, item1, item5})
        EXPECT_EQ(l->text(), "") << l->objectName().toStdString();

    // Unbound, a new object no longer reaches the controls.
    plain->sourceSet(nullptr);
    source->objectSet(liveMake(3, {}));
    EXPECT_EQ(val->text(), "");
    // item0 stays empty although the indexed link is still bound: the new object's list is empty,
    // so index 0 is missing.
    EXPECT_EQ(item0->text(), "");
}

TEST_F(PropertyLinksTest, AClosureLinkGetsEachValueAndKeepsQuietWithoutAnObject) {
    std::vector<KyVariant> seen;
    auto* link =
        new KyClosurePropertyLink(&frame, "level", [&](const KyVariant& v) { seen.push_back(v); });
    link->sourceSet(source.get());
    // Binding to a source with no object calls the closure nothing.
    EXPECT_TRUE(seen.empty()) << "no object yet";
    source->objectSet(liveMake(42u, {}));
    source->objectSet(nullptr);
    // The null object in between calls nothing, so only the two values reach the closure.
    source->objectSet(liveMake(17u, {}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].asUInt32(), 42u);
    EXPECT_EQ(seen[1].asUInt32(), 17u);
}

TEST_F(PropertyLinksTest, OneFailingLinkIsLoggedOnceAndTheOthersStillShow) {
    guitest::LogCapture warnings(KyLog::Warning);
    auto* val = new QLabel(&frame);
    // The closure throws when it converts "n/a" to a double.
    auto* failing = new KyClosurePropertyLink(&frame, "level", [](const KyVariant& v) {
        v.asDouble();  // "n/a" is not a number
    });
    // The source object has no "noSuchProperty", and in the next link a QLabel has no "Checked"
    // property: three links fail in three ways.
    auto* missing = new KyRttiPropertyLink("noSuchProperty", new QLabel(&frame), "Text");
    auto* noControlProperty = new KyRttiPropertyLink("tAstrMulti", new QLabel(&frame), "Checked");
    auto* plain = new KyRttiPropertyLink("level", val, "Text");
    for (KyReflectedClassPropertyLink* l : std::initializer_list<KyReflectedClassPropertyLink*>{
             failing, missing, noControlProperty, plain})
        l->sourceSet(source.get());

    source->objectSet(liveMake("n/a", {}));
    // The same object is set twice, so each link fails twice, yet each failure must be logged only
    // once.
    source->objectSet(liveMake("n/a", {}));
    EXPECT_EQ(val->text(), "n/a");
    int aboutLevel = 0, aboutMissing = 0, aboutChecked = 0;
    for (const auto& line : warnings.lines) {
        // The failure about the control property is matched as lowercase 'checked'.
        aboutLevel += line.contains("'level'");
        aboutMissing += line.contains("noSuchProperty");
        aboutChecked += line.contains("'checked'");
    }
    EXPECT_EQ(aboutLevel, 1);
    EXPECT_EQ(aboutMissing, 1);
    EXPECT_EQ(aboutChecked, 1);
}

TEST_F(PropertyLinksTest, ALinkLeavesASourceThatGoesFirstAndDiesWithItsControl) {
    auto* val = new QLabel(&frame);
    auto* link = new KyRttiPropertyLink("level", val, "Text");
    link->sourceSet(source.get());
    source->objectSet(liveMake(12, {}));
    ASSERT_EQ(val->text(), "12");

    source.reset();  // a plug-in frees the source the view still shows
    // Destroying the source unbinds the link and clears its control.
    EXPECT_EQ(link->sourceGet(), nullptr);
    EXPECT_EQ(val->text(), "");
    // Unbinding again after the source has gone must be harmless.
    link->sourceSet(nullptr);

    auto other = std::make_unique<KyReflectedClassDataSource>(nullptr, "TestLive");
    // QPointer becomes null when the link is destroyed, which shows the link went with its
    // control.
    QPointer<KyReflectedClassPropertyLink> watch = link;
    link->sourceSet(other.get());
    delete val;  // the control goes, and its link with it
    EXPECT_TRUE(watch.isNull());
    // The other source no longer has a live link to tell.
    other->objectSet(liveMake(13, {}));  // tells nobody that is gone
}

TEST_F(PropertyLinksTest, LabelsComeFromTheObjectOrTheClassTableElseTheName) {
    OneClassMeta meta;
    KyReflectedClassContainerDataSource container(nullptr, "LabelledLive", meta);
    // These links have no control; only their labels are checked.
    KyRttiPropertyLink level("level", nullptr, "Text");
    KyRttiPropertyLink count("count", nullptr, "Text");
    EXPECT_EQ(level.labelGet(), "level") << "unbound";
    level.sourceSet(&container);
    count.sourceSet(&container);
    EXPECT_EQ(level.labelGet(), "Battery level") << "from the class table, no object yet";
    EXPECT_EQ(count.labelGet(), "count") << "no label declared";
    container.objectSet(KyIntfPtr<KyReflectedClassIntf>(new LabelledLive));
    // Once an object is set the label still comes from the class table.
    EXPECT_EQ(level.labelGet(), "Battery level");
}

TEST_F(PropertyLinksTest, VisibilityShowsAndHidesTheLinksControls) {
    auto* a = new QLabel(&frame);
    auto* b = new QLabel(&frame);
    auto* c = new QLabel(&frame);
    auto* plain = new KyRttiPropertyLink("level", a, "Text");
    auto* indexed = new KyRttiPropertyLinkIndexed("tAstrMulti", &frame);
    indexed->indexLinkAdd(0, b, "Text");
    indexed->indexLinkAdd(1, c, "Text");
    // The frame is shown so isVisible reflects each link's setting.
    frame.show();
    indexed->visibleSet(false);
    plain->visibleSet(false);
    EXPECT_FALSE(indexed->visibleGet());
    for (QLabel* l : {a, b, c}) EXPECT_FALSE(l->isVisible());
    indexed->visibleSet(true);
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(c->isVisible());
    // a belongs to the plain link, which is still hidden; showing the indexed link shows only its
    // own controls.
    EXPECT_FALSE(a->isVisible());
}
