/*
 * Builds the full node-data tile on top of the module view pane: a handle glyph and a connection
 * badge in the menu strip, a prompt that stands in for the content, and five actions bound to
 * handlers of this class. nodeDataSet ties the tile to a TDmNodeData and refreshes the id, menu,
 * badge and prompt from it. After that the subscriber feeds the module's responses to
 * onDmResponse, which keeps the badge, prompt and link handle current and releases the tile when
 * the module is destroyed. In linking mode the hint glyph carries the node id in its tag, and the
 * event filter turns a left-button drag on it into a QDrag with that id.
 */
#include "coregui/views/TFmeNodeDataView.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/events/TrovikEvents.h"
#include "coregui/views/KyModuleViewSubscriber.h"
#include "coregui/views/TDmNodeDataGui.h"
#include "coregui/views/TFmeWorkspaceModulesView.h"
#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventIntf.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyUtilities.h"
#include "kycore_gui/KyI18nTreeTranslator.h"

using TrovikEvents::FromDmNodeData;
using ModuleViewEvents = TrovikEvents::ModuleView;

class TFmeNodeDataView::EventSubscriber : public KyModuleViewSubscriber {
public:
    // The lambda holds the view by reference, so the subscriber must not outlive it; the
    // destructor resets it explicitly after unbinding.
    explicit EventSubscriber(TFmeNodeDataView& view)
        : KyModuleViewSubscriber(FromDmNodeData::category, 1100, view,
                                 [&view](unsigned long id, const std::vector<KyVariant>& payload) {
                                     view.onDmResponse(id, payload);
                                 }) {}
};

TFmeNodeDataView::TFmeNodeDataView(TComponent* owner) : TFmeModuleViewPane(owner) {
    subscriber_ = std::make_unique<EventSubscriber>(*this);
    formAdd();
    actionsMake();
    imenu_->linkChoiceShown = true;
    // Raises the handle above its siblings in layMenu_ so it is painted over them.
    handle_->raise();
    connect(handle_, &KyGlyph::changed, this, [this](KyGlyph* g) { onGlyphChanged(g); });
    stateGlyphAttach(imgOnlineState_);
    // Routes the hint glyph's mouse events through eventFilter to linkDragHandle.
    hintGlyphGet()->installEventFilter(this);
}

TFmeNodeDataView::~TFmeNodeDataView() {
    // Unbinds first, which cleans up the menu, and only then drops the subscriber, so no response
    // reaches the view once it is gone.
    nodeDataSet(nullptr);
    subscriber_.reset();
}

void TFmeNodeDataView::formAdd() {
    handle_ = new KyGlyph(layMenu_);
    handle_->setObjectName("handle_");
    handle_->setGeometry(0, 0, 30, 30);
    KyControl::hitTestSet(handle_, false);
    imgOnlineState_ = new KyGlyph(layMenu_);
    imgOnlineState_->setObjectName("imgOnlineState_");
    // The badge at (20,20) overlaps the lower right of the 30×30 handle at (0,0), so the state
    // shows as a corner mark on the icon.
    imgOnlineState_->setGeometry(20, 20, 30, 30);
    KyControl::hitTestSet(imgOnlineState_, false);
    // The id takes the height of the strip: no command bar below it by default.
    txtId_->setFixedHeight(49);
    txtId_->setWordWrap(true);
    // The content starts hidden and the prompt fills the area, so a fresh tile shows the prompt
    // until an online state swaps them through noDataPromptShow.
    layContents_->hide();
    txtNoDataPrompt_ = new QLabel(rArea_);
    txtNoDataPrompt_->setObjectName("txtNoDataPrompt_");
    KyI18nTreeTranslator::textSet(txtNoDataPrompt_, "text", "No data available");
    txtNoDataPrompt_->setAlignment(Qt::AlignCenter);
    txtNoDataPrompt_->setWordWrap(true);
    KyControl::styleNameSet(txtNoDataPrompt_, "nodata_text");
    KyControl::hitTestSet(txtNoDataPrompt_, false);
    // Assumes rArea_'s layout is a QVBoxLayout; stretch 1 lets the prompt take the spare height.
    static_cast<QVBoxLayout*>(rArea_->layout())->addWidget(txtNoDataPrompt_, 1);
}

void TFmeNodeDataView::actionsMake() {
    using V = TFmeNodeDataView;
    // Each entry gives the member that receives the action, its object name, category, caption,
    // hint, and the execute and update handlers; the layout action has no update handler.
    KyModuleViewBinding::actionsMake<V>(
        this,
        {
            {&actModuleRemove_, "actModuleRemove_", "Module", "Remove",
             "Remove module from workspace", &V::actModuleRemove_Execute,
             &V::actModuleRemove_Update},
            {&actDataLink_, "actDataLink_", "Data", "Link", "Link data to hyper module",
             &V::actDataLink_Execute, &V::actDataLink_Update},
            {&actDataUnlink_, "actDataUnlink_", "Data", "Unlink", "Unlink data from hyper module",
             &V::actDataUnlink_Execute, &V::actDataUnlink_Update},
            {&actDataView_, "actDataView_", "Data", "View", "View saved data",
             &V::actDataView_Execute, &V::actDataView_Update},
            {&actModuleLayout_, "actModuleLayout_", "Module", "Layout", "Edit modules layout",
             &V::actModuleLayout_Execute, nullptr},
        });
}

// Binding.

bool TFmeNodeDataView::moduleBind(TDmModule* module) {
    // qobject_cast yields null for a module of any other kind, which is refused without touching
    // the current binding.
    auto* m = qobject_cast<TDmNodeData*>(module);
    if (!m) return false;
    nodeDataSet(m);
    return true;
}

void TFmeNodeDataView::nodeDataSet(TDmNodeData* nodeData) {
    // When moduleSet returns false, nothing below runs, not even onNodeDataSet.
    if (!binding_.moduleSet(nodeData, nodeData ? nodeData->idGet() : KyString())) return;
    if (nodeData) {
        binding_.imagesShow({handle_});
        linkHandleUpdate(nodeData->isHyperLinked());
        txtId_->setText(nodeData->idEssentialGet().qt());
        // The menu is rebuilt for the new module before the status images and the module's current
        // state set the badge and the prompt.
        menuBuild();
        statusImagesInit();
        onNodeDataStateChange(nodeData->stateGet());
    } else {
        // Unbinding removes the menu; txtId_ keeps the last id, as the binding does.
        menuCleanup();
        binding_.imagesShow({handle_});
    }
    onNodeDataSet();
}

void TFmeNodeDataView::dmRequestPost(unsigned long id, KyVariant& params) {
    if (TDmNodeData* nd = nodeDataGet()) nd->dmRequestPost(id, params);
}

bool TFmeNodeDataView::isLinked() const {
    TDmNodeData* nd = nodeDataGet();
    return nd && nd->isHyperLinked();
}

// Display.

void TFmeNodeDataView::onNodeDataStateChange(unsigned long state) {
    // Stalled changes only the badge and leaves the prompt as it was: online then stalled keeps
    // the content, while offline then stalled keeps the prompt.
    switch (state) {
        case TDmNodeData::stateOffline:
            TFmeInteractiveMenu::imgUpdate(imgOnlineState_, "stateNotConnected");
            noDataPromptShow(true);
            break;
        case TDmNodeData::stateStalled:
            TFmeInteractiveMenu::imgUpdate(imgOnlineState_, "stateConnectionStalled");
            break;
        case TDmNodeData::stateOnline:
            TFmeInteractiveMenu::imgUpdate(imgOnlineState_, "stateConnected");
            noDataPromptShow(false);
            break;
        default:
            break;
    }
}

void TFmeNodeDataView::linkHandleUpdate(bool linked) {
    // An empty name clears the handle image when unlinked; the menu's link image names the action
    // that reverses the current state.
    TFmeInteractiveMenu::imgUpdate(handle_, linked ? "linked" : "");
    imenu_->imageLinkNameSet(linked ? "actDataUnlink_" : "actDataLink_");
}

void TFmeNodeDataView::noDataPromptShow(bool show) {
    layContents_->setVisible(!show);
    txtNoDataPrompt_->setVisible(show);
}

void TFmeNodeDataView::doApplyStyles() {
    TFmeModuleViewPane::doApplyStyles();
    KyUtilities::styleApply(txtNoDataPrompt_, rArea_, true);
}

// Responses.

void TFmeNodeDataView::onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) {
    switch (id) {
        // The view detaches from its parent and releases itself, so nothing of it may be used
        // after this case.
        case FromDmNodeData::fromDmNodeDataDestroyed:
            nodeDataSet(nullptr);
            KyControl::parentSet(this, nullptr);
            KyControl::release(this);
            break;
        case FromDmNodeData::fromDmNodeDataHyperLinked:
            linkHandleUpdate(true);
            break;
        case FromDmNodeData::fromDmNodeDataHyperUnlinked:
            linkHandleUpdate(false);
            break;
        case FromDmNodeData::fromDmNodeDataOnlineState:
            // Item 1 holds the new state; a payload shorter than two items is ignored.
            if (payload.size() > 1) onNodeDataStateChange(payload[1].asUInt32());
            break;
        default:
            break;
    }
}

// Actions.

void TFmeNodeDataView::actDataUnlink_Update(KyAction* sender) {
    sender->setEnabled(isLinked());
}

void TFmeNodeDataView::actDataUnlink_Execute(KyAction*) {
    // moduleAs yields null unless the module is a TDmNodeDataGui, and then the action does
    // nothing.
    if (auto* gui = binding_.moduleAs<TDmNodeDataGui>()) gui->hyperLinkResetWithPrompt();
}

void TFmeNodeDataView::actDataView_Update(KyAction* sender) {
    sender->setEnabled(nodeDataGet() != nullptr);
}

void TFmeNodeDataView::actDataView_Execute(KyAction*) {
    if (TDmNodeData* nd = nodeDataGet()) nd->dataView();
}

void TFmeNodeDataView::actDataLink_Update(KyAction* sender) {
    TDmNodeData* nd = nodeDataGet();
    sender->setEnabled(nd && !nd->isHyperLinked());
}

void TFmeNodeDataView::actDataLink_Execute(KyAction*) {
    // Requests linking mode by event, tagged with this tile's id, instead of switching the mode
    // directly.
    KyEventDispatcher::eventPost(ModuleViewEvents::category, ModuleViewEvents::moduleViewModeSet,
                                 ModuleViewEvents::payload(idGet(), ModuleViewEvents::modeLinking));
}

void TFmeNodeDataView::actModuleRemove_Update(KyAction* sender) {
    TDmNodeData* nd = nodeDataGet();
    sender->setEnabled(nd && !nd->isActive());
}

void TFmeNodeDataView::actModuleRemove_Execute(KyAction*) {
    if (auto* gui = binding_.moduleAs<TDmNodeDataGui>()) gui->removeWithPrompt();
}

void TFmeNodeDataView::actModuleLayout_Execute(KyAction*) {
    TFmeWorkspaceModulesView::layoutModeRequest(true);
}

bool TFmeNodeDataView::menuLongClickHandle(unsigned long item) {
    // The pane gets the item first; when it handles the item, nothing else runs.
    if (TFmeModuleViewPane::menuLongClickHandle(item)) return true;
    if (item == KyInteractiveMenuGeometry::hotLayout) {
        TFmeWorkspaceModulesView::layoutModeRequest(true);
    } else if (item == KyInteractiveMenuGeometry::hotLink) {
        if (isLinked())
            actDataUnlink_Execute(actDataUnlink_);
        else
            actDataLink_Execute(actDataLink_);
    }
    // Every item counts as handled, including items that match neither branch.
    return true;
}

// Linking, as the source.

void TFmeNodeDataView::linkingModeStart() {
    KyGlyph* hint = hintGlyphGet();
    // The hint image is set before the pane starts linking mode; its hit test, tag and cursor are
    // set after it. linkDragHandle acts only while the tag is non-empty and the hit test is on.
    TFmeInteractiveMenu::imgUpdate(hint, "hintTileLinkSource");
    TFmeModuleViewPane::linkingModeStart();
    KyControl::hitTestSet(hint, true);
    KyControl::tagStringSet(hint, idGet());
    hint->setCursor(Qt::PointingHandCursor);
}

void TFmeNodeDataView::linkingModeStop() {
    TFmeModuleViewPane::linkingModeStop();
    KyGlyph* hint = hintGlyphGet();
    // Clearing the tag makes linkDragHandle ignore the hint from here on; disarming drops a press
    // that is still pending.
    KyControl::tagStringSet(hint, {});
    hint->unsetCursor();
    dragArmed_ = false;
}

bool TFmeNodeDataView::eventFilter(QObject* watched, QEvent* e) {
    // Only hint events that linkDragHandle consumes stop here; every other event reaches the
    // pane's filter.
    if (watched == hintGlyphGet() && linkDragHandle(e)) return true;
    return TFmeModuleViewPane::eventFilter(watched, e);
}

bool TFmeNodeDataView::linkDragHandle(QEvent* e) {
    KyGlyph* hint = hintGlyphGet();
    const KyString nodeId = KyControl::tagStringGet(hint);
    if (nodeId.isEmpty() || !KyControl::hitTestGet(hint)) return false;
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseMove)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    // A left press arms the drag and records its start. A press of another button drops through to
    // the check below and is not consumed.
    if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        dragStart_ = me->position().toPoint();
        dragArmed_ = true;
        return true;
    }
    // Any release disarms, so a press and release without enough movement never drags.
    if (e->type() == QEvent::MouseButtonRelease) {
        dragArmed_ = false;
        return true;
    }
    if (e->type() != QEvent::MouseMove || !dragArmed_) return false;
    // Short moves are swallowed. For example, from (10,10) to (14,13) is 4+3=7, which is under a
    // start distance of 10, so the drag keeps waiting.
    if ((me->position().toPoint() - dragStart_).manhattanLength() <
        QApplication::startDragDistance())
        return true;
    // Disarmed before exec, so moves after the drag returns need a new press.
    dragArmed_ = false;
    auto* mime = new QMimeData;
    mime->setData(linkMimeType, nodeId.qt().toUtf8());
    auto* drag = new QDrag(hint);
    drag->setMimeData(mime);
    // The drag gets a pixmap of the hint only when the hint has images.
    if (hint->imagesGet()) drag->setPixmap(hint->grab());
    // The drop target links; what the drag returns tells nothing more.
    drag->exec(Qt::LinkAction);
    return true;
}
