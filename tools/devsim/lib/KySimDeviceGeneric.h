#pragma once
// An instrument of a type no plug-in claims (type 5 by default): it answers
// identification and its battery, nothing else.
#include "tools/devsim/lib/KySimDevice.h"

class KySimDeviceGeneric : public KySimDevice {
public:
    KySimDeviceGeneric(uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> clock,
                       uint32_t devType = TrovikFamilies::generic().devTypes.front())
        : KySimDevice(devType, serial, seed, std::move(clock)) {}

    KyString familyGet() const override { return TrovikFamilies::generic().name; }
    KyString descrGet() const override { return "XT-05 test instrument"; }

protected:
    KySimAnswer onNumbered(uint32_t number, const KyVariant& params) override {
        return KySimAnswer::unknown();
    }
    std::vector<uint32_t> numberedListGet() const override { return {}; }
};
