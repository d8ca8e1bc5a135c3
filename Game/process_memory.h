// How the game's process uses the C library's allocator, set once in main
// before anything is allocated (the benchmarks set it the same way).
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace game {

// Memory the game frees is kept for what it allocates next instead of going
// back to the system. A room's pictures are large blocks (decoded pictures,
// the renderer's textures and scaled copies, hundreds of KiB to a few MiB
// each), and the room after it wants blocks of the same sizes: memory taken
// anew from the system costs a page fault every 4 KiB, zeroed by the
// system, about a millisecond a MiB where it was measured, which was most
// of a room's entry. What the game holds stays within its picture budget,
// so what is kept is bounded by the most it ever held.
inline void keepFreedMemory() {
#if defined(__GLIBC__)
    // Large blocks from the heap, not each a mapping of its own that is
    // unmapped when freed (32 MiB is the largest threshold the library
    // takes; no picture block comes near it).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // The heap's free top is never handed back.
    mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

}  // namespace game
