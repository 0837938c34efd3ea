/*
 * Builds the persistent data browser page from four parts: a selector bar, a records pane, a chart
 * pane and a filter panel. All four share one action list and one TDmPersistentData, and the page
 * then republishes their widgets and actions as its own fields. Data changes reach the views
 * through the data source's state change handler, which clears or refills the grid and the chart.
 * Events of the workspace, data browser and chart categories come in through a subscriber and
 * trigger refreshes, preset views and cursor moves. The chart settings, layout, chart width and
 * data filters are saved when the records pane hides its views and when the page is destroyed, and
 * settingsLoad reads them back.
 */
#include "coregui/browser/TFmePersistentDataView.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/data/TDmPersistentData.h"
#include "core/events/TrovikEvents.h"
#include "coregui/common/KyFrameI18n.h"
#include "coregui/sessions/TFmeTagsView.h"
#include "coregui/shell/TDmCoreGui.h"
#include "db/TDataSource.h"
#include "db/TFDQuery.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStreamXml.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyDataSetGroupModel.h"
#include "widgets/KyExpander.h"
#include "widgets/KyGroupedGrid.h"

using KyUtilities::guarded;

// Hands the page's events to it on the GUI thread (the core's pump): the session changes and
// the refresh request read the lists again.
class TFmePersistentDataView::Subscriber : public KyEventSubscriber {
public:
    // The three categories are subscribed to as one comma-separated string.
    explicit Subscriber(TFmePersistentDataView* view)
        : KyEventSubscriber(KyString(TrovikEvents::Workspace::category) + "," +
                                TrovikEvents::PersistentDataBrowser::category + "," +
                                TrovikEvents::DataChart::category,
                            1000),
          view_(view) {}
    void notify(KyEventIntf& evt) override {
        using P = TrovikEvents::PersistentDataBrowser;
        using C = TrovikEvents::DataChart;
        using W = TrovikEvents::Workspace;
        const KyVariant& p = evt.payloadGet();
        // Of the chart's events only a series change is passed on; the page's series parameters
        // arrive as text.
        if (evt.categoryGet() == C::category) {
            if (evt.idGet() == C::dataChartSeriesChanged) view_->onSeriesParamsChange(p.asString());
            return;
        }
        if (evt.categoryGet() == W::category) {
            // Every workspace id from session created through session deleted, inclusive, counts
            // as a session change and reads the lists again.
            if (evt.idGet() >= W::workspaceSessionCreated &&
                evt.idGet() <= W::workspaceSessionDeleted)
                guarded([this] { view_->dataRefresh(); });
            return;
        }
        if (evt.categoryGet() != P::category) return;
        switch (evt.idGet()) {
            case P::persistentDataBrowserRefresh:
                guarded([this] { view_->dataRefresh(); });
                break;
            case P::persistentDataBrowserDefaultView:
                guarded([this] { view_->defaultView(); });
                break;
            case P::persistentDataBrowserDataView:
                // The payload is captured by copy; its items 0, 1 and 2 are the session id, the
                // appliance id and the data table given to onDataView.
                guarded([this, p] {
                    view_->onDataView(p.item(0).asInt64(), p.item(1).asString(),
                                      p.item(2).asString());
                });
                break;
            case P::persistentDataBrowserDataSelected:
                // A record id of -1 hides the chart's cursor (see onDataRecordSelected).
                view_->onDataRecordSelected(p.asInt64());
                break;
            default:
                break;
        }
    }

private:
    TFmePersistentDataView* view_;
};

// The order matters: data_ must exist before componentsCreate because every part takes it, and the
// tag views can only get their data sets once the records pane has made them.
TFmePersistentDataView::TFmePersistentDataView(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent) {
    setObjectName("fmePersistentDataView");
    resize(772, 386);
    subscriber_ = std::make_unique<Subscriber>(this);
    data_ = new TDmPersistentData(this);
    data_->allSelectionsReset();
    componentsCreate();
    srcData_ = new TDataSource(data_->qryData_, this);
    srcData_->OnStateChange = [this](TDataSource*) { srcData_StateChange(); };
    tagsSession_->dsTagsSet(data_->qryTags2Session_);
    tagsData_->dsTagsSet(data_->qryTags2Data_);
    // The parts first: binding translates the page, the panes' titles included.
    KyFrameI18n::bind(this, i18nScope_, [this](QObject*) { onGuiStringsUpdate(); });
    explicitStringsTranslate();
    // The combo box is set to the current layout before its signal is connected, so this first
    // setting is not written back as a layout change.
    cbxViews_->setCurrentIndex(int(dataViewLayoutGet()));
    // Attached only now: the first index is no change.
    connect(cbxViews_, &QComboBox::currentIndexChanged, this,
            [this](int index) { dataViewLayoutSet(unsigned(std::max(index, 0))); });
}

// Settings are saved first, while every part still exists; then the state handler is cleared and
// the subscriber dropped, so no data change or event reaches a page being destroyed.
TFmePersistentDataView::~TFmePersistentDataView() {
    // Settings changed since the views last emptied would be lost otherwise.
    settingsSave();
    srcData_->OnStateChange = nullptr;
    subscriber_.reset();
    // The owned model goes before the widgets: no view may keep its data sets.
    gridClear();
    selectors_->listRelease();
}

// ---- construction --------------------------------------------------------------------

void TFmePersistentDataView::componentsCreate() {
    acts_ = new KyActionList(this);
    acts_->imagesSet(DmCoreGui ? DmCoreGui->imgsSmall_ : nullptr);
    actionsCreate();
    // The root layout has no margins or spacing, so the scroll area and the chart's drawer fill
    // the page edge to edge.
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The parts never make the page taller or wider than the window gives it: where they
    // cannot yield enough (the filter panel shown in a low window), the page scrolls.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("layContentsScroll_");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* contents = new QWidget(scroll);
    contents->setObjectName("layContents_");
    partsCreate(contents);
    auto* lay = new QVBoxLayout(contents);
    lay->setContentsMargins(0, 0, 0, 0);
    // The records box alone has stretch 1, so it takes all height left after the selector bar and
    // the filter panel.
    lay->addWidget(selectors_->gbxDataSelector_);
    lay->addWidget(filters_->filterPanel_);
    lay->addWidget(records_->gbxData_, 1);
    scroll->setWidget(contents);
    root->addWidget(scroll, 1);
    // The chart's drawer sits beside the scroll area, not inside it, so it never scrolls with the
    // contents.
    root->addWidget(chartPane_->configDrawer_);
    // componentsPublish must run before menuCreate and partsWire, which use the published fields
    // such as actDataExportExcel_ and gridData_; partsWire also needs mnu_ from menuCreate.
    componentsPublish();
    menuCreate();
    partsWire();
}

void TFmePersistentDataView::partsCreate(QWidget* contents) {
    selectors_ = new KyBrowserSelectorBar(this, acts_, data_);
    records_ = new KyBrowserRecordsPane(this, acts_, data_);
    // The chart pane is given the records grid's model and its splitter, so the records pane has
    // to be made first.
    chartPane_ = new KyBrowserChartPane(this, acts_, data_, records_->gridData_->modelGet(),
                                        records_->splitV_);
    records_->chartAdd(chartPane_->layChart_, chartPane_->chart_);
    // The filter panel is parented to the scrolled contents, so it scrolls with the selector bar
    // and the records.
    filters_ = new KyBrowserFilterPanel(this, contents, acts_, data_);
}

void TFmePersistentDataView::partsWire() {
    // Choosing a data type makes the filter panel follow that table, and the records pane asks the
    // filter panel for the table its tag lists belong to.
    selectors_->typeSelectedHandlerSet(
        [this](const KyString& dtable) { filters_->typeFollow(dtable); });
    records_->viewsHidingHandlerSet([this] { settingsSave(); });
    records_->tagsTypeGetSet([this] { return filters_->filterDtableGet(); });
    // The requested position is mapped through the grid's viewport to screen coordinates for the
    // popup.
    connect(gridData_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnu_->popup(gridData_->viewport()->mapToGlobal(pos)); });
}

// The parts' components under the names the page has always offered them by.
void TFmePersistentDataView::componentsPublish() {
    const KyBrowserSelectorBar& s = *selectors_;
    actSessionReset_ = s.actSessionReset_;
    actApplReset_ = s.actApplReset_;
    actTypeReset_ = s.actTypeReset_;
    actSelect_ = s.actSelect_;
    actCancel_ = s.actCancel_;
    pop_ = s.pop_;
    pnlPop_ = s.pnlPop_;
    lv_ = s.lv_;
    lvModel_ = s.lvModel_;
    btnPopOk_ = s.btnPopOk_;
    btnPopCancel_ = s.btnPopCancel_;
    gbxDataSelector_ = s.gbxDataSelector_;
    lblSelSessions_ = s.lblSelSessions_;
    lblAppls_ = s.lblAppls_;
    lblType_ = s.lblType_;
    pbxSessions_ = s.pbxSessions_;
    pbxAppls_ = s.pbxAppls_;
    pbxDataType_ = s.pbxDataType_;
    const KyBrowserRecordsPane& r = *records_;
    actGridAutoSize_ = r.actGridAutoSize_;
    actDataExportExcel_ = r.actDataExportExcel_;
    actEditDataDelete_ = r.actEditDataDelete_;
    actEditDataTagsEdit_ = r.actEditDataTagsEdit_;
    tmrGridResize_ = r.tmrGridResize_;
    gbxData_ = r.gbxData_;
    splitV_ = r.splitV_;
    layData_ = r.layData_;
    tagsSession_ = r.tagsSession_;
    tagsData_ = r.tagsData_;
    gridData_ = r.gridData_;
    layGrigHdr_ = r.layGrigHdr_;
    btnDataTagsEdit_ = r.btnDataTagsEdit_;
    btnDataDelete_ = r.btnDataDelete_;
    txtNoData_ = r.txtNoData_;
    const KyBrowserChartPane& c = *chartPane_;
    actViewConfigToggle_ = c.actViewConfigToggle_;
    layChart_ = c.layChart_;
    chart_ = c.chart_;
    configDrawer_ = c.configDrawer_;
    config_ = c.config_;
    hdrViews_ = c.hdrViews_;
    itemViews_ = c.itemViews_;
    hdrDataCharting_ = c.hdrDataCharting_;
    cbxViews_ = c.cbxViews_;
    const KyBrowserFilterPanel& f = *filters_;
    actViewFilter_ = f.actViewFilter_;
    actViewFilterToggle_ = f.actViewFilterToggle_;
    filterPanel_ = f.filterPanel_;
    dataFilterPane_ = f.dataFilterPane_;
    tagFilterPane_ = f.tagFilterPane_;
}

void TFmePersistentDataView::actionsCreate() {
    using KyUtilities::actionMake;
    actView_ = actionMake(acts_, "actView_", "View", nullptr);
    actRefresh_ = actionMake(acts_, "actRefresh_", "View", "refresh");
    actRefresh_->onExecuteSet([this](KyAction*) { guarded([this] { refresh(); }); });
    actResetAll_ = actionMake(acts_, "actResetAll_", "View", "close");
    actResetAll_->onExecuteSet([this](KyAction*) { guarded([this] { allSelectionsReset(); }); });
    // Reset all is enabled only while a session, an appliance or a data type is selected.
    actResetAll_->onUpdateSet([this](KyAction* a) {
        a->setEnabled(data_->sessionSelected() || data_->applianceSelected() ||
                      data_->dataTypeSelected());
    });
    actFile_ = actionMake(acts_, "actFile_", "File", nullptr);
    actReport_ = actionMake(acts_, "actReport_", "File", "report");
    actReport_->onExecuteSet([this](KyAction*) { guarded([this] { data_->report(); }); });
    actEdit_ = actionMake(acts_, "actEdit_", "Edit", nullptr);
}

void TFmePersistentDataView::menuCreate() {
    // Every menu item reuses an action made earlier here or published from a part, so the menu
    // needs all of them to exist.
    mnu_ = new KyPopupMenu(this, this);
    mnu_->setObjectName("mnu_");
    QMenu* file = mnu_->submenuAdd(nullptr, "File", "mnuFile_", "actFile_");
    mnu_->lockedItemAdd(file, actReport_, "mnuFilePrintPreview_", tagFile);
    mnu_->lockedItemAdd(file, actDataExportExcel_, "mnuFileExcelExport_", tagFile);
    QMenu* view = mnu_->submenuAdd(nullptr, "View", "mnuView_", "actView_");
    mnu_->lockedItemAdd(view, actViewConfigToggle_, "mnuViewConfigToggle_", tagViewConfig);
    mnu_->lockedItemAdd(view, actViewFilter_, "mnuViewFilter_", tagFilter);
    mnu_->lockedItemAdd(view, actViewFilterToggle_, "mnuViewFilterToggle_", tagFilter);
    view->addSeparator();
    mnu_->lockedItemAdd(view, actRefresh_, "mnuViewRefresh_", tagViewCommands);
    mnu_->lockedItemAdd(view, actGridAutoSize_, "mnuViewAutoSize_", tagViewCommands);
    view->addSeparator();
    mnu_->lockedItemAdd(view, actSessionReset_, "mnuViewSessReset_", 0);
    mnu_->lockedItemAdd(view, actApplReset_, "mnuViewApplReset_", 0);
    mnu_->lockedItemAdd(view, actTypeReset_, "mnuViewTypeReset_", 0);
    view->addSeparator();
    mnu_->lockedItemAdd(view, actResetAll_, "mnuViewResetAll_", tagResetAll);
    QMenu* edit = mnu_->submenuAdd(nullptr, "Edit", "mnuEdit_", "actEdit_");
    mnu_->lockedItemAdd(edit, actEditDataDelete_, "mnuEditGridDataDelete_", 0);
    mnu_->lockedItemAdd(edit, actEditDataTagsEdit_, "mnuEditDataTags_", 0);
}

// ---- settings --------------------------------------------------------------------------

bool TFmePersistentDataView::settingsSave() const {
    // update returns whether the write succeeded; on failure it uses the given message with the
    // error text.
    return KyBrowserSettings::update(
        [this](KyStreamIntf& s) {
            chartPane_->chartSettingsSave(s);
            const unsigned layout = dataViewLayoutGet();
            // The layout index is written as a 32-bit unsigned value, matching uintRead in
            // settingsLoad.
            s.valueWrite("layout", uint32_t(layout));
            // The width asked for, not the room the chart took. Half the box stores none and
            // removes a width stored before, which would otherwise come back at the next start.
            if (layout == layoutGridAndChart) {
                const int chartWidth = records_->chartWidthGet();
                if (chartWidth > 0)
                    s.valueWrite("chartWidth", double(chartWidth));
                else
                    s.valueRemove("chartWidth");
            }
            filters_->dataFiltersSave(s);
        },
        "Could not save the data browser's settings: %s");
}

void TFmePersistentDataView::settingsLoad() {
    // Defaults used when nothing is stored or the read fails: the grid-and-chart layout and width
    // 0, which the records pane treats as half the box.
    unsigned layout = layoutGridAndChart;
    double chartWidth = 0;  // half the box
    try {
        auto s = KyStreamXml::create(KyBrowserSettings::pathGet(), KyStreamIntf::ModeRead);
        layout = s->uintRead("layout", layoutGridAndChart);
        if (layout == layoutGridAndChart)
            chartWidth = s->valueRead("chartWidth", chartWidth).asDouble();
    } catch (...) {
        // A settings file that cannot be read is only logged; the defaults then apply.
        KyLog::error("Could not read the data browser's settings: %s",
                     KyException::currentMessageGet());
    }
    // Any stored layout past the last known one falls back to grid-and-chart.
    if (layout > layoutGridAndChart) layout = layoutGridAndChart;
    dataViewLayoutSet(layout);
    // The blocker keeps the connected currentIndexChanged handler from setting the layout a second
    // time.
    const QSignalBlocker block(cbxViews_);
    cbxViews_->setCurrentIndex(int(layout));
    // Passing 0 when no width was stored restores the half-box split.
    if (layout == layoutGridAndChart) records_->chartWidthSet(int(chartWidth));
}

// ---- selection -------------------------------------------------------------------------

void TFmePersistentDataView::refresh() {
    data_->refresh();
}

void TFmePersistentDataView::defaultView() {
    // A session id of -1 with an empty appliance and an empty type shows the unfiltered view.
    onDataView(-1, {}, {});
}

void TFmePersistentDataView::onDataView(int64_t sessionId, const KyString& applianceId,
                                        const KyString& dtable) {
    // Selections are reset first so a preset starts from nothing; the session is applied only when
    // it is not -1, while the appliance and type are applied even when empty.
    allSelectionsReset();
    if (sessionId != -1) sessionSelectionApply(sessionId);
    applSelectionApply(applianceId);
    dataTypeSelectionApply(dtable);
}

void TFmePersistentDataView::onDataRecordSelected(int64_t id) {
    TDateTime ts = 0;
    // A cleared selection (-1) or a record without a timestamp hides the cursor and leaves the
    // grid's focus where it is.
    if (id == -1 || !data_->dataSelectionTimestampGet(ts)) {
        chart_->cursorHide();
        return;
    }
    // The cursor is placed at the record's time in milliseconds since the epoch, and the grid then
    // focuses the same record.
    chart_->cursorSet(double(KyDateTime::fromTDateTime(ts).qt().toMSecsSinceEpoch()));
    gridData_->recordFocus(id);
}

// ---- views -----------------------------------------------------------------------------

void TFmePersistentDataView::srcData_StateChange() {
    try {
        // With no data the no-data text is updated and both views are emptied and hidden.
        if (data_->dataEmpty()) {
            records_->noDataTextUpdate();
            dataViewsClear();
            dataViewsShow(false);
            return;
        }
        // The views are shown before they are filled, and the grid's layout is fitted afterwards.
        dataViewsShow(true);
        dataViewsFill();
        records_->gridLayoutAutoLater();
    } catch (...) {
        // No repaint may stay switched off by the step that failed.
        KyUtilities::danglingUpdateUnlock(this);
        // Each failure is both logged and shown to the user.
        const KyString msg = KyException::currentMessageGet();
        KyLog::error(msg);
        KyUtilities::errorShow(msg);
    }
}

void TFmePersistentDataView::dataViewsFill() {
    // The fill reads rows without moving the data sets' cursors, so no
    // handler of theirs runs and the current record stays.
    gridFill();
    chartFill();
}

void TFmePersistentDataView::dataViewsClear() {
    gridClear();
    chartClear();
}

void TFmePersistentDataView::chartFill() {
    // The cursor is placed again only when the chart was actually filled, at the record currently
    // selected in the data.
    if (chartPane_->chartFill()) onDataRecordSelected(data_->dataSelectionGet());
}

// ---- texts -----------------------------------------------------------------------------

void TFmePersistentDataView::explicitStringsTranslate() {
    // Each action gets a translated text and hint.
    KyUtilities::actionTextsTranslate({
        {actView_, "View", "View commands"},
        {actRefresh_, "Refresh", "Refresh data contents"},
        {actResetAll_, "Reset all", "Reset all data selector fields and refresh data"},
        {actFile_, "File", "File commands"},
        {actReport_, "Print preview", "Create and view data printout and|or WYSIWYG export"},
        {actEdit_, "Edit", "Data editing commands"},
    });
    // The submenus are found by the object names given in menuCreate and take their titles from
    // the translated action texts.
    mnu_->findChild<QMenu*>("mnuFile_")->setTitle(actFile_->text());
    mnu_->findChild<QMenu*>("mnuView_")->setTitle(actView_->text());
    mnu_->findChild<QMenu*>("mnuEdit_")->setTitle(actEdit_->text());
    // Each part translates its own texts; the binding in the constructor brings all four of them
    // in.
    selectors_->textsTranslate();
    records_->textsTranslate();
    chartPane_->textsTranslate();
    filters_->textsTranslate();
}

void TFmePersistentDataView::onGuiStringsUpdate() {
    explicitStringsTranslate();
    // On a language change the selectors, the grid header and the grid layout are updated as well,
    // so the grid is fitted again after its header texts change.
    selectorsTranslate();
    gridHeaderTranslate();
    gridLayoutAuto();
}
