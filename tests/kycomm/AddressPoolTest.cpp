// The branch's bus address pool: 1..254 free in ascending order; 255, 0 and
// addresses outside the pool, or in the wrong state, leave it unchanged.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kycomm/KyNetAddressPool.h"

namespace {

// Reads the free addresses in pool order, one peekAt per index from 0 to the current count minus
// one, so the tests can compare the whole list.
std::vector<uint32_t> freeAddresses(const KyNetAddressPool& pool) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < pool.availableAddressesCountGet(); ++i) out.push_back(pool.peekAt(i));
    return out;
}

}  // namespace

TEST(AddressPool, NewPoolHoldsEveryBusAddressAscending) {
    KyNetAddressPool pool;
    EXPECT_FALSE(pool.isEmpty());
    EXPECT_EQ(pool.availableAddressesCountGet(), 254u);
    EXPECT_EQ(pool.peek(), 1u);
    EXPECT_EQ(pool.peekAt(253), 254u);
    EXPECT_EQ(pool.peekAt(254), 0u) << "beyond the free addresses there is none";
    std::vector<uint32_t> all = freeAddresses(pool);
    // Index i must hold address i + 1, so index 0 holds 1 and index 253 holds 254, with none
    // skipped.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], i + 1);
}

TEST(AddressPool, LeaseAndReleaseKeepAscendingOrder) {
    KyNetAddressPool pool;
    pool.lease(1);
    pool.lease(3);
    // Leasing 1 and 3 leaves 2, 4, 5, … free, so the head is 2, the second entry is 4 and the
    // count drops from 254 to 252.
    EXPECT_EQ(pool.peek(), 2u);
    EXPECT_EQ(pool.peekAt(1), 4u);
    EXPECT_EQ(pool.availableAddressesCountGet(), 252u);
    pool.release(1);
    EXPECT_EQ(pool.peek(), 1u);
    // Released, 1 goes back to the front rather than the end: the list reads 1, 2, 4, so index 2
    // holds 4.
    EXPECT_EQ(pool.peekAt(2), 4u);
    pool.initialize();
    EXPECT_EQ(pool.availableAddressesCountGet(), 254u);
}

TEST(AddressPool, OutOfPoolOrWrongStateDoesNothing) {
    struct Case {
        const char* what;
        void (*act)(KyNetAddressPool&);
        uint32_t count;
        uint32_t first;
    };
    // Each case gets a fresh pool, then checks the count and the head it should leave; for
    // example, a second lease of 1 leaves 253 free with 2 first.
    const Case cases[] = {
        {"lease 255", [](KyNetAddressPool& p) { p.lease(255); }, 254, 1},
        {"release 255", [](KyNetAddressPool& p) { p.release(255); }, 254, 1},
        {"lease 0", [](KyNetAddressPool& p) { p.lease(0); }, 254, 1},
        {"release 0", [](KyNetAddressPool& p) { p.release(0); }, 254, 1},
        {"lease 1000", [](KyNetAddressPool& p) { p.lease(1000); }, 254, 1},
        {"release a free address", [](KyNetAddressPool& p) { p.release(7); }, 254, 1},
        {"lease a leased address twice",
         [](KyNetAddressPool& p) {
             p.lease(1);
             p.lease(1);
         },
         253, 2},
        {"release a leased address twice",
         [](KyNetAddressPool& p) {
             p.lease(1);
             p.release(1);
             p.release(1);
         },
         254, 1},
    };
    for (const auto& c : cases) {
        KyNetAddressPool pool;
        c.act(pool);
        EXPECT_EQ(pool.availableAddressesCountGet(), c.count) << c.what;
        EXPECT_EQ(pool.peek(), c.first) << c.what;
    }
}

TEST(AddressPool, EmptyPool) {
    KyNetAddressPool pool;
    for (uint32_t a = 1; a <= 254; ++a) pool.lease(a);
    EXPECT_TRUE(pool.isEmpty());
    EXPECT_EQ(pool.availableAddressesCountGet(), 0u);
    // With every address leased, peek gives 0.
    EXPECT_EQ(pool.peek(), 0u);
    // The one address handed back becomes both the only free entry and the head.
    pool.release(200);
    EXPECT_FALSE(pool.isEmpty());
    EXPECT_EQ(pool.peek(), 200u);
}

TEST(AddressPool, ConcurrentLeasesAndReinitialisation) {
    KyNetAddressPool pool;
    // Every third address, 1, 4, … 253, is leased and released while the main thread keeps
    // reinitialising the pool; the count must stay at most 254 throughout and return to 254 after
    // the final initialize.
    std::thread worker([&] {
        for (int round = 0; round < 200; ++round)
            for (uint32_t a = 1; a <= 254; a += 3) {
                pool.lease(a);
                pool.release(a);
            }
    });
    for (int round = 0; round < 200; ++round) {
        pool.initialize();
        EXPECT_LE(pool.availableAddressesCountGet(), 254u);
    }
    worker.join();
    pool.initialize();
    EXPECT_EQ(pool.availableAddressesCountGet(), 254u);
}
