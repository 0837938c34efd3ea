/*
 * Adds copying from another data set, a cached-updates mode, emptying and a binary stream format
 * to the data set. Cached updates keep a snapshot and the modification count at which it was
 * taken; a differing count means pending changes. The stream holds a header, each data field's
 * name, type and size, the row count, then every row's values, each led by a kind byte;
 * LoadFromStream reads them in the same order. ControlsHold keeps controls disabled while rows are
 * walked, even when an exception leaves the scope.
 */
#include "db/TFDDataSet.h"

#include <QDataStream>
#include <QIODevice>

#include "kycore/KyException.h"

namespace {

// Checked on loading together with the version; a mismatch in either rejects the stream.
constexpr quint32 kStreamMagic = 0x4B594453;  // "KYDS"
constexpr quint16 kStreamVersion = 1;

// Holds a data set's controls back for a scope.
struct ControlsHold {
    TDataSet* ds;
    explicit ControlsHold(TDataSet* d) : ds(d) { ds->DisableControls(); }
    ~ControlsHold() { ds->EnableControls(); }
};

// Writes one value with its kind; only the kinds a row can hold.
void valueWrite(QDataStream& out, const KyVariant& v) {
    using K = KyVariant::Kind;
    // Kind bytes: 0 null, 1 bool, 2 integer, 3 double, 4 string, 5 binary, 6 date-time as text;
    // valueRead must keep the same codes.
    switch (v.kind()) {
        case K::Empty:
        case K::Null:
            out << quint8(0);
            break;
        case K::Bool:
            out << quint8(1) << v.asBool();
            break;
        case K::Double:
            out << quint8(3) << v.asDouble();
            break;
        case K::BinBuffer:
            out << quint8(5) << QByteArray(v.asBinBuffer());
            break;
        case K::DateTime:
            out << quint8(6) << v.asString().qt();
            break;
        default:
            // Other numeric kinds go out as 64-bit integers: an integer 7 writes byte 2, then 7.
            if (v.isNumeric())
                out << quint8(2) << qint64(v.asInt64());
            else
                out << quint8(4) << v.asString().qt();
    }
}

KyVariant valueRead(QDataStream& in) {
    quint8 kind = 0;
    in >> kind;
    switch (kind) {
        case 0:
            return KyVariant::null;
        case 1: {
            bool b = false;
            in >> b;
            return KyVariant(b);
        }
        case 2: {
            qint64 i = 0;
            in >> i;
            return KyVariant((long long)i);
        }
        case 3: {
            double d = 0;
            in >> d;
            return KyVariant(d);
        }
        case 5: {
            QByteArray b;
            in >> b;
            return KyVariant(KyBinBuffer(b));
        }
        // A date-time comes back as a string, leaving its conversion to the field that receives
        // it.
        case 4:
        case 6: {
            QString s;
            in >> s;
            return KyVariant(KyString(s));
        }
        default:
            // An unknown kind byte marks the stream corrupt, which LoadFromStream checks after
            // each row.
            in.setStatus(QDataStream::ReadCorruptData);
            return KyVariant::null;
    }
}

}  // namespace

// Refuses every structure copy; CopyDataSet with coStructure and LoadFromStream into a set without
// fields both call it.
void TFDDataSet::structureCopy(TDataSet*) {
    throw KyException("This data set cannot take another data set's structure");
}

void TFDDataSet::CopyDataSet(TDataSet* src, unsigned options) {
    if (!src) return;
    if (options & coStructure) structureCopy(src);
    if (!Active()) Open();
    ControlsHold holdSrc(src);
    ControlsHold holdThis(this);
    if (options & coRestart) src->First();
    // Which source field fills each of our data fields.
    std::vector<std::pair<TField*, TField*>> pairs;
    for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields(i);
        // A field missing from the source gives a null pointer, and sourceValue then writes null.
        if (f->FieldKind() == fkData) pairs.emplace_back(f, src->FindField(f->FieldName()));
    }
    const IndexDef* ix = indexActive();
    // Rows are matched only with coEdit and a unique or primary active index; otherwise every
    // source row is appended.
    const bool byKey = (options & coEdit) && ix && (ix->options & (soUnique | soPrimary));
    // The unique key's field names here and the source fields that give its values.
    KyString keyNames;
    std::vector<TField*> keySources;
    if (byKey) {
        for (int fi : ix->fields) {
            const KyString& name = Fields(fi)->FieldName();
            // Key fields "a" and "b" give "a;b" and a two-element key.
            keyNames += (keyNames.isEmpty() ? "" : ";") + name;
            keySources.push_back(src->FindField(name));
        }
    }
    auto sourceValue = [](TField* from) { return from ? from->Value() : KyVariant::null; };
    while (!src->Eof()) {
        try {
            bool found = false;
            if (byKey) {
                KyVariant key;
                if (keySources.size() == 1)
                    key = sourceValue(keySources[0]);
                else
                    for (TField* from : keySources) key.append(sourceValue(from));
                found = Locate(keyNames, key);
            }
            found ? Edit() : Append();
            for (auto& [dst, from] : pairs) dst->SetValue(sourceValue(from));
            Post();
        } catch (...) {
            // The failing row is cancelled before the exception propagates; rows posted earlier
            // stay.
            Cancel();
            throw;
        }
        src->Next();
    }
}

void TFDDataSet::SetCachedUpdates(bool on) {
    cached_ = on;
    // Turning the mode off drops the snapshot.
    saved_ = on ? snapshotTake() : Snapshot{};
    savedMod_ = modCountGet();
}

void TFDDataSet::CommitUpdates() {
    if (!cached_) return;
    // Posting first puts a pending edit into the new snapshot.
    Post();
    saved_ = snapshotTake();
    savedMod_ = modCountGet();
}

void TFDDataSet::CancelUpdates() {
    if (!cached_) return;
    Cancel();
    snapshotRestore(saved_);
    // The count is read after the restore, so UpdatesPending turns false whatever the restore did
    // to it.
    savedMod_ = modCountGet();
}

bool TFDDataSet::UpdatesPending() const {
    if (!cached_) return false;
    return State() == dsEdit || State() == dsInsert || modCountGet() != savedMod_;
}

void TFDDataSet::EmptyDataSet() {
    activeCheck();
    Cancel();
    rowsClear();
    modified();
    positionAfterOpen();
    dataEvent(deDataSetChange);
}

void TFDDataSet::SaveToStream(QIODevice& dev) const {
    activeCheck();
    QDataStream out(&dev);
    out.setVersion(QDataStream::Qt_6_0);
    std::vector<TField*> data;
    for (int i = 0; i < FieldCount(); ++i)
        if (Fields(i)->FieldKind() == fkData) data.push_back(Fields(i));
    out << kStreamMagic << kStreamVersion << quint32(data.size());
    for (TField* f : data) out << f->FieldName().qt() << quint8(f->DataType()) << qint32(f->Size());
    out << quint64(RecordCount());
    // Walking rows moves the cursor, so the bookmark taken before is returned to afterwards when
    // still valid.
    auto* self = const_cast<TFDDataSet*>(this);
    const TBookmark here = GetBookmark();
    ControlsHold hold(self);
    for (self->First(); !Eof(); self->Next())
        for (TField* f : data) valueWrite(out, f->Value());
    if (BookmarkValid(here)) self->GotoBookmark(here);
    // Write errors are checked once, after all rows.
    if (out.status() != QDataStream::Ok) throw KyException("Could not write the data set");
}

void TFDDataSet::LoadFromStream(QIODevice& dev) {
    QDataStream in(&dev);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, count = 0;
    quint16 version = 0;
    in >> magic >> version >> count;
    // A bad header throws before the data set has changed.
    if (magic != kStreamMagic || version != kStreamVersion || in.status() != QDataStream::Ok)
        throw KyException("Invalid data set stream");
    std::vector<std::pair<KyString, std::pair<TFieldType, int>>> defs;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString name;
        quint8 type = 0;
        qint32 size = 0;
        in >> name >> type >> size;
        defs.push_back({name, {TFieldType(type), size}});
    }
    // A set without fields takes its structure from the stream through a temporary set; otherwise
    // stream columns match fields by name.
    if (FieldCount() == 0) {
        TFDDataSet shape;  // only to carry the field list into structureCopy
        for (const auto& d : defs) shape.fieldAdd(d.first, d.second.first, d.second.second, fkData);
        structureCopy(&shape);
    }
    if (!Active()) Open();
    std::vector<TField*> targets;
    for (const auto& d : defs) targets.push_back(FindField(d.first));
    quint64 rows = 0;
    in >> rows;
    ControlsHold hold(this);
    for (quint64 r = 0; r < rows; ++r) {
        Append();
        for (TField* f : targets) {
            // Read even without a target field, to keep the stream aligned.
            const KyVariant v = valueRead(in);
            if (f && f->FieldKind() == fkData) f->SetValue(v);
        }
        // A row that failed to read is cancelled; rows before it stay appended.
        if (in.status() != QDataStream::Ok) {
            Cancel();
            throw KyException("Invalid data set stream");
        }
        Post();
    }
}
