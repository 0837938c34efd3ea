#include "db/KyDbLargeAlloc.h"

#include <sys/mman.h>

#include <cstdint>

namespace KyDbLargeAlloc {

namespace {

size_t mappedSize(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* allocate(size_t bytes) {
    if (bytes < kLargeMin) return ::operator new(bytes);
    const size_t n = mappedSize(bytes);
    // Map one huge page more than needed and keep the aligned part.
    void* m = ::mmap(nullptr, n + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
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

}  // namespace KyDbLargeAlloc
