// The core script's side of saving readings: the data table of a data object
// and the insert with bound values. The families' rows name the tables and
// columns; they are checked against the real schema.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <functional>
#include <set>

#include "../common/TestDataObject.h"
#include "core/families/TrovikFamilies.h"
#include "core/workspace/KyWorkspace.h"
#include "db/KyDbSchemaUpgrader.h"
#include "db/TFDConnection.h"
#include "db/TFDQuery.h"
#include "kycore/KyException.h"
#include "tests/common/TestUtil.h"

using testutil::messageOf;
using testutil::TestDataObject;

namespace {

// One workspace, loaded from the script beside the test binary, serves the whole suite; the tests
// only call its script functions and never change it.
class DataSaveScriptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ws_ = new KyWorkspace(QCoreApplication::applicationDirPath() + "/kys/trovik.ckyse");
    }
    static void TearDownTestSuite() {
        delete ws_;
        ws_ = nullptr;
    }

    // Returns the name of the data table the script picks for the object, from its class and
    // properties.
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

// Every family's save shapes, as the core script reads them.
std::vector<const KyFamilySaveShape*> shapes() {
    std::vector<const KyFamilySaveShape*> out;
    for (const KyDeviceFamily* f : TrovikFamilies::all())
        for (const KyFamilySaveShape& s : f->saveShapes) out.push_back(&s);
    return out;
}

// An object of the shape's class whose properties are distinct numbers (a
// swapped column shows), with an outdoor field where the class has one.
KyIntfPtr<KyReflectedClassIntf> objectFor(const KyFamilySaveShape& s,
                                          TestDataObject::Values extra = {}) {
    // Values from extra win; every other column gets 1.5, 2.5, 3.5 and so on in column order. The
    // timestamp is always set, and hasOutdoors is true for that class unless extra gives it.
    TestDataObject::Values v = std::move(extra);
    double n = 1.5;
    for (const auto& c : s.columns)
        if (!v.count(c.property)) v[c.property] = n++;
    v["ts"] = KyDateTime(2024, 3, 5, 7, 8, 9, 123);
    if (KyString(s.className) == "Q4_72_1_2_Data" && !v.count("hasOutdoors"))
        v["hasOutdoors"] = true;
    return TestDataObject::make(s.className, v);
}

TEST_F(DataSaveScriptTest, InsertNamesTheColumnsAndBindsEveryValueInOrder) {
    for (const KyFamilySaveShape* s : shapes()) {
        SCOPED_TRACE(std::string(s->className) + " -> " + s->table);
        const auto obj = objectFor(*s);
        const KyVariant r = construct(s->table, obj);
        // Example for columns a and b: "INSERT INTO [t] ([session_id], [ts], [a], [b]) VALUES (?,
        // ?, ?, ?)". That is four marks but only two values, because the first two are the
        // caller's.
        QString cols = "[session_id], [ts]", marks = "?, ?";
        for (const auto& c : s->columns) {
            cols += QString(", [%1]").arg(c.column);
            marks += ", ?";
        }
        EXPECT_EQ(
            r.item(0).asString(),
            KyString(QString("INSERT INTO [%1] (%2) VALUES (%3)").arg(s->table, cols, marks)));
        const KyVariant values = r.item(1);
        ASSERT_EQ(values.count(), s->columns.size());
        for (size_t i = 0; i < s->columns.size(); ++i)
            EXPECT_EQ(values.item(i), obj->propertyGet(s->columns[i].property))
                << s->columns[i].column;
    }
}

TEST_F(DataSaveScriptTest, EveryInsertRunsOnTheSchemaAndEveryDataTableIsReachable) {
    // A fresh SQLite file in a temporary directory, brought to the current schema by the upgrader
    // from the schema directory beside the binary.
    QTemporaryDir dir;
    TFDConnection conn;
    conn.Params().push_back("Database=" + dir.filePath("t.dat"));
    conn.Params().push_back("SQLiteAdvanced=synchronous=OFF");
    conn.Open();
    KyDbSchemaUpgrader(conn, QCoreApplication::applicationDirPath() + "/schema/").run();
    const auto hasColumn = [&](const char* table, const char* column) {
        return conn.ExecSQLScalar("SELECT count(*) FROM pragma_table_info(?) WHERE name = ?",
                                  {KyString(table), KyString(column)})
                   .asInt64() == 1;
    };
    TFDQuery q(&conn);
    std::set<QString> tables;
    for (const KyFamilySaveShape* s : shapes()) {
        SCOPED_TRACE(std::string(s->className) + " -> " + s->table);
        tables.insert(s->table);
        // Each column the row names is the schema's, with the session and time first.
        for (const char* c : {"session_id", "ts"}) EXPECT_TRUE(hasColumn(s->table, c)) << c;
        for (const KyFamilyColumn& c : s->columns)
            EXPECT_TRUE(hasColumn(s->table, c.column)) << c.column;
        const KyVariant r = construct(s->table, objectFor(*s));
        q.SetSQL(r.item(0).asString());
        // Parameters 0 and 1 are the session id and time; the script's values follow from index 2.
        q.Params()[0]->SetAsLargeInt(1);
        q.Params()[1]->SetAsDateTime(KyDateTime(2024, 3, 5, 7, 8, 9));
        for (size_t i = 0; i < r.item(1).count(); ++i)
            q.Params()[int(i) + 2]->SetValue(r.item(1).item(i));
        EXPECT_NO_THROW(q.ExecSQL());
    }
    // The tables a family's rule chooses are tables some shape fills.
    for (const KyDeviceFamily* f : TrovikFamilies::all()) {
        if (f->saveShapes.empty()) continue;
        for (const char* t : {f->dtable.whenKey, f->dtable.otherwise}) {
            if (!t) continue;
            EXPECT_TRUE(tables.count(t)) << f->name << ": " << t;
        }
    }
    // Every table the browser lists can be filled by some data object.
    TFDQuery listed(&conn);
    listed.SetSQL("SELECT name FROM dtables");
    listed.Open();
    // Each row of dtables must be a table that some shape's insert fills.
    for (; !listed.Eof(); listed.Next()) {
        const QString name = listed.FieldByName("name")->AsString().qt();
        EXPECT_TRUE(tables.count(name)) << name.toStdString();
    }
}

// With no table given, the script picks one from the class and, for RM5K_Data, from opmode: 2 and
// 0 give illuminance, 3 and 0x13 give luminance.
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
    const KyFamilySaveShape& rm = TrovikFamilies::rm5k().saveShapes.at(0);
    ASSERT_EQ(KyString(rm.table), "illuminance");
    // Text that looks like SQL must travel only as a bound string value, never in the statement.
    const KyString text = "'); DROP TABLE sessions;--";
    const KyVariant r =
        construct("illuminance", TestDataObject::make("RM5K_Data", {{"val", text}, {"kpi", 7u}}));
    const KyVariant v = r.item(1);
    ASSERT_EQ(v.count(), rm.columns.size());
    EXPECT_EQ(v.item(0).kind(), KyVariant::Kind::String);
    EXPECT_EQ(v.item(0).asString(), text);
    EXPECT_EQ(v.item(1).asUInt32(), 7u);
    // Columns the object does not have are bound as null rather than dropped, so the value count
    // still matches the columns.
    for (size_t i = 2; i < v.count(); ++i) EXPECT_TRUE(v.item(i).isNull()) << i;
    EXPECT_FALSE(r.item(0).asString().contains("DROP"));
}

TEST_F(DataSaveScriptTest, OutdoorValuesAreNullWithoutAnOutdoorField) {
    const KyFamilySaveShape& mc = TrovikFamilies::tq472z().saveShapes.at(0);
    ASSERT_EQ(KyString(mc.table), "magnetic_const");
    // hasOutdoors false nulls items 3 to 5, while the measured value at 0 and the duration at 6
    // stay set.
    const KyVariant v =
        construct("magnetic_const", objectFor(mc, {{"hasOutdoors", false}})).item(1);
    // b, b_min, b_max, b_aux, att, att_max, duration
    EXPECT_FALSE(v.item(0).isNull());
    EXPECT_TRUE(v.item(3).isNull());
    EXPECT_TRUE(v.item(4).isNull());
    EXPECT_TRUE(v.item(5).isNull());
    EXPECT_FALSE(v.item(6).isNull());
}

// Each call must fail with exactly the given message: a class with no data table, a null object,
// or a table name that is not a data table for the class. The last covers an unknown name, a name
// with SQL appended, a wrong table, and the sessions table, which exists but holds no data
// objects.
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
