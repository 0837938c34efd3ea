// Column descriptions applied to a data set's fields, the filter field
// descriptions built from them, essential ids and data sets kept as bytes.
#include <gtest/gtest.h>

#include "core/data/KyDbFilterFieldInfo.h"
#include "core/data/KyUtilities.h"
#include "db/TFDMemTable.h"
#include "tests/common/TestUtil.h"

namespace {

// Each member fills the column of the same meaning in the table that colInfosMake builds: fullName
// goes to full_name and fmtAlt to fmtalt. A null fmt leaves that column NULL, and the cases treat
// that differently from an empty fmt.
struct ColInfo {
    const char* name;
    const char* fullName;
    const char* unit;
    const char* fmt;  // null: NULL
    const char* fmtAlt;
};

// Builds an in-memory description table with five wide-string columns of width 64 and appends one
// record per row. An empty list gives an open table with no records.
std::unique_ptr<TFDMemTable> colInfosMake(std::initializer_list<ColInfo> rows) {
    auto t = std::make_unique<TFDMemTable>();
    for (const char* f : {"name", "full_name", "unit", "fmt", "fmtalt"})
        t->fieldDefAdd(f, ftWideString, 64);
    // The field definitions must all be added before Open, and Open must come before the first
    // Append.
    t->Open();
    for (const ColInfo& r : rows) {
        t->Append();
        t->FieldByName("name")->SetAsString(r.name);
        t->FieldByName("full_name")->SetAsString(r.fullName);
        t->FieldByName("unit")->SetAsString(r.unit);
        // Skipping the setter keeps the column NULL instead of an empty text. The no-fmt case
        // depends on that.
        if (r.fmt) t->FieldByName("fmt")->SetAsString(r.fmt);
        t->FieldByName("fmtalt")->SetAsString(r.fmtAlt);
        // Post stores the record, so the next Append starts a new one and does not overwrite it.
        t->Post();
    }
    return t;
}

// Readings as the browser's record query gives them; every float starts with "#".
std::unique_ptr<TFDMemTable> dataMake() {
    auto t = std::make_unique<TFDMemTable>();
    t->fieldDefAdd("id", ftLargeint);
    t->fieldDefAdd("ts", ftDateTime);
    t->fieldDefAdd("e", ftFloat);
    t->fieldDefAdd("kp", ftFloat);
    t->fieldDefAdd("note", ftWideString, 32);
    t->Open();
    // Only the two float fields get the display format "#". The cases expect that value back
    // whenever a description sets no format.
    t->FieldByName("e")->SetDisplayFormat("#");
    t->FieldByName("kp")->SetDisplayFormat("#");
    return t;
}

}  // namespace

TEST(ColInfosTest, DescriptionsLabelFormatAndShowTheirFields) {
    struct Case {
        ColInfo info;
        const char* label;
        const char* format;  // of the described field afterwards
    };
    // With a unit, the label is the full name and the unit in "##" markers; an empty unit gives
    // the bare full name. A non-empty fmt sets the format, and a non-empty fmtalt beside it wins
    // ("0.00" over "0.0"). A null or empty fmt leaves "#".
    const Case cases[] = {
        {{"e", "Illuminance", "lx", "%0.1f", ""}, "##Illuminance## [##lx##]##", "%0.1f"},
        {{"e", "Illuminance", "", "0.0", ""}, "Illuminance", "0.0"},
        {{"e", "Illuminance", "lx", "0.0", "0.00"}, "##Illuminance## [##lx##]##", "0.00"},
        // Without fmt the format stays, whatever fmtalt holds.
        {{"e", "Illuminance", "lx", nullptr, "0.00"}, "##Illuminance## [##lx##]##", "#"},
        {{"e", "Illuminance", "lx", "", ""}, "##Illuminance## [##lx##]##", "#"},
        // A text field has no display format to set.
        {{"note", "Note", "", "0.0", ""}, "Note", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets fresh tables, so no label or format from an earlier case carries over.
        auto infos = colInfosMake({c.info});
        auto data = dataMake();
        // As HideFlagAndMissingFields shows, the third flag raises on a described field that the
        // data set lacks, and the fourth hides fields that no row describes.
        KyUtilities::colInfosApply(infos.get(), data.get(), true, true);
        TField* f = data->FieldByName(c.info.name);
        EXPECT_TRUE(f->Visible());
        EXPECT_EQ(f->DisplayLabel(), c.label);
        EXPECT_EQ(f->DisplayFormat(), c.format);
        EXPECT_FALSE(data->FieldByName("id")->Visible());  // hidden: no description
    }
}

TEST(ColInfosTest, HideFlagAndMissingFields) {
    auto data = dataMake();
    auto none = colInfosMake({});
    // With no description rows at all, the hide flag hides nothing, so every field stays visible.
    KyUtilities::colInfosApply(none.get(), data.get(), true, true);
    for (int i = 0; i < data->FieldCount(); ++i) EXPECT_TRUE(data->Fields(i)->Visible());

    auto infos = colInfosMake({{"e", "Illuminance", "lx", "0.0", ""},
                               {"nosuch", "Missing", "", nullptr, ""},
                               {"kp", "Pulsation", "%", "0.0", ""}});
    // With the raise flag set, the first missing field stops the call, and its name is in the
    // message.
    EXPECT_EQ(testutil::messageOf(
                  [&] { KyUtilities::colInfosApply(infos.get(), data.get(), true, false); }),
              "Required field 'nosuch' not found");
    // Without the raise flag the missing column is skipped and the rest applied;
    // without the hide flag the undescribed fields keep showing.
    auto fresh = dataMake();
    // A fresh data set is used, so nothing that the failed call set before raising counts here. kp
    // follows the missing row and is still applied.
    KyUtilities::colInfosApply(infos.get(), fresh.get(), false, false);
    EXPECT_EQ(fresh->FieldByName("kp")->DisplayLabel(), "##Pulsation## [##%##]##");
    EXPECT_TRUE(fresh->FieldByName("id")->Visible());

    // This description table has only a name column, without the unit and format columns the apply
    // reads.
    auto noUnitField = std::make_unique<TFDMemTable>();
    noUnitField->fieldDefAdd("name", ftWideString, 8);
    noUnitField->Open();
    // messageOf gives "no error" when nothing is thrown. So this asserts that a table lacking the
    // described columns raises even with the raise flag cleared.
    EXPECT_NE(testutil::messageOf(
                  [&] { KyUtilities::colInfosApply(noUnitField.get(), data.get(), false, false); }),
              "no error");
}

// The essential id keeps the text up to the second ";". A single part or an empty text gives an
// empty id, not the part itself.
TEST(ColInfosTest, EssentialIdIsTheFirstTwoParts) {
    const std::pair<const char*, const char*> cases[] = {{"a;b;c", "a;b"},
                                                         {"a;b", "a;b"},
                                                         {"a", ""},
                                                         {"", ""},
                                                         {"RM-05-K;00012;x;y", "RM-05-K;00012"}};
    for (auto [full, essential] : cases)
        EXPECT_EQ(KyUtilities::essentialIdFromFullId(full), essential) << full;
}

TEST(ColInfosTest, DataSetBytesRoundTrip) {
    auto src = dataMake();
    // Three rows with ids 10 to 12 and e values 0, 1.5 and 3. Only the second row has a note, and
    // it holds an apostrophe, to test quoting in the bytes.
    for (int i = 0; i < 3; ++i) {
        src->Append();
        src->FieldByName("id")->SetAsLargeInt(10 + i);
        src->FieldByName("e")->SetAsFloat(1.5 * i);
        src->FieldByName("note")->SetAsString(i == 1 ? KyString("it's") : KyString());
        src->Post();
    }
    const KyBinBuffer bytes = KyUtilities::dataSetToBinBuffer(src.get());
    // ASSERT stops the test here, because reading an empty buffer back would prove nothing.
    ASSERT_FALSE(bytes.isEmpty());

    // The target gets the same field layout as the source, since the bytes are read into an
    // existing data set.
    auto dst = dataMake();
    KyUtilities::dataSetFromBinBuffer(bytes, dst.get());
    ASSERT_EQ(dst->RecordCount(), 3);
    // Record numbers start at 1, so record 2 is the row written with i == 1: id 11, e 1.5 and the
    // note "it's".
    dst->SetRecNo(2);
    EXPECT_EQ(dst->FieldByName("id")->AsLargeInt(), 11);
    EXPECT_EQ(dst->FieldByName("e")->AsFloat(), 1.5);
    EXPECT_EQ(dst->FieldByName("note")->AsString(), "it's");

    // An empty buffer still closes and reopens: the rows are gone.
    KyUtilities::dataSetFromBinBuffer(KyBinBuffer(), dst.get());
    EXPECT_TRUE(dst->Active());
    // The three rows loaded earlier are dropped, not kept beside the empty load.
    EXPECT_EQ(dst->RecordCount(), 0);
}

// Equality compares the name, type, label and format. Each unequal case changes exactly one of
// them, and the label comparison is case-sensitive.
TEST(ColInfosTest, FieldInfoEqualityAndEditorKinds) {
    const KyDbFilterFieldInfo e("[d].[e]", ftFloat, "Illuminance", "%0.1f");
    EXPECT_EQ(e, KyDbFilterFieldInfo("[d].[e]", ftFloat, "Illuminance", "%0.1f"));
    EXPECT_EQ(e, e);
    EXPECT_NE(e, KyDbFilterFieldInfo("[d].[e]", ftFloat, "illuminance", "%0.1f"));
    EXPECT_NE(e, KyDbFilterFieldInfo("[d].[e]", ftFloat, "Illuminance", "%0.2f"));
    EXPECT_NE(e, KyDbFilterFieldInfo("[d].[e]", ftSingle, "Illuminance", "%0.1f"));
    EXPECT_NE(e, KyDbFilterFieldInfo("[d].[kp]", ftFloat, "Illuminance", "%0.1f"));
    KyDbFilterFieldInfo copy = e;
    EXPECT_EQ(copy.fldNameGet(), "[d].[e]");
    EXPECT_EQ(copy.fldLabelGet(), "Illuminance");
    EXPECT_EQ(copy.formatGet(), "%0.1f");
    EXPECT_EQ(copy.typeGet(), ftFloat);

    using K = KyDbFilterFieldInfo;
    // The editor kind follows the field type alone. The string types give text, the integer types
    // integer, and float, currency and single give float. Extended, auto-increment, wide memo,
    // BCD, unknown and variant give none, although auto-increment holds integers.
    const std::pair<TFieldType, K::EditorType> kinds[] = {
        {ftWideString, K::editorText},    {ftFixedChar, K::editorText},
        {ftLargeint, K::editorInteger},   {ftByte, K::editorInteger},
        {ftFloat, K::editorFloat},        {ftCurrency, K::editorFloat},
        {ftSingle, K::editorFloat},       {ftExtended, K::editorNone},
        {ftBoolean, K::editorBoolean},    {ftDate, K::editorDate},
        {ftTime, K::editorTime},          {ftDateTime, K::editorDateTime},
        {ftTimeStamp, K::editorDateTime}, {ftAutoInc, K::editorNone},
        {ftWideMemo, K::editorNone},      {ftBCD, K::editorNone},
        {ftUnknown, K::editorNone},       {ftVariant, K::editorNone},
    };
    for (auto [type, kind] : kinds)
        EXPECT_EQ(K("[d].[x]", type, "x", "").editorTypeGet(), kind) << int(type);
}
