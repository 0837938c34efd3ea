// The core script's side of saving readings: the data table of a data object
// and the insert with bound values, checked against the real schema.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <functional>

#include "../common/TestDataObject.h"
#include "core/workspace/KyWorkspace.h"
#include "db/KyDbSchemaUpgrader.h"
#include "db/TFDConnection.h"
#include "db/TFDQuery.h"
#include "kycore/KyException.h"
#include "tests/common/TestUtil.h"

using testutil::messageOf;
using testutil::TestDataObject;

namespace {

class DataSaveScriptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ws_ = new KyWorkspace(QCoreApplication::applicationDirPath() + "/kys/trovik.ckyse");
    }
    static void TearDownTestSuite() {
        delete ws_;
        ws_ = nullptr;
    }

    static KyString guess(const KyIntfPtr<KyReflectedClassIntf>& obj) {
        return ws_->script()->call("tvdbDtableGuessFromDataObject", obj).asString();
    }
    // [statement, values]
    static KyVariant construct(const KyString& table, const KyIntfPtr<KyReflectedClassIntf>& obj) {
        return ws_->script()->call("tvdbDataSaveQryConstruct", table, obj);
    }
    static KyWorkspace* ws_;
};
KyWorkspace* DataSaveScriptTest::ws_ = nullptr;

// Each column of a table with the data-object property that fills it.
struct Shape {
    const char* className;
    const char* table;
    std::vector<std::pair<const char*, const char*>> columns;
};
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> s = {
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
        {"GRY01_Data", "illuminance", {{"e", "lux"}, {"kp", "kp"}}},
        {"GRY01_Data", "luminance", {{"l", "cdm"}, {"kp", "kp"}}},
        {"GRY01_DataWoBgnd",
         "illuminance",
         {{"e", "lux"},
          {"kp", "kp"},
          {"e_org", "luxOrg"},
          {"kp_org", "kpOrg"},
          {"e_bgnd", "luxBgnd"}}},
        {"Q4_70F_Data",
         "electrostatic",
         {{"e", "e"}, {"e_min", "eMin"}, {"e_max", "eMax"}, {"duration", "duration"}}},
        {"Q4_72_1_2_Data",
         "magnetic_const",
         {{"b", "b0"},
          {"b_min", "b0Min"},
          {"b_max", "b0Max"},
          {"b_aux", "bOutdoors"},
          {"att", "att"},
          {"att_max", "attMax"},
          {"duration", "duration"}}},
        {"Q4_72_1_2_Data",
         "magnetic_alt",
         {{"b", "b50"}, {"b_min", "b50Min"}, {"b_max", "b50Max"}, {"duration", "duration"}}},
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
    return s;
}

// An object of the shape's class whose properties are distinct numbers (a
// swapped column shows), with an outdoor field where the class has one.
KyIntfPtr<KyReflectedClassIntf> objectFor(const Shape& s, TestDataObject::Values extra = {}) {
    TestDataObject::Values v = std::move(extra);
    double n = 1.5;
    for (const auto& c : s.columns)
        if (!v.count(c.second)) v[c.second] = n++;
    v["ts"] = KyDateTime(2024, 3, 5, 7, 8, 9, 123);
    if (KyString(s.className) == "Q4_72_1_2_Data" && !v.count("hasOutdoors"))
        v["hasOutdoors"] = true;
    return TestDataObject::make(s.className, v);
}

TEST_F(DataSaveScriptTest, InsertNamesTheColumnsAndBindsEveryValueInOrder) {
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(std::string(s.className) + " -> " + s.table);
        const auto obj = objectFor(s);
        const KyVariant r = construct(s.table, obj);
        QString cols = "[session_id], [ts]", marks = "?, ?";
        for (const auto& c : s.columns) {
            cols += QString(", [%1]").arg(c.first);
            marks += ", ?";
        }
        EXPECT_EQ(r.item(0).asString(),
                  KyString(QString("INSERT INTO [%1] (%2) VALUES (%3)").arg(s.table, cols, marks)));
        const KyVariant values = r.item(1);
        ASSERT_EQ(values.count(), s.columns.size());
        for (size_t i = 0; i < s.columns.size(); ++i)
            EXPECT_EQ(values.item(i), obj->propertyGet(s.columns[i].second)) << s.columns[i].first;
    }
}

TEST_F(DataSaveScriptTest, EveryInsertRunsOnTheSchemaAndEveryDataTableIsReachable) {
    QTemporaryDir dir;
    TFDConnection conn;
    conn.Params().push_back("Database=" + dir.filePath("t.dat"));
    conn.Params().push_back("SQLiteAdvanced=synchronous=OFF");
    conn.Open();
    KyDbSchemaUpgrader(conn, QCoreApplication::applicationDirPath() + "/schema/").run();
    TFDQuery q(&conn);
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(std::string(s.className) + " -> " + s.table);
        const KyVariant r = construct(s.table, objectFor(s));
        q.SetSQL(r.item(0).asString());
        q.Params()[0]->SetAsLargeInt(1);
        q.Params()[1]->SetAsDateTime(KyDateTime(2024, 3, 5, 7, 8, 9));
        for (size_t i = 0; i < r.item(1).count(); ++i)
            q.Params()[int(i) + 2]->SetValue(r.item(1).item(i));
        EXPECT_NO_THROW(q.ExecSQL());
    }
    // Every table the browser lists can be filled by some data object.
    const KyVariant missing = conn.ExecSQLScalar(
        "SELECT group_concat(name) FROM dtables WHERE name NOT IN "
        "('illuminance','luminance','electrostatic','magnetic_const','magnetic_alt','microclimate'"
        ")");
    EXPECT_TRUE(missing.isEmpty()) << missing.asString().toStdString();
}

TEST_F(DataSaveScriptTest, TableOfAnObjectWhenNoneIsNamed) {
    struct Case {
        const char* className;
        TestDataObject::Values values;
        const char* table;
    } cases[] = {
        {"RM5K_Data", {{"opmode", 2u}}, "illuminance"},
        {"RM5K_Data", {{"opmode", 3u}}, "luminance"},
        {"RM5K_Data", {{"opmode", 0x13u}}, "luminance"},  // kind 3 while trimming
        {"RM5K_Data", {{"opmode", 0u}}, "illuminance"},   // no mode yet
        {"GRY01_Data", {}, "illuminance"},
        {"GRY01_DataWoBgnd", {}, "illuminance"},
        {"Q4_70F_Data", {}, "electrostatic"},
        {"Q4_72_1_2_Data", {}, "magnetic_const"},
        {"MU01_Data", {}, "microclimate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(guess(TestDataObject::make(c.className, c.values)), c.table);
    }
}

TEST_F(DataSaveScriptTest, ValuesKeepTheirKindAndMissingOnesAreNull) {
    const Shape& rm = shapes()[0];
    const KyString text = "'); DROP TABLE sessions;--";
    const KyVariant r =
        construct("illuminance", TestDataObject::make("RM5K_Data", {{"val", text}, {"kpi", 7u}}));
    const KyVariant v = r.item(1);
    ASSERT_EQ(v.count(), rm.columns.size());
    EXPECT_EQ(v.item(0).kind(), KyVariant::Kind::String);
    EXPECT_EQ(v.item(0).asString(), text);
    EXPECT_EQ(v.item(1).asUInt32(), 7u);
    for (size_t i = 2; i < v.count(); ++i) EXPECT_TRUE(v.item(i).isNull()) << i;
    EXPECT_FALSE(r.item(0).asString().contains("DROP"));
}

TEST_F(DataSaveScriptTest, OutdoorValuesAreNullWithoutAnOutdoorField) {
    const Shape& mc = shapes()[6];
    const KyVariant v =
        construct("magnetic_const", objectFor(mc, {{"hasOutdoors", false}})).item(1);
    // b, b_min, b_max, b_aux, att, att_max, duration
    EXPECT_FALSE(v.item(0).isNull());
    EXPECT_TRUE(v.item(3).isNull());
    EXPECT_TRUE(v.item(4).isNull());
    EXPECT_TRUE(v.item(5).isNull());
    EXPECT_FALSE(v.item(6).isNull());
}

TEST_F(DataSaveScriptTest, RefusesObjectsAndTablesThatDoNotGoTogether) {
    const auto rm = TestDataObject::make("RM5K_Data", {{"val", 1.0}});
    const auto power = TestDataObject::make("KyPowerStatus", {{"level", 50u}});
    const auto wobgnd = TestDataObject::make("GRY01_DataWoBgnd", {{"lux", 1.0}});
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { guess(power); }, "No data table takes data objects of class 'KyPowerStatus'"},
        {[&] { guess(KyIntfPtr<KyReflectedClassIntf>()); }, "The data object is missing"},
        {[&] { construct("nosuch", rm); },
         "Data objects of class 'RM5K_Data' cannot be stored in the table 'nosuch'"},
        {[&] { construct("illuminance]; DROP TABLE x;--", rm); },
         "Data objects of class 'RM5K_Data' cannot be stored in the table "
         "'illuminance]; DROP TABLE x;--'"},
        {[&] { construct("luminance", wobgnd); },
         "Data objects of class 'GRY01_DataWoBgnd' cannot be stored in the table 'luminance'"},
        {[&] { construct("sessions", rm); },
         "Data objects of class 'RM5K_Data' cannot be stored in the table 'sessions'"},
    };
    for (const Case& c : cases) EXPECT_EQ(messageOf(c.call), c.message);
}

}  // namespace
