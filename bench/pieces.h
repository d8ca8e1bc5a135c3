// The pieces of the picture path that the benchmarks measure on and off,
// side by side in one run: each is a way of running the game's pictures
// other than the one the game uses, applied before a game starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/engine.h"
#include "platform/big_memory.h"

namespace bench {

struct Piece {
    std::string name;
    eng::PictureSettings pictures;  // the engine's settings with it
    bool hugePages = true;          // huge pages asked for decoded pictures
    // Large blocks mapped on their own, as the game's main sets it
    // (process-wide).
    bool mmapThreshold = true;
};

inline std::vector<Piece> pieces() {
    std::vector<Piece> p;
    p.push_back({"as_is", {}, true, true});
    Piece one{"threads_1", {}, true, true};
    one.pictures.threads = 1;
    p.push_back(one);
    Piece none{"threads_0", {}, true, true};
    none.pictures.threads = 0;
    p.push_back(none);
    Piece all{"made_at_once", {}, true, true};
    all.pictures.installPerFrame = SIZE_MAX;
    p.push_back(all);
    Piece here{"freed_here", {}, true, true};
    here.pictures.freeOnThreads = false;
    p.push_back(here);
    p.push_back({"no_huge_pages", {}, false, true});
    p.push_back({"no_mmap_threshold", {}, true, false});
    return p;
}

// Applies what is process-wide; true if the piece can be measured in this
// process. The allocator's threshold, once set, cannot be unset: a process
// that measures with it (ownProcess false) sets it once, as the game does,
// and one without it runs in a process of its own.
inline bool applyProcessWide(const Piece& p, bool ownProcess) {
    plat::setHugePageAdvice(p.hugePages);
    if (!p.mmapThreshold) return ownProcess;
#if defined(__GLIBC__)
    static const bool once = mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;
    (void)once;
#endif
    return true;
}

}  // namespace bench
