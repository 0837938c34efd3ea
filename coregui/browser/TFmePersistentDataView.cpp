#include "coregui/browser/TFmePersistentDataView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "core/data/TDmPersistentData.h"
#include "core/events/TrovikEvents.h"
#include "coregui/browser/KyBrowserChart.h"
#include "coregui/browser/TFmeDataChartingConfigItem.h"
#include "coregui/browser/TFmeDbFilterBuilder.h"
#include "coregui/browser/TFmeDbTagFilterBuilder.h"
#include "coregui/browser/TFmeTagsEditor.h"
#include "coregui/browser/TFmeTagsView.h"
#include "coregui/views/KyFrameI18n.h"
#include "coregui/views/TDlgNodeDataSave.h"
#include "coregui/views/TDmCoreGui.h"
#include "db/TDataSource.h"
#include "db/TFDMemTable.h"
#include "db/TFDQuery.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyLog.h"
#include "kycore/KyStreamXml.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyPopupMenu.h"
#include "kycore_gui/KyUpdateBracket.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "widgets/KyDataSetGroupModel.h"
#include "widgets/KyExpander.h"
#include "widgets/KyGridFilterHeader.h"
#include "widgets/KyGridXlsxExport.h"
#include "widgets/KyGroupedGrid.h"
#include "widgets/KyWidgetsUtilities.h"
#include "widgets/TSaveDialog.h"

namespace {

KyString tr_(const char* text) {
    return KyStringI18n::translate(text);
}

// "##Illuminance## [##lx##]##": the pieces between markers are translated one
// by one and the markers dropped; a text without markers is translated whole.
KyString headerTextTranslate(const KyString& label) {
    const QString text = label.qt();
    if (!text.contains(QLatin1String("##"))) return KyStringI18n::translate(label);
    const QStringList parts = text.split(QLatin1String("##"));
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i)
        out += i % 2 ? KyStringI18n::translate(parts[i]).qt() : parts[i];
    return out;
}

// Holds back a plain widget's repaints for a scope.
class UpdatesOff {
public:
    explicit UpdatesOff(QWidget* w) : w_(w), was_(w->updatesEnabled()) {
        w_->setUpdatesEnabled(false);
    }
    ~UpdatesOff() { w_->setUpdatesEnabled(was_); }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    QWidget* w_;
    bool was_;
};

}  // namespace

// Hands the page's events to it on the GUI thread (the core's pump): the session changes and
// the refresh request read the lists again.
class TFmePersistentDataView::Subscriber : public KyEventSubscriber {
public:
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
        if (evt.categoryGet() == C::category) {
            if (evt.idGet() == C::dataChartSeriesChanged) view_->onSeriesParamsChange(p.asString());
            return;
        }
        if (evt.categoryGet() == W::category) {
            if (evt.idGet() >= W::workspaceSessionCreated &&
                evt.idGet() <= W::workspaceSessionDeleted)
                view_->guarded([this] { view_->dataRefresh(); });
            return;
        }
        if (evt.categoryGet() != P::category) return;
        switch (evt.idGet()) {
            case P::persistentDataBrowserRefresh:
                view_->guarded([this] { view_->dataRefresh(); });
                break;
            case P::persistentDataBrowserDefaultView:
                view_->guarded([this] { view_->defaultView(); });
                break;
            case P::persistentDataBrowserDataView:
                view_->guarded([this, p] {
                    view_->onDataView(p.item(0).asInt64(), p.item(1).asString(),
                                      p.item(2).asString());
                });
                break;
            case P::persistentDataBrowserDataSelected:
                view_->onDataRecordSelected(p.asInt64());
                break;
            default:
                break;
        }
    }

private:
    TFmePersistentDataView* view_;
};

TFmePersistentDataView::TFmePersistentDataView(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent) {
    setObjectName("fmePersistentDataView");
    resize(772, 386);
    subscriber_ = std::make_unique<Subscriber>(this);
    componentsCreate();
    data_ = new TDmPersistentData(this);
    data_->allSelectionsReset();
    srcData_ = new TDataSource(data_->qryData_, this);
    srcData_->OnStateChange = [this](TDataSource*) { srcData_StateChange(); };
    tagsSession_->dsTagsSet(data_->qryTags2Session_);
    tagsData_->dsTagsSet(data_->qryTags2Data_);
    // The panes first: binding translates the page, their titles included.
    dataFilterInit();
    KyFrameI18n::bind(this, i18nScope_, [this](QObject*) { onGuiStringsUpdate(); });
    explicitStringsTranslate();
    cbxViews_->setCurrentIndex(int(viewLayout_));
    // Attached only now: the first index is no change.
    connect(cbxViews_, &QComboBox::currentIndexChanged, this,
            [this](int index) { dataViewLayoutSet(unsigned(std::max(index, 0))); });
}

TFmePersistentDataView::~TFmePersistentDataView() {
    // Settings changed since the views last emptied would be lost otherwise.
    settingsSave();
    srcData_->OnStateChange = nullptr;
    subscriber_.reset();
    // The owned model goes before the widgets: no view may keep its data sets.
    gridClear();
    lvModel_->dataSetSet(nullptr, {}, {});
}

// ---- construction --------------------------------------------------------------------

void TFmePersistentDataView::componentsCreate() {
    actionsCreate();
    menuCreate();
    tmrGridResize_ = new QTimer(this);
    tmrGridResize_->setObjectName("tmrGridResize_");
    tmrGridResize_->setSingleShot(true);
    tmrGridResize_->setInterval(100);
    connect(tmrGridResize_, &QTimer::timeout, this, [this] { gridLayoutAuto(); });

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* contents = new QWidget(this);
    contents->setObjectName("layContents_");
    auto* lay = new QVBoxLayout(contents);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(selectorsCreate());
    lay->addWidget(dataViewCreate(), 1);
    root->addWidget(contents, 1);
    drawerCreate();
    root->addWidget(configDrawer_);
    popupCreate();
}

void TFmePersistentDataView::actionsCreate() {
    acts_ = new KyActionList(this);
    acts_->imagesSet(DmCoreGui ? DmCoreGui->imgsSmall_ : nullptr);
    auto make = [this](const char* name, const char* category, const char* image) {
        return actionMake(name, category, image);
    };
    actSessionReset_ = make("actSessionReset_", "Selector", "sessionReset");
    actSessionReset_->onExecuteSet([this](KyAction*) { guarded([this] { sessionReset(); }); });
    actSessionReset_->onUpdateSet([this](KyAction* a) { a->setEnabled(data_->sessionSelected()); });
    actApplReset_ = make("actApplReset_", "Selector", "applianceReset");
    actApplReset_->onExecuteSet([this](KyAction*) {
        guarded([this] {
            data_->applianceSelectionReset();
            pbxAppls_->clear();
        });
    });
    actApplReset_->onUpdateSet([this](KyAction* a) { a->setEnabled(data_->applianceSelected()); });
    actTypeReset_ = make("actTypeReset_", "Selector", "typeReset");
    actTypeReset_->onExecuteSet([this](KyAction*) {
        guarded([this] {
            data_->dataTypeSelectionReset();
            pbxDataType_->clear();
        });
    });
    actTypeReset_->onUpdateSet([this](KyAction* a) { a->setEnabled(data_->dataTypeSelected()); });
    actSelect_ = make("actSelect_", "Selector", nullptr);
    actSelect_->onExecuteSet([this](KyAction*) { popupClose(true); });
    actSelect_->onUpdateSet([this](KyAction* a) { a->setEnabled(lv_->currentIndex().isValid()); });
    actCancel_ = make("actCancel_", "Selector", nullptr);
    actCancel_->onExecuteSet([this](KyAction*) { popupClose(false); });
    actView_ = make("actView_", "View", nullptr);
    actRefresh_ = make("actRefresh_", "View", "refresh");
    actRefresh_->onExecuteSet([this](KyAction*) { guarded([this] { refresh(); }); });
    actResetAll_ = make("actResetAll_", "View", nullptr);
    actResetAll_->onExecuteSet([this](KyAction*) { guarded([this] { allSelectionsReset(); }); });
    actResetAll_->onUpdateSet([this](KyAction* a) {
        a->setEnabled(data_->sessionSelected() || data_->applianceSelected() ||
                      data_->dataTypeSelected());
    });
    actFile_ = make("actFile_", "File", nullptr);
    actReport_ = make("actReport_", "File", "report");
    actReport_->onExecuteSet([this](KyAction*) { guarded([this] { data_->report(); }); });
    actGridAutoSize_ = make("actGridAutoSize_", "View", "autosize");
    actGridAutoSize_->onExecuteSet([this](KyAction*) { gridLayoutAuto(); });
    actGridAutoSize_->onUpdateSet([this](KyAction* a) { a->setEnabled(!data_->dataEmpty()); });
    actDataExportExcel_ = make("actDataExportExcel_", "File", "expExcel");
    actDataExportExcel_->onExecuteSet([this](KyAction*) { dataExportExcel(); });
    actDataExportExcel_->onUpdateSet(
        [this](KyAction* a) { a->setEnabled(dataShown_ && !layData_->isHidden()); });
    actViewConfigToggle_ = make("actViewConfigToggle_", "View", "drawerShow");
    actViewConfigToggle_->onExecuteSet([this](KyAction*) { configToggle(); });
    actViewConfigToggle_->onUpdateSet([this](KyAction* a) { a->setEnabled(!configMoving_); });
    filterActionsCreate();
}

KyAction* TFmePersistentDataView::actionMake(const char* name, const char* category,
                                             const char* image) {
    auto* a = new KyAction(acts_, name);
    KyI18nTreeTranslator::textSet(a, "category", category);
    if (image) a->imageIndexSet(KyUtilities::imageIndexFindByName(acts_->imagesGet(), image));
    return a;
}

void TFmePersistentDataView::filterActionsCreate() {
    auto make = [this](const char* name, const char* category, const char* image) {
        return actionMake(name, category, image);
    };
    actEdit_ = make("actEdit_", "Edit", nullptr);
    actViewFilter_ = make("actViewFilter_", "View", "filterShow");
    actViewFilter_->setCheckable(true);
    actViewFilter_->onExecuteSet([this](KyAction*) { filterShowToggle(); });
    actViewFilter_->onUpdateSet([this](KyAction* a) { a->setChecked(filterShownGet()); });
    actViewFilterToggle_ = make("actViewFilterToggle_", "View", "filterToggle");
    actViewFilterToggle_->setCheckable(true);
    actViewFilterToggle_->onExecuteSet([this](KyAction*) { filterActiveToggle(); });
    actViewFilterToggle_->onUpdateSet(
        [this](KyAction* a) { a->setChecked(data_->filtersActiveGet()); });
    actEditDataDelete_ = make("actEditDataDelete_", "Edit", "delete");
    actEditDataDelete_->onExecuteSet([this](KyAction*) { deletePromptOpen(); });
    actEditDataDelete_->onUpdateSet(
        [this](KyAction* a) { a->setEnabled(gridData_->selectedRowCountGet() > 0); });
    actEditDataTagsEdit_ = make("actEditDataTagsEdit_", "Edit", "tagsEdit");
    actEditDataTagsEdit_->onExecuteSet([this](KyAction*) { guarded([this] { dataTagsEdit(); }); });
    actEditDataTagsEdit_->onUpdateSet(
        [this](KyAction* a) { a->setEnabled(data_->dataSelectionGet() != -1); });
}

void TFmePersistentDataView::menuCreate() {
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

QWidget* TFmePersistentDataView::selectorsCreate() {
    gbxDataSelector_ = new KyExpander(this);
    gbxDataSelector_->setObjectName("gbxDataSelector_");
    gbxDataSelector_->contentSizeSet(96);
    auto* grid = new QGridLayout(gbxDataSelector_->contentGet());
    grid->setObjectName("laySelectors_");
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnStretch(1, 1);
    auto row = [this, grid](int r, QLabel*& label, const char* labelName, QLineEdit*& box,
                            const char* boxName, KyAction* reset) {
        label = new QLabel(gbxDataSelector_->contentGet());
        label->setObjectName(labelName);
        label->setFixedWidth(140);
        box = new QLineEdit(gbxDataSelector_->contentGet());
        box->setObjectName(boxName);
        box->setReadOnly(true);
        box->setFixedHeight(26);
        box->addAction(reset, QLineEdit::TrailingPosition);
        box->installEventFilter(this);
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r, 1);
        grid->setRowMinimumHeight(r, 30);
    };
    row(0, lblSelSessions_, "lblSelSessions_", pbxSessions_, "pbxSessions_", actSessionReset_);
    row(1, lblAppls_, "lblAppls_", pbxAppls_, "pbxAppls_", actApplReset_);
    row(2, lblType_, "lblType_", pbxDataType_, "pbxDataType_", actTypeReset_);
    gbxDataSelector_->expandedSet(true);
    return gbxDataSelector_;
}

QWidget* TFmePersistentDataView::dataViewCreate() {
    gbxData_ = new QGroupBox(this);
    gbxData_->setObjectName("gbxData_");
    auto* lay = new QVBoxLayout(gbxData_);
    lay->setContentsMargins(6, 6, 6, 6);
    splitV_ = new QSplitter(Qt::Horizontal, gbxData_);
    splitV_->setObjectName("splitV_");
    splitV_->setChildrenCollapsible(false);
    layData_ = new QWidget(splitV_);
    layData_->setObjectName("layData_");
    auto* dataLay = new QVBoxLayout(layData_);
    dataLay->setContentsMargins(0, 0, 0, 0);
    dataLay->setSpacing(2);
    tagsSession_ = new TFmeTagsView(this, layData_);
    tagsSession_->setObjectName("tagsSession_");
    tagsData_ = new TFmeTagsView(this, layData_);
    tagsData_->setObjectName("tagsData_");
    gridData_ = new KyGroupedGrid(layData_);
    gridData_->setObjectName("gridData_");
    gridData_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridData_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnu_->popup(gridData_->viewport()->mapToGlobal(pos)); });
    connect(gridData_, &KyGroupedGrid::recordSelected, this,
            [this](qint64 id) { gridData_SelectCell(id); });
    connect(gridData_, &KyGroupedGrid::keyDown, this,
            [this](QKeyEvent* e) { gridData_KeyDown(e); });
    connect(gridData_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { recsDeletionTextUpdate(); });
    connect(gridData_->header(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { gridData_ColumnSize(column, width); });
    dataLay->addWidget(tagsSession_);
    dataLay->addWidget(tagsData_);
    dataLay->addWidget(gridHeaderCreate(layData_));
    dataLay->addWidget(gridData_, 1);
    layChart_ = new QWidget(splitV_);
    layChart_->setObjectName("layChart_");
    layChart_->resize(400, layChart_->height());
    chart_ = new KyBrowserChart(layChart_);
    chart_->setObjectName("chart_");
    auto* chartLay = new QVBoxLayout(layChart_);
    chartLay->setContentsMargins(0, 0, 0, 0);
    chartLay->addWidget(chart_);
    connect(chart_, &KyBrowserChart::recordClicked, this,
            [this](qint64 id) { guarded([this, id] { data_->dataSelect(id, true); }); });
    splitV_->addWidget(layData_);
    splitV_->addWidget(layChart_);
    splitV_->setStretchFactor(0, 1);
    splitV_->hide();
    txtNoData_ = new QLabel(gbxData_);
    txtNoData_->setObjectName("txtNoData_");
    txtNoData_->setProperty("styleLookup", "nodataPersistent_txt");
    txtNoData_->setAlignment(Qt::AlignCenter);
    txtNoData_->setWordWrap(true);
    lay->addWidget(splitV_, 1);
    lay->addWidget(txtNoData_, 1);
    return gbxData_;
}

QWidget* TFmePersistentDataView::gridHeaderCreate(QWidget* parent) {
    layGrigHdr_ = new QWidget(parent);
    layGrigHdr_->setObjectName("layGrigHdr_");
    layGrigHdr_->setFixedHeight(50);
    auto* lay = new QHBoxLayout(layGrigHdr_);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    auto button = [this, lay](const char* name, KyAction* action) {
        auto* b = new QToolButton(layGrigHdr_);
        b->setObjectName(name);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFixedHeight(38);
        b->setMinimumWidth(105);
        lay->addWidget(b);
        return b;
    };
    btnDataTagsEdit_ = button("btnDataTagsEdit_", actEditDataTagsEdit_);
    btnDataDelete_ = button("btnDataDelete_", actEditDataDelete_);
    lay->addStretch(1);
    return layGrigHdr_;
}

void TFmePersistentDataView::drawerCreate() {
    configDrawer_ = new QWidget(this);
    configDrawer_->setObjectName("configDrawer_");
    configDrawer_->setFixedWidth(300);
    auto* lay = new QVBoxLayout(configDrawer_);
    lay->setContentsMargins(0, 0, 0, 0);
    config_ = new QListWidget(configDrawer_);
    config_->setObjectName("config_");
    lay->addWidget(config_);
    auto header = [this] {
        auto* item = new QListWidgetItem(config_);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        item->setFlags(Qt::ItemIsEnabled);
        item->setSizeHint(QSize(0, 36));
        return item;
    };
    hdrViews_ = header();
    itemViews_ = new QListWidgetItem(config_);
    itemViews_->setSizeHint(QSize(0, 36));
    itemViews_->setFlags(Qt::ItemIsEnabled);
    cbxViews_ = new QComboBox(config_);
    cbxViews_->setObjectName("cbxViews_");
    cbxViews_->addItems({"Grid", "Chart", "Grid and Chart"});
    config_->setItemWidget(itemViews_, cbxViews_);
    hdrDataCharting_ = header();
    configDrawer_->hide();
}

void TFmePersistentDataView::popupCreate() {
    pop_ = new QFrame(this, Qt::Popup);
    pop_->setObjectName("pop_");
    pop_->setFrameShape(QFrame::StyledPanel);
    auto* popLay = new QVBoxLayout(pop_);
    popLay->setContentsMargins(2, 2, 2, 2);
    pnlPop_ = new QWidget(pop_);
    pnlPop_->setObjectName("pnlPop_");
    popLay->addWidget(pnlPop_);
    auto* lay = new QVBoxLayout(pnlPop_);
    lay->setContentsMargins(0, 0, 0, 0);
    lv_ = new QListView(pnlPop_);
    lv_->setObjectName("lv_");
    lv_->setAlternatingRowColors(true);
    lv_->setWordWrap(true);
    lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvModel_ = new KyDataSetGroupModel(lv_);
    lv_->setModel(lvModel_);
    connect(lv_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) popupClose(true);
    });
    lay->addWidget(lv_, 1);
    auto* btns = new QHBoxLayout();
    btns->addStretch(1);
    btnPopOk_ = new QPushButton(pnlPop_);
    btnPopOk_->setObjectName("btnPopOk_");
    btnPopOk_->setDefault(true);
    btnPopCancel_ = new QPushButton(pnlPop_);
    btnPopCancel_->setObjectName("btnPopCancel_");
    for (QPushButton* b : {btnPopOk_, btnPopCancel_}) {
        b->setFixedSize(80, 25);
        btns->addWidget(b);
    }
    connect(btnPopOk_, &QPushButton::clicked, actSelect_, [this] { actSelect_->execute(); });
    connect(btnPopCancel_, &QPushButton::clicked, actCancel_, [this] { actCancel_->execute(); });
    connect(actSelect_, &QAction::enabledChanged, btnPopOk_, &QWidget::setEnabled);
    lay->addLayout(btns);
}

// ---- errors ----------------------------------------------------------------------------

void TFmePersistentDataView::guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (...) {
        const KyString msg = KyException::currentMessageGet();
        KyLog::error(msg);
        KyUtilities::errorShow(msg);
    }
}

// ---- settings --------------------------------------------------------------------------

KyString TFmePersistentDataView::settingsPathGet() const {
    return QDir(TDmCore::settingsFolderGet().qt()).filePath(settingsFileName);
}

// The file's other values stay: each data type keeps its own contexts and texts across runs.
void TFmePersistentDataView::settingsUpdate(const std::function<void(KyStreamIntf&)>& write,
                                            const char* what) const {
    try {
        auto s = KyStreamXml::create(settingsPathGet(), KyStreamIntf::ModeUpdate);
        write(*s);
        s->commit();
    } catch (...) {
        KyLog::error(KyString::format("Could not save the data browser's %s: %s", what,
                                      KyException::currentMessageGet()));
    }
}

void TFmePersistentDataView::settingsSave() const {
    settingsUpdate(
        [this](KyStreamIntf& s) {
            chartSettingsSave(s);
            s.valueWrite("layout", uint32_t(viewLayout_));
            if (viewLayout_ == layoutGridAndChart)
                s.valueWrite("chartWidth", double(layChart_->width()));
            dataFiltersSave(s);
        },
        "settings");
}

void TFmePersistentDataView::settingsLoad() {
    unsigned layout = layoutGridAndChart;
    double chartWidth = gbxData_->width() / 2.0;
    try {
        auto s = KyStreamXml::create(settingsPathGet(), KyStreamIntf::ModeRead);
        layout = s->uintRead("layout", layoutGridAndChart);
        if (layout == layoutGridAndChart)
            chartWidth = s->valueRead("chartWidth", chartWidth).asDouble();
    } catch (...) {
        KyLog::error(KyString::format("Could not read the data browser's settings: %s",
                                      KyException::currentMessageGet()));
    }
    if (layout > layoutGridAndChart) layout = layoutGridAndChart;
    dataViewLayoutSet(layout);
    const QSignalBlocker block(cbxViews_);
    cbxViews_->setCurrentIndex(int(layout));
    if (layout == layoutGridAndChart) {
        layChart_->resize(int(chartWidth), layChart_->height());
        const int total = std::max(splitV_->width(), gbxData_->width());
        splitV_->setSizes({std::max(total - int(chartWidth), 0), int(chartWidth)});
    }
}

// ---- selection -------------------------------------------------------------------------

void TFmePersistentDataView::refresh() {
    data_->refresh();
}

void TFmePersistentDataView::defaultView() {
    onDataView(-1, {}, {});
}

void TFmePersistentDataView::sessionReset() {
    data_->sessionSelectionReset();
    pbxSessions_->clear();
}

void TFmePersistentDataView::allSelectionsReset() {
    pbxSessions_->clear();
    pbxAppls_->clear();
    pbxDataType_->clear();
    data_->allSelectionsReset();
}

void TFmePersistentDataView::sessionSelectionApply(int64_t id) {
    if (id == -1) id = data_->sessionListSelectionGet();
    data_->sessionSelect(id, true);
    pbxSessions_->setText(data_->sessionStringGet().qt());
}

void TFmePersistentDataView::applSelectionApply(const KyString& id) {
    data_->applianceSelect(id.isEmpty() ? data_->applianceListSelectionGet() : id, true);
    pbxAppls_->setText(data_->applianceStringGet().qt());
}

void TFmePersistentDataView::dataTypeSelectionApply(const KyString& dtable) {
    data_->dataTypeSelect(dtable.isEmpty() ? data_->dataTypeListSelectionGet() : dtable, true);
    typeSelectorTranslate();
    const KyString selected = data_->dataTypeGet();
    if (selected != filterDtable_) filtersFollowType(selected);
}

void TFmePersistentDataView::onDataView(int64_t sessionId, const KyString& applianceId,
                                        const KyString& dtable) {
    allSelectionsReset();
    if (sessionId != -1) sessionSelectionApply(sessionId);
    applSelectionApply(applianceId);
    dataTypeSelectionApply(dtable);
}

void TFmePersistentDataView::onDataRecordSelected(int64_t id) {
    TDateTime ts = 0;
    if (id == -1 || !data_->dataSelectionTimestampGet(ts)) {
        chart_->cursorHide();
        return;
    }
    chart_->cursorSet(double(KyDateTime::fromTDateTime(ts).qt().toMSecsSinceEpoch()));
    gridData_->recordFocus(id);
}

// ---- the selection list ----------------------------------------------------------------

bool TFmePersistentDataView::popupIsOpen() const {
    return pop_->isVisible();
}

void TFmePersistentDataView::popupOpen(QWidget* control, TDataSet* ds, const KyString& field) {
    if (popupIsOpen()) popupClose(false);
    lvModel_->dataSetSet(ds, {}, {});
    lvModel_->columnsSet({{field, {}}});
    lvModel_->rebuild();
    popupDs_ = ds;
    // The list starts on the data set's current row, as a bound list does.
    const QModelIndex current = lvModel_->index(ds->RecNo() - 1, 0);
    lv_->setCurrentIndex(current);
    if (current.isValid()) lv_->scrollTo(current);
    pop_->setGeometry(
        QRect(control->mapToGlobal(QPoint(0, control->height())), QSize(control->width(), 200)));
    KyUtilities::actionListUpdate(acts_);
    pop_->show();
}

void TFmePersistentDataView::popupClose(bool apply) {
    pop_->hide();
    TDataSet* ds = std::exchange(popupDs_, nullptr);
    const int row = lv_->currentIndex().row();
    lvModel_->dataSetSet(nullptr, {}, {});
    if (!apply || !ds || row < 0) return;
    guarded([this, ds, row] {
        ds->SetRecNo(row + 1);
        if (ds == data_->qrySessions_) {
            sessionSelectionApply(-1);
            if (data_->appliancesCountGet() == 1) applSelectionApply({});
            if (data_->dataTypesCountGet() == 1) dataTypeSelectionApply({});
        } else if (ds == data_->tblApplIds_) {
            applSelectionApply({});
            if (data_->dataTypesCountGet() == 1) dataTypeSelectionApply({});
        } else if (ds == data_->tblDtables_) {
            dataTypeSelectionApply({});
            if (data_->appliancesCountGet() == 1) applSelectionApply({});
        }
    });
}

void TFmePersistentDataView::sessionsDropDown() {
    if (data_->sessionsEmpty()) return;
    if (popupIsOpen()) return popupClose(false);
    popupOpen(pbxSessions_, data_->qrySessions_, "sessionString");
}

void TFmePersistentDataView::applsDropDown() {
    if (data_->appliancesEmpty()) return;
    if (popupIsOpen()) return popupClose(false);
    popupOpen(pbxAppls_, data_->tblApplIds_, "tag_value");
}

void TFmePersistentDataView::dataTypesDropDown() {
    if (data_->dataTypesEmpty()) return;
    if (popupIsOpen()) return popupClose(false);
    popupOpen(pbxDataType_, data_->tblDtables_, "descriptionI18n");
}

bool TFmePersistentDataView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == pbxSessions_) sessionsDropDown();
        if (watched == pbxAppls_) applsDropDown();
        if (watched == pbxDataType_) dataTypesDropDown();
    }
    return TFrame::eventFilter(watched, event);
}

// ---- views -----------------------------------------------------------------------------

void TFmePersistentDataView::srcData_StateChange() {
    try {
        if (data_->dataEmpty()) {
            dataViewsClear();
            dataViewsShow(false);
            return;
        }
        dataViewsShow(true);
        dataViewsFill();
        tmrGridResize_->start();
    } catch (...) {
        // No repaint may stay switched off by the step that failed.
        KyUtilities::danglingUpdateUnlock(this);
        const KyString msg = KyException::currentMessageGet();
        KyLog::error(msg);
        KyUtilities::errorShow(msg);
    }
}

void TFmePersistentDataView::dataViewsShow(bool shown) {
    if (shown == dataShown_) return;
    dataShown_ = shown;
    dataViewsUpdate();
}

void TFmePersistentDataView::dataViewLayoutSet(unsigned layout) {
    if (layout == viewLayout_) return;
    viewLayout_ = layout;
    dataViewsUpdate();
}

void TFmePersistentDataView::dataViewsUpdate() {
    UpdatesOff off(gbxData_);
    if (!dataShown_) {
        if (txtNoData_->isHidden()) {
            settingsSave();
            splitV_->hide();
        }
        txtNoData_->show();
        return;
    }
    txtNoData_->hide();
    layData_->setVisible(viewLayout_ != layoutChart);
    layChart_->setVisible(viewLayout_ != layoutGrid);
    splitV_->show();
    if (viewLayout_ == layoutGridAndChart && layChart_->width() > gbxData_->width() - 300) {
        const int half = gbxData_->width() / 2;
        splitV_->setSizes({gbxData_->width() - half, half});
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

void TFmePersistentDataView::gridClear() {
    gridData_->modelGet()->dataSetSet(nullptr, {}, {});
    gridData_->modelGet()->columnsSet({});
}

void TFmePersistentDataView::gridPrepare() {
    KyDataSetGroupModel* m = gridData_->modelGet();
    m->dataSetSet(data_->qryData_, "groupString", "id");
    KyUtilities::gridQuickLinksInit(m, data_->qryDataColInfos_, data_->qryData_);
    emptyColumns_.clear();
    for (const auto& c : m->columnsGet()) emptyColumns_.insert(c.fieldName);
}

void TFmePersistentDataView::gridFill() {
    KyUpdateScope bracket(gridData_);
    gridClear();
    gridPrepare();
    gridData_->modelGet()->rebuild();
    emptyColumnsCollect();
    gridEmptyColsRemove();
    gridHeaderTranslate();
    gridData_->groupOpen(0);
    gridData_->scrollToTop();
}

void TFmePersistentDataView::emptyColumnsCollect() {
    const KyDataSetGroupModel* m = gridData_->modelGet();
    for (auto it = emptyColumns_.begin(); it != emptyColumns_.end();)
        it = m->fieldHasValues(*it) ? emptyColumns_.erase(it) : std::next(it);
}

void TFmePersistentDataView::gridEmptyColsRemove() {
    KyDataSetGroupModel* m = gridData_->modelGet();
    for (int c = int(m->columnsGet().size()) - 1; c >= 0; --c)
        if (emptyColumns_.count(m->columnsGet()[size_t(c)].fieldName)) m->columnRemove(c);
}

void TFmePersistentDataView::gridHeaderTranslate() {
    KyDataSetGroupModel* m = gridData_->modelGet();
    for (int c = 0; c < int(m->columnsGet().size()); ++c)
        if (const TField* f = m->columnFieldGet(c))
            m->headerSet(c, headerTextTranslate(f->DisplayLabel()));
}

void TFmePersistentDataView::gridLayoutAuto() {
    KyUpdateScope bracket(gridData_);
    if (gridData_->modelGet()->columnsGet().empty()) return;
    gridData_->setColumnWidth(0, 2 * gridData_->header()->defaultSectionSize());
    gridHeaderHeightFit();
}

// The header's titles as high as their wrapped texts need, within the row limits.
void TFmePersistentDataView::gridHeaderHeightFit() {
    const QHeaderView* h = gridData_->header();
    const QFontMetrics fm(h->font());
    int needed = 0;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const QString text = gridData_->modelGet()->headerData(c, Qt::Horizontal).toString();
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(h->sectionSize(c) - 8, 8), 10000),
                                        Qt::TextWordWrap, text);
        needed = std::max(needed, r.height() + 8);
    }
    gridData_->filterHeaderGet()->titleHeightSet(
        std::clamp(needed, gridRowHeightMinGet(), gridRowHeightMaxGet()));
}

int TFmePersistentDataView::gridColumnWidthMinGet(int column) const {
    const double w = gridData_->header()->defaultSectionSize() / 1.5;
    // The first shown column holds the group texts.
    return int(std::lround(column == 0 ? 2 * w : w));
}

int TFmePersistentDataView::gridColumnWidthMaxGet() const {
    return int(std::lround(gridData_->header()->defaultSectionSize() * 2.5));
}

int TFmePersistentDataView::gridRowHeightMinGet() const {
    return gridData_->defaultRowHeightGet();
}

int TFmePersistentDataView::gridRowHeightMaxGet() const {
    return 3 * gridData_->defaultRowHeightGet();
}

void TFmePersistentDataView::gridData_ColumnSize(int column, int width) {
    if (columnSizing_) return;
    const int kept = std::clamp(width, gridColumnWidthMinGet(column), gridColumnWidthMaxGet());
    if (kept == width) return;
    columnSizing_ = true;
    gridData_->header()->resizeSection(column, kept);
    columnSizing_ = false;
}

// ---- texts -----------------------------------------------------------------------------

void TFmePersistentDataView::explicitStringsTranslate() {
    struct ActionText {
        KyAction* action;
        const char* text;
        const char* hint;
    };
    const ActionText actions[] = {
        {actSessionReset_, "Reset session", "Clear current session selection"},
        {actApplReset_, "Reset appliance", "Clear currently selected appliance"},
        {actTypeReset_, "Reset data type", "Clear currently selected data type"},
        {actSelect_, "Select", nullptr},
        {actCancel_, "Cancel", nullptr},
        {actView_, "View", "View commands"},
        {actRefresh_, "Refresh", "Refresh data contents"},
        {actResetAll_, "Reset all", "Reset all data selector fields and refresh data"},
        {actFile_, "File", "File commands"},
        {actReport_, "Print preview", "Create and view data printout and|or WYSIWYG export"},
        {actGridAutoSize_, "Auto size", "Automatically resize grid columns to fit their contents"},
        {actDataExportExcel_, "Export to Excel", "Export data from view to MS Excel"},
        {actViewConfigToggle_, configShown_ ? "Hide configuration" : "Show configuration",
         "Hide|show view configuration panel"},
    };
    for (const ActionText& a : actions) {
        a.action->setText(tr_(a.text).qt());
        if (a.hint) a.action->hintSet(tr_(a.hint).qt());
    }
    mnu_->findChild<QMenu*>("mnuFile_")->setTitle(actFile_->text());
    mnu_->findChild<QMenu*>("mnuView_")->setTitle(actView_->text());
    btnPopOk_->setText(actSelect_->text());
    btnPopCancel_->setText(actCancel_->text());
    gbxDataSelector_->textSet(tr_("Select data:"));
    lblSelSessions_->setText(tr_("Session:").qt());
    lblAppls_->setText(tr_("Appliance:").qt());
    lblType_->setText(tr_("Data type:").qt());
    pbxSessions_->setPlaceholderText(tr_("Click to select session...").qt());
    pbxAppls_->setPlaceholderText(tr_("Click to select appliance...").qt());
    pbxDataType_->setPlaceholderText(tr_("Click to select data type...").qt());
    gbxData_->setTitle(tr_("Data view:").qt());
    tagsSession_->expander_->textSet(tr_("Selected session tags"));
    tagsData_->expander_->textSet(tr_("Selected data record tags"));
    hdrViews_->setText(tr_("Data views:").qt());
    hdrDataCharting_->setText(tr_("Charting options:").qt());
    const char* layouts[] = {"Grid", "Chart", "Grid and Chart"};
    for (int i = 0; i < 3; ++i) cbxViews_->setItemText(i, tr_(layouts[i]).qt());
    txtNoData_->setText(tr_("Could not display data: data selection is incomplete.\nSelect "
                            "session, appliance, and data type in fields above.")
                            .qt());
    actEdit_->setText(tr_("Edit").qt());
    actEdit_->hintSet(tr_("Data editing commands").qt());
    mnu_->findChild<QMenu*>("mnuEdit_")->setTitle(actEdit_->text());
    actViewFilter_->setText(tr_(filterShownGet() ? "Hide filter" : "Show filter").qt());
    actViewFilter_->hintSet(tr_("Show data filtering panel").qt());
    actViewFilterToggle_->hintSet(tr_("Enable or disable Data filtering").qt());
    actEditDataDelete_->hintSet(tr_("Delete selected data").qt());
    actEditDataTagsEdit_->setText(tr_("Edit Data tags").qt());
    actEditDataTagsEdit_->hintSet(tr_("Edit tags for currently selected data record").qt());
    tagFilterPane_->titleSet(tr_("Data Tags filter"));
    dataFilterPane_->titleSet(tr_("Data filter"));
    filterToggleTextUpdate();
    recsDeletionTextUpdate();
    for (size_t i = 0; i < seriesConfig_.count(); ++i) {
        const KyString title = headerTextTranslate(seriesConfig_.valueAt(i).items()[0].asString());
        if (auto* row = seriesConfigFindById(seriesConfig_.keyAt(i))) row->titleSet(title);
        chart_->seriesTitleSet(seriesConfig_.keyAt(i), title.qt());
    }
}

void TFmePersistentDataView::selectorsTranslate() {
    typeSelectorTranslate();
}

void TFmePersistentDataView::typeSelectorTranslate() {
    pbxDataType_->setText(KyStringI18n::translate(data_->dataTypeStringGet()).qt());
}

void TFmePersistentDataView::onGuiStringsUpdate() {
    explicitStringsTranslate();
    selectorsTranslate();
    gridHeaderTranslate();
    gridLayoutAuto();
}

// ---- records ---------------------------------------------------------------------------

void TFmePersistentDataView::gridData_SelectCell(int64_t id) {
    guarded([this, id] { data_->dataSelect(id, true); });
}

void TFmePersistentDataView::gridData_KeyDown(QKeyEvent* event) {
    if (event->key() != Qt::Key_Delete || event->modifiers() != Qt::NoModifier) return;
    event->accept();
    deletePromptOpen();
}

void TFmePersistentDataView::deletePromptOpen() {
    if (gridData_->selectedRowCountGet() == 0) return;
    const std::vector<int64_t> ids = gridData_->selectedIdsGet();
    auto* dlg = static_cast<TDlgUserPrompt*>(FindComponentByClassName("TDlgUserPrompt"));
    if (!dlg) dlg = new TDlgUserPrompt(this);
    dlg->imagesSet(DmCoreGui ? DmCoreGui->imgsBig_ : nullptr);
    dlg->imageNameSet("question");
    dlg->captionSet(tr_("Delete selected data records"));
    // Only record rows count; the group rows are headings.
    dlg->messageSet(KyString::format(tr_("Do you want to delete %d data records?\nDeleting many "
                                         "records at once may take considerable time."),
                                     int(ids.size())));
    KyVariant payload = KyVariant::collection({});
    for (int64_t id : ids) payload.append(KyVariant((long long)id));
    dlg->payloadSet(payload);
    TDlgBase::showModal(dlg, this, &TFmePersistentDataView::onDeleteDataPromptClose);
}

void TFmePersistentDataView::onDeleteDataPromptClose(TDlgBase*, int result,
                                                     const KyVariant& payload) {
    if (!TDlgBase::isPositive(result)) return;
    guarded([this, payload] { data_->dataDelete(data_->dataTypeGet(), payload); });
}

// ---- export and drawer -----------------------------------------------------------------

void TFmePersistentDataView::dataExportExcel() {
    if (!dlgSave_) dlgSave_ = new TSaveDialog(this);
    dlgSave_->titleSet(tr_("Select Excel file to export data to"));
    dlgSave_->initialDirSet(exportFolder_);
    dlgSave_->fileNameSet(exportFile_);
    dlgSave_->defaultExtSet("xlsx");
    dlgSave_->filterSet(tr_("MS Excel files (*.xlsx)|*.xlsx"));
    TDlgBase::showModal(dlgSave_, this, [this](TDlgBase*, int result, const KyVariant&) {
        if (!TDlgBase::isPositive(result)) return;
        const QFileInfo chosen(dlgSave_->fileNameGet().qt());
        // Kept before the export runs: a failed export still remembers the choice.
        exportFile_ = chosen.fileName();
        exportFolder_ = chosen.absolutePath();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        guarded([this, &chosen] {
            KyGridXlsxExport::run(*gridData_->modelGet(), chosen.absoluteFilePath());
        });
        QApplication::restoreOverrideCursor();
    });
}

void TFmePersistentDataView::configToggle() {
    configMoving_ = true;
    configDrawer_->setVisible(!configShown_);
    configMoving_ = false;
    configShown_ = !configShown_;
    actViewConfigToggle_->setText(
        tr_(configShown_ ? "Hide configuration" : "Show configuration").qt());
    actViewConfigToggle_->imageIndexSet(KyUtilities::imageIndexFindByName(
        acts_->imagesGet(), configShown_ ? "drawerHide" : "drawerShow"));
}

// ---- filters ---------------------------------------------------------------------------

void TFmePersistentDataView::dataFilterInit() {
    filterPanel_ = new QWidget(this);
    filterPanel_->setObjectName("filterPanel");
    filterPanel_->setFixedHeight(200);
    auto* lay = new QHBoxLayout(filterPanel_);
    lay->setContentsMargins(0, 0, 0, 0);
    tagFilterPane_ = new TFmeDbTagFilterBuilder(this, "tag_value", "tag_id", "t", filterPanel_);
    tagFilterPane_->nameSet("tagFilterPane");
    tagFilterPane_->setMinimumWidth(300);
    dataFilterPane_ = new TFmeDbFilterBuilder(this, filterPanel_);
    dataFilterPane_->nameSet("dataFilterPane");
    lay->addWidget(tagFilterPane_);
    lay->addWidget(dataFilterPane_, 1);
    auto* contents = findChild<QWidget*>("layContents_");
    static_cast<QVBoxLayout*>(contents->layout())->insertWidget(1, filterPanel_);
    filterPanel_->hide();
}

bool TFmePersistentDataView::filterShownGet() const {
    return !filterPanel_->isHidden();
}

void TFmePersistentDataView::filterShowToggle() {
    const bool show = !filterShownGet();
    filterPanel_->setVisible(show);
    actViewFilter_->setChecked(show);
    actViewFilter_->imageIndexSet(
        KyUtilities::imageIndexFindByName(acts_->imagesGet(), show ? "filterHide" : "filterShow"));
    actViewFilter_->setText(tr_(show ? "Hide filter" : "Show filter").qt());
    // Applying a pane reaches the model only while the panel shows.
    if (show) {
        dataFilterPane_->onChangeSet([this](TFmeDbFilterBuilder*) { onDataFilterChanged(false); });
        tagFilterPane_->onChangeSet([this](TFmeDbTagFilterBuilder*) { onDataFilterChanged(true); });
    } else {
        dataFilterPane_->onChangeSet({});
        tagFilterPane_->onChangeSet({});
    }
}

void TFmePersistentDataView::filterActiveToggle() {
    guarded([this] { data_->filtersActiveSet(!data_->filtersActiveGet()); });
    filterToggleTextUpdate();
}

void TFmePersistentDataView::filterToggleTextUpdate() {
    actViewFilterToggle_->setText(
        tr_(data_->filtersActiveGet() ? "Deactivate filter" : "Activate filter").qt());
    actViewFilterToggle_->setChecked(data_->filtersActiveGet());
}

void TFmePersistentDataView::onDataFilterChanged(bool tagPane) {
    if (filtersLoading_) return;
    (tagPane ? tagFilterStoredKept_ : dataFilterStoredKept_) = false;
    guarded([this] {
        data_->filterDataReset(dataFilterPane_->filterBackendGet(),
                               tagFilterPane_->filterBackendGet());
    });
}

// The panes take the new type's stored texts and the model both filters. The file is read
// once and the old texts are written before the model runs a query, which may save the
// page's settings into the same file.
void TFmePersistentDataView::filtersFollowType(const KyString& dtable) {
    KyString dataText, tagText;
    try {
        auto s = KyStreamXml::create(settingsPathGet(), KyStreamIntf::ModeRead);
        dataText = s->valueRead(dtable + "dataFilter", KyString()).asString();
        tagText = s->valueRead("dataTagFilter", KyString()).asString();
    } catch (...) {
        KyUtilities::errorShow(KyException::currentMessageGet());
    }
    settingsUpdate([this](KyStreamIntf& s) { dataFiltersSave(s); }, "filters");
    filterDtable_ = dtable;
    filtersLoading_ = true;
    struct Loading {
        bool& flag;
        ~Loading() { flag = false; }
    } loading{filtersLoading_};
    std::vector<KyDbFilterFieldInfo> infos;
    data_->filterInfosGet(infos);
    dataFilterPane_->filterFieldInfosSet(infos, true);
    // A text that does not load stays stored; the pane shows no filter.
    QStringList errors;
    auto load = [&errors](TFmeDbFilterBuilderBase* pane, const KyString& text, bool& kept) {
        try {
            pane->criteriaStringSet(text);
            kept = false;
        } catch (...) {
            kept = true;
            errors << KyException::currentMessageGet().qt();
        }
    };
    load(dataFilterPane_, dataText, dataFilterStoredKept_);
    load(tagFilterPane_, tagText, tagFilterStoredKept_);
    guarded([this] {
        data_->filterDataReset(dataFilterPane_->filterBackendGet(),
                               tagFilterPane_->filterBackendGet());
    });
    if (!errors.isEmpty()) KyUtilities::errorShow(errors.join("\n"));
}

void TFmePersistentDataView::dataFiltersSave(KyStreamIntf& s) const {
    if (!filterDtable_.isEmpty() && !dataFilterStoredKept_)
        s.valueWrite(filterDtable_ + "dataFilter", dataFilterPane_->criteriaStringGet());
    if (!tagFilterStoredKept_) s.valueWrite("dataTagFilter", tagFilterPane_->criteriaStringGet());
}

// ---- record operations -----------------------------------------------------------------

void TFmePersistentDataView::recsDeletionTextUpdate() {
    const int rows = gridData_->selectedRowCountGet();
    // Only record rows count; the group rows are headings.
    actEditDataDelete_->setText(
        rows == 0
            ? tr_("Delete records").qt()
            : KyString::format(tr_("Delete (%d) records"), int(gridData_->selectedIdsGet().size()))
                  .qt());
    actEditDataDelete_->setEnabled(rows > 0);
    KyUtilities::cmdBtnWidthUpdate(btnDataDelete_);
}

void TFmePersistentDataView::dataTagsEdit() {
    const int64_t id = data_->dataSelectionGet();
    if (id == -1) return;
    TDlgNodeDataSave* dlg = TDlgNodeDataSave::create(this, filterDtable_);
    dlg->captionSet(tr_("Edit Tags for data record"));
    dlg->tagsEditor_->dataSet(filterDtable_, data_->qryTags2Data_);
    dlg->payloadSet(KyVariant((long long)id));
    TDlgBase::showModal(dlg, this, &TFmePersistentDataView::onDataTagEditorClose);
}

void TFmePersistentDataView::onDataTagEditorClose(TDlgBase* dlg, int result,
                                                  const KyVariant& payload) {
    if (!TDlgBase::isPositive(result)) return;
    auto* editor = static_cast<TDlgNodeDataSave*>(dlg)->tagsEditor_;
    // The editor's own rows are the edited ones.
    guarded([this, editor, payload] {
        DmCore->tagsReplace(payload.asInt64(), KyString("tags2") + editor->dtableGet(),
                            editor->tblTags_);
        data_->dataTagsQueryUpdate();
    });
}

// ---- chart -----------------------------------------------------------------------------

namespace {

// Applies one column's charting text to the series descriptions: "axis=y" (with ";show=0" for
// hidden at start) makes the column a series; "minto=ID" / "maxto=ID" record the column under
// an earlier series ID; anything else does nothing.
void chartingSpecApply(KyStringIndexedMap& config, const KyString& column, const KyString& title,
                       const QString& spec) {
    static const QRegularExpression re(
        "(?:axis=(x|y)(?:;show=(0|1))?)|(?:maxto=([_a-zA-Z0-9]+))|(?:minto=([_a-zA-Z0-9]+))");
    const QRegularExpressionMatch m = re.match(spec);
    if (!m.hasMatch()) return;
    if (m.captured(1) == "y") {
        config.itemAdd(column, std::vector<KyVariant>{title, m.captured(2) != "0"});
        return;
    }
    const bool isMax = !m.captured(3).isEmpty();
    const KyString target(isMax ? m.captured(3) : m.captured(4));
    if (target.qt().isEmpty() || !config.itemExists(target)) return;
    std::vector<KyVariant> d = config.itemGet(target).items();
    d.resize(4, KyVariant(KyVariant::NullTag{}));
    d[isMax ? 3 : 2] = column;
    config.itemAdd(target, d);
}

}  // namespace

void TFmePersistentDataView::chartingConfigPrepare() {
    seriesConfig_.clear();
    const TDataSet* infos = data_->qryDataColInfos_;
    const TField* name = infos->FindField("name");
    const TField* fullName = infos->FindField("full_name");
    const TField* charting = infos->FindField("charting");
    if (!name || !fullName || !charting) return;
    const auto& columns = gridData_->modelGet()->columnsGet();
    for (const auto& c : columns) {
        for (int r = 0; r < infos->RecordCount(); ++r) {
            if (infos->ValueAtRow(r, name).asString() != c.fieldName) continue;
            chartingSpecApply(seriesConfig_, c.fieldName, infos->ValueAtRow(r, fullName).asString(),
                              infos->ValueAtRow(r, charting).asString().qt());
            break;
        }
    }
}

void TFmePersistentDataView::chartClear() {
    chart_->clear();
}

void TFmePersistentDataView::chartingConfigClear() {
    seriesConfig_.clear();
    const UpdatesOff off(config_);
    // The first three items are the layout header, the layout choice and the charting header.
    while (config_->count() > 3) delete config_->takeItem(config_->count() - 1);
    // A detail page open on a removed row went with it: the drawer shows its list again.
    config_->show();
}

void TFmePersistentDataView::chartingConfigCreate() {
    const UpdatesOff off(config_);
    for (size_t i = 0; i < seriesConfig_.count(); ++i) chartingConfigItemAdd(i);
}

void TFmePersistentDataView::chartingConfigItemAdd(size_t index) {
    const KyString id = seriesConfig_.keyAt(index);
    const std::vector<KyVariant> d = seriesConfig_.valueAt(index).items();
    auto* item = new QListWidgetItem(config_);
    item->setData(TFmeDataChartingConfigItem::seriesIdRole, id.qt());
    item->setFlags(Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 36));
    auto* row = new TFmeDataChartingConfigItem(item, config_);
    config_->setItemWidget(item, row);
    row->titleSet(headerTextTranslate(d[0].asString()));
    row->visibleSet(d[1].asBool());
    row->colorSet(KyBrowserChart::paletteColor(index));
}

TFmeDataChartingConfigItem* TFmePersistentDataView::seriesConfigFindById(const KyString& id) const {
    if (id.isEmpty()) return nullptr;
    for (int i = 3; i < config_->count(); ++i) {
        QListWidgetItem* item = config_->item(i);
        if (item->data(TFmeDataChartingConfigItem::seriesIdRole).toString() == id.qt())
            return qobject_cast<TFmeDataChartingConfigItem*>(config_->itemWidget(item));
    }
    return nullptr;
}

void TFmePersistentDataView::chartConfigToSeries(const KyString& id) {
    if (const TFmeDataChartingConfigItem* row = seriesConfigFindById(id))
        chart_->seriesLookSet(id, row->visibleGet(), row->colorGet(), row->widthGet());
}

void TFmePersistentDataView::onSeriesParamsChange(const KyString& seriesId) {
    chartConfigToSeries(seriesId);
}

void TFmePersistentDataView::chartFill() {
    chartSettingsSave();
    chartingConfigClear();
    chartClear();
    chartingConfigPrepare();
    chartingConfigCreate();
    chartDtable_ = data_->dataTypeGet();
    chartSettingsLoad();
    if (seriesConfig_.isEmpty()) return;
    std::vector<KyBrowserChart::Series> series;
    for (size_t i = 0; i < seriesConfig_.count(); ++i)
        if (auto s = chartSeriesCreate(seriesConfig_.keyAt(i))) series.push_back(std::move(*s));
    if (series.empty()) return;
    chart_->seriesSet(std::move(series));
    onDataRecordSelected(data_->dataSelectionGet());
}

std::optional<KyBrowserChart::Series> TFmePersistentDataView::chartSeriesCreate(
    const KyString& id) const {
    const KyDataSetGroupModel* m = gridData_->modelGet();
    const TDataSet* ds = m->dataSetGet();
    const TField* ts = ds ? ds->FindField("ts") : nullptr;
    const TField* f = ds ? ds->FindField(id) : nullptr;
    const TFmeDataChartingConfigItem* row = seriesConfigFindById(id);
    if (!ts || !f || !row) return std::nullopt;
    KyBrowserChart::Series s;
    s.id = id;
    s.title = row->titleGet().qt();
    s.visible = row->visibleGet();
    s.color = row->colorGet();
    s.width = row->widthGet();
    // Walks the records group by group, reading stored values (never the formatted text).
    for (int g = 0; g < m->groupCountGet(); ++g) {
        const QModelIndex group = m->index(g, 0);
        for (int r = 0; r < m->rowCount(group); ++r) {
            const int dataRow = m->dataRowGet(m->index(r, 0, group));
            const KyVariant x = ds->ValueAtRow(dataRow, ts);
            if (x.isNull()) continue;
            const KyVariant y = ds->ValueAtRow(dataRow, f);
            s.data.pointAdd(double(x.asDateTime().qt().toMSecsSinceEpoch()),
                            y.isNull() ? std::nullopt : std::optional(y.asDouble()),
                            m->idGet(m->index(r, 0, group)));
        }
        s.data.groupBreak();
    }
    s.data.timeSort();
    return s;
}

// ---- series settings -------------------------------------------------------------------

void TFmePersistentDataView::chartSettingsSave() const {
    if (seriesConfig_.isEmpty() || chartDtable_.isEmpty()) return;
    settingsUpdate([this](KyStreamIntf& s) { chartSettingsSave(s); }, "series settings");
}

void TFmePersistentDataView::chartSettingsSave(KyStreamIntf& s) const {
    if (seriesConfig_.isEmpty() || chartDtable_.isEmpty()) return;
    KyStreamContextExistingOrNewScope type(s, KyString::format("%s_charting", chartDtable_));
    for (size_t i = 0; i < seriesConfig_.count(); ++i) {
        const TFmeDataChartingConfigItem* row = seriesConfigFindById(seriesConfig_.keyAt(i));
        if (!row) continue;
        KyStreamContextExistingOrNewScope series(s, seriesConfig_.keyAt(i));
        s.valueWrite("visible", row->visibleGet());
        s.valueWrite("width", uint32_t(row->widthGet()));
        s.valueWrite("color", uint32_t(row->colorGet().rgba()));
    }
}

void TFmePersistentDataView::chartSettingsLoad() {
    if (seriesConfig_.isEmpty() || chartDtable_.isEmpty()) return;
    try {
        auto s = KyStreamXml::create(settingsPathGet(), KyStreamIntf::ModeRead);
        KyStreamContextExistingScope type(*s, KyString::format("%s_charting", chartDtable_));
        if (!type.exists()) return;
        for (size_t i = 0; i < seriesConfig_.count(); ++i) {
            TFmeDataChartingConfigItem* row = seriesConfigFindById(seriesConfig_.keyAt(i));
            if (!row) continue;
            KyStreamContextExistingScope series(*s, seriesConfig_.keyAt(i));
            if (!series.exists()) continue;
            row->visibleSet(s->valueRead("visible", row->visibleGet()).asBool());
            row->widthSet(int(s->valueRead("width", uint32_t(row->widthGet())).asUInt32()));
            row->colorSet(QColor::fromRgba(
                s->valueRead("color", uint32_t(row->colorGet().rgba())).asUInt32()));
        }
    } catch (...) {
        KyLog::error(KyString::format("Could not read the chart's series settings: %s",
                                      KyException::currentMessageGet()));
    }
}
