#pragma once
// The free device bus addresses of one branch (1..254, ascending). Discovery
// hands a new device the first free address and leases it; a node that goes
// offline releases its address. 255 (a new or single device) and 0 are never
// in the pool: leasing or releasing them, an address outside the pool or an
// address in the wrong state (leasing a leased one, releasing a free one)
// does nothing. Every member is safe from any thread.
#include <bitset>
#include <cstdint>
#include <mutex>

class KyNetAddressPool {
public:
    // Every bus address free.
    KyNetAddressPool();
    KyNetAddressPool(const KyNetAddressPool&) = delete;
    KyNetAddressPool& operator=(const KyNetAddressPool&) = delete;

    // Makes every bus address free again.
    void initialize();
    // No free address left.
    bool isEmpty() const;
    uint32_t availableAddressesCountGet() const;
    // The first free address; 0 when none is free.
    uint32_t peek() const;
    // The i-th free address in ascending order; 0 when i is not below the count.
    uint32_t peekAt(uint32_t i) const;
    void lease(uint32_t addr);
    void release(uint32_t addr);

private:
    static bool inPool(uint32_t addr);

    mutable std::mutex lock_;  // guards free_
    std::bitset<256> free_;    // bit a: address a is free; guarded by lock_
};
