/*
 * Reads and writes one field's value through its data set. The text, integer and boolean readers
 * first look at the current row's stored cell. When that cell's kind suits the field type, they
 * take its bytes or integer directly; otherwise they convert Value().
 */
#include "db/TField.h"

#include "db/KyDbStatement.h"
#include "db/TDataSet.h"

namespace {

// Types whose values coerce stored integers to themselves.
bool integerTypeIs(TFieldType t) {
    // For example, ftWord and ftAutoInc are integer types, but ftCurrency and ftBCD are not, being
    // real.
    return fieldTypeIsNumeric(t) && !fieldTypeIsReal(t);
}

}  // namespace

TField::TField(TDataSet* ds, const KyString& name, TFieldType type, int size, TFieldKind kind)
    : ds_(ds), name_(name), type_(type), size_(size), kind_(kind) {}

KyVariant TField::Value() const {
    return ds_->fieldValueGet(this);
}

KyString TField::AsString() const {
    if (const std::optional<std::string_view> text = StoredTextGet())
        return KyDbStatement::textFromUtf8(text->data(), qsizetype(text->size()));
    return Value().asString();
}

std::optional<std::string_view> TField::StoredTextGet() const {
    TDataSet::StoredCell c;
    // Bytes are given only for a text cell of a text-typed field; no current cell, or any other
    // cell, gives nothing.
    if (!ds_->currentCellGet(this, c) || c.type != TDataSet::cellText || !fieldTypeIsText(type_))
        return std::nullopt;
    return std::string_view(c.bytes, size_t(c.size));
}

int64_t TField::AsLargeInt() const {
    TDataSet::StoredCell c;
    if (ds_->currentCellGet(this, c)) {
        if (c.type == TDataSet::cellNull) return 0;
        if (c.type == TDataSet::cellInt && integerTypeIs(type_)) return c.integer;
    }
    return Value().asInt64();
}

bool TField::AsBoolean() const {
    TDataSet::StoredCell c;
    if (ds_->currentCellGet(this, c)) {
        if (c.type == TDataSet::cellNull) return false;
        // An integer cell of a boolean or integer field is true for any nonzero value.
        if (c.type == TDataSet::cellInt && (type_ == ftBoolean || integerTypeIs(type_)))
            return c.integer != 0;
    }
    return Value().asBool();
}

void TField::SetValue(const KyVariant& v) {
    ds_->fieldValueSet(this, v);
}

TDateTime TField::AsDateTime() const {
    const KyVariant v = Value();
    // An empty value gives 0, and a double is taken unchanged as a date-time number.
    if (v.isEmpty()) return 0;
    if (v.kind() == KyVariant::Kind::Double) return v.asDouble();
    return v.asDateTime().toTDateTime();
}
