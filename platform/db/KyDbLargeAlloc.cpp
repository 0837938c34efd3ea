#include "db/KyDbLargeAlloc.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace KyDbLargeAlloc {

namespace {

size_t mappedSize(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// Freed reusable buffers by their mapped size; any thread frees and takes them.
struct Kept {
    std::mutex lock;
    std::vector<std::pair<void*, size_t>> buffers;  // guarded by lock
    size_t bytes = 0;                               // in buffers; guarded by lock
};

Kept& kept() {
    static Kept* k = new Kept;  // never destroyed: buffers may be freed at exit
    return *k;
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
    if (bytes < kLargeMin) return allocate(bytes);
    const size_t n = mappedSize(bytes);
    {
        Kept& k = kept();
        const std::lock_guard<std::mutex> hold(k.lock);
        for (auto it = k.buffers.begin(); it != k.buffers.end(); ++it)
            if (it->second == n) {
                void* p = it->first;
                k.bytes -= n;
                k.buffers.erase(it);
                return p;
            }
    }
    return allocate(bytes);
}

void reusableDeallocate(void* p, size_t bytes) noexcept {
    if (p && bytes >= kLargeMin) {
        const size_t n = mappedSize(bytes);
        Kept& k = kept();
        const std::lock_guard<std::mutex> hold(k.lock);
        if (k.bytes + n <= kKeptMax) {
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

}  // namespace KyDbLargeAlloc
