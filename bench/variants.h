// The variants of the picture path that the benchmarks measure on and off,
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

struct Variant {
    std::string name;
    eng::PictureSettings pictures;  // the engine's settings with it
    // The C library's mmap threshold set to 256 KiB, large blocks mapped on
    // their own (process-wide; the game leaves it alone).
    bool mmapThreshold = false;
};

inline std::vector<Variant> variants() {
    std::vector<Variant> p;
    p.push_back({"as_is", {}, false});
    for (int threads : {1, 6}) {
        Variant t{"threads_" + std::to_string(threads), {}, false};
        t.pictures.threads = threads;
        p.push_back(t);
    }
    Variant all{"threads_6_made_at_once", {}, false};  // no cap on what a frame makes
    all.pictures.threads = 6;
    all.pictures.installPerFrame = SIZE_MAX;
    p.push_back(all);
    p.push_back({"mmap_threshold", {}, true});
    return p;
}

// Applies what is process-wide; true if the variant can be measured in this
// process. The allocator's threshold, once set, cannot be unset: it is
// measured only in a process of its own.
inline bool applyProcessWide(const Variant& p, bool ownProcess) {
    if (!p.mmapThreshold) return true;
    if (!ownProcess) return false;
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    return true;
}

}  // namespace bench
