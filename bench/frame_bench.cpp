// One frame of the game, headless, on the real game data: every event of the
// frame and the drawing of the room into the offscreen output.
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace {

// The packed game data, the game's own code, nothing on the pointer.
std::unique_ptr<eng::Engine> startGame(benchmark::State& state) {
    eng::Options opts;
    opts.gameFile = GAME_BINARY_DIR "/game.ios";
    opts.headless = true;
    try {
        auto e = std::make_unique<eng::Engine>(opts);
        e->load();
        e->start();
        return e;
    } catch (const std::exception& ex) {
        state.SkipWithError(("the game does not start: " + std::string(ex.what())).c_str());
        return nullptr;
    }
}

void frames(benchmark::State& state, const char* room, bool clickStart) {
    auto e = startGame(state);
    if (!e) return;
    const double dt = 1.0 / e->data().speed;
    const eng::FrameInput idle;
    e->frame(idle, dt);
    if (clickStart) {  // the title's start button, as a player clicks it
        eng::FrameInput press;
        press.moved = true;
        press.windowX = 500;
        press.windowY = 360;
        press.pressedButtons = {1};
        eng::FrameInput release;
        release.releasedButtons = {1};
        e->frame(press, dt);
        e->frame(release, dt);
        e->frame(idle, dt);
    }
    if (e->data().rooms[e->room().v].name != room) {
        state.SkipWithError((std::string("the game is not in ") + room).c_str());
        return;
    }
    for (auto _ : state) {
        e->frame(idle, dt);
        if (!e->drewLastFrame()) state.SkipWithError("a frame was not drawn");
    }
    e->end();
}

void BM_TitleFrame(benchmark::State& state) { frames(state, "r1_title", false); }
void BM_MainMenuFrame(benchmark::State& state) { frames(state, "r2_main_menu", true); }

}  // namespace

BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);
