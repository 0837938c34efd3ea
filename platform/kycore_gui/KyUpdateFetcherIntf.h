#pragma once
// Fetches the update feed: one address, its body or why not, asynchronously
// on the calling thread. The update checker's seam: tests give it a fake.
#include <QByteArray>
#include <QUrl>
#include <functional>

#include "kycore/KyString.h"

class KyUpdateFetcherIntf {
public:
    // The body, or an empty body and the reason.
    using Handler = std::function<void(const QByteArray& body, const KyString& error)>;

    virtual ~KyUpdateFetcherIntf() = default;
    // Starts fetching url; done runs once, later, unless cancel() comes first.
    virtual void fetch(const QUrl& url, Handler done) = 0;
    // Ends a fetch in flight without calling its handler; nothing without one.
    virtual void cancel() = 0;
};
