#include "corescript/KysDataSave.h"

#include "kycore/KyClassInfo.h"
#include "kycore/KyException.h"
#include "kycore/KyReflectedClassIntf.h"

namespace corescript {

namespace {
// The RM-05-K reports its working-mode kind in "opmode"; kind 3 measures luminance.
constexpr uint32_t kRm5kKindLuminance = 3;
}  // namespace

const std::vector<KysDataSave::Shape>& KysDataSave::shapesGet() {
    // The first shape of a class is its table when nobody names one (file
    // imports), except for the RM-05-K, whose mode decides.
    static const std::vector<Shape> shapes = {
        {"RM5K_Data",
         "illuminance",
         {{"e", "val"},
          {"kp", "kpi"},
          {"e_org", "valOrg"},
          {"kp_org", "kpiOrg"},
          {"e_bgnd", "valBgnd"}}},
        {"RM5K_Data",
         "luminance",
         {{"l", "val"},
          {"kp", "kpi"},
          {"l_org", "valOrg"},
          {"kp_org", "kpiOrg"},
          {"l_bgnd", "valBgnd"}}},
        {"GRY01_DataWoBgnd",
         "illuminance",
         {{"e", "lux"},
          {"kp", "kp"},
          {"e_org", "luxOrg"},
          {"kp_org", "kpOrg"},
          {"e_bgnd", "luxBgnd"}}},
        {"GRY01_Data", "illuminance", {{"e", "lux"}, {"kp", "kp"}}},
        {"GRY01_Data", "luminance", {{"l", "cdm"}, {"kp", "kp"}}},
        {"Q4_70F_Data",
         "electrostatic",
         {{"e", "e"}, {"e_min", "eMin"}, {"e_max", "eMax"}, {"duration", "duration"}}},
        {"Q4_72_1_2_Data",
         "magnetic_const",
         {{"b", "b0"},
          {"b_min", "b0Min"},
          {"b_max", "b0Max"},
          {"b_aux", "bOutdoors", true},
          {"att", "att", true},
          {"att_max", "attMax", true},
          {"duration", "duration"}}},
        {"Q4_72_1_2_Data",
         "magnetic_alt",
         {{"b", "b50"}, {"b_min", "b50Min"}, {"b_max", "b50Max"}, {"duration", "duration"}}},
        // The device's "w" is the absolute humidity (shown as W), its "u" the
        // air velocity (shown as V, stored as v).
        {"MU01_Data",
         "microclimate",
         {{"t_a", "tA"},
          {"rh", "rH"},
          {"t_d", "tD"},
          {"t_w", "tW"},
          {"t_g", "tG"},
          {"wbgt", "wBgt"},
          {"wbgts", "wBgts"},
          {"t_r", "tR"},
          {"t_0", "t0"},
          {"w", "w"},
          {"v", "u"},
          {"p", "p"}}},
    };
    return shapes;
}

KyIntfPtr<KyReflectedClassIntf> KysDataSave::objectGet(const KyVariant& v) {
    auto obj = v.asIntf<KyReflectedClassIntf>();
    if (!obj) throw KyException("The data object is missing");
    return obj;
}

const KysDataSave::Shape* KysDataSave::shapeFind(const KyReflectedClassIntf& obj,
                                                 const KyString& table) {
    // The object's own class name first, then its ancestors' (run on every save).
    const auto shapeOf = [&](const KyString& name) -> const Shape* {
        for (const Shape& s : shapesGet())
            if (name.qt() == QLatin1String(s.className) &&
                (table.isEmpty() || table.qt() == QLatin1String(s.table)))
                return &s;
        return nullptr;
    };
    if (const Shape* s = shapeOf(obj.typeNameGet())) return s;
    for (const KyClassInfo* c = &obj.classInfoGet(); c; c = c->ancestorGet())
        if (const Shape* s = shapeOf(c->nameGet())) return s;
    return nullptr;
}

KyVariant KysDataSave::dtableGuess(const KyVariantArray& args) {
    const auto obj = objectGet(args.at(0));
    const Shape* s = shapeFind(*obj, {});
    if (!s) throw KyException("No data table takes data objects of class '%s'", obj->typeNameGet());
    if (KyString(s->className) == "RM5K_Data" && obj->hasProperty("opmode") &&
        (obj->propertyGet("opmode").asUInt32() & 0x0f) == kRm5kKindLuminance)
        return KyVariant("luminance");
    return KyVariant(s->table);
}

const KysDataSave::Prepared& KysDataSave::preparedGet(const Shape& s) {
    // Made once per shape: a reading is saved every second per device.
    static const std::vector<Prepared> prepared = [] {
        std::vector<Prepared> out;
        for (const Shape& shape : shapesGet()) {
            Prepared& p = out.emplace_back();
            QString columns = QStringLiteral("[session_id], [ts]");
            QString marks = QStringLiteral("?, ?");
            for (const Column& c : shape.columns) {
                columns += QStringLiteral(", [%1]").arg(QLatin1String(c.column));
                marks += QStringLiteral(", ?");
                p.properties.push_back(QString(QLatin1String(c.property)));
            }
            p.insert = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                           .arg(QLatin1String(shape.table), columns, marks);
        }
        return out;
    }();
    return prepared.at(size_t(&s - shapesGet().data()));
}

KyVariant KysDataSave::saveQryConstruct(const KyVariantArray& args) {
    const KyString table = args.at(0).asString();
    const auto obj = objectGet(args.at(1));
    const Shape* s = shapeFind(*obj, table);
    if (!s)
        throw KyException("Data objects of class '%s' cannot be stored in the table '%s'",
                          obj->typeNameGet(), table);
    static const KyString hasOutdoors = QStringLiteral("hasOutdoors");
    const bool outdoors = !obj->hasProperty(hasOutdoors) || obj->propertyGet(hasOutdoors).asBool();
    const Prepared& prepared = preparedGet(*s);
    std::vector<KyVariant> values;
    values.reserve(s->columns.size());
    for (size_t i = 0; i < s->columns.size(); ++i) {
        const KyString& property = prepared.properties[i];
        const bool has = obj->hasProperty(property) && (outdoors || !s->columns[i].needsOutdoors);
        KyVariant v = has ? obj->propertyGet(property) : KyVariant();
        values.push_back(v.isEmpty() ? KyVariant::null : std::move(v));
    }
    std::vector<KyVariant> insert;
    insert.reserve(2);
    insert.emplace_back(prepared.insert);
    insert.emplace_back(std::move(values));
    return KyVariant(std::move(insert));
}

}  // namespace corescript
