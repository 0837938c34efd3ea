/*
 * Keeps free addresses as bits in free_ under lock_, set from kAddrFirst to kAddrLast. lease
 * clears a bit, release sets one, and the peek calls scan upward.
 */
#include "kycomm/KyNetAddressPool.h"

#include "kycomm/KyRpcProtocol.h"

KyNetAddressPool::KyNetAddressPool() {
    initialize();
}

bool KyNetAddressPool::inPool(uint32_t addr) {
    return addr >= KyRpcProtocol::kAddrFirst && addr <= KyRpcProtocol::kAddrLast;
}

void KyNetAddressPool::initialize() {
    std::lock_guard<std::mutex> l(lock_);
    free_.reset();
    // Bits outside the range stay cleared, so they never count as free.
    for (uint32_t a = KyRpcProtocol::kAddrFirst; a <= KyRpcProtocol::kAddrLast; ++a) free_.set(a);
}

bool KyNetAddressPool::isEmpty() const {
    std::lock_guard<std::mutex> l(lock_);
    return free_.none();
}

uint32_t KyNetAddressPool::availableAddressesCountGet() const {
    std::lock_guard<std::mutex> l(lock_);
    return uint32_t(free_.count());
}

uint32_t KyNetAddressPool::peek() const {
    return peekAt(0);
}

// Scans linearly under the lock. With the range starting at 1 and addresses 1 and 2 leased,
// peekAt(0) gives 3 and peekAt(1) gives 4.
uint32_t KyNetAddressPool::peekAt(uint32_t i) const {
    std::lock_guard<std::mutex> l(lock_);
    for (uint32_t a = KyRpcProtocol::kAddrFirst; a <= KyRpcProtocol::kAddrLast; ++a) {
        if (!free_.test(a)) continue;
        if (i == 0) return a;
        --i;
    }
    return 0;
}

void KyNetAddressPool::lease(uint32_t addr) {
    // Checked first, so the 256-bit set is never indexed out of range.
    if (!inPool(addr)) return;
    std::lock_guard<std::mutex> l(lock_);
    free_.reset(addr);
}

void KyNetAddressPool::release(uint32_t addr) {
    if (!inPool(addr)) return;
    std::lock_guard<std::mutex> l(lock_);
    free_.set(addr);
}
