#pragma once
// How a meter's answers are read, without any window: the working mode the
// device reports, the program's own view mode, the class of the live
// reading, and the data table a save goes to. The family's row
// (TrovikFamilies) names the requests and the table rule; a family that
// reads its answers its own way derives its logic from this class, in its
// plug-in's logic library.
//
// The logic keeps the state and decides; its module (Host) holds the live
// source and the tags and tells the views. Used on one thread at a time: the
// GUI thread in the program, where answers come from the core's event pump.
#include "core/families/KyDeviceFamily.h"
#include "kycore/KyReflectedClassIntf.h"
#include "kycore/KyString.h"

class KyMeterLogic {
public:
    // What the logic asks of the module it serves, in the order it decides.
    class Host {
    public:
        virtual ~Host() = default;
        // The live source takes the object; null empties it.
        virtual void liveSourceObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) = 0;
        // A reading of another class: the source is made anew for it and takes it.
        virtual void liveSourceReplace(const KyIntfPtr<KyReflectedClassIntf>& obj) = 0;
        // The data table may have changed: the local tags are prepared again.
        virtual void localTagsRebuild() = 0;
        // The views learn the new working mode, view mode or live class.
        virtual void opmodeAnnounce() = 0;
        virtual void viewModeAnnounce() = 0;
        virtual void liveClassAnnounce() = 0;
        // Whether the module still holds its node object.
        virtual bool hasNode() const = 0;
    };

    KyMeterLogic(const KyDeviceFamily& family, Host& host);
    virtual ~KyMeterLogic() = default;
    KyMeterLogic(const KyMeterLogic&) = delete;
    KyMeterLogic& operator=(const KyMeterLogic&) = delete;

    const KyDeviceFamily& familyGet() const { return family_; }
    uint32_t opmodeGet() const { return opmode_; }
    uint32_t viewModeGet() const { return viewMode_; }
    // The class of the live source: the family's first until a reading of another replaced it.
    const KyString& liveClassNameGet() const { return liveClass_; }
    // The family's table for the working mode and the view mode.
    KyString dtableNameGet() const;

    // One answer [ok, value] to the numbered request [number, parameters]: a
    // failed one changes nothing; the family's working-mode number goes to
    // opmodeUpdate, its live-data number to liveObjectSet; others are ignored.
    void responseInterpret(const KyVariant& request, const KyVariant& response);
    // A new working mode: stored, the family reacts, the live source is
    // emptied and the mode announced; an unchanged one does nothing.
    void opmodeUpdate(uint32_t mode);
    // Stores the view mode (also an unchanged one), rebuilds the tags of its
    // table and announces it.
    void viewModeSet(uint32_t mode);
    // A reading (null: none) for the live source, after the family's checks.
    virtual void liveObjectSet(const KyIntfPtr<KyReflectedClassIntf>& obj);

protected:
    // The family's reaction to a new working mode, before the source is emptied.
    virtual void opmodeChanged(uint32_t oldMode) {}
    // The reading's class becomes the live class: a new source takes it.
    void liveClassReplace(const KyIntfPtr<KyReflectedClassIntf>& obj);

    Host& host_;

private:
    const KyDeviceFamily& family_;
    uint32_t opmode_ = 0;
    uint32_t viewMode_ = 0;
    KyString liveClass_;
};
