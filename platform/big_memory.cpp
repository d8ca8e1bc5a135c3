#include "platform/big_memory.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace plat {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kSmallPage = 4096;

// Blocks of SDL's at least this large are mapped on their own.
constexpr size_t kLargeBlock = kHugePage;

std::mutex g_largeLock;
std::unordered_map<void*, size_t>& largeBlocks() {  // block -> length mapped
    static auto* blocks = new std::unordered_map<void*, size_t>;
    return *blocks;
}

size_t largeLength(void* p) {
    std::lock_guard<std::mutex> lock(g_largeLock);
    auto it = largeBlocks().find(p);
    return it == largeBlocks().end() ? 0 : it->second;
}

void* largeAlloc(size_t n) {
    size_t len = (n + kSmallPage - 1) / kSmallPage * kSmallPage;
    void* p = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    adviseHugePages(p, len);
    std::lock_guard<std::mutex> lock(g_largeLock);
    largeBlocks()[p] = len;
    return p;
}

void* sdlMalloc(size_t n) { return n >= kLargeBlock ? largeAlloc(n) : std::malloc(n); }

void* sdlCalloc(size_t n, size_t size) {
    if (size != 0 && n > SIZE_MAX / size) return nullptr;
    // A fresh mapping reads as zeros already.
    return n * size >= kLargeBlock ? largeAlloc(n * size) : std::calloc(n, size);
}

void sdlFree(void* p) {
    if (!p) return;
    size_t len = 0;
    {
        std::lock_guard<std::mutex> lock(g_largeLock);
        auto it = largeBlocks().find(p);
        if (it != largeBlocks().end()) {
            len = it->second;
            largeBlocks().erase(it);
        }
    }
    if (len)
        munmap(p, len);
    else
        std::free(p);
}

void* sdlRealloc(void* p, size_t n) {
    if (!p) return sdlMalloc(n);
    size_t had = largeLength(p);
    if (!had && n < kLargeBlock) return std::realloc(p, n);
    if (!had) had = malloc_usable_size(p);
    void* q = sdlMalloc(n);
    if (!q) return nullptr;
    std::memcpy(q, p, had < n ? had : n);
    sdlFree(p);
    return q;
}

}  // namespace

void adviseHugePages(void* p, size_t n) {
#if defined(MADV_HUGEPAGE)
    uintptr_t from = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) / kHugePage * kHugePage;
    uintptr_t to = (reinterpret_cast<uintptr_t>(p) + n) / kHugePage * kHugePage;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}

void useHugePagesForSdl() {
    static std::once_flag once;
    std::call_once(once, [] { SDL_SetMemoryFunctions(sdlMalloc, sdlCalloc, sdlRealloc, sdlFree); });
}

}  // namespace plat
