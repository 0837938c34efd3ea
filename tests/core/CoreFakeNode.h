#pragma once
// Stand-ins for the core script's node object (what a node-data module
// reads of its node) and for the data objects its device delivers.
#include "kycore/KyReflectedObject.h"

namespace coretest {

// What a module reads of its node object.
class FakeNode : public KyReflectedObject {
public:
    FakeNode(const KyString& id, unsigned long devType, unsigned long state)
        : id_(id), devType_(uint32_t(devType)), state_(uint32_t(state)) {}
    static const KyClassInfo& classInfoGetStatic() {
        using N = FakeNode;
        static const KyClassInfo info("TstNode", "", nullptr, [](KyClassInfo& c) {
            c.propertyAdd("id", &N::get_id);
            c.propertyAdd("devType", &N::get_devType);
            c.propertyAdd("onlineState", &N::get_onlineState);
            c.propertyAdd("idEssential", &N::get_idEssential);
            c.propertyAdd("autoDataObjectNames", &N::get_autoDataObjectNames);
            c.propertyAdd("ownerName", &N::get_ownerName);
        });
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return classInfoGetStatic(); }
    KyString get_id() const { return id_; }
    uint32_t get_devType() const { return devType_; }
    uint32_t get_onlineState() const { return state_; }
    KyString get_idEssential() const { return "ess-" + id_; }
    KyStringArray get_autoDataObjectNames() const { return {"KyPowerStatus", "LiveData"}; }
    KyString get_ownerName() const { return "Branch 1"; }

private:
    KyString id_;
    uint32_t devType_;
    uint32_t state_;
};

// A data object of a class the node announces (KyPowerStatus), or of another one.
class FakeData : public KyReflectedObject {
public:
    explicit FakeData(bool power = true) : power_(power) {}
    static const KyClassInfo& powerInfo() {
        static const KyClassInfo info("KyPowerStatus", "", nullptr, [](KyClassInfo&) {});
        return info;
    }
    static const KyClassInfo& otherInfo() {
        static const KyClassInfo info("OtherData", "", nullptr, [](KyClassInfo&) {});
        return info;
    }
    const KyClassInfo& classInfoGet() const override { return power_ ? powerInfo() : otherInfo(); }

private:
    bool power_;
};

inline KyVariant nodeMake(const KyString& id, unsigned long devType, unsigned long state) {
    return KyVariant(kyMake<FakeNode>(id, devType, state));
}

}  // namespace coretest
