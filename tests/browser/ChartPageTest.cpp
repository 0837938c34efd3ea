// The data browser page's chart over the small readings database: series from the column
// descriptions, one segment per session, stored values, the cursor and point clicks.
#include <QApplication>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>
#include <tuple>

#include "ChartFixture.h"
#include "kycore/KyStreamXml.h"

using namespace browsertest;

TEST_F(BrowserTest, ChartDrawsOneSegmentPerSessionFromStoredValues) {
    dataView(-1, kApplMain, "illuminance");
    const KyStringIndexedMap& config = page->seriesConfigGet();
    ASSERT_TRUE(config.itemExists("e")) << seriesKeys(config).join(",").toStdString();
    EXPECT_TRUE(config.itemGet("e").items()[1].asBool());
    ASSERT_TRUE(config.itemExists("kp"));
    EXPECT_FALSE(config.itemGet("kp").items()[1].asBool()) << "axis=y;show=0";

    KyBrowserChart* chart = page->chart_;
    auto lines = chart->segmentSeriesGet("e");
    const int sessions = gm()->groupCountGet();
    ASSERT_GE(sessions, 2);
    EXPECT_EQ(int(lines.size()), sessions) << "a gap between sessions";
    int markers = 0;
    for (auto* m : chart->chart()->legend()->markers())
        if (m->isVisible() && m->series()->isVisible()) ++markers;
    EXPECT_EQ(markers, 1) << "one legend entry for the shown series";
    EXPECT_TRUE(chart->segmentSeriesGet("kp").empty()) << "hidden at start";
    chart->seriesLookSet("kp", true, Qt::red, 2);
    const auto kp = chart->segmentSeriesGet("kp");
    ASSERT_FALSE(kp.empty());
    EXPECT_EQ(kp.front()->pen().color(), QColor(Qt::red));
    EXPECT_EQ(kp.back()->pen().width(), 2);
    chart->seriesLookSet("kp", false, Qt::red, 2);
    for (auto* line : chart->segmentSeriesGet("kp")) EXPECT_FALSE(line->isVisible());
    lines = chart->segmentSeriesGet("e");  // showing a hidden series made the lines again

    // Stored values, not the grid's one-decimal text.
    const QStringList stored = client(
        "SELECT e FROM illuminance d JOIN tags2illuminance t ON t.owner_id=d.id WHERE "
        "t.tag_id=1 AND t.tag_value='RM-05-K;00012' AND e IS NOT NULL ORDER BY d.ts LIMIT 1");
    ASSERT_EQ(stored.size(), 1);
    bool any = false;
    for (auto* line : lines)
        for (const QPointF& p : line->points()) any = any || p.y() == stored[0].toDouble();
    EXPECT_TRUE(any) << stored[0].toStdString();

    // A record selected: the cursor stands at its time; a clicked point selects its record.
    const QModelIndex group = gm()->index(0, 0);
    const int64_t id = gm()->idGet(gm()->index(2, 0, group));
    page->dataGet()->dataSelect(id, true);
    drain();
    EXPECT_TRUE(chart->windowGet().cursorActiveGet());
    eventsTake();
    const QPointF last = lines.front()->points().back();
    emit lines.front()->clicked(last);
    auto events = eventsTake();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, P::persistentDataBrowserDataSelected);
    drain();
    EXPECT_EQ(grid()->currentIdGet(), events[0].payload.asInt64());

    const QImage shot = testutil::screenshotSave(host.get(), "browser", "grid_and_chart");
    EXPECT_GT(testutil::pixelsUnlikeCorner(shot), 10000);

    // Zoomed to an hour, the time axis reads each time as the grid's cell does: no zone.
    auto* axis = qobject_cast<QDateTimeAxis*>(chart->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    KyChartWindow& w = chart->windowGet();
    w.windowSet({last.x() - 3600000, last.x()}, w.yGet());
    chart->redraw();
    ASSERT_TRUE(w.isTimeShown());
    const QModelIndex cell = gm()->index(2, 0, group);
    const QDateTime at = gm()->valueGet(cell).asDateTime().qt();
    EXPECT_EQ(QLocale().toString(at, axis->format()), gm()->data(cell).toString());
}

TEST_F(BrowserTest, ChartWithoutSeriesColumnsIsEmptyAndHidesTheCursor) {
    exec("UPDATE colinfos2dtable SET col_charting = NULL");
    dataView(-1, kApplMain, "illuminance");
    EXPECT_TRUE(page->seriesConfigGet().isEmpty());
    EXPECT_TRUE(page->chart_->chart()->series().isEmpty());
    EXPECT_FALSE(page->chart_->windowGet().cursorActiveGet());
}

namespace {

// The texts the chart shows: its axes' labels and its legend's names.
QStringList chartTextsGet(KyBrowserChart* chart) {
    QStringList out;
    for (QGraphicsItem* item : chart->scene()->items()) {
        if (!item->isVisible()) continue;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item)) out << t->toPlainText();
        if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item)) out << t->text();
    }
    out.removeAll(QString());
    return out;
}

// The page as the main window makes it: in the second tab of a window at the main form's
// size, its settings read before that tab was ever shown.
class ChartWidthTest : public BrowserTest {
protected:
    enum Order { tabNeverOpened, tabOpenedFirst, recordsChosenFirst };
    // The page shows the illuminance records, chosen before or after its tab is opened.
    void pageInATabShow(Order order, QSize size = QSize(926, 470)) {
        page.reset();
        auto tabs = std::make_unique<QTabWidget>();
        tabs->resize(size);
        tabs->addTab(new QWidget, "Workspace");
        auto* tab = new QWidget;
        (new QVBoxLayout(tab))->setContentsMargins(2, 2, 2, 2);
        tabs->addTab(tab, "Data browser");
        page = std::make_unique<TFmePersistentDataView>();
        page->parentSet(tab);
        tab->layout()->addWidget(page.get());
        page->settingsLoad();
        tabs->show();
        if (order == tabOpenedFirst) tabs->setCurrentWidget(tab);
        drain();
        dataView(-1, kApplMain, "illuminance");
        if (order == recordsChosenFirst) tabs->setCurrentWidget(tab);
        host = std::move(tabs);
        drain();
    }
    // The page shown before goes first: going, it stores its own settings.
    void storedWidthWrite(double width,
                          unsigned layout = TFmePersistentDataView::layoutGridAndChart) {
        page.reset();
        auto s = KyStreamXml::create(settingsFile(), KyStreamIntf::ModeWrite);
        s->valueWrite("layout", uint32_t(layout));
        if (width > 0) s->valueWrite("chartWidth", width);
        s->commit();
    }
    KyVariant storedWidthRead() {
        return KyStreamXml::create(settingsFile(), KyStreamIntf::ModeRead)->valueRead("chartWidth");
    }
    // The width stored is the one asked for; none for half the box.
    void storedWidthCheck(double asked) {
        const KyVariant width = storedWidthRead();
        if (asked == 0)
            EXPECT_TRUE(width.isEmpty()) << width.asDouble();
        else
            EXPECT_EQ(width.asDouble(), asked);
    }
};

}  // namespace

// The chart beside the grid, first shown with no width stored (half the box), a width too
// narrow for its time labels (widened to two labels), a sane width (kept) and one that leaves
// the grid too little room (half): its time and value labels and its legend read in full, in
// English and in Russian, the grid keeps its room, and the width stored stays as it was.
TEST_F(ChartWidthTest, ChartReadsInFullBesideTheGridAtTheMainFormsSize) {
    enum Shown { half, twoLabels, stored };
    const struct {
        double stored;
        Shown shown;
        const char* name;
    } cases[] = {
        {0, half, "none"}, {92, twoLabels, "narrow"}, {350, stored, "sane"}, {800, half, "wide"}};
    for (const char* language : {"", "ru_RU"}) {
        languageSet(language);
        for (Order order : {tabOpenedFirst, recordsChosenFirst})
            for (const auto& c : cases) {
                const QString name = QString("chart_width_%1_%2%3")
                                         .arg(*language ? language : "en", c.name,
                                              order == tabOpenedFirst ? "" : "_chosen_first");
                SCOPED_TRACE(name.toStdString());
                storedWidthWrite(c.stored);
                pageInATabShow(order);
                ASSERT_TRUE(page->dataShownGet());
                KyBrowserChart* chart = page->chart_;
                const QImage shot = testutil::screenshotSave(host.get(), "browser", name);
                const int total = page->splitV_->width();
                const int handle = page->splitV_->handleWidth();
                if (c.shown == half) {
                    EXPECT_NEAR(chart->width(), total / 2, handle);
                }
                if (c.shown == twoLabels) {
                    EXPECT_EQ(chart->width(), chart->twoLabelsWidthGet());
                }
                if (c.shown == stored) {
                    EXPECT_EQ(chart->width(), int(c.stored));
                }
                EXPECT_GE(page->layData_->width(), total / 2 - handle) << "the grid keeps its room";
                const QStringList texts = chartTextsGet(chart);
                EXPECT_GE(texts.filter(QStringLiteral(":")).size(), 2)
                    << "two times: " << texts.join('|').toStdString();
                EXPECT_GE(texts.size(), 5) << "two times, two values and a series";
                for (const QString& text : texts)
                    EXPECT_FALSE(text.contains("...") || text.contains(QChar(0x2026)))
                        << text.toStdString();
                // The chart's side of the picture shows its plot and labels.
                const QRect side(chart->mapTo(host.get(), QPoint()), chart->size());
                EXPECT_GT(testutil::pixelsUnlikeCorner(shot.copy(side)), 2000);
                page.reset();
                storedWidthCheck(c.stored);  // whatever the chart showed
            }
    }
}

// The chart's texts in full: at least two times and no text cut short.
void chartTextsCheck(KyBrowserChart* chart) {
    const QStringList texts = chartTextsGet(chart);
    EXPECT_GE(texts.filter(QStringLiteral(":")).size(), 2)
        << "two times: " << texts.join('|').toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains("...") || text.contains(QChar(0x2026))) << text.toStdString();
}

// The chart and the grid share the box: in a wide window the chart takes what the grid's
// columns leave empty (a chart width stored in a narrow one left the grid 700 px empty at 1600
// px); with the drawer open at the main form's size the chart's labels still read in full (they
// were all "...") and the grid keeps its room; the chart follows the box back.
TEST_F(ChartWidthTest, TheChartAndTheGridShareTheWidthTheyHave) {
    // Under the program's style, as the program shows them.
    TDmCoreGui::platformStyleLoad("winTabletBlue");
    gui->appStyleLoad();
    for (const char* language : {"", "ru_RU"}) {
        SCOPED_TRACE(*language ? language : "en");
        languageSet(language);
        storedWidthWrite(260);
        pageInATabShow(tabOpenedFirst, QSize(1600, 1000));
        const auto fitted = [&] {
            ASSERT_TRUE(testutil::waitFor([&] { return !page->tmrGridResize_->isActive(); }));
            drain();
        };
        fitted();
        KyBrowserChart* chart = page->chart_;
        // The viewport right of the last shown column.
        const auto gridEmptyGet = [&] {
            const QHeaderView* h = page->gridData_->header();
            int right = 0;
            for (int c = 0; c < h->count(); ++c)
                if (!h->isSectionHidden(c))
                    right = std::max(right, h->sectionViewportPosition(c) + h->sectionSize(c));
            return page->gridData_->viewport()->width() - right;
        };
        EXPECT_LE(gridEmptyGet(), 2) << "the grid leaves no room empty";
        EXPECT_FALSE(page->gridData_->horizontalScrollBar()->isVisible()) << "nor scrolls sideways";
        EXPECT_GE(chart->width(), 260);
        chartTextsCheck(chart);
        testutil::screenshotSave(
            host.get(), "browser",
            QString("chart_grid_share_wide_%1").arg(*language ? language : "en"));

        host->resize(926, 470);
        page->configToggle();
        drain();
        ASSERT_TRUE(page->configDrawer_->isVisible());
        EXPECT_GE(chart->width(), chart->twoLabelsWidthGet());
        const int box = page->splitV_->width() - page->splitV_->handleWidth();
        EXPECT_GE(page->layData_->width(), std::min(300, box / 2)) << "the grid keeps its room";
        chartTextsCheck(chart);
        testutil::screenshotSave(
            host.get(), "browser",
            QString("chart_grid_share_drawer_%1").arg(*language ? language : "en"));

        page->configToggle();
        host->resize(1600, 1000);
        drain();
        EXPECT_LE(gridEmptyGet(), 2) << "back in the wide window";
        chartTextsCheck(chart);
    }
    TDmCoreGui::platformStyleReset();
}

// The chart's width as the user drags the splitter's handle to it.
void chartDrag(QSplitter* split, int chartWidth) {
    QSplitterHandle* handle = split->handle(1);
    const QPoint from(handle->width() / 2, handle->height() / 2);
    const QPoint to = from + QPoint(split->widget(1)->width() - chartWidth, 0);
    for (auto [type, at, buttons] : {std::tuple{QEvent::MouseButtonPress, from, Qt::LeftButton},
                                     std::tuple{QEvent::MouseMove, to, Qt::LeftButton},
                                     std::tuple{QEvent::MouseButtonRelease, to, Qt::NoButton}}) {
        QMouseEvent e(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    }
}

// The width stored is the one the user asked for (stored or dragged; none for half the box),
// not the one the chart took to fill the room the grid's columns left: a width taken at 1600 px
// and stored squeezed a data type with wider columns after the next start.
TEST_F(ChartWidthTest, TheWidthAskedForIsStoredNotTheRoomTheChartFilled) {
    const struct {
        double stored;
        int dragged;
        const char* name;
    } cases[] = {{0, 0, "half"}, {260, 0, "stored"}, {0, 300, "dragged"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storedWidthWrite(c.stored);
        pageInATabShow(tabOpenedFirst, QSize(1200, 700));
        if (c.dragged) {
            chartDrag(page->splitV_, c.dragged);
            ASSERT_EQ(page->chart_->width(), c.dragged);
        }
        // The grid's columns fitted, in a wider window: the chart takes the room they leave.
        host->resize(1600, 1000);
        ASSERT_TRUE(testutil::waitFor([&] { return !page->tmrGridResize_->isActive(); }));
        drain();
        const int asked = std::max(int(c.stored), c.dragged);
        if (asked > 0) {
            ASSERT_GT(page->chart_->width(), asked) << "the chart fills the room the grid leaves";
        }
        page.reset();
        storedWidthCheck(asked);
    }
}

// What is stored is what the user last saw: after a start in grid only, with a width stored
// from before, the chart switched on takes half the box; closing then removes the old width,
// which came back at the next start.
TEST_F(ChartWidthTest, TheChartShownAtHalfTheBoxRemovesAWidthStoredBefore) {
    storedWidthWrite(350, TFmePersistentDataView::layoutGrid);
    const auto halfCheck = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(page->chart_->isVisible());
        EXPECT_NEAR(page->chart_->width(), page->splitV_->width() / 2,
                    page->splitV_->handleWidth());
    };
    pageInATabShow(tabOpenedFirst);
    ASSERT_FALSE(page->chart_->isVisible());
    page->cbxViews_->setCurrentIndex(int(TFmePersistentDataView::layoutGridAndChart));
    drain();
    halfCheck("switched on");
    page.reset();
    storedWidthCheck(0);
    pageInATabShow(tabOpenedFirst);
    halfCheck("at the next start");
}

// A page closed before its tab was ever opened stores no width from its never-shown chart,
// and leaves a stored one as it was.
TEST_F(ChartWidthTest, ChartNeverShownStoresNoWidth) {
    for (double stored : {0.0, 350.0}) {
        SCOPED_TRACE(stored);
        storedWidthWrite(stored);
        pageInATabShow(tabNeverOpened);
        ASSERT_TRUE(page->dataShownGet());
        page.reset();
        storedWidthCheck(stored);
    }
}

namespace {

struct AxesShown {
    KyChartRange x, y;
};

AxesShown axesShownGet(KyBrowserChart* chart) {
    auto* x = qobject_cast<QDateTimeAxis*>(chart->chart()->axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).value(0));
    if (!x || !y) return {};
    return {{double(x->min().toMSecsSinceEpoch()), double(x->max().toMSecsSinceEpoch())},
            {y->min(), y->max()}};
}

// The range of the points along one of their coordinates.
KyChartRange pointsRange(const std::vector<QPointF>& points,
                         double (QPointF::*coordinate)() const) {
    const auto [lo, hi] = std::minmax_element(
        points.begin(), points.end(),
        [&](const QPointF& a, const QPointF& b) { return (a.*coordinate)() < (b.*coordinate)(); });
    return {((*lo).*coordinate)(), ((*hi).*coordinate)()};
}

// Only the illuminance "e" series is charted.
const std::map<QString, const char*> kOnlyE = {
    {"e", "axis=y"}, {"kp", nullptr}, {"e_org", nullptr}, {"kp_org", nullptr}, {"e_bgnd", nullptr}};

// Leaves the first n readings of the main appliance, at one time.
std::vector<KyString> readingsAtOneTimeLeave(int n) {
    return {KyString::format("DELETE FROM illuminance WHERE id NOT IN (SELECT owner_id FROM "
                             "tags2illuminance WHERE tag_id = 1 AND tag_value = '%s' "
                             "ORDER BY owner_id LIMIT %d)",
                             kApplMain, n),
            "UPDATE illuminance SET ts = (SELECT min(ts) FROM illuminance), e = id * 10"};
}

}  // namespace

// Readings of one time or of one value leave the window no span: the axes show a range around
// them, the readings inside it and lone points as markers; other data shows its own range.
TEST_F(ChartTest, ChartAxesSpanReadingsOfOneTimeOrOneValue) {
    chartingSet(kOnlyE);
    const struct {
        const char* name;
        std::vector<KyString> statements;  // on the data the case before left
        bool oneTime;
        bool oneValue;
    } cases[] = {
        {"normal data", {}, false, false},
        {"several readings of one value",
         {"UPDATE illuminance SET e = 250 WHERE e IS NOT NULL"},
         false,
         true},
        {"two readings at one time", readingsAtOneTimeLeave(2), true, false},
        {"one reading", readingsAtOneTimeLeave(1), true, true},
        {"one reading of zero", {"UPDATE illuminance SET e = 0"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const KyString& sql : c.statements) exec(sql);
        dataView(-1, kApplMain, "luminance");  // a new choice reads the records again
        dataView(-1, kApplMain, "illuminance");
        KyBrowserChart* chart = page->chart_;
        const std::vector<QPointF> points = drawnPoints("e");
        ASSERT_FALSE(points.empty());
        const KyChartRange dataX = pointsRange(points, &QPointF::x);
        const KyChartRange dataY = pointsRange(points, &QPointF::y);
        ASSERT_EQ(dataX.width() == 0, c.oneTime);
        ASSERT_EQ(dataY.width() == 0, c.oneValue);
        const AxesShown shown = axesShownGet(chart);
        EXPECT_GT(shown.x.width(), 0);
        EXPECT_GT(shown.y.width(), 0);
        if (c.oneTime) {
            EXPECT_LT(shown.x.min, dataX.min);
            EXPECT_GT(shown.x.max, dataX.max);
        } else {
            EXPECT_EQ(shown.x, dataX) << "the data's own range";
        }
        if (c.oneValue) {
            EXPECT_LT(shown.y.min, dataY.min) << "inside the plot, not on its edge";
            EXPECT_GT(shown.y.max, dataY.max);
        } else {
            EXPECT_EQ(shown.y, dataY) << "the data's own range";
        }
        for (QLineSeries* line : chart->segmentSeriesGet("e")) {
            const QList<QPointF> p = line->points();
            const bool lone = std::all_of(p.begin(), p.end(),
                                          [&](const QPointF& q) { return q.x() == p[0].x(); });
            EXPECT_EQ(line->pointsVisible(), lone) << "markers only where a line draws nothing";
        }
    }
}

// A single saved reading reads on the chart: its point drawn in the series' colour inside the
// plot, time labels around it, and the cursor on it once its record is selected.
TEST_F(ChartTest, ChartShowsASingleReading) {
    chartingSet(kOnlyE);
    for (const KyString& sql : readingsAtOneTimeLeave(1)) exec(sql);
    dataView(-1, kApplMain, "illuminance");
    ASSERT_TRUE(page->dataShownGet());
    KyBrowserChart* chart = page->chart_;
    const QImage shot = testutil::screenshotSave(host.get(), "browser", "chart_single_reading");
    const QRect plot = chart->mapFromScene(chart->chart()->mapToScene(chart->chart()->plotArea()))
                           .boundingRect()
                           .translated(chart->viewport()->mapTo(host.get(), QPoint()));
    const QRgb color = KyBrowserChart::paletteColor(0).rgb();
    int drawn = 0;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            if (shot.pixel(x, y) == color) ++drawn;
    EXPECT_GE(drawn, 20) << "the point, in the plot";
    const QStringList texts = chartTextsGet(chart);
    EXPECT_GE(texts.filter(QStringLiteral(":")).size(), 2)
        << "two times: " << texts.join('|').toStdString();

    const int64_t id = gm()->idGet(gm()->index(0, 0, gm()->index(0, 0)));
    page->dataGet()->dataSelect(id, true);
    drain();
    const QGraphicsLineItem* cursor = chart->cursorItemGet();
    ASSERT_TRUE(cursor->isVisible());
    const QPointF at = chart->chart()->mapToPosition(drawnPoints("e").front());
    EXPECT_NEAR(cursor->line().x1(), at.x(), 1);
    EXPECT_TRUE(chart->chart()->plotArea().contains(at));
}

// A change of language while the chart is shown: its numbers take the language's decimal mark
// and its dates the language's form at once, as the grid beside it does.
TEST_F(ChartTest, ChartLabelsFollowTheProgramsLanguage) {
    chartingSet(kOnlyE);
    for (const KyString& sql : readingsAtOneTimeLeave(1)) exec(sql);  // labels with decimals
    dataView(-1, kApplMain, "illuminance");
    ASSERT_TRUE(page->dataShownGet());
    const QRegularExpression pointDecimal(QStringLiteral("^\\d+\\.\\d+$"));
    const QRegularExpression commaDecimal(QStringLiteral("^\\d+,\\d+$"));
    const QRegularExpression russianDate(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4}"));
    EXPECT_FALSE(chartTextsGet(page->chart_).filter(pointDecimal).isEmpty())
        << chartTextsGet(page->chart_).join('|').toStdString();

    languageSet("ru_RU");
    const QStringList texts = chartTextsGet(page->chart_);
    const QString all = texts.join('|');
    EXPECT_FALSE(texts.filter(commaDecimal).isEmpty()) << all.toStdString();
    EXPECT_TRUE(texts.filter(pointDecimal).isEmpty()) << all.toStdString();
    EXPECT_GE(texts.filter(russianDate).size(), 2) << all.toStdString();
    EXPECT_FALSE(all.contains('/')) << all.toStdString();
    testutil::screenshotSave(host.get(), "browser", "chart_labels_ru");
}
