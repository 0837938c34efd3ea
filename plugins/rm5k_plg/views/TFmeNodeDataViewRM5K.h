#pragma once
// The RM-05-K's workspace tile: the data frame for the module's working mode
// (rebuilt on every announcement, response 1), "No data available" while
// there is none, and the battery in the status area. GUI thread only: the
// subscriber is served by the core's event pump.
#include <memory>

#include "coregui/views/TFmeNodeDataView.h"

class KyEventIntf;
class QAction;
class QLabel;
class TFmePowerMeter;
class TDmNodeDataRM5K;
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
    // Enables each action by the module's class, state and working mode.
    void actionsUpdate();

    QAction* actOpmodeIlluminanceSet_ = nullptr;
    QAction* actOpmodeLuminanceSet_ = nullptr;
    QAction* actDataSave_ = nullptr;
    QAction* actOpmodeNormalSet_ = nullptr;
    QAction* actOpmodeBgndTrimSet_ = nullptr;
    QAction* actOpmodeAutonomous_ = nullptr;
    QAction* actNodeFindme_ = nullptr;

    QWidget* layContents_ = nullptr;
    QLabel* lblNoData_ = nullptr;
    QWidget* layExtra_ = nullptr;
    TFmePowerMeter* pwr_ = nullptr;
    TFmeRM5KdataViewStd* dataFrame = nullptr;

private:
    class EventSubscriber;
    void dataFrameCreate(unsigned long mode);
    void actionsCreate();
    QAction* actionAdd(const char* name, const char* category, const char* text, const char* hint,
                       void (TFmeNodeDataViewRM5K::*execute)());
    // The module when it is an RM-05-K and online, else null.
    TDmNodeDataRM5K* meterOnline() const;
    void kindRequest(uint32_t kind);
    void illuminanceRequest();
    void luminanceRequest();
    void normalSet();
    void bgndTrimSet();
    void autonomousSet();
    void modifierSet(uint32_t modifier);
    void actDataSave_Execute();
    void actNodeFindme_Execute();
    void eventHandle(KyEventIntf& evt);

    std::unique_ptr<EventSubscriber> subscriber_;
};
