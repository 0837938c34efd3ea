#pragma once
// An event of the dispatcher: a category, an id and a payload, plus a mark a
// subscriber sets once the event reached its addressee. One event object is
// shared by every subscriber that receives it (also across threads), so the
// payload is read-only; the mark is the only thing that changes.
#include <cstdint>

#include "kycore/KyBaseIntf.h"
#include "kycore/KyVariant.h"

class KyEventIntf : public virtual KyBaseIntf {
public:
    virtual const KyString& categoryGet() const = 0;
    virtual uint32_t idGet() const = 0;
    virtual const KyVariant& payloadGet() const = 0;
    // The mark is informative: every matching subscriber still receives the event.
    virtual void handledSet(bool on = true) = 0;
    virtual bool isHandled() const = 0;
};
