#pragma once
// The data browser page: three selectors (session, appliance, data type) with
// a pop-up list each, the records of the selection in a grouped grid with the
// tags of the selected session and record above it, the no-data text while
// the selection is incomplete, a configuration drawer with the view layout,
// and the commands: refresh, reset, auto size, print preview, export to
// Excel (.xlsx), deleting the selected records and editing a record's tags; a
// filter panel with the data and tag filter panes, whose texts the page keeps
// per data type. Queries and selection live in the model TDmPersistentData,
// which the page owns.
//
// The main window hosts the page and merges mnu_'s items by their tags.
// GUI thread only: events arrive through the core's pump.
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "coregui/browser/KyBrowserChart.h"
#include "kycore/KyStringIndexedMap.h"
#include "kycore/KyVariant.h"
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
class TDataSet;
class TDataSource;
class TDlgBase;
class TDmPersistentData;
class QToolButton;
class TFmeDataChartingConfigItem;
class TFmeDbFilterBuilder;
class TFmeDbTagFilterBuilder;
class TFmeTagsView;
class KyStreamIntf;
class TSaveDialog;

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
    enum Layout : unsigned { layoutGrid = 0, layoutChart = 1, layoutGridAndChart = 2 };
    static constexpr const char* settingsFileName = "persistentView.xml";

    explicit TFmePersistentDataView(TComponent* owner = nullptr, QWidget* parent = nullptr);
    ~TFmePersistentDataView() override;

    // ---- settings ----
    void settingsLoad();
    void settingsSave() const;

    // ---- selection ----
    void refresh();
    void defaultView();
    void sessionReset();
    void allSelectionsReset();
    void sessionSelectionApply(int64_t id);
    void applSelectionApply(const KyString& id);
    void dataTypeSelectionApply(const KyString& dtable);
    void onDataView(int64_t sessionId, const KyString& applianceId, const KyString& dtable);
    // The same steps under their public name.
    void dataSelect(int64_t sessionId, const KyString& applianceId, const KyString& dtable) {
        onDataView(sessionId, applianceId, dtable);
    }
    void dataRefresh() { refresh(); }
    void onDataRecordSelected(int64_t id);

    // ---- the selection list ----
    void popupOpen(QWidget* control, TDataSet* ds, const KyString& field);
    void popupClose(bool apply);
    bool popupIsOpen() const;
    void sessionsDropDown();
    void applsDropDown();
    void dataTypesDropDown();

    // ---- views ----
    void dataViewsShow(bool shown);
    void dataViewLayoutSet(unsigned layout);
    unsigned dataViewLayoutGet() const { return viewLayout_; }
    bool dataShownGet() const { return dataShown_; }
    void dataViewsUpdate();
    void dataViewsFill();
    void dataViewsClear();
    void gridClear();
    void gridPrepare();
    void gridFill();
    void gridEmptyColsRemove();
    void gridHeaderTranslate();
    void gridLayoutAuto();
    // Series from the column descriptions whose charting text asks for them, drawn from the
    // records' stored values.
    void chartFill();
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
    void chartSettingsLoad();

    // ---- filters ----
    // Shows or hides the filter panel; only while it shows do the panes' changes reach
    // the model.
    void filterShowToggle();
    bool filterShownGet() const;
    // Switches the model's filters off or on.
    void filterActiveToggle();
    void filterToggleTextUpdate();
    // A pane applied: the model takes both filters; a refused one is shown.
    void onDataFilterChanged(bool tagPane);
    KyString filterDtableGet() const { return filterDtable_; }

    // ---- grid sizing (default width W, height H) ----
    // Columns between W / 1.5 (the first shown column twice that) and 2.5 W; the header
    // row between H and 3 H.
    int gridColumnWidthMinGet(int column) const;
    int gridColumnWidthMaxGet() const;
    int gridRowHeightMinGet() const;
    int gridRowHeightMaxGet() const;
    void gridData_ColumnSize(int column, int width);

    // ---- texts ----
    void explicitStringsTranslate();
    void selectorsTranslate();
    void typeSelectorTranslate();
    void onGuiStringsUpdate();

    // ---- commands ----
    // Asks whether to delete the selected records (nothing without a selection).
    void deletePromptOpen();
    void recsDeletionTextUpdate();
    // Edits the selected record's tags in the node-data save dialog.
    void dataTagsEdit();
    void onDataTagEditorClose(TDlgBase* dlg, int result, const KyVariant& payload);
    void onDeleteDataPromptClose(TDlgBase* dlg, int result, const KyVariant& payload);
    void dataExportExcel();
    void configToggle();

    // ---- handlers ----
    void srcData_StateChange();
    void gridData_SelectCell(int64_t id);
    void gridData_KeyDown(QKeyEvent* event);

    KyString exportFolderGet() const { return exportFolder_; }
    KyString exportFileGet() const { return exportFile_; }
    TDmPersistentData* dataGet() const { return data_; }

    // Components.
    KyActionList* acts_ = nullptr;
    KyAction* actSessionReset_ = nullptr;
    KyAction* actApplReset_ = nullptr;
    KyAction* actTypeReset_ = nullptr;
    KyAction* actSelect_ = nullptr;
    KyAction* actCancel_ = nullptr;
    KyAction* actView_ = nullptr;
    KyAction* actRefresh_ = nullptr;
    KyAction* actResetAll_ = nullptr;
    KyAction* actFile_ = nullptr;
    KyAction* actReport_ = nullptr;
    KyAction* actGridAutoSize_ = nullptr;
    KyAction* actDataExportExcel_ = nullptr;
    KyAction* actViewConfigToggle_ = nullptr;
    KyAction* actEdit_ = nullptr;
    KyAction* actViewFilter_ = nullptr;
    KyAction* actViewFilterToggle_ = nullptr;
    KyAction* actEditDataDelete_ = nullptr;
    KyAction* actEditDataTagsEdit_ = nullptr;
    KyPopupMenu* mnu_ = nullptr;
    QTimer* tmrGridResize_ = nullptr;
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
    QGroupBox* gbxData_ = nullptr;
    QSplitter* splitV_ = nullptr;
    QWidget* layData_ = nullptr;
    QWidget* layChart_ = nullptr;
    KyBrowserChart* chart_ = nullptr;
    TFmeTagsView* tagsSession_ = nullptr;
    TFmeTagsView* tagsData_ = nullptr;
    KyGroupedGrid* gridData_ = nullptr;
    QWidget* layGrigHdr_ = nullptr;
    QToolButton* btnDataTagsEdit_ = nullptr;
    QToolButton* btnDataDelete_ = nullptr;
    QWidget* filterPanel_ = nullptr;
    TFmeDbFilterBuilder* dataFilterPane_ = nullptr;
    TFmeDbTagFilterBuilder* tagFilterPane_ = nullptr;
    QLabel* txtNoData_ = nullptr;
    QWidget* configDrawer_ = nullptr;
    QListWidget* config_ = nullptr;
    QListWidgetItem* hdrViews_ = nullptr;
    QListWidgetItem* itemViews_ = nullptr;
    QListWidgetItem* hdrDataCharting_ = nullptr;
    QComboBox* cbxViews_ = nullptr;
    TDataSource* srcData_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Subscriber;
    void componentsCreate();
    void actionsCreate();
    void menuCreate();
    QWidget* selectorsCreate();
    QWidget* dataViewCreate();
    QWidget* gridHeaderCreate(QWidget* parent);
    void filterActionsCreate();
    void dataFilterInit();
    void filtersFollowType(const KyString& dtable);
    void dataFiltersSave(KyStreamIntf& s) const;
    void gridHeaderHeightFit();
    void popupCreate();
    void drawerCreate();
    // Runs a step that reaches the model; its failure is logged and shown.
    void guarded(const std::function<void()>& step);
    void emptyColumnsCollect();
    KyString settingsPathGet() const;
    // Writes into the settings file; a failure is logged.
    void settingsUpdate(const std::function<void(KyStreamIntf&)>& write, const char* what) const;
    KyAction* actionMake(const char* name, const char* category, const char* image);
    void chartSettingsSave(KyStreamIntf& s) const;
    std::optional<KyBrowserChart::Series> chartSeriesCreate(const KyString& id) const;

    std::unique_ptr<Subscriber> subscriber_;
    KyI18nManagerScope* i18nScope_ = nullptr;
    TDmPersistentData* data_ = nullptr;
    std::set<KyString> emptyColumns_;
    KyString exportFolder_;
    KyString exportFile_;
    TSaveDialog* dlgSave_ = nullptr;
    TDataSet* popupDs_ = nullptr;
    bool configShown_ = false;
    bool configMoving_ = false;
    bool dataShown_ = false;
    unsigned viewLayout_ = layoutGridAndChart;
    KyStringIndexedMap seriesConfig_;
    // The data type the series descriptions were built for: the model already names the next
    // type when the page saves the series settings at a switch.
    KyString chartDtable_;
    KyString filterDtable_;
    // While the panes take a data type's texts their change notices are not the user's.
    bool filtersLoading_ = false;
    // A stored text that failed to load stays in the file until the user applies that pane.
    bool dataFilterStoredKept_ = false;
    bool tagFilterStoredKept_ = false;
    bool columnSizing_ = false;
};
