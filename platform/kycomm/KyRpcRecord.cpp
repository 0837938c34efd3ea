/*
 * Keeps a record's fields in a vector searched linearly by name, in the order they were given.
 * Lookups return the first field with a matching name. fieldSet replaces a value in place and
 * appends only new names, so order is kept, and isEqual compares field by field, position by
 * position.
 */
#include "kycomm/KyRpcRecord.h"

KyVariant KyRpcRecord::make(const KyString& className, std::vector<Field> fields) {
    return KyVariant(KyIntfPtr<KyRpcRecord>(new KyRpcRecord(className, std::move(fields))));
}

bool KyRpcRecord::hasField(const KyString& name) const {
    for (const auto& f : fields_)
        if (f.first == name) return true;
    return false;
}

KyVariant KyRpcRecord::fieldGet(const KyString& name) const {
    for (const auto& f : fields_)
        if (f.first == name) return f.second;
    // A missing field gives an empty variant, not null, so callers can tell it apart from a field
    // holding null.
    return {};
}

void KyRpcRecord::fieldSet(const KyString& name, const KyVariant& value) {
    for (auto& f : fields_) {
        if (f.first == name) {
            f.second = value;
            return;
        }
    }
    fields_.emplace_back(name, value);
}

bool KyRpcRecord::isEqual(const KyBaseIntf* other) const {
    if (other == this) return true;
    auto* o = dynamic_cast<const KyRpcRecord*>(other);
    // Order matters: the same fields in another order compare unequal.
    if (!o || o->className_ != className_ || o->fields_.size() != fields_.size()) return false;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].first != o->fields_[i].first) return false;
        if (!(fields_[i].second == o->fields_[i].second)) return false;
    }
    return true;
}
