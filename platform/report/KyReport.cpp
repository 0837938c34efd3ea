/*
 * Implements the report engine. Prepare copies the pending template, opens the query, resolves the
 * columns, and runs a counting pass that stores each record's key, each page's first key position
 * and the group outline. A page is later drawn by re-running the query for that page's keys alone,
 * while rowsStream reads the keys back in fixed-size chunks for exports. Template texts expand
 * through owner values, the current record's columns and registered functions. Cell text is built
 * as UTF-8, with fast paths for fixed decimals, integers and valid text, and rawText as the
 * fallback.
 */
#include "report/KyReport.h"

#include <sqlite3.h>

#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstring>

#include "kycore/KyException.h"
#include "report/KyReportText.h"

namespace {

// Millimetres to points: 72 points per inch over 25.4 mm per inch, so 10 mm is about 28.35 points.
constexpr double mmToPt = 72.0 / 25.4;
// Progress is reported only when the record count is a multiple of this, so 50000 records give
// steps at 20000 and 40000.
constexpr int countingStep = 20000;  // records between two progress steps

// Every report font uses this one family; only the point size and the weight vary.
QFont fontMake(double pt, bool bold) {
    QFont f("DejaVu Sans");
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

// How a column title is drawn: the header's 8 points, smaller (down to 6)
// where a word or the wrapped lines do not fit the title's box, as long titles
// of narrow columns do ("Коэффициент пульсации измеренный [%]"); a word still
// too long at 6 points breaks inside, so that no letter is lost.
struct HeaderText {
    QFont font;
    int flags;
};

// Tries sizes from 8 down to 6 in half-point steps with word wrap, and the first size whose
// wrapped bounding box fits the box (with half a point of slack) wins. When none fits, the loop
// has left the font at 6 points, and wrap-anywhere is added.
HeaderText headerTextFit(const QString& title, const QRectF& box, QPaintDevice* device) {
    const int words = Qt::AlignCenter | Qt::TextWordWrap;
    QFont f = fontMake(8, true);
    for (double pt = 8; pt >= 6; pt -= 0.5) {
        f.setPointSizeF(pt);
        const QRectF need = QFontMetricsF(f, device).boundingRect(box, words, title);
        if (need.width() <= box.width() + 0.5 && need.height() <= box.height() + 0.5)
            return {f, words};
    }
    return {f, words | Qt::TextWrapAnywhere};
}

// Gives the text of a result cell by its stored type. NULL and BLOB give empty text, and integers
// go through QString::number. Floats use the C locale's shortest round-trip form, so 0.1 stays
// "0.1" with a dot. Anything else is decoded from its bytes as UTF-8.
QString rawText(sqlite3_stmt* row, int col) {
    switch (sqlite3_column_type(row, col)) {
        case SQLITE_NULL:
        case SQLITE_BLOB:
            return {};
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(row, col));
        case SQLITE_FLOAT:
            return QLocale::c().toString(sqlite3_column_double(row, col), 'g',
                                         QLocale::FloatingPointShortest);
        default:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, col)),
                                     sqlite3_column_bytes(row, col));
    }
}

// out becomes the n bytes at text, in the room it has.
void bytesSet(QByteArray& out, const char* text, qsizetype n) {
    // Sizes the buffer to exactly n bytes before the copy; the caller supplies n readable bytes at
    // text.
    out.resize(n);
    std::memcpy(out.data(), text, size_t(n));
}

// d with that many decimals as QByteArray::setNum(d, 'f', decimals) writes it, when d is the
// double nearest to a number m / 10^decimals (as stored readings mostly are): that number is the
// nearest one with that many decimals, with no tie to break, while the doubles near d lie closer
// together than a quarter of the last decimal. Written from the whole number m.
bool fixedFromDecimal(QByteArray& out, double d, int decimals) {
    static constexpr double pow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // Allows at most eight decimals, and the scaled magnitude must stay below 2^50 so that the
    // rounded m is an exact integer and its digits fit the buffer. NaN and infinity fail this test
    // and fall back.
    if (decimals >= int(std::size(pow10)) || !(std::fabs(d) * pow10[decimals] < 0x1p50))
        return false;
    const double m = std::round(d * pow10[decimals]);
    // Only when m scaled back gives exactly d is d the double nearest m/10^decimals. For d = 0.1
    // with 2 decimals, m = 10 and 10/100 == 0.1, so "0.10" is written. For d = 0.125 with 1
    // decimal, m = 1 and 0.1 != 0.125, so setNum handles it.
    if (m / pow10[decimals] != d) return false;
    char text[32];
    char* const end = text + sizeof text;
    char* at = end;
    auto digits = static_cast<uint64_t>(std::fabs(m));
    // Digits are written backwards from the buffer's end: first the decimal places, lowest first,
    // then the point, then the integer part. For example, m = 1234 with 2 decimals gives "12.34".
    for (int i = 0; i < decimals; ++i, digits /= 10) *--at = char('0' + digits % 10);
    if (decimals > 0) *--at = '.';
    // The do-while always writes at least one integer digit, so m = 5 with 2 decimals gives
    // "0.05".
    do {
        *--at = char('0' + digits % 10);
        digits /= 10;
    } while (digits);
    if (m < 0) *--at = '-';  // a zero is written without a sign
    bytesSet(out, at, end - at);
    return true;
}

void fixedSet(QByteArray& out, double d, int decimals) {
    // Tries the exact decimal path first and leaves anything it rejects to setNum in fixed
    // notation.
    if (!fixedFromDecimal(out, d, decimals)) out.setNum(d, 'f', decimals);
}

}  // namespace

// Holds the page size and margins in points, recomputed from the template each time it is needed.
struct KyReport::Geometry {
    double width, height;  // the page
    QMarginsF margins;
};

KyReport::KyReport() = default;
KyReport::~KyReport() = default;

void KyReport::loadFromFile(const KyString& path) {
    templateSet(KyReportTemplate::load(path));
}

void KyReport::templateSet(const KyReportTemplate& t) {
    // Only next_ changes here; tpl_, which the prepared report draws from, changes only in
    // prepare.
    next_ = t;
    loaded_ = true;
}

void KyReport::functionAdd(const KyString& signature, const KyString& category,
                           const KyString& description) {
    // Takes the identifier after a leading, case-insensitive "function" keyword; the rest of the
    // signature, the category and the description are not stored.
    static const QRegularExpression re(R"(^\s*function\s+([A-Za-z_][A-Za-z0-9_]*))",
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(signature.qt());
    if (!m.hasMatch()) throw KyException("Report function '%s' is not a declaration", signature);
    // Keyed by the upper-case name so that template calls match regardless of case; a repeated
    // name overwrites the declared spelling.
    functions_[m.captured(1).toUpper()] = m.captured(1);
}

void KyReport::progressSet(ProgressStart start, Progress step, Progress stop) {
    progressStart_ = std::move(start);
    progress_ = std::move(step);
    progressStop_ = std::move(stop);
}

void KyReport::progressStart(int max) const {
    // Each progress hook is optional, and an unset hook makes the call do nothing.
    if (progressStart_) progressStart_(max);
}

void KyReport::progressStep(int value) const {
    if (progress_) progress_(value);
}

void KyReport::progressStop(int value) const {
    if (progressStop_) progressStop_(value);
}

// ---- texts ----------------------------------------------------------------------------

KyString KyReport::nameResolve(const KyString& name, sqlite3_stmt* row, int page) const {
    // A negative page means the text is expanded outside any page, so page and pages fall through
    // to the other sources. Shown page numbers are 1-based.
    if (page >= 0 && name == "page") return QString::number(page + 1);
    if (page >= 0 && name == "pages") return QString::number(pageCountGet());
    KyVariant v;
    // Resolution order is owner value first, then a column of the given record, else empty text,
    // so an owner value shadows a column of the same name.
    if (valueGet_ && valueGet_(name, v)) return v.asString();
    if (row && query_.isOpen()) {
        const int col = query_.columnIndexGet(name);
        if (col >= 0) return rawText(row, col);
    }
    return {};
}

KyString KyReport::callResolve(const KyString& fn, const std::vector<KyString>& args) const {
    const QString upper = fn.qt().toUpper();
    // An unregistered function, or a missing user-function callback, expands to empty text instead
    // of failing; the callback receives the upper-case name.
    if (!functions_.count(upper) || !userFunction_) return {};
    std::vector<KyVariant> params(args.begin(), args.end());
    return userFunction_(upper, params).asString();
}

KyString KyReport::textExpand(const KyString& text, sqlite3_stmt* row, int page) const {
    // Binds the row and page into the resolvers, so one template text yields different results per
    // record and per page.
    return KyReportText::expand(
        text, [&](const KyString& n) { return nameResolve(n, row, page); },
        [&](const KyString& f, const std::vector<KyString>& a) { return callResolve(f, a); });
}

// ---- preparing ------------------------------------------------------------------------

KyString KyReport::sqlGet() const {
    // The data table enters only as an identifier the owner has checked;
    // a bracket inside it is doubled all the same.
    KyVariant dtable;
    QString sql = tpl_.query.qt();
    // Only a query that names {dtable} needs the value, and its absence is then an error rather
    // than an empty substitution.
    if (sql.contains("{dtable}")) {
        if (!valueGet_ || !valueGet_("dtable", dtable))
            throw KyException("The report query names {dtable}, which has no value");
        sql.replace("{dtable}", dtable.asString().qt().replace("]", "]]"));
    }
    return sql;
}

void KyReport::columnsResolve() {
    // Starts from the template's own columns; described columns are inserted at describedAt only
    // when that index is non-negative and a describer is set.
    std::vector<KyReportColumn> defs = tpl_.columns;
    if (tpl_.describedAt >= 0 && columnsDescribe_) {
        std::vector<KyReportColumn> described;
        for (KyReportColumn c : columnsDescribe_()) {
            const bool listed = std::any_of(defs.begin(), defs.end(), [&](const KyReportColumn& d) {
                return d.field == c.field;
            });
            // Skips a described column when the template already lists its field or the query
            // lacks it, so no field appears twice and none fails the check below.
            if (listed || query_.columnIndexGet(c.field) < 0) continue;
            // Every described column takes the template's single describedWidth share.
            c.width = tpl_.describedWidth;
            described.push_back(c);
        }
        defs.insert(defs.begin() + tpl_.describedAt, described.begin(), described.end());
    }
    columns_.clear();
    for (const KyReportColumn& d : defs) {
        Column c;
        c.def = d;
        c.index = query_.columnIndexGet(d.field);
        if (c.index < 0) throw KyException("The report query has no column '%s'", d.field);
        // Labels are expanded once, with no row and page -1, so they can use owner values and
        // functions but not page numbers or record values.
        c.label = textExpand(d.label, nullptr, -1);
        c.decimals = KyReportColumn::decimalsOf(d.format);
        // For kindAuto, the date-time flag follows the query's column. Numeric is set only for an
        // explicit kindNumber; other columns are judged per value when drawn.
        c.dateTime = d.kind == KyReportColumn::kindDateTime ||
                     (d.kind == KyReportColumn::kindAuto && query_.columnIsDateTime(c.index));
        c.numeric = d.kind == KyReportColumn::kindNumber;
        columns_.push_back(c);
    }
    if (columns_.empty()) throw KyException("The report has no columns");
}

void KyReport::clear() {
    prepared_ = false;
    query_.close();
    columns_.clear();
    // Swapping with empty vectors releases their memory rather than just their size, which matters
    // after a report of millions of keys.
    std::vector<int64_t>().swap(keys_);
    std::vector<size_t>().swap(pageStarts_);
    std::vector<OutlineEntry>().swap(outline_);
}

void KyReport::prepare() {
    clear();
    if (!loaded_) throw KyException("No report template is loaded");
    // The pending template becomes the prepared one before anything can fail. On failure, clear
    // removes the report, but tpl_ keeps the new template.
    tpl_ = next_;
    try {
        // Query parameters are answered by the same owner callback; without one, every name goes
        // unanswered.
        query_.open(db_, sqlGet(), [this](const KyString& name, KyVariant& v) {
            return valueGet_ && valueGet_(name, v);
        });
        keyIndex_ = query_.columnIndexGet(tpl_.keyField);
        if (keyIndex_ < 0)
            throw KyException("The report query has no key column '%s'", tpl_.keyField);
        groupIndex_ = -1;
        if (!tpl_.group.field.isEmpty()) {
            groupIndex_ = query_.columnIndexGet(tpl_.group.field);
            if (groupIndex_ < 0)
                throw KyException("The report query has no group column '%s'", tpl_.group.field);
        }
        columnsResolve();
        countingPass();
        // Needs slotsPerPage_, which only the counting pass has worked out by this point.
        query_.pageSlotsSet(slotsPerPage_, tpl_.keyField);
        prepared_ = true;
    } catch (...) {
        clear();
        throw;
    }
}

bool KyReport::groupChanged(sqlite3_stmt* row, QByteArray& last) const {
    // Compares the group column's raw bytes with the previous group's. On a change it copies them,
    // because the column pointer is valid only until the next step. A NULL or empty first value
    // equals the empty initial bytes, which is why callers also test first.
    const char* v = static_cast<const char*>(sqlite3_column_blob(row, groupIndex_));
    const int n = sqlite3_column_bytes(row, groupIndex_);
    if (last.size() == n && (n == 0 || std::memcmp(last.constData(), v, size_t(n)) == 0))
        return false;
    last = QByteArray(v, n);
    return true;
}

double KyReport::groupHeightGet() const {
    // A group header is its line count times the line height plus padding; for example, 2 lines
    // give 2*12+6 = 30 points. Without a group column it is zero.
    return groupIndex_ < 0 ? 0 : tpl_.group.lines * groupLineHeight + groupPadding;
}

// Lays the pages out without drawing anything. Each record needs one row height, plus a group
// header when it opens a group or a page. A page breaks when the next record would overflow the
// body height. For example, with a 400-point body and no group, 33 rows use 396 points and the
// 34th starts page 1 at index 33.
void KyReport::countingPass() {
    progressStart(0);
    const double groupH = groupHeightGet();
    double avail = bodyHeightGet(0), used = 0;
    bool pageTop = true, first = true;
    QByteArray lastGroup;
    size_t pageFirst = 0;
    slotsPerPage_ = 1;
    pageStarts_.push_back(0);
    sqlite3_stmt* row = query_.restart();
    while (query_.step()) {
        const bool newGroup = groupIndex_ >= 0 && (groupChanged(row, lastGroup) || first);
        first = false;
        double need = rowHeight + (newGroup || pageTop ? groupH : 0);
        // The report's first record is never moved off page 0, however small the body.
        if (!pageTop && used + need > avail) {
            slotsPerPage_ = std::max(slotsPerPage_, int(keys_.size() - pageFirst));
            pageFirst = keys_.size();
            pageStarts_.push_back(pageFirst);
            // Only page 0 loses the title's height, so later pages can hold more records.
            avail = bodyHeightGet(int(pageStarts_.size()) - 1);
            used = 0;
            // Recomputed because the moved record now opens a page and needs a group header even
            // in the middle of a group.
            need = rowHeight + groupH;
        }
        // After the page break: a group that does not fit starts on the next page.
        if (newGroup)
            outline_.push_back({textExpand(tpl_.group.text, row, -1).qt().simplified(),
                                int(pageStarts_.size()) - 1});
        used += need;
        pageTop = false;
        keys_.push_back(sqlite3_column_int64(row, keyIndex_));
        if (keys_.size() % countingStep == 0) progressStep(int(keys_.size()));
    }
    // Counts the last page too, since inside the loop slots are measured only at breaks.
    slotsPerPage_ = std::max(slotsPerPage_, int(keys_.size() - pageFirst));
    keys_.shrink_to_fit();
    outline_.shrink_to_fit();
    progressStop(int(keys_.size()));
}

// ---- pages ----------------------------------------------------------------------------

KyReport::Geometry KyReport::geometryGet() const {
    QSizeF size = tpl_.pageSize.size(QPageSize::Point);
    // In landscape, the page size's width and height in points are swapped.
    if (tpl_.orientation == QPageLayout::Landscape) size.transpose();
    const QMarginsF& m = tpl_.marginsMm;
    return {
        size.width(), size.height(),
        QMarginsF(m.left() * mmToPt, m.top() * mmToPt, m.right() * mmToPt, m.bottom() * mmToPt)};
}

QSizeF KyReport::pageSizePtGet() const {
    const Geometry g = geometryGet();
    return {g.width, g.height};
}

double KyReport::bodyHeightGet(int page) const {
    const Geometry g = geometryGet();
    double h = g.height - g.margins.top() - g.margins.bottom() - columnHeaderHeight;
    if (!tpl_.pageHeader.isEmpty()) h -= pageHeaderHeight;
    if (!tpl_.pageFooter.isEmpty()) h -= footerHeight;
    if (page == 0 && !tpl_.title.isEmpty()) h -= titleHeight;
    // A page holds at least one group header and one record, however small.
    return std::max(h, rowHeight + groupHeightGet());
}

KyString KyReport::titleGet() {
    // Without a prepared report, the title expands with no record. Otherwise the page query is
    // re-run for the first key alone to get that record's values.
    if (!prepared_ || keys_.empty()) return textExpand(tpl_.title, nullptr, 0);
    sqlite3_stmt* row = query_.pageRun(keys_.data(), 1);
    const bool has = query_.stepPage();
    return textExpand(tpl_.title, has ? row : nullptr, 0);
}

KyString KyReport::groupLabelGet() {
    return textExpand(tpl_.group.label, nullptr, -1);
}

KyString KyReport::cellText(sqlite3_stmt* row, const Column& c) const {
    QByteArray utf8;
    cellUtf8Get(row, c, utf8);
    return QString::fromUtf8(utf8);
}

void KyReport::cellUtf8Get(sqlite3_stmt* row, const Column& c, QByteArray& out) const {
    // Numbers are written as QString::number and QLocale::c() write them; a stored text is
    // taken as it is unless reading it as UTF-8 would change it (a byte order mark, bytes
    // that are no UTF-8).
    const int type = sqlite3_column_type(row, c.index);
    // A column with a decimals format writes any numeric value through the fixed path; for
    // example, the integer 3 with 2 decimals becomes "3.00".
    if (c.decimals >= 0 && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
        fixedSet(out, sqlite3_column_double(row, c.index), c.decimals);
        return;
    }
    switch (type) {
        case SQLITE_NULL:
            out.resize(0);  // as rawText has it, keeping the buffer's room
            return;
        case SQLITE_INTEGER: {
            // 24 bytes hold any 64-bit integer with its sign, which takes at most 20 characters.
            char text[24];
            const auto r =
                std::to_chars(text, text + sizeof text, sqlite3_column_int64(row, c.index));
            bytesSet(out, text, r.ptr - text);
            return;
        }
        case SQLITE_FLOAT:
            out.setNum(sqlite3_column_double(row, c.index), 'g', QLocale::FloatingPointShortest);
            return;
        case SQLITE_TEXT: {
            const QByteArrayView text(sqlite3_column_text(row, c.index),
                                      sqlite3_column_bytes(row, c.index));
            // The fast path copies the bytes unchanged. Text that begins with a UTF-8 byte order
            // mark or is not valid UTF-8 falls through to rawText's decode and re-encode.
            if (!text.startsWith("\xEF\xBB\xBF") && text.isValidUtf8()) {
                out.resize(0);
                out += text;
                return;
            }
            break;
        }
        default:
            break;
    }
    // BLOBs and the fallbacks above end here, and a BLOB gives empty text.
    out = rawText(row, c.index).toUtf8();
}

// Scales template points to device units by the logical DPI over 72, so a 300-DPI device uses a
// factor of about 4.17. Draws from top to bottom: the page header, the title on page 0, the column
// titles and a rule, then the page's records re-read by their keys, and last the footer.
void KyReport::pageDraw(QPainter& p, int page) {
    // Draws nothing for an unprepared report or a page out of range.
    if (!prepared_ || page < 0 || page >= pageCountGet()) return;
    const Geometry g = geometryGet();
    const double s = p.device()->logicalDpiX() / 72.0;
    auto rect = [s](double x, double y, double w, double h) {
        return QRectF(x * s, y * s, w * s, h * s);
    };
    const double left = g.margins.left(), width = g.width - left - g.margins.right();
    double y = g.margins.top();
    p.save();
    p.setPen(Qt::black);
    const QString title = page == 0 ? titleGet().qt() : QString();

    auto textDraw = [&](const QRectF& r, const QString& text, const QFont& f, int flags) {
        p.setFont(f);
        const QFontMetricsF fm(f, p.device());
        QString shown = text;
        if (!(flags & Qt::TextWordWrap))
            shown = fm.elidedText(text.section('\n', 0, 0), Qt::ElideRight, r.width());
        else if (fm.boundingRect(r, flags, text).height() > r.height() + 0.5)
            // What does not fit is cut at the box, never drawn over the next line.
            p.setClipRect(r);
        p.drawText(r, flags, shown);
        p.setClipping(false);
    };

    if (!tpl_.pageHeader.isEmpty()) {
        p.setPen(Qt::darkGray);
        textDraw(rect(left, y, width, pageHeaderHeight),
                 textExpand(tpl_.pageHeader, nullptr, page).qt(), fontMake(7, false),
                 Qt::AlignLeft | Qt::AlignTop);
        p.setPen(Qt::black);
        y += pageHeaderHeight;
    }
    if (page == 0 && !tpl_.title.isEmpty()) {
        textDraw(rect(left, y, width, titleHeight), title, fontMake(14, true),
                 Qt::AlignLeft | Qt::AlignVCenter);
        y += titleHeight;
    }

    // Column x positions by their width shares.
    double total = 0;
    for (const Column& c : columns_) total += c.def.width;
    std::vector<double> xs{left};
    // Each column gets its share of the printable width; for example, widths 1, 1 and 2 on 500
    // points give boundaries 0, 125, 250 and 500 points past the left margin.
    for (const Column& c : columns_) xs.push_back(xs.back() + width * c.def.width / total);
    const double pad = 2;
    const QFont cellFont = fontMake(8, false), groupFont = fontMake(9, true);
    for (size_t i = 0; i < columns_.size(); ++i) {
        const QRectF box = rect(xs[i] + pad, y, xs[i + 1] - xs[i] - 2 * pad, columnHeaderHeight);
        const QString title = columns_[i].label.qt();
        const HeaderText fit = headerTextFit(title, box, p.device());
        textDraw(box, title, fit.font, fit.flags);
    }
    y += columnHeaderHeight;
    p.setPen(QPen(Qt::black, 0.8 * s));
    p.drawLine(QPointF(left * s, y * s), QPointF((left + width) * s, y * s));
    p.setPen(Qt::black);

    const size_t from = pageStarts_[size_t(page)];
    // The page's records run from its start to the next page's start, or to the end of keys_ for
    // the last page.
    const size_t to = page + 1 < pageCountGet() ? pageStarts_[size_t(page) + 1] : keys_.size();
    sqlite3_stmt* row = query_.pageRun(keys_.data() + from, int(to - from));
    QByteArray lastGroup;
    bool first = true;
    const double groupH = groupHeightGet();
    while (query_.stepPage()) {
        // Group state starts fresh on each page, so every page opens with its group's header,
        // matching the room the counting pass reserved.
        if (groupIndex_ >= 0 && (groupChanged(row, lastGroup) || first)) {
            // The shaded band starts half the padding below y, leaving that gap above it.
            const QRectF r = rect(left, y + groupPadding / 2, width, groupH - groupPadding / 2);
            p.fillRect(r, QColor(0xEE, 0xEE, 0xEE));
            textDraw(r.adjusted(pad * s, 0, -pad * s, 0),
                     textExpand(tpl_.group.text, row, page).qt(), groupFont,
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
            y += groupH;
        }
        first = false;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const Column& c = columns_[i];
            const int type = sqlite3_column_type(row, c.index);
            // Right-aligned are numeric columns, and auto columns that are not date-time when this
            // record's value is stored as a number.
            const bool right =
                c.numeric || (!c.dateTime && c.def.kind == KyReportColumn::kindAuto &&
                              (type == SQLITE_INTEGER || type == SQLITE_FLOAT));
            textDraw(rect(xs[i] + pad, y, xs[i + 1] - xs[i] - 2 * pad, rowHeight),
                     cellText(row, c).qt(), cellFont,
                     (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        y += rowHeight;
    }

    if (!tpl_.pageFooter.isEmpty()) {
        // The footer is placed from the bottom margin, not after the last row.
        const double fy = g.height - g.margins.bottom() - footerHeight;
        p.setPen(QPen(Qt::gray, 0.5 * s));
        p.drawLine(QPointF(left * s, fy * s), QPointF((left + width) * s, fy * s));
        p.setPen(Qt::black);
        textDraw(rect(left, fy, width, footerHeight),
                 textExpand(tpl_.pageFooter, nullptr, page).qt(), fontMake(8, false),
                 Qt::AlignHCenter | Qt::AlignBottom);
    }
    p.restore();
}

void KyReport::rowsStream(
    const std::function<void(sqlite3_stmt* row, const KyString* group)>& rowDo) {
    if (!prepared_) throw KyException("The report is not prepared");
    QByteArray lastGroup;
    bool first = true;
    // Keys are fed to the query in chunks of the stream's slot count.
    const size_t chunk = KyReportQuery::streamSlots;
    for (size_t at = 0; at < keys_.size(); at += chunk) {
        sqlite3_stmt* row =
            query_.streamRun(keys_.data() + at, int(std::min(chunk, keys_.size() - at)));
        while (query_.stepStream()) {
            // Group state carries across chunks, so a group split between two chunks gets only one
            // header, whose text is passed just for the record that opens it.
            if (groupIndex_ >= 0 && (groupChanged(row, lastGroup) || first)) {
                const KyString group = textExpand(tpl_.group.text, row, -1);
                rowDo(row, &group);
            } else {
                rowDo(row, nullptr);
            }
            first = false;
        }
    }
}

int KyReport::print(QPrinter& printer) {
    if (!prepared_) throw KyException("The report is not prepared");
    // Full-page mode with zero layout margins, because pageDraw positions everything from the page
    // corner using the template's own margins.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(tpl_.pageSize, tpl_.orientation, QMarginsF()));
    QPainter p;
    if (!p.begin(&printer)) throw KyException("Could not start printing");
    const int n = pageCountGet();
    progressStart(n);
    for (int i = 0; i < n; ++i) {
        // When a new page cannot start, the painter is ended and progress is closed at the pages
        // already done before the throw.
        if (i > 0 && !printer.newPage()) {
            p.end();
            progressStop(i);
            throw KyException("Could not start printing page %d", i + 1);
        }
        pageDraw(p, i);
        progressStep(i + 1);
    }
    p.end();
    progressStop(n);
    return n;
}
