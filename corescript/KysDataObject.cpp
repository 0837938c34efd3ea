#include "corescript/KysDataObject.h"

#include <deque>

#include "kycomm/KyRpcRecord.h"
#include "kycore/KyDateTime.h"

namespace corescript {

namespace {

struct Field {
    const char* name;
    const char* type;
    const char* label = nullptr;  // what the layout dialog lists; the name when none
};

constexpr const char* kText = "KyString";
constexpr const char* kTexts = "KyStringArray";
constexpr const char* kDouble = "double";
constexpr const char* kUInt = "uint32";
constexpr const char* kUInt64 = "uint64";
constexpr const char* kBool = "bool";
constexpr const char* kTime = "KyDateTime";
constexpr const char* kAny = "KyVariant";

struct DataClass {
    const char* name;
    const char* description;
    std::vector<Field> fields;
};

std::vector<Field> mu01Fields() {
    // Each quantity as display texts and as its number, with the schema's caption.
    struct Quantity {
        const char* texts;
        const char* number;
        const char* label;
    };
    static const Quantity quantities[] = {
        {"tAstrMulti", "tA", "Air temperature"},
        {"rHstrMulti", "rH", "Relative humidity"},
        {"tDstrMulti", "tD", "Dew point"},
        {"tWstrMulti", "tW", "Wet-bulb temperature"},
        {"tGstrMulti", "tG", "Globe temperature"},
        {"wBgtStrMulti", "wBgt", "WBGT index"},
        {"wBgtsStrMulti", "wBgts", "WBGT index, sun"},
        {"tRstrMulti", "tR", "Radiant temperature"},
        {"t0strMulti", "t0", "Operative temperature"},
        {"wStrMulti", "w", "Absolute humidity"},
        {"uStrMulti", "u", "Air velocity"},
        {"pStrMulti", "p", "Air pressure"},
    };
    std::vector<Field> f;
    for (const Quantity& q : quantities)
        f.insert(f.end(), {{q.texts, kTexts, q.label}, {q.number, kDouble, q.label}});
    f.push_back({"ts", kTime});
    return f;
}

const std::vector<DataClass>& dataClassesGet() {
    static const std::vector<DataClass> classes = {
        {"KyPowerStatus", "Battery charge", {{"level", kUInt}}},
        {"RM5K_Data",
         "RM-05-K reading",
         {{"opmode", kUInt},
          {"opmodeModifier", kUInt},
          {"valStrMulti", kTexts},
          {"kpiStrMulti", kTexts},
          {"valOrgStrMulti", kTexts},
          {"kpiOrgStrMulti", kTexts},
          {"valBgndStrMulti", kTexts},
          {"bgndEta", kUInt},
          {"val", kDouble},
          {"kpi", kDouble},
          {"valOrg", kDouble},
          {"kpiOrg", kDouble},
          {"valBgnd", kDouble},
          {"ts", kTime}}},
        {"GRY01_Data",
         "GRY-01 reading",
         {{"luxStrMulti", kTexts},
          {"cdmStrMulti", kTexts},
          {"kpStrMulti", kTexts},
          {"lux", kDouble},
          {"cdm", kDouble},
          {"kp", kDouble},
          {"ts", kTime}}},
        {"GRY01_DataWoBgnd",
         "GRY-01 reading while trimming",
         {{"luxStrMulti", kTexts},
          {"kpStrMulti", kTexts},
          {"luxOrgStrMulti", kTexts},
          {"kpOrgStrMulti", kTexts},
          {"luxBgndStrMulti", kTexts},
          {"eta", kUInt},
          {"lux", kDouble},
          {"kp", kDouble},
          {"luxOrg", kDouble},
          {"kpOrg", kDouble},
          {"luxBgnd", kDouble},
          {"ts", kTime}}},
        {"Q4_70F_Data",
         "TQ-470F reading",
         {{"eStrMulti", kTexts},
          {"eMinStrMulti", kTexts},
          {"eMaxStrMulti", kTexts},
          {"e", kDouble},
          {"eMin", kDouble},
          {"eMax", kDouble},
          {"duration", kUInt},
          {"ts", kTime}}},
        {"Q4_72_1_2_Data",
         "TQ-472Z reading",
         {{"b50StrMulti", kTexts},
          {"b50MinStrMulti", kTexts},
          {"b50MaxStrMulti", kTexts},
          {"b0StrMulti", kTexts},
          {"b0MinStrMulti", kTexts},
          {"b0MaxStrMulti", kTexts},
          {"bOutdoorsStrMulti", kTexts},
          {"attStr", kText},
          {"attMaxStr", kText},
          {"b50", kDouble},
          {"b50Min", kDouble},
          {"b50Max", kDouble},
          {"b0", kDouble},
          {"b0Min", kDouble},
          {"b0Max", kDouble},
          {"bOutdoors", kDouble},
          {"att", kDouble},
          {"attMax", kDouble},
          {"duration", kUInt},
          {"hasOutdoors", kBool},
          {"ts", kTime}}},
        {"MU01_Data", "MU-01 reading", mu01Fields()},
        {"VUN01_Header",
         "Start of a VUN-01 recording",
         {{"isAnyHeader", kBool},
          {"isAnyData", kBool},
          {"hubIdStr", kText},
          {"applianceIdStr", kText},
          {"auxApplianceIdStr", kText},
          {"ts", kTime}}},
        {"VUN01_DataBlock",
         "Readings of a VUN-01 recording",
         {{"isAnyHeader", kBool}, {"isAnyData", kBool}, {"entryCnt", kUInt}, {"nodes", kAny}}},
        {"VUN01_FsInfo",
         "VUN-01 file system",
         {{"totalBytes", kUInt64}, {"freeBytes", kUInt64}, {"fileCount", kUInt}, {"ts", kTime}}},
    };
    return classes;
}

// The stored value in the property's declared type, so readers get what they expect.
KyVariant valueTyped(const KyVariant& v, const KyString& typeName) {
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

struct Registry {
    std::deque<KyClassInfo> infos;  // fixed once built (stable addresses)
    std::map<KyString, const KyClassInfo*> byName;
    Registry() {
        const KyClassInfo& base =
            infos.emplace_back(KysDataObject::baseClassName, "A data object of a device", nullptr,
                               [](KyClassInfo&) {});
        byName[base.nameGet()] = &base;
        for (const DataClass& dc : dataClassesGet()) {
            const KyClassInfo& info =
                infos.emplace_back(dc.name, dc.description, &base, [&dc](KyClassInfo& c) {
                    const KyClassInfo* self = &c;
                    c.classMethodAdd("new", 0, [self](const KyVariantArray&) {
                        return KyVariant(kyMake<KysDataObject>(*self));
                    });
                    for (const Field& f : dc.fields) {
                        const KyString name = f.name, type = f.type;
                        auto get = [name](const KyReflectedClassIntf& o) {
                            return dynamic_cast<const KysDataObject&>(o).valueGet(name);
                        };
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
    if (!info || info->nameGet() == baseClassName) return value;
    auto obj = kyMake<KysDataObject>(*info);
    for (const auto& [name, v] : rec->fieldsGet())
        if (info->hasProperty(name)) obj->propertySet(name, fromValue(v));
    return KyVariant(obj);
}

KyVariant KysDataObject::valueGet(const KyString& name) const {
    std::lock_guard<std::mutex> l(lock_);
    const auto it = values_.find(name);
    return it == values_.end() ? KyVariant() : it->second;
}

void KysDataObject::valueSet(const KyString& name, const KyVariant& value) {
    std::lock_guard<std::mutex> l(lock_);
    values_[name] = value;
}

}  // namespace corescript
