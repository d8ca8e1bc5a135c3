// The variants of the picture path that the benchmarks measure on and off,
// side by side in one run: each is a way of running the game's pictures
// other than the one the game uses (as_is), applied before a game starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/process_memory.h"
#include "engine/engine.h"

namespace bench {

struct Variant {
    std::string name;
    eng::PictureSettings pictures;  // the engine's settings with it
    // The process keeps the memory it frees, as the game's main has it
    // (game::keepFreedMemory); off: the C library's own behaviour.
    bool keepFreedMemory = true;
};

inline std::vector<Variant> variants() {
    std::vector<Variant> p;
    p.push_back({"as_is", {}, true});
    for (int threads : {1, 6}) {
        Variant t{"threads_" + std::to_string(threads), {}, true};
        t.pictures.threads = threads;
        p.push_back(t);
    }
    Variant all{"threads_6_made_at_once", {}, true};  // no cap on what a frame makes
    all.pictures.threads = 6;
    all.pictures.installPerFrame = SIZE_MAX;
    p.push_back(all);
    p.push_back({"memory_returned", {}, false});
    return p;
}

// Applies what is process-wide, in a process of the variant's own (the
// allocator's settings, once made, cannot be taken back).
inline void applyProcessWide(const Variant& p) {
    if (p.keepFreedMemory) game::keepFreedMemory();
}

}  // namespace bench
