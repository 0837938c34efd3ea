#include "plugins/rm5k_plg/views/TFmeNodeDataViewRM5K.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/events/TrovikEvents.h"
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
        layContents_->layout()->addWidget(dataFrame);
        dataFrame->show();
        if (nodeDataGet()) dataFrame->sourceSet(nodeDataGet()->liveDataSourceGet());
    }
    noDataPromptShow(dataFrame == nullptr);
}

void TFmeNodeDataViewRM5K::noDataPromptShow(bool show) {
    lblNoData_->setVisible(show);
}
