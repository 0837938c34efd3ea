#pragma once
// The VUN-01 recording hub: lists its recordings, hands out one file per
// download, reports its free space. Its files survive a power cycle.
#include "tools/devsim/lib/KySimDevice.h"
#include "tools/devsim/lib/KySimVUN01FileSys.h"

class KySimDeviceVUN01 : public KySimDevice {
public:
    KySimDeviceVUN01(uint32_t serial, uint64_t seed, std::shared_ptr<KySimClock> clock,
                     uint32_t devType = TrovikFamilies::vun01().devTypes.front());

    KyString familyGet() const override { return TrovikFamilies::vun01().name; }
    KyString descrGet() const override { return "VUN-01 recording hub"; }
    KySimVUN01FileSys& fileSysGet() { return fs_; }

protected:
    KySimAnswer onNumbered(uint32_t number, const KyVariant& params) override {
        return KySimAnswer::unknown();
    }
    KySimAnswer onNamed(const KyString& name, const KyVariant& params) override;
    std::vector<uint32_t> numberedListGet() const override { return {}; }
    KyStringArray namedListGet() const override;

private:
    KySimVUN01FileSys fs_;
};
