// Frames of every room of the game, headless, on the real game data, and the
// cost of entering each room.
//
//   Frame/ROOM/changed    a frame drawn anew in full (as after the window was
//                         uncovered): every event, then the whole room drawn
//   Frame/ROOM/unchanged  a frame in which nothing the room draws changed
//   Enter/ROOM            from a freshly started game on the title: the frame
//                         that ends with the room starting plus the room's
//                         first frame, drawn (what it shows is decoded within
//                         these two frames); six games one after the other,
//                         in a process of their own that sets the allocator
//                         as the game's main does; first_ms is the first of
//                         them (the process's memory all new), the time the
//                         mean of the six; after_max_ms is the slowest of
//                         the next 60 frames, run at 60 a second as in a
//                         window, after_mean_ms their mean
//   Variant/ROOM/NAME      the same entry, for the rooms that decode the most
//                         at once and the video room, with each variant of the picture path (see
//                         bench/variants.h) as the game has it (as_is) and
//                         changed, one after the other for each room
//
// The frame budget at 60 frames a second is 16.7 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "bench/bench_game.h"
#include "bench/variants.h"

namespace {

void skip(benchmark::State& state, const std::string& why) {
    state.SkipWithError(why.c_str());
    for (auto _ : state) {}
}

void frames(benchmark::State& state, const std::string& room, bool changed) {
    std::unique_ptr<bench::Game> g;
    try {
        g = std::make_unique<bench::Game>();
    } catch (const std::exception& ex) {
        return skip(state, "the game does not start: " + std::string(ex.what()));
    }
    if (room != g->room() && !g->enter(room)) return skip(state, "the game is not in " + room);
    g->frame();
    g->frame();
    g->engine().awaitPictures();
    eng::FrameInput in;
    in.exposed = changed;
    for (auto _ : state) {  // as a window presents it
        g->frame(in);
        g->show();
    }
    if (g->room() != room) state.SkipWithError(("the game left " + room).c_str());
}

constexpr int kEntries = 6;

struct Entries {
    bool ok = false;
    double ms[kEntries] = {};
    double afterMax = 0, afterSum = 0;
    char error[160] = {};
};

// kEntries entries into the room, each from a game of its own, in this
// process.
Entries entries(const std::string& room, const bench::Variant& variant) {
    Entries e;
    const eng::Options opts = variant.options();
    for (int k = 0; k < kEntries; ++k) {
        std::unique_ptr<bench::Game> g;
        try {
            g = std::make_unique<bench::Game>(opts);
        } catch (const std::exception& ex) {
            std::snprintf(e.error, sizeof e.error, "the game does not start: %s", ex.what());
            return e;
        }
        bool in = true;
        e.ms[k] = bench::millis([&] {
            in = room == g->room() ? (g->engine().roomRestart(), g->frame(), true) : g->enter(room);
            g->frame();
            g->show();
        });
        if (!in) {
            std::snprintf(e.error, sizeof e.error, "the game is not in %s", room.c_str());
            return e;
        }
        for (int f = 0; f < 60; ++f) {
            auto due = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
            const double ms = bench::millis([&] {
                g->frame();
                g->show();
            });
            e.afterMax = std::max(e.afterMax, ms);
            e.afterSum += ms;
            std::this_thread::sleep_until(due);
        }
        g.reset();  // the next game starts from nothing, as a player's run does
    }
    e.ok = true;
    return e;
}

void enter(benchmark::State& state, const std::string& room, const bench::Variant& variant) {
    if (std::string why = bench::unavailable(variant); !why.empty()) return skip(state, why);
    Entries e;
    if (!bench::apart(
            [&] {
                bench::applyProcessWide(variant);
                return entries(room, variant);
            },
            e))
        return skip(state, "the process of the entries ended early");
    if (!e.ok) return skip(state, e.error);
    int k = 0;
    for (auto _ : state) state.SetIterationTime(e.ms[k++ % kEntries] / 1000);
    state.counters["first_ms"] = e.ms[0];
    state.counters["after_max_ms"] = e.afterMax;
    state.counters["after_mean_ms"] = e.afterSum / (60 * kEntries);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> rooms;
    try {
        rooms = bench::roomNames();
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "frame benchmarks: %s\n", ex.what());
    }
    for (const std::string& room : rooms) {
        benchmark::RegisterBenchmark(("Frame/" + room + "/changed").c_str(), frames, room, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Frame/" + room + "/unchanged").c_str(), frames, room, false)
            ->Unit(benchmark::kMillisecond);
    }
    const std::vector<bench::Variant> variants = bench::variants();
    for (const std::string& room : rooms)
        benchmark::RegisterBenchmark(("Enter/" + room).c_str(), enter, room, variants[0])
            ->UseManualTime()
            ->Iterations(kEntries)
            ->Unit(benchmark::kMillisecond);
    for (const char* room :
         {"r1_title", "r_glossary", "r_quiz", "r412_meat_inspection", "r308_pig_trading",
          "r310_health_facility", "r3092_how_to_construct_a_pig_pen", "r4_town",
          "r411_humane_killing_of_a_pig"})
        for (const bench::Variant& p : variants)
            benchmark::RegisterBenchmark(("Variant/" + std::string(room) + "/" + p.name).c_str(),
                                         enter, std::string(room), p)
                ->UseManualTime()
                ->Iterations(kEntries)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
