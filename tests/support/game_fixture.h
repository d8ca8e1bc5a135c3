// The real game for tests: its packed game data (as built, or an edited copy
// in a scratch folder), the engine running the game's own code headless and
// driven frame by frame, the game executable run as a user would, and small
// readers for what those runs write.
//
//   gt::GameRun run;                 // the title screen, frame 0 not yet run
//   run.click(512, 360);             // the start button: press, then release
//   EXPECT_EQ(run.room(), "r2_main_menu");
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/engine.h"
#include "platform/render.h"

namespace gt {

using eng::EventKind;
using eng::Instance;
using eng::Value;

// The packed game data next to its sprites, as the build makes them.
inline const std::string kGameFile = GAME_BINARY_DIR "/game.ios";
inline const std::string kGameExecutable = GAME_BINARY_DIR "/game";

std::string readText(const std::string& path);  // throws if it cannot be read
void writeText(const std::string& path, const std::string& text);

// --- editing game data text; each throws, naming what it missed

// Replaces the one occurrence of `from` (it must occur exactly once).
std::string replaceOnce(std::string text, const std::string& from, const std::string& to);
// Replaces every occurrence of `from` between "room NAME" and its "end".
std::string editRoom(std::string text, const std::string& room, const std::string& from,
                     const std::string& to);
// Starts the game in `room` instead.
std::string withFirstRoom(std::string text, const std::string& room);
// Appends a room of 1024 x 768 with one layer "Instances" holding `instances`
// ("instance ID OBJECT at X Y ..." lines without the layer part).
std::string withRoom(std::string text, const std::string& room,
                     const std::vector<std::string>& instances);
// The line number (from 1) of the first line that starts with `start`.
int lineOf(const std::string& text, const std::string& start);

// A scratch folder standing in for the game's data folder: game.ios holds
// the given text and sprites/ links to the built pictures. Removed with it.
class DataFolder {
public:
    explicit DataFolder(const std::string& gameData);
    DataFolder();  // the game data as built
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    std::string gameFile() const { return dir_ + "game.ios"; }
    std::string file(const std::string& name) const { return dir_ + name; }
    void put(const std::string& name, const std::string& bytes) const;
    void copyIn(const std::string& from, const std::string& name) const;

private:
    std::string dir_;
};

// Small webm clips made once per test run with the system's ffmpeg.
// Empty when ffmpeg is missing or cannot make them (the caller skips).
struct Clips {
    std::string moving;  // 320 x 240 at 30 frames a second, 1 s, every frame different
    std::string red;     // 320 x 240 of plain red, 0.5 s
    std::string whyNot;  // set when there are none
};
const Clips& clips();

// What the engine traced (FRAME KIND TEXT): rooms, video calls, console lines.
struct Traced {
    int frame;
    std::string kind, text;
};

// One code entry that ran, with the instance it ran on (-5: the global
// object, for a room's creation code).
struct Ran {
    int frame;
    std::string entry;
    int instance;
};

// The code entry name of an object's event (no key number: 0).
std::string entry(const char* object, EventKind kind, int number = 0);

struct RunOptions {
    std::string gameFile = kGameFile;
    // Globals that exist before the first room starts (as a run that set
    // them earlier would leave them).
    std::vector<std::pair<std::string, Value>> globals;
    // Records every code entry that runs (see ran()).
    bool recordEvents = false;
};

// The game in this process: loaded and started; each input call runs frames.
class GameRun {
public:
    explicit GameRun(RunOptions opts = {});
    explicit GameRun(const std::string& gameFile);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    eng::Engine& engine() { return *engine_; }

    // Input, in window pixels (the room's own while the view is 1024 x 768).
    // Each call runs the frames it names; all return whether the game goes on.
    bool frame(eng::FrameInput in = {});
    bool idle(int frames = 1);
    bool move(double x, double y);
    bool press(double x, double y);    // moves there and presses, one frame
    bool release(double x, double y);  // moves there and releases, one frame
    bool click(double x, double y);    // press, then release the next frame
    bool keyDown(int key);
    bool keyUp(int key);
    bool key(int key);               // down, then up the next frame
    bool hold(int key, int frames);  // down, held for `frames` frames in all, still held after
    bool loseSurfaces();             // one frame in which every surface is lost

    bool alive() const { return alive_; }
    std::string room();

    // The current room's instances. inst() throws naming the id and the room.
    Instance& inst(int id);
    Instance* find(int id);
    // An own variable of an instance or of the global object; unset if never assigned.
    Value var(int id, const std::string& name);
    Value global(const std::string& name);
    void setGlobal(const std::string& name, const Value& v);
    // A layer of the current room by name (any case); throws if there is none.
    eng::Engine::Layer& layer(const std::string& name);
    bool shown(const std::string& layerName) { return layer(layerName).visible; }

    // The output as the last drawn frame left it.
    plat::Image screen();

    const std::vector<Traced>& traced() const { return traced_; }
    std::vector<std::string> traced(const std::string& kind) const;  // texts of one kind
    void clearTrace() { traced_.clear(); }
    const std::vector<Ran>& ran() const { return ran_; }
    std::vector<std::string> ranIn(int frame) const;  // entries that ran in that frame
    void clearRan() { ran_.clear(); }

    void noteRan(const std::string& entry, int instance);

private:
    eng::VarId own(const std::string& name);

    std::unique_ptr<eng::Engine> engine_;
    bool alive_ = true;
    std::vector<Traced> traced_;
    std::vector<Ran> ran_;
};

// --- pictures

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
void PrintTo(const Rgb& c, std::ostream* o);
Rgb pixel(const plat::Image& img, int x, int y);  // throws outside the picture
plat::Image readPng(const std::string& path);     // throws naming the file
bool reddish(const Rgb& c);

// --- the frame-grab video player (own variables v: the video, buff: its frames)

// The player's frame buffer's first 320 x 240 pixels, as the last grab left them.
std::vector<uint8_t> videoFrame(GameRun& run, int player);
// With `player` playing: its frames advance; space pauses it on the last
// grabbed frame, which the screen keeps at the points `still`; space again
// plays on.
void expectSpacePausesAndResumes(GameRun& run, int player,
                                 const std::vector<std::pair<int, int>>& still);

// --- the game executable

struct Exec {
    int code = -1;   // exit code; -1 if it did not exit normally
    int signal = 0;  // the signal that ended it, 0 if none
    std::string out, err;
};
// Runs the game with these arguments and waits for it, with the given
// environment variables removed.
Exec runGame(const std::vector<std::string>& args, const std::vector<std::string>& unsetEnv = {});

// Runs the game headless over the folder's data with the input script,
// writing trace.txt, dFRAME.json for each dump and sFRAME.png for each
// screenshot into the folder.
Exec play(const DataFolder& folder, int frames, const std::string& script,
          const std::vector<int>& dumps = {}, const std::vector<int>& screenshots = {});
plat::Image shotAt(const DataFolder& folder, int frame);

using Lines = std::vector<std::string>;
Lines linesOf(const std::string& text);
Lines withWord(const Lines& lines, const std::string& word);  // lines with " WORD " (or ending so)

// A JSON document as the game's dumps write it, read with the JSON library's
// strict parser; the accessors throw naming what they missed. A Json is a
// view into its document, which it keeps alive.
class Json {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    // Throws on anything that is not one valid JSON document (invalid UTF-8
    // included), naming the line and column where it fails.
    static Json parse(const std::string& text);

    Kind kind() const;
    double num() const;
    bool boolean() const;
    const std::string& str() const;
    std::vector<Json> items() const;
    bool has(const std::string& key) const;
    Json operator[](const std::string& key) const;  // throws if missing
    // The element of an array of objects whose `key` is the number `value`.
    Json where(const std::string& key, double value) const;
    Json where(const std::string& key, const std::string& value) const;

    const nlohmann::json& raw() const { return *node_; }

private:
    Json(std::shared_ptr<const nlohmann::json> doc, const nlohmann::json* node)
        : doc_(std::move(doc)), node_(node) {}
    std::shared_ptr<const nlohmann::json> doc_;
    const nlohmann::json* node_;
};
Json dumpAt(const DataFolder& folder, int frame);  // the folder's dFRAME.json

}  // namespace gt
