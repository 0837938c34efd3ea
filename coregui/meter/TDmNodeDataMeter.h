#pragma once
// What the five meter modules share: the working mode the device last
// reported, the live data source holding the device's current reading, the
// tags every record of a meter carries ("appliance_id" the device,
// "hub_id" "trovik", both locked), saving the prompt's snapshot or else the
// live reading, and the reading of the device's answers.
//
// How a family plugs in:
// - derive its module from TDmNodeDataMeter, passing a Family that names its
//   live-data class and its device request numbers (0: the family has no
//   such request; without a set-working-mode number request 1 is ignored;
//   with viewModes the module keeps a view mode and takes requests 3 and 4);
// - override dtableNameGet (the data table by opmode_ or viewMode_);
// - react to a new working mode in opmodeChanged (before the live source is
//   emptied and response 1 goes out), and to a live object in liveObjectSet
//   (calling this class's to store it);
// - take further view requests in onDmRequest and pass the others here;
// - add its pictures with imagesAdd (one per tile action, and "icon").
// GUI thread only: answers and requests come from the core's event pump.
#include "coregui/views/TDmNodeDataGui.h"

class KyReflectedClassContainerDataSource;

class TDmNodeDataMeter : public TDmNodeDataGui {
    Q_OBJECT
public:
    struct Family {
        const char* liveClassName;  // the class of the source made at construction
        uint32_t rpcOpmodeSet = 0;  // sets the working mode [mode]
        uint32_t rpcOpmodeGet = 0;  // answers the working mode
        uint32_t rpcLiveGet = 0;    // answers the live object
        bool viewModes = false;     // a view mode of the program's own, requests 3 and 4
    };
    static constexpr uint32_t rpcFindMe = 20;
    static constexpr const char* hubId = "trovik";

    TDmNodeDataMeter(TComponent* owner, const KyString& nodeId, unsigned long devType,
                     unsigned long onlineState, const KyIntfPtr<KyReflectedClassIntf>& node,
                     const Family& family);
    // Empties the live source, then frees it.
    ~TDmNodeDataMeter() override;

    bool canSave() const override;
    KyReflectedClassDataSource* liveDataSourceGet() override;
    void doLocalTagsPrepare() override;
    // Stores the prompt's snapshot, else the live object, into dtableNameGet().
    void doSave(int64_t sessionId, TFDDataSet* tags) override;
    // Working-mode and live-data answers; always true.
    bool tryInterpretDataResponse(const KyVariant& request, const KyVariant& response,
                                  bool custom) override;
    // 1 set working mode (with a set number), 2 query it, 3 and 4 the view
    // mode (with viewModes); every other id is ignored, request 0 included.
    void onDmRequest(unsigned long id, const std::vector<KyVariant>& payload) override;

    uint32_t opmodeGet() const { return opmode_; }
    uint32_t viewModeGet() const { return viewMode_; }
    const Family& familyGet() const { return family_; }
    // Asks the device for the working mode; its answer is not read: the
    // device reports the new mode when polled next. Nothing without a set number.
    void opmodeRpcPost(unsigned long mode);
    // Stores the view mode (also an unchanged one), prepares the tags of its
    // data table again and answers response 3.
    void viewModeSet(unsigned long mode);
    // Response 1 [opmode], response 3 [viewMode].
    void opmodeResponsePost();
    void viewModeResponsePost();

protected:
    // A new working mode: stores it, lets the family react, empties the live
    // source and posts response 1; an unchanged one does nothing.
    void opmodeUpdate(unsigned long mode);
    // The family's reaction to a new working mode, before the source is emptied.
    virtual void opmodeChanged(uint32_t oldMode) {}
    // Puts the object (null: none) into the live source.
    virtual void liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj);
    // The prompt's snapshot while its save runs, else the live object.
    KyIntfPtr<KyReflectedClassIntf> objectToSaveGet() const;
    // Adds to the small list one picture per named tile action, from the
    // family's resource folder (":/rm5k_plg") or else the meters' shared one,
    // and makes the folder's "icon" the 50 px device picture of the big list.
    void imagesAdd(const QString& folder, const std::vector<const char*>& actionNames);

    uint32_t opmode_ = 0;
    uint32_t viewMode_ = 0;
    KyReflectedClassContainerDataSource* liveSource_ = nullptr;  // owned; a family may replace it

private:
    Family family_;
};
