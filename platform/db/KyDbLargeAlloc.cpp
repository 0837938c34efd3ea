#include "db/KyDbLargeAlloc.h"

#include <sys/mman.h>

#include <cstdint>
#include <iterator>
#include <mutex>
#include <vector>

namespace KyDbLargeAlloc {

namespace {

size_t mappedSize(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Freed buffers kept by their mapped size; any thread frees and takes them.
struct Kept {
    std::mutex lock;
    std::vector<std::pair<void*, size_t>> buffers;  // guarded by lock
    size_t bytes = 0;                               // in buffers; guarded by lock
};

// Never destroyed: buffers may be freed at exit.
Kept& reusable() {
    static Kept* k = new Kept;
    return *k;
}
Kept& lazy() {
    static Kept* k = new Kept;
    return *k;
}

// The last kept buffer of that mapped size (taken out: the one most likely still in memory),
// else a new one.
void* keptTake(Kept& k, size_t bytes) {
    if (bytes < kLargeMin) return allocate(bytes);
    const size_t n = mappedSize(bytes);
    {
        const std::lock_guard<std::mutex> hold(k.lock);
        for (auto it = k.buffers.rbegin(); it != k.buffers.rend(); ++it)
            if (it->second == n) {
                void* p = it->first;
                k.bytes -= n;
                k.buffers.erase(std::next(it).base());
                return p;
            }
    }
    return allocate(bytes);
}

// Keeps the freed buffer while the kept ones stay within max bytes, else unmaps it.
void keptPut(Kept& k, size_t max, void* p, size_t bytes) noexcept {
    if (p && bytes >= kLargeMin) {
        const size_t n = mappedSize(bytes);
        const std::lock_guard<std::mutex> hold(k.lock);
        if (k.bytes + n <= max) {
            try {
                k.buffers.emplace_back(p, n);
                k.bytes += n;
                return;
            } catch (const std::bad_alloc&) {
                // Not kept: unmapped below.
            }
        }
    }
    deallocate(p, bytes);
}

}  // namespace

void* allocate(size_t bytes) {
    if (bytes < kLargeMin) return ::operator new(bytes);
    const size_t n = mappedSize(bytes);
    // Map one huge page more than needed and keep the aligned part.
    void* m =
        ::mmap(nullptr, n + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    auto* p = static_cast<char*>(m);
    const size_t head = (kHugePage - reinterpret_cast<uintptr_t>(p) % kHugePage) % kHugePage;
    if (head) ::munmap(p, head);
    ::munmap(p + head + n, kHugePage - head);
    p += head;
    // Advice only: without huge pages the buffer works as well.
    ::madvise(p, n, MADV_HUGEPAGE);
    return p;
}

void deallocate(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kLargeMin) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, mappedSize(bytes));
}

void* reusableAllocate(size_t bytes) {
    return keptTake(reusable(), bytes);
}

void reusableDeallocate(void* p, size_t bytes) noexcept {
    keptPut(reusable(), kKeptMax, p, bytes);
}

void* lazyAllocate(size_t bytes) {
    return keptTake(lazy(), bytes);
}

void lazyDeallocate(void* p, size_t bytes) noexcept {
    // Pages the system may take back are no memory of ours; without that advice, none is kept.
    if (p && bytes >= kLargeMin && ::madvise(p, mappedSize(bytes), MADV_FREE) != 0)
        return deallocate(p, bytes);
    keptPut(lazy(), kLazyMax, p, bytes);
}

}  // namespace KyDbLargeAlloc
