#pragma once
// The dispatcher's event object.
#include <atomic>

#include "kycore/KyEventIntf.h"

class KyEvent final : public KyEventIntf {
public:
    KyEvent(const KyString& category, uint32_t id, KyVariant&& payload)
        : category_(category),
          categoryHash_(qHash(category.qt())),
          id_(id),
          payload_(std::move(payload)) {}

    const KyString& categoryGet() const override { return category_; }
    size_t categoryHashGet() const { return categoryHash_; }
    uint32_t idGet() const override { return id_; }
    const KyVariant& payloadGet() const override { return payload_; }
    void handledSet(bool on) override { handled_.store(on, std::memory_order_relaxed); }
    bool isHandled() const override { return handled_.load(std::memory_order_relaxed); }

private:
    const KyString category_;
    const size_t categoryHash_;  // qHash of the category, for quick matching
    const uint32_t id_;
    const KyVariant payload_;
    std::atomic<bool> handled_{false};
};
