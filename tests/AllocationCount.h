#pragma once

// Counts the allocations of the whole binary by replacing the global operator new: a
// measurement reads the difference across what it measures. Include this in one source
// file of a binary, no more.
#include <atomic>
#include <cstdlib>
#include <new>

namespace alloccount {
inline std::atomic<long> g_count{0};
inline long allocations() {
    return g_count.load(std::memory_order_relaxed);
}
}  // namespace alloccount

void* operator new(std::size_t n) {
    alloccount::g_count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
