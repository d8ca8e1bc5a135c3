// The real game for the hub tests: the packed game data run in this process
// by a headless engine with the game's own code, driven frame by frame; the
// game executable run as a player's scripted session; and small readers for
// what those runs leave behind.
//
//   hub::Game g;                    // the title screen has started
//   g.goTo("r3_village");           // the village has started, not yet stepped
//   g.move(705, 230);               // one frame with the pointer over house 4
//   EXPECT_EQ(g.frameOf(100202), 4);
#pragma once

#include "Game/common/documents.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/render.h"

namespace hub {

using eng::Instance;
using eng::Value;

inline const std::string kGameFile = GAME_BINARY_DIR "/game.ios";
inline const std::string kGameExecutable = GAME_BINARY_DIR "/game";
// The document server this build was configured with.
inline const std::string kServer = game::docs::server();
inline const std::string kDocumentPath = "/wp-content/uploads/2021/05/";
// Checks a document address, "https://HOST/wp-content/uploads/2021/05/FILE":
// says what is wrong with it, or "".
std::string addressFault(const std::string& address, const std::string& file);

// Points in room pixels (the window's own: the views are 1024 x 768).
struct Point {
    double x, y;
};
inline constexpr Point kTitleStart{512, 360};
inline constexpr Point kTitleLanguage{512, 440};
inline constexpr Point kMenuVillage{300, 500};
inline constexpr Point kMenuTown{470, 270};
inline constexpr Point kMenuCity{740, 120};

std::string readFile(const std::string& path);  // throws naming the file
void writeFile(const std::string& path, const std::string& text);

// A scratch folder, removed with everything in it.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// The built game data with `edit` applied to its text, in a scratch folder
// whose sprites/ is the build's.
class EditedData {
public:
    explicit EditedData(const std::function<std::string(std::string)>& edit);
    std::string gameFile() const { return scratch_.path("game.ios"); }

private:
    Scratch scratch_;
};
// Replaces the one line that starts with `start` (throws unless exactly one does).
std::string replaceLine(const std::string& text, const std::string& start, const std::string& with);

// The game in this process: loaded and started in its first room.
class Game {
public:
    explicit Game(const std::string& gameFile = kGameFile);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    eng::Engine& engine() { return *engine_; }

    // Each runs one frame (click: two, press then release).
    void frame(const eng::FrameInput& in = {});
    void idle(int frames);
    void move(double x, double y);
    void press(double x, double y);
    void release(double x, double y);
    void click(double x, double y);
    void click(Point p) { click(p.x, p.y); }

    // Asks for a room the way the game does and runs the frame that enters
    // it: the room has started, its first Step has not run yet.
    void goTo(const std::string& room);
    // goTo with the language set first (as the title's button leaves it).
    void goTo(const std::string& room, int language);

    std::string room() const;
    int roomIndex(const std::string& room) const;  // throws if the data has none

    Instance& inst(int id);  // throws naming the id and the room
    double frameOf(int id) { return inst(id).imageIndex; }
    bool visible(int id) { return inst(id).visible; }
    Value var(int id, const std::string& name);  // an own variable; unset if never set
    Value global(const std::string& name);
    void setGlobal(const std::string& name, const Value& v);
    eng::Engine::Layer& layer(const std::string& name);  // throws if the room has none
    bool shown(const std::string& layerName) { return layer(layerName).visible; }

    // Traced texts of one kind since the start or the last clear: "url", "room", ...
    std::vector<std::string> traced(const std::string& kind) const;
    void clearTrace() { trace_.clear(); }

private:
    eng::VarId own(const std::string& name) const;

    std::unique_ptr<eng::Engine> engine_;
    std::vector<std::pair<std::string, std::string>> trace_;
};

// --- pictures

plat::Image readPng(const std::string& path);  // throws naming the file
// A picture file of either kind the game reads, a PNG or a packed picture.
plat::Image readPictureFile(const std::string& path);  // throws naming the file
// The packed picture files of a sprite in a packed sprites/ folder: its one
// strip, SPRITE.pix, or its files of a few frames each, SPRITE-0.pix ...
// (or the same as PNG files).
std::vector<std::string> packedFiles(const std::string& spritesDir, const std::string& sprite);
// Its strip of frames, those files side by side again.
plat::Image packedStrip(const std::string& spritesDir, const std::string& sprite);
// How many pixels of the rectangle [x1, x2) x [y1, y2) differ between two pictures.
int differing(const plat::Image& a, const plat::Image& b, int x1, int y1, int x2, int y2);

// --- the game executable

struct Exec {
    int code = -1;  // exit code; -1 if it did not exit normally
    std::string err;
};
Exec runGame(const std::vector<std::string>& args);

// The JSON of the instance `id` or of the layer named `layer` in a dump (read
// with the JSON library's strict parser), and a member of such JSON (the first
// with that key, searched depth first) as compact JSON ("true", "4", "\"Top\"").
std::string dumpLine(const std::string& dump, int id);
std::string dumpLayerLine(const std::string& dump, const std::string& layer);
std::string field(const std::string& line, const std::string& key);

}  // namespace hub
