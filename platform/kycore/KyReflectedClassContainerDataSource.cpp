/*
 * The class table is looked up once at construction; a class not known at that time leaves it
 * null.
 */
#include "kycore/KyReflectedClassContainerDataSource.h"

#include "kycore/KyMetaclass.h"

KyReflectedClassContainerDataSource::KyReflectedClassContainerDataSource(
    TComponent* owner, const KyString& className, const KyMetaclassIntf& meta)
    : KyReflectedClassDataSource(owner, className), classInfo_(meta.classInfoFind(className)) {}
