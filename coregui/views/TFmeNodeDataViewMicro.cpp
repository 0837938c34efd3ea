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
#include "kycore_gui/KyI18nTreeTranslator.h"

using TrovikEvents::FromDmNodeData;

class TFmeNodeDataViewMicro::EventSubscriber : public KyModuleViewSubscriber {
public:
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
    connect(imgOnlineState_, &KyGlyph::changed, this,
            [this](KyGlyph* g) { onStateGlyphChanged(g); });
    // The badge keeps to the icon's corner as the icon is laid out.
    imenu_->installEventFilter(this);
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

    actDataUnlink_ = new KyAction(acts_, "actDataUnlink_");
    KyI18nTreeTranslator::textSet(actDataUnlink_, "text", "Unlink");
    KyI18nTreeTranslator::textSet(actDataUnlink_, "hint", "Unlink data from hyper module");
    actDataUnlink_->setEnabled(false);
    actDataUnlink_->onExecuteSet([this](KyAction* a) { actDataUnlink_Execute(a); });
    actDataUnlink_->onUpdateSet([this](KyAction* a) { actDataUnlink_Update(a); });
    actDataView_ = new KyAction(acts_, "actDataView_");
    KyI18nTreeTranslator::textSet(actDataView_, "text", "View");
    KyI18nTreeTranslator::textSet(actDataView_, "hint", "View saved data");
    actDataView_->setEnabled(false);
    actDataView_->onExecuteSet([this](KyAction* a) { actDataView_Execute(a); });
    actDataView_->onUpdateSet([this](KyAction* a) { actDataView_Update(a); });
}

bool TFmeNodeDataViewMicro::moduleBind(TDmModule* module) {
    auto* m = qobject_cast<TDmNodeData*>(module);
    if (!m) return false;
    nodeDataSet(m);
    return true;
}

void TFmeNodeDataViewMicro::nodeDataSet(TDmNodeData* nodeData) {
    // The module may be gone already (its pointer then reads null): the
    // view still unbinds.
    if (nodeData == nodeData_ && (nodeData || !bound_)) return;
    nodeData_ = nodeData;
    bound_ = nodeData != nullptr;
    if (nodeData) {
        id_ = nodeData->idGet();
        setObjectName(nodeData->idSafeGet().qt());
        txtId_->setText(nodeData->idEssentialGet().qt());
        imenu_->imagesSet(imagesSmallGet());
        imenu_->iconsSet(imagesBigGet());
        menuBuild();
        statusImagesInit();
        onNodeDataStateChange(nodeData->stateGet());
    } else {
        menuCleanup();
        imenu_->imagesSet(nullptr);
        imenu_->iconsSet(nullptr);
    }
    onNodeDataSet();
}

KyImageList* TFmeNodeDataViewMicro::imagesSmallGet() const {
    auto* gui = qobject_cast<TDmNodeDataGui*>(nodeData_.data());
    return gui ? gui->imgsSmall_ : nullptr;
}

KyImageList* TFmeNodeDataViewMicro::imagesMedGet() const {
    auto* gui = qobject_cast<TDmNodeDataGui*>(nodeData_.data());
    return gui ? gui->imgsMed_ : nullptr;
}

KyImageList* TFmeNodeDataViewMicro::imagesBigGet() const {
    auto* gui = qobject_cast<TDmNodeDataGui*>(nodeData_.data());
    return gui ? gui->imgsBig_ : nullptr;
}

void TFmeNodeDataViewMicro::doStatusImagesInit() {
    imgOnlineState_->imagesSet(imagesSmallGet());
}

void TFmeNodeDataViewMicro::onNodeDataStateChange(unsigned long state) {
    static const char* const names[] = {"stateNotConnected", "stateConnectionStalled",
                                        "stateConnected"};
    if (state < std::size(names)) TFmeInteractiveMenu::imgUpdate(imgOnlineState_, names[state]);
}

void TFmeNodeDataViewMicro::onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) {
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
    if (watched == rArea_ && e->type() == QEvent::StyleChange) rArea_ApplyStyleLookup(rArea_);
    if (watched == imenu_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) {
        onStateGlyphChanged(imgOnlineState_);
        imgOnlineState_->raise();
    }
    return TFmeModuleViewBase::eventFilter(watched, e);
}

void TFmeNodeDataViewMicro::actDataUnlink_Execute(KyAction*) {
    if (auto* gui = qobject_cast<TDmNodeDataGui*>(nodeData_.data()))
        gui->hyperLinkResetWithPrompt();
}

void TFmeNodeDataViewMicro::actDataUnlink_Update(KyAction* sender) {
    sender->setEnabled(nodeData_ && nodeData_->isHyperLinked());
}

void TFmeNodeDataViewMicro::actDataView_Execute(KyAction*) {
    if (nodeData_) nodeData_->dataView();
}

void TFmeNodeDataViewMicro::actDataView_Update(KyAction* sender) {
    sender->setEnabled(nodeData_ != nullptr);
}
