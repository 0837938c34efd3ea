// The data filter pane with its widgets: actions and their enabling, change
// notices, the value editors, in-place editing, the title and a screenshot.
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/KyDbFilterOperatorBinary.h"
#include "coregui/browser/KyDbFilterFieldEditors.h"
#include "coregui/browser/TFmeDbFilterBuilder.h"
#include "coregui/shell/TDmCoreGui.h"
#include "kycore_gui/KyAction.h"
#include "tests/common/GuiUtil.h"
#include "tests/coregui/FilterPaneTestUtil.h"
#include "tests/data/FilterTestUtil.h"
#include "widgets/KyDateTimeEdit.h"
#include "widgets/KyListEditor.h"
#include "widgets/KyTreeView.h"

namespace {
using namespace filterpanetest;
using Bin = KyDbFilterOperatorBinary;

// A pane over the test descriptions that counts its change notices, in a window of
// its own once shown.
struct Pane {
    // Declared before the pane, so it is destroyed after it; the pane's destructor then detaches
    // it from the window, and the window does not delete it a second time.
    QWidget window;
    TFmeDbFilterBuilder pane{nullptr, &window};
    int changes = 0;
    Pane() {
        // The layout has zero margins, so the pane fills the window, which matters for the
        // screenshot size.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(&pane);
        pane.filterFieldInfosSet(infosGet(), true);
        // Counts each change notice; the tests compare the count to see which actions notify.
        pane.onChangeSet([this](TFmeDbFilterBuilder*) { ++changes; });
    }
    // Which of Add, Insert, Scope, Remove, Clear, Apply, Revert are enabled, as "AIS.C.."
    QString enabled() const {
        // The order matches the letters of "AISRCPV": Add, Insert, Scope, Remove, Clear, apPly,
        // reVert.
        const KyAction* acts[] = {pane.actFilterFldExprAdd_, pane.actFilterFldExprInsert_,
                                  pane.actFilterScopeAdd_,   pane.actFilterExprRemove_,
                                  pane.actFilterClear_,      pane.actFilterApply_,
                                  pane.actFilterRevert_};
        QString out;
        for (size_t i = 0; i < std::size(acts); ++i)
            out += acts[i]->isEnabled() ? "AISRCPV"[i] : '.';
        return out;
    }
};
}  // namespace

TEST(FilterPane, ActionsEnableWithTheRowsAndTheirChanges) {
    Pane p;
    // Add and Scope need only field descriptions, not rows.
    EXPECT_EQ(p.enabled(), "A.S....");  // empty: nothing to clear, apply or revert
    p.pane.actFilterScopeAdd_->execute();
    EXPECT_EQ(rowsText(*p.pane.modelGet()), "()");
    // Insert is on only because the selected scope is empty.
    EXPECT_EQ(p.enabled(), "AISRCPV");  // the new, empty scope is selected
    p.pane.actFilterFldExprInsert_->execute();
    EXPECT_EQ(rowsText(*p.pane.modelGet()), "(Illuminance = 0)");
    // The scope now has a row, so Insert turns off.
    EXPECT_EQ(p.enabled(), "A.SRCPV");
    p.pane.actFilterApply_->execute();
    EXPECT_EQ(p.pane.criteriaStringGet(), "([d].[e] = 0.0)");
    EXPECT_EQ(p.changes, 1);
    EXPECT_FALSE(p.pane.isModified());
    // After Apply the rows match the applied filter, so Apply and Revert turn off.
    EXPECT_EQ(p.enabled(), "A.SRC..");
    // Revert brings the applied filter back.
    p.pane.actFilterFldExprAdd_->execute();
    EXPECT_EQ(rowsText(*p.pane.modelGet()), "(Illuminance = 0, AND, Illuminance = 0)");
    p.pane.actFilterRevert_->execute();
    // Revert rebuilds the rows from the applied text, so the default value now shows as 0.0.
    EXPECT_EQ(rowsText(*p.pane.modelGet()), "(Illuminance = 0.0)");
    // Remove stays off until the next step selects a row again.
    EXPECT_EQ(p.enabled(), "A.S.C..");
    // Revert gives no change notice; only Apply did so far.
    EXPECT_EQ(p.changes, 1);
    // Remove, then Clear of a filter that is not empty notifies once.
    p.pane.selectedNodeSet(p.pane.modelGet()->index(0, 0));
    p.pane.actFilterExprRemove_->execute();
    EXPECT_EQ(rowsText(*p.pane.modelGet()), "");
    // The rows are empty but differ from the applied filter: nothing to clear, but something to
    // apply or revert.
    EXPECT_EQ(p.enabled(), "A.S..PV");
    // reset clears the applied, non-empty filter and notifies.
    p.pane.reset();
    EXPECT_EQ(p.changes, 2);
    EXPECT_EQ(p.pane.criteriaStringGet(), "");
    EXPECT_EQ(p.enabled(), "A.S....");
    p.pane.reset();  // the filter was empty: no notice
    EXPECT_EQ(p.changes, 2);
    // apply and criteriaStringSet do not notify.
    p.pane.actFilterFldExprAdd_->execute();
    // Calling apply directly changes the criteria without a notice, unlike the Apply action.
    p.pane.apply();
    EXPECT_EQ(p.pane.criteriaStringGet(), "[d].[e] = 0.0");
    p.pane.criteriaStringSet("[d].[n] = 1");
    EXPECT_EQ(p.changes, 2);
}

// A pane without field descriptions has nothing to add. The add calls return an invalid index
// instead of a row.
TEST(FilterPane, NoFieldsNoAdditions) {
    TFmeDbFilterBuilder pane;
    EXPECT_FALSE(pane.actFilterFldExprAdd_->isEnabled());
    EXPECT_FALSE(pane.actFilterScopeAdd_->isEnabled());
    EXPECT_FALSE(pane.fieldExprNodeAddAfterNode({}).isValid());
    EXPECT_FALSE(pane.filterScopeNodeAddAfterNode({}).isValid());
}

TEST(FilterPane, FieldDescriptionsChanges) {
    Pane p;
    p.pane.criteriaStringSet("[d].[e] = 1 AND [d].[n] = 2");
    // The same descriptions again leave rows, criteria and the change count alone.
    p.pane.filterFieldInfosSet(infosGet(), true);  // equal: nothing happens
    EXPECT_EQ(p.pane.criteriaStringGet(), "[d].[e] = 1 AND [d].[n] = 2");
    EXPECT_EQ(rowsText(*p.pane.modelGet()), "Illuminance = 1.0, AND, Count = 2");
    EXPECT_EQ(p.changes, 0);
    auto other = infosGet();
    other.pop_back();
    // A shorter list with false keeps the criteria, although they are no longer checked against
    // it.
    p.pane.filterFieldInfosSet(other, false);  // kept
    EXPECT_EQ(p.pane.criteriaStringGet(), "[d].[e] = 1 AND [d].[n] = 2");
    EXPECT_EQ(p.pane.filterFieldInfosGet().size(), other.size());
    // A different list with true clears the criteria and rows, with one notice.
    p.pane.filterFieldInfosSet(infosGet(), true);
    EXPECT_EQ(p.pane.criteriaStringGet(), "");
    EXPECT_EQ(p.pane.modelGet()->rowCount(), 0);
    EXPECT_EQ(p.changes, 1);
    // [d].[n] is the fourth test description; a name not among them gives -1.
    EXPECT_EQ(p.pane.fldInfoIdxGetByName("[d].[n]"), 3);
    EXPECT_EQ(p.pane.fldInfoIdxGetByName("[d].[x]"), -1);
}

TEST(FilterPane, TextsThePaneCannotTakeLeaveItEmpty) {
    for (const char* text : {"[d].[zz] = 1", "[d].[e] = ", "[d].[e] = [d].[n]"}) {
        Pane p;
        p.pane.criteriaStringSet("[d].[e] = 1");
        // Each text must raise a message; "no error" would mean the pane took it.
        EXPECT_NE(filtertest::messageOf([&] { p.pane.criteriaStringSet(text); }), "no error");
        // The earlier, valid criteria are gone too; the pane is left empty and unmodified.
        EXPECT_EQ(p.pane.criteriaStringGet(), "") << text;
        EXPECT_EQ(p.pane.modelGet()->rowCount(), 0) << text;
        EXPECT_FALSE(p.pane.isModified());
    }
}

TEST(FilterPane, ValueEditorsGiveTheirTextBack) {
    using K = KyDbFilterFieldInfo;
    // Two locales with different number and date formats; each editor must give back exactly the
    // text it was given.
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // The locale holds only for this loop pass.
        const filtertest::LocaleScope scope(locale);
        const KyVariant dt(KyDateTime(2026, 3, 4, 17, 6, 5));
        struct Case {
            TFieldType type;
            const char* op;
            QString text;
        } cases[] = {
            {ftInteger, "IN", "1,2,3"},
            {ftWideString, "NOT IN", "a,,b"},
            {ftFloat, "IN", "5"},
            {ftFloat, "IN", ""},
            {ftDateTime, "IS", "NULL"},
            {ftBoolean, "=", "TRUE"},
            {ftBoolean, "<>", "FALSE"},
            {ftFloat, "=", "3.5"},
            {ftWideString, "LIKE", "it's %"},
            {ftAutoInc, "=", "7"},
            {ftDate, "=", K::variantToValue(K::editorDate, dt, "")},
            {ftTime, "=", K::variantToValue(K::editorTime, dt, "")},
            {ftDateTime, "=", K::variantToValue(K::editorDateTime, dt, "")},
            {ftTimeStamp, ">", K::variantToValue(K::editorDateTime, dt, "")},
        };
        for (const auto& c : cases) {
            // Only the type and the operator differ between cases; the operator chooses the editor
            // class, as for IN lists.
            const K info("[d].[x]", c.type, "X", "");
            // The editor has no parent, so unique_ptr owns and deletes it.
            std::unique_ptr<QWidget> editor(
                KyDbFilterFieldEditors::editorCreate(info.editorClassGet(c.op), nullptr));
            KyDbFilterFieldEditors::valueToEditor(info, c.op, editor.get(), c.text);
            // Cases include a list with an empty item, an empty list and NULL under IS, all of
            // which must come back unchanged.
            EXPECT_EQ(KyDbFilterFieldEditors::editorToValue(info, c.op, editor.get()).qt(), c.text)
                << c.op << " " << c.text.toStdString() << " " << locale.name().toStdString();
        }
    }
    // A missing control or one of another class gives nothing and takes nothing.
    const KyDbFilterFieldInfo info("[d].[x]", ftFloat, "X", "");
    // A null control gives an empty text.
    EXPECT_EQ(KyDbFilterFieldEditors::editorToValue(info, "=", nullptr), "");
    QLabel label;
    // A QLabel is no value editor: setting a value does nothing, and reading gives an empty text.
    KyDbFilterFieldEditors::valueToEditor(info, "=", &label, "5");
    EXPECT_EQ(KyDbFilterFieldEditors::editorToValue(info, "=", &label), "");
}

// Cells edit in place: the operator from its list, the value in its editor.
TEST(FilterPane, CellsEditInPlace) {
    Pane p;
    p.pane.criteriaStringSet("[d].[e] = 2.5 AND [d].[n] IN (1, 2)");
    // The tree edits in place only once it is shown and its events have run.
    p.window.show();
    testutil::guiDrain();
    KyTreeView* tree = p.pane.filterTree_;
    Model* m = p.pane.modelGet();

    tree->edit(m->index(0, Model::colCondition));
    auto* box = qobject_cast<QComboBox*>(tree->inplaceEditorGet());
    ASSERT_TRUE(box);
    // The operator box lists the twelve operators that are not logical.
    EXPECT_EQ(box->count(), 12);  // the operators that are not logical
    EXPECT_EQ(box->currentText(), "=");
    // Add is off while an in-place editor is open.
    EXPECT_FALSE(p.pane.actFilterFldExprAdd_->isEnabled());  // no additions while editing
    box->setCurrentIndex(box->findText("<>"));
    // Posting commits the editor's value to the model and closes it.
    tree->inplaceEditorPost();
    testutil::guiDrain();
    EXPECT_FALSE(tree->isEditing());
    // An IN list shows as its items joined by commas.
    EXPECT_EQ(rowsText(*m), "Illuminance <> 2.5, AND, Count IN 1,2");

    tree->edit(m->index(0, Model::colValue));
    auto* line = qobject_cast<QLineEdit*>(tree->inplaceEditorGet());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), "2.5");
    EXPECT_EQ(line->placeholderText(), "Enter value");
    line->setText("-4.25");
    tree->inplaceEditorPost();
    testutil::guiDrain();

    // Row 1 is the AND row; its box offers the two logical operators.
    tree->edit(m->index(1, Model::colSubj));
    box = qobject_cast<QComboBox*>(tree->inplaceEditorGet());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->count(), 2);
    box->setCurrentIndex(box->findText("OR"));
    tree->inplaceEditorPost();
    testutil::guiDrain();

    // Row 2 holds the IN condition, which edits in a list editor.
    tree->edit(m->index(2, Model::colValue));
    auto* list = qobject_cast<KyListEditor*>(tree->inplaceEditorGet());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->itemsGet(), QStringList({"1", "2"}));
    list->itemsSet({"1099511627776", "-3"});
    tree->inplaceEditorPost();
    testutil::guiDrain();

    EXPECT_TRUE(p.pane.actFilterApply_->isEnabled());
    p.pane.actFilterApply_->execute();
    // In-place edits only change the rows; Apply writes them. The list goes out without spaces and
    // keeps the 64-bit item.
    EXPECT_EQ(p.pane.criteriaStringGet(), "[d].[e] <> -4.25 OR [d].[n] IN(1099511627776,-3)");
    // Only Apply notifies; the in-place edits gave no notice.
    EXPECT_EQ(p.changes, 1);
}

TEST(FilterPane, TitleBox) {
    TFmeDbFilterBuilder pane;
    EXPECT_EQ(pane.titleGet(), "");
    // A title wraps the contents layout in a group box carrying that text.
    pane.titleSet("Data filter");
    auto* box = pane.findChild<QGroupBox*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title(), "Data filter");
    EXPECT_EQ(pane.layContents_->parentWidget(), box);
    pane.titleSet("Filter");
    EXPECT_EQ(pane.titleGet(), "Filter");
    // A second title reuses the box instead of adding one.
    EXPECT_EQ(pane.findChildren<QGroupBox*>().size(), 1);
    pane.titleSet("");
    EXPECT_EQ(pane.titleGet(), "");
    // An empty title removes the box and gives the contents layout back to the pane.
    EXPECT_EQ(pane.findChild<QGroupBox*>(), nullptr);
    EXPECT_EQ(pane.layContents_->parentWidget(), &pane);
}

// The pane as the data browser shows it, with a scope, once with the list editor
// open and once with the date-time editor.
TEST(FilterPane, Screenshot) {
    // An empty temporary directory as the modules path, so no modules load for this test.
    QTemporaryDir noModules;
    TDmCoreGui::modulesPathOverride(noModules.path());
    // A fixed locale keeps the shown texts the same on every machine.
    const filtertest::LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    TDmCoreGui gui;
    Pane p;
    p.window.resize(620, 300);
    p.pane.titleSet("Data filter");
    p.pane.criteriaStringSet(
        "[d].[e] >= 10.5 AND ([d].[n] IN (1, 2, 3) OR [d].[ts] < '2026-12-14 13:05:07.000') "
        "AND NOT ([d].[name] LIKE 'a%')");
    p.window.show();
    testutil::guiDrain();
    KyTreeView* tree = p.pane.filterTree_;
    Model* m = p.pane.modelGet();
    // Row 2 is the scope holding the OR; it must show expanded.
    const QModelIndex scope = m->index(2, 0);
    EXPECT_TRUE(tree->isExpanded(scope));
    // A logical row spans the first column over the whole row.
    EXPECT_TRUE(tree->isFirstColumnSpanned(1, {}));  // AND over the whole row
    // The tool buttons show their action images.
    EXPECT_FALSE(p.pane.btnFieldAdd_->icon().isNull());
    EXPECT_FALSE(m->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());

    // The current row is set before editing, as a user's click would set it.
    tree->setCurrentIndex(m->index(0, 0, scope));
    tree->edit(m->index(0, Model::colValue, scope));
    auto* list = qobject_cast<KyListEditor*>(tree->inplaceEditorGet());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->itemsGet(), QStringList({"1", "2", "3"}));
    QImage shot = testutil::screenshotSave(&p.window, "filterpane", "filterpane-list");
    // More than 5000 pixels unlike the corner means the pane was drawn, not left as a blank
    // window.
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 5000);
    EXPECT_TRUE(list->isVisible());
    tree->inplaceEditorPost();
    testutil::guiDrain();

    tree->setCurrentIndex(m->index(2, 0, scope));
    tree->edit(m->index(2, Model::colValue, scope));
    auto* dt = qobject_cast<KyDateTimeEdit*>(tree->inplaceEditorGet());
    ASSERT_TRUE(dt);
    // The editor shows the stored date and time; the milliseconds are zero here.
    EXPECT_EQ(dt->dateTimeGet(), QDateTime(QDate(2026, 12, 14), QTime(13, 5, 7)));
    shot = testutil::screenshotSave(&p.window, "filterpane", "filterpane-datetime");
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 5000);
    EXPECT_TRUE(dt->isVisible());
    // The timestamp's shown text is read from the model, so the check holds in whatever format the
    // locale gives.
    EXPECT_EQ(rowsText(*m), "Illuminance >= 10.5, AND, (Count IN 1,2,3, OR, Timestamp < " +
                                m->index(2, 2, scope).data().toString() +
                                "), AND, NOT{(Name LIKE a%)}");
    tree->inplaceEditorPost();
    testutil::guiDrain();
    // Opening and posting editors without changing a value leaves the pane unmodified.
    EXPECT_FALSE(p.pane.isModified());  // opened and closed, nothing changed
}

// The list editor of IN values: items added after the current one, deleted, and an
// item still being typed counts with its new text.
TEST(FilterPane, ListEditorItems) {
    QWidget window;
    // The window owns the editor through its parent.
    auto* list = new KyListEditor(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(list);
    window.show();
    testutil::guiDrain();
    int changes = 0;
    QObject::connect(list, &KyListEditor::itemsChanged, [&] { ++changes; });
    list->itemsSet({"1", "2"});
    // Setting items notifies once.
    EXPECT_EQ(changes, 1);
    list->listGet()->setCurrentRow(0);
    // With row 0 current, the new item goes in at position 1 and opens for editing.
    list->itemAdd();  // opens the new item for editing
    testutil::guiDrain();
    // The item's line editor lives in the list's viewport.
    auto* line = list->listGet()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    line->setText("x");
    // The text still being typed already counts as the new item.
    EXPECT_EQ(list->itemsGet(), QStringList({"1", "x", "2"}));
    list->listGet()->setCurrentRow(2);
    // Row 2 holds "2", which is deleted.
    list->itemDelete();
    testutil::guiDrain();
    EXPECT_EQ(list->itemsGet().size(), 2);
    EXPECT_EQ(list->itemsGet().front(), "1");
    list->itemsSet({});
    // With no items and no current row, delete does nothing and must not fail.
    list->itemDelete();  // nothing current: nothing happens
    EXPECT_EQ(list->itemsGet(), QStringList());
}
