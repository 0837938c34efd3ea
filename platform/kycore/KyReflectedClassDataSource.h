#pragma once
// A live source of one reflected object for the views bound to it: it holds
// the current object of one data class and tells its listeners whenever the
// object is replaced. GUI thread only.
#include <QObject>

#include "kycore/KyReflectedClassIntf.h"
#include "kycore/TComponent.h"

class KyReflectedClassDataSource : public QObject, public TComponent {
    Q_OBJECT
public:
    KyReflectedClassDataSource(TComponent* owner, const KyString& className);

    // The data class whose objects this source shows.
    const KyString& classNameGet() const { return className_; }
    // A null object empties the source; every call tells the listeners.
    void objectSet(const KyIntfPtr<KyReflectedClassIntf>& obj);
    const KyIntfPtr<KyReflectedClassIntf>& objectGet() const { return object_; }
    bool validGet() const { return bool(object_); }

signals:
    void objectChanged();

private:
    KyString className_;
    KyIntfPtr<KyReflectedClassIntf> object_;
};
