/*
 * Hosts one tile per node-data view and per hyper-module view in a KyTileList, adding and removing
 * tiles as module events arrive. It switches between normal, layout and linking modes on
 * moduleView events. Each tile is keyed by its view's object name, which lookups match against a
 * module's safe id. The list puts a view into a host widget when its tile is loaded and unparents
 * it when the tile is unloaded. Spans come from the views, cut to the grid, and the grid follows
 * the list's fit on each posted resize event. A saved layout of ids and spans orders the tiles:
 * those present when it is read move at once, later ones are placed as they arrive, and ones that
 * never come are written back on save.
 */
#include "coregui/views/TFmeWorkspaceModulesView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "core/workspace/TDmHyperModule.h"
#include "coregui/common/KyFrameI18n.h"
#include "coregui/shell/KyHyperModuleViewFactory.h"
#include "coregui/shell/KyNodeDataViewFactory.h"
#include "coregui/shell/TDmCoreGui.h"
#include "coregui/views/TFmeHyperModuleView.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventIntf.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/KyLocale.h"
#include "kycore/KyLog.h"
#include "kycore/KyStringI18n.h"
#include "kycore/KyUtilities.h"
#include "kycore/TTimer.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyI18nTreeTranslator.h"
#include "kycore_gui/KyImageList.h"
#include "kycore_gui/KyUtilities.h"
#include "widgets/KyTileList.h"

using namespace TrovikEvents;
using Events = TrovikEvents::ModuleView;

namespace {
// The settings key the layout is written under and read from.
constexpr const char* kTilesKey = "Tiles";
}  // namespace

class TFmeWorkspaceModulesView::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(TFmeWorkspaceModulesView& view)
        : KyEventSubscriber("fromDmNodeData,fromDmHyperModule,moduleView", 1000), view_(view) {}
    void notify(KyEventIntf& evt) override { view_.onEvent(evt); }

private:
    TFmeWorkspaceModulesView& view_;  // owns this subscriber
};

TFmeWorkspaceModulesView::TFmeWorkspaceModulesView(TComponent* owner, QWidget* parent)
    : TFrame(owner, parent) {
    // The subscriber listens to node-data and hyper-module lifecycle events and to the view-mode
    // events that this view both posts and handles.
    subscriber_ = std::make_unique<EventSubscriber>(*this);
    formBuild();
    // The cell size is set before tileListSizesUpdate, because the fit it reads depends on it.
    tileList_->cellSizeSet(defaultTileSizeGet());
    // Reordering stays off until layout mode turns it on.
    tileList_->modelGet()->reorderingSet(false);
    tileListSizesUpdate();
    // The bound callback reapplies the placeholder and tooltip texts whenever the strings change.
    KyFrameI18n::bind(this, i18nScope_, [this](QObject*) { onI18nStringsUpdate(); });
}

TFmeWorkspaceModulesView::~TFmeWorkspaceModulesView() {
    // The linking state is dropped before the tiles go, so the filter callback sees no stale
    // source while the list is destroyed.
    linkable_.clear();
    linkSourceId_ = KyString();
    // Unsubscribing before the list goes keeps events from reaching tile code that is being torn
    // down.
    subscriber_.reset();
    // The hosts go first, handing the views back; then the views go with
    // their owner.
    delete tileList_;
    tileList_ = nullptr;
}

void TFmeWorkspaceModulesView::formBuild() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    layCtls_ = new QWidget(this);
    layCtls_->setObjectName("layCtls_");
    auto* ctls = new QHBoxLayout(layCtls_);
    ctls->setContentsMargins(50 + 2, 2, 2, 2);
    ctls->setSpacing(4);
    btnClose_ = new QToolButton(layCtls_);
    btnClose_->setObjectName("btnClose_");
    KyI18nTreeTranslator::textSet(btnClose_, "text", "Close");
    btnClose_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (DmCoreGui) {
        // The icon is set only when the image list has an entry named "ok"; a negative index means
        // none was found.
        const int ok = KyUtilities::imageIndexFindByName(DmCoreGui->imgsSmall_, "ok");
        if (ok >= 0) btnClose_->setIcon(DmCoreGui->imgsSmall_->iconGet(ok));
    }
    // Shown only while layout or linking mode is on, through layoutControlsShow.
    btnClose_->hide();
    edTileFilter_ = new QLineEdit(layCtls_);
    edTileFilter_->setObjectName("edTileFilter_");
    edTileFilter_->setMaximumWidth(320);
    btnTileFilterClear_ = new QToolButton(layCtls_);
    btnTileFilterClear_->setObjectName("btnTileFilterClear_");
    btnTileFilterClear_->setText("X");
    ctls->addWidget(btnClose_);
    ctls->addWidget(edTileFilter_);
    ctls->addWidget(btnTileFilterClear_);
    ctls->addStretch(1);
    lay->addWidget(layCtls_);

    tileList_ = new KyTileList(this);
    tileList_->setObjectName("tileList_");
    KyControl::styleLookupSet(tileList_, "tileliststyle");
    lay->addWidget(tileList_, 1);
    // The list calls back into this view to host and release views, to report clicks and to decide
    // which tiles pass the filter.
    tileList_->onLoadTileSet([this](const KyTile& t, QWidget* h) { tileList_LoadTile(t, h); });
    tileList_->onUnloadTileSet([this](const KyTile& t, QWidget* h) { tileList_UnLoadTile(t, h); });
    tileList_->onTileClickSet([this](int tile) { tileList_TileClick(tile); });
    tileList_->modelGet()->filterSet(
        [this](const KyTile& t, const KyString& text) { return tileList_TileFilter(t, text); });

    // The filter timer debounces typing: each edit restarts a 500 ms wait, and the filter is
    // applied once, when the wait ends.
    tmrFilter_ = new TTimer(this);
    tmrFilter_->enabledSet(false);
    tmrFilter_->intervalSet(500);
    tmrFilter_->preciseSet(true);
    tmrFilter_->onTimerSet([this](TComponent*) { tmrFilter_Timer(); });
    // textEdited fires on the user's edits only, so clearing the field from
    // btnTileFilterClear_Click does not restart the timer.
    connect(edTileFilter_, &QLineEdit::textEdited, this, [this] { edTileFilter_ChangeTracking(); });
    connect(btnTileFilterClear_, &QToolButton::clicked, this,
            [this] { btnTileFilterClear_Click(); });
}

void TFmeWorkspaceModulesView::onI18nStringsUpdate() {
    edTileFilter_->setPlaceholderText(KyStringI18n::translate("Enter filter string...").qt());
    btnTileFilterClear_->setToolTip(KyStringI18n::translate("Clear module filter").qt());
}

void TFmeWorkspaceModulesView::layoutModeRequest(bool on) {
    // Only posts the request with an empty view id; mode_ changes when the resulting
    // moduleViewModeChanged event is handled.
    KyEventDispatcher::eventPost(Events::category, Events::moduleViewModeSet,
                                 Events::payload({}, on ? Events::modeLayout : Events::modeNormal));
}

// ---- events -----------------------------------------------------------------

void TFmeWorkspaceModulesView::onEvent(KyEventIntf& evt) {
    const KyString& category = evt.categoryGet();
    const KyVariant& p = evt.payloadGet();
    const uint32_t id = evt.idGet();
    if (category == FromDmNodeData::category) {
        // The views are created and removed from the module's id; removal looks the tile up by its
        // safe id.
        if (id == FromDmNodeData::fromDmNodeDataAdded) onViewCreate(Module::moduleIdOf(p));
        if (id == FromDmNodeData::fromDmNodeDataDestroyed) onViewRemove(Module::moduleIdOf(p));
    } else if (category == FromDmHyperModule::category) {
        if (id == FromDmHyperModule::fromDmHyperModuleAdded) onHmViewCreate(Module::moduleIdOf(p));
        if (id == FromDmHyperModule::fromDmHyperModuleDestroyed)
            onHmViewRemove(Module::moduleIdOf(p));
        if (id == FromDmHyperModule::fromDmHyperModuleRenamed) onHmRenamed(Module::moduleIdOf(p));
    } else if (category == Events::category) {
        if (id == Events::moduleViewModeChanged)
            onViewModeChanged(Events::viewIdOf(p), Events::valueOf(p));
        if (id == Events::moduleViewStateChanged)
            onViewStateChanged(Events::viewIdOf(p), Events::valueOf(p));
        if (id == Events::moduleViewResized) {
            // The resize event is marked as handled here.
            evt.handledSet();
            // A non-string payload, such as the null that FrameResize posts, gives an empty name
            // and refits the whole grid. A string refits only the tile whose data string equals
            // it, and that string is matched as is, not made safe.
            const KyString name = p.kind() == KyVariant::Kind::String ? p.asString() : KyString();
            if (name.isEmpty())
                tileListSizesUpdate();
            else
                tileSpanUpdateFromView(tileFindByDataString(name));
        }
    }
}

// ---- tiles ------------------------------------------------------------------

void TFmeWorkspaceModulesView::onViewCreate(const KyString& nodeId) {
    // A factory failure is logged and leaves no tile; any other exception passes on.
    try {
        tileCreate(KyNodeDataViewFactory::instanceGet()->create(
            this, nodeId, KyNodeDataViewFlavour::flavourFull));
    } catch (const KyException& e) {
        KyLog::error("No tile for '%s': %s", nodeId, e.messageGet());
    }
}

void TFmeWorkspaceModulesView::onHmViewCreate(const KyString& hmId) {
    try {
        tileCreate(KyHyperModuleViewFactory::instanceGet()->create(this, hmId));
    } catch (const KyException& e) {
        KyLog::error("No tile for '%s': %s", hmId, e.messageGet());
    }
}

void TFmeWorkspaceModulesView::tileCreate(TFrame* view) {
    // A null view from a factory adds nothing.
    if (!view) return;
    // Hidden and unhosted until the list loads its tile into a host.
    view->hide();
    KyTileListModel* model = tileList_->modelGet();
    model->beginUpdate();
    // The view's object name becomes the tile's data string, the key every later lookup by safe id
    // matches.
    const int tile = model->tileAdd(KyString(view->objectName()), view);
    // The view's own spans are set first. A saved layout entry for this id then replaces them in
    // tileSavedPlace.
    tileSpanUpdateFromView(tile);
    tileSavedPlace(tile);
    model->endUpdate();
}

void TFmeWorkspaceModulesView::onViewRemove(const KyString& nodeId) {
    tileRemove(nodeId);
}

void TFmeWorkspaceModulesView::onHmViewRemove(const KyString& hmId) {
    tileRemove(hmId);
}

void TFmeWorkspaceModulesView::tileRemove(const KyString& moduleId) {
    // An id with no tile is ignored.
    const int tile = tileFindByDataString(KyUtilities::safeStringMake(moduleId));
    if (tile < 0) return;
    KyTileListModel* model = tileList_->modelGet();
    // Held through a QPointer, so a view that has already been destroyed reads as null rather than
    // as a dangling pointer.
    QPointer<QObject> view = model->tileGet(tile).view;
    model->beginUpdate();
    if (auto* w = qobject_cast<QWidget*>(view.data())) {
        w->hide();
        // Unhosted before its tile is removed, so the removal does not release a view that is
        // still sitting in a host.
        KyControl::parentSet(w, nullptr);
    }
    model->tileRemove(tile);
    model->endUpdate();
    // The view may have released itself on the same event: freeing it now
    // is safe, and a pending release of it then does nothing.
    delete view.data();
}

void TFmeWorkspaceModulesView::onHmRenamed(const KyString& oldId) {
    // Whichever of the view and this view hears of the rename first, the
    // tile takes the module's new safe id, which the view takes as its name.
    const int tile = tileFindByDataString(KyUtilities::safeStringMake(oldId));
    // A failed lookup gives -1, for which tileViewGet returns null, so an unknown id or a tile
    // that is not a hyper-module view changes nothing.
    auto* view = qobject_cast<TFmeHyperModuleView*>(tileViewGet(tile));
    if (!view || !view->hyperModuleGet()) return;
    tileList_->modelGet()->dataStringSet(tile, view->hyperModuleGet()->idSafeGet());
}

int TFmeWorkspaceModulesView::tileFindByDataString(const KyString& text) const {
    return tileList_->modelGet()->indexOf(text);
}

TFmeModuleViewPane* TFmeWorkspaceModulesView::tileViewGet(int tile) const {
    const KyTileListModel* model = tileList_->modelGet();
    // Out-of-range indices, including the -1 of a failed lookup, give null, so callers can pass a
    // lookup result straight in.
    if (tile < 0 || tile >= model->countGet()) return nullptr;
    return qobject_cast<TFmeModuleViewPane*>(model->tileGet(tile).view.data());
}

void TFmeWorkspaceModulesView::tileList_LoadTile(const KyTile& tile, QWidget* host) {
    auto* view = qobject_cast<QWidget*>(tile.view.data());
    // A view already hosted elsewhere is left alone unless KyControl reports it parked.
    if (!view || (view->parentWidget() && !KyControl::isParked(view))) return;
    // The host's layout is made on its first load and reused afterwards.
    if (!host->layout()) {
        auto* lay = new QVBoxLayout(host);
        lay->setContentsMargins(0, 0, 0, 0);
    }
    KyControl::parentSet(view, host);
    host->layout()->addWidget(view);
    view->show();
}

void TFmeWorkspaceModulesView::tileList_UnLoadTile(const KyTile& tile, QWidget* host) {
    auto* view = qobject_cast<QWidget*>(tile.view.data());
    // Only releases a view that sits in this host; a view that has moved to another host keeps its
    // parent.
    if (!view || view->parentWidget() != host) return;
    view->hide();
    KyControl::parentSet(view, nullptr);
}

// ---- grid and spans ---------------------------------------------------------

void TFmeWorkspaceModulesView::resizeEvent(QResizeEvent* e) {
    TFrame::resizeEvent(e);
    FrameResize();
}

void TFmeWorkspaceModulesView::FrameResize() {
    // The refit is posted rather than run here; onEvent takes the null payload as a request to
    // refit the whole grid.
    KyEventDispatcher::eventPost(Events::category, Events::moduleViewResized, KyVariant::null);
}

void TFmeWorkspaceModulesView::tileListSizesUpdate() {
    KyTileListModel* model = tileList_->modelGet();
    const QSize fit = tileList_->fitGet();
    // A fit equal to the current grid does nothing, so repeated resizes that do not change it keep
    // the shown page.
    if (fit.width() == model->columnsGet() && fit.height() == model->rowsGet()) return;
    model->beginUpdate();
    model->gridSet(fit.width(), fit.height());
    for (int i = 0; i < model->countGet(); ++i) tileSpanUpdateFromView(i);
    model->endUpdate();
    // After a real regrid, the list returns to its first page.
    model->pageSet(0);
    tileList_->pageShow(0);
}

void TFmeWorkspaceModulesView::tileSpanUpdateFromView(int tile) {
    const TFmeModuleViewPane* view = tileViewGet(tile);
    if (!view) return;
    KyTileListModel* model = tileList_->modelGet();
    // Cuts a view's span to the grid: -1 or a span above the count takes the whole count, and
    // anything else is at least 1. With 4 columns, -1 or 6 gives 4, 0 gives 1, and 2 stays 2.
    auto cut = [](long span, int count) {
        return span == -1 || span > count ? count : int(std::max(1L, span));
    };
    model->beginUpdate();
    model->columnSpanSet(tile, cut(view->spanWget(), model->columnsGet()));
    model->rowSpanSet(tile, cut(view->spanHget(), model->rowsGet()));
    model->endUpdate();
}

// ---- modes ------------------------------------------------------------------

void TFmeWorkspaceModulesView::onViewModeChanged(const KyString& viewId, unsigned mode) {
    KyTileListModel* model = tileList_->modelGet();
    tileList_->tileRepaint(tileFindByDataString(KyUtilities::safeStringMake(viewId)));
    // A repeated mode changes nothing beyond the repaint above.
    if (mode == mode_) return;
    model->beginUpdate();
    // Leaving layout mode stops reordering and drops the selection; leaving linking mode hides the
    // controls and clears the linking filter.
    if (mode_ == Events::modeLayout) {
        layoutControlsShow(false);
        model->reorderingSet(false);
        model->selectedSet(-1);
    } else if (mode_ == Events::modeLinking) {
        linkingControlsShow(false);
        linkableTilesFilter({});
    }
    mode_ = mode;
    // Layout mode shows every tile so they can all be reordered; normal mode reapplies the typed
    // filter that filterSet stored while another mode was on.
    if (mode == Events::modeLayout) {
        layoutControlsShow(true);
        model->reorderingSet(true);
        model->filterClear();
    } else if (mode == Events::modeLinking) {
        linkingControlsShow(true);
        linkableTilesFilter(viewId);
    } else {
        model->reorderingSet(false);
        model->selectedSet(-1);
        filterTextApply();
    }
    model->endUpdate();
}

void TFmeWorkspaceModulesView::onViewStateChanged(const KyString& viewId, unsigned) {
    tileList_->tileRepaint(tileFindByDataString(KyUtilities::safeStringMake(viewId)));
}

void TFmeWorkspaceModulesView::layoutControlsShow(bool show) {
    btnClose_->setVisible(show);
    edTileFilter_->setVisible(!show);
    btnTileFilterClear_->setVisible(!show);
}

void TFmeWorkspaceModulesView::linkingControlsShow(bool show) {
    // Linking mode shows the same controls as layout mode.
    layoutControlsShow(show);
}

void TFmeWorkspaceModulesView::linkableTilesFilter(const KyString& nodeId) {
    KyTileListModel* model = tileList_->modelGet();
    model->beginUpdate();
    // Every call starts from no source and no linkable tiles, so an empty id or a source that is
    // not a node-data view leaves linking empty.
    linkSourceId_ = KyString();
    linkable_.clear();
    const int source = tileFindByDataString(KyUtilities::safeStringMake(nodeId));
    if (nodeId.isEmpty()) {
        // With no source, the filter is cleared. A source of another view kind leaves the filter
        // as it was.
        model->filterClear();
    } else if (qobject_cast<TFmeNodeDataView*>(tileViewGet(source))) {
        linkSourceId_ = nodeId;
        // The source tile stays visible alongside its targets.
        linkable_.insert(model->tileGet(source).key);
        // Targets in the order of their tiles.
        const auto modules =
            DmCore ? DmCore->hyperModulesCompatibleGet(nodeId) : std::set<TDmHyperModule*>{};
        std::set<KyString> targets;
        for (TDmHyperModule* hm : modules) targets.insert(hm->idSafeGet());
        for (int i = 0; i < model->countGet(); ++i) {
            auto* view = qobject_cast<TFmeHyperModuleView*>(tileViewGet(i));
            if (!view || !view->hyperModuleGet() ||
                !targets.count(view->hyperModuleGet()->idSafeGet()))
                continue;
            linkable_.insert(model->tileGet(i).key);
            // Each matching hyper-module view is told, by its module id, to enter linking mode.
            KyEventDispatcher::eventPost(
                Events::category, Events::moduleViewModeSet,
                Events::payload(view->hyperModuleGet()->idGet(), Events::modeLinking));
        }
        // The filter text is the source id, which tileList_TileFilter checks so that only linkable
        // tiles pass.
        model->filterApply(linkSourceId_);
    }
    model->endUpdate();
}

// ---- filters ----------------------------------------------------------------

bool TFmeWorkspaceModulesView::tileList_TileFilter(const KyTile& tile,
                                                   const KyString& filterText) const {
    if (mode_ == Events::modeLinking && !linkSourceId_.isEmpty())
        return linkable_.count(tile.key) && filterText == linkSourceId_;
    auto* view = qobject_cast<TFmeModuleViewPane*>(tile.view.data());
    // A tile whose view is not a module view pane never passes.
    if (!view) return false;
    // Upper-cased under the user's locale: a Turkish "i" finds a dotted "İ".
    const QLocale locale = KyLocale::locale();
    return locale.toUpper(view->idGet().qt()).contains(locale.toUpper(filterText.qt()));
}

void TFmeWorkspaceModulesView::edTileFilter_ChangeTracking() {
    // Disabling and then enabling restarts the interval, so the wait counts from the last edit.
    tmrFilter_->enabledSet(false);
    tmrFilter_->enabledSet(true);
}

void TFmeWorkspaceModulesView::tmrFilter_Timer() {
    // One-shot: the timer stops before the text is applied.
    tmrFilter_->enabledSet(false);
    filterSet(KyString(edTileFilter_->text()));
}

void TFmeWorkspaceModulesView::btnTileFilterClear_Click() {
    tmrFilter_->enabledSet(false);
    edTileFilter_->clear();
    // Clearing applies at once, with no wait.
    filterSet({});
}

void TFmeWorkspaceModulesView::filterSet(const KyString& text) {
    // Unchanged text does nothing.
    if (text == filterText_) return;
    filterText_ = text;
    // Outside normal mode the text is only stored; onViewModeChanged applies it when normal mode
    // returns.
    if (mode_ == Events::modeNormal) filterTextApply();
}

void TFmeWorkspaceModulesView::filterTextApply() {
    KyTileListModel* model = tileList_->modelGet();
    // An empty text shows every tile instead of running the filter.
    if (filterText_.isEmpty())
        model->filterClear();
    else
        model->filterApply(filterText_);
}

// ---- clicks -----------------------------------------------------------------

void TFmeWorkspaceModulesView::tileList_TileClick(int tile) {
    const TFmeModuleViewPane* view = tileViewGet(tile);
    if (!view) return;
    const bool selected = tileList_->modelGet()->selectedGet() == tile;
    // Posts state 1 when the model's selected tile is the clicked one, and 0 otherwise.
    KyEventDispatcher::eventPost(Events::category, Events::moduleViewStateSet,
                                 Events::payload(view->idGet(), selected ? 1u : 0u));
}

// ---- the views layout ---------------------------------------------------------

void TFmeWorkspaceModulesView::settingsSave(const KyIntfPtr<KyStreamIntf>& stream) const {
    const KyTileListModel* model = tileList_->modelGet();
    std::vector<SavedTile> items;
    for (int i = 0; i < model->countGet(); ++i) {
        const KyTile& t = model->tileGet(i);
        // The tiles now present, in their current order with their current spans, marked as having
        // come.
        items.push_back({t.dataString, t.rowSpan, t.columnSpan, true});
    }
    // A saved tile that never came this run (its instrument was off, or the
    // program closed before it answered) keeps its place for the next run.
    const auto indexOf = [&](const KyString& id) {
        for (size_t j = 0; j < items.size(); ++j)
            if (items[j].id == id) return int(j);
        return -1;
    };
    for (size_t i = 0; i < tilesSaved_.size(); ++i)
        if (!tilesSaved_[i].came && indexOf(tilesSaved_[i].id) < 0)
            items.insert(items.begin() + placeBehindSaved(i, indexOf), tilesSaved_[i]);
    KyVariant tiles = KyVariant::collection();
    for (const SavedTile& t : items)
        tiles.append(
            KyVariant::collection({KyVariant(t.id), uint32_t(t.rows), uint32_t(t.columns)}));
    stream->valueWrite(kTilesKey, tiles);
}

void TFmeWorkspaceModulesView::settingsLoad(const KyIntfPtr<KyStreamIntf>& stream) {
    // A missing key reads as an empty collection and leaves no saved tiles.
    const KyVariant tiles = stream->valueRead(kTilesKey, KyVariant::collection());
    // The saved entries are replaced on every load.
    tilesSaved_.clear();
    for (size_t i = 0; i < tiles.count(); ++i) {
        const KyVariant item = tiles.item(i);
        tilesSaved_.push_back({itemOf(item, 0).asString(), int(itemOf(item, 1).asUInt32()),
                               int(itemOf(item, 2).asUInt32()), false});
    }
    KyTileListModel* model = tileList_->modelGet();
    model->beginUpdate();
    // Items naming no tile wait for theirs; the tiles found take the first
    // places in the items' order, the others keep theirs behind them.
    int next = 0;
    for (SavedTile& saved : tilesSaved_) {
        int tile = tileFindByDataString(saved.id);
        if (tile < 0) continue;
        saved.came = true;
        // With saved X, A, B and tiles B, C, A: X is skipped, A moves from 2 to 0, giving A, B, C,
        // and B is already at 1, so the result is A, B, C.
        if (tile != next) model->tileMove(tile, next);
        tile = next++;
        spansRestore(tile, saved.rows, saved.columns);
    }
    model->endUpdate();
}

// A tile that comes after the layout was read goes behind the nearest tile
// saved before it (first when there is none), with its saved spans: where it
// would stand had it been there when the layout was read. Each item places
// one tile, once.
void TFmeWorkspaceModulesView::tileSavedPlace(int tile) {
    KyTileListModel* model = tileList_->modelGet();
    const KyString id = model->tileGet(tile).dataString;
    for (size_t i = 0; i < tilesSaved_.size(); ++i) {
        SavedTile& saved = tilesSaved_[i];
        // Entries already placed, and those for other ids, are passed over.
        if (saved.came || saved.id != id) continue;
        saved.came = true;
        const int place =
            placeBehindSaved(i, [this](const KyString& s) { return tileFindByDataString(s); });
        // With saved A, B, C, and with A at 0 and C at 1 when B arrives at 2, B's place is behind
        // A, at 1, giving A, B, C.
        if (place != tile) model->tileMove(tile, place);
        spansRestore(place, saved.rows, saved.columns);
        return;
    }
}

int TFmeWorkspaceModulesView::placeBehindSaved(
    size_t item, const std::function<int(const KyString&)>& indexOf) const {
    // Walks back from the entry just before item down to the first; for item 0 the loop does not
    // run and the place is 0.
    for (size_t i = item; i-- > 0;) {
        const int found = indexOf(tilesSaved_[i].id);
        if (found >= 0) return found + 1;
    }
    return 0;
}

// The view takes the spans it supports too, so that a later fitting, which
// takes the spans from the views, keeps them.
void TFmeWorkspaceModulesView::spansRestore(int tile, int rows, int columns) {
    KyTileListModel* model = tileList_->modelGet();
    // The model takes the saved spans as they are, without cutting them to the grid.
    model->rowSpanSet(tile, rows);
    model->columnSpanSet(tile, columns);
    TFmeModuleViewPane* view = tileViewGet(tile);
    if (!view) return;
    if (view->isSpanHsupported(rows, false)) view->spanHset(rows);
    if (view->isSpanWsupported(columns, false)) view->spanWset(columns);
}
