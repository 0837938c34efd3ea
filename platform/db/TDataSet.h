#pragma once
// Base of every data set: fully fetched rows with a cursor, fields, search,
// bookmarks, editing through a row buffer, and notifications to data sources
// that a disable/enable-controls counter can hold back. Rows are stored
// compactly (one encoded record a row) so that large results stay cheap. A component: its owner
// frees it. GUI thread only: a data set is never shared between threads.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "db/KyDbLargeAlloc.h"
#include "db/TField.h"
#include "db/TFieldType.h"
#include "kycore/KyBinBuffer.h"
#include "kycore/TComponent.h"

class TDataSource;

// Names one row of one data set; stays valid while the row exists, also when
// rows move (index order, inserts, deletes).
using TBookmark = KyBinBuffer;

class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* owner = nullptr);
    ~TDataSet() override;
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    void Open();
    void Close();
    TDataSetState State() const { return state_; }

    // Cursor. Eof turns true when Next is called on the last row (or the set
    // is empty); Bof likewise with Prior and after First.
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return rowCountGet() == 0; }
    int RecordCount() const { return rowCountGet(); }
    // 1-based position of the current row; 0 when empty.
    int RecNo() const { return cur_ + 1; }
    void SetRecNo(int recNo);

    // A row's stored value (row 0 is the first in the set's order), lookups
    // and calculated fields included, without moving the cursor or telling
    // anyone; for views that show rows the cursor is not on. A pending edit is
    // not seen; a row out of range throws.
    KyVariant ValueAtRow(int row, const TField* f) const;
    // Whether the stored value is null; reads no text (data fields only).
    bool IsNullAtRow(int row, const TField* f) const;
    // A data field's cell at a row as fetched, unconverted, for readers of many rows that
    // convert for themselves: its storage class and value (a text's or blob's bytes stay
    // valid while the rows stay). A row out of range throws.
    enum CellType : uint8_t { cellNull, cellInt, cellReal, cellText, cellBlob };
    struct StoredCell {
        CellType type = cellNull;
        int64_t integer = 0;
        double real = 0;
        const char* bytes = nullptr;
        qsizetype size = 0;
    };
    StoredCell StoredAtRow(int row, const TField* f) const;
    // Several data fields' cells at a row (out[i] for fields[i]) in one walk of its record
    // when the fields come in their stored order, as a set's columns do.
    void StoredAtRow(int row, std::span<const TField* const> fields, StoredCell* out) const;

    int FieldCount() const { return int(fields_.size()); }
    TField* Fields(int i) const { return fields_.at(size_t(i)).get(); }
    // Case-insensitive; FieldByName throws for a missing field, FindField gives null.
    TField* FieldByName(const KyString& name) const;
    TField* FindField(const KyString& name) const;

    // Exact match on one field, or on several ("a;b") with a collection of
    // values; moves the cursor to the first match.
    bool Locate(const KyString& keyFields, const KyVariant& keyValues);
    // The result field's value of the first match (null when none); the
    // cursor does not move.
    KyVariant Lookup(const KyString& keyFields, const KyVariant& keyValues,
                     const KyString& resultField);

    // Editing. Navigation posts a pending edit first. Post checks the unique
    // indexes (a duplicate key throws and leaves the edit pending); Cancel
    // drops the buffer, so the stored row is as before the Edit.
    bool CanModify() const { return !readOnly_; }
    void Edit();
    void Append();
    void Post();
    void Cancel();
    void Delete();

    // While the counter is above zero no data source hears anything; bringing
    // it back to zero sends one state change (when the state differs) and one
    // data-set change.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    TBookmark GetBookmark() const;
    bool BookmarkValid(const TBookmark& b) const;
    void GotoBookmark(const TBookmark& b);
    void FreeBookmark(TBookmark& b) { b.clear(); }

    // Fills the calculated fields of the current row (state dsCalcFields).
    std::function<void(TDataSet*)> OnCalcFields;

protected:
    // Loads the rows when the set opens (fields are set up by then).
    virtual void openCursor() {}
    // Frees what the open set holds beyond the rows.
    virtual void closeCursor() {}

    TField* fieldAdd(const KyString& name, TFieldType type, int size, TFieldKind kind);
    void fieldsClear();
    void fieldsActiveCheck(bool mustBeInactive) const;
    int dataFieldCountGet() const { return stride_; }

    // Stored rows. Each row is one record of encoded cells (a type byte, then
    // a variable-length integer, 8 bytes of a real, or a length and the bytes
    // of a text or blob) in blocks of bytes that are only ever appended to, so
    // that large results take little more than their data. Values are kept by
    // their storage class and read by the field's type: fetching converts
    // nothing.
    int rowCountGet() const { return int(rowRefs_.size()); }
    // A new row at the end: rowBegin, one cell*Put per data field in order,
    // rowEnd.
    void rowBegin() { rowLen_ = 0; }
    void cellNullPut() { *rowSpace(1) = char(cellNull); }
    // Inline: a query's fetch calls them once per cell.
    void cellIntPut(int64_t v) {
        char* p = rowSpace(11);
        *p = char(cellInt);
        rowLen_ -= 10 - varintWrite(p + 1, zigzagEncode(v));
    }
    void cellRealPut(double v) {
        char* p = rowSpace(1 + sizeof v);
        *p = char(cellReal);
        std::memcpy(p + 1, &v, sizeof v);
    }
    void cellBytesPut(const char* from, size_t n, CellType type) {
        char* p = rowSpace(11 + n);
        *p = char(type);
        const size_t len = varintWrite(p + 1, n);
        if (n) std::memcpy(p + 1 + len, from, n);
        rowLen_ -= 10 - len;
    }
    void rowEnd();
    void rowsClear();

    // Indexes: rows follow the active index's order; unique ones refuse
    // duplicates on Post.
    struct IndexDef {
        KyString name;
        std::vector<int> fields;  // positions in fields_
        unsigned options = 0;
    };
    void indexDefAdd(const KyString& name, const KyString& fields, unsigned options);
    void indexActiveSet(const KyString& name);
    KyString indexActiveGet() const;
    const IndexDef* indexActive() const {
        return activeIndex_ < 0 ? nullptr : &indexes_[size_t(activeIndex_)];
    }
    int rowFindByKey(const IndexDef& ix, const std::vector<KyVariant>& buf, int skipRow) const;

    // A copy of the stored rows, for cached updates; it shares the blocks,
    // whose records never change.
    using RowRefs = std::vector<uint32_t, KyDbLargeAllocator<uint32_t>>;
    using RowIds = std::vector<uint64_t, KyDbLargeAllocator<uint64_t>>;
    struct Snapshot {
        RowRefs refs;
        RowIds ids;
        uint64_t idBase = 0;
        std::vector<std::shared_ptr<char[]>> blocks;
    };
    Snapshot snapshotTake() const { return {rowRefs_, rowIds_, idBase_, blocks_}; }
    void snapshotRestore(Snapshot s);

    void dataEvent(TDataEvent e);
    // Counts stored-row changes (posts, deletes, emptying).
    uint64_t modCountGet() const { return modCount_; }
    void modified() { ++modCount_; }
    void browseModeCheck();
    void activeCheck() const;
    void editModeCheck() const;
    void positionAfterOpen();

    bool readOnly_ = false;

private:
    friend class TField;
    friend class TDataSource;
    KyVariant fieldValueGet(const TField* f) const;
    // The stored cell of a data field in the current row while browsing, as
    // fieldValueGet reads it before converting; false in any other case (no
    // row, an edit buffer, a field of another kind).
    bool currentCellGet(const TField* f, StoredCell& out) const;
    void fieldValueSet(TField* f, const KyVariant& v);
    KyVariant dataValueGet(const TField* f) const;
    KyVariant cellValueGet(int row, const TField* f) const;
    KyVariant fieldValueAtRow(const TField* f, int row) const;
    std::vector<TField*> fieldListGet(const KyString& names) const;
    bool rowMatches(int row, const std::vector<TField*>& fs,
                    const std::vector<KyVariant>& vals) const;
    std::vector<KyVariant> keyValuesSplit(const std::vector<TField*>& fs, const KyVariant& v) const;
    int keyCompareRow(const IndexDef& ix, const std::vector<KyVariant>& key, int row) const;
    std::vector<KyVariant> keyOfBuffer(const IndexDef& ix) const;
    void cellPut(const KyVariant& v);
    // n more bytes at the end of the record being built.
    char* rowSpace(size_t n) {
        if (rowLen_ + n > rowBuf_.size()) rowBuf_.resize(std::max(2 * rowBuf_.size(), rowLen_ + n));
        char* p = rowBuf_.data() + rowLen_;
        rowLen_ += n;
        return p;
    }
    // Integers are stored in as few bytes as they need (at most 10): 7 bits a
    // byte, the high bit telling that another byte follows; signed ones
    // zigzag-mapped first. Gives the bytes written.
    static size_t varintWrite(char* p, uint64_t v) {
        size_t n = 0;
        while (v >= 0x80) {
            p[n++] = char(v | 0x80);
            v >>= 7;
        }
        p[n++] = char(v);
        return n;
    }
    static uint64_t zigzagEncode(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
    // The record of a row, and the start of its cell at position index.
    const char* rowRecordGet(int row) const;
    const char* cellFind(int row, int index) const;
    static const char* cellSkip(const char* p);
    static StoredCell storedCellRead(const char* p);
    void storedRowCheck(int row) const;
    static void storedFieldCheck(const TField* f);
    // Stores the record in rowBuf_ and gives its reference.
    uint32_t recordStore();
    void rowRemove(int row);
    // Inserts the record in rowBuf_ at position at.
    void rowInsert(int at, uint64_t id);
    uint64_t rowIdGet(int row) const;
    // Gives every row its own stored id (rows numbered in order need none).
    void rowIdsMaterialize();
    int rowIndexById(uint64_t id) const;
    // The row the bookmark names; -1 when it names none.
    int bookmarkRowGet(const TBookmark& b) const;
    void rowsSortByIndex();
    void uniqueCheck(int skipRow) const;
    // Drops the edit buffer and returns to browsing; the sources hear both changes.
    void editEnd();
    void sourceAdd(TDataSource* s);
    void sourceRemove(TDataSource* s);

    std::vector<std::unique_ptr<TField>> fields_;
    int stride_ = 0;     // data fields per row
    int calcCount_ = 0;  // calculated fields
    // Row r's record starts at byte (ref & kBlockOffsetMask) of block
    // (ref >> kBlockOffsetBits); a record larger than a block has one to itself.
    static constexpr int kBlockOffsetBits = 21;
    static constexpr uint32_t kBlockOffsetMask = (1u << kBlockOffsetBits) - 1;
    RowRefs rowRefs_;
    std::vector<std::shared_ptr<char[]>> blocks_;
    size_t blockUsed_ = 0;  // bytes taken in the last block
    size_t blockSize_ = 0;  // size of the last block
    std::string rowBuf_;    // the record being built: its first rowLen_ bytes
    size_t rowLen_ = 0;
    // Ids of the rows while they are not numbered idBase_, idBase_ + 1, ... in order.
    RowIds rowIds_;
    uint64_t idBase_ = 1;
    uint64_t nextRowId_ = 1;
    uint64_t modCount_ = 0;

    TDataSetState state_ = dsInactive;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    std::vector<KyVariant> buf_;  // the row being edited or inserted
    int editRow_ = -1;
    TDataSetState calcPrevState_ = dsInactive;
    mutable std::vector<KyVariant> calcBuf_;

    std::vector<IndexDef> indexes_;
    int activeIndex_ = -1;

    int disableCount_ = 0;
    TDataSetState disableState_ = dsInactive;
    std::vector<TDataSource*> sources_;
};
