#pragma once
// What the five meter modules share: the live data source holding the
// device's current reading, the tags every record of a meter carries
// ("appliance_id" the device, "hub_id" "trovik", both locked), saving the
// prompt's snapshot or else the live reading, and the device's answers and
// the views' requests. How an answer is read (working mode, view mode, live
// class, data table) is the family's headless logic (KyMeterLogic), which
// this module holds and serves: it keeps the source and the tags and tells
// the views what the logic decided.
//
// How a family plugs in:
// - derive its module from TDmNodeDataMeter, passing the creator of its
//   logic; the logic's family row names its live-data class and its device
//   request numbers (0: the family has no such request; without a
//   set-working-mode number toDmNodeDataOpmodeSet is ignored; with viewModes
//   the module keeps a view mode and takes toDmNodeDataViewModeSet and
//   toDmNodeDataViewModeQuery) and chooses the data table;
// - read its answers its own way in its logic class;
// - take further view requests in onDmRequest and pass the others here;
// - add its pictures with imagesAdd (one per tile action, and "icon").
// GUI thread only: answers and requests come from the core's event pump.
#include <memory>

#include "core/families/TrovikFamilies.h"
#include "core/meter/KyMeterLogic.h"
#include "coregui/views/TDmNodeDataGui.h"

class KyReflectedClassContainerDataSource;

class TDmNodeDataMeter : public TDmNodeDataGui {
    Q_OBJECT
public:
    using LogicCreator = std::unique_ptr<KyMeterLogic> (*)(KyMeterLogic::Host& host);
    static constexpr uint32_t rpcFindMe = TrovikFamilies::kReqFindMe;
    static constexpr const char* hubId = "trovik";

    // The live source starts on the family's first live class.
    TDmNodeDataMeter(TComponent* owner, const KyString& nodeId, unsigned long devType,
                     unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node,
                     LogicCreator logicCreate);
    // Empties the live source, then frees it.
    ~TDmNodeDataMeter() override;

    // The family's data table for the working mode and the view mode.
    KyString dtableNameGet() const override;
    bool canSave() const override;
    KyReflectedClassDataSource* liveDataSourceGet() override;
    void doLocalTagsPrepare() override;
    // Stores the prompt's snapshot, else the live object, into dtableNameGet();
    // throws when it stored nothing (no reading, or one without a time stamp).
    void doSave(int64_t sessionId, TFDDataSet* tags) override;
    // Working-mode and live-data answers go to the logic; always true.
    bool tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                  bool custom) override;
    // toDmNodeDataOpmodeSet (with a set number), toDmNodeDataOpmodeQuery, and
    // the view mode's set and query (with viewModes); every other id is
    // ignored, toDmNodeDataOnlineStateQuery included.
    void onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) override;

    uint32_t opmodeGet() const { return logic_->opmodeGet(); }
    uint32_t viewModeGet() const { return logic_->viewModeGet(); }
    const KyDeviceFamily& familyGet() const { return logic_->familyGet(); }
    const KyMeterLogic& logicGet() const { return *logic_; }
    // Asks the device for the working mode; its answer is not read: the
    // device reports the new mode when polled next. Nothing without a set number.
    void opmodeRpcPost(unsigned long mode);
    // Stores the view mode (also an unchanged one), prepares the tags of its
    // data table again and answers fromDmNodeDataViewMode.
    void viewModeSet(unsigned long mode);
    // fromDmNodeDataOpmode [opmode], fromDmNodeDataViewMode [viewMode].
    void opmodeResponsePost();
    void viewModeResponsePost();

protected:
    // A new working mode: stored, the family reacts, the live source is
    // emptied and fromDmNodeDataOpmode posted; an unchanged one does nothing.
    void opmodeUpdate(unsigned long mode);
    // Puts the object (null: none) into the live source, after the family's checks.
    void liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj);
    // The prompt's snapshot while its save runs, else the live object.
    KyIntfPtr<KyReflectedClassIntf> objectToSaveGet() const;
    // Adds to the small list one picture per named tile action, from the
    // family's resource folder (":/rm5k_plg") or else the meters' shared one,
    // and makes the folder's "icon" the 50 px device picture of the big list.
    void imagesAdd(const QString& folder, const std::vector<const char*>& actionNames);

    KyReflectedClassContainerDataSource* liveSource_ = nullptr;  // owned; replaced by class

private:
    class LogicHost;
    std::unique_ptr<LogicHost> host_;
    std::unique_ptr<KyMeterLogic> logic_;
};
