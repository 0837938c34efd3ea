#pragma once
// Base of every data set: fully fetched rows with a cursor, fields, search,
// bookmarks, editing through a row buffer, and notifications to data sources
// that a disable/enable-controls counter can hold back. Rows are stored
// compactly (16 bytes a value, texts in one byte arena) so that large results
// stay cheap. A component: its owner frees it. GUI thread only: a data set is
// never shared between threads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

    // A row's value (row 0 is the first in the set's order) without moving
    // the cursor; for views that show rows the cursor is not on.
    KyVariant ValueAtRow(int row, const TField* f) const;
    // Whether the stored value is null; reads no text (data fields only).
    bool IsNullAtRow(int row, const TField* f) const;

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
    // The stored value of the field in row `row` (0-based, in index order),
    // lookups and calculated fields included, without moving the cursor or
    // telling anyone; null for a row out of range. A pending edit is not seen.
    KyVariant rowValueGet(int row, const TField* f) const;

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

    // Stored cells. Values are kept by their storage class and read by the
    // field's type, so fetching converts nothing.
    struct Cell {
        enum Type : uint8_t { Null, Int, Real, Text, Blob };
        Type type = Null;
        union {
            int64_t i;
            double d;
            struct {
                uint32_t off;
                uint32_t len;
            } s;
        } u{};
    };
    int rowCountGet() const { return int(rowIds_.size()); }
    // Appends an empty row and returns its cells (stride_ of them).
    Cell* rowAppendRaw();
    void cellTextSet(Cell& c, const char* p, size_t n, Cell::Type type);
    void rowsClear();
    void rowsReserve(size_t rows);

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

    // A copy of the stored rows, for cached updates.
    struct Snapshot {
        std::vector<Cell> cells;
        std::vector<uint64_t> ids;
        std::string arena;
    };
    Snapshot snapshotTake() const { return {cells_, rowIds_, arena_}; }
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
    void cellStore(Cell& c, const KyVariant& v);
    void rowRemove(int row);
    void rowInsert(int at, const std::vector<Cell>& cells, uint64_t id);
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
    std::vector<Cell> cells_;
    std::vector<uint64_t> rowIds_;
    std::string arena_;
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
