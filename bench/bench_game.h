// The real game for the benchmarks: the packed game data as the build makes
// it, the game's own code, a headless engine driven frame by frame with no
// input, and a way into any room as the game would enter it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Game/binding/record.h"
#include "engine/engine.h"
#include "engine/gamedata.h"

namespace bench {

inline const std::string kGameFile = GAME_BINARY_DIR "/game.ios";

// The rooms of the game data, in its order.
inline std::vector<std::string> roomNames() {
    std::vector<std::string> names;
    for (const eng::RoomDef& r : eng::loadGameDataFile(kGameFile).rooms) names.push_back(r.name);
    return names;
}

class Game {
public:
    // Loads and starts the game on its title (whose first frame creates the
    // globals). Throws what the engine throws.
    explicit Game(eng::Options opts = {}) {
        if (opts.gameFile.empty()) opts.gameFile = kGameFile;
        opts.headless = true;
        if (!opts.initRecord) opts.initRecord = &InitLLVM;
        engine_ = std::make_unique<eng::Engine>(opts);
        engine_->load();
        engine_->start();
        dt_ = 1.0 / engine_->data().speed;
        frame();
    }
    ~Game() {
        if (engine_) engine_->end();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    eng::Engine& engine() { return *engine_; }

    bool frame(const eng::FrameInput& in = {}) { return engine_->frame(in, dt_); }
    // Draws the last frame now, as a window presents each frame: headless,
    // a frame is drawn only when its picture is read, and a frame that the
    // next one replaces first is not drawn at all.
    void show() { engine_->renderer().present(); }

    int roomIndex(const std::string& name) const {
        const auto& rooms = engine_->data().rooms;
        for (size_t i = 0; i < rooms.size(); ++i)
            if (rooms[i].name == name) return static_cast<int>(i);
        return -1;
    }
    std::string room() const { return engine_->data().rooms[engine_->room().v].name; }

    // Asks for the room as the game's code does (the knowledge rooms return
    // to the book store) and runs the frame that ends with entering it.
    // False if the game is not in that room afterwards.
    bool enter(const std::string& name) {
        int r = roomIndex(name);
        if (r < 0) return false;
        eng::VarId previous = engine_->ownVarByName("previous_room");
        if (previous.v >= 0) engine_->global().set(previous, roomIndex("r44_book_store"));
        engine_->roomGoto(eng::RoomIndex(r));
        frame();
        return room() == name;
    }

private:
    std::unique_ptr<eng::Engine> engine_;
    double dt_ = 1.0 / 60;
};

// Milliseconds the call takes.
template <class F>
double millis(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Runs f in a process of its own (forked) and gives back what it returns, a
// plain struct; false if that process ended without one. What the process
// sets for itself (the allocator's settings) and the memory it takes stay
// its own.
template <class F, class T = std::invoke_result_t<F>>
bool apart(F&& f, T& out) {
    static_assert(std::is_trivially_copyable_v<T>);
    int fd[2];
    if (pipe(fd) != 0) return false;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        T mine = f();
        ssize_t n = write(fd[1], &mine, sizeof mine);
        _exit(n == ssize_t(sizeof mine) ? 0 : 1);
    }
    close(fd[1]);
    T got;
    size_t have = 0;
    while (pid > 0 && have < sizeof got) {
        ssize_t n = read(fd[0], reinterpret_cast<char*>(&got) + have, sizeof got - have);
        if (n <= 0) break;
        have += size_t(n);
    }
    close(fd[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    if (have != sizeof got) return false;
    out = got;
    return true;
}

// A line of /proc/self/status ("VmHWM", "VmRSS") in MiB; -1 if unknown.
inline double statusMiB(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kib = -1;
    size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kib = std::atof(line + n + 1);
            break;
        }
    std::fclose(f);
    return kib < 0 ? -1 : kib / 1024.0;
}

}  // namespace bench
