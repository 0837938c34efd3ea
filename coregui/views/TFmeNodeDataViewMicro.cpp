/*
 * Builds a compact node-data tile directly on the module view base: a 280×60 frame with the
 * interactive menu, a connection badge over it and the module's id beside it, plus unlink and view
 * actions. Binding follows the full view but shows no handle glyph, and the menu's long click is
 * off. The subscriber passes responses to onDmResponse, which tracks only the online state and the
 * module's destruction; on destruction the tile releases itself. A style change of rArea_
 * reapplies the id's style through the event filter.
 */
#include "coregui/views/TFmeNodeDataViewMicro.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/events/TrovikEvents.h"
#include "coregui/views/KyModuleViewSubscriber.h"
#include "coregui/views/TDmNodeDataGui.h"
#include "kycore/KyEventIntf.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore_gui/KyAction.h"
#include "kycore_gui/KyActionList.h"
#include "kycore_gui/KyControl.h"
#include "kycore_gui/KyGlyph.h"
#include "kycore_gui/KyUtilities.h"

using TrovikEvents::FromDmNodeData;

class TFmeNodeDataViewMicro::EventSubscriber : public KyModuleViewSubscriber {
public:
    // The lambda holds the view by reference; the destructor resets the subscriber after
    // unbinding, so the lambda never runs on a dead view.
    explicit EventSubscriber(TFmeNodeDataViewMicro& view)
        : KyModuleViewSubscriber(FromDmNodeData::category, 1000, view,
                                 [&view](unsigned long id, const std::vector<KyVariant>& payload) {
                                     view.onDmResponse(id, payload);
                                 }) {}
};

TFmeNodeDataViewMicro::TFmeNodeDataViewMicro(TComponent* owner) : TFmeModuleViewBase(owner) {
    subscriber_ = std::make_unique<EventSubscriber>(*this);
    formBuild();
    KyControl::hitTestSet(this, false);
    imenu_->longClickEnabled = false;
    stateGlyphAttach(imgOnlineState_);
    // Lets eventFilter see rArea_'s style changes.
    rArea_->installEventFilter(this);
}

TFmeNodeDataViewMicro::~TFmeNodeDataViewMicro() {
    nodeDataSet(nullptr);
    subscriber_.reset();
}

void TFmeNodeDataViewMicro::formBuild() {
    resize(280, 60);
    auto* frameLay = new QVBoxLayout(this);
    frameLay->setContentsMargins(0, 0, 0, 0);
    rArea_ = new QFrame(this);
    rArea_->setObjectName("rArea_");
    rArea_->setAttribute(Qt::WA_StyledBackground);
    KyControl::hitTestSet(rArea_, false);
    KyControl::styleLookupSet(rArea_, "moduleViewMicro");
    frameLay->addWidget(rArea_);
    auto* lay = new QHBoxLayout(rArea_);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(4);
    layMenu_ = new QWidget(rArea_);
    layMenu_->setObjectName("layMenu_");
    layMenu_->setFixedSize(50, 52);
    KyControl::hitTestSet(layMenu_, false);
    auto* menuLay = new QVBoxLayout(layMenu_);
    menuLay->setContentsMargins(0, 0, 0, 0);
    // The interactive menu moves into layMenu_; the badge at (24,24) then overlaps the menu's
    // lower right inside the 50×52 strip.
    KyControl::parentSet(imenu_, layMenu_);
    menuLay->addWidget(imenu_);
    imgOnlineState_ = new KyGlyph(layMenu_);
    imgOnlineState_->setObjectName("imgOnlineState_");
    imgOnlineState_->setGeometry(24, 24, 30, 30);
    KyControl::hitTestSet(imgOnlineState_, false);
    txtId_ = new QLabel(rArea_);
    txtId_->setObjectName("txtId_");
    txtId_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    KyControl::styleNameSet(txtId_, "header_txt");
    KyControl::hitTestSet(txtId_, false);
    lay->addWidget(layMenu_);
    lay->addWidget(txtId_, 1);

    using V = TFmeNodeDataViewMicro;
    // Only unlink and view exist here; this tile offers no link, remove or layout actions.
    KyModuleViewBinding::actionsMake<V>(
        this,
        {
            {&actDataUnlink_, "actDataUnlink_", nullptr, "Unlink", "Unlink data from hyper module",
             &V::actDataUnlink_Execute, &V::actDataUnlink_Update},
            {&actDataView_, "actDataView_", nullptr, "View", "View saved data",
             &V::actDataView_Execute, &V::actDataView_Update},
        });
}

bool TFmeNodeDataViewMicro::moduleBind(TDmModule* module) {
    auto* m = qobject_cast<TDmNodeData*>(module);
    if (!m) return false;
    nodeDataSet(m);
    return true;
}

void TFmeNodeDataViewMicro::nodeDataSet(TDmNodeData* nodeData) {
    // A false moduleSet stops here and skips onNodeDataSet too; the empty list shows no handle
    // glyph.
    if (!binding_.moduleSet(nodeData, nodeData ? nodeData->idGet() : KyString())) return;
    if (nodeData) {
        txtId_->setText(nodeData->idEssentialGet().qt());
        binding_.imagesShow({});
        menuBuild();
        statusImagesInit();
        onNodeDataStateChange(nodeData->stateGet());
    } else {
        menuCleanup();
        binding_.imagesShow({});
    }
    onNodeDataSet();
}

void TFmeNodeDataViewMicro::onNodeDataStateChange(unsigned long state) {
    // The state indexes the names, so 0 gives "stateNotConnected" and 2 gives "stateConnected". A
    // state of 3 or more leaves the badge unchanged, and no prompt is toggled.
    static const char* const names[] = {"stateNotConnected", "stateConnectionStalled",
                                        "stateConnected"};
    if (state < std::size(names)) TFmeInteractiveMenu::imgUpdate(imgOnlineState_, names[state]);
}

void TFmeNodeDataViewMicro::onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) {
    // Once detached and released, the tile must not be used after this branch.
    if (id == FromDmNodeData::fromDmNodeDataDestroyed) {
        nodeDataSet(nullptr);
        KyControl::parentSet(this, nullptr);
        KyControl::release(this);
    } else if (id == FromDmNodeData::fromDmNodeDataOnlineState && payload.size() > 1) {
        onNodeDataStateChange(payload[1].asUInt32());
    }
}

void TFmeNodeDataViewMicro::doAsignStyles() {
    KyUtilities::styleApply(txtId_, rArea_, true);
}

void TFmeNodeDataViewMicro::rArea_ApplyStyleLookup(QObject*) {
    doAsignStyles();
}

bool TFmeNodeDataViewMicro::eventFilter(QObject* watched, QEvent* e) {
    // The StyleChange is still passed to the base filter, whose result is returned.
    if (watched == rArea_ && e->type() == QEvent::StyleChange) rArea_ApplyStyleLookup(rArea_);
    return TFmeModuleViewBase::eventFilter(watched, e);
}

void TFmeNodeDataViewMicro::actDataUnlink_Execute(KyAction*) {
    if (auto* gui = binding_.moduleAs<TDmNodeDataGui>()) gui->hyperLinkResetWithPrompt();
}

void TFmeNodeDataViewMicro::actDataUnlink_Update(KyAction* sender) {
    TDmNodeData* nd = nodeDataGet();
    // Enabled only while a module is bound and hyper-linked.
    sender->setEnabled(nd && nd->isHyperLinked());
}

void TFmeNodeDataViewMicro::actDataView_Execute(KyAction*) {
    if (TDmNodeData* nd = nodeDataGet()) nd->dataView();
}

void TFmeNodeDataViewMicro::actDataView_Update(KyAction* sender) {
    sender->setEnabled(nodeDataGet() != nullptr);
}
