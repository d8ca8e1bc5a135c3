/*
 * Turns objects, rooms and events declared in a test into game-data text and a matching binding
 * record, then runs them in a headless engine. Loading writes the text to a temporary folder and
 * creates an engine whose init hook reaches the current game through g_game and lets it fill the
 * record. The text and the record refer to the same code entries by position, so both must list
 * them in the order that entries() gives. Events append to a shared log, which a test empties with
 * takeLog().
 */
#include "tests/support/engine_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/error.h"
#include "platform/png.h"

namespace fx {

namespace {

// Set by the TestGame constructor and cleared by its destructor. The init hook and the events are
// plain functions with no argument for the test game, so they find it here.
TestGame* g_game = nullptr;
// Cleared when a TestGame is constructed, not when it is destroyed, so the last game's lines can
// still be read after it is gone.
Log g_log;

// entries() puts this in place of a null event function.
void logged(Instance& self, Instance&) { mark(self); }

void initRecord(eng::SLLVMVars* r) { game().fillRecord(r); }

// Own variables come first, because their ids come from the list's size at that moment: "buf" gets
// kFirstOwnVarId and "value", the seventh, kFirstOwnVarId + 6.
std::vector<TestGame::RecordVar> defaultVars() {
    std::vector<TestGame::RecordVar> v;
    for (const char* n : {"buf", "count", "later", "never", "seen", "surf", "value"})
        v.push_back({n, eng::kFirstOwnVarId + static_cast<int>(v.size())});
    // -1 marks an engine variable, whose real id var() reads from the record.
    for (const char* n : {"x", "y", "visible", "image_index", "image_number", "mouse_x", "mouse_y"})
        v.push_back({n, -1});
    return v;
}

}  // namespace

Log& log() { return g_log; }

// The swap leaves the shared log empty, so each call returns just what was logged since the one
// before.
Log takeLog() {
    Log out;
    out.swap(g_log);
    return out;
}

// The global instance gets the bare label, such as "r1:creation"; others add their id, as in
// "a:Step:100001".
void mark(const Instance& self) {
    std::string label = game().labelOf(engine().runningEntry());
    g_log.push_back(self.isGlobal() ? label : label + ":" + std::to_string(self.id().v));
}

void note(const std::string& text) { g_log.push_back(text); }

TestGame& game() {
    if (!g_game) throw std::logic_error("no test game exists");
    return *g_game;
}

eng::Engine& engine() { return eng::Engine::current(); }

Instance& inst(int id) { return engine().instance(eng::InstanceId(id)); }

eng::VarId var(const std::string& name) {
    for (const TestGame::RecordVar& v : game().vars)
        if (v.name == name) {
            // Engine variables: the id the engine bound into the record.
            if (v.id >= eng::kFirstOwnVarId) return eng::VarId(v.id);
            // The record's list of variables ends with a null pointer, which fillRecord() adds.
            for (eng::VarNameRecord** r = engine().record().vars; *r; ++r)
                if (name == (*r)->name) return eng::VarId((*r)->id);
        }
    throw std::logic_error("the test record has no variable " + name);
}

// -1 means "not found yet", so each later lookup runs only if the earlier ones failed.
Value call(const std::string& name, std::initializer_list<Value> args) {
    eng::Engine& e = engine();
    int index = -1;
    for (eng::FuncNameRecord** f = e.record().funcs; *f && index < 0; ++f)
        if (name == (*f)->name) index = (*f)->index;
    if (index < 0) index = e.functionIndex(name);
    if (index < 0) {
        const auto& ext = e.data().extensionFunctions;
        // An extension function's index is its position past the base: the third declared name
        // gives kExtensionIndexBase + 2.
        for (size_t i = 0; i < ext.size(); ++i)
            if (ext[i] == name) index = eng::kExtensionIndexBase + static_cast<int>(i);
    }
    if (index < 0) throw std::logic_error("no function " + name + " to call");
    return e.callFunction(index, static_cast<int>(args.size()), args.begin());
}

// ------------------------------------------------------------------ the game

TestGame::TestGame() : vars(defaultVars()), funcs{"room_goto", "layer_get_id", "string"} {
    // Thrown before g_game is touched, so the game that already exists stays registered.
    if (g_game) throw std::logic_error("one test game at a time");
    g_game = this;
    g_log.clear();
    std::string tmpl = (std::filesystem::temp_directory_path() / "engine_test_XXXXXX").string();
    // mkdtemp replaces the X's in place, so tmpl then holds the real folder name.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = tmpl;
}

TestGame::~TestGame() {
    // The engine goes first, while g_game and the record storage it was given still exist.
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    g_game = nullptr;
}

TestGame& TestGame::sprite(const std::string& def) {
    sprites_.push_back(def);
    return *this;
}

TestGame& TestGame::object(const std::string& name, std::vector<Event> events,
                           const std::string& props, int index) {
    // One past the highest index so far, without filling gaps: after objects 0 and 7 the next gets
    // 8.
    if (index < 0) {
        index = 0;
        for (const Object& o : objects_) index = std::max(index, o.index + 1);
    }
    objects_.push_back({name, props, index, std::move(events)});
    return *this;
}

TestGame& TestGame::room(const std::string& name, const std::string& body, const std::string& props,
                         eng::EventFn creation) {
    rooms_.push_back({name, body, props, creation});
    return *this;
}

TestGame& TestGame::line(const std::string& topLevel) {
    lines_.push_back(topLevel);
    return *this;
}

// Events come in order of declaration, then the creation code of rooms that have some. The key
// number keeps two KeyPress events of one object apart, as in "a_KeyPress32" and "a_KeyPress13".
std::vector<TestGame::Entry> TestGame::entries() const {
    std::vector<Entry> out;
    for (const Object& o : objects_)
        for (const Event& ev : o.events) {
            std::string kind = eng::eventKindName(ev.kind);
            if (ev.kind == EventKind::KeyPress) kind += std::to_string(ev.number);
            out.push_back({o.name + "_" + kind, o.name + ":" + kind, ev.fn ? ev.fn : logged});
        }
    for (const Room& r : rooms_)
        if (r.creation) out.push_back({r.name + "_creation", r.name + ":creation", r.creation});
    return out;
}

std::string TestGame::text() const {
    std::ostringstream t;
    t << "ios 1\ngame speed 60 first_room " << (rooms_.empty() ? "none" : rooms_.front().name)
      << "\n";
    for (const std::string& l : lines_) t << l << "\n";
    std::vector<Entry> all = entries();
    for (size_t i = 0; i < all.size(); ++i) t << "code " << i << " " << all[i].name << "\n";
    for (const std::string& s : sprites_) t << "sprite " << s << "\n";
    // Counts in the order of entries(). If two objects have two and one events, they use 0, 1 and
    // 2, and the first room with creation code gets 3.
    size_t code = 0;
    for (const Object& o : objects_) {
        t << "object " << o.name << " index " << o.index << (o.props.empty() ? "" : " " + o.props)
          << "\n";
        for (const Event& ev : o.events)
            t << "  event " << eng::eventKindName(ev.kind) << " " << ev.number << " " << code++
              << "\n";
        t << "end\n";
    }
    for (const Room& r : rooms_) {
        t << "room " << r.name << (r.props.empty() ? "" : " " + r.props);
        if (r.creation) t << " creation " << code++;
        t << "\n" << r.body << "\nend\n";
    }
    return t.str();
}

void TestGame::load() { load(text()); }

void TestGame::write(const std::string& text) {
    // The old engine's record points into entries_, so that engine must go before the list is
    // replaced.
    engine_.reset();
    std::ofstream out(dataFile(), std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + dataFile());
    // A snapshot: objects added later reach the record only after another write. Text passed in by
    // a test must number its code to match these entries.
    entries_ = entries();
}

eng::InitRecordFn TestGame::init() { return &initRecord; }

void TestGame::load(const std::string& text) {
    write(text);
    eng::Options opts;
    opts.headless = true;
    opts.initRecord = &initRecord;
    opts.gameFile = dataFile();
    opts.pictures = pictures;
    engine_ = std::make_unique<eng::Engine>(opts);
    console_.clear();
    // Set before the engine loads the data, so console lines traced during that load are kept too.
    engine_->onTrace = [this](const std::string& kind, const std::string& text) {
        if (kind == "console") console_.push_back(text);
    };
    engine_->load();
}

// The record holds pointers into vars, funcs and this object's vectors, so none of them may change
// while an engine uses it.
void TestGame::fillRecord(eng::SLLVMVars* r) {
    varRecs_.clear();
    int own = 0;
    for (const RecordVar& v : vars) {
        varRecs_.push_back({v.name.c_str(), v.id});
        if (v.id >= eng::kFirstOwnVarId) ++own;
    }
    varPtrs_.clear();
    // Pointers are taken only once varRecs_ is full, since a growing vector may move its elements.
    for (auto& v : varRecs_) varPtrs_.push_back(&v);
    varPtrs_.push_back(nullptr);
    funcRecs_.clear();
    for (const std::string& f : funcs) funcRecs_.push_back({f.c_str(), 0});
    funcPtrs_.clear();
    for (auto& f : funcRecs_) funcPtrs_.push_back(&f);
    funcPtrs_.push_back(nullptr);
    scripts_.clear();
    code_.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        scripts_.push_back(
            {entries_[i].name.c_str(), static_cast<int32_t>(eng::kFirstOwnVarId + i)});
    // Needs the finished scripts_, because each code entry keeps the address of the script at its
    // own position.
    for (size_t i = 0; i < entries_.size(); ++i)
        code_.push_back({entries_[i].name.c_str(), entries_[i].fn, nullptr, &scripts_[i]});

    *r = eng::SLLVMVars{};
    // Own variables count for both globals and instances, which makes 7 each with the defaults.
    r->globalVarCount = own;
    r->instanceVarCount = own;
    r->codeEntryCount = static_cast<int32_t>(code_.size());
    r->vars = varPtrs_.data();
    r->funcs = funcPtrs_.data();
    r->codeEntries = code_.data();
    r->callTraceHead = &traceHead_;
}

std::string TestGame::labelOf(const std::string& entry) const {
    for (const Entry& e : entries_)
        if (e.name == entry) return e.label;
    // An unknown entry shows up in the log with a question mark instead of stopping the event.
    return "?" + entry;
}

void TestGame::start() {
    // A game that is already loaded is started as it is, without writing the data again.
    if (!engine_) load();
    engine_->start();
}

bool TestGame::frame(const eng::FrameInput& in) {
    // Time advances by one frame at the data's own speed: 1/60 second for the text that text()
    // writes. The engine must have been loaded.
    return engine_->frame(in, 1.0 / engine_->data().speed);
}

bool TestGame::frames(int n) {
    for (int i = 0; i < n; ++i)
        if (!frame()) return false;
    return true;
}

eng::FrameInput TestGame::move(double x, double y) {
    eng::FrameInput in;
    in.moved = true;
    in.windowX = x;
    in.windowY = y;
    return in;
}

eng::FrameInput TestGame::press(double x, double y) {
    // A press also carries the pointer's position, so no separate move is needed first.
    eng::FrameInput in = move(x, y);
    in.pressedButtons = {1};
    return in;
}

eng::FrameInput TestGame::release(double x, double y) {
    eng::FrameInput in = move(x, y);
    in.releasedButtons = {1};
    return in;
}

eng::FrameInput TestGame::keys(std::vector<int> down, std::vector<int> up) {
    eng::FrameInput in;
    in.keysDown = std::move(down);
    in.keysUp = std::move(up);
    return in;
}

void TestGame::writePng(const std::string& relative, const plat::Image& img) const {
    std::filesystem::path p = std::filesystem::path(dir_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::string err;
    if (!plat::savePng(img, p.string(), err)) throw std::runtime_error(p.string() + ": " + err);
}

plat::Image TestGame::screen() {
    plat::Image img;
    if (!engine_->renderer().readPixels(img)) throw std::runtime_error("cannot read the output");
    return img;
}

// ------------------------------------------------------------------ pixels

void PrintTo(const Rgb& c, std::ostream* o) {
    *o << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

Rgb pixel(const plat::Image& img, int x, int y) {
    // Four bytes per pixel, row by row: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) *
    // 4 = 92. The point must lie inside the picture.
    const uint8_t* p =
        &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.w) + static_cast<size_t>(x)) *
                  4];
    return {p[0], p[1], p[2]};
}

plat::Image strip(int w, int h, const std::vector<Rgb>& colours) {
    plat::Image img{w * static_cast<int>(colours.size()), h, {}};
    img.rgba.resize(static_cast<size_t>(img.w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // With w = 10 and three colours the picture is 30 wide, and x = 25 falls in frame 2.
            const Rgb& c = colours[static_cast<size_t>(x / w)];
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.w) +
                                    static_cast<size_t>(x)) *
                                   4];
            p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g),
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = 255;
        }
    return img;
}

}  // namespace fx
