#include "db/TFDParam.h"

#include "db/KyDbValue.h"
#include "kycore/KyException.h"

TDateTime TFDParam::AsDateTime() const {
    const KyVariant v = KyDbValue::coerce(values_[0], ftDateTime);
    return v.isEmpty() ? 0 : v.asDateTime().toTDateTime();
}

KyVariant& TFDParam::slot(int i) {
    if (i < 0) throw KyException("Parameter element %d out of range", i);
    if (size_t(i) >= values_.size()) values_.resize(size_t(i) + 1);
    return values_[size_t(i)];
}

void TFDParam::SetAsStrings(int i, const KyString& v) {
    type_ = ftWideString;
    slot(i) = KyVariant(v);
}

void TFDParam::SetAsLargeInts(int i, int64_t v) {
    type_ = ftLargeint;
    slot(i) = KyVariant((long long)v);
}

void TFDParam::SetAsBooleans(int i, bool v) {
    type_ = ftBoolean;
    slot(i) = KyVariant(v);
}

void TFDParam::SetAsFloats(int i, double v) {
    type_ = ftFloat;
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
    const KyVariant& v = values_.at(size_t(i));
    const K k = v.kind();
    const bool asIs =
        type_ == ftUnknown || k == K::Empty || k == K::Null ||
        (type_ == ftLargeint && k == K::Int64) || (type_ == ftFloat && k == K::Double) ||
        (type_ == ftWideString && k == K::String) || (type_ == ftBoolean && k == K::Bool) ||
        (type_ == ftDateTime && k == K::DateTime);
    if (asIs) return v;
    scratch = KyDbValue::coerce(v, type_);
    return scratch;
}

TFDParam* TFDParams::FindParam(const KyString& name) const {
    for (const auto& p : items_)
        if (p->Name().qt().compare(name.qt(), Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

TFDParam* TFDParams::ParamByName(const KyString& name) const {
    TFDParam* p = FindParam(name);
    if (!p) throw KyException("Parameter '%s' not found", name);
    return p;
}

void TFDParams::SetArraySize(int n) {
    arraySize_ = std::max(n, 1);
    for (const auto& p : items_) p->SetArraySize(arraySize_);
}

void TFDParams::namesSet(const KyStringArray& names) {
    std::vector<std::unique_ptr<TFDParam>> next;
    for (const KyString& n : names) {
        std::unique_ptr<TFDParam> p;
        for (auto& old : items_)
            if (old && !n.isEmpty() && old->Name().qt().compare(n.qt(), Qt::CaseInsensitive) == 0)
                p = std::move(old);
        if (!p) p = std::make_unique<TFDParam>(n);
        p->SetArraySize(arraySize_);
        next.push_back(std::move(p));
    }
    items_ = std::move(next);
}
