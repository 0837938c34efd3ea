/*
 * Keeps a fully fetched result as encoded records in append-only byte blocks, with rowRefs_ giving
 * each row's record and rowIds_ (or the implicit idBase_ numbering) giving each row a stable id
 * for bookmarks. Reads decode a cell and coerce it to the field's type. Edits go to buf_, and Post
 * encodes buf_ into a new record rather than changing the old one, so snapshots that share the
 * blocks stay intact. Navigation and editing move cur_ and then notify the attached data sources
 * through dataEvent, unless the disable counter holds them back.
 */
#include "db/TDataSet.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "db/EFDDBEngineException.h"
#include "db/KyDbStatement.h"
#include "db/KyDbValue.h"
#include "db/TDataSource.h"
#include "db/TFDGUIxWaitCursor.h"
#include "kycore/KyException.h"

namespace {

// The error code carried by the exception that uniqueCheck throws.
constexpr int kConstraintUnique = 2067;  // SQLITE_CONSTRAINT_UNIQUE

// Restores a value on scope exit.
template <class T>
struct Restore {
    T& ref;
    T saved;
    // The value is saved at construction and assigned back in the destructor, so it is restored
    // even when the guarded code throws.
    explicit Restore(T& r) : ref(r), saved(r) {}
    ~Restore() { ref = saved; }
};

// Little-endian 7-bit groups, and p is left past the last byte. For example the bytes 0xAC 0x02
// give 44 | (2 << 7) = 300.
uint64_t varintRead(const char*& p) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = uint8_t(*p++);
        v |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
    }
}

// Even codes map to non-negative values and odd codes to negative ones: 4 gives 2, and 3 gives -2.
int64_t zigzagDecode(uint64_t v) {
    return int64_t(v >> 1) ^ -int64_t(v & 1);
}

// Row blocks grow from small (a data set of a few rows stays small) to one
// huge page each.
constexpr size_t kFirstBlock = size_t(1) << 12;
constexpr size_t kLargeBlock = KyDbLargeAlloc::kHugePage;

// Blocks below kLargeBlock are left uninitialized on the ordinary heap. Larger ones come from
// KyDbLargeAlloc, and the deleter keeps n because lazyDeallocate needs the size.
std::shared_ptr<char[]> blockAlloc(size_t n) {
    if (n < kLargeBlock) return std::make_shared_for_overwrite<char[]>(n);
    return std::shared_ptr<char[]>(static_cast<char*>(KyDbLargeAlloc::lazyAllocate(n)),
                                   [n](char* p) { KyDbLargeAlloc::lazyDeallocate(p, n); });
}

}  // namespace

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
    // The sources keep a pointer back to this set, and clearing it stops them from reaching a
    // freed set.
    for (TDataSource* s : sources_) s->ds_ = nullptr;
}

// ---- opening and closing --------------------------------------------------

void TDataSet::Open() {
    if (Active()) return;
    TFDGUIxWaitCursor::Scope busy;
    // openCursor fills empty storage. It runs while state_ is still dsInactive, so Active() is
    // false and the field checks still pass during the load.
    rowsClear();
    openCursor();
    // Worth a copy only where it gives back much (large lists are mapped in huge pages).
    if (rowRefs_.capacity() - rowRefs_.size() > rowRefs_.size() / 4) rowRefs_.shrink_to_fit();
    state_ = dsBrowse;
    positionAfterOpen();
    dataEvent(deUpdateState);
    dataEvent(deDataSetChange);
}

void TDataSet::Close() {
    if (!Active()) return;
    // A pending edit is dropped here, not posted.
    buf_.clear();
    editRow_ = -1;
    closeCursor();
    rowsClear();
    state_ = dsInactive;
    cur_ = -1;
    eof_ = bof_ = true;
    dataEvent(deUpdateState);
}

void TDataSet::positionAfterOpen() {
    // On open or First, Bof is true and Eof is true only when there is no row.
    cur_ = IsEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = IsEmpty();
}

void TDataSet::activeCheck() const {
    if (!Active()) throw KyException("Cannot perform this operation on a closed data set");
}

void TDataSet::editModeCheck() const {
    if (state_ != dsEdit && state_ != dsInsert)
        throw KyException("Data set is not in edit or insert mode");
}

void TDataSet::browseModeCheck() {
    activeCheck();
    // Posting here means any navigation can throw a unique-key violation and leave the edit
    // pending.
    if (state_ == dsEdit || state_ == dsInsert) Post();
}

// ---- cursor -----------------------------------------------------------------

void TDataSet::First() {
    browseModeCheck();
    positionAfterOpen();
    dataEvent(deDataSetScroll);
}

void TDataSet::Last() {
    browseModeCheck();
    // An empty set gives -1. Eof is set on the last row, whereas Next only sets it when it cannot
    // move.
    cur_ = rowCountGet() - 1;
    eof_ = true;
    bof_ = IsEmpty();
    dataEvent(deDataSetScroll);
}

void TDataSet::Next() {
    browseModeCheck();
    bof_ = IsEmpty();
    // A Next that cannot move sends no scroll event.
    if (cur_ + 1 < rowCountGet()) {
        ++cur_;
        eof_ = false;
        dataEvent(deDataSetScroll);
    } else {
        eof_ = true;
    }
}

void TDataSet::Prior() {
    browseModeCheck();
    eof_ = IsEmpty();
    if (cur_ > 0) {
        --cur_;
        bof_ = false;
        dataEvent(deDataSetScroll);
    } else {
        bof_ = true;
    }
}

void TDataSet::SetRecNo(int recNo) {
    browseModeCheck();
    if (IsEmpty()) return;
    // Out-of-range numbers are clamped. With 5 rows, SetRecNo(9) lands on row index 4 and
    // SetRecNo(0) lands on row index 0.
    cur_ = std::clamp(recNo, 1, rowCountGet()) - 1;
    eof_ = bof_ = false;
    dataEvent(deDataSetScroll);
}

// ---- fields -----------------------------------------------------------------

TField* TDataSet::fieldAdd(const KyString& name, TFieldType type, int size, TFieldKind kind) {
    // The fields fix the record layout, so they can change only while no rows are loaded.
    fieldsActiveCheck(true);
    if (FindField(name)) throw KyException("Duplicate field name '%s'", name);
    auto f = std::make_unique<TField>(this, name, type, size, kind);
    f->index_ = int(fields_.size());
    // A data field's dataIndex_ is its cell's position in every record. Lookup fields get neither
    // a data nor a calculated slot.
    if (kind == fkData) f->dataIndex_ = stride_++;
    if (kind == fkCalculated) f->calcIndex_ = calcCount_++;
    fields_.push_back(std::move(f));
    return fields_.back().get();
}

void TDataSet::fieldsClear() {
    fieldsActiveCheck(true);
    fields_.clear();
    // Index definitions hold field positions, so they go with the fields.
    indexes_.clear();
    activeIndex_ = -1;
    stride_ = calcCount_ = 0;
}

void TDataSet::fieldsActiveCheck(bool mustBeInactive) const {
    if (mustBeInactive && Active())
        throw KyException("Cannot change the fields of an open data set");
}

TField* TDataSet::FindField(const KyString& name) const {
    // Names are unique ignoring case; callers mostly spell them as declared,
    // which the exact comparison finds without folding case.
    for (const auto& f : fields_)
        if (f->name_ == name) return f.get();
    for (const auto& f : fields_)
        if (f->name_.sameText(name)) return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const KyString& name) const {
    TField* f = FindField(name);
    if (!f) throw KyException("Field '%s' not found", name);
    return f;
}

std::vector<TField*> TDataSet::fieldListGet(const KyString& names) const {
    // One field is the common case (every look-up of a tag by its id).
    if (!names.qt().contains(u';') && !names.isEmpty()) return {FieldByName(names.qt().trimmed())};
    std::vector<TField*> out;
    for (const KyString& n : KyStringArray::split(names, ";"))
        out.push_back(FieldByName(n.trimmed()));
    if (out.empty()) throw KyException("Field '%s' not found", names);
    return out;
}

// ---- values -----------------------------------------------------------------

KyVariant TDataSet::cellValueGet(int row, const TField* f) const {
    // Values are decoded by the storage class they were fetched with and then coerced to the
    // field's type. For example, an integer cell read through a float field comes back as a
    // double.
    const char* p = cellFind(row, f->dataIndex_);
    KyVariant raw;
    switch (CellType(*p++)) {
        case cellNull:
            return KyVariant::null;
        case cellInt:
            raw = KyVariant((long long)zigzagDecode(varintRead(p)));
            break;
        case cellReal: {
            double d;
            // Records are packed bytes with no alignment, so the double is copied out instead of
            // being dereferenced.
            std::memcpy(&d, p, sizeof d);
            raw = KyVariant(d);
            break;
        }
        case cellText: {
            const size_t n = varintRead(p);
            raw = KyVariant(KyString(KyDbStatement::textFromUtf8(p, qsizetype(n))));
            break;
        }
        case cellBlob: {
            const size_t n = varintRead(p);
            raw = KyVariant(KyBinBuffer(QByteArray(p, qsizetype(n))));
            break;
        }
    }
    return KyDbValue::coerce(raw, f->type_);
}

KyVariant TDataSet::dataValueGet(const TField* f) const {
    // Inside the calculated-fields handler, data fields read from wherever they were read before
    // the handler started, so a handler running during an edit sees the edit buffer.
    const TDataSetState st = state_ == dsCalcFields ? calcPrevState_ : state_;
    if (st == dsEdit || st == dsInsert) return buf_[size_t(f->dataIndex_)];
    if (cur_ < 0) return KyVariant::null;
    return cellValueGet(cur_, f);
}

KyVariant TDataSet::fieldValueGet(const TField* f) const {
    activeCheck();
    switch (f->kind_) {
        case fkData:
            return dataValueGet(f);
        case fkLookup: {
            TDataSet* src = f->lookupDs_;
            if (!src || !src->Active()) return KyVariant::null;
            // Several key fields are gathered into one collection value, which Lookup splits again
            // against the look-up set's key fields.
            const std::vector<TField*> keys = fieldListGet(f->keyFields_);
            KyVariant key;
            if (keys.size() == 1) {
                key = keys[0]->Value();
            } else {
                for (TField* k : keys) key.append(k->Value());
            }
            if (key.isEmpty()) return KyVariant::null;
            return src->Lookup(f->lookupKeyFields_, key, f->lookupResult_);
        }
        case fkCalculated: {
            // Inside the handler, calculated fields read and write calcBuf_, not a stored row.
            if (state_ == dsCalcFields) return calcBuf_[size_t(f->calcIndex_)];
            if (!OnCalcFields || (cur_ < 0 && state_ != dsInsert)) return KyVariant::null;
            // Calculated values are made on demand, so they follow their inputs.
            auto* self = const_cast<TDataSet*>(this);
            Restore<TDataSetState> keepPrev(self->calcPrevState_);
            Restore<TDataSetState> keepState(self->state_);
            self->calcPrevState_ = state_;
            self->state_ = dsCalcFields;
            // The buffer starts as nulls each time, so a field the handler does not set reads as
            // null. The handler runs once for each read of a calculated field.
            calcBuf_.assign(size_t(calcCount_), KyVariant::null);
            OnCalcFields(self);
            return calcBuf_[size_t(f->calcIndex_)];
        }
    }
    return KyVariant::null;
}

bool TDataSet::currentCellGet(const TField* f, StoredCell& out) const {
    // This works only while browsing on a row. In edit or insert the value would come from buf_,
    // which holds variants and not cells.
    if (state_ != dsBrowse || cur_ < 0 || f->kind_ != fkData) return false;
    out = storedCellRead(cellFind(cur_, f->dataIndex_));
    return true;
}

void TDataSet::fieldValueSet(TField* f, const KyVariant& v) {
    activeCheck();
    // Calculated fields can be written only from inside the handler. Data fields need edit or
    // insert mode, and each change is coerced and reported as a record change.
    if (f->kind_ == fkCalculated && state_ == dsCalcFields) {
        calcBuf_[size_t(f->calcIndex_)] = KyDbValue::coerce(v, f->type_);
        return;
    }
    if (f->kind_ != fkData) throw KyException("Field '%s' cannot be modified", f->name_);
    editModeCheck();
    buf_[size_t(f->dataIndex_)] = KyDbValue::coerce(v, f->type_);
    dataEvent(deRecordChange);
}

KyVariant TDataSet::ValueAtRow(int row, const TField* f) const {
    activeCheck();
    if (row < 0 || row >= rowCountGet())
        throw KyException("Row %d is out of range (%d rows)", row, rowCountGet());
    if (f->kind_ == fkData) return cellValueGet(row, f);
    // Calculated and lookup fields read the stored row, not an edit buffer.
    auto* self = const_cast<TDataSet*>(this);
    Restore<TDataSetState> keepState(self->state_);
    // Forcing browse state makes dataValueGet read stored cells rather than buf_ while the
    // calculated or lookup field is evaluated. Both cur_ and the state are restored on return or
    // throw.
    self->state_ = dsBrowse;
    return fieldValueAtRow(f, row);
}

bool TDataSet::IsNullAtRow(int row, const TField* f) const {
    if (f->kind_ != fkData) return ValueAtRow(row, f).isEmpty();
    activeCheck();
    if (row < 0 || row >= rowCountGet())
        throw KyException("Row %d is out of range (%d rows)", row, rowCountGet());
    // Only the type byte is read, so no text is decoded.
    return CellType(*cellFind(row, f->dataIndex_)) == cellNull;
}

void TDataSet::storedRowCheck(int row) const {
    activeCheck();
    if (row < 0 || row >= rowCountGet())
        throw KyException("Row %d is out of range (%d rows)", row, rowCountGet());
}

void TDataSet::storedFieldCheck(const TField* f) {
    if (f->kind_ != fkData) throw KyException("Field '%s' holds no stored value", f->FieldName());
}

TDataSet::StoredCell TDataSet::storedCellRead(const char* p) {
    StoredCell c;
    c.type = CellType(*p++);
    switch (c.type) {
        case cellNull:
            break;
        case cellInt:
            c.integer = zigzagDecode(varintRead(p));
            break;
        case cellReal:
            std::memcpy(&c.real, p, sizeof c.real);
            break;
        case cellText:
        case cellBlob:
            c.size = qsizetype(varintRead(p));
            // bytes points into the block itself and nothing is copied.
            c.bytes = p;
            break;
    }
    return c;
}

TDataSet::StoredCell TDataSet::StoredAtRow(int row, const TField* f) const {
    storedRowCheck(row);
    storedFieldCheck(f);
    return storedCellRead(cellFind(row, f->dataIndex_));
}

void TDataSet::StoredAtRow(int row, std::span<const TField* const> fields, StoredCell* out) const {
    storedRowCheck(row);
    const char* p = nullptr;
    int at = 0;  // the cell p starts
    for (const TField* f : fields) {
        storedFieldCheck(f);
        // The walk restarts from the record's start only when a field lies before the current
        // cell. Data indexes 0, 2, 3 cost three skips in all, while 3 then 1 costs three and then
        // one more. at stays on the cell just read, so the same field twice needs no restart.
        if (!p || f->dataIndex_ < at) {
            p = rowRecordGet(row);
            at = 0;
        }
        for (; at < f->dataIndex_; ++at) p = cellSkip(p);
        *out++ = storedCellRead(p);
    }
}

KyVariant TDataSet::fieldValueAtRow(const TField* f, int row) const {
    if (f->kind_ == fkData) return cellValueGet(row, f);
    auto* self = const_cast<TDataSet*>(this);
    Restore<int> keep(self->cur_);
    // Calculated and lookup fields are evaluated against the current row, so cur_ is pointed at
    // the wanted row for the duration of the call.
    self->cur_ = row;
    return fieldValueGet(f);
}

// ---- storage ----------------------------------------------------------------

void TDataSet::rowEnd() {
    // Appended rows take consecutive ids, which keeps them in the implicit numbering.
    rowInsert(rowCountGet(), nextRowId_++);
}

void TDataSet::rowsClear() {
    rowRefs_.clear();
    rowRefs_.shrink_to_fit();
    rowIds_.clear();
    rowIds_.shrink_to_fit();
    // This set's share of the blocks is released, and a snapshot still holding them keeps them
    // alive. nextRowId_ is not reset, so ids keep rising across reopens and an older bookmark
    // names no row.
    blocks_.clear();
    blocks_.shrink_to_fit();
    blockUsed_ = blockSize_ = 0;
    cur_ = -1;
}

void TDataSet::cellPut(const KyVariant& v) {
    using K = KyVariant::Kind;
    switch (v.kind()) {
        case K::Empty:
        case K::Null:
            cellNullPut();
            return;
        case K::Bool:
        case K::Int32:
        case K::UInt32:
        case K::Int64:
        case K::UInt64:
            // Booleans are stored as the integers asInt64 gives.
            cellIntPut(v.asInt64());
            return;
        case K::Double:
            cellRealPut(v.asDouble());
            return;
        case K::BinBuffer: {
            const KyBinBuffer b = v.asBinBuffer();
            cellBytesPut(b.constData(), size_t(b.size()), cellBlob);
            return;
        }
        // Every other kind, date-times included, is stored as UTF-8 text of asString. A date-time
        // field parses it back through coerce.
        default: {
            const QByteArray t = v.asString().qt().toUtf8();
            cellBytesPut(t.constData(), size_t(t.size()), cellText);
            return;
        }
    }
}

const char* TDataSet::rowRecordGet(int row) const {
    const uint32_t ref = rowRefs_[size_t(row)];
    // For example, ref (3 << 21) | 100 is byte 100 of block 3.
    return blocks_[ref >> kBlockOffsetBits].get() + (ref & kBlockOffsetMask);
}

const char* TDataSet::cellFind(int row, int index) const {
    const char* p = rowRecordGet(row);
    // Cells vary in length, so reaching cell k takes k skips.
    for (int i = 0; i < index; ++i) p = cellSkip(p);
    return p;
}

const char* TDataSet::cellSkip(const char* p) {
    switch (CellType(*p++)) {
        case cellInt:
            // An integer ends at its first byte whose high bit is clear.
            while (*p++ & 0x80) {
            }
            return p;
        case cellReal:
            return p + sizeof(double);
        case cellText:
        case cellBlob: {
            const size_t n = varintRead(p);
            return p + n;
        }
        default:
            return p;
    }
}

uint32_t TDataSet::recordStore() {
    const size_t n = rowLen_;
    if (blocks_.empty() || blockSize_ - blockUsed_ < n) {
        // The block index must fit in the bits above the offset, which allows at most 2048 blocks.
        if (blocks_.size() > (UINT32_MAX >> kBlockOffsetBits))
            throw KyException("The data set is too large");
        // Block sizes double from 4096 up to kLargeBlock. The unused tail of the previous block is
        // abandoned, and a record larger than the next size gets a block of exactly its own
        // length.
        const size_t next = std::min(blockSize_ ? 2 * blockSize_ : kFirstBlock, kLargeBlock);
        blockSize_ = std::max(n, next);
        blocks_.push_back(blockAlloc(blockSize_));
        blockUsed_ = 0;
    }
    std::memcpy(blocks_.back().get() + blockUsed_, rowBuf_.data(), n);
    const uint32_t ref = uint32_t(blocks_.size() - 1) << kBlockOffsetBits | uint32_t(blockUsed_);
    blockUsed_ += n;
    return ref;
}

void TDataSet::rowRemove(int row) {
    // Removing the last row keeps the implicit numbering valid. Removing any other row shifts the
    // rows after it, so the ids are stored first. For example, implicit ids 5, 6, 7 with the
    // middle one removed become the stored list 5, 7.
    if (rowIds_.empty() && row != rowCountGet() - 1) rowIdsMaterialize();
    rowRefs_.erase(rowRefs_.begin() + row);
    if (!rowIds_.empty()) rowIds_.erase(rowIds_.begin() + row);
}

void TDataSet::rowInsert(int at, uint64_t id) {
    const uint32_t ref = recordStore();
    const int n = rowCountGet();
    // The first row of an empty set restarts the implicit numbering at its own id.
    if (n == 0) idBase_ = id;
    // Numbering stays implicit only for an append at the end with the next consecutive id. A
    // sorted insert or a kept id stores all the ids.
    const bool inOrder = rowIds_.empty() && at == n && id == idBase_ + uint64_t(n);
    if (!inOrder && rowIds_.empty()) rowIdsMaterialize();
    rowRefs_.insert(rowRefs_.begin() + at, ref);
    if (!inOrder) rowIds_.insert(rowIds_.begin() + at, id);
}

uint64_t TDataSet::rowIdGet(int row) const {
    return rowIds_.empty() ? idBase_ + uint64_t(row) : rowIds_[size_t(row)];
}

void TDataSet::rowIdsMaterialize() {
    if (!rowIds_.empty()) return;
    rowIds_.resize(rowRefs_.size());
    std::iota(rowIds_.begin(), rowIds_.end(), idBase_);
}

int TDataSet::rowIndexById(uint64_t id) const {
    if (rowRefs_.empty()) return -1;
    // Rows of a query are numbered in order, so the guess usually hits.
    const uint64_t guess = id - rowIdGet(0);
    if (id >= rowIdGet(0) && guess < rowRefs_.size() && rowIdGet(int(guess)) == id)
        return int(guess);
    // Implicit ids are consecutive, so a missed guess means the id is not present.
    if (rowIds_.empty()) return -1;
    const auto it = std::find(rowIds_.begin(), rowIds_.end(), id);
    return it == rowIds_.end() ? -1 : int(it - rowIds_.begin());
}

void TDataSet::snapshotRestore(Snapshot s) {
    rowRefs_ = std::move(s.refs);
    rowIds_ = std::move(s.ids);
    idBase_ = s.idBase;
    blocks_ = std::move(s.blocks);
    // The last block may be shared with the snapshot: new records go to a new one.
    blockUsed_ = blockSize_ = 0;
    state_ = Active() ? dsBrowse : dsInactive;
    buf_.clear();
    // The pending edit is dropped, and the cursor is clamped into the restored rows.
    if (cur_ >= rowCountGet()) cur_ = rowCountGet() - 1;
    if (cur_ < 0 && !IsEmpty()) cur_ = 0;
    eof_ = bof_ = IsEmpty();
    dataEvent(deDataSetChange);
}

// ---- search -----------------------------------------------------------------

std::vector<KyVariant> TDataSet::keyValuesSplit(const std::vector<TField*>& fs,
                                                const KyVariant& v) const {
    std::vector<KyVariant> vals;
    if (fs.size() == 1) {
        // Key values are coerced to each field's type, so the text "5" matches an integer 5.
        vals.push_back(KyDbValue::coerce(v, fs[0]->type_));
    } else {
        // Several key fields need a collection with exactly one value per field.
        if (v.count() != fs.size()) throw KyException("Key values do not match the key fields");
        for (size_t i = 0; i < fs.size(); ++i)
            vals.push_back(KyDbValue::coerce(v.item(i), fs[i]->type_));
    }
    return vals;
}

bool TDataSet::rowMatches(int row, const std::vector<TField*>& fs,
                          const std::vector<KyVariant>& vals) const {
    for (size_t i = 0; i < fs.size(); ++i)
        if (KyDbValue::compare(fieldValueAtRow(fs[i], row), vals[i]) != 0) return false;
    return true;
}

bool TDataSet::Locate(const KyString& keyFields, const KyVariant& keyValues) {
    browseModeCheck();
    const auto fs = fieldListGet(keyFields);
    const auto vals = keyValuesSplit(fs, keyValues);
    // A linear scan from the first row. With no match the cursor stays where it was, although a
    // pending edit has already been posted.
    for (int r = 0; r < rowCountGet(); ++r) {
        if (!rowMatches(r, fs, vals)) continue;
        cur_ = r;
        eof_ = bof_ = false;
        dataEvent(deDataSetScroll);
        return true;
    }
    return false;
}

KyVariant TDataSet::Lookup(const KyString& keyFields, const KyVariant& keyValues,
                           const KyString& resultField) {
    // Unlike Locate, Lookup does not post a pending edit.
    activeCheck();
    const auto fs = fieldListGet(keyFields);
    const auto vals = keyValuesSplit(fs, keyValues);
    const TField* result = FieldByName(resultField);
    for (int r = 0; r < rowCountGet(); ++r)
        if (rowMatches(r, fs, vals)) return fieldValueAtRow(result, r);
    return KyVariant::null;
}

// ---- bookmarks --------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
    if (!Active() || cur_ < 0) return {};
    const uint64_t id = rowIdGet(cur_);
    // The bookmark holds the row id's 8 bytes in native byte order, so it survives row moves and
    // is empty when there is no current row.
    return TBookmark(reinterpret_cast<const char*>(&id), sizeof id);
}

int TDataSet::bookmarkRowGet(const TBookmark& b) const {
    // An empty bookmark, or one of any other size, names no row.
    if (!Active() || b.size() != sizeof(uint64_t)) return -1;
    uint64_t id;
    std::memcpy(&id, b.constData(), sizeof id);
    return rowIndexById(id);
}

bool TDataSet::BookmarkValid(const TBookmark& b) const {
    return bookmarkRowGet(b) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& b) {
    browseModeCheck();
    const int row = bookmarkRowGet(b);
    if (row < 0) throw KyException("Record not found");
    cur_ = row;
    eof_ = bof_ = false;
    dataEvent(deDataSetScroll);
}

// ---- indexes ----------------------------------------------------------------

void TDataSet::indexDefAdd(const KyString& name, const KyString& fields, unsigned options) {
    IndexDef ix{name, {}, options};
    for (TField* f : fieldListGet(fields)) {
        if (f->kind_ != fkData) throw KyException("Field '%s' cannot be indexed", f->name_);
        // The index stores field positions in fields_, which keyCompareRow maps back to data
        // cells.
        ix.fields.push_back(f->index_);
    }
    indexes_.push_back(ix);
}

void TDataSet::indexActiveSet(const KyString& name) {
    activeIndex_ = -1;
    for (size_t i = 0; i < indexes_.size(); ++i)
        if (indexes_[i].name.sameText(name)) activeIndex_ = int(i);
    if (!name.isEmpty() && activeIndex_ < 0) throw KyException("Index '%s' not found", name);
    if (Active()) {
        browseModeCheck();
        // The pending edit is posted before the rows are reordered, and the cursor returns to the
        // first row.
        rowsSortByIndex();
        positionAfterOpen();
        dataEvent(deDataSetChange);
    }
}

KyString TDataSet::indexActiveGet() const {
    return indexActive() ? indexActive()->name : KyString();
}

int TDataSet::keyCompareRow(const IndexDef& ix, const std::vector<KyVariant>& key, int row) const {
    for (size_t i = 0; i < ix.fields.size(); ++i) {
        int c = KyDbValue::compare(key[i], cellValueGet(row, fields_[size_t(ix.fields[i])].get()));
        // A descending index flips every field's result, not just the first one's.
        if (ix.options & soDescending) c = -c;
        if (c) return c;
    }
    return 0;
}

std::vector<KyVariant> TDataSet::keyOfBuffer(const IndexDef& ix) const {
    std::vector<KyVariant> key;
    for (int fi : ix.fields) key.push_back(buf_[size_t(fields_[size_t(fi)]->dataIndex_)]);
    return key;
}

int TDataSet::rowFindByKey(const IndexDef& ix, const std::vector<KyVariant>& key,
                           int skipRow) const {
    for (int r = 0; r < rowCountGet(); ++r)
        if (r != skipRow && keyCompareRow(ix, key, r) == 0) return r;
    return -1;
}

void TDataSet::uniqueCheck(int skipRow) const {
    for (const IndexDef& ix : indexes_) {
        if (!(ix.options & (soUnique | soPrimary))) continue;
        // A unique or primary index rejects a buffer whose key equals any other stored row's key.
        if (rowFindByKey(ix, keyOfBuffer(ix), skipRow) >= 0)
            throw EFDDBEngineException(
                KyString::format(KyStringI18n::translate("Unique key violation in index '%s'"),
                                 ix.name),
                kConstraintUnique);
    }
}

void TDataSet::rowsSortByIndex() {
    const IndexDef* ix = indexActive();
    if (!ix || rowCountGet() < 2) return;
    std::vector<int> order(static_cast<size_t>(rowCountGet()));
    std::iota(order.begin(), order.end(), 0);
    // The sort works on row positions, and the stable sort keeps equal keys in their previous
    // order. Cells are decoded again for each comparison.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int fi : ix->fields) {
            const TField* f = fields_[size_t(fi)].get();
            int c = KyDbValue::compare(cellValueGet(a, f), cellValueGet(b, f));
            if (ix->options & soDescending) c = -c;
            if (c) return c < 0;
        }
        return false;
    });
    // Rows move, so each needs its stored id for bookmarks to follow it. The references and ids
    // are permuted together.
    rowIdsMaterialize();
    RowRefs refs;
    RowIds ids;
    refs.reserve(order.size());
    ids.reserve(order.size());
    for (int r : order) {
        refs.push_back(rowRefs_[size_t(r)]);
        ids.push_back(rowIds_[size_t(r)]);
    }
    rowRefs_.swap(refs);
    rowIds_.swap(ids);
}

// ---- editing ----------------------------------------------------------------

void TDataSet::Edit() {
    activeCheck();
    if (state_ == dsEdit || state_ == dsInsert) return;
    if (readOnly_) throw KyException("Data set is read-only");
    // Editing an empty set starts an insert instead.
    if (IsEmpty()) {
        Append();
        return;
    }
    buf_.assign(size_t(stride_), KyVariant::null);
    // The buffer has one slot per data field in cell order, filled with coerced values.
    for (const auto& f : fields_)
        if (f->kind_ == fkData) buf_[size_t(f->dataIndex_)] = cellValueGet(cur_, f.get());
    editRow_ = cur_;
    state_ = dsEdit;
    dataEvent(deUpdateState);
}

void TDataSet::Append() {
    browseModeCheck();
    if (readOnly_) throw KyException("Data set is read-only");
    buf_.assign(size_t(stride_), KyVariant::null);
    editRow_ = -1;
    state_ = dsInsert;
    dataEvent(deUpdateState);
}

void TDataSet::Post() {
    activeCheck();
    if (state_ != dsEdit && state_ != dsInsert) return;
    // The check runs before anything changes, so a violation leaves the edit pending.
    uniqueCheck(editRow_);
    rowBegin();
    // buf_ is in dataIndex_ order, which matches the record layout.
    for (const KyVariant& v : buf_) cellPut(v);
    const IndexDef* ix = indexActive();
    if (state_ == dsEdit && !ix) {
        // The row keeps its place: only its record changes.
        rowRefs_[size_t(editRow_)] = recordStore();
        modified();
        cur_ = editRow_;
        eof_ = bof_ = false;
        editEnd();
        return;
    }
    uint64_t id = nextRowId_;
    int at = rowCountGet();
    if (state_ == dsEdit) {
        id = rowIdGet(editRow_);
        at = editRow_;
        // An edit under an index removes the row and inserts it again with its old id, so
        // bookmarks still find it. Removing it first also keeps the search from comparing the row
        // with itself.
        rowRemove(editRow_);
    } else {
        ++nextRowId_;
    }
    if (ix) {
        // The row goes behind its equals, so equal keys keep their order.
        const std::vector<KyVariant> key = keyOfBuffer(*ix);
        int lo = 0, hi = rowCountGet();
        // This search finds the first row greater than the key. For keys 1, 2, 2, 3 and key 2, it
        // ends at 3, after both 2s.
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (keyCompareRow(*ix, key, mid) < 0)
                hi = mid;
            else
                lo = mid + 1;
        }
        at = lo;
    }
    rowInsert(at, id);
    modified();
    cur_ = at;
    eof_ = bof_ = false;
    editEnd();
}

void TDataSet::Cancel() {
    // Outside edit and insert this sends no events.
    if (state_ != dsEdit && state_ != dsInsert) return;
    editEnd();
}

void TDataSet::editEnd() {
    buf_.clear();
    editRow_ = -1;
    state_ = dsBrowse;
    dataEvent(deUpdateState);
    dataEvent(deDataSetChange);
}

void TDataSet::Delete() {
    activeCheck();
    if (readOnly_) throw KyException("Data set is read-only");
    // Deleting during an insert drops the unposted row, and no stored row is removed.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (state_ == dsEdit) Cancel();
    if (cur_ < 0) throw KyException("Cannot delete from an empty data set");
    rowRemove(cur_);
    modified();
    // The cursor stays on the row that slid into its place, or on the new last row.
    if (cur_ >= rowCountGet()) cur_ = rowCountGet() - 1;
    eof_ = bof_ = IsEmpty();
    dataEvent(deDataSetChange);
}

// ---- notifications ----------------------------------------------------------

void TDataSet::DisableControls() {
    // The state at the first disable is what EnableControls compares against.
    if (disableCount_++ == 0) disableState_ = state_;
}

void TDataSet::EnableControls() {
    // Extra enables are ignored, so the counter never goes below zero.
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    if (state_ != disableState_) dataEvent(deUpdateState);
    dataEvent(deDataSetChange);
}

void TDataSet::dataEvent(TDataEvent e) {
    if (disableCount_ > 0 || sources_.empty()) return;
    // A handler may detach sources (its own included) while this runs.
    const std::vector<TDataSource*> targets = sources_;
    for (TDataSource* s : targets)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end()) s->dataEvent(e);
}

void TDataSet::sourceAdd(TDataSource* s) {
    sources_.push_back(s);
}

void TDataSet::sourceRemove(TDataSource* s) {
    // Removes every occurrence of s, since sourceAdd does not reject duplicates.
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}
