#pragma once
// Statement parameters. A parameter holds one value per array element: element
// 0 for ordinary execution, elements 0..ArraySize-1 for array execution (one
// prepared statement run once per element). Names compare case-insensitively.
#include <memory>
#include <vector>

#include "db/TFieldType.h"
#include "kycore/KyVariant.h"

class TFDParam {
public:
    explicit TFDParam(const KyString& name) : name_(name), values_(1) {}

    const KyString& Name() const { return name_; }
    // The type values are converted to when bound; ftUnknown binds each value
    // by its own kind. The typed setters set it.
    TFieldType DataType() const { return type_; }
    void SetDataType(TFieldType t) { type_ = t; }

    KyVariant Value() const { return values_[0]; }
    void SetValue(const KyVariant& v) { values_[0] = v; }
    bool IsNull() const { return values_[0].isEmpty(); }
    KyString AsString() const { return values_[0].asString(); }
    int64_t AsLargeInt() const { return values_[0].asInt64(); }
    bool AsBoolean() const { return values_[0].asBool(); }
    double AsFloat() const { return values_[0].asDouble(); }
    TDateTime AsDateTime() const;
    void SetAsString(const KyString& v) { SetAsStrings(0, v); }
    void SetAsLargeInt(int64_t v) { SetAsLargeInts(0, v); }
    void SetAsBoolean(bool v) { SetAsBooleans(0, v); }
    void SetAsFloat(double v) { SetAsFloats(0, v); }
    void SetAsDateTime(TDateTime v) { SetAsDateTimes(0, v); }
    void SetAsDateTime(const KyDateTime& v) { SetAsDateTimes(0, v); }
    void Clear() { values_[0] = KyVariant::null; }

    // Array elements; an index beyond the array size grows it.
    KyVariant Values(int i) const { return values_.at(size_t(i)); }
    void SetValues(int i, const KyVariant& v) { slot(i) = v; }
    void SetAsStrings(int i, const KyString& v);
    void SetAsLargeInts(int i, int64_t v);
    void SetAsBooleans(int i, bool v);
    void SetAsFloats(int i, double v);
    void SetAsDateTimes(int i, TDateTime v);
    void SetAsDateTimes(int i, const KyDateTime& v);

    int ArraySize() const { return int(values_.size()); }
    void SetArraySize(int n) { values_.resize(size_t(std::max(n, 1))); }

    // The value of element i as it is bound: the stored value itself when it
    // already has the parameter type's kind, else its conversion in scratch.
    const KyVariant& boundValueGet(int i, KyVariant& scratch) const;

private:
    KyVariant& slot(int i);
    KyString name_;
    TFieldType type_ = ftUnknown;
    std::vector<KyVariant> values_;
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
