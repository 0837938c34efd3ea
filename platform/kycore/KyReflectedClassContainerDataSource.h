#pragma once
// A live data source made for a data class before any object of it exists:
// views can bind to the class's properties (its table from the metaclass)
// and take values once an object arrives.
#include "kycore/KyReflectedClassDataSource.h"

class KyClassInfo;
class KyMetaclassIntf;

class KyReflectedClassContainerDataSource : public KyReflectedClassDataSource {
    Q_OBJECT
public:
    KyReflectedClassContainerDataSource(TComponent* owner, const KyString& className,
                                        const KyMetaclassIntf& meta);

    // The class table; null when the metaclass does not know the class.
    const KyClassInfo* classInfoGet() const { return classInfo_; }

private:
    const KyClassInfo* classInfo_;
};
