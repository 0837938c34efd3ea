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

// The same for buffers that are filled anew each time (parameter arrays): a
// few freed ones (kKeptMax bytes in all) are kept, as they are, for the next
// request of their size, which then neither maps nor clears fresh pages.
constexpr size_t kKeptMax = size_t(16) << 20;
void* reusableAllocate(size_t bytes);
void reusableDeallocate(void* p, size_t bytes) noexcept;

// The same for the data sets' row blocks, which every fill writes anew: freed ones (kLazyMax
// bytes in all) are kept for the next fill, their pages left to the system to take back when it
// needs them (MADV_FREE). A fill that finds them still there neither maps nor clears fresh pages.
constexpr size_t kLazyMax = size_t(256) << 20;
void* lazyAllocate(size_t bytes);
void lazyDeallocate(void* p, size_t bytes) noexcept;

}  // namespace KyDbLargeAlloc

// The allocator for standard containers; Reusable takes the reusable buffers.
template <class T, bool Reusable = false>
struct KyDbLargeAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = KyDbLargeAllocator<U, Reusable>;
    };
    KyDbLargeAllocator() noexcept = default;
    template <class U>
    KyDbLargeAllocator(const KyDbLargeAllocator<U, Reusable>&) noexcept {}
    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        return static_cast<T*>(Reusable ? KyDbLargeAlloc::reusableAllocate(bytes)
                                        : KyDbLargeAlloc::allocate(bytes));
    }
    void deallocate(T* p, size_t n) noexcept {
        if (Reusable)
            KyDbLargeAlloc::reusableDeallocate(p, n * sizeof(T));
        else
            KyDbLargeAlloc::deallocate(p, n * sizeof(T));
    }
    template <class U>
    bool operator==(const KyDbLargeAllocator<U, Reusable>&) const noexcept {
        return true;
    }
};
