/*
 * Runs the real game for tests in two ways: inside the test process, where GameRun drives a
 * headless engine frame by frame, and as a child process, whose output, exit state and written
 * files are collected. Either can start from game-data text changed by the edit helpers and put on
 * disk by a DataFolder. When a GameRun records events, the binding record's code entries are
 * rerouted through the shared g_spy, which reports each one to that run and then calls the game's
 * own function. Misuse and missing data throw through fail(), with a message that says what was
 * wrong.
 */
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "Game/binding/record.h"
#include "Game/binding/registry.h"
#include "engine/binding_record.h"
#include "platform/png.h"

// POSIX leaves this declaration to the program. runGame() builds the child's environment from it.
extern char** environ;

namespace gt {

namespace fs = std::filesystem;

namespace {

// Being noreturn, it can end functions that must return a value, such as lineOf() and inst().
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// The path comes back without a trailing slash; DataFolder adds its own.
std::string makeScratchDir(const char* stem) {
    std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "_XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) fail("cannot make a scratch folder from " + tmpl);
    return tmpl;
}

}  // namespace

std::string readText(const std::string& path) {
    // Binary mode keeps the bytes as they are, which readPng() depends on.
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces a file that exists. The folder has to be there already.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) fail(path + ": cannot be written");
}

// ------------------------------------------------------------ data edits

std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at == std::string::npos) fail("game data edit: \"" + from + "\" is not in the game data");
    // Searching again from the next character also catches overlapping matches: "aa" occurs twice
    // in "aaa", so that edit is refused.
    if (text.find(from, at + 1) != std::string::npos)
        fail("game data edit: \"" + from + "\" occurs more than once");
    return text.replace(at, from.size(), to);
}

std::string editRoom(std::string text, const std::string& room, const std::string& from,
                     const std::string& to) {
    // The newline before and the space after make the whole name match at the start of a line, so
    // "r1" does not find "r10".
    size_t begin = text.find("\nroom " + room + " ");
    if (begin == std::string::npos) fail("game data edit: there is no room " + room);
    // The first "end" line after the header closes the room, which keeps the edit out of the rooms
    // that follow.
    size_t end = text.find("\nend\n", begin);
    if (end == std::string::npos) fail("game data edit: room " + room + " has no end");
    std::string body = text.substr(begin, end - begin);
    size_t n = 0;
    // Every occurrence in the room is replaced. The search goes on after the inserted text, so
    // changing "a" to "aa" does not match its own result and still ends.
    for (size_t at = 0; (at = body.find(from, at)) != std::string::npos; at += to.size(), ++n)
        body.replace(at, from.size(), to);
    if (n == 0) fail("game data edit: \"" + from + "\" is not in room " + room);
    return text.replace(begin, end - begin, body);
}

std::string withFirstRoom(std::string text, const std::string& room) {
    size_t at = text.find(" first_room ");
    if (at == std::string::npos) fail("game data edit: the game line names no first room");
    // Skips the 12 characters of " first_room ", both spaces included, to reach the name.
    at += 12;
    size_t end = text.find_first_of(" \n", at);
    return text.replace(at, end - at, room);
}

// The room is appended as it stands, so the text passed in must end with a newline.
std::string withRoom(std::string text, const std::string& room,
                     const std::vector<std::string>& instances) {
    text += "room " + room + " size 1024 768 view 0 0 1024 768\n  layer \"Instances\" depth 500\n";
    for (const std::string& in : instances) {
        size_t at = in.find(" at ");
        if (at == std::string::npos) fail("fixture instance \"" + in + "\" has no position");
        // The layer goes in before the position: "instance 5 a at 10 20" becomes "instance 5 a
        // layer "Instances" at 10 20".
        text += "  " + in.substr(0, at) + " layer \"Instances\"" + in.substr(at) + "\n";
    }
    return text + "end\n";
}

// Lines count from 1, and only the start of a line is compared: in "a\nbc\n" the start "b" gives
// 2.
int lineOf(const std::string& text, const std::string& start) {
    int line = 1;
    for (size_t at = 0; at < text.size(); ++line) {
        if (text.compare(at, start.size(), start) == 0) return line;
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    fail("no line starts with \"" + start + "\"");
}

// ----------------------------------------------------------- data folder

DataFolder::DataFolder(const std::string& gameData) : dir_(makeScratchDir("game_data") + "/") {
    writeText(gameFile(), gameData);
    // A link avoids copying the sprites, and remove_all() in the destructor deletes the link
    // without following it.
    fs::create_directory_symlink(fs::path(GAME_BINARY_DIR) / "sprites", fs::path(dir_) / "sprites");
}

DataFolder::DataFolder() : DataFolder(readText(kGameFile)) {}

DataFolder::~DataFolder() {
    // With an error code, a folder that cannot be removed does not make the destructor throw.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

void DataFolder::put(const std::string& name, const std::string& bytes) const {
    writeText(file(name), bytes);
}

void DataFolder::copyIn(const std::string& from, const std::string& name) const {
    // Overwriting allows a file already in the folder to be replaced, the game data included.
    fs::copy_file(from, file(name), fs::copy_options::overwrite_existing);
}

// ----------------------------------------------------------------- clips

namespace {

// Makes the clips in its constructor and deletes them with their folder. The paths are set only
// when both clips were made; otherwise whyNot gives the reason.
struct ClipFolder {
    Clips clips;
    std::string dir;
    ClipFolder() {
        auto sh = [](const std::string& cmd) {
            // True only for exit status 0. The command's own output is dropped to keep the test
            // log readable.
            return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
        };
        if (!sh("command -v ffmpeg")) {
            clips.whyNot = "ffmpeg is not on PATH";
            return;
        }
        dir = makeScratchDir("game_clips");
        const std::string ff = "ffmpeg -nostdin -loglevel error -y -f lavfi -i ";
        std::string moving = dir + "/moving.webm", red = dir + "/red.webm";
        // One second of a changing pattern at 30 frames a second gives 30 frames; the red clip's
        // half second gives 15.
        if (!sh(ff + "testsrc=size=320x240:rate=30 -t 1 -c:v libvpx -b:v 500k '" + moving + "'") ||
            !sh(ff + "color=c=red:size=320x240:rate=30 -t 0.5 -c:v libvpx '" + red + "'")) {
            clips.whyNot = "ffmpeg could not make the test clips";
            return;
        }
        clips.moving = moving;
        clips.red = red;
    }
    ~ClipFolder() {
        std::error_code ec;
        // The folder name is still empty if ffmpeg was not found, and then there is nothing to
        // remove.
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

}  // namespace

const Clips& clips() {
    // Built on the first call and kept until the process exits, so the clips are encoded at most
    // once per process.
    static ClipFolder folder;
    return folder.clips;
}

// ------------------------------------------------------------- event spy

namespace {

// The game's code entries with every event routed through spyEvent, which
// records the entry and then runs the game's own function.
struct Spy {
    // The engine is handed this copy in place of the game's table, so it must stay unchanged while
    // that engine lives. Another recording run refills it, which allows only one such run at a
    // time.
    std::vector<eng::CodeEntry> entries;
    // Runs parallel to entries; null where an entry has no function.
    std::vector<eng::EventFn> originals;
    std::unordered_map<std::string, int> byName;
    // Null until the recording GameRun has loaded its data, and again once that run is destroyed.
    GameRun* run = nullptr;
};
Spy g_spy;

void spyEvent(eng::Instance& self, eng::Instance& other) {
    // All rerouted events share this one function, so the name of the running entry is what tells
    // them apart.
    const std::string name = eng::Engine::current().runningEntry();
    auto it = g_spy.byName.find(name);
    if (it == g_spy.byName.end()) fail("the spy does not know code entry " + name);
    // Without a run nothing is noted, but the game's function below is still called.
    if (g_spy.run) g_spy.run->noteRan(name, self.id().v);
    g_spy.originals[static_cast<size_t>(it->second)](self, other);
}

void spyInit(eng::SLLVMVars* vars) {
    // The game fills the record first, since the copy below is taken from its table.
    InitLLVM(vars);
    g_spy.entries.assign(vars->codeEntries, vars->codeEntries + vars->codeEntryCount);
    g_spy.originals.assign(g_spy.entries.size(), nullptr);
    g_spy.byName.clear();
    for (size_t i = 0; i < g_spy.entries.size(); ++i) {
        eng::CodeEntry& e = g_spy.entries[i];
        g_spy.byName[e.name] = static_cast<int>(i);
        // An entry without a function stays null, so the engine sees it just as the game declared
        // it.
        if (e.fn) {
            g_spy.originals[i] = e.fn;
            e.fn = spyEvent;
        }
    }
    // Only the record is pointed at the copy; the game's own table keeps its functions.
    vars->codeEntries = g_spy.entries.data();
}

}  // namespace

std::string entry(const char* object, EventKind kind, int number) {
    return game::eventEntryName(object, kind, number);
}

// --------------------------------------------------------------- the run

GameRun::GameRun(const std::string& gameFile) : GameRun(RunOptions{gameFile, {}, false}) {}

GameRun::GameRun(RunOptions opts) {
    eng::Options o;
    o.gameFile = opts.gameFile;
    o.headless = true;
    o.initRecord = opts.recordEvents ? spyInit : &InitLLVM;
    engine_ = std::make_unique<eng::Engine>(o);
    engine_->load();
    // Set after the load and before the start, so events are recorded from the start of the first
    // room on.
    if (opts.recordEvents) g_spy.run = this;
    // This hook is also set after the load, so traced() holds nothing from the loading itself.
    engine_->onTrace = [this](const std::string& kind, const std::string& text) {
        traced_.push_back({engine_->frameNumber(), kind, text});
    };
    // Globals are set before the first room starts, so code that runs at the start already sees
    // the test's values.
    for (auto& [name, value] : opts.globals) setGlobal(name, value);
    engine_->start();
}

GameRun::~GameRun() {
    // The spy lets go before the engine is destroyed, because noteRan() reads engine_. The
    // comparison leaves another run's registration alone.
    if (g_spy.run == this) g_spy.run = nullptr;
    engine_.reset();
}

void GameRun::noteRan(const std::string& name, int instance) {
    ran_.push_back({engine_->frameNumber(), name, instance});
}

bool GameRun::frame(eng::FrameInput in) {
    // Going on after the end is an error in the test, so it throws instead of returning false
    // again.
    if (!alive_) fail("the game has already ended: no further frame can run");
    // Each call advances the game by one frame's time at the speed the data gives, not by real
    // time.
    alive_ = engine_->frame(in, 1.0 / engine_->data().speed);
    return alive_;
}

// Unlike frame(), it may be called after the end: it then runs nothing and returns false.
bool GameRun::idle(int frames) {
    for (int i = 0; i < frames && alive_; ++i) frame();
    return alive_;
}

bool GameRun::move(double x, double y) {
    eng::FrameInput in;
    in.moved = true;
    in.windowX = x;
    in.windowY = y;
    return frame(in);
}

bool GameRun::press(double x, double y) {
    eng::FrameInput in;
    in.moved = true;
    in.windowX = x;
    in.windowY = y;
    in.pressedButtons = {1};
    return frame(in);
}

bool GameRun::release(double x, double y) {
    eng::FrameInput in;
    in.moved = true;
    in.windowX = x;
    in.windowY = y;
    in.releasedButtons = {1};
    return frame(in);
}

// Takes two frames. If the press ends the game, the release is skipped, as another frame would
// throw.
bool GameRun::click(double x, double y) { return press(x, y) && release(x, y); }

bool GameRun::keyDown(int k) {
    eng::FrameInput in;
    in.keysDown = {k};
    return frame(in);
}

bool GameRun::keyUp(int k) {
    eng::FrameInput in;
    in.keysUp = {k};
    return frame(in);
}

// The key goes down in one frame and up in the next, so a successful call takes two frames.
bool GameRun::key(int k) { return keyDown(k) && keyUp(k); }

// The frame of the key press counts: hold(k, 5) is one frame with the press and four idle ones. No
// release is sent; that takes a keyUp().
bool GameRun::hold(int k, int frames) { return keyDown(k) && idle(frames - 1); }

bool GameRun::loseSurfaces() {
    eng::FrameInput in;
    in.loseSurfaces = true;
    return frame(in);
}

std::string GameRun::room() {
    return engine_->data().rooms[static_cast<size_t>(engine_->room().v)].name;
}

Instance* GameRun::find(int id) { return engine_->findInstance(eng::InstanceId(id)); }

// For tests that need the instance to exist; find() returns null instead of throwing.
Instance& GameRun::inst(int id) {
    if (Instance* i = find(id)) return *i;
    fail("instance " + std::to_string(id) + " is not in room " + room());
}

eng::VarId GameRun::own(const std::string& name) {
    eng::VarId v = engine_->ownVarByName(name);
    if (!v.valid()) fail(name + " is not one of the game's variables");
    return v;
}

Value GameRun::var(int id, const std::string& name) {
    Instance& i = inst(id);
    // Own variables have consecutive ids, so the offset from the first id is the slot: id
    // kFirstOwnVarId + 3 is slot 3.
    return i.ownSlots()[static_cast<size_t>(own(name).v - eng::kFirstOwnVarId)];
}

Value GameRun::global(const std::string& name) {
    // The global instance numbers its slots in the same way as the others.
    return engine_->global().ownSlots()[static_cast<size_t>(own(name).v - eng::kFirstOwnVarId)];
}

void GameRun::setGlobal(const std::string& name, const Value& v) {
    engine_->global().set(own(name), v);
}

eng::Engine::Layer& GameRun::layer(const std::string& name) {
    if (eng::Engine::Layer* l = engine_->layerByName(name)) return *l;
    fail("room " + room() + " has no layer " + name);
}

plat::Image GameRun::screen() {
    plat::Image img;
    if (!engine_->renderer().readPixels(img)) fail("cannot read the game's output");
    return img;
}

std::vector<std::string> GameRun::traced(const std::string& kind) const {
    std::vector<std::string> out;
    for (const Traced& t : traced_)
        if (t.kind == kind) out.push_back(t.text);
    return out;
}

// Entry names in the order they ran, with repeats. Empty unless the run was made with
// recordEvents.
std::vector<std::string> GameRun::ranIn(int frame) const {
    std::vector<std::string> out;
    for (const Ran& r : ran_)
        if (r.frame == frame) out.push_back(r.entry);
    return out;
}

// -------------------------------------------------------------- pictures

void PrintTo(const Rgb& c, std::ostream* o) {
    *o << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb pixel(const plat::Image& img, int x, int y) {
    // Checked here because indexing the vector below checks nothing. In a picture 1024 wide, x =
    // 1023 is the last column allowed.
    if (x < 0 || y < 0 || x >= img.w || y >= img.h)
        fail("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
             std::to_string(img.w) + " x " + std::to_string(img.h) + " picture");
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.w) + static_cast<size_t>(x)) *
                  4];
    return {p[0], p[1], p[2]};
}

plat::Image readPng(const std::string& path) {
    std::string bytes = readText(path);
    plat::Image img;
    std::string err;
    if (!plat::decodePng(bytes.data(), bytes.size(), img, err)) fail(path + ": " + err);
    return img;
}

// The limits are exclusive and leave some room around pure red: rgb(254, 0, 0) passes, rgb(200, 0,
// 0) does not.
bool reddish(const Rgb& c) { return c.r > 200 && c.g < 70 && c.b < 70; }

// ------------------------------------------------------------ video player

std::vector<uint8_t> videoFrame(GameRun& run, int player) {
    eng::Engine::Buffer* b = run.engine().buffer(run.var(player, "buff").whole());
    if (!b) fail("the player's buffer does not exist");
    // Copies one 320 x 240 frame of four bytes a pixel, 307200 bytes, so a frame kept for
    // comparison does not change as the video plays on. The buffer must be at least that large.
    return std::vector<uint8_t>(b->data, b->data + 320 * 240 * 4);
}

// The video must already be playing, and its clip must change from frame to frame, or the first
// comparison fails.
void expectSpacePausesAndResumes(GameRun& run, int player,
                                 const std::vector<std::pair<int, int>>& still) {
    const double v = run.var(player, "v").num();
    run.idle(2);
    std::vector<uint8_t> a = videoFrame(run, player);
    run.idle(4);
    EXPECT_NE(videoFrame(run, player), a) << "frames advance while it plays";

    run.key(eng::key::Space);
    EXPECT_TRUE(run.engine().video().isPaused(v));
    // Taken after the key's two frames, so the pause has already been applied.
    std::vector<uint8_t> paused = videoFrame(run, player);
    plat::Image before = run.screen();
    run.idle(8);
    EXPECT_EQ(videoFrame(run, player), paused);
    plat::Image after = run.screen();
    // Only the points the caller names are compared on screen, so the rest of the room may keep
    // moving during the pause.
    for (auto [x, y] : still) EXPECT_EQ(pixel(after, x, y), pixel(before, x, y)) << x << "," << y;

    run.key(eng::key::Space);
    EXPECT_TRUE(run.engine().video().isPlaying(v));
    run.idle(4);
    // Compared with the paused frame, to show that the picture itself moves on and not just the
    // player's state.
    EXPECT_NE(videoFrame(run, player), paused);
}

// ------------------------------------------------------------ executable

Exec runGame(const std::vector<std::string>& args, const std::vector<std::string>& unsetEnv) {
    const std::string dir = makeScratchDir("game_exec");
    const std::string out = dir + "/out", err = dir + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files rather than pipes, so the child cannot block on a full pipe while this
    // process waits for it.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{kGameExecutable};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of "all", which must not change until the child has
    // been started.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** v = environ; *v; ++v) {
        std::string_view entry(*v);
        bool drop = false;
        // Only a whole name followed by "=" matches: "HOME" drops "HOME=/x" but keeps
        // "HOMEPAGE=y".
        for (const std::string& name : unsetEnv)
            drop = drop || (entry.starts_with(name) && entry.size() > name.size() &&
                            entry[name.size()] == '=');
        if (!drop) env.push_back(*v);
    }
    env.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, which is why rc and not errno goes to strerror
    // below.
    int rc = posix_spawn(&pid, kGameExecutable.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    Exec e;
    if (rc != 0) {
        fs::remove_all(dir);
        fail("cannot start " + kGameExecutable + ": " + std::strerror(rc));
    }
    int status = 0;
    // Waits without a time limit. The output is read afterwards, when the child has finished
    // writing it.
    waitpid(pid, &status, 0);
    // An exit sets the code and a signal sets the signal; the other field keeps its default.
    if (WIFEXITED(status)) e.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
    e.out = readText(out);
    e.err = readText(err);
    fs::remove_all(dir);
    return e;
}

Exec play(const DataFolder& folder, int frames, const std::string& script,
          const std::vector<int>& dumps, const std::vector<int>& screenshots) {
    folder.put("input.txt", script);
    std::vector<std::string> args{"-game",
                                  folder.gameFile(),
                                  "--headless",
                                  "--frames",
                                  std::to_string(frames),
                                  "--input",
                                  folder.file("input.txt"),
                                  "--trace",
                                  folder.file("trace.txt")};
    // Frame 5 becomes "5:" followed by the path of d5.json in the folder, the name dumpAt() looks
    // for.
    for (int f : dumps)
        args.insert(args.end(), {"--dump", std::to_string(f) + ":" +
                                               folder.file("d" + std::to_string(f) + ".json")});
    // Named in the same way for shotAt(): frame 5 is written to s5.png.
    for (int f : screenshots)
        args.insert(args.end(),
                    {"--screenshot",
                     std::to_string(f) + ":" + folder.file("s" + std::to_string(f) + ".png")});
    return runGame(args);
}

plat::Image shotAt(const DataFolder& folder, int frame) {
    // The frame must have been among the screenshots given to play(); otherwise reading the file
    // throws.
    return readPng(folder.file("s" + std::to_string(frame) + ".png"));
}

Lines linesOf(const std::string& text) {
    Lines out;
    // Only lines closed by a newline count, so "a\nb" gives just "a".
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        out.push_back(text.substr(at, nl - at));
    return out;
}

Lines withWord(const Lines& lines, const std::string& word) {
    Lines out;
    for (const std::string& l : lines)
        if (l.find(" " + word + " ") != std::string::npos || l.ends_with(" " + word))
            out.push_back(l);
    return out;
}

// ------------------------------------------------------------------ JSON

Json Json::parse(const std::string& text) {
    try {
        // Each Json shares ownership of the whole document, so a node stays valid after the Json
        // it was taken from is gone.
        auto doc = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
        return Json(doc, doc.get());
    } catch (const nlohmann::json::parse_error& e) {
        // Malformed text ends in the same runtime_error as the other failures, with the parser's
        // message.
        fail(std::string("JSON: ") + e.what());
    }
}

Json::Kind Json::kind() const {
    switch (node_->type()) {
        case nlohmann::json::value_t::boolean: return Kind::Bool;
        // The library's three number types count as one kind, so 1 and 1.0 are both numbers to a
        // test.
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return Kind::Number;
        case nlohmann::json::value_t::string: return Kind::String;
        case nlohmann::json::value_t::array: return Kind::Array;
        case nlohmann::json::value_t::object: return Kind::Object;
        default: return Kind::Null;
    }
}
double Json::num() const {
    if (!node_->is_number()) fail("JSON: not a number: " + node_->dump());
    return node_->get<double>();
}
bool Json::boolean() const {
    if (!node_->is_boolean()) fail("JSON: not true or false: " + node_->dump());
    return node_->get<bool>();
}
// The reference leads into the shared document and is valid as long as some Json still holds that
// document.
const std::string& Json::str() const {
    if (!node_->is_string()) fail("JSON: not a string: " + node_->dump());
    return node_->get_ref<const std::string&>();
}
std::vector<Json> Json::items() const {
    if (!node_->is_array()) fail("JSON: not an array");
    std::vector<Json> out;
    for (const nlohmann::json& j : *node_) out.push_back(Json(doc_, &j));
    return out;
}
// False, not an error, for a node that is no object, which lets where() pass over such elements.
bool Json::has(const std::string& key) const { return node_->is_object() && node_->contains(key); }
Json Json::operator[](const std::string& key) const {
    if (!node_->is_object()) fail("JSON: not an object, no member " + key);
    auto it = node_->find(key);
    if (it == node_->end()) fail("JSON: no member " + key);
    return Json(doc_, &*it);
}
// Returns the first match and compares exactly, without a tolerance. Elements that lack the key or
// hold another kind there are skipped.
Json Json::where(const std::string& key, double value) const {
    for (const Json& j : items())
        if (j.has(key) && j[key].kind() == Kind::Number && j[key].num() == value) return j;
    fail("JSON: no element whose " + key + " is " + std::to_string(value));
}
Json Json::where(const std::string& key, const std::string& value) const {
    for (const Json& j : items())
        if (j.has(key) && j[key].kind() == Kind::String && j[key].str() == value) return j;
    fail("JSON: no element whose " + key + " is \"" + value + "\"");
}

Json dumpAt(const DataFolder& folder, int frame) {
    return Json::parse(readText(folder.file("d" + std::to_string(frame) + ".json")));
}

}  // namespace gt
