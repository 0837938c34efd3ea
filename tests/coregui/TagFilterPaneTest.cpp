// The tag filter pane over a core with tags: the filter shapes it shows and the
// messages for the others, the aliases of the filters it makes, its actions, the
// in-place editors and a screenshot.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/KyDbFilterBuilder.h"
#include "coregui/browser/KyDbTagFilterTreeModel.h"
#include "coregui/browser/TFmeDbTagFilterBuilder.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore/KyI18nManager.h"
#include "kycore/KyStringIndexedMap.h"
#include "kycore_gui/KyAction.h"
#include "tests/common/GuiUtil.h"
#include "tests/core/CoreDbFixture.h"
#include "widgets/KyTreeView.h"

namespace {

using Model = KyDbTagFilterTreeModel;

// Above 2^31: ids are unsigned 64-bit throughout.
constexpr uint64_t kBatch = 3000000000ULL;

// Fixture: a GUI core without plug-ins, two extra tags inserted, and the filter pane placed alone
// in a window that counts its change notifications.
class TagFilterPaneTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        TDmCoreGui::modulesPathOverride(noModules.path());
        gui = std::make_unique<TDmCoreGui>();
        // Tag 3000000000 exercises ids beyond 32 bits and tag 40 gives a second, small id. Id 3 is
        // not inserted here; its full name is read from the core in name3().
        exec(
            "INSERT INTO tags (id, name, full_name) VALUES (3000000000, 'batch', 'Batch'), "
            "(40, 'site', 'Site')");
        // The field names and the t prefix given here are what the filter texts read back as
        // [tN].[tag_value] and [tN].[tag_id].
        pane =
            std::make_unique<TFmeDbTagFilterBuilder>(nullptr, "tag_value", "tag_id", "t", &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane.get());
        // Each change notification bumps changes; CellsEditInPlace expects exactly one after
        // Apply.
        pane->onChangeSet([this](TFmeDbTagFilterBuilder*) { ++changes; });
    }
    void TearDown() override {
        // The pane is destroyed before the GUI core and before the module override is cleared.
        pane.reset();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        CoreDbTest::TearDown();
    }

    Model& model() { return *pane->modelGet(); }
    // Read from the core so the expectations follow its data rather than spelling the name out.
    KyString name3() { return core->tagFullNameById(3); }

    // The rows: a tag as "Name{children}", a value lookup as its pattern in quotes,
    // logical nodes by name; the items of a level joined by ", ".
    QString rows(const QModelIndex& parent = {}) {
        QStringList items;
        // Recurses into tag rows, so a tag with two values joined by OR gives Batch{'a', OR, 'b'}.
        // A row of any kind outside the three cases adds nothing.
        for (int r = 0; r < model().rowCount(parent); ++r) {
            const QModelIndex i = model().index(r, 0, parent);
            switch (model().kindGet(i)) {
                case Model::kindTag:
                    items << i.data().toString() + "{" + rows(i) + "}";
                    break;
                case Model::kindValue:
                    items << "'" + i.data().toString() + "'";
                    break;
                case Model::kindLogical:
                    items << i.data().toString();
                    break;
            }
        }
        return items.join(", ");
    }
    // The filter the rows make now.
    QString built() {
        // A fresh builder on each call, so two calls in a row also show whether alias numbering
        // restarts.
        KyDbFilterBuilder b;
        model().filterBuild(b);
        return b.asString().qt();
    }
    // Which of Add Tag, Add Value, Insert value, Remove, Clear, Apply, Revert are enabled.
    QString enabled() const {
        const KyAction* acts[] = {pane->actFilterTagAdd_,       pane->actFilterTagValAdd_,
                                  pane->actFilterTagValInsert_, pane->actFilterExprRemove_,
                                  pane->actFilterClear_,        pane->actFilterApply_,
                                  pane->actFilterRevert_};
        QString out;
        // Position i shows the i-th letter of the string when that action is enabled, else a dot.
        // For example, TV..C.. means only Add Tag, Add Value and Clear are on.
        for (size_t i = 0; i < std::size(acts); ++i)
            out += acts[i]->isEnabled() ? "TVIRCPB"[i] : '.';
        return out;
    }
    QModelIndex at(const QString& path) {
        QModelIndex i;
        // "-" stands for no selection, the invalid root index.
        if (path == "-") return i;
        // Slash-separated row numbers walk down from the root: 0/1 is the second child of the
        // first top-level row.
        for (const QString& row : path.split('/')) i = model().index(row.toInt(), 0, i);
        return i;
    }

    QTemporaryDir noModules;
    std::unique_ptr<TDmCoreGui> gui;
    QWidget window;
    // Declared after window, so even without TearDown it is destroyed before the window it was
    // added to.
    std::unique_ptr<TFmeDbTagFilterBuilder> pane;
    int changes = 0;
};

}  // namespace

TEST_F(TagFilterPaneTest, ShapesShowAndApplyBackUnchanged) {
    const QString n3 = name3().qt();
    struct Case {
        QString text;
        QString rows;
    } cases[] = {
        {"[t1].[tag_id] = 3", n3 + "{}"},
        {"([t1].[tag_id] = 3 AND ([t1].[tag_value] LIKE 'a%' OR [t1].[tag_value] LIKE 'b%'))",
         n3 + "{'a%', OR, 'b%'}"},
        {"[t1].[tag_id] = 3000000000 OR ([t2].[tag_id] = 40 AND ([t2].[tag_value] LIKE 'x'))",
         "Batch{}, OR, Site{'x'}"},
        {"[t1].[tag_value] LIKE 'free' AND [t2].[tag_id] = 40", "'free', AND, Site{}"},
    };
    // Every accepted shape must round-trip. Setting it yields the listed rows and leaves the pane
    // unmodified, and both the stored text and a fresh build give the input back character for
    // character.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        pane->criteriaStringSet(c.text);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_FALSE(pane->isModified());
        EXPECT_EQ(pane->criteriaStringGet().qt(), c.text);
        EXPECT_EQ(built(), c.text);
    }
}

TEST_F(TagFilterPaneTest, AliasesAreNumberedPerTagLookupFromOneOnEachBuild) {
    struct Case {
        const char* name;
        std::function<void(Model&)> make;
        QString text;
    } cases[] = {
        {"two tag lookups joined by OR, each with its value lookups",
         [](Model& m) {
             const QModelIndex a = m.tagIdNodeAdd({}, 40);
             m.tagValNodeAdd(a, "p%");
             m.logicalExprNodeAdd(a, "AND");
             m.tagValNodeAdd(a, "q%");
             m.logicalExprNodeAdd({}, "OR");
             const QModelIndex b = m.tagIdNodeAdd({}, kBatch);
             m.tagValNodeAdd(b, "r");
         },
         "([t1].[tag_id] = 40 AND ([t1].[tag_value] LIKE 'p%' AND [t1].[tag_value] LIKE 'q%')) "
         "OR ([t2].[tag_id] = 3000000000 AND ([t2].[tag_value] LIKE 'r'))"},
        {"a free value lookup before any tag lookup",
         [](Model& m) {
             m.tagValNodeAdd({}, "v");
             m.logicalExprNodeAdd({}, "AND");
             m.tagIdNodeAdd({}, 40);
         },
         "[t1].[tag_value] LIKE 'v' AND [t2].[tag_id] = 40"},
        {"a free value lookup after a tag lookup",
         [](Model& m) {
             m.tagIdNodeAdd({}, 40);
             m.logicalExprNodeAdd({}, "OR");
             m.tagValNodeAdd({}, "v");
         },
         "[t1].[tag_id] = 40 OR [t1].[tag_value] LIKE 'v'"},
    };
    // Each tag lookup takes the next alias from t1. A free value lookup before any tag takes t1
    // itself, which pushes the tag to t2, while one after a tag shares that tag's alias.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared first so each case builds on an empty tree.
        model().clear();
        c.make(model());
        EXPECT_EQ(built(), c.text);
        EXPECT_EQ(built(), c.text);  // the counter starts again
    }
}

TEST_F(TagFilterPaneTest, OtherShapesAreRefusedWithTheRowsMadeBeforeLeft) {
    const QString n3 = name3().qt();
    struct Case {
        const char* text;
        const char* message;
        QString rowsLeft;
    } cases[] = {
        {"[t1].[tag_id] > 3", "Binary operator '>' is not supported in Tag filter", ""},
        {"[t1].[tag_id] = 3 OR [d].[x] = 1",
         "Field '[d].[x]' is not supported in Tag filter in current context", n3 + "{}, OR"},
        {"([t1].[tag_id] = 3 OR [t1].[tag_value] LIKE 'a')",
         "Logical operation AND expected for Tag values scope, got 'OR'", n3 + "{}"},
        {"([t1].[tag_id] = 3 AND [t1].[tag_value] LIKE 'a')",
         "Scope expression expected for Tag values criteria", n3 + "{}"},
        {"[t1].[tag_value] IN ('a', 'b')",
         "Filter operation 'IN' is not supported in Tag filter builder", ""},
        {"[t1].[tag_id] = 40 AND [t2].[tag_value] NOT LIKE 'a%'",
         "Filter operation 'NOT LIKE' is not supported in Tag filter builder", "Site{}, AND"},
        {"([t1].[tag_id] = 3 AND ([t1].[tag_value] LIKE 'a' OR ([t1].[tag_value] LIKE 'b')))",
         "Tag filter builder does not support arbitrary nested scopes", n3 + "{'a', OR}"},
        {"([t1].[tag_id] = 3 AND ([t1].[tag_id] = 40))",
         "Filter scope already have Tag ID field '[t1].[tag_id]'", n3 + "{}"},
        {"NOT ([t1].[tag_id] = 3)", "Filter element 'Unary' is not supported in Tag filter builder",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a valid single-tag filter, so the rows afterwards show what the
        // refused text replaced it with.
        pane->criteriaStringSet("[t1].[tag_id] = 40");
        // The refusal message is captured from the call. Parsing stops at the first unsupported
        // element and keeps the rows built before it, e.g. tag 3 and OR before the unknown field
        // [d].[x].
        EXPECT_EQ(testutil::messageOf([&] { pane->criteriaStringSet(c.text); }).qt(), c.message);
        EXPECT_EQ(rows(), c.rowsLeft);
        // After a refusal no backend filter is kept and the pane is not marked modified.
        EXPECT_TRUE(pane->filterBackendGet().isEmpty());
        EXPECT_FALSE(pane->isModified());
    }
}

TEST_F(TagFilterPaneTest, AdditionsEnableAndPlaceByTheSelectedNode) {
    // A tag lookup with two values, then "AND" and a free value lookup. New tag
    // lookups name the first tag by full name.
    const char* start =
        "([t1].[tag_id] = 3000000000 AND ([t1].[tag_value] LIKE 'a' OR [t1].[tag_value] LIKE "
        "'b')) AND [t1].[tag_value] LIKE 'c'";
    struct Case {
        const char* selected;
        QString enabled;
        QString afterTag;  // rows after Add Tag; "-" when disabled
        QString afterValue;
        QString afterInsert;
    } cases[] = {
        {"-", "TV..C..", "Batch{'a', OR, 'b'}, AND, 'c', AND, Appliance ID{}",
         "Batch{'a', OR, 'b'}, AND, 'c', AND, ''", "-"},
        {"0", "TVIRC..", "Batch{'a', OR, 'b'}, AND, Appliance ID{}, AND, 'c'",
         "Batch{'a', OR, 'b'}, AND, '', AND, 'c'", "Batch{'a', OR, 'b', AND, ''}, AND, 'c'"},
        {"1", "TV.RC..", "Batch{'a', OR, 'b'}, AND, Appliance ID{}, AND, 'c'",
         "Batch{'a', OR, 'b'}, AND, '', AND, 'c'", "-"},
        {"2", "TV.RC..", "Batch{'a', OR, 'b'}, AND, 'c', AND, Appliance ID{}",
         "Batch{'a', OR, 'b'}, AND, 'c', AND, ''", "-"},
        {"0/0", ".V.RC..", "-", "Batch{'a', AND, '', OR, 'b'}, AND, 'c'", "-"},
        {"0/1", ".V.RC..", "-", "Batch{'a', OR, '', AND, 'b'}, AND, 'c'", "-"},
    };
    // Traced from the table: with no selection, additions go to the end after an AND. With
    // top-level row 0 or 1 selected the new node goes before 'c', and with row 2 after it. Insert
    // is on only for the tag row and appends an empty value inside it. With a child value
    // selected, Add Tag is off and Add Value goes inside the tag right after that value, joined by
    // AND.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        struct Step {
            KyAction* action;
            QString expected;
        } steps[] = {{pane->actFilterTagAdd_, c.afterTag},
                     {pane->actFilterTagValAdd_, c.afterValue},
                     {pane->actFilterTagValInsert_, c.afterInsert}};
        for (const Step& s : steps) {
            // Each action starts from the same filter and selection, since the previous step
            // changed the rows.
            pane->criteriaStringSet(start);
            pane->selectedNodeSet(at(c.selected));
            EXPECT_EQ(enabled(), c.enabled);
            if (s.expected == "-") {
                EXPECT_FALSE(s.action->isEnabled());
                continue;
            }
            s.action->execute();
            EXPECT_EQ(rows(), s.expected);
            EXPECT_TRUE(pane->isModified());
            EXPECT_TRUE(pane->selectedNodeGet().isValid());  // the new node
            // After any addition Apply and Revert are on, the last two letters.
            EXPECT_EQ(enabled().right(2), "PB");
        }
    }
}

TEST_F(TagFilterPaneTest, CellsEditInPlace) {
    pane->criteriaStringSet(
        "([t1].[tag_id] = 40 AND ([t1].[tag_value] LIKE 'a%')) OR [t2].[tag_id] = 3");
    window.show();
    testutil::guiDrain();
    KyTreeView* tree = pane->filterTree_;
    const QModelIndex site = model().index(0, 0);

    // The tag combo lists every tag by full name, the row's own selected.
    tree->edit(site);
    auto* box = qobject_cast<QComboBox*>(tree->inplaceEditorGet());
    ASSERT_TRUE(box);
    // The combo must mirror the core's tag list in order: full names as texts and ids as item
    // data.
    const KyStringIndexedMap all = core->tagsWithIdsNotInGet("", true);
    ASSERT_EQ(box->count(), int(all.count()));
    for (int i = 0; i < box->count(); ++i) {
        EXPECT_EQ(box->itemText(i), all.keyAt(size_t(i)).qt());
        EXPECT_EQ(box->itemData(i).toString(), all.valueAt(size_t(i)).asString().qt());
    }
    EXPECT_EQ(box->currentText(), "Site");
    EXPECT_FALSE(pane->actFilterTagAdd_->isEnabled());  // no additions while editing
    // The same tag again changes nothing.
    tree->inplaceEditorPost();
    testutil::guiDrain();
    EXPECT_FALSE(pane->isModified());

    tree->edit(site);
    box = qobject_cast<QComboBox*>(tree->inplaceEditorGet());
    ASSERT_TRUE(box);
    box->setCurrentIndex(box->findText("Batch"));
    tree->inplaceEditorPost();
    testutil::guiDrain();
    EXPECT_TRUE(pane->isModified());
    EXPECT_EQ(site.data().toString(), "Batch");
    // The id role carries the full 3000000000, so the combo's item data kept the large id intact.
    EXPECT_EQ(site.data(Model::TagIdRole).toString(), "3000000000");

    // A pattern with an apostrophe, a percent sign and a backslash.
    const QModelIndex value = model().index(0, 0, site);
    tree->edit(value);
    auto* line = qobject_cast<QLineEdit*>(tree->inplaceEditorGet());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), "a%");
    EXPECT_EQ(line->placeholderText(), "Enter %<pattern>");
    // A raw string, so the backslash reaches the editor as one character.
    line->setText(R"(it's 100% \d)");
    tree->inplaceEditorPost();
    testutil::guiDrain();

    tree->edit(model().index(1, 0));
    box = qobject_cast<QComboBox*>(tree->inplaceEditorGet());
    ASSERT_TRUE(box);
    // The logical combo offers just two operators.
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), "OR");
    box->setCurrentIndex(box->findText("AND"));
    tree->inplaceEditorPost();
    testutil::guiDrain();

    pane->actFilterApply_->execute();
    // Apply sends exactly one change notification and clears the modified flag.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(pane->isModified());
    const KyString applied = pane->criteriaStringGet();
    // What was applied reads back to the same rows and the same text.
    const QString shown = rows();
    EXPECT_EQ(shown, "Batch{'it's 100% \\d'}, AND, " + name3().qt() + "{}");
    // Feeding the applied text back in must reproduce both the rows and the text, including the
    // quoted apostrophe and backslash.
    pane->criteriaStringSet(applied);
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(pane->criteriaStringGet(), applied);
    // The tag with a value lookup is applied as a scope element at the top of the backend tree.
    EXPECT_EQ(pane->filterBackendGet().rootGet()->childGet(0)->typeGet(),
              KyDbFilterElementType::Scope);

    // An edit that gives the old text back leaves the pane unmodified.
    tree->edit(model().index(0, 0, model().index(0, 0)));
    line = qobject_cast<QLineEdit*>(tree->inplaceEditorGet());
    ASSERT_TRUE(line);
    tree->inplaceEditorPost();
    testutil::guiDrain();
    EXPECT_FALSE(pane->isModified());
}

TEST_F(TagFilterPaneTest, NoTagsNoTagLookups) {
    exec("DELETE FROM tags");
    pane->reset();
    // With no tags there is no default tag, so Add Tag is off and adding a tag node returns an
    // invalid index, while Add Value stays on.
    EXPECT_EQ(pane->defaultTagIdGet(), -1);
    EXPECT_EQ(enabled(), ".V.....");
    EXPECT_FALSE(pane->tagIdNodeAddAfterNode({}).isValid());
    EXPECT_EQ(rows(), "");
}

TEST_F(TagFilterPaneTest, TextsFollowTheLanguage) {
    pane->criteriaStringSet("[t1].[tag_id] = 40");
    EXPECT_EQ(model().headerData(0, Qt::Horizontal).toString(), "Tag");
    QSignalSpy header(&model(), &QAbstractItemModel::headerDataChanged);
    QSignalSpy cells(&model(), &QAbstractItemModel::dataChanged);
    // One locale switch renames the header once and refreshes the cell with a single dataChanged
    // whose top-left is the first row.
    core->i18nMgrGet()->currentLocaleSet("de_DE");
    EXPECT_EQ(header.count(), 1);
    ASSERT_EQ(cells.count(), 1);
    EXPECT_EQ(cells.at(0).at(0).toModelIndex(), model().index(0, 0));
}

TEST_F(TagFilterPaneTest, Screenshot) {
    window.resize(420, 380);
    pane->titleSet("Data Tags filter");
    pane->criteriaStringSet(
        "([t1].[tag_id] = 40 AND ([t1].[tag_value] LIKE 'north%' OR [t1].[tag_value] LIKE "
        "'south%')) OR [t2].[tag_id] = 3000000000");
    window.show();
    testutil::guiDrain();
    KyTreeView* tree = pane->filterTree_;
    const QModelIndex site = model().index(0, 0);
    EXPECT_TRUE(tree->isExpanded(site));
    // Row 1 is the OR between the two tag lookups.
    EXPECT_TRUE(tree->isFirstColumnSpanned(1, {}));  // OR over the whole row
    EXPECT_FALSE(pane->btnTagAdd_->icon().isNull());
    for (const QModelIndex& i : {site, model().index(0, 0, site), model().index(1, 0)})
        EXPECT_FALSE(i.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(pane->titleGet(), "Data Tags filter");

    tree->setCurrentIndex(model().index(2, 0));
    tree->edit(model().index(2, 0));
    auto* box = qobject_cast<QComboBox*>(tree->inplaceEditorGet());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->currentText(), "Batch");
    box->showPopup();
    testutil::guiDrain();
    EXPECT_TRUE(box->view()->isVisible());
    // The open list is a window of its own: drawn over the pane where it stands.
    QImage shot = window.grab().toImage();
    QWidget* popup = box->view()->window();
    const QImage list = popup->grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawImage(window.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), list);
    }
    shot.save(testutil::screenshotFolder("tagfilterpane") + "/tagfilterpane-combo.png");
    // Counts of pixels unlike the corner: both the composed shot and the open list must show real
    // content.
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 5000);
    EXPECT_GT(testutil::pixelsUnlikeCorner(list), 500);
    box->hidePopup();
    tree->inplaceEditorPost();
    testutil::guiDrain();
    // Closing the combo without choosing anything else leaves the pane unmodified.
    EXPECT_FALSE(pane->isModified());
}
