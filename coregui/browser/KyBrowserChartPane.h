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
class TField;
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
    // The series of the described columns that the records hold, with the rows' columns they
    // are read from (the time stamp's first).
    struct SeriesSources {
        std::vector<KyBrowserChart::Series> series;
        const TField* ts = nullptr;
        std::vector<const TField*> fields;  // by series
    };
    SeriesSources seriesSourcesGet() const;
    // The points of every series from the grid's records in its order, each record read once
    // for all series: those with a time stamp; a group ends each series' open line.
    std::vector<KyBrowserChart::Series> chartSeriesCreate() const;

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
