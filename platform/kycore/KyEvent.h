#pragma once
// The dispatcher's event object.
#include <atomic>

#include "kycore/KyEventIntf.h"

// A category as the dispatcher keeps it: once per name for the life of the
// process, so an event refers to it without copying (or counting) the text.
struct KyEventCategory {
    const KyString name;
};

// The link of the dispatcher's queue of posted events.
struct KyEventLink {
    std::atomic<KyEventLink*> next{nullptr};
};

class KyEvent final : public KyEventIntf, public KyEventLink {
public:
    KyEvent(const KyEventCategory& category, uint32_t id, KyVariant&& payload)
        : category_(category), id_(id), payload_(std::move(payload)) {}

    const KyString& categoryGet() const override { return category_.name; }
    // The kept category: one object per name, so its address identifies it.
    const KyEventCategory& categoryKeptGet() const { return category_; }
    uint32_t idGet() const override { return id_; }
    const KyVariant& payloadGet() const override { return payload_; }
    void handledSet(bool on) override { handled_.store(on, std::memory_order_relaxed); }
    bool isHandled() const override { return handled_.load(std::memory_order_relaxed); }

private:
    const KyEventCategory& category_;
    const uint32_t id_;
    const KyVariant payload_;
    std::atomic<bool> handled_{false};
};
