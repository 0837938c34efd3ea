// Every request of every instrument family, sent over the wire to a port
// holding that instrument alone, is answered with a value or a record that
// carries every field the plug-ins and the core script read.
#include <gtest/gtest.h>

#include <functional>

#include "core/families/TrovikFamilies.h"
#include "tests/devsim/SimWire.h"

using namespace KyRpcProtocol;
using namespace TrovikFamilies;

namespace {

// A field and, for text collections ("…StrMulti"), the number of items the
// views index into; -1 for plain fields.
struct Field {
    // Checks every request the simulated families serve: a single instrument on its own port must
    // answer OK with the expected shape of value. It also checks that identification, capabilities
    // and refusals come back as described. cases() lists one Case per request and device type.
    // Each Case's params builds the arguments from the live device, so a request such as a file
    // download can name a file the device really has. The field tables name every record field
    // that is read, and expectRecord also fails on undocumented extra fields. A number of 0 marks
    // a named request.
    const char* name;
    int items = -1;
};

// These are the four shapes of answer value that the switch in the main test checks.
enum class Want { Empty, Unsigned, Record, Collection };

struct Case {
    const char* family;
    uint32_t devType;
    uint32_t number;   // 0: a named request
    const char* name;  // named request
    // This is called with the line's device after the Line exists, and it builds the request
    // parameters.
    std::function<KyVariant(KySimDevice&)> params;
    Want want;
    // className and fields matter only for Want::Record. Other cases leave them at their defaults.
    const char* className = "";
    std::vector<Field> fields = {};
};

// A field with an item count must be a string array of exactly that length. The others need only
// exist, and ts must also hold a valid date and time.
const std::vector<Field> kRm5kFields = {{"opmode"},
                                        {"opmodeModifier"},
                                        {"valStrMulti", 4},
                                        {"kpiStrMulti", 2},
                                        {"valOrgStrMulti", 4},
                                        {"kpiOrgStrMulti", 2},
                                        {"valBgndStrMulti", 4},
                                        {"bgndEta"},
                                        {"val"},
                                        {"kpi"},
                                        {"valOrg"},
                                        {"kpiOrg"},
                                        {"valBgnd"},
                                        {"ts"}};
const std::vector<Field> kGryFields = {
    {"luxStrMulti", 4}, {"cdmStrMulti", 4}, {"kpStrMulti", 2}, {"lux"}, {"cdm"}, {"kp"}, {"ts"}};
const std::vector<Field> kTq470Fields = {{"eStrMulti", 3},
                                         {"eMinStrMulti", 3},
                                         {"eMaxStrMulti", 3},
                                         {"duration"},
                                         {"e"},
                                         {"eMin"},
                                         {"eMax"},
                                         {"ts"}};
const std::vector<Field> kTq472Fields = {{"b50StrMulti", 3},
                                         {"b50MinStrMulti", 3},
                                         {"b50MaxStrMulti", 3},
                                         {"b0StrMulti", 3},
                                         {"b0MinStrMulti", 3},
                                         {"b0MaxStrMulti", 3},
                                         {"bOutdoorsStrMulti", 3},
                                         {"attStr"},
                                         {"attMaxStr"},
                                         {"duration"},
                                         {"hasOutdoors"},
                                         {"b50"},
                                         {"b50Min"},
                                         {"b50Max"},
                                         {"b0"},
                                         {"b0Min"},
                                         {"b0Max"},
                                         {"bOutdoors"},
                                         {"att"},
                                         {"attMax"},
                                         {"ts"}};
const std::vector<Field> kMuFields = {{"tAstrMulti", 2},
                                      {"rHstrMulti", 2},
                                      {"tDstrMulti", 2},
                                      {"tWstrMulti", 2},
                                      {"tGstrMulti", 2},
                                      {"wBgtStrMulti", 2},
                                      {"wBgtsStrMulti", 2},
                                      {"tRstrMulti", 2},
                                      {"t0strMulti", 2},
                                      {"wStrMulti", 2},
                                      {"uStrMulti", 2},
                                      {"pStrMulti", 2},
                                      {"tA"},
                                      {"rH"},
                                      {"tD"},
                                      {"tW"},
                                      {"tG"},
                                      {"wBgt"},
                                      {"wBgts"},
                                      {"tR"},
                                      {"t0"},
                                      {"w"},
                                      {"u"},
                                      {"p"},
                                      {"ts"}};
const std::vector<Field> kPowerFields = {{"level"}};
const std::vector<Field> kFsInfoFields = {{"totalBytes"}, {"freeBytes"}, {"fileCount"}, {"ts"}};

KyVariant none(KySimDevice&) {
    return KyVariant::null;
}
// one wraps a single unsigned value as the one-item collection that the mode set requests take.
std::function<KyVariant(KySimDevice&)> one(uint32_t v) {
    return [v](KySimDevice&) { return KyVariant::collection({v}); };
}
// The device is asked for its own file tree, and fixed item indices are walked down to the first
// file entry. Item 0 of that entry, its path, becomes the download's only parameter.
KyVariant firstFilePath(KySimDevice& d) {
    KyVariant file = d.namedHandle(kReqDataFilesEnumerate, KyVariant::null)
                         .value.item(0)
                         .item(1)
                         .item(0)
                         .item(1)
                         .item(0)
                         .item(1)
                         .item(0);
    return KyVariant::collection({file.item(0)});
}

std::vector<Case> cases() {
    std::vector<Case> c;
    // A loop over a single device type keeps the rm5k cases in the same form as the families with
    // several types.
    for (uint32_t t : {10u}) {
        c.push_back({"rm5k", t, kReqRm5kModeGet, "", none, Want::Unsigned});
        c.push_back({"rm5k", t, kReqRm5kLiveGet, "", none, Want::Record, "RM5K_Data", kRm5kFields});
        c.push_back({"rm5k", t, kReqRm5kModeSet, "", one(0x03), Want::Empty});
        c.push_back({"rm5k", t, kReqFindMe, "", none, Want::Empty});
        c.push_back(
            {"rm5k", t, kReqPowerStatus, "", none, Want::Record, "KyPowerStatus", kPowerFields});
    }
    // The gry01 cases run for types 1 and 40001, so both variants must answer the same requests.
    for (uint32_t t : {1u, 40001u}) {
        c.push_back({"gry01", t, kReqGryMuModeGet, "", none, Want::Unsigned});
        c.push_back(
            {"gry01", t, kReqGryMuLiveGet, "", none, Want::Record, "GRY01_Data", kGryFields});
        c.push_back({"gry01", t, kReqGryMuModeSet, "", one(3), Want::Empty});
        c.push_back({"gry01", t, kReqFindMe, "", none, Want::Empty});
        c.push_back(
            {"gry01", t, kReqPowerStatus, "", none, Want::Record, "KyPowerStatus", kPowerFields});
    }
    c.push_back({"tq470f", 32001, kReqQ47ModeGet, "", none, Want::Unsigned});
    c.push_back(
        {"tq470f", 32001, kReqQ47LiveGet, "", none, Want::Record, "Q4_70F_Data", kTq470Fields});
    // Number 0 makes this a named request, and the name field then carries kReqMeasurementsReset.
    c.push_back({"tq470f", 32001, 0, kReqMeasurementsReset, none, Want::Empty});
    c.push_back(
        {"tq470f", 32001, kReqPowerStatus, "", none, Want::Record, "KyPowerStatus", kPowerFields});
    // tq472z types 32002 and 32003 add the named outdoors save and reset requests to the tq470f
    // set.
    for (uint32_t t : {32002u, 32003u}) {
        c.push_back({"tq472z", t, kReqQ47ModeGet, "", none, Want::Unsigned});
        c.push_back(
            {"tq472z", t, kReqQ47LiveGet, "", none, Want::Record, "Q4_72_1_2_Data", kTq472Fields});
        c.push_back({"tq472z", t, 0, kReqMeasurementsReset, none, Want::Empty});
        c.push_back({"tq472z", t, 0, kReqOutdoorsSave, none, Want::Empty});
        c.push_back({"tq472z", t, 0, kReqOutdoorsReset, none, Want::Empty});
        c.push_back(
            {"tq472z", t, kReqPowerStatus, "", none, Want::Record, "KyPowerStatus", kPowerFields});
    }
    // mu01 has no power status case here. The refusal test below expects that request to be
    // unknown to it.
    c.push_back({"mu01", 4, kReqGryMuModeGet, "", none, Want::Unsigned});
    c.push_back({"mu01", 4, kReqGryMuLiveGet, "", none, Want::Record, "MU01_Data", kMuFields});
    c.push_back({"mu01", 4, kReqGryMuModeSet, "", one(3), Want::Empty});
    // vun01 runs for types 0 and 40002. Its download uses firstFilePath so that it always names a
    // file that exists.
    for (uint32_t t : {0u, 40002u}) {
        c.push_back({"vun01", t, 0, kReqDataFilesEnumerate, none, Want::Collection});
        c.push_back({"vun01", t, 0, kReqDataFileDownload, firstFilePath, Want::Collection});
        c.push_back({"vun01", t, 0, kReqFileSysFreeSpaceInfoGet, none, Want::Record, "VUN01_FsInfo",
                     kFsInfoFields});
        c.push_back(
            {"vun01", t, kReqPowerStatus, "", none, Want::Record, "KyPowerStatus", kPowerFields});
    }
    // Power status is the only request the generic family gets among these cases.
    c.push_back(
        {"generic", 5, kReqPowerStatus, "", none, Want::Record, "KyPowerStatus", kPowerFields});
    return c;
}

void expectRecord(const KyVariant& v, const char* className, const std::vector<Field>& fields,
                  const std::string& what) {
    // asIntf gives a null pointer when the value is not a record. The ASSERT then returns from
    // this helper only, and the caller's loop continues.
    auto rec = v.asIntf<KyRpcRecord>();
    ASSERT_TRUE(rec) << what;
    EXPECT_EQ(rec->classNameGet(), KyString(className)) << what;
    for (const Field& f : fields) {
        SCOPED_TRACE(what + " field " + f.name);
        ASSERT_TRUE(rec->hasField(f.name));
        KyVariant value = rec->fieldGet(f.name);
        if (f.items >= 0) {
            EXPECT_EQ(value.kind(), KyVariant::Kind::StringArray);
            EXPECT_EQ(int(value.count()), f.items);
        }
        // Only the field named ts is checked for a valid timestamp.
        if (std::string(f.name) == "ts") {
            EXPECT_TRUE(value.asDateTime().isValid());
        }
    }
    // Every named field has already been found at this point, so a larger count means an extra
    // field and fails the case.
    EXPECT_EQ(rec->fieldsGet().size(), fields.size()) << what << ": fields nobody documented";
}

}  // namespace

TEST(Requests, EveryRequestOfEveryFamilyIsAnsweredWithItsFields) {
    for (const Case& c : cases()) {
        // what labels the case as family/devType followed by the request number, or by the name
        // when the number is 0.
        std::string what = std::string(c.family) + "/" + std::to_string(c.devType) + " " +
                           (c.number ? std::to_string(c.number) : std::string(c.name));
        // Each case gets a fresh line, so a mode set or a reset in one case cannot affect the
        // next.
        simwire::Line line(c.family, c.devType);
        // params runs against this line's own device, which firstFilePath needs in order to find a
        // real file.
        KyVariant params = c.params(*line.device);
        KyRpcRequest req = c.number ? KyRpcRequest::numbered(c.number, params)
                                    : KyRpcRequest::named(c.name, params);
        simwire::Reply r = line.exchange(req);
        ASSERT_TRUE(r.complete) << what;
        // The reply must come from the new address and repeat the sequence number in line.seq used
        // for this request.
        EXPECT_EQ(r.addr, kAddrNew) << what;
        EXPECT_EQ(r.seq, line.seq) << what;
        ASSERT_EQ(r.answer.status, StatusOk)
            << what << ": " << r.answer.value.asString().toStdString();
        // The answer keeps the request's kind, numbered or named.
        EXPECT_EQ(r.answer.kind, req.kind) << what;
        const KyVariant& v = r.answer.value;
        switch (c.want) {
            case Want::Empty:
                EXPECT_EQ(v.kind(), KyVariant::Kind::Empty) << what;
                break;
            case Want::Unsigned:
                EXPECT_EQ(v.kind(), KyVariant::Kind::UInt32) << what;
                break;
            case Want::Collection:
                EXPECT_TRUE(v.isCollection()) << what;
                // A collection answer must also be non-empty.
                EXPECT_GT(v.count(), 0u) << what;
                break;
            case Want::Record:
                expectRecord(v, c.className, c.fields, what);
                break;
        }
    }
}

TEST(Requests, IdentificationAndCapabilitiesNameTheInstrument) {
    struct IdCase {
        const char* family;
        uint32_t devType;
        const char* descrShort;
        std::vector<uint32_t> numbered;
        KyStringArray named;
    } idCases[] = {
        {"rm5k", 10, "RM-05-K", {2080, 2081, 2082, 20, 2000}, {}},
        {"gry01", 40001, "GRY-01", {2056, 2057, 2058, 20, 2000}, {}},
        {"tq470f", 32001, "TQ-470F", {2051, 2052, 2000}, {"measurementsReset"}},
        {"tq472z",
         32003,
         "TQ-472Z",
         {2051, 2052, 2000},
         {"measurementsReset", "outdoorsSave", "outdoorsReset"}},
        {"mu01", 4, "MU-01", {2056, 2057, 2058}, {}},
        {"vun01",
         40002,
         "VUN-01",
         {2000},
         {"dataFilesEnumerate", "dataFileDownload", "fileSysFreeSpaceInfoGet"}},
        {"generic", 5, "XT-05", {2000}, {}},
    };
    for (const auto& c : idCases) {
        SCOPED_TRACE(c.family);
        simwire::Line line(c.family, c.devType, 4711);
        // A ping must be answered OK before identification is read.
        EXPECT_EQ(line.exchange(KyRpcRequest::ping()).answer.status, StatusOk);
        simwire::Reply id = line.exchange(KyRpcRequest::identify());
        ASSERT_TRUE(id.complete);
        auto fw = id.answer.value.asIntf<KyRpcRecord>();
        ASSERT_TRUE(fw);
        EXPECT_EQ(fw->classNameGet(), KyString("KyFirmwareId"));
        EXPECT_EQ(fw->fieldGet("devType").asUInt32(), c.devType);
        EXPECT_EQ(fw->fieldGet("serial").asUInt32(), 4711u);
        EXPECT_EQ(fw->fieldGet("descrShort").asString(), KyString(c.descrShort));
        EXPECT_FALSE(fw->fieldGet("descr").asString().isEmpty());
        EXPECT_FALSE(fw->fieldGet("version").asString().isEmpty());

        auto caps = line.exchange(KyRpcRequest::caps()).answer.value.asIntf<KyRpcRecord>();
        ASSERT_TRUE(caps);
        EXPECT_EQ(caps->classNameGet(), KyString("KyDeviceCaps"));
        // The capabilities embed the same firmware id record as the identify answer, compared as
        // whole values.
        EXPECT_TRUE(caps->fieldGet("fwId") == id.answer.value);
        std::vector<uint32_t> numbered;
        const KyVariant list = caps->fieldGet("requestsNumbered");
        for (const KyVariant& n : list.items()) numbered.push_back(n.asUInt32());
        EXPECT_EQ(numbered, c.numbered);
        EXPECT_EQ(caps->fieldGet("requestsNamed").asStringArray(), c.named);
    }
}

TEST(Requests, UnknownAndBadRequestsAreRefused) {
    struct BadCase {
        const char* family;
        KyRpcRequest req;
        uint8_t status;
    } badCases[] = {
        {"mu01", KyRpcRequest::numbered(kReqPowerStatus), StatusUnknown},  // mains powered
        {"generic", KyRpcRequest::numbered(kReqRm5kLiveGet), StatusUnknown},
        {"rm5k", KyRpcRequest::named(kReqMeasurementsReset), StatusUnknown},
        {"tq470f", KyRpcRequest::named(kReqOutdoorsSave), StatusUnknown},
        {"rm5k", KyRpcRequest::numbered(kReqRm5kModeSet, KyVariant::collection({0x01u})),
         StatusFailed},
        {"rm5k", KyRpcRequest::numbered(kReqRm5kModeSet, KyVariant::collection({0x32u})),
         StatusFailed},
        {"rm5k", KyRpcRequest::numbered(kReqRm5kModeSet), StatusFailed},
        {"gry01", KyRpcRequest::numbered(kReqGryMuModeSet, KyVariant::collection({5u})),
         StatusFailed},
        {"mu01", KyRpcRequest::numbered(kReqGryMuModeSet, KyVariant::collection({4u})),
         StatusFailed},
        {"vun01", KyRpcRequest::named(kReqDataFileDownload, KyVariant::collection({"/nope"})),
         StatusFailed},
    };
    for (const auto& c : badCases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.req.textGet().toStdString());
        // Each case runs on a fresh line with device type 0.
        simwire::Line line(c.family, 0);
        simwire::Reply r = line.exchange(c.req);
        ASSERT_TRUE(r.complete);
        EXPECT_EQ(r.answer.status, c.status);
        // Every refusal carries a non-empty reason as its value, and item 0 of the response, the
        // success flag, is false.
        EXPECT_FALSE(r.answer.value.asString().isEmpty()) << "a refusal says why";
        EXPECT_EQ(r.answer.responseGet().item(0).asBool(), false);
    }
}
