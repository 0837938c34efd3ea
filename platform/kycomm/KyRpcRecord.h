#pragma once
// A record as the device protocol carries it: a class name plus ordered named
// fields. The core script turns it into a data object of that class.
#include <utility>
#include <vector>

#include "kycore/KyBaseIntf.h"
#include "kycore/KyVariant.h"

class KyRpcRecord : public virtual KyBaseIntf {
public:
    using Field = std::pair<KyString, KyVariant>;

    KyRpcRecord() = default;
    explicit KyRpcRecord(const KyString& className, std::vector<Field> fields = {})
        : className_(className), fields_(std::move(fields)) {}

    // A new record held in a variant.
    static KyVariant make(const KyString& className, std::vector<Field> fields = {});

    const KyString& classNameGet() const { return className_; }
    const std::vector<Field>& fieldsGet() const { return fields_; }
    bool hasField(const KyString& name) const;
    // The field's value, or empty when the record has none of that name.
    KyVariant fieldGet(const KyString& name) const;
    // Replaces the field of that name, or appends it.
    void fieldSet(const KyString& name, const KyVariant& value);

    KyString typeNameGet() const override { return className_; }
    // Same class and the same fields in the same order.
    bool isEqual(const KyBaseIntf* other) const override;

private:
    // Not shared between threads while it changes: a record is built, then sent
    // or handed over as a value.
    KyString className_;
    std::vector<Field> fields_;
};
