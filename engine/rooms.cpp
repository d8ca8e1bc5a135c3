// Rooms: the start of the game's first room, a room's start (its layers,
// its placed instances, their creation) and end, changes of room carried
// out, what a room's visit made released with it, and the room's layers.
#include "engine/engine.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "engine/error.h"

namespace eng {

// Only records the request: carryOutChanges makes the change later, and a second call before then
// replaces the first. The range check here lets startRoom index data_.rooms with a pending room
// unchecked.
void Engine::roomGoto(RoomIndex r) {
    if (r.v < 0 || r.v >= static_cast<int>(data_.rooms.size()))
        fatal("room_goto: there is no room with index " + std::to_string(r.v));
    pendingRoom_ = r;
}

// Takes the same path as a change to another room, so Room End runs and the room is built anew.
void Engine::roomRestart() { pendingRoom_ = room_; }

void Engine::gameEnd() { endRequested_ = true; }

// The first room has no predecessor to end, so it is started directly; carryOutChanges then
// handles what its start asked for. False means the game asked to end.
bool Engine::start() {
    started_ = true;
    frame_ = 0;
    startRoom(RoomIndex(data_.firstRoom));
    return carryOutChanges();
}

void Engine::startRoom(RoomIndex r) {
    const RoomDef& def = data_.rooms[static_cast<size_t>(r.v)];
    room_ = r;
    // Videos, buffers and surfaces are tagged with this number, and releaseVisit compares against
    // it. It must rise before any event of the new room runs.
    ++visit_;
    // instances_ owns the instances, while byId_, byObject_ and the layers' draw lists hold bare
    // pointers into it, so all are emptied together.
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
        // Layers and backgrounds draw on one counter, so a layer id never equals a background id.
        // It is not reset here, so ids differ from those of the previous room.
        l.id = nextLayerId_++;
        l.visible = ld.visible;
        if (ld.bgSprite >= 0) {
            l.bgId = nextLayerId_++;
            l.bgSprite = ld.bgSprite;
            l.bgFrame = ld.bgFrame;
        }
        layers_.push_back(std::move(l));
    }
    // Holds indexes into layers_, deepest first, with ties in definition order: depths 100, 300,
    // 100 give 1, 0, 2.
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
        // The move comes last because it empties inst; the pointers stored above stay good, as the
        // instance itself does not move.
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
        // Set before the early return, so an instance whose Create asked for a room change still
        // counts as created.
        inst->created = true;
        if (!going) return;
    }
    if (def.creationCode >= 0) {
        call(def.creationCode, -1, EventKind::Create, *global_, *global_);
        if (changePending()) return;
    }
    dispatch(EventKind::RoomStart);
}

// Room End runs before the release, so its code can still use the visit's buffers and surfaces.
void Engine::endRoom() {
    if (room_.valid()) dispatchToCreated(EventKind::RoomEnd);
    releaseVisit();
}

// Changes asked for while a room starts chain on; a runaway chain stops. A
// room change asked for in Room End is dropped (the next room is chosen
// already); a game end asked for there ends the game instead.
bool Engine::carryOutChanges() {
    // Rounds 0 to 1000 pass; a 1002nd change in one call is fatal.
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
            // The texture goes first, since erasing the entry loses its handle.
            renderer_->destroyTexture(it->second.texture);
            it = surfaces_.erase(it);
        } else
            ++it;
    }
}

void Engine::noteVideo(double handle) {
    if (handle >= 0) roomVideos_.emplace_back(handle, visit_);
}

// Case is ignored, and the first match wins. The pointer leads into layers_, so it must not be
// kept across a room change.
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

// A negative id finds nothing, whatever bgId a layer without a background holds.
Engine::Layer* Engine::layerByBackground(int bgId) {
    if (bgId < 0) return nullptr;
    for (Layer& l : layers_)
        if (l.bgId == bgId) return &l;
    return nullptr;
}

}  // namespace eng
