/*
 * Tests the report engine from its text parts to its exports. Free tests cover the expansion of
 * "{...}" items, the decimals of display formats, the quoting of CSV fields, and reading or
 * refusing templates. The KyReportOnMemoryDb fixture gives each remaining test an in-memory SQLite
 * table and a report bound to it; a test sets a template, prepares the report, then streams its
 * rows or exports them. Workbooks are read back with a Python script run as a separate process.
 * Failed exports are checked to leave the target as it was.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "kycore/KyException.h"
#include "report/KyReport.h"
#include "report/KyReportColumn.h"
#include "report/KyReportExportCsv.h"
#include "report/KyReportExportHtml.h"
#include "report/KyReportExportPdf.h"
#include "report/KyReportExportXlsx.h"
#include "report/KyReportText.h"
#include "tests/common/DecimalCommaLocale.h"
#include "tests/common/TestUtil.h"

namespace {

TEST(KyReportText, ExpandsNamesAndCallsAndLeavesWhatIsNoItem) {
    // The name callback wraps a name in angle brackets, and the call callback writes f(a|b). The
    // output therefore shows how each item was split into a name or a call and its arguments.
    const auto name = [](const KyString& n) { return KyString("<" + n.qt() + ">"); };
    const auto call = [](const KyString& f, const std::vector<KyString>& a) {
        QStringList parts;
        for (const KyString& s : a) parts << s.qt();
        return KyString(f.qt() + "(" + parts.join("|") + ")");
    };
    // In a quoted argument a doubled quote stands for one quote, and a comma in quotes does not
    // split it. Spaces around a name are dropped. Items that cannot be parsed (unclosed braces or
    // quotes, two bare words as an argument) are kept verbatim. In "{{page}}" only the inner item
    // is expanded.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain", "plain"},
        {"{page} of {pages}", "<page> of <pages>"},
        {"{i18nGet('Data report')}: x", "i18nGet(Data report): x"},
        {"{i18nGet(description)}", "i18nGet(<description>)"},
        {"{f('it''s', name , 'a,b')}", "f(it's|<name>|a,b)"},
        {"{f()}", "f()"},
        {"{ page }", "<page>"},
        {"{not an item} {", "{not an item} {"},
        {"{f('open}", "{f('open}"},
        {"{{page}}", "{<page>}"},
        {"{f(a b)}", "{f(a b)}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KyReportText::expand(c.text, name, call), c.expected) << c.text;
}

TEST(KyReportColumn, DecimalsOfTheDisplayFormats) {
    // Fixed-point formats give the number of digits after the point, as do printf formats such as
    // "%.3f". The empty format and "%d" give -1, which means no fixed decimals.
    const std::pair<const char*, int> cases[] = {
        {"", -1}, {"0", 0}, {"0.0", 1}, {"#,##0.00", 2}, {"%0.1f", 1}, {"%.3f", 3}, {"%d", -1}};
    for (const auto& [format, decimals] : cases)
        EXPECT_EQ(KyReportColumn::decimalsOf(format), decimals) << format;
}

TEST(KyReportExportCsv, FieldsAreQuotedWithInnerQuotesDoubled) {
    // Every field is quoted, the empty one included, and each inner double quote is doubled.
    // Semicolons get no special treatment, and non-ASCII text is written as UTF-8.
    EXPECT_EQ(KyReportExportCsv::field("a"), "\"a\"");
    EXPECT_EQ(KyReportExportCsv::field(""), "\"\"");
    EXPECT_EQ(KyReportExportCsv::field("say \"hi\"; ok"), "\"say \"\"hi\"\"; ok\"");
    EXPECT_EQ(KyReportExportCsv::field("Ä"), "\"\xC3\x84\"");
}

// The %1 slot takes the query through QString::arg. k is the key field, and v is the one number
// column with two decimals. The title uses the {dtable} item.
const char* const kTemplate = R"(<report>
  <page size="A5" orientation="landscape" left="10" top="10" right="10" bottom="10"/>
  <title>T {dtable}</title>
  <query key="k">%1</query>
  <columns><column field="v" label="V" format="0.00" type="number" width="2"/></columns>
</report>)";

TEST(KyReportTemplate, ReadsThePageSetUpAndColumns) {
    const KyReportTemplate t =
        KyReportTemplate::parse(QString(kTemplate).arg("SELECT 1 AS k, 2 AS v").toUtf8(), "t");
    EXPECT_EQ(t.pageSize.id(), QPageSize::A5);
    EXPECT_EQ(t.orientation, QPageLayout::Landscape);
    EXPECT_EQ(t.keyField, "k");
    ASSERT_EQ(t.columns.size(), 1u);
    EXPECT_EQ(t.columns[0].kind, KyReportColumn::kindNumber);
    EXPECT_EQ(t.columns[0].width, 2);
}

TEST(KyReportTemplate, RefusesWhatIsNoTemplate) {
    // Each message only has to be contained in the error text. Malformed XML is reported under the
    // template's name 't'.
    const struct {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<report", "Report template 't'"},
        {"<other/>", "the root element is not <report>"},
        {"<report><columns/></report>", "<query> is missing or empty"},
        {"<report><query>SELECT 1</query></report>", "<columns> is missing"},
        {"<report><query>SELECT 1</query><columns><column/></columns></report>",
         "a <column> without a field"},
        {"<report><page size=\"B9\"/><query>x</query><columns/></report>",
         "unknown page size 'B9'"},
        {"<report><query>x</query><columns><column field=\"a\" type=\"blob\"/></columns></report>",
         "Unknown report column type 'blob'"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(testutil::messageOf([&] { KyReportTemplate::parse(c.xml, "t"); })
                        .qt()
                        .contains(c.message))
            << c.xml;
    // Loading names the path that could not be read.
    EXPECT_EQ(testutil::messageOf([] { KyReportTemplate::load("/nonexistent/x.fr3"); }),
              "Could not load report template '/nonexistent/x.fr3'");
}

// Table t holds k = 1..500 with v = k / 4, so k = 1 gives 0.25 and k = 500 gives 125.0. The value
// callback resolves only "dtable" (to "t"); any other name is left without a value.
class KyReportOnMemoryDb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The recursive CTE counts i from 1 to 500 and inserts one row per value.
        sqlite3_exec(db,
                     "CREATE TABLE t (k INTEGER PRIMARY KEY, v REAL); "
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<500) "
                     "INSERT INTO t SELECT i, i / 4.0 FROM n;",
                     nullptr, nullptr, nullptr);
        r.dbSet(db);
        r.valueGetSet([](const KyString& name, KyVariant& v) {
            if (name != "dtable") return false;
            v = KyString("t");
            return true;
        });
    }
    void TearDown() override {
        // The report is cleared before the connection it was given is closed.
        r.clear();
        sqlite3_close(db);
    }
    // The query is HTML-escaped because it lands in XML text; e.g. "v < -1" is written as "v &lt;
    // -1".
    void templateSet(const QString& query) {
        r.templateSet(
            KyReportTemplate::parse(QString(kTemplate).arg(query.toHtmlEscaped()).toUtf8(), "t"));
    }
    sqlite3* db = nullptr;
    KyReport r;
};

TEST_F(KyReportOnMemoryDb, RefusesWritingStatementsSecondStatementsAndUnboundParameters) {
    // The second-statement case expects an empty message, which any text contains, so it only
    // checks that preparing fails.
    const std::pair<const char*, const char*> cases[] = {
        {"DELETE FROM t", "The report query must be a SELECT"},
        {"SELECT k, v FROM t; DELETE FROM t", ""},
        {"SELECT k, v FROM t WHERE k=:other", "The report query parameter ':other' has no value"},
        {"SELECT v FROM t", "The report query has no key column 'k'"},
        {"SELECT k FROM t", "The report query has no column 'v'"},
    };
    for (const auto& [query, message] : cases) {
        templateSet(query);
        const KyString got = testutil::messageOf([&] { r.prepare(); });
        // "no error" is what messageOf gives when nothing was thrown.
        EXPECT_NE(got, "no error") << query;
        EXPECT_TRUE(got.qt().contains(message)) << query << ": " << got.qt().toStdString();
        EXPECT_FALSE(r.isPrepared());
    }
    // All 500 rows are still there, so none of the refused statements wrote anything.
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 500);
    sqlite3_finalize(count);
}

TEST_F(KyReportOnMemoryDb, PagesHoldEveryRecordOnceInOrderAndDataTableEntersAsIdentifier) {
    // {dtable} expands inside the brackets to [t], an identifier, and the title reads "T t".
    templateSet("SELECT k, v FROM [{dtable}] ORDER BY k DESC");
    r.prepare();
    EXPECT_EQ(r.recordCountGet(), 500);
    EXPECT_EQ(r.titleGet(), "T t");
    ASSERT_GT(r.pageCountGet(), 2);
    // Streaming sees every record once, in the query's order, formatted.
    std::vector<QString> cells;
    r.rowsStream([&](sqlite3_stmt* row, const KyString*) {
        cells.push_back(r.cellText(row, r.columnsGet()[0]).qt());
    });
    ASSERT_EQ(cells.size(), 500u);
    // With k descending, the first cell is k = 500 (125.00) and the last is k = 1 (0.25).
    EXPECT_EQ(cells.front(), "125.00");
    EXPECT_EQ(cells.back(), "0.25");
}

// The exports write the report the preview shows: the prepared records in their order, read
// back by their keys with their present values; one deleted since is left out, one added since
// is not in it.
TEST_F(KyReportOnMemoryDb, StreamingGivesThePreparedRecordsInTheirOrder) {
    // The order is fixed when the report is prepared, and the rows are changed afterwards.
    templateSet("SELECT k, v FROM t ORDER BY v DESC, k");
    r.prepare();
    sqlite3_exec(db,
                 "DELETE FROM t WHERE k = 250; INSERT INTO t VALUES (1000, 9999); "
                 "UPDATE t SET v = 0 WHERE k = 500",
                 nullptr, nullptr, nullptr);
    std::vector<int64_t> keys;
    std::vector<QString> cells;
    r.rowsStream([&](sqlite3_stmt* row, const KyString*) {
        keys.push_back(sqlite3_column_int64(row, 0));
        cells.push_back(r.cellText(row, r.columnsGet()[0]).qt());
    });
    // The expected keys run from 500 down to 1 without 250. Key 500 stays first although its v is
    // now the least, and key 1000 does not appear.
    std::vector<int64_t> expected;
    for (int64_t k = 500; k >= 1; --k)
        if (k != 250) expected.push_back(k);
    EXPECT_EQ(keys, expected);
    ASSERT_FALSE(cells.empty());
    // The first cell reads "0.00", the value k = 500 has after the update, so the values are read
    // when streaming.
    EXPECT_EQ(cells.front(), "0.00");
}

// The exports take a cell's UTF-8 straight from the statement: the bytes are those of the
// cell's text as the pages show it, a byte order mark and bytes that are no UTF-8 included.
TEST_F(KyReportOnMemoryDb, CellBytesAreTheShownTextInUtf8) {
    // With format 0.00, 0.125 is expected as "0.13", -0.0 as "0.00" with no sign, NULL as an empty
    // cell and the integer 2 as "2.00". Texts are passed through as they are.
    templateSet(
        "SELECT column1 AS k, column2 AS v FROM (VALUES (1, 'Ä text'), "
        "(2, CAST(x'EFBBBF41' AS TEXT)), (3, CAST(x'41FF' AS TEXT)), (4, -0.0), (5, 0.125), "
        "(6, NULL), (7, 'say \"hi\"'), (8, 2)) ORDER BY k");
    r.prepare();
    QStringList shown;
    QList<QByteArray> bytes;
    QByteArray cell;
    r.rowsStream([&](sqlite3_stmt* row, const KyString*) {
        shown << r.cellText(row, r.columnsGet()[0]).qt();
        r.cellUtf8Get(row, r.columnsGet()[0], cell);
        bytes << cell;
    });
    const QList<QByteArray> expected{"\xC3\x84 text", "A", "A\xEF\xBF\xBD", "0.00",
                                     "0.13",          "",  "say \"hi\"",    "2.00"};
    EXPECT_EQ(bytes, expected);
    ASSERT_EQ(shown.size(), expected.size());
    // The shown text and the UTF-8 bytes must agree cell by cell.
    for (qsizetype i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].toUtf8(), expected[i]) << i;
}

// The .xlsx sheet's values are read back with Python's zip and XML modules.
QString xlsxValuesGet(const QString& file) {
    // Prints the row count minus the header row, then the text of every value cell on one line. On
    // a non-zero exit the error output is returned, so the comparison fails and shows it.
    const char* script = R"PY(
import sys, zipfile, xml.dom.minidom as m
sheet = m.parseString(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))
rows = sheet.getElementsByTagName('row')
print(len(rows) - 1)
print(' '.join(c.getElementsByTagName('v')[0].firstChild.data
               for r in rows[1:] for c in r.getElementsByTagName('c')))
)PY";
    const testutil::CommandResult r = testutil::commandRun("python3", {"-c", script, file}, 120000);
    if (r.exitCode != 0) return r.err;
    return QString::fromUtf8(r.out);
}

// The sheet is written on a thread of its own from batches of rows: every record arrives
// once and in order across many batches, and an error on either side ends the export with
// that error and no file.
TEST_F(KyReportOnMemoryDb, XlsxHoldsEveryRecordInOrderAndEndsWithTheErrorOfEitherSide) {
    // The table is extended to k = 1..20000, so the workbook needs many batches.
    sqlite3_exec(db,
                 "WITH RECURSIVE n(i) AS (SELECT 501 UNION ALL SELECT i+1 FROM n WHERE i<20000) "
                 "INSERT INTO t SELECT i, i / 4.0 FROM n",
                 nullptr, nullptr, nullptr);
    // Only values below -1 go through abs of an integer cast. All values here are positive, but
    // the "reading" case's least 64-bit value makes abs overflow when the statement reaches row
    // 9000.
    templateSet(
        "SELECT k, CASE WHEN v < -1 THEN abs(CAST(v AS INTEGER)) ELSE v END AS v FROM t "
        "ORDER BY k DESC");
    r.prepare();
    QTemporaryDir dir;
    const QString file = dir.filePath("all.xlsx");
    // The full export is written first and is read back only at the end of the test.
    KyReportExportXlsx::save(r, file);

    const struct {
        const char* what;
        const char* sql;  // run after preparing
        QString path;
        const char* message;
    } cases[] = {
        // A text beyond a cell's limit in the middle, and a workbook that cannot be made.
        {"writing", "UPDATE t SET v = printf('%.40000c', 'x') WHERE k = 9000",
         dir.filePath("writing.xlsx"), "exceeds Excel's limit"},
        {"closing", "UPDATE t SET v = 1 WHERE k = 9000", dir.filePath("none/closing.xlsx"),
         "Could not write"},
        // The statement fails on a record in the middle (the absolute value of the least
        // 64-bit integer); last, as preparing fails on it too.
        {"reading", "UPDATE t SET v = -9223372036854775808.0 WHERE k = 9000",
         dir.filePath("reading.xlsx"), "integer overflow"},
    };
    for (const auto& c : cases) {
        // Each case prepares again and changes row 9000 after preparing, so the failure arises in
        // the middle of the export.
        r.prepare();
        sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr);
        const KyString got = testutil::messageOf([&] { KyReportExportXlsx::save(r, c.path); });
        EXPECT_TRUE(got.qt().contains(c.message)) << c.what << ": " << got.qt().toStdString();
        EXPECT_FALSE(QFile::exists(c.path)) << c.what;
    }
    // Only the full workbook remains, so no failed export left a file or a temporary file in the
    // folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"all.xlsx"})
        << "no workbook of a failed export stays beside the target";
    // Read last: the thread checker takes accesses under a lock for races once the process
    // has started a program.
    QStringList expected;
    // Each expected value is k / 4 written with up to 16 significant digits, from k = 20000 (5000)
    // down to k = 1 (0.25).
    for (int k = 20000; k >= 1; --k) expected << QString::number(k / 4.0, 'g', 16);
    EXPECT_EQ(xlsxValuesGet(file), QString("20000\n%1\n").arg(expected.join(' ')));
}

// Each export replaces its file whole or not at all. One that cannot put its file in place
// (here over a folder holding a file, which rename() refuses to replace) leaves the folder as
// it was and nothing beside it, and says why.
TEST_F(KyReportOnMemoryDb, AFailedExportKeepsWhatWasThereAndSaysWhy) {
    // The target is made a folder that holds a file; every export must fail to replace it and
    // leave both untouched.
    templateSet("SELECT k, v FROM t ORDER BY k");
    r.prepare();
    QTemporaryDir dir;
    const QString target = dir.filePath("old.out");
    ASSERT_TRUE(QDir().mkpath(target));
    QFile kept(target + "/kept.txt");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("old");
    kept.close();
    const struct {
        const char* what;
        std::function<void()> save;
    } cases[] = {
        {"xlsx", [&] { KyReportExportXlsx::save(r, target); }},
        {"csv", [&] { KyReportExportCsv::save(r, target); }},
        {"html", [&] { KyReportExportHtml::save(r, target); }},
        {"pdf", [&] { KyReportExportPdf::save(r, target); }},
    };
    // The error must start with this prefix and give a reason after it.
    const QString prefix = QString("Could not write '%1': ").arg(target);
    for (const auto& c : cases) {
        const QString got = testutil::messageOf(c.save).qt();
        EXPECT_TRUE(got.startsWith(prefix) && got.size() > prefix.size())
            << c.what << ": " << got.toStdString();
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"old.out"})
            << c.what;
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(kept.readAll(), "old") << c.what;
        kept.close();
    }
    // The workbook is complete before it is moved: the reason is the rename's.
    EXPECT_EQ(testutil::messageOf(cases[0].save).qt(),
              prefix + QString::fromLocal8Bit(std::strerror(EISDIR)));
}

// A time stamp's text as the program stores it becomes a date, as does what sscanf's
// "%4d-%2d-%2d %2d:%2d:%lf" takes in (date and minutes at least); any other text stays text.
TEST_F(KyReportOnMemoryDb, XlsxTimeStampsBecomeDatesAndOtherTextsStayTexts) {
    // A date becomes a number whose integer part is the day and whose fraction is the time of day.
    // "2024-01-13" and "2024-01-13T01:08:29" both give 45304.0, because reading stops at the "T".
    // Month 13 or missing minutes leave the value as text.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-01-13 01:08:29.123", "45304.047559294"},
        {"2024-01-13", "45304.0"},
        {"2024-01-13 01:08", "45304.047222222"},
        {"2024-01-13 01:08:29", "45304.04755787"},
        {"2024-01-13 01:08:29.", "45304.04755787"},
        {" 2024-1-3 1:8:9", "45294.047326389"},
        {"2024-01-13T01:08:29", "45304.0"},
        {"2024-13-01 01:08", "text"},
        {"2024-01-13 01", "text"},
        {"soon", "text"},
    };
    QStringList values, expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Row i+1 holds the case's text, so the sheet's rows come out in case order.
        values << QString("(%1, '%2')").arg(i + 1).arg(cases[i].first);
        expected << cases[i].second;
    }
    // The value column is turned into a datetime column by editing the template text.
    r.templateSet(
        KyReportTemplate::parse(QString(kTemplate)
                                    .arg("SELECT column1 AS k, column2 AS v FROM (VALUES " +
                                         values.join(", ") + ") ORDER BY k")
                                    .replace("type=\"number\"", "type=\"datetime\"")
                                    .toUtf8(),
                                "t"));
    r.prepare();
    QTemporaryDir dir;
    KyReportExportXlsx::save(r, dir.filePath("t.xlsx"));
    // For each data row, prints the first cell's value rounded to 9 decimals, or "text" when the
    // cell has no <v> element.
    const char* script = R"PY(
import sys, zipfile, xml.dom.minidom as m
sheet = m.parseString(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))
for row in sheet.getElementsByTagName('row')[1:]:
    c = row.getElementsByTagName('c')[0]
    v = c.getElementsByTagName('v')
    print(repr(round(float(v[0].firstChild.data), 9)) if v else 'text')
)PY";
    const testutil::CommandResult r =
        testutil::commandRun("python3", {"-c", script, dir.filePath("t.xlsx")}, 60000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts), expected)
        << r.err.toStdString();
}

// Qt sets the C library's locale from the environment. Under a decimal comma the workbook's
// numbers and column widths still carry a point, as Excel reads them, and a time stamp's
// fraction of a second is kept.
TEST_F(KyReportOnMemoryDb, XlsxNumbersKeepTheirPointUnderADecimalCommaLocale) {
    QTemporaryDir dir;
    // A second number column n is added, and the value column is made a datetime column.
    r.templateSet(KyReportTemplate::parse(
        QString(kTemplate)
            .arg("SELECT 1 AS k, '2024-01-13 01:08:29.5' AS v, 731.6 AS n UNION ALL "
                 "SELECT 2, ' 2024-1-13 1:8:29.5', -0.25")
            .replace("type=\"number\"", "type=\"datetime\"")
            .replace("</columns>",
                     "<column field=\"n\" label=\"N\" format=\"0.00\" type=\"number\"/>"
                     "</columns>")
            .toUtf8(),
        "t"));
    r.prepare();
    {
        // The decimal comma is active only within this block, around the save.
        const testutil::DecimalCommaLocale comma;
        ASSERT_TRUE(comma.isActive()) << comma.whyGet();
        KyReportExportXlsx::save(r, dir.filePath("t.xlsx"));
    }

    const char* script = R"PY(
import sys, zipfile, xml.dom.minidom as m
sheet = m.parseString(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))
print(' '.join(c.getAttribute('width') for c in sheet.getElementsByTagName('col')))
print(' '.join(v.firstChild.data for v in sheet.getElementsByTagName('v')))
)PY";
    const testutil::CommandResult read =
        testutil::commandRun("python3", {"-c", script, dir.filePath("t.xlsx")}, 60000);
    ASSERT_TRUE(read.finished);
    // The widths and all values are written with a point. Both time stamps give the same number,
    // so the half second is kept and the loose form is read like the strict one.
    EXPECT_EQ(QString::fromUtf8(read.out),
              "24.7109375 14.7109375\n45304.0475636574 731.6 45304.0475636574 -0.25\n")
        << read.err.toStdString();
}

// A number's cell is written as Qt writes it, whatever its decimals: ties, signs, zeros,
// neighbours of powers of two, values too large or too fine for the stored text to hold.
TEST_F(KyReportOnMemoryDb, NumberCellsAreWrittenAsQtWritesThem) {
    // Ties and signs, readings, sums and repeating fractions, large, tiny and extreme values.
    std::vector<double> reals{0.0,         -0.0,         0.5,
                              1.5,         2.5,          -2.5,
                              0.05,        -0.05,        0.125,
                              -0.125,      0.04,         -0.04,
                              6355.8,      -6355.8,      0.1 + 0.2,
                              1.0 / 3,     999.95,       99.995,
                              1e15,        1e17,         0x1p50,
                              0x1p50 / 10, 0x1p50 / 1e8, 1e21,
                              1e-7,        5e-324,       1.7976931348623157e308,
                              INFINITY,    -INFINITY};
    // A fixed seed makes the random values the same on every run.
    std::mt19937_64 random(61);
    for (int i = 0; i < 4000; ++i) {
        const double scale[] = {1, 10, 100, 1000, 1e6};
        // Scaled integers in ±1e7, divided by 1, 10, 100, 1000 or 1e6 in turn.
        reals.push_back(double(int64_t(random() % 20000000) - 10000000) / scale[i % 5]);
        // random() >> 11 keeps 53 bits, which a double holds exactly, scaled by a power of two
        // from 2^-70 to 2^9.
        reals.push_back(std::ldexp(double(random() >> 11), int(random() % 80) - 70));
    }
    const std::vector<int64_t> ints{0, 1, -1, 42, INT64_MAX, INT64_MIN, 1LL << 53, (1LL << 53) + 1};
    // v has no declared type, so integers keep SQLite's INTEGER storage class and reals keep REAL.
    sqlite3_exec(db, "CREATE TABLE n (k INTEGER PRIMARY KEY, v)", nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO n (v) VALUES (?)", -1, &put, nullptr);
    for (double d : reals) {
        sqlite3_bind_double(put, 1, d);
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    for (int64_t i : ints) {
        sqlite3_bind_int64(put, 1, i);
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    for (const char* format : {"", "0", "0.0", "0.00", "0.000", "%.6f", "%.8f", "%.9f"}) {
        r.templateSet(KyReportTemplate::parse(
            QString(kTemplate)
                .arg("SELECT k, v FROM n ORDER BY k")
                .replace("format=\"0.00\"", QString("format=\"%1\"").arg(format))
                .toUtf8(),
            "t"));
        r.prepare();
        // With decimals the expected text is fixed-point. Without decimals an integer is written
        // as an integer and a real in its shortest C-locale form.
        const int decimals = KyReportColumn::decimalsOf(format);
        int rows = 0;
        QByteArray cell;
        r.rowsStream([&](sqlite3_stmt* row, const KyString*) {
            ++rows;
            // The value is also read as a double for integer rows, but in that case it is used
            // only when the format has decimals.
            const double d = sqlite3_column_double(row, 1);
            QByteArray expected;
            if (decimals >= 0)
                expected = QByteArray::number(d, 'f', decimals);
            else if (sqlite3_column_type(row, 1) == SQLITE_INTEGER)
                expected = QByteArray::number(qint64(sqlite3_column_int64(row, 1)));
            else
                expected = QLocale::c().toString(d, 'g', QLocale::FloatingPointShortest).toUtf8();
            r.cellUtf8Get(row, r.columnsGet()[0], cell);
            EXPECT_EQ(cell, expected) << format << " " << QByteArray::number(d, 'g', 17).data();
        });
        // Every stored value is streamed once for each format.
        EXPECT_EQ(rows, int(reals.size() + ints.size())) << format;
    }
}

}  // namespace
