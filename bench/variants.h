// The variants of the picture path that the benchmarks measure on and off,
// side by side in one run: each is a way of running the game's pictures
// other than the one the game uses (as_is), applied before a game starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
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
    // The game data packed with picture files of another size (the target
    // bench_data makes them); empty: the build's own.
    std::string gameFile;
    // What buffers and surfaces hold forgotten: video grabs and uploads
    // written again when their bytes are in place, every upload looked at.
    bool rewriteUnchanged = false;
    // Each video frame decoded as soon as the one before it is shown.
    bool videoDecodedAhead = false;

    // The engine's options for a game with it.
    eng::Options options() const {
        eng::Options opts;
        opts.pictures = pictures;
        opts.gameFile = gameFile;
        opts.rewriteUnchanged = rewriteUnchanged;
        opts.videoDecodedAhead = videoDecodedAhead;
        return opts;
    }
};

inline std::vector<Variant> variants() {
    std::vector<Variant> p;
    p.push_back({"as_is", {}, true, ""});
    for (int threads : {1, 6}) {
        Variant t{"threads_" + std::to_string(threads), {}, true, ""};
        t.pictures.threads = threads;
        p.push_back(t);
    }
    Variant all{"threads_6_made_at_once", {}, true, ""};  // no cap on what a frame makes
    all.pictures.threads = 6;
    all.pictures.installPerFrame = SIZE_MAX;
    p.push_back(all);
    p.push_back({"memory_returned", {}, false, ""});
    // A packed picture decoded into memory, then copied into its texture,
    // rather than decompressed straight into it.
    Variant copied{"decoded_then_copied", {}, true, ""};
    copied.pictures.intoTexture = false;
    p.push_back(copied);
    // A video room's frames between two video frames: nothing written
    // again, as the game has it, or every grab and upload carried out and
    // every upload looked at for see-through pixels.
    p.push_back({"video_rewritten", {}, true, "", true});
    // A video's next frame decoded a frame ahead, to learn its time from the
    // frame, rather than in the frame that shows it.
    p.push_back({"video_decoded_ahead", {}, true, "", false, true});
    // The packer's picture files: packed pictures of 256 KiB of pixels as
    // the game has them, against 64 KiB, 1 MiB, one strip a sprite, and PNG
    // files of 256 KiB.
    for (auto [name, bytes] :
         {std::pair{"files_64KiB", "65536"}, std::pair{"files_1MiB", "1048576"},
          std::pair{"one_strip_a_sprite", "0"}, std::pair{"png_files", "262144-png"}})
        p.push_back({name,
                     {},
                     true,
                     GAME_BINARY_DIR "/bench-data/files-" + std::string(bytes) + "/game.ios"});
    return p;
}

// Why game data the target bench_data packs cannot be measured here (not
// made, or packed before the game's own data, by another packer or from
// other pictures, so that its pictures may not even read); empty if it can.
inline std::string benchDataProblem(const std::string& gameFile) {
    std::error_code ec;
    const auto packed = std::filesystem::last_write_time(gameFile, ec);
    if (ec) return "no " + gameFile + " (cmake --build build --target bench_data makes it)";
    const auto own = std::filesystem::last_write_time(GAME_BINARY_DIR "/game.ios", ec);
    if (!ec && packed < own)
        return gameFile +
               " is older than the game's own data (cmake --build build --target bench_data "
               "packs it again)";
    return {};
}

// Why the variant cannot be measured here; empty if it can.
inline std::string unavailable(const Variant& p) {
    return p.gameFile.empty() ? std::string() : benchDataProblem(p.gameFile);
}

// Applies what is process-wide, in a process of the variant's own (the
// allocator's settings, once made, cannot be taken back).
inline void applyProcessWide(const Variant& p) {
    if (p.keepFreedMemory) game::keepFreedMemory();
}

}  // namespace bench
