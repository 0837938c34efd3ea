#include "db/TField.h"

#include "db/TDataSet.h"

TField::TField(TDataSet* ds, const KyString& name, TFieldType type, int size, TFieldKind kind)
    : ds_(ds), name_(name), type_(type), size_(size), kind_(kind) {}

KyVariant TField::Value() const {
    return ds_->fieldValueGet(this);
}

void TField::SetValue(const KyVariant& v) {
    ds_->fieldValueSet(this, v);
}

TDateTime TField::AsDateTime() const {
    const KyVariant v = Value();
    if (v.isEmpty()) return 0;
    if (v.kind() == KyVariant::Kind::Double) return v.asDouble();
    return v.asDateTime().toTDateTime();
}
