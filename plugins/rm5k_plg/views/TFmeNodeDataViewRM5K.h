#pragma once
// The RM-05-K's workspace tile: the data frame for the module's working mode
// (rebuilt on every announcement, response 1), "No data available" while
// there is none, and the battery in the status area. GUI thread only: the
// subscriber is served by the core's event pump.
#include <memory>

#include "coregui/views/TFmeNodeDataView.h"

class KyEventIntf;
class QLabel;
class TFmePowerMeter;
class TFmeRM5KdataViewStd;

class TFmeNodeDataViewRM5K : public TFmeNodeDataView {
    Q_OBJECT
public:
    explicit TFmeNodeDataViewRM5K(TComponent* owner = nullptr);
    ~TFmeNodeDataViewRM5K() override;
    static TFrame* create(TComponent* owner);

    void nodeDataSet(TDmNodeData* nodeData) override;
    virtual void onNodeDataSet();
    virtual void onNodeDataStateChange(unsigned long state);
    virtual void onDmResponse(unsigned long id, const KyVariant& payload);

    void noDataPromptShow(bool show);

    QWidget* layContents_ = nullptr;
    QLabel* lblNoData_ = nullptr;
    QWidget* layExtra_ = nullptr;
    TFmePowerMeter* pwr_ = nullptr;
    TFmeRM5KdataViewStd* dataFrame = nullptr;

private:
    class EventSubscriber;
    void dataFrameCreate(unsigned long mode);
    void eventHandle(KyEventIntf& evt);

    std::unique_ptr<EventSubscriber> subscriber_;
};
