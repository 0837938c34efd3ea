#pragma once
// The event the framework's reflected-class configuration pane posts when it
// shows a configuration form for another class (and once when it is filled).
// Pane and form travel as weak references: a pane closed before the event is
// delivered reads as empty.
#include <cstdint>

#include "kycore/KyVariant.h"

struct FmeReflectedClassConfigPane {
    static constexpr const char* category = "fmeReflectedClassConfigPane";
    enum Id : uint32_t { fmeReflectedClassConfigPaneChanged = 2 };

    // [the configuration pane, the configuration form]
    static KyVariant payload(const KyBaseIntf* pane, const KyBaseIntf* form) {
        return KyVariant::collection({KyVariant::weak(pane), KyVariant::weak(form)});
    }
    static KyIntfPtr<KyBaseIntf> paneOf(const KyVariant& p) { return itemOf(p, 0).asObject(); }
    static KyIntfPtr<KyBaseIntf> formOf(const KyVariant& p) { return itemOf(p, 1).asObject(); }

private:
    static KyVariant itemOf(const KyVariant& p, size_t i) {
        return p.isCollection() && i < p.count() ? p.item(i) : KyVariant();
    }
};
