/*
 * Hints to the kernel to back a block with huge pages, unless a process-wide switch is off.
 */
#include "platform/big_memory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

namespace plat {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
std::atomic<bool> g_advise{true};
}  // namespace

void setHugePageAdvice(bool on) { g_advise = on; }

void adviseHugePages(void* p, size_t n) {
#if defined(MADV_HUGEPAGE)
    if (!g_advise) return;
    // The start rounds up and the end down: 5 MiB at address 1 MiB advises 2 to 6 MiB.
    uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) / kHugePage * kHugePage;
    uintptr_t to = (reinterpret_cast<uintptr_t>(p) + n) / kHugePage * kHugePage;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

}  // namespace plat
