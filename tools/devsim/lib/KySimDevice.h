#pragma once
// One simulated instrument: its firmware id (device type, serial, version),
// bus address, battery, and the requests of its family. Framing, addressing
// and wire faults belong to the port that carries it (KySimPort); this class
// knows only what the instrument answers.
//
// Not thread-safe: a device is used under the lock of the port that holds it.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "core/families/TrovikFamilies.h"
#include "kycomm/KyRpcProtocol.h"
#include "kycomm/KyRpcRecord.h"
#include "tools/devsim/lib/KySimAnswer.h"
#include "tools/devsim/lib/KySimClock.h"

// Faults of a device's replies, acted out by its port.
struct KySimFaults {
    bool silent = false;  // deaf and mute: no request reaches it, nothing is answered
    int corruptNext = 0;  // replies to send with a broken check sum (-1: all)
    int dropNext = 0;     // replies to lose after the request took effect (-1: all)
    // A file download cut short: the downloadCutIn-th download answer from
    // now (0: none) sends only its first downloadCutFrames frames; then the
    // line stays silent, or with downloadCutUnplug the port vanishes.
    int downloadCutIn = 0;
    int downloadCutFrames = 0;
    bool downloadCutUnplug = false;

    // Whether the next reply is hit; counts the counter down.
    static bool take(int& counter);
};

class KySimDevice {
public:
    using Fields = std::vector<KyRpcRecord::Field>;

    KySimDevice(uint32_t devType, uint32_t serial, uint64_t seed,
                std::shared_ptr<KySimClock> clock);
    virtual ~KySimDevice();
    KySimDevice(const KySimDevice&) = delete;
    KySimDevice& operator=(const KySimDevice&) = delete;

    // The family's short model name ("RM-05-K") and its long description.
    virtual KyString familyGet() const = 0;
    virtual KyString descrGet() const = 0;

    uint32_t devTypeGet() const { return devType_; }
    uint32_t serialGet() const { return serial_; }
    const KyString& versionGet() const { return version_; }
    // A changed firmware id: a swapped or re-flashed instrument.
    void serialSet(uint32_t serial) { serial_ = serial; }
    void versionSet(const KyString& version) { version_ = version; }
    // The id texts the instrument and the recording hub use ("RM-05-K #00001234").
    KyString idTextGet() const;

    // Record "KyFirmwareId" and record "KyDeviceCaps".
    KyVariant fwIdGet() const;
    KyVariant capsGet() const;

    uint8_t addressGet() const { return address_; }
    void addressSet(uint8_t address) { address_ = address; }

    // Off and on again: bus address 255, working state as after switching on.
    void powerCycle();

    KySimAnswer numberedHandle(uint32_t number, const KyVariant& params);
    KySimAnswer namedHandle(const KyString& name, const KyVariant& params);

    // The reading the instrument would report now (a record), or empty for
    // instruments without live data.
    virtual KyVariant liveRecordMake() { return {}; }
    // Live records of another class from now on (empty: the family's own);
    // lets tests meet a class no view knows.
    void liveClassOverrideSet(const KyString& className) { liveClassOverride_ = className; }

    unsigned findMeCountGet() const { return findMeCount_; }
    // Battery charge in percent; 0 for instruments without one.
    unsigned powerLevelGet() const;
    // The battery charged to `percent` (at most 100) now; it drains on from there.
    void powerLevelSet(unsigned percent);
    KySimFaults& faultsGet() { return faults_; }
    const std::shared_ptr<KySimClock>& clockGet() const { return clock_; }

protected:
    virtual KySimAnswer onNumbered(uint32_t number, const KyVariant& params) = 0;
    virtual KySimAnswer onNamed(const KyString& name, const KyVariant& params) {
        return KySimAnswer::unknown();
    }
    // Back to the state after switching on; each family also calls it at the
    // end of its constructor.
    virtual void onPowerOn() {}
    // The family's own numbered and named requests (find-me and power status
    // are added by this class).
    virtual std::vector<uint32_t> numberedListGet() const = 0;
    virtual KyStringArray namedListGet() const { return {}; }
    virtual bool hasBattery() const { return true; }
    virtual bool hasFindMe() const { return false; }

    // A live record of the family's class (or the override), stamped now.
    KyVariant liveRecord(const KyString& className, Fields fields) const;
    int64_t msecSincePowerOn() const { return clock_->msecGet() - powerOnMs_; }
    int64_t msecGet() const { return clock_->msecGet(); }
    // The first parameter (params may be one value or a collection); empty when none.
    static KyVariant paramFirst(const KyVariant& params);
    // The first parameter as unsigned; false when there is none or it is no number.
    static bool paramUnsigned(const KyVariant& params, uint32_t& value);

    std::mt19937_64 rng_;

private:
    uint32_t devType_;
    uint32_t serial_;
    KyString version_;
    uint8_t address_ = KyRpcProtocol::kAddrNew;
    std::shared_ptr<KySimClock> clock_;
    int64_t powerOnMs_ = 0;
    double batteryStart_ = 100;
    unsigned findMeCount_ = 0;
    KyString liveClassOverride_;
    KySimFaults faults_;
};
