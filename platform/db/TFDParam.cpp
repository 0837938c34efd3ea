/*
 * Keeps each parameter's array elements either as variants or, while one typed setter fills them,
 * in a plain vector with a per-element set flag. Text elements share one UTF-8 byte store
 * addressed by 32-bit spans, which is compacted once enough of it is dead. Setters try the typed
 * path first and fall back to variants, converting the whole array once. TFDParams holds the
 * ordered list and gives every parameter one array size.
 */
#include "db/TFDParam.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "db/KyDbStatement.h"
#include "db/KyDbValue.h"
#include "kycore/KyException.h"

namespace {

// Text store bounds: spans are 32-bit; a reservation ahead of the texts stays small.
constexpr size_t kTextMax = UINT32_MAX;
// Dead bytes are compacted only past this many, so small arrays never pay for a copy; kFirstMax
// caps the first reservation at 16 MiB.
constexpr size_t kCompactMin = 4096;
constexpr size_t kFirstMax = size_t(16) << 20;

}  // namespace

TDateTime TFDParam::AsDateTime() const {
    const KyVariant v = KyDbValue::coerce(Value(), ftDateTime);
    // An empty coerced value, such as a null parameter, reads as TDateTime 0.
    return v.isEmpty() ? 0 : v.asDateTime().toTDateTime();
}

void TFDParam::indexCheck(int i) const {
    // Only negative indexes are refused here; larger ones grow the array in the callers.
    if (i < 0) throw KyException("Parameter element %d out of range", i);
}

KyVariant& TFDParam::slot(int i) {
    indexCheck(i);
    // Any store through slot first turns the whole parameter into variants, so one mixed store
    // ends the typed path for good.
    variantsUse();
    if (i >= size_) SetArraySize(i + 1);
    return values_[size_t(i)];
}

bool TFDParam::typedSlot(Typed kind, int i) {
    indexCheck(i);
    if (typed_ != kind) {
        // Another typed kind already in use refuses, and the caller stores a variant instead.
        if (typed_ != Typed::Unset) return false;
        typed_ = kind;
        // The first typed store sizes the typed vector and has_ to the current size with every
        // flag 0, so earlier elements read as empty.
        SetArraySize(size_);
    }
    if (i >= size_) SetArraySize(i + 1);
    has_[size_t(i)] = 1;
    return true;
}

void TFDParam::variantsUse() {
    if (typed_ == Typed::None) return;
    // Each element is read back through Values before the typed store is dropped, so unset
    // elements become empty variants; from Unset this gives size_ empty variants.
    std::vector<KyVariant> values(static_cast<size_t>(size_));
    for (int i = 0; i < size_; ++i) values[size_t(i)] = Values(i);
    typed_ = Typed::None;
    values_ = std::move(values);
    ints_ = {};
    reals_ = {};
    spans_ = {};
    bytes_ = {};
    bytesUsed_ = 0;
    bytesDead_ = 0;
    has_ = {};
}

void TFDParam::SetArraySize(int n) {
    // Element 0 always exists. Unset keeps no storage, only the count.
    size_ = std::max(n, 1);
    const auto size = size_t(size_);
    switch (typed_) {
        case Typed::None:
            values_.resize(size);
            return;
        case Typed::Unset:
            return;
        case Typed::Int:
        case Typed::Bool:
            ints_.resize(size);
            break;
        case Typed::Real:
            reals_.resize(size);
            break;
        case Typed::Text:
            spans_.resize(size);
            break;
    }
    has_.resize(size);
}

KyVariant TFDParam::Values(int i) const {
    if (i < 0 || i >= size_) throw std::out_of_range("parameter element");
    const auto at = size_t(i);
    // A typed element that was never set reads as empty, not as 0 or an empty text.
    if (typed_ > Typed::Unset && !has_[at]) return {};
    switch (typed_) {
        case Typed::None:
            return values_[at];
        case Typed::Unset:
            return {};
        case Typed::Int:
            return KyVariant((long long)ints_[at]);
        case Typed::Bool:
            return KyVariant(ints_[at] != 0);
        case Typed::Real:
            return KyVariant(reals_[at]);
        case Typed::Text:
            return KyVariant(textGet(spans_[at]));
    }
    return {};
}

void TFDParam::SetValues(int i, const KyVariant& v) {
    slot(i) = v;
}

void TFDParam::stringsSet(int i, const KyString& v) {
    type_ = ftWideString;
    // Falls back to a variant when another kind is in use or the text cannot be kept in the byte
    // store.
    if (!typedSlot(Typed::Text, i) || !textPut(i, v.qt())) slot(i) = KyVariant(v);
}

void TFDParam::SetAsUtf8s(int i, std::string_view v) {
    // Only all-ASCII input is copied byte for byte; anything else is decoded first.
    const bool ascii = std::all_of(v.begin(), v.end(), [](char c) { return uchar(c) < 0x80; });
    // typedHas covers an in-range element of a text array already in use; typedSlot covers the
    // first text store and growing the array.
    if (ascii && (typedHas(Typed::Text, i) || typedSlot(Typed::Text, i)) && textRoom(i, v.size())) {
        // Nothing to copy: either side may be null (an empty view, a store not yet
        // sized), which memcpy must not be given.
        if (!v.empty()) std::memcpy(bytes_.data() + spans_[size_t(i)].at, v.data(), v.size());
        type_ = ftWideString;
        return;
    }
    SetAsStrings(i, KyDbStatement::textFromUtf8(v.data(), qsizetype(v.size())));
}

bool TFDParam::textPut(int i, const QString& v) {
    if (!textRoom(i, size_t(v.size()))) return false;
    TextSpan& span = spans_[size_t(i)];
    if (KyDbStatement::asciiCopy(v, bytes_.data() + span.at)) return true;
    // Not ASCII: the room goes back when it was taken at the end.
    if (span.at + span.len == bytesUsed_) {
        // Example: a span just taken at 100 with length 5 while bytesUsed_ is 105 rolls bytesUsed_
        // back to 100, so the UTF-8 copy reuses those bytes instead of leaving them dead.
        bytesUsed_ = span.at;
        span = {};
    }
    // Text with lone surrogates would not read back the same after UTF-8, so it is kept as a
    // variant instead.
    if (!v.isValidUtf16()) return false;
    const QByteArray u = v.toUtf8();
    if (!textRoom(i, size_t(u.size()))) return false;
    std::memcpy(bytes_.data() + spans_[size_t(i)].at, u.constData(), size_t(u.size()));
    return true;
}

bool TFDParam::textRoom(int i, size_t n) {
    TextSpan& span = spans_[size_t(i)];
    if (n <= span.len) {
        // Shrinking in place counts the freed tail as dead: a 10-byte span rewritten with 6 bytes
        // adds 4.
        bytesDead_ += span.len - n;
        span.len = uint32_t(n);
        return true;
    }
    // A longer text gives up the old span entirely and takes new bytes at the end.
    bytesDead_ += span.len;
    span = {};
    // Compaction runs only when dead bytes exceed both 4096 and half the used bytes; the old span
    // was zeroed first so it is not copied.
    if (bytesDead_ > kCompactMin && bytesDead_ > bytesUsed_ / 2) textsCompact();
    const size_t at = bytesUsed_;
    // Written as a subtraction so at + n cannot overflow; past the 32-bit limit the span fields
    // could not hold the offset.
    if (n > kTextMax - at) return false;
    if (at + n > bytes_.size()) {
        // Arrays are mostly filled with texts of one length (time stamps):
        // the first one sizes the store for all, which then does not move.
        const size_t first = std::min(size_t(size_) * std::max(n, size_t(8)), kFirstMax);
        bytes_.resize(std::max({at + n, 2 * bytes_.size(), first}));
    }
    bytesUsed_ = at + n;
    span = {uint32_t(at), uint32_t(n)};
    return true;
}

void TFDParam::textsCompact() {
    size_t live = 0;
    for (const TextSpan& span : spans_) live += span.len;
    // Live spans are copied in element order into a store of exactly their total size, so
    // afterwards bytesUsed_ holds only live bytes and empty spans point at the running offset.
    Array<char> kept(live);
    size_t used = 0;
    for (TextSpan& span : spans_) {
        if (span.len) std::memcpy(kept.data() + used, bytes_.data() + span.at, span.len);
        span.at = uint32_t(used);
        used += span.len;
    }
    bytes_ = std::move(kept);
    bytesUsed_ = used;
    bytesDead_ = 0;
}

KyString TFDParam::textGet(const TextSpan& span) const {
    // Kept as they are: a leading byte order mark is text like any other.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                    QStringConverter::Flag::Stateless);
    return QString(utf8(QByteArrayView(bytes_.data() + span.at, qsizetype(span.len))));
}

void TFDParam::largeIntsSet(int i, int64_t v) {
    type_ = ftLargeint;
    if (typedSlot(Typed::Int, i))
        ints_[size_t(i)] = v;
    else
        slot(i) = KyVariant((long long)v);
}

void TFDParam::SetAsBooleans(int i, bool v) {
    type_ = ftBoolean;
    if (typedSlot(Typed::Bool, i))
        ints_[size_t(i)] = v;
    else
        slot(i) = KyVariant(v);
}

void TFDParam::floatsSet(int i, double v) {
    type_ = ftFloat;
    if (typedSlot(Typed::Real, i))
        reals_[size_t(i)] = v;
    else
        slot(i) = KyVariant(v);
}

void TFDParam::SetAsDateTimes(int i, TDateTime v) {
    SetAsDateTimes(i, KyDateTime::fromTDateTime(v));
}

void TFDParam::SetAsDateTimes(int i, const KyDateTime& v) {
    type_ = ftDateTime;
    slot(i) = KyVariant(v);
}

const KyVariant& TFDParam::boundValueGet(int i, KyVariant& scratch) const {
    using K = KyVariant::Kind;
    // A variant element is returned by reference with no copy; a typed one is built in scratch,
    // which must outlive the returned reference. values_.at throws for an index out of range.
    const KyVariant& v = typed_ == Typed::None ? values_.at(size_t(i)) : (scratch = Values(i));
    const K k = v.kind();
    const bool asIs =
        type_ == ftUnknown || k == K::Empty || k == K::Null ||
        (type_ == ftLargeint && k == K::Int64) || (type_ == ftFloat && k == K::Double) ||
        (type_ == ftWideString && k == K::String) || (type_ == ftBoolean && k == K::Bool) ||
        (type_ == ftDateTime && k == K::DateTime);
    if (asIs) return v;
    // Any other pairing, such as an Int64 value on an ftWideString parameter, is converted into
    // scratch.
    scratch = KyDbValue::coerce(v, type_);
    return scratch;
}

TFDParam* TFDParams::FindParam(const KyString& name) const {
    for (const auto& p : items_)
        if (p->Name().sameText(name)) return p.get();
    return nullptr;
}

TFDParam* TFDParams::ParamByName(const KyString& name) const {
    TFDParam* p = FindParam(name);
    if (!p) throw KyException("Parameter '%s' not found", name);
    return p;
}

void TFDParams::SetArraySize(int n) {
    arraySize_ = std::max(n, 1);
    // Each parameter grows or drops elements to the clamped size.
    for (const auto& p : items_) p->SetArraySize(arraySize_);
}

void TFDParams::namesSet(const KyStringArray& names) {
    std::vector<std::unique_ptr<TFDParam>> next;
    for (const KyString& n : names) {
        std::unique_ptr<TFDParam> p;
        // An old parameter is moved out when taken, leaving null, so it can go to one name only.
        // Unnamed parameters never carry over: each bare '?' starts empty.
        for (auto& old : items_)
            if (old && !n.isEmpty() && old->Name().sameText(n))
                p = std::move(old);
        if (!p) p = std::make_unique<TFDParam>(n);
        // Kept and new parameters alike take the list's array size.
        p->SetArraySize(arraySize_);
        next.push_back(std::move(p));
    }
    items_ = std::move(next);
}
