// The packed game data the build wrote, read once for all the tests, and
// look-ups into it that say what they miss.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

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

// The instance `id` as the room places it.
inline const eng::InstanceDef& placed(const eng::RoomDef& room, int id) {
    for (const eng::InstanceDef& i : room.instances)
        if (i.id == id) return i;
    throw std::runtime_error("room " + room.name + " places no instance " + std::to_string(id));
}
inline const eng::InstanceDef& placed(const std::string& roomName, int id) {
    return placed(room(roomName), id);
}

// The name of a placed instance's object.
inline std::string objectOf(const eng::InstanceDef& i) {
    return data().objects[static_cast<size_t>(i.object)].name;
}

// Whether a placed instance starts visible.
inline bool placedVisible(const eng::InstanceDef& i) {
    return i.visible.value_or(data().objects[static_cast<size_t>(i.object)].visible);
}

inline const eng::SpriteDef& spriteOf(const std::string& object) {
    int s = data().objects[static_cast<size_t>(objectIndex(object))].sprite;
    if (s < 0) throw std::runtime_error("object " + object + " has no sprite");
    return data().sprites[static_cast<size_t>(s)];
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
