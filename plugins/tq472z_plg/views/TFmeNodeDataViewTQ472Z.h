#pragma once
// The TQ-472Z's workspace tile: the data view of the module's view mode,
// built only when the module announces the mode (fromDmNodeDataViewMode), so nothing
// shows before the first announcement, and built anew on the first one after
// every offline period; the battery, bound but not shown; the mode, reset,
// outdoor background and save actions. GUI thread only.
#include "coregui/meter/TFmeNodeDataViewMeter.h"

class TDmNodeDataTQ472Z;

class TFmeNodeDataViewTQ472Z : public TFmeNodeDataViewMeter {
    Q_OBJECT
public:
    explicit TFmeNodeDataViewTQ472Z(TComponent* owner = nullptr);
    static TFrame* create(TComponent* owner);

    // With node data the tile asks for the working mode, then the view mode
    // (toDmNodeDataOpmodeQuery, toDmNodeDataViewModeQuery).
    void onNodeDataSet() override;
    // Offline: the next view-mode announcement builds a new data view.
    void onNodeDataStateChange(unsigned long state) override;
    void onDmResponse(unsigned long id, const std::vector<KyVariant>& payload) override;

    // The data view for the mode: the 50 Hz one for any mode but 0.
    void dataFrameCreate(unsigned long mode);
    // Builds the data view unless it was built for this mode already.
    void viewModeShow(unsigned long mode);
    int32_t shownViewModeGet() const { return shownViewMode_; }

    KyAction* actModeConstGeo_ = nullptr;
    KyAction* actMode50Hz_ = nullptr;
    KyAction* actActionReset_ = nullptr;
    KyAction* actActionBgndSave_ = nullptr;
    KyAction* actActionBgndReset_ = nullptr;

private:
    void actionsCreate();
    // Both mode actions: enabled while the module is in the other mode.
    void actMode_Update(KyAction* sender);
    // The module when it is a TQ-472Z and online, else null.
    TDmNodeDataTQ472Z* meterTQ472ZonlineGet() const;
    // A named device request without parameters to the tile's node.
    void deviceRequestPost(const char* name);

    int32_t shownViewMode_ = -1;  // the mode the data view was built for; -1: build anew
};
