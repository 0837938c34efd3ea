#pragma once
// The data browser page with its chart: the "dataChart" events the drawer rows post, the
// column descriptions' charting texts set by hand, and the drawn points of a series.
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <map>

#include "BrowserFixture.h"
#include "coregui/browser/KyBrowserChart.h"
#include "coregui/browser/TFmeDataChartingConfigItem.h"
#include "coregui/browser/TFmeDataChartingConfigItemDetail.h"

namespace browsertest {

// The ids of the series descriptions, in order.
inline QStringList seriesKeys(const KyStringIndexedMap& m) {
    QStringList out;
    for (size_t i = 0; i < m.count(); ++i) out << m.keyAt(i).qt();
    return out;
}

class ChartEventLog : public KyEventSubscriber {
public:
    ChartEventLog() : KyEventSubscriber(TrovikEvents::DataChart::category, 1000) {}
    void notify(KyEventIntf& evt) override {
        entries.push_back({evt.idGet(), evt.payloadGet().asString().qt()});
    }
    std::vector<std::pair<uint32_t, QString>> entries;
};

class ChartTest : public BrowserTest {
protected:
    // Charting texts of illuminance's columns; a null pointer stores NULL.
    void chartingSet(const std::map<QString, const char*>& texts) {
        for (const auto& [column, text] : texts)
            exec(KyString::format(
                "UPDATE colinfos2dtable SET col_charting = %s WHERE col_name = '%s' AND "
                "dtable_id = (SELECT id FROM dtables WHERE name = 'illuminance')",
                text ? KyString::format("'%s'", text) : KyString("NULL"), column));
    }
    TFmeDataChartingConfigItem* row(const char* id) { return page->seriesConfigFindById(id); }
    // The series rows of the drawer, in order.
    QStringList rowIds() {
        QStringList out;
        for (int i = 3; i < page->config_->count(); ++i)
            out << page->config_->item(i)
                       ->data(TFmeDataChartingConfigItem::seriesIdRole)
                       .toString();
        return out;
    }
    // The events the pump has delivered by now.
    std::vector<std::pair<uint32_t, QString>> chartEventsTake() {
        drain();
        return std::exchange(chartEvents.entries, {});
    }
    // Every drawn point of a series, over all its segments.
    std::vector<QPointF> drawnPoints(const char* id) {
        std::vector<QPointF> out;
        for (QLineSeries* line : page->chart_->segmentSeriesGet(id))
            for (const QPointF& p : line->points()) out.push_back(p);
        return out;
    }

    ChartEventLog chartEvents;
};

}  // namespace browsertest
