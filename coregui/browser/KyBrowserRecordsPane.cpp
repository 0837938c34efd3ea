/*
 * Builds the data box. Its splitter holds the grid column (tag views, record buttons and the
 * grouped grid) and, after chartAdd, the chart; a no-data label stands in when views are off.
 * dataViewsShow and dataViewLayoutSet choose what shows, and chartWidthApply divides the width
 * once the splitter has real geometry, again on each show or resize and after gridLayoutAuto fits
 * the columns. gridFill rebuilds the model from the record query and drops columns without values,
 * while column fitting runs separately. The delete, tag edit and Excel commands go through modal
 * dialogs whose close handlers call the model. chartAdd must run before views are shown, since
 * dataViewsUpdate uses layChart_.
 */
#include "coregui/browser/KyBrowserRecordsPane.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "core/data/KyUtilities.h"
#include "core/data/TDmPersistentData.h"
#include "coregui/browser/KyBrowserChart.h"
#include "coregui/sessions/TDlgNodeDataSave.h"
#include "coregui/sessions/TFmeTagsEditor.h"
#include "coregui/sessions/TFmeTagsView.h"
#include "coregui/shell/TDmCoreGui.h"
#include "db/TFDMemTable.h"
#include "db/TFDQuery.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyUpdateBracket.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/TDlgUserPrompt.h"
#include "kycore_gui/TFrame.h"
#include "widgets/KyDataSetGroupModel.h"
#include "widgets/KyExpander.h"
#include "widgets/KyFlowLayout.h"
#include "widgets/KyGridFilterHeader.h"
#include "widgets/KyGridXlsxExport.h"
#include "widgets/KyGroupedGrid.h"
#include "widgets/KyWidgetsUtilities.h"
#include "widgets/KyYieldingScrollArea.h"
#include "widgets/TSaveDialog.h"

namespace {
KyString tr_(const char* text) {
    return KyStringI18n::translate(text);
}
}  // namespace

KyBrowserRecordsPane::KyBrowserRecordsPane(TFrame* page, KyActionList* acts,
                                           TDmPersistentData* data)
    : QObject(page), page_(page), acts_(acts), data_(data) {
    setObjectName("recordsPane");
    actionsCreate();
    // Single shot: each gridLayoutAutoLater restarts the 100 ms wait, so a burst of requests ends
    // in one fit.
    tmrGridResize_ = new QTimer(this);
    tmrGridResize_->setObjectName("tmrGridResize_");
    tmrGridResize_->setSingleShot(true);
    tmrGridResize_->setInterval(100);
    connect(tmrGridResize_, &QTimer::timeout, this,
            [this] { KyUtilities::guarded([this] { gridLayoutAuto(); }); });
    // Comes after actionsCreate because the record buttons built inside take the tag edit and
    // delete actions.
    boxCreate();
}

void KyBrowserRecordsPane::actionsCreate() {
    using KyUtilities::actionMake;
    actGridAutoSize_ = actionMake(acts_, "actGridAutoSize_", "View", "autosize");
    actGridAutoSize_->onExecuteSet([this](KyAction*) { gridLayoutAuto(); });
    actGridAutoSize_->onUpdateSet([this](KyAction* a) { a->setEnabled(!data_->dataEmpty()); });
    actDataExportExcel_ = actionMake(acts_, "actDataExportExcel_", "File", "expExcel");
    actDataExportExcel_->onExecuteSet([this](KyAction*) { dataExportExcel(); });
    // Export needs shown views with the grid side visible, so the chart-only layout disables it.
    actDataExportExcel_->onUpdateSet(
        [this](KyAction* a) { a->setEnabled(dataShown_ && !layData_->isHidden()); });
    actEditDataDelete_ = actionMake(acts_, "actEditDataDelete_", "Edit", "delete");
    actEditDataDelete_->onExecuteSet([this](KyAction*) { deletePromptOpen(); });
    actEditDataDelete_->onUpdateSet(
        [this](KyAction* a) { a->setEnabled(gridData_->selectedRowCountGet() > 0); });
    actEditDataTagsEdit_ = actionMake(acts_, "actEditDataTagsEdit_", "Edit", "tagsEdit");
    actEditDataTagsEdit_->onExecuteSet(
        [this](KyAction*) { KyUtilities::guarded([this] { dataTagsEdit(); }); });
    actEditDataTagsEdit_->onUpdateSet(
        [this](KyAction* a) { a->setEnabled(data_->dataSelectionGet() != -1); });
}

void KyBrowserRecordsPane::boxCreate() {
    gbxData_ = new QGroupBox(page_);
    gbxData_->setObjectName("gbxData_");
    auto* lay = new QVBoxLayout(gbxData_);
    lay->setContentsMargins(6, 6, 6, 6);
    splitV_ = new QSplitter(Qt::Horizontal, gbxData_);
    splitV_->setObjectName("splitV_");
    // Neither side can be dragged to zero width.
    splitV_->setChildrenCollapsible(false);
    // Show and resize events tell eventFilter when the splitter has its laid-out geometry.
    splitV_->installEventFilter(this);
    // The user's width for the chart, kept as the box changes.
    connect(splitV_, &QSplitter::splitterMoved, this,
            [this] { chartWidthWanted_ = layChart_->width(); });
    layData_ = new QWidget(splitV_);
    layData_->setObjectName("layData_");
    auto* dataLay = new QVBoxLayout(layData_);
    dataLay->setContentsMargins(0, 0, 0, 0);
    dataLay->setSpacing(2);
    // The grid comes first: gridTopCreate sets its minimum of shown record rows.
    gridCreate();
    dataLay->addWidget(gridTopCreate());
    dataLay->addWidget(gridHeaderCreate(layData_));
    dataLay->addWidget(gridData_, 1);
    splitV_->addWidget(layData_);
    // Growth of the box goes to the grid side.
    splitV_->setStretchFactor(0, 1);
    // Stays hidden until dataViewsUpdate shows views; meanwhile the no-data label fills the box.
    splitV_->hide();
    txtNoData_ = new QLabel(gbxData_);
    txtNoData_->setObjectName("txtNoData_");
    txtNoData_->setProperty("styleLookup", "nodataPersistent_txt");
    txtNoData_->setAlignment(Qt::AlignCenter);
    txtNoData_->setWordWrap(true);
    lay->addWidget(splitV_, 1);
    // Both take stretch 1, but dataViewsUpdate keeps only one of them visible.
    lay->addWidget(txtNoData_, 1);
}

void KyBrowserRecordsPane::gridCreate() {
    gridData_ = new KyGroupedGrid(layData_);
    gridData_->setObjectName("gridData_");
    gridData_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridData_, &KyGroupedGrid::recordSelected, this,
            [this](qint64 id) { gridData_SelectCell(id); });
    connect(gridData_, &KyGroupedGrid::keyDown, this,
            [this](QKeyEvent* e) { gridData_KeyDown(e); });
    connect(gridData_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { recsDeletionTextUpdate(); });
    // Each resize is checked against the column's width limits in gridData_ColumnSize.
    connect(gridData_->header(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { gridData_ColumnSize(column, width); });
}

// The tag sections above the grid take the room they need as long as the grid keeps room for
// its least record rows; with less room they scroll, never hiding the first open section's
// first line of tags (the page scrolls instead). The record buttons under them show whole.
QWidget* KyBrowserRecordsPane::gridTopCreate() {
    layGridTop_ = new KyYieldingScrollArea(layData_);
    layGridTop_->setObjectName("layGridTop_");
    auto* top = new QWidget(layGridTop_);
    top->setObjectName("layGridTopContents");
    auto* lay = new QVBoxLayout(top);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    tagsSession_ = new TFmeTagsView(page_, top);
    tagsSession_->setObjectName("tagsSession_");
    tagsData_ = new TFmeTagsView(page_, top);
    tagsData_->setObjectName("tagsData_");
    lay->addWidget(tagsSession_);
    lay->addWidget(tagsData_);
    layGridTop_->contentsSet(top);
    // The scroll area asks this each time; the layout's spacing is read then, not copied now.
    layGridTop_->heightLeastSet([this, lay] { return gridTopHeightLeastGet(lay->spacing()); });
    gridData_->recordRowsShownMinSet(kRecordRowsShown);
    return layGridTop_;
}

// Walks the views in order. With the session view closed and the data view open, the result is the
// session header's height plus spacing plus the data view's first line.
int KyBrowserRecordsPane::gridTopHeightLeastGet(int spacing) const {
    int above = 0;
    for (const TFmeTagsView* v : {tagsSession_, tagsData_}) {
        if (v->expander_->isExpanded()) return above + v->heightFirstLineGet();
        above += v->expander_->headerHeightGet() + spacing;
    }
    // None open: the first header whole.
    return tagsSession_->expander_->headerHeightGet();
}

QWidget* KyBrowserRecordsPane::gridHeaderCreate(QWidget* parent) {
    layGrigHdr_ = new QWidget(parent);
    layGrigHdr_->setObjectName("layGrigHdr_");
    // One line 50 high; a grid too narrow for both buttons has them on two lines (it would
    // rather take the chart's room).
    auto* lay = new KyFlowLayout(layGrigHdr_, 4, 4);
    lay->setContentsMargins(4, 6, 4, 6);
    auto button = [this, lay](const char* name, KyAction* action) {
        auto* b = new QToolButton(layGrigHdr_);
        b->setObjectName(name);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFixedHeight(38);
        // As wide as its text, whatever room the pane has (a squeezed button would elide
        // its text).
        connect(action, &QAction::changed, b, [b] { KyUtilities::cmdBtnWidthUpdate(b); });
        // The changed signal covers later text changes only, so the first width is set here.
        KyUtilities::cmdBtnWidthUpdate(b);
        lay->addWidget(b);
        return b;
    };
    btnDataTagsEdit_ = button("btnDataTagsEdit_", actEditDataTagsEdit_);
    btnDataDelete_ = button("btnDataDelete_", actEditDataDelete_);
    return layGrigHdr_;
}

// The chart becomes the splitter's second side; dataViewsUpdate and chartWidthApply rely on
// layChart_ and chart_ from here on.
void KyBrowserRecordsPane::chartAdd(QWidget* layChart, const KyBrowserChart* chart) {
    layChart_ = layChart;
    chart_ = chart;
    splitV_->addWidget(layChart_);
}

// ---- views -----------------------------------------------------------------------------

void KyBrowserRecordsPane::dataViewsShow(bool shown) {
    // An unchanged value redoes nothing.
    if (shown == dataShown_) return;
    dataShown_ = shown;
    dataViewsUpdate();
}

void KyBrowserRecordsPane::dataViewLayoutSet(unsigned layout) {
    if (layout == viewLayout_) return;
    viewLayout_ = layout;
    dataViewsUpdate();
}

void KyBrowserRecordsPane::dataViewsUpdate() {
    KyUpdatesOffScope off(gbxData_);
    if (!dataShown_) {
        // A hidden label means views were showing, so viewsHiding_ runs once per hide, before the
        // splitter goes.
        if (txtNoData_->isHidden()) {
            if (viewsHiding_) viewsHiding_();
            splitV_->hide();
        }
        txtNoData_->show();
        return;
    }
    txtNoData_->hide();
    // layoutChart hides the grid, layoutGrid hides the chart, and any other layout shows both.
    layData_->setVisible(viewLayout_ != layoutChart);
    layChart_->setVisible(viewLayout_ != layoutGrid);
    splitV_->show();
    chartWidthApply();
}

void KyBrowserRecordsPane::chartWidthSet(int chartWidth) {
    chartWidthWanted_ = chartWidth;
    chartWidthApply();
}

int KyBrowserRecordsPane::chartWidthGet() const {
    return chartWidthWanted_;
}

// Before the page is laid out, the splitter's sizes are those of a widget never shown: the
// chart's width waits for the splitter's real geometry with both sides shown. From then on,
// whenever the box or the grid's columns change, the chart is as wide as asked (stored, or
// dragged by the user; half the box when neither), never narrower than its two time labels
// need, half the box when that leaves the grid too little room, and it takes the room the
// grid's columns would leave empty.
void KyBrowserRecordsPane::chartWidthApply() {
    if (!splitSized_ || !splitV_->isVisible() || viewLayout_ != layoutGridAndChart || !dataShown_)
        return;
    // Example: a splitter 1000 wide with a 6 px handle gives total 994. With nothing wanted, width
    // is 497. With 300 wanted it stays 300 if 300 fits beside kGridRoom. Once fitted, a grid
    // needing 400 (with kGridRoom no more than 400) widens the chart to 594.
    const int total = splitV_->width() - splitV_->handleWidth();
    int width = chartWidthWanted_ > 0 ? std::max(chartWidthWanted_, chart_->twoLabelsWidthGet())
                                      : total / 2;
    if (width > total - kGridRoom) width = total / 2;
    // Until the columns are fitted after a fill, their widths say nothing.
    if (gridFitted_) width = std::max(width, total - std::max(gridWidthNeededGet(), kGridRoom));
    const QList<int> sizes{total - width, width};
    // Set only on a change, so repeated calls from events leave the splitter alone.
    if (splitV_->sizes() != sizes) splitV_->setSizes(sizes);
}

int KyBrowserRecordsPane::gridWidthNeededGet() const {
    const QHeaderView* h = gridData_->header();
    int columns = 0;
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c)) columns += h->sectionSize(c);
    // Shown sections plus the grid's two frames and the vertical scroll bar's hinted width.
    return columns + 2 * gridData_->frameWidth() +
           gridData_->verticalScrollBar()->sizeHint().width();
}

bool KyBrowserRecordsPane::eventFilter(QObject* watched, QEvent* event) {
    // A layout has placed the splitter once it was resized (WA_Resized) and shows it.
    const QEvent::Type type = event->type();
    if (watched == splitV_ && (type == QEvent::Show || type == QEvent::Resize) &&
        splitV_->isVisible() && splitV_->testAttribute(Qt::WA_Resized)) {
        // Once set it stays set; later events only reapply the width.
        splitSized_ = true;
        chartWidthApply();
    }
    // The event always passes on.
    return QObject::eventFilter(watched, event);
}

// ---- the grid --------------------------------------------------------------------------

void KyBrowserRecordsPane::gridClear() {
    // Until the next gridLayoutAuto, chartWidthApply ignores the grid's column widths.
    gridFitted_ = false;
    gridData_->modelGet()->dataSetSet(nullptr, {}, {});
    gridData_->modelGet()->columnsSet({});
}

void KyBrowserRecordsPane::gridPrepare() {
    KyDataSetGroupModel* m = gridData_->modelGet();
    // Records are grouped by "groupString" and identified by "id".
    m->dataSetSet(data_->qryData_, "groupString", "id");
    KyUtilities::gridQuickLinksInit(m, data_->qryDataColInfos_, data_->qryData_);
    // Every column starts out as empty; emptyColumnsCollect drops those the rebuilt model shows
    // values for.
    emptyColumns_.clear();
    for (const auto& c : m->columnsGet()) emptyColumns_.insert(c.fieldName);
}

void KyBrowserRecordsPane::gridFill() {
    KyUpdateScope bracket(gridData_);
    gridClear();
    gridPrepare();
    // Rebuilt before the empty check, since fieldHasValues reads the model.
    gridData_->modelGet()->rebuild();
    emptyColumnsCollect();
    gridEmptyColsRemove();
    gridHeaderTranslate();
    gridData_->groupOpen(0);
    gridData_->scrollToTop();
}

void KyBrowserRecordsPane::emptyColumnsCollect() {
    const KyDataSetGroupModel* m = gridData_->modelGet();
    for (auto it = emptyColumns_.begin(); it != emptyColumns_.end();)
        it = m->fieldHasValues(*it) ? emptyColumns_.erase(it) : std::next(it);
}

void KyBrowserRecordsPane::gridEmptyColsRemove() {
    KyDataSetGroupModel* m = gridData_->modelGet();
    // Backwards, so removing a column never shifts one not yet visited.
    for (int c = int(m->columnsGet().size()) - 1; c >= 0; --c)
        if (emptyColumns_.count(m->columnsGet()[size_t(c)].fieldName)) m->columnRemove(c);
}

void KyBrowserRecordsPane::gridHeaderTranslate() {
    KyDataSetGroupModel* m = gridData_->modelGet();
    for (int c = 0; c < int(m->columnsGet().size()); ++c)
        if (const TField* f = m->columnFieldGet(c))
            m->headerSet(c, KyUtilities::colLabelTranslate(f->DisplayLabel()));
}

void KyBrowserRecordsPane::gridLayoutAuto() {
    KyUpdateScope bracket(gridData_);
    if (gridData_->modelGet()->columnsGet().empty()) return;
    // The group column gets twice the default width before the others are fitted, capped at
    // gridColumnWidthMaxGet.
    gridData_->setColumnWidth(0, 2 * gridData_->header()->defaultSectionSize());
    gridData_->columnsWidthFit(gridColumnWidthMaxGet());
    gridHeaderHeightFit();
    gridFitted_ = true;
    // Applied after gridFitted_ is set, so the chart may take the room the fitted columns leave.
    chartWidthApply();
}

void KyBrowserRecordsPane::gridLayoutAutoLater() {
    // The restart postpones the fit when requests come quickly.
    tmrGridResize_->start();
}

// The header's titles as high as their wrapped texts need, within the row limits.
void KyBrowserRecordsPane::gridHeaderHeightFit() {
    const QHeaderView* h = gridData_->header();
    const QFontMetrics fm(h->font());
    int needed = 0;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const QString text = gridData_->modelGet()->headerData(c, Qt::Horizontal).toString();
        // Wraps within the section minus 8 px of padding (at least 8); the tall 10000 bound never
        // limits lines. Example: with default rows 24 high, a title needing 90 is clamped to 72.
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(h->sectionSize(c) - 8, 8), 10000),
                                        Qt::TextWordWrap, text);
        needed = std::max(needed, r.height() + 8);
    }
    gridData_->filterHeaderGet()->titleHeightSet(
        std::clamp(needed, gridRowHeightMinGet(), gridRowHeightMaxGet()));
}

int KyBrowserRecordsPane::gridColumnWidthMinGet(int column) const {
    // Example: default sections 100 wide give a minimum of 133 for column 0 and 67 for others, and
    // a maximum of 250.
    const double w = gridData_->header()->defaultSectionSize() / 1.5;
    // The first shown column holds the group texts.
    return int(std::lround(column == 0 ? 2 * w : w));
}

int KyBrowserRecordsPane::gridColumnWidthMaxGet() const {
    return int(std::lround(gridData_->header()->defaultSectionSize() * 2.5));
}

int KyBrowserRecordsPane::gridRowHeightMinGet() const {
    return gridData_->defaultRowHeightGet();
}

int KyBrowserRecordsPane::gridRowHeightMaxGet() const {
    return 3 * gridData_->defaultRowHeightGet();
}

void KyBrowserRecordsPane::gridData_ColumnSize(int column, int width) {
    // A column being hidden (the record ids') is sized 0 first: widened back, it would add
    // its width to the header's length, and the grid would scroll sideways over nothing.
    if (columnSizing_ || width == 0 || gridData_->header()->isSectionHidden(column)) return;
    const int kept = std::clamp(width, gridColumnWidthMinGet(column), gridColumnWidthMaxGet());
    if (kept == width) return;
    // resizeSection emits sectionResized again; the flag keeps that call from reentering.
    columnSizing_ = true;
    gridData_->header()->resizeSection(column, kept);
    columnSizing_ = false;
}

void KyBrowserRecordsPane::gridData_SelectCell(int64_t id) {
    KyUtilities::guarded([this, id] { data_->dataSelect(id, true); });
}

void KyBrowserRecordsPane::gridData_KeyDown(QKeyEvent* event) {
    // Only Delete without modifiers; accepting keeps the key from going further.
    if (event->key() != Qt::Key_Delete || event->modifiers() != Qt::NoModifier) return;
    event->accept();
    deletePromptOpen();
}

// ---- commands --------------------------------------------------------------------------

void KyBrowserRecordsPane::deletePromptOpen() {
    if (gridData_->selectedRowCountGet() == 0) return;
    const std::vector<int64_t> ids = gridData_->selectedIdsGet();
    // An existing prompt on the page is reused; otherwise one is made with the page as owner.
    auto* dlg = static_cast<TDlgUserPrompt*>(page_->FindComponentByClassName("TDlgUserPrompt"));
    if (!dlg) dlg = new TDlgUserPrompt(page_);
    // Without DmCoreGui the prompt gets no image list.
    dlg->imagesSet(DmCoreGui ? DmCoreGui->imgsBig_ : nullptr);
    dlg->imageNameSet("question");
    dlg->captionSet(tr_("Delete selected data records"));
    // Only record rows count; the group rows are headings.
    dlg->messageSet(KyString::format(tr_("Do you want to delete %d data records?\nDeleting many "
                                         "records at once may take considerable time."),
                                     int(ids.size())));
    // The ids go out with the dialog and come back to the close handler, so the deletion uses the
    // selection as it was when asked.
    KyVariant payload = KyVariant::collection({});
    for (int64_t id : ids) payload.append(KyVariant((long long)id));
    dlg->payloadSet(payload);
    TDlgBase::showModal(dlg, this, &KyBrowserRecordsPane::onDeleteDataPromptClose);
}

void KyBrowserRecordsPane::onDeleteDataPromptClose(TDlgBase*, int result,
                                                   const KyVariant& payload) {
    if (!TDlgBase::isPositive(result)) return;
    // Deletes from the model's current data type.
    KyUtilities::guarded([this, payload] { data_->dataDelete(data_->dataTypeGet(), payload); });
}

void KyBrowserRecordsPane::recsDeletionTextUpdate() {
    const int rows = gridData_->selectedRowCountGet();
    // Only record rows count; the group rows are headings.
    actEditDataDelete_->setText(
        rows == 0
            ? tr_("Delete records").qt()
            : KyString::format(tr_("Delete (%d) records"), int(gridData_->selectedIdsGet().size()))
                  .qt());
    // Also set by the action's update handler; here it follows the selection at once.
    actEditDataDelete_->setEnabled(rows > 0);
}

void KyBrowserRecordsPane::dataTagsEdit() {
    const int64_t id = data_->dataSelectionGet();
    if (id == -1) return;
    // When set, tagsTypeGet_ chooses the data type in place of the model's.
    const KyString dtable = tagsTypeGet_ ? tagsTypeGet_() : data_->dataTypeGet();
    TDlgNodeDataSave* dlg = TDlgNodeDataSave::create(page_, dtable);
    dlg->captionSet(tr_("Edit Tags for data record"));
    dlg->tagsEditor_->dataSet(dtable, data_->qryTags2Data_);
    dlg->payloadSet(KyVariant((long long)id));
    TDlgBase::showModal(dlg, this, &KyBrowserRecordsPane::onDataTagEditorClose);
}

void KyBrowserRecordsPane::onDataTagEditorClose(TDlgBase* dlg, int result,
                                                const KyVariant& payload) {
    if (!TDlgBase::isPositive(result)) return;
    // The cast holds because this handler is given only the TDlgNodeDataSave created in
    // dataTagsEdit.
    auto* editor = static_cast<TDlgNodeDataSave*>(dlg)->tagsEditor_;
    // The editor's own rows are the edited ones.
    KyUtilities::guarded([this, editor, payload] {
        // The tag table is named "tags2" plus the editor's type, e.g. "tags2abc"; the tag query is
        // refreshed after the replace.
        DmCore->tagsReplace(payload.asInt64(), KyString("tags2") + editor->dtableGet(),
                            editor->tblTags_);
        data_->dataTagsQueryUpdate();
    });
}

void KyBrowserRecordsPane::dataExportExcel() {
    // Made once, so the folder and file chosen last are offered again.
    if (!dlgSave_) dlgSave_ = new TSaveDialog(page_);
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
        KyUtilities::guarded([this, &chosen] {
            // Exports what the grid's model holds, after empty columns were removed.
            KyGridXlsxExport::run(*gridData_->modelGet(), chosen.absoluteFilePath());
        });
        QApplication::restoreOverrideCursor();
    });
}

// ---- texts -----------------------------------------------------------------------------

void KyBrowserRecordsPane::textsTranslate() {
    // Each entry gives an action, its text and its hint.
    KyUtilities::actionTextsTranslate({
        {actGridAutoSize_, "Auto size", "Automatically resize grid columns to fit their contents"},
        {actDataExportExcel_, "Export to Excel", "Export data from view to MS Excel"},
        {actEditDataTagsEdit_, "Edit Data tags", "Edit tags for currently selected data record"},
    });
    actEditDataDelete_->hintSet(tr_("Delete selected data").qt());
    gbxData_->setTitle(tr_("Data view:").qt());
    tagsSession_->expander_->textSet(tr_("Selected session tags"));
    tagsData_->expander_->textSet(tr_("Selected data record tags"));
    noDataTextUpdate();
    recsDeletionTextUpdate();
}

// The record query is open once an appliance and a data type are chosen; empty then, it
// was the filters or the stored data that left nothing.
void KyBrowserRecordsPane::noDataTextUpdate() {
    // An inactive query means the selection is incomplete; otherwise filters in effect, then no
    // stored records, explain the empty result.
    const char* text =
        !data_->qryData_->Active()
            ? "Could not display data: data selection is incomplete.\nSelect session, appliance, "
              "and data type in fields above."
        : data_->filtersInEffect()
            ? "No record matches the active filters.\nShow the filter to change it, or "
              "deactivate the filter."
            : "No record is stored for this selection.";
    txtNoData_->setText(tr_(text).qt());
}
