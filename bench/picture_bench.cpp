// Decoding the game's pictures: every picture file of the build's packed
// game data read once into memory, then decoded by the game's own reader,
// all of them each round, in a process of its own that sets the allocator
// as the game's main does.
//
//   Decode/all_files   the best of seven rounds over every file; counters:
//                      files, pixels_MiB decoded a round, ms_per_MiB
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "bench/variants.h"
#include "platform/png.h"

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
                ok = ok && plat::readPngRgba(f.data(), f.size(), img, err) == plat::PngRead::Done;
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

void decode(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(GAME_BINARY_DIR "/sprites", ec)) {
        if (e.path().extension() != ".png") continue;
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
        state.SkipWithError("the build's picture files do not all decode");
        for (auto _ : state) {}
        return;
    }
    for (auto _ : state) state.SetIterationTime(r.bestMs / 1000);
    state.counters["files"] = r.files;
    state.counters["pixels_MiB"] = r.pixelsMiB;
    state.counters["ms_per_MiB"] = r.bestMs / r.pixelsMiB;
}

BENCHMARK(decode)
    ->Name("Decode/all_files")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
