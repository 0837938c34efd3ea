// One appliance's illuminance over the 1,000,000-reading database in the chart: each line keeps
// at most four points per pixel column of the plot, a single spike among them is drawn, and a
// window of ten minutes draws every raw point in it.
#include <QDateTime>
#include <QSet>

#include "tests/browser/ChartFixture.h"

namespace browsertest {
namespace {

constexpr double kMinute = 60'000;

double msOf(const QString& ts) {
    return double(QDateTime::fromString(ts, "yyyy-MM-dd HH:mm:ss.zzz").toMSecsSinceEpoch());
}

TEST_F(ChartTest, DecimatedLinesKeepTheSpikeAndZoomedInEveryPoint) {
    const char* const from =
        " FROM illuminance d JOIN tags2illuminance t ON t.owner_id=d.id WHERE t.tag_id=1 AND "
        "t.tag_value='RM-05-K;00012' AND d.session_id=10 ";
    const QStringList session = client(QString("SELECT d.id, d.ts") + from + "ORDER BY d.ts");
    ASSERT_GT(session.size(), 1000);
    const QStringList spike = session[session.size() / 2].split('|');
    exec(KyString::format("UPDATE illuminance SET e = 99999 WHERE id = %s", spike[0]));
    dataView(-1, kApplMain, "illuminance");
    EXPECT_GE(gridIds().size(), 200000);

    const auto lines = page->chart_->segmentSeriesGet("e");
    ASSERT_EQ(int(lines.size()), gm()->groupCountGet());
    const int columns = int(page->chart_->chart()->plotArea().width());
    ASSERT_GT(columns, 100);
    bool spikeDrawn = false;
    for (QLineSeries* line : lines) {
        // Four per column, and the neighbour outside the window on either side.
        EXPECT_LE(line->count(), 4 * columns + 2);
        for (const QPointF& p : line->points()) spikeDrawn = spikeDrawn || p.y() == 99999;
    }
    EXPECT_TRUE(spikeDrawn);

    const double t = msOf(spike[1]);
    KyChartWindow& w = page->chart_->windowGet();
    w.windowSet({t - 5 * kMinute, t + 5 * kMinute}, w.dataYGet());
    page->chart_->redraw();
    const QString window = QString("AND d.ts BETWEEN '%1' AND '%2' ")
                               .arg(QDateTime::fromMSecsSinceEpoch(qint64(t - 5 * kMinute))
                                        .toString("yyyy-MM-dd HH:mm:ss.zzz"),
                                    QDateTime::fromMSecsSinceEpoch(qint64(t + 5 * kMinute))
                                        .toString("yyyy-MM-dd HH:mm:ss.zzz"));
    QSet<double> raw;
    for (const QString& ts : client(QString("SELECT d.ts") + from + window)) raw.insert(msOf(ts));
    ASSERT_GT(raw.size(), 50);
    QSet<double> drawn;
    for (const QPointF& p : drawnPoints("e"))
        if (p.x() >= t - 5 * kMinute && p.x() <= t + 5 * kMinute) drawn.insert(p.x());
    EXPECT_EQ(drawn, raw);
}

}  // namespace
}  // namespace browsertest
