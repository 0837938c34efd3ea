#pragma once
// The GRY-01's workspace tile: a data frame for the class of the module's
// live reading (the standard frame, built at once, showing illuminance or
// luminance by the view mode; the trimming frame while the meter trims its
// background), the view-mode and working-mode actions. GUI thread only.
#include "coregui/meter/TFmeNodeDataViewMeter.h"

class TDmNodeDataGry;
class TFmeGryDataViewStd;

class TFmeNodeDataViewGry : public TFmeNodeDataViewMeter {
    Q_OBJECT
public:
    explicit TFmeNodeDataViewGry(TComponent* owner = nullptr);
    static TFrame* create(TComponent* owner);

    // Binding asks the module for its working mode and view mode.
    void onNodeDataSet() override;
    // 3 shows the view mode, 11 rebuilds the frame for the new live class
    // (throwing for a class it has no frame for); 1 shows nothing.
    void onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) override;

    // The frame for the live class ("" or "GRY01_Data": standard, "GRY01_DataWoBgnd":
    // trimming); any other class leaves none and throws KyException.
    void dataFrameCreate(const KyString& liveClassName);
    void dataFrameRelease();
    // The standard frame shows illuminance for view mode 0, luminance for others.
    void viewModeShow(unsigned long viewMode);
    // The data frame when it is the standard one, else null.
    TFmeGryDataViewStd* stdFrameGet() const;

    KyAction* actVopmodeIllum_ = nullptr;
    KyAction* actVopmodeLum_ = nullptr;
    KyAction* actOpmodeNormalSet_ = nullptr;
    KyAction* actOpmodeBgndTrimSet_ = nullptr;
    KyAction* actOpmodeAutonomous_ = nullptr;

private:
    void actionsCreate();
    // The module when it is a GRY-01 and online, else null.
    TDmNodeDataGry* meterGryOnlineGet() const;
    void viewModeRequest(uint32_t viewMode);
    void opmodeSet(uint32_t mode);
    // Enabled while the module is online and the standard frame shows the
    // other quantity (illuminance shown: true).
    KyAction::Handler viewModeEnabledWhile(bool illuminanceShown);
    // Enabled while the module is an online GRY-01 not in that working mode.
    KyAction::Handler opmodeEnabledUnless(uint32_t mode);
};
