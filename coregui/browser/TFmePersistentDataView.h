#pragma once
// The data browser page: a selector bar (session, appliance and data type, with a
// pop-up list each), the records of the selection (a grouped grid with the tags of
// the selected session and record above it, or the no-data text saying why none
// shows), the chart beside them with its configuration drawer,
// and the filter panel with the data and tag filter panes, whose texts the page
// keeps per data type. Each of the four is a part of its own; the page builds them,
// holds the menu of their commands (refresh, reset, auto size, print preview,
// export to Excel, deleting records, editing a record's tags) and passes the
// model's events on. Queries and selection live in the model TDmPersistentData,
// which the page owns. The components the page has always offered stay reachable
// here as members that point into its parts.
//
// The main window hosts the page and merges mnu_'s items by their tags.
// GUI thread only: events arrive through the core's pump.
#include <memory>

#include "coregui/browser/KyBrowserChartPane.h"
#include "coregui/browser/KyBrowserFilterPanel.h"
#include "coregui/browser/KyBrowserRecordsPane.h"
#include "coregui/browser/KyBrowserSelectorBar.h"
#include "coregui/browser/KyBrowserSettings.h"
#include "kycore_gui/TFrame.h"

class KyAction;
class KyActionList;
class KyExpander;
class KyGroupedGrid;
class KyDataSetGroupModel;
class KyI18nManagerScope;
class KyPopupMenu;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QTimer;
class QToolButton;
class TDataSet;
class TDataSource;
class TDlgBase;
class TDmPersistentData;
class TFmeDataChartingConfigItem;
class TFmeDbFilterBuilder;
class TFmeDbTagFilterBuilder;
class TFmeTagsView;

class TFmePersistentDataView : public TFrame {
    Q_OBJECT
public:
    // The tags the main window merges the menu items by.
    enum MenuTag {
        tagViewConfig = 1,
        tagFile = 2,
        tagViewCommands = 3,
        tagFilter = 4,
        tagResetAll = 5
    };
    // View layouts.
    enum Layout : unsigned {
        layoutGrid = KyBrowserRecordsPane::layoutGrid,
        layoutChart = KyBrowserRecordsPane::layoutChart,
        layoutGridAndChart = KyBrowserRecordsPane::layoutGridAndChart
    };
    static constexpr const char* settingsFileName = KyBrowserSettings::fileName;

    explicit TFmePersistentDataView(TComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TFmePersistentDataView() override;

    // ---- settings ----
    void settingsLoad();
    // False when the file could not be written (logged).
    bool settingsSave() const;

    // ---- selection ----
    void refresh();
    void defaultView();
    void sessionReset() { selectors_->sessionReset(); }
    void allSelectionsReset() { selectors_->allSelectionsReset(); }
    void sessionSelectionApply(int64_t id) { selectors_->sessionSelectionApply(id); }
    void applSelectionApply(const KyString& id) { selectors_->applSelectionApply(id); }
    void dataTypeSelectionApply(const KyString& dtable) {
        selectors_->dataTypeSelectionApply(dtable);
    }
    void onDataView(int64_t sessionId, const KyString& applianceId, const KyString& dtable);
    // The same steps under their public name.
    void dataSelect(int64_t sessionId, const KyString& applianceId, const KyString& dtable) {
        onDataView(sessionId, applianceId, dtable);
    }
    void dataRefresh() { refresh(); }
    void onDataRecordSelected(int64_t id);

    // ---- the selection list ----
    void popupOpen(QWidget* control, TDataSet* ds, const KyString& field) {
        selectors_->popupOpen(control, ds, field);
    }
    void popupClose(bool apply) { selectors_->popupClose(apply); }
    bool popupIsOpen() const { return selectors_->popupIsOpen(); }
    void sessionsDropDown() { selectors_->sessionsDropDown(); }
    void applsDropDown() { selectors_->applsDropDown(); }
    void dataTypesDropDown() { selectors_->dataTypesDropDown(); }

    // ---- views ----
    void dataViewsShow(bool shown) { records_->dataViewsShow(shown); }
    void dataViewLayoutSet(unsigned layout) { records_->dataViewLayoutSet(layout); }
    unsigned dataViewLayoutGet() const { return records_->dataViewLayoutGet(); }
    bool dataShownGet() const { return records_->dataShownGet(); }
    void dataViewsUpdate() { records_->dataViewsUpdate(); }
    void dataViewsFill();
    void dataViewsClear();
    void gridClear() { records_->gridClear(); }
    void gridPrepare() { records_->gridPrepare(); }
    void gridFill() { records_->gridFill(); }
    void gridEmptyColsRemove() { records_->gridEmptyColsRemove(); }
    void gridHeaderTranslate() { records_->gridHeaderTranslate(); }
    void gridLayoutAuto() { records_->gridLayoutAuto(); }
    // Series from the column descriptions whose charting text asks for them, drawn from the
    // records' stored values.
    void chartFill();
    void chartClear() { chartPane_->chartClear(); }
    void chartingConfigClear() { chartPane_->chartingConfigClear(); }
    void chartingConfigPrepare() { chartPane_->chartingConfigPrepare(); }
    void chartingConfigCreate() { chartPane_->chartingConfigCreate(); }
    void chartingConfigItemAdd(size_t index) { chartPane_->chartingConfigItemAdd(index); }
    const KyStringIndexedMap& seriesConfigGet() const { return chartPane_->seriesConfigGet(); }
    // The drawer row of a series; null for an empty id or when absent.
    TFmeDataChartingConfigItem* seriesConfigFindById(const KyString& id) const {
        return chartPane_->seriesConfigFindById(id);
    }
    // The row's shown flag, colour and width go to its series.
    void chartConfigToSeries(const KyString& id) { chartPane_->chartConfigToSeries(id); }
    void onSeriesParamsChange(const KyString& seriesId) {
        chartPane_->onSeriesParamsChange(seriesId);
    }
    // Series settings under the context of the data type the series were built for.
    void chartSettingsSave() const { chartPane_->chartSettingsSave(); }
    void chartSettingsLoad() { chartPane_->chartSettingsLoad(); }

    // ---- filters ----
    // Shows or hides the filter panel; only while it shows do the panes' changes reach
    // the model.
    void filterShowToggle() { filters_->filterShowToggle(); }
    bool filterShownGet() const { return filters_->filterShownGet(); }
    // Switches the model's filters off or on.
    void filterActiveToggle() { filters_->filterActiveToggle(); }
    void filterToggleTextUpdate() { filters_->filterToggleTextUpdate(); }
    // A pane applied: the model takes both filters; a refused one is shown.
    void onDataFilterChanged(bool tagPane) { filters_->onDataFilterChanged(tagPane); }
    KyString filterDtableGet() const { return filters_->filterDtableGet(); }

    // ---- grid sizing (default width W, height H) ----
    // Columns between W / 1.5 (the first shown column twice that) and 2.5 W; the header
    // row between H and 3 H.
    int gridColumnWidthMinGet(int column) const { return records_->gridColumnWidthMinGet(column); }
    int gridColumnWidthMaxGet() const { return records_->gridColumnWidthMaxGet(); }
    int gridRowHeightMinGet() const { return records_->gridRowHeightMinGet(); }
    int gridRowHeightMaxGet() const { return records_->gridRowHeightMaxGet(); }
    void gridData_ColumnSize(int column, int width) {
        records_->gridData_ColumnSize(column, width);
    }

    // ---- texts ----
    void explicitStringsTranslate();
    void selectorsTranslate() { typeSelectorTranslate(); }
    void typeSelectorTranslate() { selectors_->typeSelectorTranslate(); }
    void onGuiStringsUpdate();

    // ---- commands ----
    // Asks whether to delete the selected records (nothing without a selection).
    void deletePromptOpen() { records_->deletePromptOpen(); }
    void recsDeletionTextUpdate() { records_->recsDeletionTextUpdate(); }
    // Edits the selected record's tags in the node-data save dialog.
    void dataTagsEdit() { records_->dataTagsEdit(); }
    void onDataTagEditorClose(TDlgBase* dlg, int result, const KyVariant& payload) {
        records_->onDataTagEditorClose(dlg, result, payload);
    }
    void onDeleteDataPromptClose(TDlgBase* dlg, int result, const KyVariant& payload) {
        records_->onDeleteDataPromptClose(dlg, result, payload);
    }
    void dataExportExcel() { records_->dataExportExcel(); }
    void configToggle() { chartPane_->configToggle(); }

    // ---- handlers ----
    void srcData_StateChange();
    void gridData_SelectCell(int64_t id) { records_->gridData_SelectCell(id); }
    void gridData_KeyDown(QKeyEvent* event) { records_->gridData_KeyDown(event); }

    KyString exportFolderGet() const { return records_->exportFolderGet(); }
    KyString exportFileGet() const { return records_->exportFileGet(); }
    TDmPersistentData* dataGet() const { return data_; }

    // The parts.
    KyBrowserSelectorBar* selectors_ = nullptr;
    KyBrowserRecordsPane* records_ = nullptr;
    KyBrowserChartPane* chartPane_ = nullptr;
    KyBrowserFilterPanel* filters_ = nullptr;

    // Components: the page's own, then those of its parts.
    KyActionList* acts_ = nullptr;
    KyAction* actView_ = nullptr;
    KyAction* actRefresh_ = nullptr;
    KyAction* actResetAll_ = nullptr;
    KyAction* actFile_ = nullptr;
    KyAction* actReport_ = nullptr;
    KyAction* actEdit_ = nullptr;
    KyPopupMenu* mnu_ = nullptr;
    TDataSource* srcData_ = nullptr;

    KyAction* actSessionReset_ = nullptr;
    KyAction* actApplReset_ = nullptr;
    KyAction* actTypeReset_ = nullptr;
    KyAction* actSelect_ = nullptr;
    KyAction* actCancel_ = nullptr;
    QFrame* pop_ = nullptr;
    QWidget* pnlPop_ = nullptr;
    QListView* lv_ = nullptr;
    KyDataSetGroupModel* lvModel_ = nullptr;
    QPushButton* btnPopOk_ = nullptr;
    QPushButton* btnPopCancel_ = nullptr;
    KyExpander* gbxDataSelector_ = nullptr;
    QLabel* lblSelSessions_ = nullptr;
    QLabel* lblAppls_ = nullptr;
    QLabel* lblType_ = nullptr;
    QLineEdit* pbxSessions_ = nullptr;
    QLineEdit* pbxAppls_ = nullptr;
    QLineEdit* pbxDataType_ = nullptr;

    KyAction* actGridAutoSize_ = nullptr;
    KyAction* actDataExportExcel_ = nullptr;
    KyAction* actEditDataDelete_ = nullptr;
    KyAction* actEditDataTagsEdit_ = nullptr;
    QTimer* tmrGridResize_ = nullptr;
    QGroupBox* gbxData_ = nullptr;
    QSplitter* splitV_ = nullptr;
    QWidget* layData_ = nullptr;
    TFmeTagsView* tagsSession_ = nullptr;
    TFmeTagsView* tagsData_ = nullptr;
    KyGroupedGrid* gridData_ = nullptr;
    QWidget* layGrigHdr_ = nullptr;
    QToolButton* btnDataTagsEdit_ = nullptr;
    QToolButton* btnDataDelete_ = nullptr;
    QLabel* txtNoData_ = nullptr;

    KyAction* actViewConfigToggle_ = nullptr;
    QWidget* layChart_ = nullptr;
    KyBrowserChart* chart_ = nullptr;
    QWidget* configDrawer_ = nullptr;
    QListWidget* config_ = nullptr;
    QListWidgetItem* hdrViews_ = nullptr;
    QListWidgetItem* itemViews_ = nullptr;
    QListWidgetItem* hdrDataCharting_ = nullptr;
    QComboBox* cbxViews_ = nullptr;

    KyAction* actViewFilter_ = nullptr;
    KyAction* actViewFilterToggle_ = nullptr;
    QWidget* filterPanel_ = nullptr;
    TFmeDbFilterBuilder* dataFilterPane_ = nullptr;
    TFmeDbTagFilterBuilder* tagFilterPane_ = nullptr;

private:
    class Subscriber;
    void componentsCreate();
    void partsCreate(QWidget* contents);
    void partsWire();
    void actionsCreate();
    void menuCreate();
    void componentsPublish();

    std::unique_ptr<Subscriber> subscriber_;
    KyI18nManagerScope* i18nScope_ = nullptr;
    TDmPersistentData* data_ = nullptr;
};
