// The village houses in this process: the packed game (or an edited copy of
// it) run headless by the engine with the game's own code, entered straight
// into a room in a chosen language and driven frame by frame.
#pragma once

#include "Game/binding/record.h"
#include "Game/common/documents.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Game/common/game.h"
#include "engine/engine.h"

namespace village_test {

inline const std::string kGameFile = GAME_BINARY_DIR "/game.ios";

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error(path + ": cannot be written");
}

// A scratch folder, removed with everything in it.
class Scratch {
public:
    Scratch() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "village_test_XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot make a scratch folder from " + tmpl);
        dir_ = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// Replaces the one line of `text` that is `from` once trimmed (throws unless
// exactly one is); an empty `to` drops the line.
inline std::string replaceLine(const std::string& text, const std::string& from,
                               const std::string& to) {
    std::istringstream in(text);
    std::string out, line;
    int found = 0;
    while (std::getline(in, line)) {
        size_t lead = line.find_first_not_of(' ');
        if (lead != std::string::npos && line.substr(lead) == from) {
            ++found;
            if (to.empty()) continue;
            line = line.substr(0, lead) + to;
        }
        out += line + "\n";
    }
    if (found != 1)
        throw std::runtime_error("expected one line \"" + from + "\", found " +
                                 std::to_string(found));
    return out;
}

struct LineEdit {
    std::string from, to;
};

// A copy of the built game data with edits, beside the built pictures.
class EditedData {
public:
    explicit EditedData(std::initializer_list<LineEdit> edits) {
        std::string text = readFile(kGameFile);
        for (const LineEdit& e : edits) text = replaceLine(text, e.from, e.to);
        writeFile(gameFile(), text);
        std::filesystem::create_directory_symlink(
            std::filesystem::path(GAME_BINARY_DIR) / "sprites", scratch_.path("sprites"));
    }
    std::string gameFile() const { return scratch_.path("game.ios"); }

private:
    Scratch scratch_;
};

class Game {
public:
    explicit Game(const std::string& gameFile = kGameFile) {
        eng::Options opts;
        opts.initRecord = &InitLLVM;
        opts.headless = true;
        opts.gameFile = gameFile;
        engine_ = std::make_unique<eng::Engine>(opts);
        engine_->onTrace = [this](const std::string& kind, const std::string& text) {
            if (kind == "url") urls.push_back(text);
            if (kind == "console") console.push_back(text);
        };
        engine_->load();
        engine_->start();
    }

    eng::Engine& engine() { return *engine_; }

    // Enters `room` in `language`: the room has started, its first Step not yet run.
    void enter(const std::string& room, int language) {
        engine_->global()[game::var::current_language] = language;
        engine_->roomGoto(eng::RoomIndex(roomIndex(room)));
        frame();
        if (roomName() != room)
            throw std::runtime_error("asked for " + room + ", the game is in " + roomName());
    }

    void frame(eng::FrameInput in = {}) {
        if (!engine_->frame(in, 1.0 / engine_->data().speed))
            throw std::runtime_error("the game has ended");
    }
    void move(double x, double y) { frame(at(x, y)); }
    void release(double x, double y) {
        eng::FrameInput in = at(x, y);
        in.releasedButtons = {1};
        frame(in);
    }
    void click(double x, double y) {
        eng::FrameInput in = at(x, y);
        in.pressedButtons = {1};
        frame(in);
        release(x, y);
    }
    // A click on the middle of an instance's picture, wherever it stands now.
    void clickOn(int id) {
        const eng::Instance& i = inst(id);
        const eng::SpriteDef& s = engine_->data().sprites.at(static_cast<size_t>(i.sprite));
        click(i.x + (s.width / 2.0 - s.originX) * i.xscale,
              i.y + (s.height / 2.0 - s.originY) * i.yscale);
    }

    std::string roomName() const {
        return engine_->data().rooms.at(static_cast<size_t>(engine_->room().v)).name;
    }
    int roomIndex(const std::string& room) const {
        int r = engine_->data().findRoom(room);
        if (r < 0) throw std::runtime_error("the game data has no room " + room);
        return r;
    }

    eng::Instance& inst(int id) {
        eng::Instance* i = engine_->findInstance(eng::InstanceId(id));
        if (!i) throw std::runtime_error("no instance " + std::to_string(id) + " in " + roomName());
        return *i;
    }
    eng::Instance& only(const std::string& object) {
        int o = engine_->data().findObject(object);
        if (o < 0) throw std::runtime_error("the game data has no object " + object);
        const auto& all = engine_->instancesOf(eng::ObjectIndex(o));
        if (all.empty()) throw std::runtime_error("no instance of " + object + " in " + roomName());
        return *all.front();
    }
    eng::Engine::Layer& layer(const std::string& name) {
        eng::Engine::Layer* l = engine_->layerByName(name);
        if (!l) throw std::runtime_error(roomName() + " has no layer " + name);
        return *l;
    }
    bool shown(const std::string& name) { return layer(name).visible; }

    std::vector<std::string> urls, console;

private:
    static eng::FrameInput at(double x, double y) {
        eng::FrameInput in;
        in.moved = true;
        in.windowX = x;
        in.windowY = y;
        return in;
    }

    std::unique_ptr<eng::Engine> engine_;
};

// The handbook's address on the document server this build was configured with.
inline const std::string kHandbook =
    std::string(game::docs::server()) +
    "/wp-content/uploads/2021/05/"
    "Farmers-Hand-Book-on-Pig-Production-For-the-small-holders-at-village-level-FAO-Nepal-2009.pdf";

}  // namespace village_test
