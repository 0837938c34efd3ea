#pragma once
// The framework's universal value: event payloads, reflected calls and stream
// values. Empty and null are distinct kinds; null is also distinct from an
// empty collection. Copies of a collection share its items until one of them
// is changed: a payload copied into every event costs one count, not a copy
// of each item. A value is used by one thread at a time; copies may go to
// other threads.
#include <boost/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>
#include <cstdint>
#include <initializer_list>
#include <variant>
#include <vector>

#include "kycore/KyBaseIntf.h"
#include "kycore/KyBinBuffer.h"
#include "kycore/KyDateTime.h"
#include "kycore/KyString.h"

class KyVariant {
public:
    enum class Kind {
        Empty,
        Null,
        Bool,
        Int32,
        UInt32,
        Int64,
        UInt64,
        Double,
        String,
        BinBuffer,
        StringArray,
        Collection,
        DateTime,
        Object,
        WeakObject
    };
    struct NullTag {};
    struct WeakTag {};

    KyVariant() = default;
    KyVariant(NullTag) : v_(NullTag{}) {}
    KyVariant(bool b) : v_(b) {}
    KyVariant(int32_t i) : v_(i) {}
    KyVariant(uint32_t u) : v_(u) {}
    KyVariant(long i) : v_(int64_t(i)) {}
    KyVariant(long long i) : v_(int64_t(i)) {}
    KyVariant(unsigned long u) : v_(uint64_t(u)) {}
    KyVariant(unsigned long long u) : v_(uint64_t(u)) {}
    KyVariant(double d) : v_(d) {}
    KyVariant(const KyString& s) : v_(s) {}
    KyVariant(const QString& s) : v_(KyString(s)) {}
    KyVariant(const char* s) : v_(KyString(s)) {}
    KyVariant(const wchar_t* s) : v_(KyString(s)) {}
    KyVariant(const KyBinBuffer& b) : v_(b) {}
    KyVariant(const KyStringArray& a) : v_(a) {}
    KyVariant(const KyDateTime& d) : v_(d) {}
    KyVariant(const std::vector<KyVariant>& c);
    KyVariant(std::vector<KyVariant>&& c);
    template <class T>
    KyVariant(const KyIntfPtr<T>& p) {
        if (p)
            v_ = KyIntfPtr<KyBaseIntf>(static_cast<KyBaseIntf*>(p.get()));
        else
            v_ = NullTag{};
    }
    // A non-owning reference to obj.
    KyVariant(WeakTag, const KyBaseIntf* obj) : v_(KyWeakRef(obj)) {}

    static const KyVariant null;
    // A collection of the given items (each stays one item).
    static KyVariant collection(std::initializer_list<KyVariant> items = {});
    static KyVariant weak(const KyBaseIntf* obj) { return KyVariant(WeakTag{}, obj); }

    Kind kind() const { return Kind(v_.index()); }
    // Empty in the wide sense: empty, null, or an object reference to nothing.
    bool isEmpty() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isCollection() const { return kind() == Kind::Collection; }
    bool isNumeric() const;
    bool isString() const { return kind() == Kind::String; }
    bool isObject() const { return kind() == Kind::Object || kind() == Kind::WeakObject; }

    // Collections. append/insert on an empty value make it a collection; a
    // collection argument is added as one nested item.
    KyVariant& append(const KyVariant& item);
    KyVariant& insert(size_t pos, const KyVariant& item);
    // Number of items: collections and string collections; 0 otherwise.
    size_t count() const;
    // Item i of a collection (a string collection gives text); throws when out of range.
    KyVariant item(size_t i) const;
    // The items; empty for non-collections. On a temporary the items are
    // returned by value, so `for (x : obj.propertyGet("a").items())` is safe.
    const std::vector<KyVariant>& items() const&;
    std::vector<KyVariant> items() &&;
    // Joins the items of two collections (a non-collection counts as one item,
    // an empty value as none).
    friend KyVariant operator+(const KyVariant& a, const KyVariant& b);

    // Bitwise or of two integers.
    friend KyVariant operator|(const KyVariant& a, const KyVariant& b);
    // Same value; objects are asked for equality; numbers compare across kinds.
    friend bool operator==(const KyVariant& a, const KyVariant& b);

    // Conversions. Text that is not a number throws KyException; empty and null
    // give "" as text and 0 or false otherwise.
    KyString asString() const;
    bool asBool() const;
    int32_t asInt32() const;
    uint32_t asUInt32() const;
    int64_t asInt64() const;
    uint64_t asUInt64() const;
    double asDouble() const;
    KyBinBuffer asBinBuffer() const;
    KyStringArray asStringArray() const;
    // Never throws: an invalid value when not a date-time.
    KyDateTime asDateTime() const;
    // The object, or empty (a gone weak reference gives empty too).
    KyIntfPtr<KyBaseIntf> asObject() const;
    // The object; throws when the value holds none.
    KyIntfPtr<KyBaseIntf> asExistingObject() const;
    template <class T>
    KyIntfPtr<T> asIntf() const {
        return asObject().template query<T>();
    }

    // By-name access to the reflected object the value holds (a weak reference
    // is followed while its object lives). Throws KyException naming the
    // member when the value holds no reflected object or the member is
    // unknown. At most 6 call arguments.
    KyVariant propertyGet(const KyString& name) const;
    void propertySet(const KyString& name, const KyVariant& value) const;
    KyVariant callMethod(const KyString& name, const std::vector<KyVariant>& args) const;
    template <class... A>
    KyVariant call(const KyString& name, const A&... args) const {
        static_assert(sizeof...(A) <= 6, "reflected calls take at most 6 arguments");
        return callMethod(name, std::vector<KyVariant>{KyVariant(args)...});
    }

private:
    // A collection's items with the count of the values sharing them (atomic:
    // the sharing values may live on several threads).
    struct Items : boost::intrusive_ref_counter<Items, boost::thread_safe_counter> {
        std::vector<KyVariant> list;
    };
    using SharedItems = boost::intrusive_ptr<Items>;
    static SharedItems itemsMake(std::vector<KyVariant>&& list);
    // An empty value becomes an empty collection, any other non-collection
    // its only item.
    void collectionMake();
    // The items of this collection for changing, copied first while shared.
    std::vector<KyVariant>& itemsOwn();

    std::variant<std::monostate, NullTag, bool, int32_t, uint32_t, int64_t, uint64_t, double,
                 KyString, KyBinBuffer, KyStringArray, SharedItems, KyDateTime,
                 KyIntfPtr<KyBaseIntf>, KyWeakRef>
        v_;
};

using KyVariantArray = std::vector<KyVariant>;
