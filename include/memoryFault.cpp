/*
 * A single armed point shared by all threads; pass disarms it before throwing.
 */
#include "memoryFault.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

// Points are string literals, which outlive every pass.
std::atomic<const char*> g_armed{nullptr};

} // namespace

void memoryFault::pass(const char* point)
{
    const char* armed = g_armed.load(std::memory_order_relaxed);
    // The compare-exchange lets only one of several threads racing through the point throw.
    if (armed && std::strcmp(armed, point) == 0 && g_armed.compare_exchange_strong(armed, nullptr))
        throw std::bad_alloc();
}

void memoryFault::arm(const char* point)
{
    g_armed.store(point);
}
