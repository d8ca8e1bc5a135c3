/*
 * Runs the game for tests, either inside the test process through an engine stepped one frame at a
 * time, or as a child process whose exit code and stderr are collected. Input helpers build one
 * frame's input and pass it to Game::frame, which throws once the engine says the game is over.
 * Other helpers write edited game data into a temporary folder, join and compare pictures, and
 * look things up in JSON dumps. Lookups that find nothing mostly throw with the missing name, so a
 * test stops at the cause.
 */
#include "tests/support/hub_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "Game/binding/record.h"
#include "engine/error.h"
#include "engine/ids.h"
#include "platform/picture_file.h"
#include "platform/png.h"

namespace hub {

namespace fs = std::filesystem;

// Checks run from the front of the address to its end and the first failure gives the text, so
// each check can rely on the ones before it.
std::string addressFault(const std::string& a, const std::string& file) {
    const std::string scheme = "https://";
    if (a.compare(0, scheme.size(), scheme) != 0) return "it does not start with " + scheme;
    if (a.find(' ') != std::string::npos) return "it holds a space";
    // The search starts behind the scheme, whose own slashes would match otherwise. A slash found
    // right there means an empty host.
    size_t hostEnd = a.find('/', scheme.size());
    if (hostEnd == std::string::npos || hostEnd == scheme.size()) return "it names no host";
    std::string rest = a.substr(hostEnd);
    if (rest.find("//") != std::string::npos) return "it has \"//\" after the host";
    if (rest != kDocumentPath + file)
        return "its path is " + rest + ", not " + kDocumentPath + file;
    return "";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces what the file held. A failed open is caught by the same check, since writing to an
// unopened stream leaves it failed.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error(path + ": cannot be written");
}

Scratch::Scratch() {
    std::string tmpl = (fs::temp_directory_path() / "hubs_test_XXXXXX").string();
    // mkdtemp fills in the six X in place, so afterwards tmpl holds the name of the folder it
    // made.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder in " + tmpl);
    dir_ = tmpl;
}

Scratch::~Scratch() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor. Symbolic
    // links are removed themselves, not followed, so a linked sprites folder keeps its contents.
    fs::remove_all(dir_, ec);
}

EditedData::EditedData(const std::function<std::string(std::string)>& edit) {
    writeFile(gameFile(), edit(readFile(kGameFile)));
    fs::create_directory_symlink(fs::path(GAME_BINARY_DIR) / "sprites", scratch_.path("sprites"));
}

// Swaps the whole line apart from its indent, not just the matched start: with start "speed" and
// with "speed 60", "  speed 30 x" becomes "  speed 60". Exactly one line must match, and the
// result ends in a newline even if the text did not.
std::string replaceLine(const std::string& text, const std::string& start,
                        const std::string& with) {
    std::istringstream in(text);
    std::string out, line;
    int found = 0;
    while (std::getline(in, line)) {
        // Blank lines give npos and are copied as they are; compare would throw on that position.
        size_t lead = line.find_first_not_of(' ');
        if (lead != std::string::npos && line.compare(lead, start.size(), start) == 0) {
            ++found;
            line = line.substr(0, lead) + with;
        }
        out += line + "\n";
    }
    if (found != 1)
        throw std::runtime_error(std::to_string(found) + " lines of the game data start with \"" +
                                 start + "\"");
    return out;
}

// ---------------------------------------------------------------- the game

Game::Game(const std::string& gameFile) {
    eng::Options opts;
    opts.initRecord = &InitLLVM;
    opts.headless = true;
    opts.gameFile = gameFile;
    engine_ = std::make_unique<eng::Engine>(opts);
    // Set before load and start, so that anything they trace is kept too. The callback holds this
    // object's address.
    engine_->onTrace = [this](const std::string& kind, const std::string& text) {
        trace_.emplace_back(kind, text);
    };
    engine_->load();
    engine_->start();
}

Game::~Game() = default;

void Game::frame(const eng::FrameInput& in) {
    // The step is one frame's share of a second: a speed of 50 gives 0.02.
    if (!engine_->frame(in, 1.0 / engine_->data().speed))
        throw std::runtime_error("the game has ended");
}

void Game::idle(int frames) {
    for (int i = 0; i < frames; ++i) frame();
}

namespace {
eng::FrameInput at(double x, double y) {
    eng::FrameInput in;
    in.moved = true;
    in.windowX = x;
    in.windowY = y;
    return in;
}
}  // namespace

void Game::move(double x, double y) { frame(at(x, y)); }

void Game::press(double x, double y) {
    eng::FrameInput in = at(x, y);
    in.pressedButtons = {1};
    frame(in);
}

void Game::release(double x, double y) {
    eng::FrameInput in = at(x, y);
    in.releasedButtons = {1};
    frame(in);
}

// Takes two frames, so the game sees the press and the release in separate steps.
void Game::click(double x, double y) {
    press(x, y);
    release(x, y);
}

// An unknown name throws before the engine is asked. The room is compared after one frame, so
// ending that frame in a different room also throws.
void Game::goTo(const std::string& room) {
    engine_->roomGoto(eng::RoomIndex(roomIndex(room)));
    frame();
    if (this->room() != room)
        throw std::runtime_error("asked for " + room + ", the game is in " + this->room());
}

void Game::goTo(const std::string& room, int language) {
    // Set before the change of room, so code that runs as the room starts already sees the
    // language.
    setGlobal("current_language", language);
    goTo(room);
}

std::string Game::room() const {
    return engine_->data().rooms[static_cast<size_t>(engine_->room().v)].name;
}

int Game::roomIndex(const std::string& room) const {
    int r = engine_->data().findRoom(room);
    if (r < 0) throw std::runtime_error("the game data has no room " + room);
    return r;
}

Instance& Game::inst(int id) {
    Instance* i = engine_->findInstance(eng::InstanceId(id));
    if (!i) throw std::runtime_error("room " + room() + " has no instance " + std::to_string(id));
    return *i;
}

eng::VarId Game::own(const std::string& name) const {
    eng::VarId v = engine_->ownVarByName(name);
    if (!v.valid()) throw std::runtime_error("the game has no variable " + name);
    return v;
}

Value Game::var(int id, const std::string& name) {
    // Own variables are numbered from kFirstOwnVarId while slots count from 0, so the id
    // kFirstOwnVarId + 3 reads slot 3. own() has already thrown for an unknown name.
    return inst(id).ownSlots()[static_cast<size_t>(own(name).v - eng::kFirstOwnVarId)];
}

Value Game::global(const std::string& name) {
    return engine_->global().ownSlots()[static_cast<size_t>(own(name).v - eng::kFirstOwnVarId)];
}

void Game::setGlobal(const std::string& name, const Value& v) {
    engine_->global().set(own(name), v);
}

eng::Engine::Layer& Game::layer(const std::string& name) {
    eng::Engine::Layer* l = engine_->layerByName(name);
    if (!l) throw std::runtime_error("room " + room() + " has no layer " + name);
    return *l;
}

std::vector<std::string> Game::traced(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& [k, text] : trace_)
        if (k == kind) out.push_back(text);
    return out;
}

// ---------------------------------------------------------------- pictures

namespace {
// The pixel's colour, opaque, as 0xRRGGBB.
uint32_t pixel(const plat::Image& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") lies outside the " + std::to_string(img.w) + " x " +
                                std::to_string(img.h) + " picture");
    // Rows follow each other with four bytes a pixel: in a picture 320 wide, (2, 1) starts at byte
    // (320 + 2) * 4 = 1288. The fourth byte is left out of the result.
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.w) + static_cast<size_t>(x)) *
                  4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
}  // namespace

plat::Image readPng(const std::string& path) {
    std::string bytes = readFile(path);
    plat::Image img;
    std::string err;
    if (!plat::decodePng(bytes.data(), bytes.size(), img, err))
        throw std::runtime_error(path + ": " + err);
    return img;
}

plat::Image readPictureFile(const std::string& path) {
    std::string bytes = readFile(path);
    plat::Image img;
    std::string err;
    switch (plat::readPicture(bytes.data(), bytes.size(), img, err)) {
        case plat::PictureRead::Done: return img;
        // A format the picture reader does not handle is tried as PNG, whose decoder then reports
        // any error.
        case plat::PictureRead::Unsupported: return readPng(path);
        default: throw std::runtime_error(path + ": " + err);
    }
}

// One unnumbered file wins over numbered ones, and any .pix over .png. Numbers count from 0 up to
// the first gap: with -0, -1 and -3 present, two files are returned.
std::vector<std::string> packedFiles(const std::string& spritesDir, const std::string& sprite) {
    const std::string base = spritesDir + "/" + sprite;
    for (const char* ext : {".pix", ".png"}) {
        if (std::filesystem::exists(base + ext)) return {base + ext};
        std::vector<std::string> files;
        for (int k = 0; std::filesystem::exists(base + "-" + std::to_string(k) + ext); ++k)
            files.push_back(base + "-" + std::to_string(k) + ext);
        if (!files.empty()) return files;
    }
    return {};
}

// Joins the parts from left to right in file order. They must share one height, because the strip
// takes its height from the last part read.
plat::Image packedStrip(const std::string& spritesDir, const std::string& sprite) {
    std::vector<plat::Image> parts;
    plat::Image strip;
    for (const std::string& f : packedFiles(spritesDir, sprite)) {
        parts.push_back(readPictureFile(f));
        strip.w += parts.back().w;
        strip.h = parts.back().h;
    }
    if (parts.empty()) throw std::runtime_error(spritesDir + ": no picture of " + sprite);
    strip.rgba.resize(size_t(strip.w) * size_t(strip.h) * 4);
    int x = 0;
    for (const plat::Image& part : parts) {
        // Copied row by row because the strip's rows are longer than the part's. With parts 10 and
        // 20 wide, row 1 of the second starts at pixel 1 * 30 + 10 = 40.
        for (int y = 0; y < part.h; ++y)
            std::copy_n(part.rgba.begin() + ptrdiff_t(y) * part.w * 4, size_t(part.w) * 4,
                        strip.rgba.begin() + (ptrdiff_t(y) * strip.w + x) * 4);
        x += part.w;
    }
    return strip;
}

// x2 and y2 are exclusive, and alpha is not compared. The pictures may differ in size, but both
// must cover the rectangle or pixel() throws.
int differing(const plat::Image& a, const plat::Image& b, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (pixel(a, x, y) != pixel(b, x, y)) ++n;
    return n;
}

// ---------------------------------------------------------------- the executable

Exec runGame(const std::vector<std::string>& args) {
    Scratch s;
    std::string errFile = s.path("stderr");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + kGameExecutable);
    if (pid == 0) {
        int out = open("/dev/null", O_WRONLY);
        // stderr goes to a file rather than a pipe, so the child cannot block on a full pipe while
        // the parent just waits.
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) dup2(out, 1);
        if (err >= 0) dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(kGameExecutable.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // Set in the child, so the test process keeps its own environment; SDL then needs no sound
        // device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips destructors and exit handlers, so the child does
        // not remove the parent's scratch folder; the parent sees code 127.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Exec e;
    // A child ended by a signal has no exit status, so the code keeps its initial value.
    if (WIFEXITED(status)) e.code = WEXITSTATUS(status);
    std::error_code ec;
    if (fs::exists(errFile, ec)) e.err = readFile(errFile);
    return e;
}

namespace {

using Ordered = nlohmann::ordered_json;

// The ordered JSON type keeps members in written order, which both the search and the text dumped
// again depend on.
Ordered parseDump(const std::string& text) {
    try {
        return Ordered::parse(text);
    } catch (const Ordered::parse_error& e) {
        throw std::runtime_error(std::string("the dump is not JSON: ") + e.what());
    }
}

std::string elementWhere(const std::string& dump, const char* list, const char* key,
                         const Ordered& value, const std::string& what) {
    Ordered d = parseDump(dump);
    // contains comes first because indexing a missing key would insert it here, and is not allowed
    // on the const elements below.
    if (d.is_object() && d.contains(list) && d[list].is_array())
        for (const Ordered& e : d[list])
            if (e.is_object() && e.contains(key) && e[key] == value) return e.dump();
    throw std::runtime_error("the dump has no " + what);
}

// Searches depth first, so a nested member can win over a later outer one: "x" in
// {"a":{"x":1},"x":2} gives 1. The pointer is good as long as j lives.
const Ordered* findMember(const Ordered& j, const std::string& key) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == key) return &it.value();
            if (const Ordered* f = findMember(it.value(), key)) return f;
        }
    } else if (j.is_array()) {
        for (const Ordered& e : j)
            if (const Ordered* f = findMember(e, key)) return f;
    }
    return nullptr;
}

}  // namespace

std::string dumpLine(const std::string& dump, int id) {
    return elementWhere(dump, "instances", "id", id, "instance " + std::to_string(id));
}

std::string dumpLayerLine(const std::string& dump, const std::string& layer) {
    return elementWhere(dump, "layers", "name", layer, "layer " + layer);
}

// Gives the value as JSON text, so a string comes back with its quotes and 5 as plain 5.
std::string field(const std::string& line, const std::string& key) {
    const Ordered j = parseDump(line);
    if (const Ordered* f = findMember(j, key)) return f->dump();
    throw std::runtime_error("no field " + key + " in: " + j.dump());
}

}  // namespace hub
