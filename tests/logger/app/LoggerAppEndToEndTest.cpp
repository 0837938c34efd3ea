// The logger in the running program, on a simulated bus of an RM-05-K, a
// GRY-01 and an MU-01: made with "New hyper module" (its interval set in its
// pane), the three meters linked by dropping their link glyphs on its tile,
// activated with OK in the session dialog. Its ticks store every meter's
// readings in the logger's own session, tagged; its tile stacks the three
// micro views. Closed while it records, the program asks at the next start
// whether to continue that session, and Yes records on in it; a SIGTERM while
// that question is open is no answer, and the logger stays active in the
// workspace file.
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>
#include <csignal>

#include "core/workspace/TDmHyperModule.h"
#include "coregui/shell/TDlgHyperModuleEdit.h"
#include "coregui/shell/TFmeHyperModuleConfigPane.h"
#include "coregui/views/TFmeHyperModuleView.h"
#include "coregui/views/TFmeNodeDataViewMicro.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "coregui/views/TFmeWorkspaceView.h"
#include "kycore/KyStreamXml.h"
#include "tests/plugins/PluginsAppFixture.h"
#include "widgets/KyTileList.h"

using namespace pluginstest;

namespace {

constexpr int kTileMs = 20000;  // from plugging the bus to three tiles with readings
constexpr int kTickMs = 15000;  // three ticks of one second, on a loaded machine

// A meter on the bus: its device type, family, serial and the table its readings go to.
struct Meter {
    unsigned long devType;
    const char* family;
    uint32_t serial;
    const char* table;
};
// In link order: the tile stacks their micro views top to bottom so.
const std::vector<Meter> kMeters = {
    {10, "rm5k", 4711, "illuminance"},
    {1, "gry01", 4712, "illuminance"},
    {4, "mu01", 4004, "microclimate"},
};

// Whether the main form showed when the continue prompt showed.
class PromptWatch : public QObject {
public:
    PromptWatch() { qApp->installEventFilter(this); }
    ~PromptWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->inherits("TDlgUserPrompt") && shows++ == 0)
            mainShown = FrmMain && FrmMain->isVisible();
        return false;
    }
    int shows = 0;
    bool mainShown = false;
};

class LoggerAppTest : public PluginsAppTest {
protected:
    void SetUp() override {
        for (const Meter& m : kMeters) sim.deviceAdd("bus", m.family, m.serial);
    }

    static TFmeWorkspaceModulesView* modsView() { return FrmMain->wsView_->modView_; }

    // The workspace's tile of the node of that device type (with a reading)
    // or of the hyper module "Logger"; null while there is none.
    static TFmeNodeDataView* meterTile(unsigned long devType) {
        TFmeWorkspaceModulesView* mods = modsView();
        for (int i = 0; i < mods->tileList_->modelGet()->countGet(); ++i) {
            auto* v = qobject_cast<TFmeNodeDataView*>(mods->tileViewGet(i));
            if (v && v->nodeDataGet() && v->nodeDataGet()->devTypeGet() == devType && live(v))
                return v;
        }
        return nullptr;
    }
    static TFmeHyperModuleView* loggerTile() {
        const int i = modsView()->tileFindByDataString("Logger");
        return i < 0 ? nullptr : qobject_cast<TFmeHyperModuleView*>(modsView()->tileViewGet(i));
    }
    static TDmHyperModule* logger() { return DmCore ? DmCore->hyperModuleGet("Logger") : nullptr; }

    // The user's link: Link on the meter's tile, its glyph dropped on the logger's tile.
    static void link(TFmeNodeDataView* meter) {
        const size_t before = logger()->linkedDataGet().size();
        trigger(meter, "actDataLink_");
        TFmeHyperModuleView* target = nullptr;
        ASSERT_TRUE(testutil::waitFor(
            [&] {
                target = loggerTile();
                return target && target->viewModeGet() == TFmeModuleViewPane::Mode::modeLinking;
            },
            kFindMs));
        QMimeData data;
        data.setData(TFmeNodeDataView::linkMimeType, meter->idGet().qt().toUtf8());
        QDragEnterEvent enter(QPoint(10, 10), Qt::LinkAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted()) << meter->idGet().toStdString();
        QDropEvent drop(QPointF(10, 10), Qt::LinkAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        // Linked, and every tile back in normal mode.
        ASSERT_TRUE(testutil::waitFor(
            [&] {
                TFmeHyperModuleView* t = loggerTile();
                return logger()->linkedDataGet().size() == before + 1 &&
                       modsView()->modeGet() == 0 && t &&
                       t->viewModeGet() == TFmeModuleViewPane::Mode::modeNormal;
            },
            kFindMs));
    }

    // The meters' tiles with readings, in kMeters order (their modules' and
    // appliances' ids kept); empty when they did not all come in time.
    std::vector<TFmeNodeDataView*> metersWait() {
        std::vector<TFmeNodeDataView*> meters;
        const bool all = testutil::waitFor(
            [&] {
                meters.clear();
                for (const Meter& m : kMeters)
                    if (auto* t = meterTile(m.devType)) meters.push_back(t);
                return meters.size() == kMeters.size();
            },
            kTileMs);
        if (!all) return {};
        applianceIds.clear();
        nodeIds.clear();
        for (TFmeNodeDataView* t : meters) {
            applianceIds.push_back(t->nodeDataGet()->idEssentialGet());
            nodeIds.push_back(t->nodeDataGet()->idGet());
        }
        return meters;
    }

    // "New hyper module" of the type Logger, its interval set in its pane;
    // whether its pane showed. The tile comes later.
    bool loggerNew(double intervalS) {
        bool paneShown = false;
        responder.answerSet("TDlgHyperModuleEdit", TDlgBase::mrOk, [&](TDlgBase& d) {
            auto& dlg = dynamic_cast<TDlgHyperModuleEdit&>(d);
            dlg.typeSet("Logger");
            auto* interval =
                dlg.paneGet() ? dlg.paneGet()->findChild<QDoubleSpinBox*>("edInterval_") : nullptr;
            if (!interval) return;
            paneShown = true;
            interval->setValue(intervalS);
        });
        FrmMain->wsView_->acts_->update();
        FrmMain->wsView_->actEditHypermodulesNew_->trigger();
        testutil::waitFor([&] { return loggerTile() != nullptr; }, kFindMs);
        return paneShown;
    }

    // The micro views of the logger's tile, top to bottom.
    static std::vector<TFmeNodeDataViewMicro*> microViews(TFmeHyperModuleView* tile) {
        auto views = tile->findChildren<TFmeNodeDataViewMicro*>();
        std::vector<TFmeNodeDataViewMicro*> shown;
        for (auto* v : views)
            if (v->isVisibleTo(tile)) shown.push_back(v);
        std::sort(shown.begin(), shown.end(), [tile](QWidget* a, QWidget* b) {
            return a->mapTo(tile, QPoint()).y() < b->mapTo(tile, QPoint()).y();
        });
        return shown;
    }

    // Waits for cond with a deadline while the meters' clock moves on a
    // second every fifth of a second: a reading saved again under the same
    // time stamp replaces its row, so each tick must find new readings.
    bool recordedWait(const std::function<bool()>& cond, int ms) {
        QElapsedTimer step;
        step.start();
        return testutil::waitFor(
            [&] {
                if (step.elapsed() >= 200) {
                    clock->advance(1000);
                    step.restart();
                }
                return cond();
            },
            ms);
    }

    // Rows of the session in the meter's table, and those of them carrying
    // its appliance id, the hub "trovik" and the logger's tag.
    static int rows(const QString& table, int64_t session) {
        return sqliteRun(
                   QString("SELECT count(*) FROM %1 WHERE session_id=%2").arg(table).arg(session))
            .toInt();
    }
    static int taggedRows(const Meter& m, const KyString& applianceId, int64_t session) {
        const QString tagged =
            "EXISTS (SELECT 1 FROM tags2%1 AS x JOIN tags AS t ON t.id=x.tag_id WHERE "
            "x.owner_id=r.id AND t.name='%2' AND x.tag_value='%3')";
        const QString sql = QString("SELECT count(*) FROM %1 AS r WHERE r.session_id=%2 AND ")
                                .arg(m.table)
                                .arg(session) +
                            tagged.arg(m.table, "appliance_id", applianceId.qt()) + " AND " +
                            tagged.arg(m.table, "hub_id", "trovik") + " AND " +
                            tagged.arg(m.table, "hyper_module", "Logger");
        return sqliteRun(sql).toInt();
    }
    // Every meter has at least n tagged rows in the session.
    bool everyMeterHas(int n, int64_t session) const {
        for (size_t i = 0; i < kMeters.size(); ++i)
            if (taggedRows(kMeters[i], applianceIds[i], session) < n) return false;
        return true;
    }
    // The tagged rows of all meters in the session.
    int taggedTotal(int64_t session) const {
        int n = 0;
        for (size_t i = 0; i < kMeters.size(); ++i)
            n += taggedRows(kMeters[i], applianceIds[i], session);
        return n;
    }

    // The first hyper module of the workspace file: its type and "Active".
    static QString workspaceFirstHyperModule() {
        auto ws = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
        KyStreamContextExistingScope hms(*ws, "hyperModules");
        KyStreamContextExistingScope items(*ws, "hyperModuleItems");
        KyStreamContextExistingScope item(*ws, "hyperModule_0");
        if (!item.exists()) return "none";
        return ws->stringRead("type").qt() +
               (ws->boolRead("Active", false) ? " active" : " inactive");
    }

    std::vector<KyString> applianceIds;
    std::vector<KyString> nodeIds;
};

}  // namespace

TEST_F(LoggerAppTest, ANewLoggerRecordsTheLinkedMetersAndContinuesAfterARestart) {
    if (!hasSqliteClient()) GTEST_SKIP() << "no sqlite3 client";
    int64_t session = -1;
    int rowsAtClose = 0;
    const int status = programRun([&] {
        sim.plugAll();
        DmCore->branchAdd("Bus", "", masterOn("bus"), false, true);
        const std::vector<TFmeNodeDataView*> meters = metersWait();
        ASSERT_EQ(meters.size(), kMeters.size()) << "meter tiles with readings";

        // New hyper module: the type's pane takes the interval.
        EXPECT_TRUE(loggerNew(1));
        TFmeHyperModuleView* tile = loggerTile();
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(logger(), nullptr);
        EXPECT_FALSE(logger()->activeGet());

        for (TFmeNodeDataView* m : meters) link(m);
        EXPECT_EQ(logger()->linkedDataGet(), nodeIds);
        tile = loggerTile();
        ASSERT_NE(tile, nullptr);
        ASSERT_EQ(tile->hyperModuleGet(), logger());

        responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
        trigger(tile, "actModuleActivate_");
        ASSERT_TRUE(testutil::waitFor([&] { return logger()->activeGet(); }, kFindMs));
        session = DmCore->recentDedicatedSessionIdGet("hyper_module", "Logger");
        ASSERT_GE(session, 0);
        ASSERT_TRUE(recordedWait([&] { return everyMeterHas(3, session); }, kTickMs))
            << taggedTotal(session) << " tagged rows";

        // Two rows high, as the user sets it in layout mode in a window with
        // room for two, the tile shows the logger's name over the three micro
        // views in link order.
        FrmMain->resize(FrmMain->width(), 800);
        ASSERT_TRUE(testutil::waitFor(
            [&] { return modsView()->tileList_->modelGet()->rowsGet() >= 2; }, kFindMs));
        const int oneRow = tile->height();
        TFmeWorkspaceModulesView::layoutModeRequest(true);
        ASSERT_TRUE(testutil::waitFor(
            [&] { return tile->viewModeGet() == TFmeModuleViewPane::Mode::modeLayout; }, kFindMs));
        tile->actsLayout_->update();
        ASSERT_TRUE(tile->actLayRow2_->isEnabled());
        tile->actLayRow2_->trigger();
        TFmeWorkspaceModulesView::layoutModeRequest(false);
        ASSERT_TRUE(testutil::waitFor(
            [&] {
                return tile->viewModeGet() == TFmeModuleViewPane::Mode::modeNormal &&
                       tile->height() > oneRow;
            },
            kFindMs))
            << tile->height();
        const QImage img = testutil::screenshotSave(tile, "logger", "logger_app_tile");
        EXPECT_GT(testutil::pixelsUnlikeCorner(img), 2000);
        EXPECT_EQ(tile->txtId_->text(), "Logger");
        EXPECT_FALSE(tile->txtNoLinkedPrompt_->isVisibleTo(tile));
        const auto views = microViews(tile);
        ASSERT_EQ(views.size(), kMeters.size());
        for (size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(views[i]->idGet(), nodeIds[i]) << i;
            EXPECT_TRUE(views[i]->txtId_->text().contains(applianceIds[i].qt()))
                << views[i]->txtId_->text().toStdString();
            // Each line lies inside the tile's picture, not clipped away.
            const QRect line(views[i]->mapTo(tile, QPoint()), views[i]->size());
            EXPECT_TRUE(img.rect().contains(line)) << i;
        }
        rowsAtClose = taggedTotal(session);
    });
    ASSERT_EQ(status, 0);
    ASSERT_GE(session, 0);
    // The session the logger made, with its tag; every row of it in the
    // meters' tables is tagged for its meter.
    EXPECT_EQ(
        sqliteRun(QString("SELECT s.name || '|' || s.dedicated || '|' || x.tag_value FROM "
                          "sessions AS s JOIN tags2sessions AS x ON x.owner_id=s.id JOIN "
                          "tags AS t ON t.id=x.tag_id WHERE t.name='hyper_module' AND s.id=%1")
                      .arg(session)),
        "New Logger session|1|Logger");
    int all = 0;
    for (const char* table : {"illuminance", "microclimate"}) all += rows(table, session);
    EXPECT_EQ(all, taggedTotal(session));
    EXPECT_GE(taggedTotal(session), rowsAtClose);
    {
        // The workspace file keeps the logger with its interval and as active.
        auto ws = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
        KyStreamContextExistingScope hms(*ws, "hyperModules");
        KyStreamContextExistingScope items(*ws, "hyperModuleItems");
        KyStreamContextExistingScope item(*ws, "hyperModule_0");
        ASSERT_TRUE(item.exists());
        EXPECT_EQ(ws->stringRead("type"), "Logger");
        EXPECT_EQ(ws->uintRead("Interval", 0), 1u);
        EXPECT_TRUE(ws->boolRead("Active", false));
    }

    // Again: the prompt comes while the workspace loads, before the main form shows.
    PromptWatch prompt;
    responder.entries.clear();
    responder.answerSet("TDlgUserPrompt", TDlgBase::mrYes);
    int rowsBefore = 0;
    const int again = programRun(
        [&] {
            ASSERT_FALSE(responder.entries.empty()) << "no prompt";
            EXPECT_EQ(responder.entries[0].className, "TDlgUserPrompt");
            EXPECT_EQ(responder.entries[0].caption, "Existing session handling");
            EXPECT_TRUE(responder.entries[0].message.qt().contains(
                DmCore->sessionStringByIdGet(session).qt()))
                << responder.entries[0].message.toStdString();
            EXPECT_EQ(prompt.shows, 1);
            EXPECT_FALSE(prompt.mainShown);
            ASSERT_NE(logger(), nullptr);
            ASSERT_TRUE(testutil::waitFor([&] { return logger()->activeGet(); }, kFindMs));
            EXPECT_EQ(logger()->linkedDataGet(), nodeIds);
            EXPECT_EQ(DmCore->recentDedicatedSessionIdGet("hyper_module", "Logger"), session);
            std::vector<int> before;
            for (size_t i = 0; i < kMeters.size(); ++i)
                before.push_back(taggedRows(kMeters[i], applianceIds[i], session));
            rowsBefore = taggedTotal(session);
            // Every meter comes online again and gets new rows in the same session.
            ASSERT_TRUE(recordedWait(
                [&] {
                    for (size_t i = 0; i < kMeters.size(); ++i)
                        if (taggedRows(kMeters[i], applianceIds[i], session) <= before[i])
                            return false;
                    return true;
                },
                kTileMs + kTickMs))
                << taggedTotal(session) << " tagged rows, " << rowsBefore << " before";
        },
        false);
    EXPECT_EQ(again, 0);
    EXPECT_GT(taggedTotal(session), rowsBefore);
    EXPECT_EQ(sqliteRun("SELECT count(*) FROM sessions WHERE dedicated=1"), "1");
}

// Removed with its tile's Remove while it records, the logger is gone with its
// tile and its links, records no more, keeps what it recorded, and the
// program closes in order without it in the workspace file.
TEST_F(LoggerAppTest, ALoggerRemovedFromItsTileWhileItRecordsIsGoneAndTheProgramClosesInOrder) {
    if (!hasSqliteClient()) GTEST_SKIP() << "no sqlite3 client";
    int64_t session = -1;
    int rowsAtRemoval = 0;
    const int status = programRun([&] {
        sim.plugAll();
        DmCore->branchAdd("Bus", "", masterOn("bus"), false, true);
        const std::vector<TFmeNodeDataView*> meters = metersWait();
        ASSERT_EQ(meters.size(), kMeters.size()) << "meter tiles with readings";
        loggerNew(1);
        ASSERT_NE(loggerTile(), nullptr);
        for (TFmeNodeDataView* m : meters) link(m);
        responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
        trigger(loggerTile(), "actModuleActivate_");
        ASSERT_TRUE(testutil::waitFor([&] { return logger()->activeGet(); }, kFindMs));
        session = DmCore->recentDedicatedSessionIdGet("hyper_module", "Logger");
        ASSERT_TRUE(recordedWait([&] { return everyMeterHas(1, session); }, kTickMs));

        responder.entries.clear();
        responder.answerSet("TDlgUserPrompt", TDlgBase::mrOk);
        trigger(loggerTile(), "actModuleRemove_");
        ASSERT_TRUE(testutil::waitFor([&] { return !logger() && !loggerTile(); }, kFindMs));
        rowsAtRemoval = taggedTotal(session);
        ASSERT_EQ(responder.entries.size(), 1u);
        EXPECT_EQ(responder.entries[0].caption, "Delete hyper module");
        for (const KyString& id : nodeIds) {
            TDmNodeData* nd = DmCore->nodeDataGet(id);
            ASSERT_NE(nd, nullptr) << id.toStdString();
            EXPECT_FALSE(nd->isHyperLinked()) << id.toStdString();
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_GT(rowsAtRemoval, 0);
    EXPECT_EQ(taggedTotal(session), rowsAtRemoval);
    auto ws = KyStreamXml::create(TDmCore::defaultWsPathGet(), KyStreamIntf::ModeRead);
    KyStreamContextExistingScope hms(*ws, "hyperModules");
    ASSERT_TRUE(hms.exists());
    EXPECT_EQ(ws->uintRead("hyperModulesCount", 9), 0u);
}

TEST_F(LoggerAppTest, ATermSignalWhileTheContinuePromptIsOpenLeavesTheLoggerActiveInTheFile) {
    const int status = programRun([&] {
        EXPECT_TRUE(loggerNew(1));
        ASSERT_NE(logger(), nullptr);
        responder.answerSet("TDlgSessionEdit", TDlgBase::mrOk);
        logger()->activeSet(true);
        ASSERT_TRUE(testutil::waitFor([&] { return logger()->activeGet(); }, kFindMs));
    });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(workspaceFirstHyperModule(), "Logger active");

    // Started again with nobody to answer: the logout's SIGTERM finds the
    // question whether to continue the session open.
    TDlgBase::responderSet({});
    bool promptOpen = false;
    const int again = programRun(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                promptOpen = promptOpen || (w->inherits("TDlgUserPrompt") && w->isVisible());
            std::raise(SIGTERM);
            ASSERT_TRUE(
                testutil::waitFor([] { return !FrmMain || !FrmMain->isVisible(); }, kFindMs));
        },
        false);
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(promptOpen);
    EXPECT_EQ(workspaceFirstHyperModule(), "Logger active");
}
