#pragma once
// The data objects our devices answer with (live readings, power status, the
// recording hub's files): one reflected class per record class of the device
// protocol, all kinds of "KyDataObject", each with the record's fields as
// persistent properties. A record of a known class becomes an object of that
// class (nested records and collections of them too); the class names are the
// record names, so the data tables can be chosen by class name.
//
// Read on the GUI thread while the worker that made it may still hold it:
// `lock_` guards the values.
#include <map>
#include <mutex>

#include "kycore/KyReflectedObject.h"

namespace corescript {

class KysDataObject : public KyReflectedObject {
public:
    static constexpr const char* baseClassName = "KyDataObject";

    explicit KysDataObject(const KyClassInfo& info);

    // The base and every data-object class, in registration order.
    static std::vector<const KyClassInfo*> classInfosGet();
    // The class table of that data-object class, or null.
    static const KyClassInfo* classInfoFind(const KyString& className);
    // A record of a known data class as a data object, nested records and
    // collections converted alike; any other value as it is.
    static KyVariant fromValue(const KyVariant& value);

    const KyClassInfo& classInfoGet() const override { return info_; }

    KyVariant valueGet(const KyString& name) const;
    void valueSet(const KyString& name, const KyVariant& value);

private:
    const KyClassInfo& info_;               // static, outlives every object
    mutable std::mutex lock_;               // guards values_
    std::map<KyString, KyVariant> values_;  // guarded by lock_
};

}  // namespace corescript
