/*
 * Tests the tags view, which shows one box for each record of the table it is given. Each test
 * fills an in-memory table through Tags, binds it with dsTagsSet and reads the boxes from
 * elementsGet. The first test checks the labels, the height the expander adds, and that the boxes
 * are rebuilt when the table closes and reopens. The second shows the view, then installs and
 * removes a translator to check that the name labels are translated while the values stay as they
 * are. Both tests end by binding the view to nullptr.
 */
#include <QLabel>
#include <QTranslator>

#include "BrowserFixture.h"
#include "coregui/sessions/KyTagViewElement.h"
#include "db/TFDMemTable.h"
#include "widgets/KyExpander.h"

namespace browsertest {
namespace {

// Defines three wide-string fields and opens the table, so that add can append records at once.
struct Tags {
    Tags() {
        t.fieldDefAdd("name", ftWideString, 32);
        t.fieldDefAdd("full_name", ftWideString, 64);
        t.fieldDefAdd("tag_value", ftWideString, 64);
        t.Open();
    }
    void add(const char* name, const char* fullName, const KyVariant& value) {
        t.Append();
        t.FieldByName("name")->SetAsString(name);
        t.FieldByName("full_name")->SetAsString(fullName);
        // SetValue takes the variant as it is, so a null KyVariant can be stored; the "place"
        // record uses this to get a box with no value.
        t.FieldByName("tag_value")->SetValue(value);
        t.Post();
    }
    TFDMemTable t;
};

TEST(TagsViewTest, BoxesFollowTheDataSetAndShowPlainText) {
    Tags tags;
    // The value holds markup so that the test can see it shown as literal text rather than
    // rendered.
    tags.add("appliance_id", "Appliance ID", KyString("<b>x</b>"));
    tags.add("place", "", KyVariant::null);
    TFmeTagsView view;
    view.resize(377, 26);
    view.dsTagsSet(&tags.t);
    const auto& boxes = view.elementsGet();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->nameGet(), "appliance_id");
    EXPECT_EQ(boxes[0]->nameLabel_->text(), "Appliance ID:");
    EXPECT_EQ(boxes[0]->valueLabel_->textFormat(), Qt::PlainText);
    EXPECT_EQ(boxes[0]->valueLabel_->text(), "<b>x</b>");
    // Without a value: one label, no ":"; without a title, the name.
    EXPECT_EQ(boxes[1]->nameLabel_->text(), "place");
    EXPECT_EQ(boxes[1]->valueLabel_, nullptr);
    EXPECT_GT(boxes[0]->width(), boxes[1]->width());

    // The collapsed height is the baseline; expanding adds exactly contentHeightGet to it.
    const int collapsed = view.height();
    view.expander_->expandedSet(true);
    EXPECT_EQ(view.height(), collapsed + int(view.contentHeightGet()));
    EXPECT_GT(view.contentHeightGet(), 10);

    // Closing changes the table's state, and the view drops every box and shrinks back to the
    // baseline height, even though the expander is still open.
    tags.t.Close();
    EXPECT_TRUE(view.elementsGet().empty()) << "a state change rebuilds the boxes";
    EXPECT_EQ(view.contentHeightGet(), 0) << "no content adds no height";
    EXPECT_EQ(view.height(), collapsed);
    // Reopening brings back one box for each record, two here.
    tags.t.Open();
    EXPECT_EQ(int(view.elementsGet().size()), tags.t.RecordCount());
    view.dsTagsSet(nullptr);
}

// A language switch names the tags on show anew.
TEST(TagsViewTest, ALanguageSwitchRenamesTheBoxes) {
    Tags tags;
    tags.add("appliance_id", "Appliance ID", KyString("GRY-01 #1"));
    TFmeTagsView view;
    view.resize(377, 26);
    view.dsTagsSet(&tags.t);
    view.show();
    // The view is shown and settled before the translator goes in, so the next drain only delivers
    // the language-change event that installTranslator posts.
    testutil::guiDrain();
    QTranslator russian;
    // The test stops here if the translation file is not found next to the test program.
    ASSERT_TRUE(russian.load(QCoreApplication::applicationDirPath() +
                             "/testdata/browser/locale/trovik_ru_RU.qm"));
    QCoreApplication::installTranslator(&russian);
    testutil::guiDrain();
    ASSERT_EQ(view.elementsGet().size(), 1u);
    EXPECT_EQ(view.elementsGet()[0]->nameLabel_->text(), QStringLiteral("Прибор:"));
    EXPECT_EQ(view.elementsGet()[0]->valueLabel_->text(), "GRY-01 #1");
    // Removing the translator posts another language change, and the labels go back to their
    // source texts after the drain.
    QCoreApplication::removeTranslator(&russian);
    testutil::guiDrain();
    EXPECT_EQ(view.elementsGet()[0]->nameLabel_->text(), "Appliance ID:");
    view.dsTagsSet(nullptr);
}

}  // namespace
}  // namespace browsertest
