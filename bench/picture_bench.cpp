// Decoding the game's pictures: every picture file of packed game data read
// once into memory, then decoded by the game's own reader, all of them each
// round, in a process of its own that sets the allocator as the game's main
// does.
//
//   Decode/packed          the build's own files, packed pictures
//   Decode/pixels_checked  the same zstd frames made with zstd's own
//                          checksum over the pixels, and every alpha looked
//                          at for the opacity, as a flag and a CRC of the
//                          file spare the reader
//   Decode/png             the same pictures packed as PNG files (the
//                          target bench_data makes them)
//
// The time is the best of seven rounds over every file; counters: files,
// pixels_MiB decoded a round, ms_per_MiB.
#include <benchmark/benchmark.h>
#include <zstd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "bench/variants.h"
#include "platform/picture_file.h"
#include "platform/png.h"

namespace {

struct Rounds {
    bool ok = false;
    double bestMs = 0, pixelsMiB = 0;
    int files = 0;
};

using File = std::vector<uint8_t>;

// A file decoded, as the game's reader does; its pixels' bytes, 0 if it
// does not decode.
size_t readAsTheGameDoes(const File& f) {
    plat::Image img;
    std::string err;
    if (plat::readPicture(f.data(), f.size(), img, err) != plat::PictureRead::Done) return 0;
    benchmark::DoNotOptimize(img.rgba.data());
    return img.rgba.size();
}

// A zstd frame with its checksum, decompressed and every alpha looked at.
size_t readChecksummed(const File& frame) {
    const unsigned long long size = ZSTD_getFrameContentSize(frame.data(), frame.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size % 4) return 0;
    std::vector<uint8_t> pixels(size);
    if (ZSTD_decompress(pixels.data(), size, frame.data(), frame.size()) != size) return 0;
    const bool opaque = plat::allOpaque(pixels.data(), int(size / 4), 1, 0);
    benchmark::DoNotOptimize(opaque);
    return pixels.size();
}

// The packed files' pixels, each as a zstd frame with its checksum.
std::vector<File> checksummed(const std::vector<File>& files) {
    std::vector<File> out;
    for (const File& f : files) {
        plat::Image img;
        std::string err;
        if (plat::readPicture(f.data(), f.size(), img, err) != plat::PictureRead::Done) return {};
        ZSTD_CCtx* c = ZSTD_createCCtx();
        File frame(ZSTD_compressBound(img.rgba.size()));
        size_t n = 0;
        if (c && !ZSTD_isError(ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, 9)) &&
            !ZSTD_isError(ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1)))
            n = ZSTD_compress2(c, frame.data(), frame.size(), img.rgba.data(), img.rgba.size());
        ZSTD_freeCCtx(c);
        if (n == 0 || ZSTD_isError(n)) return {};
        frame.resize(n);
        out.push_back(std::move(frame));
    }
    return out;
}

template <class Read>
Rounds decodeAll(const std::vector<File>& files, Read read) {
    Rounds r;
    r.bestMs = 1e300;
    for (int round = 0; round < 7; ++round) {
        double bytes = 0;
        bool ok = true;
        const double ms = bench::millis([&] {
            for (const File& f : files) {
                const size_t n = read(f);
                ok = ok && n > 0;
                bytes += double(n);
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

void decode(benchmark::State& state, const std::string& dir, const std::string& ext,
            bool pixelsChecked = false, const std::string& benchData = "") {
    if (std::string why = benchData.empty() ? "" : bench::benchDataProblem(benchData);
        !why.empty()) {
        state.SkipWithError(why.c_str());
        for (auto _ : state) {}
        return;
    }
    std::vector<File> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() != ext) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (pixelsChecked) files = checksummed(files);
    Rounds r;
    if (files.empty() ||
        !bench::apart(
            [&] {
                bench::applyProcessWide(bench::variants()[0]);
                return pixelsChecked ? decodeAll(files, readChecksummed)
                                     : decodeAll(files, readAsTheGameDoes);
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
BENCHMARK_CAPTURE(decode, pixels_checked, GAME_BINARY_DIR "/sprites", ".pix", true)
    ->Name("Decode/pixels_checked")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, png, GAME_BINARY_DIR "/bench-data/files-262144-png/sprites", ".png",
                  false, GAME_BINARY_DIR "/bench-data/files-262144-png/game.ios")
    ->Name("Decode/png")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
