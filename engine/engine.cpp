#include "engine/engine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/error.h"
#include "engine/files.h"

namespace eng {

namespace {
Engine* g_current = nullptr;

const char* const kBuiltinNames[] = {
    "image_index", "x",          "image_number", "visible",      "mouse_x",
    "mouse_y",     "y",          "image_xscale", "image_yscale", "working_directory",
    "room",        "view_camera"};
static_assert(sizeof(kBuiltinNames) / sizeof(kBuiltinNames[0]) ==
              static_cast<size_t>(Builtin::Count));

int ownIndex(VarId v) { return v.v - kFirstOwnVarId; }
}  // namespace

const char* builtinName(Builtin b) { return kBuiltinNames[static_cast<int>(b)]; }

int builtinFromName(const char* name) {
    for (int i = 0; i < static_cast<int>(Builtin::Count); ++i)
        if (std::strcmp(kBuiltinNames[i], name) == 0) return i;
    return -1;
}

// ---------------------------------------------------------------- variables

Value Instance::get(VarId v) const {
    Engine& e = Engine::current();
    int own = ownIndex(v);
    if (own >= 0) {
        if (own >= static_cast<int>(vars_.size()))
            fatal("variable id " + std::to_string(v.v) + " has no slot");
        const Value& val = vars_[static_cast<size_t>(own)];
        if (!val.isSet()) {
            std::string who = isGlobal() ? "global"
                                         : "instance " + std::to_string(id_.v) + " (" +
                                               e.data().objects[object_.v].name + ")";
            fatal("variable " + e.varName(v) + " of " + who + " read before it was set");
        }
        return val;
    }
    if (v.v < 0 || v.v >= static_cast<int>(Builtin::Count))
        fatal("unknown variable id " + std::to_string(v.v));
    switch (static_cast<Builtin>(v.v)) {
        case Builtin::image_index: return imageIndex;
        case Builtin::x: return x;
        case Builtin::y: return y;
        case Builtin::visible: return visible;
        case Builtin::image_xscale: return xscale;
        case Builtin::image_yscale: return yscale;
        case Builtin::image_number:
            return sprite >= 0 ? e.data().sprites[static_cast<size_t>(sprite)].frames : 0;
        case Builtin::mouse_x: return e.mouseX();
        case Builtin::mouse_y: return e.mouseY();
        case Builtin::working_directory: return e.workingDirectory();
        case Builtin::room: return e.room().v;
        case Builtin::view_camera: return getIndexed(v, 0);
        case Builtin::Count: break;
    }
    fatal("unknown variable id " + std::to_string(v.v));
}

Value Instance::getIndexed(VarId v, int index) const {
    if (v.v == static_cast<int>(Builtin::view_camera)) {
        if (index < 0 || index > 7)
            fatal("view_camera[" + std::to_string(index) + "] is out of range");
        return index == 0 ? Engine::kCameraId : -1;
    }
    if (index != 0) fatal(Engine::current().varName(v) + " is not an array");
    return get(v);
}

void Instance::set(VarId v, const Value& value) {
    int own = ownIndex(v);
    if (own >= 0) {
        if (own >= static_cast<int>(vars_.size()))
            fatal("variable id " + std::to_string(v.v) + " has no slot");
        if (!value.isSet()) fatal("assigning an unset value to " + Engine::current().varName(v));
        vars_[static_cast<size_t>(own)] = value;
        return;
    }
    if (isGlobal() && v.v >= 0 && v.v < static_cast<int>(Builtin::Count))
        fatal("the global object has no " + Engine::current().varName(v));
    switch (static_cast<Builtin>(v.v)) {
        case Builtin::image_index: imageIndex = value.num(); return;
        case Builtin::x: x = value.num(); return;
        case Builtin::y: y = value.num(); return;
        case Builtin::visible: visible = value.truth(); return;
        case Builtin::image_xscale: xscale = value.num(); return;
        case Builtin::image_yscale: yscale = value.num(); return;
        default: break;
    }
    fatal("variable " + Engine::current().varName(v) + " cannot be assigned");
}

bool Instance::assigned(VarId own) const {
    int i = ownIndex(own);
    return i >= 0 && i < static_cast<int>(vars_.size()) && vars_[static_cast<size_t>(i)].isSet();
}

// ------------------------------------------------------------------- engine

Engine::Engine(Options opts) : opts_(std::move(opts)) { g_current = this; }

Engine::~Engine() {
    // No game code runs from here: a game that ended normally ran its Game
    // End events in end(); one stopped by a fatal error runs nothing more.
    pictureWork_.reset();
    video_.releaseAll();
    buffers_.clear();
    surfaces_.clear();
    renderer_.reset();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
    if (!g_current) throw FatalError("no engine is running");
    return *g_current;
}

std::string Engine::varName(VarId v) const {
    if (v.v >= 0 && v.v < static_cast<int>(Builtin::Count)) return kBuiltinNames[v.v];
    if (record_.vars)
        for (VarNameRecord** r = record_.vars; *r; ++r)
            if ((*r)->id == v.v) return (*r)->name;
    return "#" + std::to_string(v.v);
}

VarId Engine::ownVarByName(const std::string& name) const {
    if (record_.vars)
        for (VarNameRecord** r = record_.vars; *r; ++r)
            if ((*r)->id >= kFirstOwnVarId && name == (*r)->name) return VarId((*r)->id);
    return VarId();
}

void Engine::load() {
#if defined(__GLIBC__)
    // Decoded pictures are large and come and go with the rooms: each gets
    // pages of its own that go back to the system when it is released
    // (left to itself, the allocator raises this threshold as large blocks
    // are freed and keeps their memory).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // The record first: the game's code tells which entries and names exist.
    record_ = SLLVMVars{};
    traceNode_ = CallTrace{};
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

    // Resolve each object's events, inheriting from parents what it lacks.
    objects_.assign(data_.objects.size(), ObjectRt{});
    objectsWithEvent_.assign(kEventKindCount, {});
    for (size_t i = 0; i < data_.objects.size(); ++i) {
        ObjectRt& rt = objects_[i];
        rt.code.fill(-1);
        rt.codeObject.fill(-1);
        for (int o = static_cast<int>(i); o >= 0;
             o = data_.objects[static_cast<size_t>(o)].parent) {
            for (const EventDef& ev : data_.objects[static_cast<size_t>(o)].events) {
                int k = static_cast<int>(ev.kind);
                if (ev.kind == EventKind::KeyPress) {
                    rt.keys.emplace(ev.number, std::make_pair(ev.code, o));
                } else if (rt.code[k] < 0) {
                    rt.code[k] = ev.code;
                    rt.codeObject[k] = o;
                }
            }
        }
        for (int k = 0; k < kEventKindCount; ++k)
            if (rt.code[k] >= 0) objectsWithEvent_[k].push_back(static_cast<int>(i));
        if (!rt.keys.empty())
            objectsWithEvent_[static_cast<int>(EventKind::KeyPress)].push_back(static_cast<int>(i));
        for (auto& [key, c] : rt.keys) keysWithEvents_.insert(key);
    }

    std::string err;
    renderer_ = plat::Renderer::create(
        opts_.headless ? plat::Renderer::Mode::Offscreen : plat::Renderer::Mode::Window,
        "Taenia solium", 1024 * opts_.windowScale, 768 * opts_.windowScale, err);
    if (!renderer_) throw OutputError("cannot open the game's output: " + err);
    loadPictures();

    video_.setTrace([this](const std::string& op, const std::string& args) {
        if (onTrace) onTrace("video", op + (args.empty() ? "" : " " + args));
    });
}

void Engine::bindRecord() {
    const SLLVMVars& r = record_;
    if (!r.vars || !r.funcs || (!r.codeEntries && r.codeEntryCount > 0))
        throw LoadError("the binding record is incomplete");
    // Variables: the game's own keep their ids; engine variables get theirs.
    int own = 0;
    for (VarNameRecord** v = r.vars; *v; ++v) {
        VarNameRecord& rec = **v;
        if (rec.id >= kFirstOwnVarId) {
            if (rec.id != kFirstOwnVarId + own)
                throw LoadError(std::string("binding record: variable ") + rec.name + " has id " +
                                std::to_string(rec.id) + ", expected " +
                                std::to_string(kFirstOwnVarId + own));
            ++own;
        } else {
            int b = builtinFromName(rec.name);
            if (b < 0)
                throw LoadError(std::string("binding record: the engine has no variable ") +
                                rec.name);
            rec.id = b;
        }
    }
    if (own > r.globalVarCount || own > r.instanceVarCount)
        throw LoadError("binding record: " + std::to_string(own) + " own variables but " +
                        std::to_string(r.instanceVarCount) + " slots");
    // Functions: a game data script, else an extension function, else an
    // engine function; a name that is one of the record's variables holds a
    // method and keeps -1. Anything else cannot run.
    for (FuncNameRecord** f = r.funcs; *f; ++f) {
        FuncNameRecord& rec = **f;
        std::string name = rec.name;
        rec.index = -1;
        auto s = std::find(data_.scripts.begin(), data_.scripts.end(), name);
        auto x = std::find(data_.extensionFunctions.begin(), data_.extensionFunctions.end(), name);
        if (s != data_.scripts.end()) {
            rec.index = kScriptIndexBase + static_cast<int>(s - data_.scripts.begin());
            throw LoadError(data_.path + ": script " + name + " has no code in this game");
        } else if (x != data_.extensionFunctions.end()) {
            rec.index =
                kExtensionIndexBase + static_cast<int>(x - data_.extensionFunctions.begin());
        } else if (int i = functionIndex(name); i >= 0) {
            rec.index = i;
        } else {
            bool isVar = false;
            for (VarNameRecord** v = r.vars; *v; ++v)
                if (name == (*v)->name) isVar = true;
            if (!isVar)
                throw LoadError(
                    data_.path + ": the game calls " + name +
                    ", which is neither a script, an extension function nor an engine function");
        }
    }
    // The declared extension's functions run on code linked into this
    // program; nothing is ever loaded from a path the data names.
    extensionImpl_.clear();
    for (const std::string& name : data_.extensionFunctions) {
        int i = extensionFunctionIndex(name);
        if (i < 0)
            throw LoadError(data_.path + ": extension " + data_.extensionName + " declares " +
                            name + ", which this program does not provide");
        extensionImpl_.push_back(i);
    }
    // Code entries: the game data lists each by the name the game gave it.
    if (static_cast<int>(data_.codeNames.size()) != r.codeEntryCount)
        throw LoadError(data_.path + ": the game data lists " +
                        std::to_string(data_.codeNames.size()) + " code entries, the game has " +
                        std::to_string(r.codeEntryCount) +
                        " (the game data does not belong to this build)");
    for (int i = 0; i < r.codeEntryCount; ++i) {
        const CodeEntry& c = r.codeEntries[i];
        if (!c.name || data_.codeNames[static_cast<size_t>(i)] != c.name)
            throw LoadError(data_.path + ": code entry " + std::to_string(i) + " is \"" +
                            data_.codeNames[static_cast<size_t>(i)] + "\" in the game data but \"" +
                            (c.name ? c.name : "") +
                            "\" in the game (the game data does not belong to this build)");
        if (!c.fn && !c.method)
            throw LoadError(std::string("code entry ") + c.name + " has no function");
    }
    for (const ObjectDef& o : data_.objects)
        for (const EventDef& ev : o.events)
            if (!r.codeEntries[ev.code].fn)
                throw LoadError(data_.path + ": object " + o.name + ": event " +
                                eventKindName(ev.kind) + " names code entry " +
                                r.codeEntries[ev.code].name + ", which is not an event");
    for (const RoomDef& rm : data_.rooms)
        if (rm.creationCode >= 0 && !r.codeEntries[rm.creationCode].fn)
            throw LoadError(data_.path + ": room " + rm.name + ": creation code is not an event");
}

// Pictures are checked at load (there, a PNG, the strip's size) from their
// headers only; they are decoded as rooms that show them start.
void Engine::loadPictures() {
    spriteTextures_.assign(data_.sprites.size(), kPictureNone);
    for (size_t i = 0; i < data_.sprites.size(); ++i) {
        const SpriteDef& s = data_.sprites[i];
        if (s.picture.empty()) continue;
        std::string path = workingDir_ + s.picture;
        auto bad = [&](const std::string& what) {
            return LoadError(data_.path + ":" + std::to_string(s.line) + ": sprite " + s.name +
                             ": picture " + path + " " + what);
        };
        std::string fault = pictureFault(path, s.frames, s.width, s.height);
        if (!fault.empty()) throw bad(fault);
        spriteTextures_[i] = kPictureUnloaded;
    }
    indexRoomPictures();
}

// -------------------------------------------------------------- instances

Instance* Engine::findInstance(InstanceId id) {
    auto it = byId_.find(id.v);
    return it == byId_.end() ? nullptr : it->second;
}

Instance& Engine::instance(InstanceId id) {
    if (Instance* i = findInstance(id)) return *i;
    fatal("instance " + std::to_string(id.v) + " does not exist in room " +
          data_.rooms[room_.v].name);
}

const std::vector<Instance*>& Engine::instancesOf(ObjectIndex o) const {
    static const std::vector<Instance*> none;
    if (o.v < 0 || o.v >= static_cast<int>(byObject_.size())) return none;
    return byObject_[static_cast<size_t>(o.v)];
}

Instance& Engine::firstOf(ObjectIndex o) {
    const auto& list = instancesOf(o);
    if (list.empty()) {
        std::string name = o.v >= 0 && o.v < static_cast<int>(data_.objects.size())
                               ? data_.objects[o.v].name
                               : "#" + std::to_string(o.v);
        fatal("no instance of object " + name + " in room " + data_.rooms[room_.v].name);
    }
    return *list.front();
}

Value Engine::getObjectVar(ObjectIndex o, VarId v) { return firstOf(o).get(v); }

void Engine::setObjectVar(ObjectIndex o, VarId v, const Value& value) {
    firstOf(o);  // the object must have an instance here
    for (Instance* i : instancesOf(o)) i->set(v, value);
}

// ------------------------------------------------------------------ rooms

void Engine::roomGoto(RoomIndex r) {
    if (r.v < 0 || r.v >= static_cast<int>(data_.rooms.size()))
        fatal("room_goto: there is no room with index " + std::to_string(r.v));
    pendingRoom_ = r;
}

void Engine::roomRestart() { pendingRoom_ = room_; }

void Engine::gameEnd() { endRequested_ = true; }

bool Engine::start() {
    started_ = true;
    frame_ = 0;
    startRoom(RoomIndex(data_.firstRoom));
    return carryOutChanges();
}

void Engine::startRoom(RoomIndex r) {
    const RoomDef& def = data_.rooms[static_cast<size_t>(r.v)];
    room_ = r;
    ++visit_;
    instances_.clear();
    byId_.clear();
    byObject_.assign(data_.objects.size(), {});
    layers_.clear();
    camera_ = Camera{def.viewX, def.viewY, def.viewW, def.viewH};
    for (const LayerDef& ld : def.layers) {
        Layer l;
        l.def = ld;
        l.lowerName = ld.name;
        for (char& c : l.lowerName)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        l.id = nextLayerId_++;
        l.visible = ld.visible;
        if (ld.bgSprite >= 0) {
            l.bgId = nextLayerId_++;
            l.bgSprite = ld.bgSprite;
            l.bgFrame = ld.bgFrame;
        }
        layers_.push_back(std::move(l));
    }
    layerDrawOrder_.resize(layers_.size());
    for (size_t i = 0; i < layers_.size(); ++i) layerDrawOrder_[i] = static_cast<int>(i);
    std::stable_sort(layerDrawOrder_.begin(), layerDrawOrder_.end(),
                     [&](int a, int b) { return layers_[a].def.depth > layers_[b].def.depth; });

    // Every placed instance exists before the first PreCreate runs.
    for (const InstanceDef& d : def.instances) {
        const ObjectDef& o = data_.objects[static_cast<size_t>(d.object)];
        auto inst = std::make_unique<Instance>(InstanceId(d.id), ObjectIndex(d.object), ++serial_,
                                               record_.instanceVarCount);
        inst->x = d.x;
        inst->y = d.y;
        inst->xscale = d.xscale;
        inst->yscale = d.yscale;
        inst->imageIndex = d.frame;
        inst->visible = d.visible.value_or(o.visible);
        inst->sprite = o.sprite;
        inst->mask = o.mask;
        inst->layer = d.layer;
        inst->depth = d.depth;
        byId_[d.id] = inst.get();
        byObject_[static_cast<size_t>(d.object)].push_back(inst.get());
        layers_[static_cast<size_t>(d.layer)].drawList.push_back(inst.get());
        instances_.push_back(std::move(inst));
    }
    for (Layer& l : layers_)
        std::stable_sort(l.drawList.begin(), l.drawList.end(),
                         [](const Instance* a, const Instance* b) { return a->depth > b->depth; });

    readyRoomPictures();
    if (onTrace) onTrace("room", def.name);
    roomStartedLast_ = true;

    for (auto& inst : instances_) {
        if (!runEvent(*inst, EventKind::PreCreate, 0)) return;
        bool going = runEvent(*inst, EventKind::Create, 0);
        inst->created = true;
        if (!going) return;
    }
    if (def.creationCode >= 0) {
        call(def.creationCode, -1, EventKind::Create, *global_, *global_);
        if (changePending()) return;
    }
    dispatch(EventKind::RoomStart);
}

void Engine::endRoom() {
    if (room_.valid()) dispatchToCreated(EventKind::RoomEnd);
    releaseVisit();
}

// Changes asked for while a room starts chain on; a runaway chain stops. A
// room change asked for in Room End is dropped (the next room is chosen
// already); a game end asked for there ends the game instead.
bool Engine::carryOutChanges() {
    for (int guard = 0; pendingRoom_.valid() && !endRequested_; ++guard) {
        if (guard > 1000) fatal("rooms keep changing while they start");
        RoomIndex next = pendingRoom_;
        pendingRoom_ = RoomIndex();
        endRoom();
        pendingRoom_ = RoomIndex();
        if (endRequested_) break;
        startRoom(next);
    }
    return !endRequested_;
}

void Engine::releaseVisit() {
    // What this visit's instances made goes with the room.
    for (auto it = roomVideos_.begin(); it != roomVideos_.end();) {
        if (it->second == visit_) {
            if (video_.exists(it->first)) video_.remove(it->first);
            it = roomVideos_.erase(it);
        } else
            ++it;
    }
    for (auto it = buffers_.begin(); it != buffers_.end();)
        it = it->second.visit == visit_ ? buffers_.erase(it) : std::next(it);
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
        if (it->second.visit == visit_) {
            renderer_->destroyTexture(it->second.texture);
            it = surfaces_.erase(it);
        } else
            ++it;
    }
}

void Engine::noteVideo(double handle) {
    if (handle >= 0) roomVideos_.emplace_back(handle, visit_);
}

// ---------------------------------------------------------------- dispatch

std::string Engine::runningEntry() const {
    if (running_.empty()) return {};
    const Running& r = running_.back();
    return record_.codeEntries[r.code].name;
}

void Engine::call(int codeIndex, int objectOfCode, EventKind kind, Instance& self,
                  Instance& other) {
    const CodeEntry& entry = record_.codeEntries[codeIndex];
    running_.push_back({codeIndex, objectOfCode, kind});
    CallTrace node{entry.name, 0, record_.callTraceHead ? *record_.callTraceHead : nullptr};
    if (record_.callTraceHead) *record_.callTraceHead = &node;
    struct Pop {
        Engine& e;
        CallTrace* prev;
        ~Pop() {
            e.running_.pop_back();
            if (e.record_.callTraceHead) *e.record_.callTraceHead = prev;
        }
    } pop{*this, node.next};
    try {
        entry.fn(self, other);
    } catch (FatalError& e) {
        if (e.where.empty()) e.where = entry.name;
        throw;
    }
}

bool Engine::runEvent(Instance& inst, EventKind kind, int number, Instance* other) {
    const ObjectRt& rt = objects_[static_cast<size_t>(inst.object().v)];
    int code = -1, obj = -1;
    if (kind == EventKind::KeyPress) {
        auto it = rt.keys.find(number);
        if (it != rt.keys.end()) std::tie(code, obj) = it->second;
    } else {
        code = rt.code[static_cast<int>(kind)];
        obj = rt.codeObject[static_cast<int>(kind)];
    }
    if (code >= 0) call(code, obj, kind, inst, other ? *other : inst);
    return !changePending();
}

// Room End and Game End: every instance whose Create ran, in the usual
// order; a change asked for on the way stops none of them.
void Engine::dispatchToCreated(EventKind kind) {
    for (int o : objectsWithEvent_[static_cast<int>(kind)]) {
        const auto& list = byObject_[static_cast<size_t>(o)];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->created) runEvent(*list[i], kind, 0);
    }
}

bool Engine::dispatch(EventKind kind, int number) {
    for (int o : objectsWithEvent_[static_cast<int>(kind)]) {
        if (kind == EventKind::KeyPress && !objects_[static_cast<size_t>(o)].keys.count(number))
            continue;
        const auto& list = byObject_[static_cast<size_t>(o)];
        for (size_t i = 0; i < list.size(); ++i)
            if (!runEvent(*list[i], kind, number)) return false;
    }
    return true;
}

void Engine::eventInherited(Instance& self, Instance& other) {
    if (running_.empty()) fatal("event_inherited outside an event");
    Running r = running_.back();
    if (r.object < 0) return;  // a room creation code has no parent
    int parent = data_.objects[static_cast<size_t>(r.object)].parent;
    if (parent < 0) return;
    const ObjectRt& rt = objects_[static_cast<size_t>(parent)];
    if (r.kind == EventKind::KeyPress) {
        // The parent's event for the same key: the running code says which key it is.
        for (const EventDef& ev : data_.objects[static_cast<size_t>(r.object)].events) {
            if (ev.kind != EventKind::KeyPress || ev.code != r.code) continue;
            auto it = rt.keys.find(ev.number);
            if (it != rt.keys.end()) call(it->second.first, it->second.second, r.kind, self, other);
            return;
        }
        return;
    }
    int code = rt.code[static_cast<int>(r.kind)];
    if (code >= 0) call(code, rt.codeObject[static_cast<int>(r.kind)], r.kind, self, other);
}

Value Engine::callMethod(const Value& m, int argc, Value* args) {
    const Method& method = m.method();
    Instance* self = method.self.v == global_->id().v ? global_.get() : findInstance(method.self);
    if (!self)
        fatal("method called on instance " + std::to_string(method.self.v) +
              ", which no longer exists");
    Value result;
    if (method.entry >= 0) running_.push_back({method.entry, self->object().v, EventKind::Step});
    struct Pop {
        Engine& e;
        bool on;
        ~Pop() {
            if (on) e.running_.pop_back();
        }
    } pop{*this, method.entry >= 0};
    try {
        method.fn(*self, *self, result, argc, args);
    } catch (FatalError& e) {
        if (e.where.empty() && method.entry >= 0) e.where = record_.codeEntries[method.entry].name;
        throw;
    }
    return result;
}

// -------------------------------------------------------------------- input

double Engine::mouseX() const {
    int w = windowWidth();
    return camera_.x + windowMouseX_ * camera_.w / (w > 0 ? w : 1);
}

double Engine::mouseY() const {
    int h = windowHeight();
    return camera_.y + windowMouseY_ * camera_.h / (h > 0 ? h : 1);
}

bool Engine::buttonReleased(int b) const { return buttonsReleased_.count(b) > 0; }
bool Engine::buttonPressed(int b) const { return buttonsPressed_.count(b) > 0; }
bool Engine::buttonHeld(int b) const { return buttonsHeld_.count(b) > 0; }

bool Engine::keyHeld(int k) const {
    if (k == key::KeypadMinus)
        return keysHeld_.count(key::KeypadMinus) || keysHeld_.count(key::Minus);
    return keysHeld_.count(k) > 0;
}

void Engine::applyInput(const FrameInput& in) {
    buttonsPressed_.clear();
    buttonsReleased_.clear();
    if (in.moved) {
        windowMouseX_ = in.windowX;
        windowMouseY_ = in.windowY;
    }
    for (int b : in.pressedButtons) {
        buttonsPressed_.insert(b);
        buttonsHeld_.insert(b);
    }
    for (int b : in.releasedButtons) {
        buttonsReleased_.insert(b);
        buttonsHeld_.erase(b);
    }
    // A key both down and up within one frame: held before, it came up and
    // went down again; not held before, it went down and came up.
    std::set<int> heldBefore = keysHeld_;
    for (int k : in.keysUp) keysHeld_.erase(k);
    for (int k : in.keysDown) {
        bool up = std::find(in.keysUp.begin(), in.keysUp.end(), k) != in.keysUp.end();
        if (!up || heldBefore.count(k)) keysHeld_.insert(k);
    }
    if (in.loseSurfaces) renderer_->loseTargets();
    if (in.exposed) renderer_->exposeOutput();
}

bool Engine::contains(const Instance& inst, double px, double py) const {
    int m = inst.mask >= 0 ? inst.mask : inst.sprite;
    if (m < 0) return false;
    const SpriteDef& s = data_.sprites[static_cast<size_t>(m)];
    double l = inst.x + (s.bboxLeft - s.originX) * inst.xscale;
    double r = inst.x + (s.bboxRight + 1 - s.originX) * inst.xscale;
    double t = inst.y + (s.bboxTop - s.originY) * inst.yscale;
    double b = inst.y + (s.bboxBottom + 1 - s.originY) * inst.yscale;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return px >= l && px < r && py >= t && py < b;
}

void Engine::advanceSprites() {
    for (auto& inst : instances_) {
        if (inst->sprite < 0) continue;
        const SpriteDef& s = data_.sprites[static_cast<size_t>(inst->sprite)];
        if (s.speed == 0) continue;
        inst->imageIndex += s.speed;
        if (inst->imageIndex >= s.frames) inst->imageIndex = std::fmod(inst->imageIndex, s.frames);
    }
}

// -------------------------------------------------------------------- frame

bool Engine::frame(const FrameInput& in, double dt) {
    drewLast_ = false;
    roomStartedLast_ = false;
    if (endRequested_ || ended_) return false;
    installDecoded(kPictureInstallPerFrame);
    // Keys going down: a key already held goes down again only after coming up.
    std::vector<int> wentDown;
    for (int k : in.keysDown) {
        bool up = std::find(in.keysUp.begin(), in.keysUp.end(), k) != in.keysUp.end();
        if ((!keysHeld_.count(k) || up) &&
            std::find(wentDown.begin(), wentDown.end(), k) == wentDown.end())
            wentDown.push_back(k);
    }
    applyInput(in);
    video_.advance(dt);

    bool going = true;
    // Keyboard: one press event per key going down, for every instance whose
    // object has it, wherever the pointer is.
    for (int k : wentDown) {
        if (!going) break;
        if (keysWithEvents_.count(k)) going = dispatch(EventKind::KeyPress, k);
    }
    // Mouse: releases, then enters, then leaves.
    if (going && buttonReleased(1)) {
        double px = mouseX(), py = mouseY();
        for (int o : objectsWithEvent_[static_cast<int>(EventKind::MouseLeftReleased)]) {
            const auto& list = byObject_[static_cast<size_t>(o)];
            for (size_t i = 0; going && i < list.size(); ++i)
                if (contains(*list[i], px, py))
                    going = runEvent(*list[i], EventKind::MouseLeftReleased, 0);
            if (!going) break;
        }
    }
    if (going) {
        double px = mouseX(), py = mouseY();
        std::vector<Instance*> entered, left;
        for (auto& inst : instances_) {
            bool over = contains(*inst, px, py);
            if (over && !inst->mouseOver) entered.push_back(inst.get());
            if (!over && inst->mouseOver) left.push_back(inst.get());
            inst->mouseOver = over;
        }
        auto order = [](const Instance* a, const Instance* b) {
            return a->object().v != b->object().v ? a->object().v < b->object().v
                                                  : a->serial() < b->serial();
        };
        std::sort(entered.begin(), entered.end(), order);
        std::sort(left.begin(), left.end(), order);
        for (size_t i = 0; going && i < entered.size(); ++i)
            going = runEvent(*entered[i], EventKind::MouseEnter, 0);
        for (size_t i = 0; going && i < left.size(); ++i)
            going = runEvent(*left[i], EventKind::MouseLeave, 0);
    }
    if (going) going = dispatch(EventKind::Step);
    if (going) advanceSprites();
    if (going) drewLast_ = drawRoom();

    if (in.quit) endRequested_ = true;
    bool alive = carryOutChanges();
    ++frame_;
    return alive;
}

void Engine::end() {
    if (ended_) return;
    ended_ = true;
    if (started_) {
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

// ------------------------------------------------------------------- layers

Engine::Layer* Engine::layerByName(const std::string& name) {
    std::string low = name;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (Layer& l : layers_)
        if (l.lowerName == low) return &l;
    return nullptr;
}

Engine::Layer* Engine::layerById(int id) {
    for (Layer& l : layers_)
        if (l.id == id) return &l;
    return nullptr;
}

Engine::Layer* Engine::layerByBackground(int bgId) {
    if (bgId < 0) return nullptr;
    for (Layer& l : layers_)
        if (l.bgId == bgId) return &l;
    return nullptr;
}

void Engine::console(const std::string& text) {
    if (onTrace) onTrace("console", text);
    std::cerr << text << "\n";
}

// ---------------------------------------------------------------- resources

int Engine::windowWidth() const { return renderer_ ? renderer_->outputWidth() : 1024; }
int Engine::windowHeight() const { return renderer_ ? renderer_->outputHeight() : 768; }

void Engine::setWindowSize(int w, int h) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) fatal("window_set_size: bad size");
    if (w != windowWidth() || h != windowHeight()) renderer_->setOutputSize(w, h);
}

int Engine::createBuffer(size_t size, int alignment) {
    if (size == 0 || size > (size_t(1) << 31))
        fatal("buffer_create: bad size " + std::to_string(size));
    if (alignment < 1 || alignment > 1024)
        fatal("buffer_create: bad alignment " + std::to_string(alignment));
    Buffer b;
    size_t align = static_cast<size_t>(alignment);
    // The bytes start half a page into a page: frames copied from a buffer
    // into a texture, whose rows begin near a page's start, would otherwise
    // share their offsets within 4 KiB pages with it, which slows the copy
    // many times. Then up to the alignment asked for.
    constexpr uintptr_t kPage = 4096, kHalf = kPage / 2;
    b.storage.reset(new uint8_t[size + kPage + align]());
    uintptr_t base = reinterpret_cast<uintptr_t>(b.storage.get());
    uintptr_t at = base + (kHalf + kPage - base % kPage) % kPage;
    at += (align - at % align) % align;
    b.data = b.storage.get() + (at - base);
    b.size = size;
    b.visit = visit_;
    int id = nextBuffer_++;
    buffers_.emplace(id, std::move(b));
    return id;
}

Engine::Buffer* Engine::buffer(int id) {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : &it->second;
}

Engine::Buffer* Engine::bufferAt(uintptr_t address, size_t& available) {
    for (auto& [id, b] : buffers_) {
        uintptr_t base = reinterpret_cast<uintptr_t>(b.data);
        if (address >= base && address < base + b.size) {
            available = base + b.size - address;
            return &b;
        }
    }
    available = 0;
    return nullptr;
}

void Engine::deleteBuffer(int id) { buffers_.erase(id); }

int Engine::createSurface(int w, int h) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        fatal("surface_create: bad size " + std::to_string(w) + " x " + std::to_string(h));
    plat::TextureId t = renderer_->createTarget(w, h);
    if (t < 0)
        fatal("surface_create: the graphics system refused a surface of " + std::to_string(w) +
              " x " + std::to_string(h));
    int id = nextSurface_++;
    surfaces_.emplace(id, Surface{t, w, h, visit_});
    return id;
}

Engine::Surface* Engine::surface(int id) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return nullptr;
    if (!renderer_->textureValid(it->second.texture)) {
        surfaces_.erase(it);  // lost with the graphics system
        return nullptr;
    }
    return &it->second;
}

void Engine::freeSurface(int id) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    renderer_->destroyTexture(it->second.texture);
    surfaces_.erase(it);
}

}  // namespace eng
