#pragma once
// One reflected property of a class: its reader and writer, declared default,
// persistence, label, description and attributes. Built once in its class
// table and only read afterwards, from any thread.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "kycore/KyVariant.h"

class KyReflectedClassIntf;

// Named values in declaration order (property and class attributes).
using KyAttributeList = std::vector<std::pair<KyString, KyVariant>>;

class KyPropertyInfo {
public:
    using Reader = std::function<KyVariant(const KyReflectedClassIntf&)>;
    using Writer = std::function<void(KyReflectedClassIntf&, const KyVariant&)>;

    KyPropertyInfo(const KyString& name, const KyString& typeName, Reader reader, Writer writer)
        : name_(name),
          typeName_(typeName),
          reader_(std::move(reader)),
          writer_(std::move(writer)) {}

    // Declaration, chained after KyClassInfo::propertyAdd.
    KyPropertyInfo& defaultSet(const KyVariant& value) {
        default_ = value;
        return *this;
    }
    KyPropertyInfo& persistentSet(bool on = true) {
        persistent_ = on;
        return *this;
    }
    KyPropertyInfo& labelSet(const KyString& label) {
        label_ = label;
        return *this;
    }
    KyPropertyInfo& descriptionSet(const KyString& description) {
        description_ = description;
        return *this;
    }
    KyPropertyInfo& attributeAdd(const KyString& name, const KyVariant& value) {
        attributes_.emplace_back(name, value);
        return *this;
    }

    const KyString& nameGet() const { return name_; }
    const KyString& typeNameGet() const { return typeName_; }
    // Object-typed properties are stored as stream object values.
    bool isObjectType() const { return typeName_ == "KyBaseIntfPtr"; }
    bool canRead() const { return bool(reader_); }
    bool canWrite() const { return bool(writer_); }
    bool isPersistent() const { return persistent_; }
    bool hasDefault() const { return default_.has_value(); }
    // The declared default; empty when none is declared.
    KyVariant defaultGet() const { return default_.value_or(KyVariant()); }
    const KyString& labelGet() const { return label_; }
    const KyString& descriptionGet() const { return description_; }
    const KyAttributeList& attributesGet() const { return attributes_; }

    // Call the accessor; the caller has checked canRead/canWrite.
    KyVariant read(const KyReflectedClassIntf& obj) const { return reader_(obj); }
    void write(KyReflectedClassIntf& obj, const KyVariant& value) const { writer_(obj, value); }

private:
    KyString name_;
    KyString typeName_;
    Reader reader_;
    Writer writer_;
    std::optional<KyVariant> default_;
    bool persistent_ = false;
    KyString label_;
    KyString description_;
    KyAttributeList attributes_;
};
