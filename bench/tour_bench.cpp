// Scripted tours of every room of the game, headless, each in a process of
// its own so that the peak resident memory it reads (VmHWM of
// /proc/self/status) is the tour's alone: the game starts on the title,
// then enters every room twice over and stays a few frames in each: in the
// game data's order, and in several random orders (fixed seeds, a new order
// each round). BM_Tour/NAME runs them all with a variant of the picture path
// as the game has it (as_is) or changed (bench/variants.h).
//
// Counters (over the tours of one benchmark):
//   peak_MiB         the highest peak resident memory of a tour
//   least_peak_MiB   the lowest
//   start_MiB        resident memory once the title is shown (the highest)
//   max_entry_ms     the slowest entry (the frame that enters the room and
//                    the room's first frame, drawn); the label names the
//                    room and the tour
//   max_again_ms     the slowest entry on a second round
// With TOUR_TRACE set, each room's entry time and memory go to stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>
#include <string>

#include "bench/bench_game.h"
#include "bench/variants.h"

namespace {

constexpr int kRounds = 2;
constexpr int kFramesPerRoom = 3;
constexpr unsigned kSeeds[] = {0, 1, 2, 3, 4};  // 0: the game data's order

struct Tour {
    bool ok = false;
    double peak = 0, start = 0, maxEntry = 0, maxAgain = 0;
    char slowest[96] = {};
    char error[160] = {};
};

// One tour, in this process.
Tour tour(const bench::Variant& variant, unsigned seed) {
    Tour t;
    std::unique_ptr<bench::Game> g;
    std::vector<std::string> rooms;
    try {
        g = std::make_unique<bench::Game>(variant.options());
        rooms = bench::roomNames();
    } catch (const std::exception& ex) {
        std::snprintf(t.error, sizeof t.error, "the game does not start: %s", ex.what());
        return t;
    }
    t.start = bench::statusMiB("VmRSS");
    std::mt19937 random(seed);
    for (int round = 0; round < kRounds; ++round) {
        if (seed != 0) std::shuffle(rooms.begin(), rooms.end(), random);
        for (const std::string& room : rooms) {
            bool in = true;
            double ms = bench::millis([&] {
                in = room == g->room() ? (g->engine().roomRestart(), g->frame(), true)
                                       : g->enter(room);
                g->frame();
                g->show();
            });
            if (!in) {
                std::snprintf(t.error, sizeof t.error, "the tour did not get into %s",
                              room.c_str());
                return t;
            }
            if (ms > t.maxEntry) {
                t.maxEntry = ms;
                std::snprintf(t.slowest, sizeof t.slowest, "%s", room.c_str());
            }
            if (round > 0) t.maxAgain = std::max(t.maxAgain, ms);
            for (int i = 1; i < kFramesPerRoom; ++i) {  // each presented, as in a window
                g->frame();
                g->show();
            }
            if (std::getenv("TOUR_TRACE"))
                std::fprintf(stderr, "%-36s %7.1f ms hwm %6.1f rss %6.1f held %6.1f\n",
                             room.c_str(), ms, bench::statusMiB("VmHWM"), bench::statusMiB("VmRSS"),
                             g->engine().pictureBytes() / 1048576.0);
        }
    }
    t.peak = bench::statusMiB("VmHWM");
    t.ok = true;
    return t;
}

// One tour in a process of its own.
Tour tourApart(const bench::Variant& variant, unsigned seed) {
    Tour t;
    if (!bench::apart(
            [&] {
                bench::applyProcessWide(variant);
                return tour(variant, seed);
            },
            t)) {
        t = Tour{};
        std::snprintf(t.error, sizeof t.error, "the tour's process ended early");
    }
    return t;
}

void tours(benchmark::State& state, const bench::Variant& variant) {
    if (std::string why = bench::unavailable(variant); !why.empty()) {
        state.SkipWithError(why.c_str());
        for (auto _ : state) {}
        return;
    }
    for (auto _ : state) {
        double peak = 0, least = 1e9, start = 0, entry = 0, again = 0;
        std::string slowest;
        for (unsigned seed : kSeeds) {
            Tour t = tourApart(variant, seed);
            if (!t.ok) {
                state.SkipWithError(t.error);
                return;
            }
            peak = std::max(peak, t.peak);
            least = std::min(least, t.peak);
            start = std::max(start, t.start);
            again = std::max(again, t.maxAgain);
            if (t.maxEntry > entry) {
                entry = t.maxEntry;
                slowest = std::string(t.slowest) + " (tour " + std::to_string(seed) + ")";
            }
        }
        state.counters["peak_MiB"] = peak;
        state.counters["least_peak_MiB"] = least;
        state.counters["start_MiB"] = start;
        state.counters["max_entry_ms"] = entry;
        state.counters["max_again_ms"] = again;
        state.SetLabel("slowest entry: " + slowest);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const bench::Variant& p : bench::variants())
        benchmark::RegisterBenchmark(("BM_Tour/" + p.name).c_str(), tours, p)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
