#pragma once
// One column of a data set: its name, type and display settings, and typed
// access to its value in the data set's current row (or the row being edited).
// Lookup fields take their value from another data set by key; calculated
// fields from the data set's OnCalcFields handler.
#include <optional>
#include <string_view>

#include "db/TFieldType.h"
#include "kycore/KyVariant.h"

class TDataSet;

class TField {
public:
    TField(TDataSet* ds, const KyString& name, TFieldType type, int size, TFieldKind kind);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet* DataSet() const { return ds_; }
    const KyString& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    TFieldKind FieldKind() const { return kind_; }
    int Size() const { return size_; }
    int Index() const { return index_; }

    // The label shown for the field; the field name until one is set.
    KyString DisplayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void SetDisplayLabel(const KyString& label) { label_ = label; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    // Only numeric and date-time fields have a display format.
    bool hasDisplayFormat() const {
        return fieldTypeIsNumeric(type_) || fieldTypeIsDateTime(type_);
    }
    const KyString& DisplayFormat() const { return format_; }
    void SetDisplayFormat(const KyString& f) { format_ = f; }

    // Reading needs an open data set; writing needs it in edit or insert
    // mode (calculated fields: inside OnCalcFields). AsString, AsLargeInt and
    // AsBoolean give Value() converted; a stored cell of the field type's own
    // kind they read without a variant on the way (every save reads its tags).
    KyVariant Value() const;
    void SetValue(const KyVariant& v);
    bool IsNull() const { return Value().isEmpty(); }
    KyString AsString() const;
    int64_t AsLargeInt() const;
    int AsInteger() const { return Value().asInt32(); }
    bool AsBoolean() const;
    // The UTF-8 text of a text field's stored cell in the current row while
    // browsing (what AsString decodes), valid while the rows stay; nothing
    // for any other cell or state.
    std::optional<std::string_view> StoredTextGet() const;
    double AsFloat() const { return Value().asDouble(); }
    // 0 (1899-12-30 00:00) for null.
    TDateTime AsDateTime() const;
    void SetAsString(const KyString& v) { SetValue(KyVariant(v)); }
    void SetAsLargeInt(int64_t v) { SetValue(KyVariant((long long)v)); }
    void SetAsInteger(int v) { SetValue(KyVariant(int32_t(v))); }
    void SetAsBoolean(bool v) { SetValue(KyVariant(v)); }
    void SetAsFloat(double v) { SetValue(KyVariant(v)); }
    void SetAsDateTime(TDateTime v) { SetValue(KyVariant(KyDateTime::fromTDateTime(v))); }
    void SetAsDateTime(const KyDateTime& v) { SetValue(KyVariant(v)); }
    void Clear() { SetValue(KyVariant::null); }

    // Lookup definition: KeyFields of this data set matched against
    // LookupKeyFields of LookupDataSet give LookupResultField.
    TDataSet* LookupDataSet() const { return lookupDs_; }
    const KyString& KeyFields() const { return keyFields_; }
    const KyString& LookupKeyFields() const { return lookupKeyFields_; }
    const KyString& LookupResultField() const { return lookupResult_; }

private:
    friend class TDataSet;
    friend class TFDMemTable;
    friend class TFDQuery;
    TDataSet* ds_;
    KyString name_;
    TFieldType type_;
    int size_;
    TFieldKind kind_;
    int index_ = -1;      // position among the data set's fields
    int dataIndex_ = -1;  // column in the stored row (data fields)
    int calcIndex_ = -1;  // slot in the calculation buffer (calculated fields)
    KyString label_;
    bool visible_ = true;
    KyString format_;
    TDataSet* lookupDs_ = nullptr;
    KyString keyFields_, lookupKeyFields_, lookupResult_;
};
