// The engine's life: the engine whose game code runs, loading the game
// (the binding record, the game data, the output, the pictures' checks),
// the end of the game, and the console.
#include "engine/engine.h"

#include <filesystem>
#include <iostream>

#include "engine/error.h"
#include "engine/outside_text.h"
#include "engine/picture_cache.h"

namespace eng {

namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine(Options opts) : opts_(std::move(opts)) { g_current = this; }

Engine::~Engine() {
    // No game code runs from here: a game that ended normally ran its Game
    // End events in end(); one stopped by a fatal error runs nothing more.
    pictures_.reset();
    video_.releaseAll();
    buffers_.clear();
    surfaces_.clear();
    renderer_.reset();
    if (g_current == this) g_current = nullptr;
}

// Throws when no engine exists, as a reference has no null to return.
Engine& Engine::current() {
    if (!g_current) throw FatalError("no engine is running");
    return *g_current;
}

void Engine::load() {
    // The record first: the game's code tells which entries and names exist.
    record_ = SLLVMVars{};
    traceNode_ = CallTrace{};
    if (!opts_.initRecord) throw LoadError("the game gave the engine no binding record to fill");
    opts_.initRecord(&record_);
    if (record_.callTraceHead) *record_.callTraceHead = nullptr;
    if (record_.gameData)
        throw LoadError(
            "the binding record holds game data in memory; this engine reads the game data file");

    namespace fs = std::filesystem;
    data_ = loadGameDataFile(opts_.gameFile);
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(opts_.gameFile), ec);
    workingDir_ = abs.parent_path().string();
    if (workingDir_.empty() || workingDir_.back() != '/') workingDir_ += '/';

    bindRecord();

    global_ = std::make_unique<Instance>(InstanceId(-5), ObjectIndex(), 0, record_.globalVarCount);

    resolveEvents();

    std::string err;
    renderer_ = plat::Renderer::create(
        opts_.headless ? plat::Renderer::Mode::Offscreen : plat::Renderer::Mode::Window,
        "Taenia solium", 1024, 768, err);
    if (!renderer_) throw OutputError("cannot open the game's output: " + err);
    loadPictures();

    video_.setTrace([this](const std::string& op, const std::string& args) {
        if (onTrace) onTrace("video", op + (args.empty() ? "" : " " + args));
    });
    video_.setConsole([this](const std::string& line) { console(line); });
    video_.setDecodesAhead(opts_.videoDecodedAhead);
}

void Engine::end() {
    // A second call does nothing, so ending the game explicitly and again during clean-up is
    // harmless.
    if (ended_) return;
    ended_ = true;
    if (started_) {
        // Game End starts without leftover requests, and those its own code makes are dropped
        // afterwards. Room End does not run here.
        pendingRoom_ = RoomIndex();
        endRequested_ = false;
        dispatchToCreated(EventKind::GameEnd);
        pendingRoom_ = RoomIndex();
        endRequested_ = true;
    }
    video_.releaseAll();
    roomVideos_.clear();
    buffers_.clear();
    for (auto& [id, s] : surfaces_) renderer_->destroyTexture(s.texture);
    surfaces_.clear();
}

void Engine::console(const std::string& text) {
    if (onTrace) onTrace("console", text);
    std::cerr << oneLine(text) << "\n";  // one line on the terminal, whatever the text holds
}

}  // namespace eng
