// The tag filter pane over a core with tags: the filter shapes it shows and the
// messages for the others, the aliases of the filters it makes, its actions, the
// in-place editors and a screenshot.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/KyDbFilterBuilder.h"
#include "coregui/browser/KyDbTagFilterTreeModel.h"
#include "coregui/browser/TFmeDbTagFilterBuilder.h"
#include "coregui/views/TDmCoreGui.h"
#include "kycore_gui/KyAction.h"
#include "tests/common/GuiUtil.h"
#include "tests/common/QStringPrint.h"
#include "tests/core/CoreDbFixture.h"
#include "widgets/KyTreeView.h"

namespace {

using Model = KyDbTagFilterTreeModel;

// Above 2^31: ids are unsigned 64-bit throughout.
constexpr uint64_t kBatch = 3000000000ULL;

class TagFilterPaneTest : public coretest::CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        TDmCoreGui::modulesPathOverride(noModules.path());
        gui = std::make_unique<TDmCoreGui>();
        exec(
            "INSERT INTO tags (id, name, full_name) VALUES (3000000000, 'batch', 'Batch'), "
            "(40, 'site', 'Site')");
        pane =
            std::make_unique<TFmeDbTagFilterBuilder>(nullptr, "tag_value", "tag_id", "t", &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(pane.get());
        pane->onChangeSet([this](TFmeDbTagFilterBuilder*) { ++changes; });
    }
    void TearDown() override {
        pane.reset();
        gui.reset();
        TDmCoreGui::modulesPathOverride({});
        CoreDbTest::TearDown();
    }

    Model& model() { return *pane->modelGet(); }
    KyString name3() { return core->tagFullNameById(3); }

    // The rows: a tag as "Name{children}", a value lookup as its pattern in quotes,
    // logical nodes by name; the items of a level joined by ", ".
    QString rows(const QModelIndex& parent = {}) {
        QStringList items;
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
        for (size_t i = 0; i < std::size(acts); ++i)
            out += acts[i]->isEnabled() ? "TVIRCPB"[i] : '.';
        return out;
    }
    QModelIndex at(const QString& path) {
        QModelIndex i;
        if (path == "-") return i;
        for (const QString& row : path.split('/')) i = model().index(row.toInt(), 0, i);
        return i;
    }

    QTemporaryDir noModules;
    std::unique_ptr<TDmCoreGui> gui;
    QWidget window;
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
        pane->criteriaStringSet("[t1].[tag_id] = 40");
        EXPECT_EQ(testutil::messageOf([&] { pane->criteriaStringSet(c.text); }).qt(), c.message);
        EXPECT_EQ(rows(), c.rowsLeft);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        struct Step {
            KyAction* action;
            QString expected;
        } steps[] = {{pane->actFilterTagAdd_, c.afterTag},
                     {pane->actFilterTagValAdd_, c.afterValue},
                     {pane->actFilterTagValInsert_, c.afterInsert}};
        for (const Step& s : steps) {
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
            EXPECT_EQ(enabled().right(2), "PB");
        }
    }
}
