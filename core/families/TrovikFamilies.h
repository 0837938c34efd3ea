/*
 * Describes each supported device family as one constant row, and offers every row through all()
 * and a look-up by device type through ofDevType(). Each row ties device types to its live and
 * record classes with their typed fields, to the numbered requests for working mode and live data,
 * and to save shapes. The save shapes pair a stored name with a field of a record class. Each row
 * also carries a table rule that picks the data table from the working mode or the view mode.
 * Every row is a function-local static, so it is built on its first call and the reference stays
 * valid for the rest of the program. Both all() and ofDevType() hand out pointers to these same
 * rows.
 */
#pragma once
// The device families, one row each (KyDeviceFamily.h), with the request
// numbers and names of their devices (docs/device-protocol.md). Adding a
// family is one row here, listed in all(), plus its plug-in folder.
//
// Header-only on purpose: the compiled core script and the simulator read
// the rows without linking the core.
#include "core/families/KyDeviceFamily.h"

namespace TrovikFamilies {

// Numbered requests.
constexpr uint32_t kReqFindMe = 20;
// The TQ-470F and TQ-472Z rows share this working-mode request and the live request below, and
// neither row names a request to set the mode.
constexpr uint32_t kReqQ47ModeGet = 2051;
constexpr uint32_t kReqQ47LiveGet = 2052;
// The GRY-01 and MU-01 rows share these three numbers, so an answer to one of them reads the same
// way for either family.
constexpr uint32_t kReqGryMuModeSet = 2056;
constexpr uint32_t kReqGryMuModeGet = 2057;
constexpr uint32_t kReqGryMuLiveGet = 2058;
// Only the RM-05-K row uses these three numbers.
constexpr uint32_t kReqRm5kModeSet = 2080;
constexpr uint32_t kReqRm5kModeGet = 2081;
constexpr uint32_t kReqRm5kLiveGet = 2082;

// Named requests.
constexpr const char* kReqMeasurementsReset = "measurementsReset";
constexpr const char* kReqOutdoorsSave = "outdoorsSave";
constexpr const char* kReqOutdoorsReset = "outdoorsReset";
constexpr const char* kReqDataFilesEnumerate = "dataFilesEnumerate";
constexpr const char* kReqDataFileDownload = "dataFileDownload";
constexpr const char* kReqFileSysFreeSpaceInfoGet = "fileSysFreeSpaceInfoGet";

// Property type names of the record fields.
constexpr const char* kText = "KyString";
constexpr const char* kTexts = "KyStringArray";
constexpr const char* kDouble = "double";
constexpr const char* kUInt = "uint32";
constexpr const char* kUInt64 = "uint64";
constexpr const char* kBool = "bool";
constexpr const char* kTime = "KyDateTime";
// Used only by the VUN-01 data block, whose "nodes" field holds a value of any kind.
constexpr const char* kAny = "KyVariant";

// The single live class is also the only record class. The two save shapes read that same class,
// one for each table the rule can pick. For example, the stored "e" in the illuminance shape and
// the stored "l" in the luminance shape both take the field "val".
inline const KyDeviceFamily& rm5k() {
    // A function-local static is initialised once, on the first call, and later calls return the
    // same object.
    static const KyDeviceFamily f{
        .key = "rm5k",
        .name = "RM-05-K",
        .devTypes = {10},
        .liveClasses = {"RM5K_Data"},
        .recordClasses = {{"RM5K_Data",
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
                            {"ts", kTime}}}},
        .rpcOpmodeSet = kReqRm5kModeSet,
        .rpcOpmodeGet = kReqRm5kModeGet,
        .rpcLiveGet = kReqRm5kLiveGet,
        .hasPowerStatus = true,
        .saveShapes = {{"RM5K_Data",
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
                         {"l_bgnd", "valBgnd"}}}},
        // Kind 3 measures luminance.
        .dtable = {KyFamilyDtableRule::byOpmodeKind, 3, "luminance", "illuminance"},
        .imagesFolder = ":/rm5k_plg",
    };
    return f;
}

// Two device types share this row. The trimming class has a save shape only for illuminance, while
// the plain class has one for each table, both taking "kp" from the field "kp".
inline const KyDeviceFamily& gry01() {
    static const KyDeviceFamily f{
        .key = "gry01",
        .name = "GRY-01",
        .devTypes = {1, 40001},
        // Normal readings, and those of background trimming.
        .liveClasses = {"GRY01_Data", "GRY01_DataWoBgnd"},
        .recordClasses = {{"GRY01_Data",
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
                            {"ts", kTime}}}},
        .rpcOpmodeSet = kReqGryMuModeSet,
        .rpcOpmodeGet = kReqGryMuModeGet,
        .rpcLiveGet = kReqGryMuLiveGet,
        .hasPowerStatus = true,
        .viewModes = true,
        .saveShapes = {{"GRY01_DataWoBgnd",
                        "illuminance",
                        {{"e", "lux"},
                         {"kp", "kp"},
                         {"e_org", "luxOrg"},
                         {"kp_org", "kpOrg"},
                         {"e_bgnd", "luxBgnd"}}},
                       {"GRY01_Data", "illuminance", {{"e", "lux"}, {"kp", "kp"}}},
                       {"GRY01_Data", "luminance", {{"l", "cdm"}, {"kp", "kp"}}}},
        // View mode 0 shows and stores illuminance, any other luminance.
        .dtable = {KyFamilyDtableRule::byViewMode, 0, "illuminance", "luminance"},
        .imagesFolder = ":/gry01_plg",
    };
    return f;
}

// The table rule gives no first table name, only "electrostatic". The single save shape copies the
// four numeric fields, while the display-text arrays are not stored.
inline const KyDeviceFamily& tq470f() {
    static const KyDeviceFamily f{
        .key = "tq470f",
        .name = "TQ-470F",
        .devTypes = {32001},
        .liveClasses = {"Q4_70F_Data"},
        .recordClasses = {{"Q4_70F_Data",
                           "TQ-470F reading",
                           {{"eStrMulti", kTexts},
                            {"eMinStrMulti", kTexts},
                            {"eMaxStrMulti", kTexts},
                            {"e", kDouble},
                            {"eMin", kDouble},
                            {"eMax", kDouble},
                            {"duration", kUInt},
                            {"ts", kTime}}}},
        .rpcOpmodeGet = kReqQ47ModeGet,
        .rpcLiveGet = kReqQ47LiveGet,
        .hasPowerStatus = true,
        .saveShapes =
            {{"Q4_70F_Data",
              "electrostatic",
              {{"e", "e"}, {"e_min", "eMin"}, {"e_max", "eMax"}, {"duration", "duration"}}}},
        .dtable = {KyFamilyDtableRule::byNothing, 0, nullptr, "electrostatic"},
        .imagesFolder = ":/tq470f_plg",
    };
    return f;
}

// Two device types share this row. Only the constant-field shape marks pairs with a third value of
// true, namely b_aux, att and att_max, and no other pair in this file sets that value.
inline const KyDeviceFamily& tq472z() {
    static const KyDeviceFamily f{
        .key = "tq472z",
        .name = "TQ-472Z",
        .devTypes = {32002, 32003},
        .liveClasses = {"Q4_72_1_2_Data"},
        .recordClasses = {{"Q4_72_1_2_Data",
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
                            {"ts", kTime}}}},
        .rpcOpmodeGet = kReqQ47ModeGet,
        .rpcLiveGet = kReqQ47LiveGet,
        .hasPowerStatus = true,
        .viewModes = true,
        .saveShapes =
            {{"Q4_72_1_2_Data",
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
              {{"b", "b50"}, {"b_min", "b50Min"}, {"b_max", "b50Max"}, {"duration", "duration"}}}},
        // View mode 1 shows and stores the 50 Hz field, any other the constant one.
        .dtable = {KyFamilyDtableRule::byViewMode, 1, "magnetic_alt", "magnetic_const"},
        .imagesFolder = ":/tq472z_plg",
    };
    return f;
}

// Each MU-01 quantity as display texts and as its number, with the schema's caption.
inline std::vector<KyFamilyField> mu01Fields() {
    // One row of the table below: the field holding the display texts, the field holding the
    // number, and the caption both fields get.
    struct Quantity {
        const char* texts;
        const char* number;
        const char* label;
    };
    // There are 12 quantities, so the returned list holds 25 fields: two for each quantity and
    // then "ts".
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
    std::vector<KyFamilyField> f;
    // Each quantity adds its text field and then its number field, so the list begins tAstrMulti,
    // tA, rHstrMulti, rH.
    for (const Quantity& q : quantities)
        f.insert(f.end(), {{q.texts, kTexts, q.label}, {q.number, kDouble, q.label}});
    // The timestamp field is added without a caption.
    f.push_back({"ts", kTime});
    return f;
}

// mu01Fields() runs once, when the static is first built. The row shares the GRY-01 requests but
// sets no view modes, so its table rule only ever names "microclimate".
inline const KyDeviceFamily& mu01() {
    static const KyDeviceFamily f{
        .key = "mu01",
        .name = "MU-01",
        .devTypes = {4},
        .liveClasses = {"MU01_Data"},
        .recordClasses = {{"MU01_Data", "MU-01 reading", mu01Fields()}},
        .rpcOpmodeSet = kReqGryMuModeSet,
        .rpcOpmodeGet = kReqGryMuModeGet,
        .rpcLiveGet = kReqGryMuLiveGet,
        // Mains powered: never asked for a battery state.
        .hasPowerStatus = false,
        // The device's "w" is the absolute humidity (shown as W), its "u" the
        // air velocity (shown as V, stored as v).
        .saveShapes = {{"MU01_Data",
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
                         {"p", "p"}}}},
        .dtable = {KyFamilyDtableRule::byNothing, 0, nullptr, "microclimate"},
        .imagesFolder = ":/mu01_plg",
    };
    return f;
}

// The recording hub: no live reading and no poll; its recordings are
// imported file by file, each reading into the table of its own class.
inline const KyDeviceFamily& vun01() {
    // None of the three record classes is a live class. The file-system class records totals and
    // free space as 64-bit byte counts.
    static const KyDeviceFamily f{
        .key = "vun01",
        .name = "VUN-01",
        .devTypes = {0, 40002},
        .recordClasses =
            {{"VUN01_Header",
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
              {{"totalBytes", kUInt64},
               {"freeBytes", kUInt64},
               {"fileCount", kUInt},
               {"ts", kTime}}}},
        .hasPowerStatus = true,
        .dtable = {KyFamilyDtableRule::byNothing, 0, nullptr, "sessions"},
        .imagesFolder = ":/vun01_plg",
    };
    return f;
}

// A test instrument no plug-in claims: it gets a node and a plain module.
inline const KyDeviceFamily& generic() {
    // The row sets no record classes, no requests and no table rule.
    static const KyDeviceFamily f{
        .key = "generic",
        .name = "XT-05",
        .devTypes = {5},
        .hasPowerStatus = true,
    };
    return f;
}

// Every family, in the order above.
inline const std::vector<const KyDeviceFamily*>& all() {
    // The first call builds every family row. The order of this list is the order in which
    // ofDevType searches.
    static const std::vector<const KyDeviceFamily*> a = {&rm5k(), &gry01(), &tq470f(), &tq472z(),
                                                         &mu01(), &vun01(), &generic()};
    return a;
}

// The family of a device type, or null for a device we do not know.
inline const KyDeviceFamily* ofDevType(uint32_t devType) {
    // The scan is linear, and the first family whose device types include the number wins. For
    // example, 40001 passes RM-05-K, whose only type is 10, and matches GRY-01. Likewise 0 matches
    // VUN-01.
    for (const KyDeviceFamily* f : all())
        if (f->hasDevType(devType)) return f;
    return nullptr;
}

}  // namespace TrovikFamilies
