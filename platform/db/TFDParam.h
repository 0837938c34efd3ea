#pragma once
// Statement parameters. A parameter holds one value per array element: element
// 0 for ordinary execution, elements 0..ArraySize-1 for array execution (one
// prepared statement run once per element). Names compare case-insensitively.
#include <memory>
#include <string_view>
#include <vector>

#include "db/KyDbLargeAlloc.h"
#include "db/TFieldType.h"
#include "kycore/KyVariant.h"

class KyDbStatement;

class TFDParam {
public:
    explicit TFDParam(const KyString& name) : name_(name) {}

    const KyString& Name() const { return name_; }
    // The type values are converted to when bound; ftUnknown binds each value
    // by its own kind. The typed setters set it.
    TFieldType DataType() const { return type_; }
    void SetDataType(TFieldType t) { type_ = t; }

    KyVariant Value() const { return Values(0); }
    void SetValue(const KyVariant& v) { SetValues(0, v); }
    bool IsNull() const { return Value().isEmpty(); }
    KyString AsString() const { return Value().asString(); }
    int64_t AsLargeInt() const { return Value().asInt64(); }
    bool AsBoolean() const { return Value().asBool(); }
    double AsFloat() const { return Value().asDouble(); }
    TDateTime AsDateTime() const;
    void SetAsString(const KyString& v) { SetAsStrings(0, v); }
    void SetAsUtf8(std::string_view v) { SetAsUtf8s(0, v); }
    void SetAsLargeInt(int64_t v) { SetAsLargeInts(0, v); }
    void SetAsBoolean(bool v) { SetAsBooleans(0, v); }
    void SetAsFloat(double v) { SetAsFloats(0, v); }
    void SetAsDateTime(TDateTime v) { SetAsDateTimes(0, v); }
    void SetAsDateTime(const KyDateTime& v) { SetAsDateTimes(0, v); }
    void Clear() { SetValues(0, KyVariant::null); }

    // Array elements; an index beyond the array size grows it.
    KyVariant Values(int i) const;
    void SetValues(int i, const KyVariant& v);
    // Inline while the element goes straight into its typed vector: arrays
    // of many thousand rows are filled one element at a time.
    void SetAsStrings(int i, const KyString& v) {
        if (!typedHas(Typed::Text, i) || !textPut(i, v.qt())) return stringsSet(i, v);
        type_ = ftWideString;
    }
    // Text given in UTF-8, as data sets store it: kept as it is when it is
    // ASCII (no string made on the way), else read as SetAsStrings reads it.
    void SetAsUtf8s(int i, std::string_view v);
    void SetAsLargeInts(int i, int64_t v) {
        if (!typedHas(Typed::Int, i)) return largeIntsSet(i, v);
        type_ = ftLargeint;
        ints_[size_t(i)] = v;
    }
    void SetAsBooleans(int i, bool v);
    void SetAsFloats(int i, double v) {
        if (!typedHas(Typed::Real, i)) return floatsSet(i, v);
        type_ = ftFloat;
        reals_[size_t(i)] = v;
    }
    void SetAsDateTimes(int i, TDateTime v);
    void SetAsDateTimes(int i, const KyDateTime& v);

    int ArraySize() const { return size_; }
    void SetArraySize(int n);

    // The value of element i as it is bound: the stored value itself when it
    // already has the parameter type's kind, else its conversion in scratch.
    const KyVariant& boundValueGet(int i, KyVariant& scratch) const;

private:
    friend class TFDQuery;
    // Elements are kept as variants, or, while every element stored so far
    // came from one typed setter, in that type's plain vector (has_ telling
    // which elements were set), or not at all while none was set: filling an
    // array of many thousand rows then makes no variant per element. Any other
    // store turns them into variants.
    enum class Typed : uint8_t { None, Unset, Int, Bool, Real, Text };
    // Texts are kept in UTF-8, as they are bound, one after the other in
    // bytes_; an element's text is its span there.
    struct TextSpan {
        uint32_t at = 0;
        uint32_t len = 0;
    };
    // Where an execution binds this parameter's elements from: the plain
    // vector of kind (Int, Bool, Real or Text) while its elements are kept in
    // the kind of the parameter type; None binds through boundValueGet. Good
    // while the parameter is not changed.
    struct Binder {
        Typed kind = Typed::None;
        int size = 0;
        const uint8_t* has = nullptr;
        const int64_t* ints = nullptr;
        const double* reals = nullptr;
        const TextSpan* spans = nullptr;
        const char* bytes = nullptr;
        // Whether element i is bound from the vector.
        bool typed(int i) const { return unsigned(i) < unsigned(size) && has[i]; }
    };
    // Inline: every execution asks each of its parameters.
    Binder binderGet() const {
        Binder b;
        const bool asTyped = (typed_ == Typed::Int && type_ == ftLargeint) ||
                             (typed_ == Typed::Bool && type_ == ftBoolean) ||
                             (typed_ == Typed::Real && type_ == ftFloat) ||
                             (typed_ == Typed::Text && type_ == ftWideString);
        if (!asTyped) return b;
        b.kind = typed_;
        b.size = size_;
        b.has = has_.data();
        b.ints = ints_.data();
        b.reals = reals_.data();
        b.spans = spans_.data();
        b.bytes = bytes_.data();
        return b;
    }
    // Marks element i set when it is kept in kind's vector already.
    bool typedHas(Typed kind, int i) {
        if (typed_ != kind || unsigned(i) >= unsigned(size_)) return false;
        has_[size_t(i)] = 1;
        return true;
    }
    void stringsSet(int i, const KyString& v);
    // Stores the text of element i in UTF-8; false for a text that would not
    // read back the same (invalid UTF-16) or would not fit.
    bool textPut(int i, const QString& v);
    // Makes element i's span n bytes long: in place when it was that long,
    // else new bytes at the end; false when they would not fit.
    bool textRoom(int i, size_t n);
    void textsCompact();
    KyString textGet(const TextSpan& span) const;
    void largeIntsSet(int i, int64_t v);
    void floatsSet(int i, double v);
    KyVariant& slot(int i);
    // Whether element i may be stored typed as kind; grows the array to hold i.
    bool typedSlot(Typed kind, int i);
    void variantsUse();
    void indexCheck(int i) const;
    KyString name_;
    TFieldType type_ = ftUnknown;
    int size_ = 1;
    Typed typed_ = Typed::Unset;
    std::vector<KyVariant> values_;  // size_ of them unless typed
    template <class T>
    using Array = std::vector<T, KyDbLargeAllocator<T, true>>;
    Array<int64_t> ints_;  // Int and Bool
    Array<double> reals_;
    Array<TextSpan> spans_;
    Array<char> bytes_;  // the first bytesUsed_ in use
    size_t bytesUsed_ = 0;
    size_t bytesDead_ = 0;  // of those, no longer any element's
    Array<uint8_t> has_;
};

class TFDParams {
public:
    int Count() const { return int(items_.size()); }
    TFDParam* operator[](int i) const { return Items(i); }
    TFDParam* Items(int i) const { return items_.at(size_t(i)).get(); }
    // ParamByName throws for a name the statement lacks; FindParam gives null.
    TFDParam* ParamByName(const KyString& name) const;
    TFDParam* FindParam(const KyString& name) const;

    int ArraySize() const { return arraySize_; }
    void SetArraySize(int n);

    // Replaces the list by these names (in order); a parameter whose name
    // stays keeps its value.
    void namesSet(const KyStringArray& names);

private:
    std::vector<std::unique_ptr<TFDParam>> items_;
    int arraySize_ = 1;
};
