#pragma once
// Memory for the data layer's large buffers (row blocks, row lists, parameter
// arrays). A buffer of kLargeMin bytes or more is mapped on its own in whole
// huge pages (2 MB, aligned) and marked for them: touching a fresh buffer
// 4 KB page by page costs more than filling it. Smaller ones come from the heap.
#include <cstddef>
#include <new>

namespace KyDbLargeAlloc {

constexpr size_t kHugePage = size_t(1) << 21;
constexpr size_t kLargeMin = size_t(1) << 19;

// Throws std::bad_alloc; deallocate takes the size given to allocate.
void* allocate(size_t bytes);
void deallocate(void* p, size_t bytes) noexcept;

}  // namespace KyDbLargeAlloc

// The allocator for standard containers.
template <class T>
struct KyDbLargeAllocator {
    using value_type = T;
    KyDbLargeAllocator() noexcept = default;
    template <class U>
    KyDbLargeAllocator(const KyDbLargeAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(KyDbLargeAlloc::allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { KyDbLargeAlloc::deallocate(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const KyDbLargeAllocator<U>&) const noexcept {
        return true;
    }
};
