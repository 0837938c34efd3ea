#pragma once
// A device's firmware identification (script class "KyFirmwareId"): device
// type, serial number, short and long model name, firmware version. Its text
// form for the flags DescrShort|Serial|Version is the node id, so that text
// must never change for the same instrument. Two ids are equal when they name
// the same instrument (device type and serial): "comparePartial" over all
// parts then tells a firmware update (equal, to be refreshed) from another
// instrument at the same address (unequal). Its stream form is its
// persistent properties.
//
// Read from branch workers and the GUI thread while a worker may refresh it
// (fwIdSet replaces the device's object, never changes one): `lock_` guards
// the parts, which only a stream read changes.
#include <mutex>

#include "kycore/KyEnumeration.h"
#include "kycore/KyReflectedObject.h"

namespace corescript {

class KysFirmwareId : public KyReflectedObject {
public:
    static constexpr const char* className = "KyFirmwareId";

    // Parts selected by "asString" (KyFirmwareIdFmtFlag) and "comparePartial"
    // (KyFirmwareIdCmpFlag); both enumerations share these bits.
    enum Part : uint32_t {
        DevType = 0x01,
        Serial = 0x02,
        DescrShort = 0x04,
        Descr = 0x08,
        Version = 0x10,
        All = 0x1f,
    };

    KysFirmwareId() = default;
    KysFirmwareId(uint32_t devType, uint32_t serial, const KyString& descrShort,
                  const KyString& descr, const KyString& version);
    // The object for a "KyFirmwareId" record of the device protocol (or a
    // firmware-id object itself); empty when it is neither.
    static KyVariant fromValue(const KyVariant& value);

    static const KyClassInfo& classInfoGetStatic();
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

    uint32_t get_devType() const;
    void set_devType(uint32_t v);
    uint32_t get_serial() const;
    void set_serial(uint32_t v);
    KyString get_descrShort() const;
    void set_descrShort(const KyString& v);
    KyString get_descr() const;
    void set_descr(const KyString& v);
    KyString get_version() const;
    void set_version(const KyString& v);

    // The selected parts in a fixed order (short name, long name, device
    // type, serial, version), joined by spaces: "RM-05-K #1234 v2.04".
    KyString asString(uint32_t flags) const;
    // 0 when the selected parts agree; otherwise the bits of the parts that
    // differ, or all selected bits when other is no firmware id.
    uint32_t comparePartial(const KyVariant& other, uint32_t flags) const;
    bool isEqual(const KyBaseIntf* other) const override;

    // The parts as enumeration items, with "All" when withAll.
    static std::vector<KyEnumerationIntf::Item> partItemsGet(bool withAll);

private:
    struct Parts {
        uint32_t devType = 0;
        uint32_t serial = 0;
        KyString descrShort;
        KyString descr;
        KyString version;
    };
    Parts partsGet() const;
    static uint32_t differenceGet(const Parts& a, const Parts& b);

    mutable std::mutex lock_;  // guards parts_
    Parts parts_;              // guarded by lock_
};

// The flags of "asString" ("KyFirmwareIdFmtFlag$$Serial") and of
// "comparePartial" ("KyFirmwareIdCmpFlag$$All"): the parts, and for the
// comparison also all of them at once.
template <bool Compare>
class KysFirmwareIdFlag : public KyEnumeration {
public:
    static constexpr const char* enumName = Compare ? "KyFirmwareIdCmpFlag" : "KyFirmwareIdFmtFlag";

    static KysFirmwareIdFlag& instanceGet() {
        static KysFirmwareIdFlag inst;
        return inst;
    }
    static const KyClassInfo& classInfoGetStatic() {
        static const KyClassInfo info(
            enumName, "Parts of a firmware id", &KyEnumeration::classInfoGetStatic(),
            [](KyClassInfo& c) {
                c.classMethodAdd("instance", 0, [](const KyVariantArray&) {
                    return KyVariant(KyIntfPtr<KyBaseIntf>(&instanceGet()));
                });
            });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }

private:
    KysFirmwareIdFlag() : KyEnumeration(enumName, KysFirmwareId::partItemsGet(Compare)) {}
};

using KysFirmwareIdFmtFlag = KysFirmwareIdFlag<false>;
using KysFirmwareIdCmpFlag = KysFirmwareIdFlag<true>;

}  // namespace corescript
