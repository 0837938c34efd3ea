/*
 * Replaces the object and emits objectChanged on every call, even when the same object is set
 * again.
 */
#include "kycore/KyReflectedClassDataSource.h"

KyReflectedClassDataSource::KyReflectedClassDataSource(TComponent* owner, const KyString& className)
    : TComponent(owner), className_(className) {}

void KyReflectedClassDataSource::objectSet(const KyIntfPtr<KyReflectedClassIntf>& obj) {
    object_ = obj;
    emit objectChanged();
}
