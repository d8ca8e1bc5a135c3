// The packed game data the build wrote, read once for all the tests, and
// look-ups into it that say what they miss.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Game/binding/registry.h"
#include "engine/gamedata.h"

namespace built {

inline const eng::GameData& data() {
    static const eng::GameData d = eng::loadGameDataFile(GAME_BINARY_DIR "/game.ios");
    return d;
}

inline const eng::RoomDef& room(const std::string& name) {
    int r = data().findRoom(name);
    if (r < 0) throw std::runtime_error("the game data has no room " + name);
    return data().rooms[static_cast<size_t>(r)];
}

inline int objectIndex(const std::string& name) {
    int o = data().findObject(name);
    if (o < 0) throw std::runtime_error("the game data has no object " + name);
    return o;
}

inline const eng::ObjectDef& object(const std::string& name) {
    return data().objects[static_cast<size_t>(objectIndex(name))];
}

// The instance `id` as the room places it, or null.
inline const eng::InstanceDef* findPlaced(const eng::RoomDef& room, int id) {
    for (const eng::InstanceDef& i : room.instances)
        if (i.id == id) return &i;
    return nullptr;
}
inline const eng::InstanceDef* findPlaced(const std::string& roomName, int id) {
    return findPlaced(room(roomName), id);
}
// The instance `id` as the room places it.
inline const eng::InstanceDef& placed(const eng::RoomDef& room, int id) {
    if (const eng::InstanceDef* i = findPlaced(room, id)) return *i;
    throw std::runtime_error("room " + room.name + " places no instance " + std::to_string(id));
}
inline const eng::InstanceDef& placed(const std::string& roomName, int id) {
    return placed(room(roomName), id);
}

// Every instance of `object` the room places, in their order.
inline std::vector<const eng::InstanceDef*> placedOf(const std::string& roomName,
                                                     const std::string& object) {
    std::vector<const eng::InstanceDef*> out;
    for (const eng::InstanceDef& i : room(roomName).instances)
        if (data().objects[static_cast<size_t>(i.object)].name == object) out.push_back(&i);
    return out;
}

// The name of a placed instance's object.
inline std::string objectOf(const eng::InstanceDef& i) {
    return data().objects[static_cast<size_t>(i.object)].name;
}

// Whether a placed instance starts visible.
inline bool placedVisible(const eng::InstanceDef& i) {
    return i.visible.value_or(data().objects[static_cast<size_t>(i.object)].visible);
}

inline const eng::SpriteDef& spriteOf(const eng::ObjectDef& o) {
    if (o.sprite < 0) throw std::runtime_error("object " + o.name + " has no sprite");
    return data().sprites.at(static_cast<size_t>(o.sprite));
}
inline const eng::SpriteDef& spriteOf(const std::string& objectName) {
    return spriteOf(object(objectName));
}
// The sprite of a placed instance's object.
inline const eng::SpriteDef& spriteOf(const eng::InstanceDef& i) {
    return spriteOf(data().objects.at(static_cast<size_t>(i.object)));
}

// The area an instance reacts to, as the engine tests it, in room pixels:
// [l, r) x [t, b).
struct Box {
    double l, t, r, b;
};
inline void PrintTo(const Box& b, std::ostream* o) {
    *o << "[" << b.l << ", " << b.r << ") x [" << b.t << ", " << b.b << ")";
}

// The mask of `object` (its sprite's unless it has one of its own) placed at
// x, y with the scales sx, sy.
inline Box maskOf(int object, double x, double y, double sx, double sy) {
    const eng::ObjectDef& o = data().objects.at(static_cast<size_t>(object));
    const int m = o.mask >= 0 ? o.mask : o.sprite;
    if (m < 0) throw std::runtime_error("object " + o.name + " has no mask");
    const eng::SpriteDef& s = data().sprites.at(static_cast<size_t>(m));
    Box b{x + (s.bboxLeft - s.originX) * sx, y + (s.bboxTop - s.originY) * sy,
          x + (s.bboxRight + 1 - s.originX) * sx, y + (s.bboxBottom + 1 - s.originY) * sy};
    if (b.l > b.r) std::swap(b.l, b.r);
    if (b.t > b.b) std::swap(b.t, b.b);
    return b;
}
inline Box maskOf(const eng::InstanceDef& i) {
    return maskOf(i.object, i.x, i.y, i.xscale, i.yscale);
}

inline bool overlap(const Box& a, const Box& b) {
    return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

// Each object holds its index both in the game's own code and in the data.
inline void expectIndexes(const std::map<std::string, int>& indexes) {
    for (const auto& [name, index] : indexes) {
        const game::ObjectDecl* d = game::objectNamed(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->index, index) << name;
        EXPECT_EQ(object(name).index, index) << name;
    }
}

}  // namespace built
