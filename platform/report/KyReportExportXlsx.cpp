#include "report/KyReportExportXlsx.h"

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QFileInfo>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "kycore/KyCLocale.h"
#include "kycore/KyDateTimeStoredForm.h"
#include "kycore/KyException.h"
#include "kycore/KyFileReplacement.h"
#include "kycore/KyThread.h"
#include "report/KyReport.h"
#include "report/KyReportExport.h"

namespace {

// A time stamp in the program's stored form, taken apart without sscanf (a tenth of its
// cost); false for any other shape. The whole milliseconds over 1000 is the double nearest
// the seconds' decimal text, as sscanf reads it.
bool dateTimeStoredRead(const char* s, int n, lxw_datetime& dt) {
    int p[7];
    if (!KyDateTimeStoredForm::partsRead(s, n, p)) return false;
    dt = {p[0], p[1], p[2], p[3], p[4], (p[5] * 1000 + p[6]) / 1000.0};
    return true;
}

// "YYYY-MM-DD HH:MM:SS.SSS" (seconds and their fraction optional); false for other text.
bool dateTimeParse(const char* s, int n, lxw_datetime& dt) {
    if (!dateTimeStoredRead(s, n, dt)) {
        dt = {0, 0, 0, 0, 0, 0};
        const std::string text(s, size_t(n));
        const KyCLocale::Scope cLocale;  // sscanf reads the seconds' point by the locale
        const int got = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%lf", &dt.year, &dt.month,
                                    &dt.day, &dt.hour, &dt.min, &dt.sec);
        if (got != 3 && got < 5) return false;
    }
    return !(dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > 31 || dt.hour > 23 ||
             dt.min > 59 || dt.sec >= 61);
}

void check(lxw_error e, const KyString& path) {
    if (e != LXW_NO_ERROR)
        throw KyException("Could not write '%s': %s", path, KyString(lxw_strerror(e)));
}

// One cell as the sheet gets it, decided on the statement's thread.
struct Cell {
    enum Kind : uint8_t { kindText, kindNumber, kindDate };
    Kind kind = kindText;
    lxw_col_t col = 0;
    lxw_format* format = nullptr;
    double number = 0;
    lxw_datetime dt{};
    size_t text = 0;  // the text's start in Batch::text
};

// Rows on their way from the statement to the sheet.
struct Batch {
    static constexpr size_t rows = 2048;
    std::vector<Cell> cells;
    std::vector<size_t> rowEnds;  // cells.size() after each row
    std::string text;             // the text cells', each ended by a NUL
    void clear() {
        cells.clear();
        rowEnds.clear();
        text.clear();
    }
};

// Hands batches from the thread that steps the statement to the thread that writes the
// workbook, at most `depth` of them at a time; the writer gives each back empty for reuse.
class BatchPipe {
public:
    explicit BatchPipe(int depth) {
        for (int i = 0; i < depth; ++i) {
            all_.push_back(std::make_unique<Batch>());
            empty_.push_back(all_.back().get());
        }
    }
    // The filling side: an empty batch, waiting for one; null once the writer stopped.
    Batch* emptyTake() {
        std::unique_lock l(lock_);
        cv_.wait(l, [this] { return !empty_.empty() || stopped_; });
        if (stopped_) return nullptr;
        Batch* b = empty_.front();
        empty_.pop_front();
        return b;
    }
    void fullPut(Batch* b) { put(full_, b); }
    // No batch follows (ended: every row is in; else given up); the first call decides.
    void finish(bool ended) {
        std::lock_guard l(lock_);
        if (finished_) return;
        finished_ = true;
        ended_ = ended;
        cv_.notify_all();
    }
    // The writing side: the next filled batch, waiting for one; null after the last.
    Batch* fullTake() {
        std::unique_lock l(lock_);
        cv_.wait(l, [this] { return !full_.empty() || finished_; });
        if (full_.empty() || (finished_ && !ended_)) return nullptr;  // the end, or given up
        Batch* b = full_.front();
        full_.pop_front();
        return b;
    }
    void emptyPut(Batch* b) {
        b->clear();
        put(empty_, b);
    }
    bool isEnded() {
        std::lock_guard l(lock_);
        return ended_;
    }
    // The writer takes no more batches.
    void stop() {
        std::lock_guard l(lock_);
        stopped_ = true;
        cv_.notify_all();
    }

private:
    void put(std::deque<Batch*>& q, Batch* b) {
        std::lock_guard l(lock_);
        q.push_back(b);
        cv_.notify_all();
    }

    std::vector<std::unique_ptr<Batch>> all_;  // set up before the threads share the pipe
    std::mutex lock_;                          // guards the members below
    std::condition_variable cv_;               // any of them changed
    std::deque<Batch*> empty_, full_;
    bool finished_ = false;
    bool ended_ = false;
    bool stopped_ = false;
};

// The workbook, written on a thread of its own from the batches of the pipe.
class Writer {
public:
    Writer(KyReport& r, const KyString& path, const KyFileReplacement& file) : path_(path) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        tmpDir_ = QFileInfo(path.qt()).absolutePath().toUtf8();
        options.tmpdir = tmpDir_.data();
        wb_ = workbook_new_opt(file.partPathGet().constData(), &options);
        if (!wb_) throw KyException("Could not write '%s'", path);
        creator_ = r.creatorGet().qt().toUtf8();
        title_ = r.titleGet().qt().toUtf8();
        lxw_doc_properties props{};
        props.author = creator_.data();
        props.title = title_.data();
        workbook_set_properties(wb_, &props);
        bold_ = workbook_add_format(wb_);
        format_set_bold(bold_);
        dateFmt_ = workbook_add_format(wb_);
        format_set_num_format(dateFmt_, "yyyy-mm-dd hh:mm:ss.000");
        // One format per number of decimals: the writer looks a format up by its
        // properties on every cell unless it is the first of its kind.
        std::map<int, lxw_format*> byDecimals;
        for (const KyReport::Column& c : r.columnsGet()) {
            lxw_format* f = nullptr;
            if (c.decimals >= 0) {
                lxw_format*& shared = byDecimals[c.decimals];
                if (!shared) {
                    shared = workbook_add_format(wb_);
                    const std::string num =
                        c.decimals == 0 ? "0" : "0." + std::string(size_t(c.decimals), '0');
                    format_set_num_format(shared, num.c_str());
                }
                f = shared;
            }
            numFmts_.push_back(f);
        }
        // The heading's texts are expanded here, on the report's thread.
        if (r.hasGroup()) heading_.push_back({r.groupLabelGet().qt().toUtf8(), 40});
        for (const KyReport::Column& c : r.columnsGet())
            heading_.push_back({c.label.qt().toUtf8(), c.dateTime ? 24.0 : 14.0});
    }
    ~Writer() {
        // Only reached without close() on failure: the half-made workbook is dropped.
        if (wb_) workbook_close(wb_);
    }

    lxw_format* numFmtGet(size_t column) const { return numFmts_[column]; }
    lxw_format* dateFmtGet() const { return dateFmt_; }

    // The writer's thread: every batch the pipe hands over, then the workbook's end;
    // throws on a write error.
    void run(BatchPipe& pipe) {
        while (Batch* b = pipe.fullTake()) {
            batchWrite(*b);
            pipe.emptyPut(b);
        }
        if (pipe.isEnded()) close();
    }

private:
    void sheetStart() {
        ++sheets_;
        const std::string name = sheets_ == 1 ? "Report" : "Report " + std::to_string(sheets_);
        ws_ = workbook_add_worksheet(wb_, name.c_str());
        if (!ws_) throw KyException("Could not write '%s'", path_);
        row_ = 0;
        for (lxw_col_t col = 0; col < lxw_col_t(heading_.size()); ++col) {
            worksheet_set_column(ws_, col, col, heading_[col].width, nullptr);
            stringWrite(col, heading_[col].text.constData(), bold_);
        }
        ++row_;
    }

    void batchWrite(const Batch& b) {
        size_t i = 0;
        for (size_t end : b.rowEnds) {
            if (!ws_ || row_ >= KyReportExportXlsx::rowsPerSheet) sheetStart();
            for (; i < end; ++i) cellWrite(b, b.cells[i]);
            ++row_;
        }
    }

    void cellWrite(const Batch& b, const Cell& c) {
        switch (c.kind) {
            case Cell::kindNumber:
                check(worksheet_write_number(ws_, row_, c.col, c.number, c.format), path_);
                return;
            case Cell::kindDate: {
                lxw_datetime dt = c.dt;
                check(worksheet_write_datetime(ws_, row_, c.col, &dt, c.format), path_);
                return;
            }
            case Cell::kindText:
                stringWrite(c.col, b.text.data() + c.text, nullptr);
                return;
        }
    }

    void stringWrite(lxw_col_t col, const char* text, lxw_format* f) {
        if (!*text) return;
        check(worksheet_write_string(ws_, row_, col, text, f), path_);
    }

    void close() {
        if (!ws_) sheetStart();
        lxw_workbook* wb = std::exchange(wb_, nullptr);
        check(workbook_close(wb), path_);
    }

    struct Heading {
        QByteArray text;
        double width;
    };

    // Set up on the report's thread before the writer's starts, then the writer's only (the
    // reader takes the format pointers to put in its cells).
    KyString path_;
    QByteArray tmpDir_, creator_, title_;
    std::vector<Heading> heading_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* dateFmt_ = nullptr;
    std::vector<lxw_format*> numFmts_;
    int sheets_ = 0;
    lxw_row_t row_ = 0;
};

// Puts each record's cells into batches on the report's (the connection's) thread.
class RowReader {
public:
    RowReader(KyReport& r, const Writer& w, BatchPipe& pipe) : r_(r), w_(w), pipe_(pipe) {}

    // False when the writer stopped.
    bool record(sqlite3_stmt* row, const QByteArray& group) {
        if (!batch_ && !(batch_ = pipe_.emptyTake())) return false;
        lxw_col_t col = 0;
        if (r_.hasGroup()) textAdd(col++, group);
        const auto& columns = r_.columnsGet();
        for (size_t i = 0; i < columns.size(); ++i, ++col) cellAdd(row, columns[i], i, col);
        batch_->rowEnds.push_back(batch_->cells.size());
        if (batch_->rowEnds.size() == Batch::rows) flush();
        return true;
    }
    void flush() {
        if (batch_) pipe_.fullPut(std::exchange(batch_, nullptr));
    }

private:
    void cellAdd(sqlite3_stmt* row, const KyReport::Column& c, size_t i, lxw_col_t col) {
        const int type = sqlite3_column_type(row, c.index);
        if (type == SQLITE_NULL) return;
        if (!c.dateTime && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
            Cell& cell = batch_->cells.emplace_back();
            cell.kind = Cell::kindNumber;
            cell.col = col;
            cell.format = w_.numFmtGet(i);
            cell.number = sqlite3_column_double(row, c.index);
            return;
        }
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, c.index));
        const int n = sqlite3_column_bytes(row, c.index);
        lxw_datetime dt;
        if (c.dateTime && dateTimeParse(text, n, dt)) {
            Cell& cell = batch_->cells.emplace_back();
            cell.kind = Cell::kindDate;
            cell.col = col;
            cell.format = w_.dateFmtGet();
            cell.dt = dt;
            return;
        }
        r_.cellUtf8Get(row, c, text_);
        textAdd(col, text_);
    }
    void textAdd(lxw_col_t col, const QByteArray& text) {
        Cell& cell = batch_->cells.emplace_back();
        cell.col = col;
        cell.text = batch_->text.size();
        batch_->text.append(text.constData(), size_t(text.size()));
        batch_->text.push_back('\0');
    }

    KyReport& r_;
    const Writer& w_;
    BatchPipe& pipe_;
    Batch* batch_ = nullptr;  // being filled
    QByteArray text_;         // a cell's text, its room reused
};

// The writer's thread, from its start to its join.
class WriterThread {
public:
    WriterThread(Writer& w, BatchPipe& pipe)
        : pipe_(pipe), thread_([this, &w] {
              KyThread::currentNameSet("xlsx writer");
              // libxlsxwriter prints its numbers with printf.
              const KyCLocale::Scope cLocale;
              try {
                  w.run(pipe_);
              } catch (...) {
                  error_ = std::current_exception();
              }
              pipe_.stop();
          }) {}
    // Unless joined: the rest of the rows is given up.
    ~WriterThread() {
        pipe_.finish(false);
        if (thread_.joinable()) thread_.join();
    }
    // Waits for the writer to end; throws its error.
    void join() {
        thread_.join();
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    BatchPipe& pipe_;
    std::exception_ptr error_;  // the writer's; read after the join
    std::thread thread_;
};

}  // namespace

void KyReportExportXlsx::save(KyReport& r, const KyString& path) {
    KyFileReplacement file(path);
    {
        // The statement is stepped here, on the connection's thread, while the sheet is
        // written and packed on another, so that the two overlap.
        Writer w(r, path, file);
        BatchPipe pipe(4);
        WriterThread writer(w, pipe);
        const auto counter = KyReportExport::progressCounter(r);
        RowReader reader(r, w, pipe);
        QByteArray group;
        r.rowsStream([&](sqlite3_stmt* row, const KyString* g) {
            if (g) group = g->qt().toUtf8();
            if (!reader.record(row, group)) {
                writer.join();  // throws the error that stopped it
                throw KyException("Could not write '%s'", path);
            }
            counter();
        });
        reader.flush();
        pipe.finish(true);
        writer.join();
        r.progressStop(int(r.recordCountGet()));
    }
    file.commit();
}
