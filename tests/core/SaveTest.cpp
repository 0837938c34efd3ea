// Saving readings: the table the script chooses, the replacement of an earlier
// copy, the session's data-table links, and what never reaches SQL.
#include "../common/TestDataObject.h"
#include "CoreDbFixture.h"

using namespace coretest;
using testutil::messageOf;
using testutil::TestDataObject;

namespace {

class SaveTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        session = core->sessionCreate("s", "", nullptr, false, "2024-03-05 07:00");
    }
    static KyIntfPtr<KyReflectedClassIntf> reading(double e, const KyDateTime& ts,
                                                   const KyString& className = "RM5K_Data",
                                                   uint32_t opmode = 2) {
        return TestDataObject::make(className, {{"opmode", opmode},
                                                {"val", e},
                                                {"kpi", 3.5},
                                                {"valOrg", KyVariant::null},
                                                {"ts", ts}});
    }
    std::unique_ptr<TFDMemTable> meterTags(const char* appliance) {
        return localTagsMake({{"appliance_id", appliance}, {"hub_id", "trovik"}});
    }
    // "e@ts" of the session's illuminance rows, by id.
    std::string rowsOf(const KyString& table = "illuminance") {
        const KyString col = table == "illuminance" ? "e" : "l";
        return scalar(KyString::format("SELECT group_concat(r, ';') FROM (SELECT [%1$s] || '@' || "
                                       "[ts] AS r FROM [%2$s] WHERE session_id=%3$s ORDER BY id)",
                                       col, table, KyString::number((long long)session)))
            .asString()
            .toStdString();
    }
    int64_t session = -1;
    const KyDateTime t0{2024, 3, 5, 7, 8, 9, 250};
};

}  // namespace

TEST_F(SaveTest, TheSameReadingAgainReplacesTheEarlierRow) {
    auto tagsA = meterTags("RM-05-K;00012");
    const int64_t first =
        core->dataObjectSave(session, reading(100, t0), tagsA.get(), "illuminance");
    ASSERT_NE(first, -1);
    EXPECT_EQ(tagsOf("illuminance", first), "appliance_id=RM-05-K;00012;hub_id=trovik;");
    const int64_t second =
        core->dataObjectSave(session, reading(101, t0), tagsA.get(), "illuminance");
    EXPECT_GT(second, first);
    EXPECT_EQ(rowsOf(), "101.0@2024-03-05 07:08:09.250");
    EXPECT_EQ(count("tags2illuminance", "owner_id=" + KyString::number((long long)first)), 0);
    EXPECT_EQ(tagsOf("illuminance", second), "appliance_id=RM-05-K;00012;hub_id=trovik;");

    // Another appliance at the same time stamp, and the same one a second later, stay.
    auto tagsB = meterTags("RM-05-K;00013");
    core->dataObjectSave(session, reading(200, t0), tagsB.get(), "illuminance");
    core->dataObjectSave(session, reading(102, KyDateTime(2024, 3, 5, 7, 8, 10)), tagsA.get(),
                         "illuminance");
    EXPECT_EQ(rowsOf(),
              "101.0@2024-03-05 07:08:09.250;200.0@2024-03-05 07:08:09.250;"
              "102.0@2024-03-05 07:08:10.000");
    // A reading without an appliance never replaces one.
    auto hubOnly = localTagsMake({{"hub_id", "trovik"}});
    core->dataObjectSave(session, reading(300, t0), hubOnly.get(), "illuminance");
    core->dataObjectSave(session, reading(301, t0), nullptr, "illuminance");
    EXPECT_EQ(count("illuminance"), 5);
    // The same reading in another session is another reading.
    const int64_t other = core->sessionCreate("o", "", nullptr, false, "2024-03-05 08:00");
    core->dataObjectSave(other, reading(100, t0), tagsA.get(), "illuminance");
    EXPECT_EQ(count("illuminance"), 6);

    // One link per session and table, however often it is saved into.
    EXPECT_EQ(count("dtables2session"), 2);
    EXPECT_EQ(count("dtables2session", "session_id=" + KyString::number((long long)session)), 1);
}

TEST_F(SaveTest, TheScriptChoosesTheTableOnlyWhenNoneIsNamed) {
    auto tags = meterTags("RM-05-K;00012");
    // Kind 3 measures luminance: the script's choice without a name...
    const int64_t l = core->dataObjectSave(session, reading(7, t0, "RM5K_Data", 3), tags.get(), "");
    EXPECT_EQ(rowsOf("luminance"), "7.0@2024-03-05 07:08:09.250");
    EXPECT_EQ(tagsOf("luminance", l), "appliance_id=RM-05-K;00012;hub_id=trovik;");
    // ...a given name is used unchanged.
    core->dataObjectSave(session, reading(8, t0, "RM5K_Data", 3), tags.get(), "illuminance");
    EXPECT_EQ(rowsOf("illuminance"), "8.0@2024-03-05 07:08:09.250");
    EXPECT_EQ(scalar("SELECT kp FROM illuminance").asDouble(), 3.5);
    EXPECT_TRUE(scalar("SELECT e_org FROM illuminance").isNull());
    EXPECT_EQ(count("dtables2session"), 2);

    // A class no table takes: the script's refusal comes through, nothing is written.
    const long long before = changes();
    EXPECT_EQ(messageOf([&] {
                  core->dataObjectSave(session, TestDataObject::make("KyPowerStatus", {{"ts", t0}}),
                                       tags.get(), "");
              }),
              "No data table takes data objects of class 'KyPowerStatus'");
    EXPECT_EQ(changes(), before);
}

TEST_F(SaveTest, NothingIsSavedWithoutObjectSessionOrTimeStamp) {
    const long long before = changes();
    EXPECT_EQ(core->dataObjectSave(-1, reading(1, t0), nullptr, "illuminance"), -1);
    EXPECT_EQ(core->dataObjectSave(session, {}, nullptr, "illuminance"), -1);
    EXPECT_EQ(messageOf([&] { core->dataObjectSave(42, reading(1, t0), nullptr, "illuminance"); }),
              "Could not find session with id=42");
    EXPECT_EQ(changes(), before);

    // Without a valid time stamp: -1, no row (the table is linked to the session by then).
    const auto noTs = TestDataObject::make("RM5K_Data", {{"val", 1.0}, {"ts", KyDateTime()}});
    const auto noTsAtAll = TestDataObject::make("RM5K_Data", {{"val", 1.0}});
    EXPECT_EQ(core->dataObjectSave(session, noTs, nullptr, "illuminance"), -1);
    EXPECT_EQ(core->dataObjectSave(session, noTsAtAll, nullptr, "illuminance"), -1);
    EXPECT_EQ(count("illuminance"), 0);
}

TEST_F(SaveTest, DeviceTextIsStoredLiterallyAndTableNamesAreChecked) {
    const KyString evil = "'); DROP TABLE sessions;--";
    auto tags = localTagsMake({{"appliance_id", evil.toStdString().c_str()}});
    const auto obj = TestDataObject::make("RM5K_Data", {{"val", evil}, {"kpi", evil}, {"ts", t0}});
    const int64_t id = core->dataObjectSave(session, obj, tags.get(), "illuminance");
    // (A text in a REAL column stays text; the layer would refuse to read it as a number.)
    EXPECT_EQ(scalar("SELECT typeof(e) || ':' || e FROM illuminance WHERE id=" +
                     KyString::number((long long)id))
                  .asString(),
              "text:" + evil);
    EXPECT_EQ(tagsOf("illuminance", id), "appliance_id=" + evil.toStdString() + ";");
    // Saved again: the appliance text matches itself exactly and replaces the row.
    core->dataObjectSave(session, obj, tags.get(), "illuminance");
    EXPECT_EQ(count("illuminance"), 1);
    EXPECT_EQ(count("sessions"), 1);

    const long long before = changes();
    for (const char* table : {"nosuch", "illuminance]; DROP TABLE x;--", "tags", "sessions]"})
        EXPECT_EQ(messageOf([&] { core->dataObjectSave(session, obj, tags.get(), table); }),
                  KyString::format("Unknown data table '%s'", table));
    EXPECT_EQ(changes(), before);
}

// What a save looks up once (the table's id, its statements, the tag insert
// of each set size) is found again for another tag set, after a rollback and
// in the next data file.
TEST_F(SaveTest, SavesFollowTheTagSetARollbackAndTheNextDataFile) {
    auto two = meterTags("RM-05-K;00012");
    auto three = localTagsMake(
        {{"appliance_id", "RM-05-K;00012"}, {"hub_id", "trovik"}, {"hyper_module", "b"}});
    core->dataObjectSave(session, reading(1, t0), two.get(), "illuminance");
    const int64_t id3 = core->dataObjectSave(session, reading(2, t0), three.get(), "illuminance");
    EXPECT_EQ(tagsOf("illuminance", id3),
              "appliance_id=RM-05-K;00012;hub_id=trovik;hyper_module=b;");
    EXPECT_EQ(rowsOf(), "2.0@2024-03-05 07:08:09.250");

    core->conn_->StartTransaction();
    core->dataObjectSave(session, reading(3, KyDateTime(2024, 3, 5, 7, 9)), two.get(),
                         "illuminance");
    core->conn_->Rollback();
    const int64_t after = core->dataObjectSave(session, reading(4, KyDateTime(2024, 3, 5, 7, 10)),
                                               two.get(), "illuminance");
    EXPECT_EQ(tagsOf("illuminance", after), "appliance_id=RM-05-K;00012;hub_id=trovik;");
    EXPECT_EQ(rowsOf(), "2.0@2024-03-05 07:08:09.250;4.0@2024-03-05 07:10:00.000");

    // The next file has the table at another id.
    const int64_t firstId = core->dtableIdByNameGet("illuminance");
    const KyString first = dir.filePath("trovik.dat");
    core->dbUninit();
    core->dbInit(dir.filePath("next.dat"));
    core->conn_->ExecSQL("UPDATE dtables SET id = id + 100 WHERE name = 'illuminance'");
    core->dbUninit();
    core->dbInit(first);
    core->dbUninit();
    core->dbInit(dir.filePath("next.dat"));
    ASSERT_TRUE(core->conn_->Connected());
    const int64_t next = core->sessionCreate("n", "", nullptr, false, "2024-03-05 09:00");
    const int64_t row = core->dataObjectSave(next, reading(5, t0), three.get(), "illuminance");
    EXPECT_EQ(tagsOf("illuminance", row),
              "appliance_id=RM-05-K;00012;hub_id=trovik;hyper_module=b;");
    EXPECT_EQ(scalar("SELECT dtable_id FROM dtables2session").asInt64(), firstId + 100);
    EXPECT_EQ(count("illuminance"), 1);
}
