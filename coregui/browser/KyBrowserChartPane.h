#pragma once
// The data browser's chart: the chart beside the records, its series made from the
// grid's columns whose descriptions ask for charting, and the configuration drawer
// with the view layout choice and one TFmeDataChartingConfigItem row per series,
// whose settings are kept per data type in the page's settings file. GUI thread only.
#include <QObject>
#include <optional>
#include <vector>

#include "coregui/browser/KyBrowserChart.h"
#include "kycore/KyStringIndexedMap.h"

class KyAction;
class KyActionList;
class KyDataSetGroupModel;
class KyStreamIntf;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class TDmPersistentData;
class TFmeDataChartingConfigItem;

class KyBrowserChartPane : public QObject {
    Q_OBJECT
public:
    // The action goes into acts, the chart under chartParent, the drawer under page; the
    // series are drawn from the records in grid.
    KyBrowserChartPane(QWidget* page, KyActionList* acts, TDmPersistentData* data,
                       const KyDataSetGroupModel* grid, QWidget* chartParent);

    // Series from the column descriptions whose charting text asks for them, drawn from
    // the records' stored values; true when the chart shows series.
    bool chartFill();
    void chartClear();
    void chartingConfigClear();
    void chartingConfigPrepare();
    void chartingConfigCreate();
    void chartingConfigItemAdd(size_t index);
    const KyStringIndexedMap& seriesConfigGet() const { return seriesConfig_; }
    // The drawer row of a series; null for an empty id or when absent.
    TFmeDataChartingConfigItem* seriesConfigFindById(const KyString& id) const;
    // The row's shown flag, colour and width go to its series.
    void chartConfigToSeries(const KyString& id);
    void onSeriesParamsChange(const KyString& seriesId);
    // Series settings under the context of the data type the series were built for.
    void chartSettingsSave() const;
    void chartSettingsSave(KyStreamIntf& s) const;
    void chartSettingsLoad();

    // Shows or hides the drawer.
    void configToggle();
    void textsTranslate();

    KyAction* actViewConfigToggle_ = nullptr;
    QWidget* layChart_ = nullptr;
    KyBrowserChart* chart_ = nullptr;
    QWidget* configDrawer_ = nullptr;
    QListWidget* config_ = nullptr;
    QListWidgetItem* hdrViews_ = nullptr;
    QListWidgetItem* itemViews_ = nullptr;
    QListWidgetItem* hdrDataCharting_ = nullptr;
    QComboBox* cbxViews_ = nullptr;

private:
    void chartCreate(QWidget* parent);
    void drawerCreate(QWidget* page);
    // The records the series share, in the grid's order, each read once: those with a time
    // stamp, with their time and id, and where each group ends.
    struct SeriesRecords {
        struct Record {
            int row;  // in the data set
            double x;
            qint64 id;
        };
        std::vector<Record> records;
        std::vector<size_t> groupEnds;
    };
    SeriesRecords seriesRecordsRead() const;
    std::optional<KyBrowserChart::Series> chartSeriesCreate(const KyString& id,
                                                            const SeriesRecords& records) const;

    KyActionList* acts_;
    TDmPersistentData* data_;
    const KyDataSetGroupModel* grid_;
    bool configShown_ = false;
    bool configMoving_ = false;
    KyStringIndexedMap seriesConfig_;
    // The data type the series descriptions were built for: the model already names the
    // next type when the page saves the series settings at a switch.
    KyString chartDtable_;
};
