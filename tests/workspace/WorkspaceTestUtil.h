#pragma once
// Helpers shared by the workspace tests.
#include <QCoreApplication>
#include <vector>

#include "kycore/KyEventDispatcher.h"
#include "kycore/KyEventSubscriber.h"
#include "kycore/KyLog.h"

namespace wstest {

// The real core script, built beside the tests.
inline KyString scriptPath() {
    return QCoreApplication::applicationDirPath() + "/kys/trovik.ckyse";
}

// Records the events of some categories as the pump delivers them.
class Recorder : public KyEventSubscriber {
public:
    struct Event {
        KyString category;
        uint32_t id;
        KyVariant payload;
    };
    explicit Recorder(const KyString& categories) : KyEventSubscriber(categories, 1000) {}
    void notify(KyEventIntf& evt) override {
        events.push_back({evt.categoryGet(), evt.idGet(), evt.payloadGet()});
    }
    // Delivers everything posted so far.
    std::vector<Event>& drain() {
        while (KyEventDispatcher::process()) {
        }
        return events;
    }
    // The ids recorded so far, in order (after delivering what is pending).
    std::vector<uint32_t> idsGet() {
        std::vector<uint32_t> ids;
        for (const auto& e : drain()) ids.push_back(e.id);
        return ids;
    }
    std::vector<Event> events;
};

// Whether the application log holds an entry containing part.
inline bool logHas(const KyString& part) {
    for (const auto& e : KyLog::entriesGet())
        if (e.text.contains(part)) return true;
    return false;
}

}  // namespace wstest
