/*
 * Builds the workspace tile for a hyper module. It binds to a `TDmHyperModule` and shows its id, a
 * blinking active badge, and a "No modules linked" prompt while nothing is linked. It offers
 * actions to remove, activate, deactivate, view data and enter layout mode. Module events reach
 * the tile through an `EventSubscriber`, which calls `onHmResponse` to update the badge, the id or
 * the link prompt, or to tear the tile down when the module is destroyed. In linking mode the tile
 * becomes a drop target. A drag carrying a node id the module supports is accepted, and the drop
 * links that node's data to the module, showing any error in place.
 */
#include "coregui/views/TFmeHyperModuleView.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/app/TDmCore.h"
#include "core/events/TrovikEvents.h"
#include "coregui/views/KyModuleViewSubscriber.h"
#include "coregui/views/TDmHyperModuleGui.h"
#include "coregui/views/TFmeNodeDataView.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "kycore/KyEventIntf.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyException.h"
#include "kycore/TTimer.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/KyI18nTreeTranslator.h"

using TrovikEvents::FromDmHyperModule;

class TFmeHyperModuleView::EventSubscriber : public KyModuleViewSubscriber {
public:
    // Subscribes to the hyper-module event category, passing 1000 as given. Each event's id and
    // payload go to the view's `onHmResponse`. The lambda holds the view by reference, so the
    // subscriber must be gone before the view is.
    explicit EventSubscriber(TFmeHyperModuleView& view)
        : KyModuleViewSubscriber(FromDmHyperModule::category, 1000, view,
                                 [&view](unsigned long id, const std::vector<KyVariant>& payload) {
                                     view.onHmResponse(id, payload);
                                 }) {}
};

TFmeHyperModuleView::TFmeHyperModuleView(TComponent* owner) : TFmeModuleViewPane(owner) {
    subscriber_ = std::make_unique<EventSubscriber>(*this);
    formAdd();
    actionsMake();
    // Drops stay off until `linkingModeStart` turns them on.
    setAcceptDrops(false);
    stateGlyphAttach(imgActiveState_);
    // A hyper-module tile is a link target, never a source.
    imenu_->linkChoiceShown = false;
}

TFmeHyperModuleView::~TFmeHyperModuleView() {
    // The module is unbound first; the subscriber whose callback reaches into the view is
    // destroyed next.
    hyperModuleSet(nullptr);
    subscriber_.reset();
}

void TFmeHyperModuleView::formAdd() {
    imgActiveState_ = new KyGlyph(layMenu_);
    imgActiveState_->setObjectName("imgActiveState_");
    imgActiveState_->setGeometry(20, 19, 30, 30);
    // The badge lets clicks pass through to the tile.
    KyControl::hitTestSet(imgActiveState_, false);
    txtId_->setFixedHeight(49);
    txtId_->setWordWrap(true);
    layExtra_->setFixedSize(42, 42);
    // The contents start hidden; `noLinkedPromptShow` switches between them and the prompt.
    layContents_->hide();
    txtNoLinkedPrompt_ = new QLabel(rArea_);
    txtNoLinkedPrompt_->setObjectName("txtNoLinkedPrompt_");
    KyI18nTreeTranslator::textSet(txtNoLinkedPrompt_, "text", "No modules linked");
    txtNoLinkedPrompt_->setAlignment(Qt::AlignCenter);
    txtNoLinkedPrompt_->setWordWrap(true);
    KyControl::styleNameSet(txtNoLinkedPrompt_, "nolinks_text");
    KyControl::hitTestSet(txtNoLinkedPrompt_, false);
    // The static_cast relies on rArea_ having a QVBoxLayout. Stretch 1 lets the prompt take the
    // free space.
    static_cast<QVBoxLayout*>(rArea_->layout())->addWidget(txtNoLinkedPrompt_, 1);
    tmrActivity_ = new TTimer(this);
    tmrActivity_->enabledSet(false);
    // 500 ms per tick: with the badge toggled on each tick, one on/off cycle of the blink takes
    // one second.
    tmrActivity_->intervalSet(500);
    tmrActivity_->onTimerSet([this](TComponent* s) { tmrActivity_Timer(s); });
}

void TFmeHyperModuleView::actionsMake() {
    using V = TFmeHyperModuleView;
    // Each entry gives the target field, object name, category, caption, hint, execute handler and
    // update handler; the layout action has no update handler.
    KyModuleViewBinding::actionsMake<V>(
        this,
        {
            {&actModuleRemove_, "actModuleRemove_", "Module", "Remove", "Remove hyper module",
             &V::actModuleRemove_Execute, &V::actModuleRemove_Update},
            {&actModuleActivate_, "actModuleActivate_", "Module", "Activate",
             "Activate hyper module", &V::actModuleActivate_Execute, &V::actModuleActivate_Update},
            {&actModuleDeactivate_, "actModuleDeactivate_", "Module", "Deactivate",
             "De-activate hyper module", &V::actModuleDeactivate_Execute,
             &V::actModuleDeactivate_Update},
            {&actDataView_, "actDataView_", "Data", "View", "View saved data",
             &V::actDataView_Execute, &V::actDataView_Update},
            {&actModuleLayout_, "actModuleLayout_", "Module", "Layout", "Edit modules layout",
             &V::actModuleLayout_Execute, nullptr},
        });
}

// Binding.

bool TFmeHyperModuleView::moduleBind(TDmModule* module) {
    auto* m = qobject_cast<TDmHyperModule*>(module);
    // Modules of any other type are refused with false and leave the tile unbound.
    if (!m) return false;
    hyperModuleSet(m);
    return true;
}

void TFmeHyperModuleView::hyperModuleSet(TDmHyperModule* hm) {
    // When `binding_.moduleSet` returns false, the rest is skipped and the tile stays as it is.
    if (!binding_.moduleSet(hm, hm ? hm->idGet() : KyString())) return;
    // Unbound: the badge goes inactive, the menu is cleared and the no-links prompt shows.
    if (!hm) {
        onActiveSet(false);
        menuCleanup();
        noLinkedPromptShow(true);
        binding_.imagesShow({imgActiveState_});
        return;
    }
    binding_.imagesShow({imgActiveState_});
    txtId_->setText(hm->idGetI18n().qt());
    menuBuild();
    onActiveSet(hm->activeGet());
    noLinkedPromptShow(!hm->haveLinkedData());
}

void TFmeHyperModuleView::idsRead() {
    TDmHyperModule* hm = hyperModuleGet();
    // Expects a bound module; both callers check `hyperModuleGet` first.
    binding_.idSet(hm->idGet());
    txtId_->setText(hm->idGetI18n().qt());
}

void TFmeHyperModuleView::onI18nStringsUpdate(QObject* sender) {
    TFmeModuleViewPane::onI18nStringsUpdate(sender);
    if (hyperModuleGet()) idsRead();
}

void TFmeHyperModuleView::noLinkedPromptShow(bool show) {
    layContents_->setVisible(!show);
    txtNoLinkedPrompt_->setVisible(show);
}

bool TFmeHyperModuleView::sourceWithIdIsSupported(const KyString& nodeId) const {
    TDmHyperModule* hm = hyperModuleGet();
    if (!hm || !DmCore || nodeId.isEmpty()) return false;
    return hm->supports(DmCore->nodeDataGet(nodeId));
}

void TFmeHyperModuleView::doApplyStyles() {
    TFmeModuleViewPane::doApplyStyles();
    KyUtilities::styleApply(txtNoLinkedPrompt_, rArea_, true);
}

// Responses.

void TFmeHyperModuleView::onHmResponse(unsigned long id, const std::vector<KyVariant>& payload) {
    // Item 1 carries the node id for link events and the active flag for the state event. A
    // payload shorter than two items gives an empty id and inactive.
    const KyString nodeId = payload.size() > 1 ? payload[1].asString() : KyString();
    switch (id) {
        case FromDmHyperModule::fromDmHyperModuleActiveState:
            onActiveSet(payload.size() > 1 && payload[1].asBool());
            break;
        case FromDmHyperModule::fromDmHyperModuleRenamed:
            // Item 0 names the old id, which idGet still gives.
            if (hyperModuleGet()) idsRead();
            break;
        case FromDmHyperModule::fromDmHyperModuleNodeDataLinked:
            onNodeDataLinked(nodeId, true);
            // A new link ends layout mode.
            TFmeWorkspaceModulesView::layoutModeRequest(false);
            break;
        case FromDmHyperModule::fromDmHyperModuleNodeDataUnlinked:
            onNodeDataLinked(nodeId, false);
            break;
        case FromDmHyperModule::fromDmHyperModuleDestroyed:
            // The tile is detached from its parent and unbound before it is released.
            KyControl::parentSet(this, nullptr);
            hyperModuleSet(nullptr);
            KyControl::release(this);
            break;
        default:
            break;
    }
}

void TFmeHyperModuleView::onNodeDataLinked(const KyString&, bool) {
    TDmHyperModule* hm = hyperModuleGet();
    // The arguments are ignored and the module is asked again, so link and unlink both end in the
    // same check.
    noLinkedPromptShow(!hm || !hm->haveLinkedData());
}

// The active badge.

void TFmeHyperModuleView::onActiveSet(bool active) {
    active_ = active;
    // The badge is visible in both states; only its image differs.
    imgActiveState_->setVisible(true);
    if (active) {
        activeImage_ =
            KyUtilities::imageIndexFindByName(imgActiveState_->imagesGet(), "stateActive");
        imgActiveState_->imageIndexSet(activeImage_);
        tmrActivity_->enabledSet(true);
    } else {
        tmrActivity_->enabledSet(false);
        TFmeInteractiveMenu::imgUpdate(imgActiveState_, "stateInactive");
    }
}

void TFmeHyperModuleView::tmrActivity_Timer(TComponent*) {
    // Toggles between `activeImage_` and -1. With `activeImage_` 3 the index runs 3, -1, 3, -1,
    // and so on, one step each tick.
    imgActiveState_->imageIndexSet(imgActiveState_->imageIndexGet() < 0 ? activeImage_ : -1);
}

// Actions.

void TFmeHyperModuleView::actModuleLayout_Execute(KyAction*) {
    TFmeWorkspaceModulesView::layoutModeRequest(true);
}

void TFmeHyperModuleView::actModuleRemove_Execute(KyAction*) {
    if (auto* gui = binding_.moduleAs<TDmHyperModuleGui>()) gui->removeWithPrompt();
}

void TFmeHyperModuleView::actModuleRemove_Update(KyAction* sender) {
    sender->setEnabled(hyperModuleGet() != nullptr);
}

void TFmeHyperModuleView::actDataView_Update(KyAction* sender) {
    sender->setEnabled(hyperModuleGet() != nullptr);
}

void TFmeHyperModuleView::actDataView_Execute(KyAction*) {
    if (TDmHyperModule* hm = hyperModuleGet()) hm->dataView();
}

void TFmeHyperModuleView::actModuleActivate_Update(KyAction* sender) {
    TDmHyperModule* hm = hyperModuleGet();
    sender->setEnabled(hm && !hm->activeGet());
}

void TFmeHyperModuleView::actModuleActivate_Execute(KyAction*) {
    if (TDmHyperModule* hm = hyperModuleGet()) hm->activeSet(true);
}

void TFmeHyperModuleView::actModuleDeactivate_Update(KyAction* sender) {
    TDmHyperModule* hm = hyperModuleGet();
    sender->setEnabled(hm && hm->activeGet());
}

void TFmeHyperModuleView::actModuleDeactivate_Execute(KyAction*) {
    if (TDmHyperModule* hm = hyperModuleGet()) hm->activeSet(false);
}

bool TFmeHyperModuleView::menuLongClickHandle(unsigned long item) {
    // The base handler goes first. Any item it leaves is reported as handled here, whether it is
    // the layout item or not.
    if (TFmeModuleViewPane::menuLongClickHandle(item)) return true;
    if (item == KyInteractiveMenuGeometry::hotLayout)
        TFmeWorkspaceModulesView::layoutModeRequest(true);
    return true;
}

// Linking, as the target.

void TFmeHyperModuleView::linkingModeStart() {
    TFmeInteractiveMenu::imgUpdate(hintGlyphGet(), "hintTileLinkTarget");
    TFmeModuleViewPane::linkingModeStart();
    // The dimmed tile as a whole takes the drag.
    setAcceptDrops(true);
    // Hit testing is turned back on so the tile itself receives the drag events.
    KyControl::hitTestSet(this, true);
}

void TFmeHyperModuleView::linkingModeStop() {
    TFmeModuleViewPane::linkingModeStop();
    setAcceptDrops(false);
    KyControl::hitTestSet(this, false);
}

KyString TFmeHyperModuleView::linkNodeIdOf(const QMimeData* data) {
    // Empty id when the data is null or lacks the node-data link MIME type; the payload is read as
    // UTF-8.
    if (!data || !data->hasFormat(TFmeNodeDataView::linkMimeType)) return {};
    return KyString(QString::fromUtf8(data->data(TFmeNodeDataView::linkMimeType)));
}

bool TFmeHyperModuleView::dropTarget_DragOver(const QMimeData* data) {
    // Empty or unknown ids are refused by `sourceWithIdIsSupported`, which keeps the hint
    // unchanged.
    if (!sourceWithIdIsSupported(linkNodeIdOf(data))) return false;
    TFmeInteractiveMenu::imgUpdate(hintGlyphGet(), "hintTileLinkTargetReady");
    return true;
}

void TFmeHyperModuleView::dropTarget_DragLeave() {
    TFmeInteractiveMenu::imgUpdate(hintGlyphGet(), "hintTileLinkTarget");
}

void TFmeHyperModuleView::dropTarget_DragDrop(const QMimeData* data) {
    const KyString nodeId = linkNodeIdOf(data);
    // Nothing happens when the core, the node or the module is missing; only `nodeDataLink`
    // reports failure, by throwing.
    TDmNodeData* nd = DmCore && !nodeId.isEmpty() ? DmCore->nodeDataGet(nodeId) : nullptr;
    TDmHyperModule* hm = hyperModuleGet();
    if (nd && hm) hm->nodeDataLink(nd);
}

void TFmeHyperModuleView::dragEnterEvent(QDragEnterEvent* e) {
    // Enter and move share one accept test, so the first event already decides.
    dragMoveEvent(e);
}

void TFmeHyperModuleView::dragMoveEvent(QDragMoveEvent* e) {
    // The link action is accepted only in linking mode and only for a node the module supports.
    if (viewModeGet() == Mode::modeLinking && dropTarget_DragOver(e->mimeData())) {
        e->setDropAction(Qt::LinkAction);
        e->accept();
    } else {
        e->setDropAction(Qt::IgnoreAction);
        e->ignore();
    }
}

void TFmeHyperModuleView::dragLeaveEvent(QDragLeaveEvent* e) {
    dropTarget_DragLeave();
    // The hint glyph goes back to the plain link-target picture.
    e->accept();
}

void TFmeHyperModuleView::dropEvent(QDropEvent* e) {
    // Outside linking mode the drop is ignored without touching the module.
    if (viewModeGet() != Mode::modeLinking) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::LinkAction);
    e->accept();
    // A refused link ends here, in front of the user: nothing crosses the event loop.
    try {
        // `KyException` is caught first and `std::exception` covers the rest; other throw types
        // are not caught here.
        dropTarget_DragDrop(e->mimeData());
    } catch (const KyException& ex) {
        KyUtilities::errorShow(ex.messageGet());
    } catch (const std::exception& ex) {
        KyUtilities::errorShow(KyString(ex.what()));
    }
}
