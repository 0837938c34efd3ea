#pragma once
// Hands a module view the events of one module category that name the module
// it shows (item 0 of the payload), with the payload's items; nothing while
// the view has no module id. Owned by the view. GUI thread only.
#include <functional>
#include <vector>

#include "core/events/TrovikEvents.h"
#include "coregui/views/TFmeModuleViewBase.h"
#include "kycore/KyEventSubscriber.h"

class KyModuleViewSubscriber : public KyEventSubscriber {
public:
    using Handler = std::function<void(unsigned long id, const std::vector<KyVariant>& payload)>;

    KyModuleViewSubscriber(const KyString& category, int param, const TFmeModuleViewBase& view,
                           Handler handler)
        : KyEventSubscriber(category, param), view_(view), handler_(std::move(handler)) {}
    void notify(KyEventIntf& evt) override {
        const KyVariant& p = evt.payloadGet();
        const KyString& id = view_.idGet();
        if (id.isEmpty() || TrovikEvents::Module::moduleIdOf(p) != id) return;
        handler_(evt.idGet(), p.isCollection() ? p.items() : std::vector<KyVariant>{});
    }

private:
    const TFmeModuleViewBase& view_;  // owns this subscriber
    Handler handler_;
};
