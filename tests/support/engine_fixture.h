// A small game for the engine's tests: objects declared as data, whose
// events log what ran; a binding record of the test's own; the game data
// written to a temporary folder; a headless engine driven frame by frame.
//
//   fx::TestGame g;
//   g.sprite("box frames 1 size 10 10");
//   g.object("a", {{EventKind::Step}}, "sprite box");
//   g.room("r1", R"(layer "L" depth 0
//                   instance 100001 a layer "L" at 0 0)");
//   g.start();
//   g.frame();
//   EXPECT_EQ(fx::takeLog(), (Log{"a:Step:100001"}));
#pragma once

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/render.h"

namespace fx {

using eng::EventKind;
using eng::Instance;
using eng::Value;
using Log = std::vector<std::string>;

// One event of a test object. Without code the event only logs itself.
struct Event {
    EventKind kind;
    eng::EventFn fn = nullptr;
    int number = 0;  // the key of a KeyPress
};

// --- for the events' code

// What ran, in order. mark() adds "object:Event:instance id" for the running
// code entry ("object:KeyPress32:id" for a key, "room:creation" for a room's
// creation code); note() adds any text.
Log& log();
Log takeLog();
void mark(const Instance& self);
void note(const std::string& text);

eng::Engine& engine();
Instance& inst(int id);
// A variable of the record by name: own ones keep their fixed ids, engine
// ones carry the ids bound at load.
eng::VarId var(const std::string& name);
// Calls a function by name: through the record's bound index when listed,
// else the engine's table, else the game data's extension declaration.
Value call(const std::string& name, std::initializer_list<Value> args = {});

// --- the game

class TestGame {
public:
    struct RecordVar {
        std::string name;
        int id;  // own: 100000 + position; engine: -1
    };

    TestGame();
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // The game data, written sprites first, then objects, then rooms. The
    // first room added is the first room. Objects take the next free object
    // index unless one is given.
    TestGame& sprite(const std::string& def);  // "box frames 1 size 10 10 ..."
    TestGame& object(const std::string& name, std::vector<Event> events,
                     const std::string& props = "", int index = -1);
    TestGame& room(const std::string& name, const std::string& body, const std::string& props = "",
                   eng::EventFn creation = nullptr);
    TestGame& line(const std::string& topLevel);  // an extension line and the like

    // How the engine loaded next decodes and holds its pictures.
    eng::PictureSettings pictures;

    // The binding record. The defaults serve most tests.
    std::vector<RecordVar> vars;
    std::vector<std::string> funcs;

    std::string text() const;  // the game data as written
    // Writes the game data file and readies the record for an engine to bind.
    void write(const std::string& text);
    void load();  // writes and loads; throws eng::LoadError
    void load(const std::string& text);
    void start();  // loads if needed, then starts the first room
    bool frame(const eng::FrameInput& in = {});
    bool frames(int n);  // n frames without input; false once the game ended

    // One frame's input, in window pixels.
    static eng::FrameInput move(double x, double y);
    static eng::FrameInput press(double x, double y);
    static eng::FrameInput release(double x, double y);
    static eng::FrameInput keys(std::vector<int> down, std::vector<int> up = {});

    eng::Engine& engine() { return *engine_; }
    const Log& console() const { return console_; }
    const std::string& dir() const { return dir_; }
    std::string dataFile() const { return dir_ + "/game.ios"; }
    void writePng(const std::string& relative, const plat::Image& img) const;
    plat::Image screen();  // the output as last drawn

    // The record's init function, for an engine made elsewhere (after write()).
    static eng::InitRecordFn init();
    void fillRecord(eng::SLLVMVars* r);
    std::string labelOf(const std::string& entry) const;

private:
    struct Object {
        std::string name, props;
        int index;
        std::vector<Event> events;
    };
    struct Room {
        std::string name, body, props;
        eng::EventFn creation;
    };
    struct Entry {
        std::string name, label;
        eng::EventFn fn;
    };
    std::vector<Entry> entries() const;

    std::vector<std::string> sprites_, lines_;
    std::vector<Object> objects_;
    std::vector<Room> rooms_;
    std::string dir_;

    // Record storage, stable while the engine runs.
    std::vector<Entry> entries_;
    std::vector<eng::VarNameRecord> varRecs_;
    std::vector<eng::VarNameRecord*> varPtrs_;
    std::vector<eng::FuncNameRecord> funcRecs_;
    std::vector<eng::FuncNameRecord*> funcPtrs_;
    std::vector<eng::ScriptRecord> scripts_;
    std::vector<eng::CodeEntry> code_;
    eng::CallTrace* traceHead_ = nullptr;

    std::unique_ptr<eng::Engine> engine_;
    Log console_;
};

// The game being tested (one at a time).
TestGame& game();

// An opaque colour, as the tests compare pixels.
struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
void PrintTo(const Rgb& c, std::ostream* o);
Rgb pixel(const plat::Image& img, int x, int y);
// A picture of frames of w x h side by side, frame i filled with colours[i].
plat::Image strip(int w, int h, const std::vector<Rgb>& colours);

}  // namespace fx
