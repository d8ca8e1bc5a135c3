// Decoding the game's pictures: every picture file of packed game data read
// once into memory, then decoded by the game's own reader, all of them each
// round, in a process of its own that sets the allocator as the game's main
// does.
//
//   Decode/packed   the build's own files, packed pictures
//   Decode/png      the same pictures packed as PNG files (the target
//                   bench_data makes them)
//
// The time is the best of seven rounds over every file; counters: files,
// pixels_MiB decoded a round, ms_per_MiB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "bench/variants.h"
#include "platform/picture_file.h"

namespace {

struct Rounds {
    bool ok = false;
    double bestMs = 0, pixelsMiB = 0;
    int files = 0;
};

Rounds decodeAll(const std::vector<std::vector<uint8_t>>& files) {
    Rounds r;
    r.bestMs = 1e300;
    for (int round = 0; round < 7; ++round) {
        double bytes = 0;
        bool ok = true;
        const double ms = bench::millis([&] {
            for (const std::vector<uint8_t>& f : files) {
                plat::Image img;
                std::string err;
                ok = ok &&
                     plat::readPicture(f.data(), f.size(), img, err) == plat::PictureRead::Done;
                bytes += double(img.rgba.size());
                benchmark::DoNotOptimize(img.rgba.data());
            }
        });
        if (!ok) return r;
        r.bestMs = std::min(r.bestMs, ms);
        r.pixelsMiB = bytes / (1 << 20);
    }
    r.files = int(files.size());
    r.ok = true;
    return r;
}

void decode(benchmark::State& state, const std::string& dir, const std::string& ext) {
    std::vector<std::vector<uint8_t>> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() != ext) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Rounds r;
    if (files.empty() ||
        !bench::apart(
            [&] {
                bench::applyProcessWide(bench::variants()[0]);
                return decodeAll(files);
            },
            r) ||
        !r.ok) {
        const std::string why = files.empty() ? "no " + ext + " files in " + dir +
                                                    " (cmake --build build --target bench_data)"
                                              : "the picture files do not all decode";
        state.SkipWithError(why.c_str());
        for (auto _ : state) {}
        return;
    }
    for (auto _ : state) state.SetIterationTime(r.bestMs / 1000);
    state.counters["files"] = r.files;
    state.counters["pixels_MiB"] = r.pixelsMiB;
    state.counters["ms_per_MiB"] = r.bestMs / r.pixelsMiB;
}

BENCHMARK_CAPTURE(decode, packed, GAME_BINARY_DIR "/sprites", ".pix")
    ->Name("Decode/packed")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, png, GAME_BINARY_DIR "/bench-data/files-262144-png/sprites", ".png")
    ->Name("Decode/png")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
