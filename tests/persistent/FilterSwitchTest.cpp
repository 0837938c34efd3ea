// The data-browser model's two filters: what they are refused for, when they
// re-run the record query, that no value reaches a statement's text, and the
// report request.
#include "PersistentFixture.h"
#include "core/data/KyDbFilterOperatorBinary.h"
#include "core/events/TrovikEvents.h"

using namespace persistenttest;
using TrovikEvents::PersistentDataBrowser;

namespace {

// Builds the reference query that recordIds() is compared against. It uses the same joins, the
// same appliance tag restriction and the same ordering, and %2 adds the filter condition. If the
// model's ordering changes, the list comparisons fail.
QString recordsSql(const QString& dtable, const QString& where) {
    return QString(
               "SELECT d.id FROM %1 d JOIN tags2%1 t ON t.owner_id = d.id JOIN sessions s ON "
               "s.id = d.session_id WHERE t.tag_id = 1 AND t.tag_value = 'RM-05-K;00012' AND "
               "(%2) ORDER BY s.ts DESC, s.id, t.tag_value, d.ts DESC")
        .arg(dtable, where);
}

}  // namespace

class FilterSwitchTest : public PersistentTest {
protected:
    void SetUp() override {
        PersistentTest::SetUp();
        model->dataTypeSelect("illuminance", true);
        model->applianceSelect(kApplMain, true);
        // all is the unfiltered record list. eventsTake() discards the events raised during setup,
        // so each test sees only its own.
        all = recordIds();
        eventsTake();
    }
    QStringList all;
};

TEST_F(FilterSwitchTest, NoValueReachesAStatementText) {
    StatementTrace trace(db());
    // The filters carry numeric literals and a quoted string. Every later operation is traced, and
    // no literal value, appliance tag value or deleted or selected record id may appear in any
    // statement text.
    model->filterDataReset(Criteria("[d].[e] > 4321.5 OR [d].[kp] IN (77.5, 12.5)"),
                           Criteria("[t1].[tag_id] = 5 AND [t1].[tag_value] LIKE 'it''s%'"));
    const QStringList ids = recordIds();
    ASSERT_FALSE(ids.isEmpty());
    model->dataSelect(ids.value(1).toLongLong(), true);
    model->sessionSelect(7, true);
    model->dataTypeSelect("luminance", true);
    model->applianceSelect(kApplOdd, true);
    model->dataDelete("illuminance", KyVariant::collection({ids.value(2).toLongLong()}));
    model->dataDeleteForAppliance(kApplIllumOnly, 6);
    ASSERT_FALSE(trace.texts.empty());
    const std::string record = ids.value(1).toStdString();
    for (const std::string& text : trace.texts) {
        for (const char* value :
             {"4321", "77.5", "12.5", "it's", "it''s", "O'Neil", "O''Neil", "00012", "0101"})
            EXPECT_EQ(text.find(value), std::string::npos) << value << " in " << text;
        EXPECT_EQ(text.find(record), std::string::npos) << text;
        EXPECT_EQ(text.find(ids.value(2).toStdString()), std::string::npos) << text;
    }
}

TEST_F(FilterSwitchTest, IncompleteOrForeignFiltersAreRefusedAndNothingChanges) {
    const Criteria data("[d].[e] > 5000.0");
    const Criteria tag("[t1].[tag_id] = 5");
    model->filterDataReset(data, tag);
    const QStringList rows = recordIds();
    ASSERT_LT(rows.size(), all.size());

    // "<field> = 1.5 AND _": the right side of AND left empty.
    auto openRightOf = [](KyDbFilterBuilder& f, const KyString& field) {
        auto* andOp = f.opBinaryCreate("AND", nullptr, false, 0);
        auto* cmp = f.opBinaryCreate("=", andOp, false, 0);
        f.fieldCreate(field, cmp, 0);
        f.literalCreate(1.5, cmp, 1);
    };
    KyDbFilterBuilder openData, openTag;
    openRightOf(openData, "[d].[e]");
    openRightOf(openTag, "[t1].[tag_id]");
    const KyDbFilterBuilder none;
    struct Case {
        const KyDbFilterBuilder& data;
        const KyDbFilterBuilder& tag;
        KyString message;
    };
    const Criteria noColumn("[d].[nosuch] = 1");
    const Criteria otherAlias("[x].[tag_id] = 3");
    const Criteria tagInData("[t1].[tag_id] = 3");
    const Criteria dataInTag("[d].[e] = 3");
    const Case cases[] = {
        {openData, none, "The filter is incomplete and cannot be used: " + openData.asStringI18n()},
        {none, openTag, "The filter is incomplete and cannot be used: " + openTag.asStringI18n()},
        {noColumn, none, "Field '[d].[nosuch]' may not be used in this filter"},
        {none, otherAlias, "Field '[x].[tag_id]' may not be used in this filter"},
        {tagInData, none, "Field '[t1].[tag_id]' may not be used in this filter"},
        {none, dataInTag, "Field '[d].[e]' may not be used in this filter"},
    };
    // Each refused case runs no statement and leaves both stored filters and the record list as
    // they were before it.
    for (const Case& c : cases) {
        StatementTrace trace(db());
        EXPECT_EQ(testutil::messageOf([&] { model->filterDataReset(c.data, c.tag); }).qt(),
                  c.message.qt());
        EXPECT_TRUE(trace.texts.empty());
        EXPECT_EQ(model->dataFilterGet().asString(), data.asString());
        EXPECT_EQ(model->tagFilterGet().asString(), tag.asString());
        EXPECT_EQ(recordIds(), rows);
    }
}

TEST_F(FilterSwitchTest, ReRunsOnlyWhenATextChangesWhileActive) {
    const Criteria data("[d].[e] > 5000.0");
    const KyDbFilterBuilder none;
    {
        StatementTrace trace(db());
        model->filterDataReset(data, none);
        EXPECT_FALSE(trace.texts.empty());
    }
    const QStringList filtered = recordIds();
    EXPECT_EQ(filtered, client(recordsSql("illuminance", "d.e > 5000.0")));
    {
        StatementTrace trace(db());
        // A filter text equal to the stored one, and activating filters that are already active,
        // both re-run nothing.
        model->filterDataReset(Criteria("[d].[e] > 5000.0"), none);  // equal texts
        model->filtersActiveSet(true);                               // the current value
        EXPECT_TRUE(trace.texts.empty());
    }

    // Taken while inactive: stored, used once the filters are active again.
    model->filtersActiveSet(false);
    EXPECT_EQ(recordIds(), all);
    {
        StatementTrace trace(db());
        // While the filters are inactive, setting, resetting and setting them again runs no
        // statement. The last value is used once they are activated.
        model->filterDataReset(Criteria("[d].[kp] IS NULL"), Criteria("[t1].[tag_id] = 5"));
        model->filtersReset();
        model->filterDataReset(Criteria("[d].[kp] IS NULL"), Criteria("[t1].[tag_id] = 5"));
        EXPECT_TRUE(trace.texts.empty());
    }
    EXPECT_FALSE(model->filtersActiveGet());
    model->filtersActiveSet(true);
    // A tag filter becomes an EXISTS test on the data type's tag table, ANDed with the data
    // filter.
    EXPECT_EQ(recordIds(), client(recordsSql("illuminance",
                                             "d.kp IS NULL AND EXISTS (SELECT 1 FROM "
                                             "tags2illuminance x WHERE x.owner_id = d.id AND "
                                             "x.tag_id = 5)")));
    EXPECT_FALSE(model->filtersEmpty());
    model->filtersReset();
    EXPECT_TRUE(model->filtersEmpty());
    EXPECT_EQ(recordIds(), all);
}

TEST_F(FilterSwitchTest, ADataFilterCountsOnlyForItsOwnDataType) {
    model->filterDataReset(Criteria("[d].[e] > 9000.0"), KyDbFilterBuilder());
    EXPECT_EQ(recordIds(), client(recordsSql("illuminance", "d.e > 9000.0")));

    model->dataTypeSelect("luminance", true);
    // The illuminance filter is not applied to luminance, so every luminance record of the
    // appliance is listed.
    EXPECT_EQ(recordIds(), client(recordsSql("luminance", "1")));
    std::vector<KyDbFilterFieldInfo> infos;
    model->filterInfosGet(infos);
    // On luminance, six filter fields are offered, the second being [d].[l].
    ASSERT_EQ(infos.size(), 6u);
    EXPECT_EQ(infos[1].fldNameGet(), "[d].[l]");

    // Back on its own type it counts again; a luminance column is refused there.
    model->dataTypeSelect("illuminance", true);
    EXPECT_EQ(recordIds(), client(recordsSql("illuminance", "d.e > 9000.0")));
    EXPECT_EQ(testutil::messageOf(
                  [&] { model->filterDataReset(Criteria("[d].[l] > 1.0"), KyDbFilterBuilder()); }),
              "Field '[d].[l]' may not be used in this filter");
}

TEST_F(FilterSwitchTest, ReportNeedsADataType) {
    model->report();
    auto seen = eventsTake();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, uint32_t(PersistentDataBrowser::persistentDataBrowserReportRequest));
    // The payload is the data type, -1 because no session is selected, and the appliance.
    EXPECT_EQ(seen[0].payload, KyVariant::collection({"illuminance", KyVariant(-1LL), kApplMain}));

    model->allSelectionsReset();
    eventsTake();
    EXPECT_EQ(testutil::messageOf([&] { model->report(); }),
              "Data type must be selected for generating data report");
    EXPECT_TRUE(eventsTake().empty());

    model->dataTypeSelect("luminance", true);
    model->report();
    seen = eventsTake();
    ASSERT_EQ(seen.size(), 1u);
    // With no appliance selected, an empty string takes the appliance's place in the payload.
    EXPECT_EQ(seen[0].payload, KyVariant::collection({"luminance", KyVariant(-1LL), ""}));
}
