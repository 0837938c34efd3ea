/*
 * Implements the variant's collections, comparisons and conversions over a std::variant whose
 * alternative index is read directly as the Kind, so the enum and the alternative list must stay
 * in the same order. A collection holds one atomically counted item list that copies share; every
 * changing method goes through collectionMake and then itemsOwn, which copies the list while
 * another value still shares it, so earlier copies keep their items. Conversions switch on the
 * kind, and most numeric ones fall back on asInt64, which throws for kinds that hold no number.
 * Property and method access asks the held object for its reflected interface and forwards the
 * call.
 */
#include "kycore/KyVariant.h"

#include "kycore/KyException.h"
#include "kycore/KyLocale.h"
#include "kycore/KyReflectedClassIntf.h"

// The shared null value, a different kind from a default-constructed (empty) value.
const KyVariant KyVariant::null{KyVariant::NullTag{}};

namespace {
// items() returns a reference to this for non-collections, so it has to outlive every caller.
const std::vector<KyVariant> kNoItems;

// Bool counts as signed, so it compares and combines with | as 0 or 1 through asInt64.
bool isSigned(KyVariant::Kind k) {
    return k == KyVariant::Kind::Int32 || k == KyVariant::Kind::Int64 || k == KyVariant::Kind::Bool;
}
bool isUnsigned(KyVariant::Kind k) {
    return k == KyVariant::Kind::UInt32 || k == KyVariant::Kind::UInt64;
}
}  // namespace

// The copy is made first because itemsMake takes an rvalue; either constructor gives a list that
// no other value shares.
KyVariant::KyVariant(const std::vector<KyVariant>& c) : v_(itemsMake(std::vector<KyVariant>(c))) {}
KyVariant::KyVariant(std::vector<KyVariant>&& c) : v_(itemsMake(std::move(c))) {}

KyVariant::SharedItems KyVariant::itemsMake(std::vector<KyVariant>&& list) {
    SharedItems items(new Items);
    items->list = std::move(list);
    return items;
}

// Examples: Empty becomes [], Null becomes [null], Int32 5 becomes [5]; after the first line an
// empty value is already a collection, so the second line leaves it alone. A string collection is
// wrapped whole as one item.
void KyVariant::collectionMake() {
    if (kind() == Kind::Empty) v_ = itemsMake({});
    if (!isCollection()) v_ = itemsMake({KyVariant(*this)});
}

// Precondition: the value is a collection, since std::get throws otherwise. After a copy this
// value alone owns its list; the other sharers keep the old one.
std::vector<KyVariant>& KyVariant::itemsOwn() {
    SharedItems& items = std::get<SharedItems>(v_);
    // The count is read with acquire: the last other sharer's reads are done.
    if (items->use_count() > 1) items = itemsMake(std::vector<KyVariant>(items->list));
    return items->list;
}

// Each initializer stays one item, even when it is itself a collection.
KyVariant KyVariant::collection(std::initializer_list<KyVariant> items) {
    return KyVariant(std::vector<KyVariant>(items));
}

// A collection with no items is not empty here; a weak reference counts as empty once its object
// is gone.
bool KyVariant::isEmpty() const {
    switch (kind()) {
        case Kind::Empty:
        case Kind::Null:
            return true;
        case Kind::Object:
            return !std::get<KyIntfPtr<KyBaseIntf>>(v_);
        case Kind::WeakObject:
            return !std::get<KyWeakRef>(v_).isAlive();
        default:
            return false;
    }
}

// Bool counts as numeric; DateTime and text that holds a number do not.
bool KyVariant::isNumeric() const {
    switch (kind()) {
        case Kind::Bool:
        case Kind::Int32:
        case Kind::UInt32:
        case Kind::Int64:
        case Kind::UInt64:
        case Kind::Double:
            return true;
        default:
            return false;
    }
}

// A string collection keeps its kind and takes the item's text: appending Int32 5 adds "5".
KyVariant& KyVariant::append(const KyVariant& item) {
    if (kind() == Kind::StringArray) {
        std::get<KyStringArray>(v_).push_back(item.asString());
        return *this;
    }
    collectionMake();
    // Copied first: item may be one of the items, or this value.
    KyVariant copy = item;
    itemsOwn().push_back(std::move(copy));
    return *this;
}

// pos is clamped to the size: inserting at 10 into 3 items puts the item at the end.
KyVariant& KyVariant::insert(size_t pos, const KyVariant& item) {
    collectionMake();
    KyVariant copy = item;
    auto& c = itemsOwn();
    c.insert(c.begin() + std::min(pos, c.size()), std::move(copy));
    return *this;
}

size_t KyVariant::count() const {
    if (isCollection()) return items().size();
    if (kind() == Kind::StringArray) return std::get<KyStringArray>(v_).size();
    return 0;
}

// Items of a string collection come back as String values.
KyVariant KyVariant::item(size_t i) const {
    if (i >= count())
        throw KyException("Item index %d is out of range (count %d)", (unsigned long long)i,
                          (unsigned long long)count());
    if (isCollection()) return items()[i];
    return std::get<KyStringArray>(v_)[i];
}

// Moving out of the owned list only empties this temporary's list, because itemsOwn copies the
// list first while it is shared.
std::vector<KyVariant> KyVariant::items() && {
    if (!isCollection()) return {};
    return std::move(itemsOwn());
}

const std::vector<KyVariant>& KyVariant::items() const& {
    return isCollection() ? std::get<SharedItems>(v_)->list : kNoItems;
}

// Examples: [1,2] + 3 gives [1,2,3], Empty + "a" gives ["a"], and a null side counts as one item
// because only Empty is skipped. Items of a string collection become String values.
KyVariant operator+(const KyVariant& a, const KyVariant& b) {
    std::vector<KyVariant> out;
    for (const KyVariant* v : {&a, &b}) {
        if (v->isCollection()) {
            out.insert(out.end(), v->items().begin(), v->items().end());
        } else if (v->kind() == KyVariant::Kind::StringArray) {
            for (const auto& s : v->asStringArray()) out.emplace_back(s);
        } else if (v->kind() != KyVariant::Kind::Empty) {
            out.push_back(*v);
        }
    }
    return KyVariant(std::move(out));
}

// If either side is unsigned, both are read with asUInt64, otherwise with asInt64: true | Int32 2
// gives Int64 3. Kinds with no number make asInt64 throw.
KyVariant operator|(const KyVariant& a, const KyVariant& b) {
    if (isUnsigned(a.kind()) || isUnsigned(b.kind()))
        return KyVariant((unsigned long long)(a.asUInt64() | b.asUInt64()));
    return KyVariant((long long)(a.asInt64() | b.asInt64()));
}

bool operator==(const KyVariant& a, const KyVariant& b) {
    using K = KyVariant::Kind;
    // Any Double side makes both compare as doubles, so Int32 1 equals Double 1.0.
    if (a.isNumeric() && b.isNumeric()) {
        if (a.kind() == K::Double || b.kind() == K::Double) return a.asDouble() == b.asDouble();
        if (isSigned(a.kind()) && isSigned(b.kind())) return a.asInt64() == b.asInt64();
        if (isUnsigned(a.kind()) && isUnsigned(b.kind())) return a.asUInt64() == b.asUInt64();
        // Mixed signed and unsigned: a negative signed value is never equal, so Int32 -1 does not
        // equal UInt64 18446744073709551615, although the bits would match.
        const KyVariant& s = isSigned(a.kind()) ? a : b;
        const KyVariant& u = isSigned(a.kind()) ? b : a;
        return s.asInt64() >= 0 && uint64_t(s.asInt64()) == u.asUInt64();
    }
    // Two references to no object, strong or weak, are equal; otherwise the first object decides
    // through isEqual.
    if (a.isObject() && b.isObject()) {
        auto oa = a.asObject();
        auto ob = b.asObject();
        if (!oa || !ob) return !oa && !ob;
        return oa->isEqual(ob.get());
    }
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case K::Empty:
        case K::Null:
            return true;
        case K::String:
            return std::get<KyString>(a.v_) == std::get<KyString>(b.v_);
        case K::BinBuffer:
            return std::get<KyBinBuffer>(a.v_) == std::get<KyBinBuffer>(b.v_);
        case K::StringArray:
            return std::get<KyStringArray>(a.v_) == std::get<KyStringArray>(b.v_);
        case K::Collection:
            // Vector comparison calls this operator on each pair of items, so nested numbers also
            // compare across kinds.
            return a.items() == b.items();
        case K::DateTime:
            return std::get<KyDateTime>(a.v_) == std::get<KyDateTime>(b.v_);
        default:
            return false;
    }
}

// Never throws for any kind; objects give their type name rather than their content.
KyString KyVariant::asString() const {
    switch (kind()) {
        case Kind::Empty:
        case Kind::Null:
            return {};
        case Kind::Bool:
            return std::get<bool>(v_) ? "true" : "false";
        case Kind::Int32:
            return KyString::number(std::get<int32_t>(v_));
        case Kind::UInt32:
            return KyString::number(std::get<uint32_t>(v_));
        case Kind::Int64:
            return KyString::number((long long)std::get<int64_t>(v_));
        case Kind::UInt64:
            return KyString::number((unsigned long long)std::get<uint64_t>(v_));
        case Kind::Double:
            // Fifteen significant digits in the current locale, so the decimal separator depends
            // on the locale.
            return KyLocale::locale().toString(std::get<double>(v_), 'g', 15);
        case Kind::String:
            return std::get<KyString>(v_);
        case Kind::BinBuffer:
            return QString::fromUtf8(std::get<KyBinBuffer>(v_));
        case Kind::StringArray:
            return std::get<KyStringArray>(v_).join(",");
        // Each item gives its own text, so a nested collection is flattened into one comma-joined
        // line: [1,[2,3]] gives "1,2,3".
        case Kind::Collection: {
            KyStringArray parts;
            for (const auto& i : items()) parts.push_back(i.asString());
            return parts.join(",");
        }
        case Kind::DateTime:
            return std::get<KyDateTime>(v_).textGet();
        case Kind::Object:
        case Kind::WeakObject: {
            auto o = asObject();
            return o ? o->typeNameGet() : KyString();
        }
    }
    return {};
}

bool KyVariant::asBool() const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(v_);
        case Kind::String: {
            const QString t = std::get<KyString>(v_).qt().trimmed().toLower();
            if (t == "true") return true;
            if (t == "false" || t.isEmpty()) return false;
            return KyString(t).toDouble() != 0;
        }
        case Kind::Double:
            return std::get<double>(v_) != 0;
        default:
            // Numbers other than Double go through asInt64; of the remaining kinds, only a live
            // object gives true, so a date-time or a collection gives false.
            return isNumeric() ? asInt64() != 0 : !isEmpty() && isObject();
    }
}

int64_t KyVariant::asInt64() const {
    switch (kind()) {
        case Kind::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Kind::Int32:
            return std::get<int32_t>(v_);
        case Kind::UInt32:
            return std::get<uint32_t>(v_);
        case Kind::Int64:
            return std::get<int64_t>(v_);
        case Kind::UInt64:
            return int64_t(std::get<uint64_t>(v_));
        case Kind::Double:
            // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
            return int64_t(std::get<double>(v_));
        case Kind::String: {
            const KyString& s = std::get<KyString>(v_);
            if (s.qt().trimmed().isEmpty()) return 0;
            bool ok = false;
            const long long v = s.qt().trimmed().toLongLong(&ok);
            return ok ? v : int64_t(s.toDouble());
        }
        case Kind::Empty:
        case Kind::Null:
            return 0;
        default:
            // Reached for BinBuffer, StringArray, Collection, DateTime and object kinds.
            throw KyException("The value cannot be converted to a number");
    }
}

uint64_t KyVariant::asUInt64() const {
    switch (kind()) {
        case Kind::UInt64:
            return std::get<uint64_t>(v_);
        case Kind::Double:
            return uint64_t(std::get<double>(v_));
        case Kind::String: {
            const KyString& s = std::get<KyString>(v_);
            bool ok = false;
            // Whole-number text is tried as unsigned first, so values above the signed 64-bit
            // maximum keep their value; "-1" fails here and goes through asInt64 to
            // 18446744073709551615.
            const unsigned long long v = s.qt().trimmed().toULongLong(&ok);
            return ok ? v : uint64_t(asInt64());
        }
        default:
            // Signed values wrap modulo 2^64: Int32 -1 gives 18446744073709551615.
            return uint64_t(asInt64());
    }
}

int32_t KyVariant::asInt32() const {
    return int32_t(asInt64());
}
// Keeps the low 32 bits: 2^32 + 5 gives 5.
uint32_t KyVariant::asUInt32() const {
    return uint32_t(asUInt64());
}

// UInt64 has its own case, so large values do not pass through int64; DateTime converts through
// toTDateTime, and all other kinds go through asInt64 and throw as it does.
double KyVariant::asDouble() const {
    switch (kind()) {
        case Kind::Double:
            return std::get<double>(v_);
        case Kind::UInt64:
            return double(std::get<uint64_t>(v_));
        case Kind::String: {
            const KyString& s = std::get<KyString>(v_);
            // Text made only of white space gives 0.
            return s.qt().trimmed().isEmpty() ? 0.0 : s.toDouble();
        }
        case Kind::DateTime:
            return std::get<KyDateTime>(v_).toTDateTime();
        default:
            return double(asInt64());
    }
}

KyBinBuffer KyVariant::asBinBuffer() const {
    if (kind() == Kind::BinBuffer) return std::get<KyBinBuffer>(v_);
    // Any other kind gives the UTF-8 bytes of its text, so a number like 12 becomes the two bytes
    // of "12".
    return KyBinBuffer(asString().qt().toUtf8());
}

// A collection gives one text per item; an empty value, null or a dead object gives no entries;
// any other value gives one entry.
KyStringArray KyVariant::asStringArray() const {
    if (kind() == Kind::StringArray) return std::get<KyStringArray>(v_);
    KyStringArray out;
    if (isCollection()) {
        for (const auto& i : items()) out.push_back(i.asString());
    } else if (!isEmpty()) {
        out.push_back(asString());
    }
    return out;
}

KyDateTime KyVariant::asDateTime() const {
    // The catch-all turns a text that fromText cannot parse into the invalid default value.
    try {
        switch (kind()) {
            case Kind::DateTime:
                return std::get<KyDateTime>(v_);
            case Kind::String:
                return KyDateTime::fromText(std::get<KyString>(v_));
            case Kind::Double:
                return KyDateTime::fromTDateTime(std::get<double>(v_));
            default:
                return {};
        }
    } catch (...) {
        return {};
    }
}

KyIntfPtr<KyBaseIntf> KyVariant::asObject() const {
    if (kind() == Kind::Object) return std::get<KyIntfPtr<KyBaseIntf>>(v_);
    // lock gives an empty pointer once the object is gone.
    if (kind() == Kind::WeakObject) return std::get<KyWeakRef>(v_).lock();
    return {};
}

KyIntfPtr<KyBaseIntf> KyVariant::asExistingObject() const {
    auto o = asObject();
    if (!o) throw KyException("The value holds no object");
    return o;
}

namespace {
// The message names the member, so a failed property or method access says which name it was
// after.
KyIntfPtr<KyReflectedClassIntf> reflectedOf(const KyVariant& v, const KyString& member) {
    auto r = v.asIntf<KyReflectedClassIntf>();
    if (!r) throw KyException("The value holds no reflected object to reach '%s'", member);
    return r;
}
}  // namespace

KyVariant KyVariant::propertyGet(const KyString& name) const {
    return reflectedOf(*this, name)->propertyGet(name);
}

void KyVariant::propertySet(const KyString& name, const KyVariant& value) const {
    reflectedOf(*this, name)->propertySet(name, value);
}

KyVariant KyVariant::callMethod(const KyString& name, const std::vector<KyVariant>& args) const {
    return reflectedOf(*this, name)->callMethod(name, args);
}
