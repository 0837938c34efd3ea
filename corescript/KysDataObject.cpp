/*
 * Builds, once and on first use, a registry of reflected data-object classes: the base class, then
 * the battery record, then each family's record classes. Each subclass gets a "new" class method
 * and one persistent property per record field. Property reads and writes go through valueGet and
 * valueSet, and every write first converts the value to the field's declared type. fromValue walks
 * a received value and turns records of registered classes into objects of those classes.
 */
#include "corescript/KysDataObject.h"

#include <deque>

#include "core/families/TrovikFamilies.h"
#include "kycomm/KyRpcProtocol.h"
#include "kycomm/KyRpcRecord.h"
#include "kycore/KyDateTime.h"

namespace corescript {

namespace {

using TrovikFamilies::kBool;
using TrovikFamilies::kDouble;
using TrovikFamilies::kText;
using TrovikFamilies::kTexts;
using TrovikFamilies::kTime;
using TrovikFamilies::kUInt;
using TrovikFamilies::kUInt64;

// The battery record every family with a power status answers, then the
// record classes of each family.
std::vector<const KyFamilyRecordClass*> dataClassesGet() {
    // Static, so the pointer put into the returned list stays valid after the function returns.
    static const KyFamilyRecordClass power{
        KyRpcProtocol::kClassPowerStatus, "Battery charge", {{"level", kUInt}}};
    std::vector<const KyFamilyRecordClass*> classes = {&power};
    for (const KyDeviceFamily* f : TrovikFamilies::all())
        for (const KyFamilyRecordClass& c : f->recordClasses) classes.push_back(&c);
    return classes;
}

// The stored value in the property's declared type, so readers get what they expect.
KyVariant valueTyped(const KyVariant& v, const KyString& typeName) {
    // Empty and null values pass through unconverted, so a cleared field stays cleared; a type
    // name that none of these tests matches also returns the value unchanged.
    if (v.isEmpty() || v.isNull()) return v;
    if (typeName == kDouble) return KyVariant(v.asDouble());
    if (typeName == kUInt) return KyVariant(v.asUInt32());
    if (typeName == kUInt64) return KyVariant(v.asUInt64());
    if (typeName == kBool) return KyVariant(v.asBool());
    if (typeName == kText) return KyVariant(v.asString());
    if (typeName == kTexts) return KyVariant(v.asStringArray());
    if (typeName == kTime) return KyVariant(v.asDateTime());
    return v;
}

// Made only by registryGet. The deque keeps each KyClassInfo at a fixed address as more are added,
// which the byName pointers, each subclass's ancestor pointer to base and each class's captured
// self all rely on.
struct Registry {
    std::deque<KyClassInfo> infos;  // fixed once built (stable addresses)
    std::map<KyString, const KyClassInfo*> byName;
    Registry() {
        const KyClassInfo& base =
            infos.emplace_back(KysDataObject::baseClassName, "A data object of a device", nullptr,
                               [](KyClassInfo&) {});
        byName[base.nameGet()] = &base;
        for (const KyFamilyRecordClass* dc : dataClassesGet()) {
            const KyClassInfo& info =
                infos.emplace_back(dc->name, dc->description, &base, [dc](KyClassInfo& c) {
                    // The "new" method captures this class's own table, so each object it makes is
                    // of the class that was asked for, not of the base.
                    const KyClassInfo* self = &c;
                    c.classMethodAdd("new", 0, [self](const KyVariantArray&) {
                        return KyVariant(kyMake<KysDataObject>(*self));
                    });
                    for (const KyFamilyField& f : dc->fields) {
                        const KyString name = f.name, type = f.type;
                        auto get = [name](const KyReflectedClassIntf& o) {
                            return dynamic_cast<const KysDataObject&>(o).valueGet(name);
                        };
                        // The setter converts through valueTyped, so a value set from a script or
                        // by fromValue is stored in the field's declared type.
                        auto set = [name, type](KyReflectedClassIntf& o, const KyVariant& v) {
                            dynamic_cast<KysDataObject&>(o).valueSet(name, valueTyped(v, type));
                        };
                        KyPropertyInfo& p = c.propertyAdd(name, type, get, set).persistentSet();
                        if (f.label) p.labelSet(f.label);
                    }
                });
            byName[info.nameGet()] = &info;
        }
    }
};

Registry& registryGet() {
    // A function-local static: built once, on the first call from whichever thread.
    static Registry r;
    return r;
}

}  // namespace

KysDataObject::KysDataObject(const KyClassInfo& info) : info_(info) {}

std::vector<const KyClassInfo*> KysDataObject::classInfosGet() {
    std::vector<const KyClassInfo*> out;
    for (const KyClassInfo& info : registryGet().infos) out.push_back(&info);
    return out;
}

const KyClassInfo* KysDataObject::classInfoFind(const KyString& className) {
    const auto& m = registryGet().byName;
    const auto it = m.find(className);
    return it == m.end() ? nullptr : it->second;
}

KyVariant KysDataObject::fromValue(const KyVariant& value) {
    if (value.kind() == KyVariant::Kind::Collection) {
        KyVariantArray items;
        for (const KyVariant& item : value.items()) items.push_back(fromValue(item));
        return KyVariant(items);
    }
    const auto rec = value.asIntf<KyRpcRecord>();
    if (!rec) return value;
    const KyClassInfo* info = classInfoFind(rec->classNameGet());
    // A record of an unknown class, or one naming the base class, stays the record it was; only
    // subclasses are made into objects.
    if (!info || info->nameGet() == baseClassName) return value;
    auto obj = kyMake<KysDataObject>(*info);
    // Fields the class has no property for are dropped. Each kept field is converted first, so a
    // nested record becomes a nested data object before the typed setter stores it.
    for (const auto& [name, v] : rec->fieldsGet())
        if (info->hasProperty(name)) obj->propertySet(name, fromValue(v));
    return KyVariant(obj);
}

KyVariant KysDataObject::valueGet(const KyString& name) const {
    std::lock_guard<std::mutex> l(lock_);
    const auto it = values_.find(name);
    // A field never set reads as an empty variant.
    return it == values_.end() ? KyVariant() : it->second;
}

void KysDataObject::valueSet(const KyString& name, const KyVariant& value) {
    std::lock_guard<std::mutex> l(lock_);
    values_[name] = value;
}

}  // namespace corescript
