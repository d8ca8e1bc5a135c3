// A scripted tour of every room of the game, headless, in its own process so
// that the peak resident memory it reads (VmHWM of /proc/self/status) is the
// tour's alone: the game starts on the title, then enters every room in the
// game data's order, twice over, and stays a few frames in each.
//
// Counters:
//   peak_MiB         the process's peak resident memory over the tour
//   start_MiB        resident memory once the title is shown
//   end_MiB          resident memory at the end of the tour
//   max_entry_ms     the slowest entry of the tour (the frame that enters the
//                    room and the room's first frame, drawn); the label names
//                    the room
//   max_again_ms     the slowest entry on the second round
// With TOUR_TRACE set, each room's entry time and memory go to stderr.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/bench_game.h"

namespace {

constexpr int kRounds = 2;
constexpr int kFramesPerRoom = 3;

void BM_Tour(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<bench::Game> g;
        std::vector<std::string> rooms;
        try {
            g = std::make_unique<bench::Game>();
            rooms = bench::roomNames();
        } catch (const std::exception& ex) {
            state.SkipWithError(("the game does not start: " + std::string(ex.what())).c_str());
            break;
        }
        double start = bench::statusMiB("VmRSS");
        double worst[kRounds] = {};
        std::string slowest;
        for (int round = 0; round < kRounds; ++round) {
            for (const std::string& room : rooms) {
                bool in = true;
                double ms = bench::millis([&] {
                    in = room == g->room() ? (g->engine().roomRestart(), g->frame(), true)
                                           : g->enter(room);
                    g->frame();
                    g->show();
                });
                if (!in) {
                    state.SkipWithError(("the tour did not get into " + room).c_str());
                    return;
                }
                if (ms > worst[round]) {
                    worst[round] = ms;
                    if (round == 0) slowest = room;
                }
                for (int i = 1; i < kFramesPerRoom; ++i) g->frame();
                if (std::getenv("TOUR_TRACE"))
                    std::fprintf(stderr, "%-36s %7.1f ms hwm %6.1f rss %6.1f held %6.1f\n",
                                 room.c_str(), ms, bench::statusMiB("VmHWM"),
                                 bench::statusMiB("VmRSS"), g->engine().pictureBytes() / 1048576.0);
            }
        }
        state.counters["peak_MiB"] = bench::statusMiB("VmHWM");
        state.counters["start_MiB"] = start;
        state.counters["end_MiB"] = bench::statusMiB("VmRSS");
        state.counters["max_entry_ms"] = worst[0];
        state.counters["max_again_ms"] = worst[kRounds - 1];
        state.counters["rooms"] = static_cast<double>(rooms.size());
        state.SetLabel("slowest entry: " + slowest);
    }
}

}  // namespace

BENCHMARK(BM_Tour)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
