#pragma once
// The report engine: a template, the values and functions its owner serves,
// and the prepared report. Preparing runs the template's SELECT once, forward
// only, and lays the pages out: it keeps each record's key in report order
// (8 bytes a record) and each page's first position, so a page is drawn from
// its keys alone and a huge selection never sits in memory. The same pass
// records the outline: each group header's text and the page it starts on,
// one entry a group. Printing and the exports draw or stream from there: the
// tabular exports read the records back by their keys, without sorting the
// selection again, and write the report the preview shows.
//
// The connection's thread (the GUI thread) only.
#include <QMarginsF>
#include <QSizeF>
#include <functional>
#include <map>
#include <vector>

#include "report/KyReportQuery.h"
#include "report/KyReportTemplate.h"

class QPainter;
class QPrinter;

class KyReport {
public:
    // A value the owner serves by name; false leaves it to the engine.
    using ValueGet = std::function<bool(const KyString& name, KyVariant& value)>;
    // A registered function called by its upper-case name.
    using UserFunction =
        std::function<KyVariant(const KyString& method, const std::vector<KyVariant>& params)>;
    // The described columns of the report's data (labels, formats).
    using ColumnsDescribe = std::function<std::vector<KyReportColumn>()>;
    // max 0: the end is not known yet.
    using ProgressStart = std::function<void(int max)>;
    using Progress = std::function<void(int value)>;

    // A column as the prepared report shows it.
    struct Column {
        KyReportColumn def;
        KyString label;  // expanded
        int index = -1;  // in the SELECT's result
        int decimals = -1;
        bool dateTime = false;
        bool numeric = false;  // kindNumber; kindAuto decides by each value
    };

    // A group of the prepared report: its header's text and the page (0-based)
    // the group starts on.
    struct OutlineEntry {
        KyString text;
        int page = 0;
    };

    // Layout in points (1/72 inch).
    static constexpr double titleHeight = 30;
    static constexpr double pageHeaderHeight = 14;
    static constexpr double columnHeaderHeight = 30;  // three lines
    static constexpr double rowHeight = 12;
    static constexpr double groupLineHeight = 12;
    static constexpr double groupPadding = 6;
    static constexpr double footerHeight = 16;

    KyReport();
    ~KyReport();
    KyReport(const KyReport&) = delete;
    KyReport& operator=(const KyReport&) = delete;

    // Reads the template (KyReportTemplate::load) for the next preparation;
    // the report prepared last stays as it is until then.
    void loadFromFile(const KyString& path);
    void templateSet(const KyReportTemplate& t);
    bool hasTemplate() const { return loaded_; }
    // The template of the prepared report.
    const KyReportTemplate& templateGet() const { return tpl_; }

    void dbSet(sqlite3* db) { db_ = db; }
    void valueGetSet(ValueGet f) { valueGet_ = std::move(f); }
    void userFunctionSet(UserFunction f) { userFunction_ = std::move(f); }
    void columnsDescribeSet(ColumnsDescribe f) { columnsDescribe_ = std::move(f); }
    // Registers "function name(...): type" for template texts.
    void functionAdd(const KyString& signature, const KyString& category,
                     const KyString& description);
    void progressSet(ProgressStart start, Progress step, Progress stop);
    // The application's title: PDF creator, workbook author.
    void creatorSet(const KyString& creator) { creator_ = creator; }
    const KyString& creatorGet() const { return creator_; }

    // Runs the counting pass (the last report is cleared first); throws on a
    // template or database error, leaving no report.
    void prepare();
    void clear();
    bool isPrepared() const { return prepared_; }
    int pageCountGet() const { return int(pageStarts_.size()); }
    int64_t recordCountGet() const { return int64_t(keys_.size()); }
    // The group headers in report order (empty without a group).
    const std::vector<OutlineEntry>& outlineGet() const { return outline_; }
    // The page's size in points, as the template sets it up.
    QSizeF pageSizePtGet() const;

    // Draws the page on p, whose device's resolution sets the scale; the
    // device's origin is the page's corner.
    void pageDraw(QPainter& p, int page);
    // The title with the first record's values.
    KyString titleGet();
    const std::vector<Column>& columnsGet() const { return columns_; }
    bool hasGroup() const { return groupIndex_ >= 0; }
    KyString groupLabelGet();

    // Walks the prepared records in report order, read back by their keys (a
    // record deleted since is left out): row receives each record and, when
    // it opens a group, the group header's text (empty otherwise).
    void rowsStream(const std::function<void(sqlite3_stmt* row, const KyString* group)>& row);
    // A cell as the report shows it.
    KyString cellText(sqlite3_stmt* row, const Column& c) const;
    // The same text as UTF-8 into out (its room kept), for exports of every record.
    void cellUtf8Get(sqlite3_stmt* row, const Column& c, QByteArray& out) const;

    // Draws every page to the printer (its own page set-up is replaced by
    // the template's); the page count.
    int print(QPrinter& printer);

    void progressStart(int max) const;
    void progressStep(int value) const;
    void progressStop(int value) const;

private:
    struct Geometry;
    KyString textExpand(const KyString& text, sqlite3_stmt* row, int page) const;
    KyString nameResolve(const KyString& name, sqlite3_stmt* row, int page) const;
    KyString callResolve(const KyString& fn, const std::vector<KyString>& args) const;
    KyString sqlGet() const;
    void columnsResolve();
    void countingPass();
    Geometry geometryGet() const;
    // The body height left on a page after its headers.
    double bodyHeightGet(int page) const;
    double groupHeightGet() const;
    bool groupChanged(sqlite3_stmt* row, QByteArray& last) const;

    KyReportTemplate tpl_;   // the prepared report's
    KyReportTemplate next_;  // the one the next preparation takes
    bool loaded_ = false;
    sqlite3* db_ = nullptr;
    ValueGet valueGet_;
    UserFunction userFunction_;
    ColumnsDescribe columnsDescribe_;
    ProgressStart progressStart_;
    Progress progress_;
    Progress progressStop_;
    std::map<QString, QString> functions_;  // upper-case name -> declared name
    KyString creator_;

    KyReportQuery query_;
    bool prepared_ = false;
    std::vector<Column> columns_;
    int keyIndex_ = -1;
    int groupIndex_ = -1;
    int slotsPerPage_ = 1;
    std::vector<int64_t> keys_;       // every record's key, in report order
    std::vector<size_t> pageStarts_;  // each page's first position in keys_
    std::vector<OutlineEntry> outline_;
};
