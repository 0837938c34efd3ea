#include "plugins/rm5k_plg/views/TFmeNodeDataViewRM5K.h"

#include <QAction>
#include <QLabel>
#include <QVBoxLayout>

#include "core/events/TrovikEvents.h"
#include "core/workspace/KyWorkspace.h"
#include "coregui/views/TFmePowerMeter.h"
#include "kycore/KyEventIntf.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyReflectedClassContainerDataSource.h"
#include "kycore/KyStringI18n.h"
#include "kycore_gui/KyControl.h"
#include "plugins/rm5k_plg/logic/TDmNodeDataRM5K.h"
#include "plugins/rm5k_plg/views/TFmeRM5KdataViewNoBgnd.h"

using namespace TrovikEvents;

namespace {
constexpr const char* kPowerClass = "KyPowerStatus";
}  // namespace

class TFmeNodeDataViewRM5K::EventSubscriber : public KyEventSubscriber {
public:
    explicit EventSubscriber(TFmeNodeDataViewRM5K* view)
        : KyEventSubscriber(FromDmNodeData::category, 0), view_(view) {}
    void notify(KyEventIntf& evt) override { view_->eventHandle(evt); }

private:
    TFmeNodeDataViewRM5K* view_;  // owns this subscriber
};

TFmeNodeDataViewRM5K::TFmeNodeDataViewRM5K(TComponent* owner)
    : TFmeNodeDataView(owner), subscriber_(std::make_unique<EventSubscriber>(this)) {
    resize(380, 200);
    auto* root = new QVBoxLayout(this);
    layContents_ = new QWidget(this);
    layContents_->setObjectName("layContents_");
    auto* contents = new QVBoxLayout(layContents_);
    contents->setContentsMargins(0, 0, 0, 0);
    lblNoData_ = new QLabel(layContents_);
    lblNoData_->setObjectName("lblNoData_");
    lblNoData_->setAlignment(Qt::AlignCenter);
    lblNoData_->setText(KyStringI18n::translate("No data available").qt());
    contents->addWidget(lblNoData_);
    root->addWidget(layContents_, 1);
    layExtra_ = new QWidget(this);
    layExtra_->setObjectName("layExtra_");
    layExtra_->setFixedHeight(40);
    auto* extra = new QHBoxLayout(layExtra_);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->addStretch(1);
    pwr_ = new TFmePowerMeter(this);
    pwr_->setParent(layExtra_);
    pwr_->setObjectName("pwr_");
    pwr_->setAttribute(Qt::WA_TransparentForMouseEvents);
    pwr_->setFixedSize(40, 40);
    KyControl::tagStringSet(pwr_, kPowerClass);
    extra->addWidget(pwr_);
    root->addWidget(layExtra_);
    noDataPromptShow(true);
    actionsCreate();
}

QAction* TFmeNodeDataViewRM5K::actionAdd(const char* name, const char* category, const char* text,
                                         const char* hint,
                                         void (TFmeNodeDataViewRM5K::*execute)()) {
    auto* a = new QAction(KyStringI18n::translate(text).qt(), this);
    a->setObjectName(name);
    a->setProperty("category", KyStringI18n::translate(category).qt());
    a->setToolTip(KyStringI18n::translate(hint).qt());
    a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, execute] { (this->*execute)(); });
    addAction(a);
    return a;
}

void TFmeNodeDataViewRM5K::actionsCreate() {
    using V = TFmeNodeDataViewRM5K;
    actOpmodeIlluminanceSet_ = actionAdd("actOpmodeIlluminanceSet_", "Working mode", "Illuminance",
                                         "Illuminance measurments", &V::illuminanceRequest);
    actOpmodeLuminanceSet_ = actionAdd("actOpmodeLuminanceSet_", "Working mode", "Luminance",
                                       "Luminance measurements", &V::luminanceRequest);
    actDataSave_ = actionAdd("actDataSave_", "Data", "Save", "Save data", &V::actDataSave_Execute);
    actOpmodeNormalSet_ = actionAdd("actOpmodeNormalSet_", "Working mode", "Normal mode",
                                    "Resume normal measurements", &V::normalSet);
    actOpmodeBgndTrimSet_ = actionAdd("actOpmodeBgndTrimSet_", "Working mode", "Trim bgnd.",
                                      "Enter background trimming mode", &V::bgndTrimSet);
    actOpmodeAutonomous_ = actionAdd("actOpmodeAutonomous_", "Working mode", "Autonomous mode",
                                     "Start measurements in autonomous mode", &V::autonomousSet);
    actNodeFindme_ =
        actionAdd("actNodeFindme_", "Service", "Find device",
                  "Send FindMe command to audibly identify device", &V::actNodeFindme_Execute);
}

TDmNodeDataRM5K* TFmeNodeDataViewRM5K::meterOnline() const {
    auto* m = dynamic_cast<TDmNodeDataRM5K*>(nodeDataGet());
    return m && m->isActive() ? m : nullptr;
}

void TFmeNodeDataViewRM5K::actionsUpdate() {
    TDmNodeDataRM5K* m = meterOnline();
    const uint32_t mode = m ? m->opmodeGet() : 0;
    const uint32_t kind = mode & TDmNodeDataRM5K::kindMask;
    const bool measuring = m && (mode & 0x0E) >= 2;
    actOpmodeIlluminanceSet_->setEnabled(m && kind > 2);
    actOpmodeLuminanceSet_->setEnabled(m && kind > 1 && kind != 3);
    auto* gui = dynamic_cast<TDmNodeDataGui*>(nodeDataGet());
    actDataSave_->setEnabled(gui && gui->canSave());
    actOpmodeNormalSet_->setEnabled(measuring && (mode & 0x30) != 0);
    actOpmodeBgndTrimSet_->setEnabled(measuring && !(mode & TDmNodeDataRM5K::modTrimming));
    actOpmodeAutonomous_->setEnabled(measuring && !(mode & TDmNodeDataRM5K::modAutonomous));
    actNodeFindme_->setEnabled(nodeDataGet() && nodeDataGet()->isActive());
}

// The kind goes through the module (request 1), which sends it to the device.
void TFmeNodeDataViewRM5K::kindRequest(uint32_t kind) {
    TDmNodeDataRM5K* m = meterOnline();
    if (!m) return;
    KyVariant p = KyVariant::collection({(m->opmodeGet() & 0xF0) | kind});
    m->dmRequestPost(ToDmNodeData::toDmNodeDataOpmodeSet, p);
}

void TFmeNodeDataViewRM5K::modifierSet(uint32_t modifier) {
    if (TDmNodeDataRM5K* m = meterOnline())
        m->opmodeRpcPost((m->opmodeGet() & TDmNodeDataRM5K::kindMask) | modifier);
}

void TFmeNodeDataViewRM5K::illuminanceRequest() {
    kindRequest(TDmNodeDataRM5K::kindIlluminance);
}
void TFmeNodeDataViewRM5K::luminanceRequest() {
    kindRequest(TDmNodeDataRM5K::kindLuminance);
}
void TFmeNodeDataViewRM5K::normalSet() {
    modifierSet(0);
}
void TFmeNodeDataViewRM5K::bgndTrimSet() {
    modifierSet(TDmNodeDataRM5K::modTrimming);
}
void TFmeNodeDataViewRM5K::autonomousSet() {
    modifierSet(TDmNodeDataRM5K::modAutonomous);
}

void TFmeNodeDataViewRM5K::actDataSave_Execute() {
    if (auto* gui = dynamic_cast<TDmNodeDataGui*>(nodeDataGet())) gui->saveWithPrompt();
}

void TFmeNodeDataViewRM5K::actNodeFindme_Execute() {
    if (nodeDataGet() && nodeDataGet()->isActive())
        KyWorkspace::rpcRequestPost(nodeDataGet()->idGet(), TDmNodeDataRM5K::rpcFindMe);
}

// The frames go before the subscriber could reach them.
TFmeNodeDataViewRM5K::~TFmeNodeDataViewRM5K() {
    subscriber_.reset();
}

TFrame* TFmeNodeDataViewRM5K::create(TComponent* owner) {
    return new TFmeNodeDataViewRM5K(owner);
}

void TFmeNodeDataViewRM5K::nodeDataSet(TDmNodeData* nodeData) {
    TFmeNodeDataView::nodeDataSet(nodeData);
    onNodeDataSet();
    actionsUpdate();
}

void TFmeNodeDataViewRM5K::onNodeDataSet() {
    TDmNodeData* nd = nodeDataGet();
    if (nd) {
        pwr_->sourceSet(nd->dataSourceFind(KyControl::tagStringGet(pwr_)));
        pwr_->onlineSet(nd->stateGet() != TDmNodeData::stateOffline);
        if (dataFrame) dataFrame->sourceSet(nd->liveDataSourceGet());
        return;
    }
    pwr_->sourceSet(nullptr);
    pwr_->onlineSet(false);
    if (dataFrame) dataFrame->sourceSet(nullptr);
}

void TFmeNodeDataViewRM5K::onNodeDataStateChange(unsigned long state) {
    pwr_->onlineSet(state != TDmNodeData::stateOffline);
}

void TFmeNodeDataViewRM5K::eventHandle(KyEventIntf& evt) {
    TDmNodeData* nd = nodeDataGet();
    const KyVariant payload = evt.payloadGet();
    if (!nd || FromDmNodeData::moduleIdOf(payload) != nd->idGet()) return;
    onDmResponse(evt.idGet(), payload);
}

void TFmeNodeDataViewRM5K::onDmResponse(unsigned long id, const KyVariant& payload) {
    if (id == FromDmNodeData::fromDmNodeDataOpmode)
        dataFrameCreate(itemOf(payload, 1).asUInt32());
    else if (id == FromDmNodeData::fromDmNodeDataOnlineState)
        onNodeDataStateChange(itemOf(payload, 1).asUInt32());
    actionsUpdate();
}

void TFmeNodeDataViewRM5K::dataFrameCreate(unsigned long mode) {
    if (dataFrame) {
        dataFrame->setParent(nullptr);
        dataFrame->sourceSet(nullptr);
        delete dataFrame;
        dataFrame = nullptr;
    }
    if ((mode & 0x0E) >= 2) {
        dataFrame = (mode & TDmNodeDataRM5K::modTrimming) ? new TFmeRM5KdataViewNoBgnd(this, mode)
                                                          : new TFmeRM5KdataViewStd(this, mode);
        dataFrame->layoutLoad();
        dataFrame->setParent(layContents_);
        static_cast<QVBoxLayout*>(layContents_->layout())
            ->insertWidget(0, dataFrame, 1, Qt::AlignTop);
        dataFrame->show();
        if (nodeDataGet()) dataFrame->sourceSet(nodeDataGet()->liveDataSourceGet());
    }
    noDataPromptShow(dataFrame == nullptr);
}

void TFmeNodeDataViewRM5K::noDataPromptShow(bool show) {
    lblNoData_->setVisible(show);
}
