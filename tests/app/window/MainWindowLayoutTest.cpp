// The main window at its own size (926 x 470) over the small readings database, under the
// program's style sheets and catalogues, in English and in Russian: no page or panel changes
// the window's size, the data page keeps three record rows in sight with both tag sections
// open (scrolled to them) and shows an open section's tags and the record buttons whole, every
// command of the command bar can be reached from the bar, and the New hyper module dialog
// opens clean inside the window; with pictures.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "app/TFrmMain.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/KyHyperModuleFactory.h"
#include "coregui/browser/TFmePersistentDataView.h"
#include "coregui/sessions/KyTagViewElement.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "coregui/sessions/TFmeTagsView.h"
#include "coregui/shell/TDlgHyperModuleEdit.h"
#include "coregui/shell/TDmCoreGui.h"
#include "db/TFDMemTable.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyI18nManager.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyCoreGui.h"
#include "tests/app/MainFormReadingsFixture.h"
#include "tests/common/DlgResponder.h"
#include "tests/common/GuiUtil.h"
#include "tests/coregui/TstModulesGui.h"
#include "tests/persistent/PersistentFixture.h"
#include "widgets/KyDataSetGroupModel.h"
#include "widgets/KyExpander.h"
#include "widgets/KyGroupedGrid.h"
#include "widgets/KyTabControl.h"

namespace {

using P = TrovikEvents::PersistentDataBrowser;

const QSize kOwnSize(926, 470);
// A session of the fixture, an appliance of it with its illuminance records.
constexpr int64_t kSession = 14;
const char* const kAppliance = persistenttest::kApplEvenOnly;

class MainWindowLayoutTest : public mainformtest::MainFormReadingsTest {
protected:
    MainWindowLayoutTest() : MainFormReadingsTest(kOwnSize, true) {}
    void SetUp() override {
        MainFormReadingsTest::SetUp();
        if (HasFatalFailure()) return;
        // Tags of the session, for its tag section to show.
        exec(
            KyString::format("INSERT INTO tags2sessions (tag_id, owner_id, tag_value) VALUES "
                             "(5, %lld, 'Laboratory 3, north wall'), (3, %lld, 'Logger-7'), "
                             "(4, %lld, 'RM-05-K #1001')",
                             (long long)kSession, (long long)kSession, (long long)kSession));
    }
    void TearDown() override {
        if (core && core->i18nMgrGet()) core->i18nMgrGet()->currentLocaleSet("");
        MainFormReadingsTest::TearDown();
    }
    void languageSet(const char* code) {
        core->i18nMgrGet()->currentLocaleSet(code);
        drain();
    }
    TFmePersistentDataView* page() { return form->dataBrowser_; }
    // The data page's scroll area, for where its parts cannot yield enough.
    QScrollArea* pageScroll() { return page()->findChild<QScrollArea*>("layContentsScroll_"); }
    // Scrolls the page until the widget's bottom shows (a grid's current row shows already).
    void pageScrollTo(QWidget* w) {
        pageScroll()->ensureVisible(0, w->mapTo(pageScroll()->widget(), QPoint(0, w->height())).y(),
                                    0, 0);
        drain();
    }
    // The data page with the session, appliance and data type chosen, a record selected and
    // the tag sections open as asked (both unless told).
    void dataShow(bool sessionOpen = true, bool recordOpen = true) {
        KyEventDispatcher::eventPost(P::category, P::persistentDataBrowserDataView,
                                     P::dataViewPayload(kSession, kAppliance, "illuminance"));
        drain();
        ASSERT_EQ(form->tabs_->currentWidget(), form->tabData_);
        ASSERT_TRUE(page()->dataShownGet());
        page()->tagsSession_->expander_->expandedSet(sessionOpen);
        page()->tagsData_->expander_->expandedSet(recordOpen);
        KyGroupedGrid* grid = page()->gridData_;
        const QModelIndex group = grid->modelGet()->index(0, 0);
        grid->setCurrentIndex(grid->modelGet()->index(0, 1, group));
        drain();
        ASSERT_TRUE(testutil::waitFor([&] { return !page()->tmrGridResize_->isActive(); }));
        drain();
        ASSERT_FALSE(page()->tagsData_->elementsGet().empty());
        ASSERT_EQ(page()->tagsSession_->elementsGet().size(), 3u);
    }
};

// The record rows of the grid that lie whole inside its viewport and show their texts in the
// picture of the window.
int recordRowsSeen(KyGroupedGrid* grid, QWidget* window, const QImage& shot) {
    const KyDataSetGroupModel* m = grid->modelGet();
    const QRect viewport(grid->viewport()->mapTo(window, QPoint()), grid->viewport()->size());
    int seen = 0;
    for (int g = 0; g < m->rowCount(); ++g) {
        const QModelIndex group = m->index(g, 0);
        for (int r = 0; r < m->rowCount(group); ++r) {
            const QRect cell = grid->visualRect(m->index(r, 1, group));
            const QRect row(grid->viewport()->mapTo(window, QPoint(0, cell.top())),
                            QSize(grid->viewport()->width(), cell.height()));
            if (cell.isEmpty() || !viewport.contains(row)) continue;
            const QImage pixels = shot.copy(row);
            seen += testutil::inkOf(pixels) > 20;
        }
    }
    return seen;
}

// Whether the widget shows whole: neither a scroll area's viewport nor the window cuts it.
bool shownWhole(const QWidget* w) {
    if (!w->isVisible()) return false;
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        if (!a->rect().contains(QRect(w->mapTo(a, QPoint()), w->size()))) return false;
        if (a->isWindow()) break;
    }
    return true;
}

// The tags on the first line of a section.
std::vector<QWidget*> firstLineOf(const TFmeTagsView* section) {
    std::vector<QWidget*> line;
    for (QWidget* tag : section->elementsGet())
        if (tag->y() == section->elementsGet().front()->y()) line.push_back(tag);
    return line;
}

TEST_F(MainWindowLayoutTest, ThreeRecordRowsShowWithBothTagSectionsOpen) {
    for (const char* language : {"", "ru_RU"}) {
        SCOPED_TRACE(*language ? language : "en");
        languageSet(language);
        dataShow();
        EXPECT_EQ(form->size(), kOwnSize);
        EXPECT_TRUE(page()->gbxDataSelector_->isExpanded());
        // Below the tag sections, where the page scrolls to.
        pageScrollTo(page()->gridData_);
        const QImage shot = testutil::screenshotSave(
            form, "app", QString("window_records_%1").arg(*language ? language : "en"));
        EXPECT_GE(recordRowsSeen(page()->gridData_, form, shot), 3);
        pageScroll()->verticalScrollBar()->setValue(0);
    }
}

// With "Select data" open, an open tag section shows a whole line of its tags and the record
// buttons show whole (they were a strip 20 px high, all cut in half); the page scrolls to the
// grid's rows below them. Each section open alone and both, in English and in Russian.
TEST_F(MainWindowLayoutTest, AnOpenTagSectionShowsAWholeLineOfTagsAndTheRecordButtons) {
    const struct {
        bool session, record;
        const char* name;
    } cases[] = {{true, false, "session"}, {false, true, "record"}, {true, true, "both"}};
    for (const char* language : {"", "ru_RU"}) {
        languageSet(language);
        for (const auto& c : cases) {
            const QString name =
                QString("window_tag_section_%1_%2").arg(c.name, *language ? language : "en");
            SCOPED_TRACE(name.toStdString());
            dataShow(c.session, c.record);
            ASSERT_TRUE(page()->gbxDataSelector_->isExpanded());
            const QImage shot = testutil::screenshotSave(form, "app", name);
            EXPECT_EQ(form->size(), kOwnSize);
            const std::vector<QWidget*> line =
                firstLineOf(c.session ? page()->tagsSession_ : page()->tagsData_);
            ASSERT_FALSE(line.empty());
            std::vector<QWidget*> whole(line);
            whole.push_back(page()->btnDataTagsEdit_);
            whole.push_back(page()->btnDataDelete_);
            for (QWidget* w : whole) {
                SCOPED_TRACE(w->objectName().toStdString());
                EXPECT_TRUE(shownWhole(w));
                const QRect r(w->mapTo(form, QPoint()), w->size());
                EXPECT_GT(testutil::inkOf(shot.copy(r)), 20) << "in the picture";
            }
            pageScrollTo(page()->gridData_);
            const QImage rows = testutil::screenshotSave(form, "app", name + "_grid");
            EXPECT_GE(recordRowsSeen(page()->gridData_, form, rows), 3);
            pageScroll()->verticalScrollBar()->setValue(0);
        }
    }
}

// Each command of the bar is a button shown whole on it (as wide as its text needs) or an item
// of its "more" button's menu, for the workspace and the data page, in both languages.
TEST_F(MainWindowLayoutTest, EveryCommandOfTheBarIsReachableFromItAtTheWindowsOwnSize) {
    for (const char* language : {"", "ru_RU"}) {
        languageSet(language);
        for (QWidget* tab : {form->tabWs_, form->tabData_}) {
            const QString name =
                QString("window_command_bar_%1_%2")
                    .arg(tab == form->tabWs_ ? "workspace" : "data", *language ? language : "en");
            SCOPED_TRACE(name.toStdString());
            form->tabs_->setCurrentWidget(tab);
            drain();
            const QImage shot = testutil::screenshotSave(form, "app", name);
            QToolButton* more = form->cmdMore_;
            const int end = more->isVisible() ? more->x() : form->cmdBar_->width();
            const QList<QAction*> offered = more->menu()->actions();
            int shown = 0;
            for (QToolButton* b : form->cmdButtonsGet()) {
                SCOPED_TRACE(b->text().toStdString());
                if (b->isVisible()) {
                    ++shown;
                    EXPECT_LE(b->x() + b->width(), end) << "whole on the bar";
                    EXPECT_GE(b->width(), b->sizeHint().width()) << "its text is not cut";
                    EXPECT_FALSE(offered.contains(b->defaultAction()));
                    const QRect r(b->mapTo(form, QPoint()), b->size());
                    EXPECT_GT(testutil::inkOf(shot.copy(r)), 20) << "in the picture";
                } else {
                    EXPECT_TRUE(offered.contains(b->defaultAction())) << "in the menu";
                }
            }
            EXPECT_GT(shown, 0);
            EXPECT_EQ(shown + offered.size(), int(form->cmdButtonsGet().size()));
            if (more->isVisible()) EXPECT_LE(more->x() + more->width(), form->cmdBar_->width());
        }
        EXPECT_EQ(form->cmdMore_->toolTip(),
                  *language ? QString("Другие команды") : QString("More commands"));
    }
}

// Every page, every panel of the data page and report mode, in both languages: the window
// keeps the size the user gave it.
TEST_F(MainWindowLayoutTest, NoPageOrPanelChangesTheWindowsSize) {
    TFmePersistentDataView* p = page();
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"workspace", [&] { form->tabs_->setCurrentWidget(form->tabWs_); }},
        {"log", [&] { form->tabs_->setCurrentWidget(form->tabLog_); }},
        {"data", [&] { dataShow(); }},
        {"filter shown", [&] { p->filterShowToggle(); }},
        {"drawer open", [&] { p->configToggle(); }},
        {"chart only", [&] { p->dataViewLayoutSet(TFmePersistentDataView::layoutChart); }},
        {"grid only", [&] { p->dataViewLayoutSet(TFmePersistentDataView::layoutGrid); }},
        {"both", [&] { p->dataViewLayoutSet(TFmePersistentDataView::layoutGridAndChart); }},
        {"selector closed", [&] { p->gbxDataSelector_->expandedSet(false); }},
        {"selector open", [&] { p->gbxDataSelector_->expandedSet(true); }},
        {"report mode",
         [&] { KyEventDispatcher::eventPost(P::category, P::persistentDataBrowserReportShown); }},
        {"report closed",
         [&] { KyEventDispatcher::eventPost(P::category, P::persistentDataBrowserReportClosed); }},
        {"filter hidden", [&] { p->filterShowToggle(); }},
        {"drawer closed", [&] { p->configToggle(); }},
        {"no data", [&] { p->allSelectionsReset(); }},
        {"workspace again", [&] { form->tabs_->setCurrentWidget(form->tabWs_); }},
    };
    for (const char* language : {"", "ru_RU"}) {
        languageSet(language);
        for (const auto& [what, step] : steps) {
            SCOPED_TRACE(std::string(*language ? language : "en") + ": " + what);
            step();
            drain();
            EXPECT_EQ(form->size(), kOwnSize);
            if (std::string(what) == "drawer open")
                testutil::screenshotSave(
                    form, "app",
                    QString("window_filter_drawer_%1").arg(*language ? language : "en"));
        }
    }
}

// The New hyper module dialog's own texts: caption, labels, tabs and buttons.
QStringList textsOf(const TDlgHyperModuleEdit& dlg) {
    return {dlg.windowTitle(),     dlg.lblType_->text(),  dlg.lblName_->text(),
            dlg.tabs_->tabText(0), dlg.tabs_->tabText(1), dlg.btnOk_->text(),
            dlg.btnCancel_->text()};
}

// The dialog stands inside the window, with room for the title bar a window manager puts over
// it (none is drawn without one), and shows its buttons whole.
void insideWindowCheck(const TDlgHyperModuleEdit& dlg, const QWidget* window) {
    QRect frame = dlg.frameGeometry();
    if (frame == dlg.geometry())
        frame.setTop(frame.top() - dlg.style()->pixelMetric(QStyle::PM_TitleBarHeight));
    EXPECT_LE(frame.height(), window->height()) << "a frame " << frame.height() << " px high";
    EXPECT_TRUE(window->frameGeometry().contains(dlg.frameGeometry()));
    for (const QWidget* b : {dlg.btnOk_, dlg.btnCancel_}) {
        EXPECT_TRUE(shownWhole(b)) << b->objectName().toStdString();
    }
}

// Where a widget of the dialog stands in the window.
QRect rectInWindow(const QWidget* w, const QWidget* window) {
    return {w->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), w->size()};
}

// The dialog drawn over the window where it stands.
QImage dialogOverWindowSave(QWidget* dlg, QWidget* window, const QString& name) {
    QImage shot = testutil::screenshotSave(window, "app", name + "_window");
    const QImage own = testutil::screenshotSave(dlg, "app", name);
    QPainter(&shot).drawImage(rectInWindow(dlg, window).topLeft(), own);
    shot.save(testutil::screenshotFolder("app") + "/" + name + "_window.png");
    return shot;
}

// The New hyper module dialog is kept between uses: after a use that ended on a name in use it
// opens with no message, and after a switch to Russian every text of it reads Russian, the
// message too (an English one showed in the Russian dialog); with and without the message it
// fits inside the window at its own size with its buttons in sight (it was 477 px high).
TEST_F(MainWindowLayoutTest, TheNewHyperModuleDialogOpensCleanInTheLanguageAndInsideTheWindow) {
    coreguitest::tstTypesRegister();
    core->hmAdd(KyHyperModuleFactory::create("T", "A"));
    drain();
    TDlgHyperModuleEdit* dlg = nullptr;
    bool messageShown = true;
    QString nameShown;
    int tagRows = -1;
    QStringList texts;
    responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrOk, [&](TDlgBase& d) {
        dlg = &dynamic_cast<TDlgHyperModuleEdit&>(d);
        messageShown = !dlg->lblNameMsg_->isHidden() || !dlg->lblNameMsg_->text().isEmpty();
        nameShown = dlg->edName_->text();
        tagRows = dlg->tagsEditorGet()->tblTags_->RecordCount();
        texts = textsOf(*dlg);
        insideWindowCheck(*dlg, form);
        QTest::keyClicks(dlg->edName_, "A");  // in use: OK keeps the dialog open
    });
    const struct {
        const char* language;
        QStringList texts;
        QString message;
    } cases[] = {
        {"",
         {"Create new Hyper Module", "Select Hyper Module type:", "Enter new hyper module name:",
          "Module parameters", "Module tags", "OK", "Cancel"},
         "HyperModule 'T-A' already exists"},
        {"ru_RU",
         {"Новый гипермодуль", "Выберите тип гипермодуля:", "Введите имя нового гипермодуля:",
          "Параметры модуля", "Метки модуля", "ОК", "Отмена"},
         "Гипермодуль 'T-A' уже существует"}};
    for (const auto& c : cases) {
        const QString language = *c.language ? c.language : "en";
        SCOPED_TRACE(language.toStdString());
        languageSet(c.language);
        gui->hyperModuleAdd();
        drain();
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(messageShown) << "none left from the last use";
        EXPECT_EQ(nameShown, "") << "the last use's name, taken";
        EXPECT_EQ(tagRows, 1) << "the module's own locked tag alone";
        EXPECT_EQ(texts, c.texts);
        ASSERT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->lblNameMsg_->text(), c.message);
        const QImage shot = dialogOverWindowSave(dlg, form, "hyper_module_dialog_" + language);
        insideWindowCheck(*dlg, form);
        EXPECT_GT(testutil::inkOf(shot.copy(rectInWindow(dlg->lblNameMsg_, form))), 20)
            << "the message in the picture";
        dlg->reject();
        drain();
    }
}

}  // namespace
