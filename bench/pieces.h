// The pieces of the picture path that the benchmarks measure on and off,
// side by side in one run: each is a way of running the game's pictures
// other than the one the game uses (as_is), applied before a game starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/engine.h"

namespace bench {

struct Piece {
    std::string name;
    eng::PictureSettings pictures;  // the engine's settings with it
    // Large blocks mapped on their own, as the game's main sets it
    // (process-wide).
    bool mmapThreshold = true;
};

inline std::vector<Piece> pieces() {
    std::vector<Piece> p;
    p.push_back({"as_is", {}, true});
    for (int threads : {1, 6}) {
        Piece t{"threads_" + std::to_string(threads), {}, true};
        t.pictures.threads = threads;
        p.push_back(t);
    }
    Piece all{"threads_6_made_at_once", {}, true};  // no cap on what a frame makes
    all.pictures.threads = 6;
    all.pictures.installPerFrame = SIZE_MAX;
    p.push_back(all);
    p.push_back({"no_mmap_threshold", {}, false});
    return p;
}

// Applies what is process-wide; true if the piece can be measured in this
// process. The allocator's threshold, once set, cannot be unset: a process
// that measures with it (ownProcess false) sets it once, as the game does,
// and one without it runs in a process of its own.
inline bool applyProcessWide(const Piece& p, bool ownProcess) {
    if (!p.mmapThreshold) return ownProcess;
#if defined(__GLIBC__)
    static const bool once = mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;
    (void)once;
#endif
    return true;
}

}  // namespace bench
