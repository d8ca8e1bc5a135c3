// The one list of the game's objects: their names, object indexes, parents
// and events, and the rooms with creation code. The binding record's code
// entries and the game data's objects and code indexes are derived from it.
#pragma once

#include <string>
#include <vector>

#include "engine/binding_record.h"
#include "engine/gamedata.h"
#include "engine/instance.h"

namespace game {

struct EventDecl {
    eng::EventKind kind;
    int number = 0;  // key number of a key press
    eng::EventFn fn = nullptr;
    eng::MethodFn method = nullptr;    // a method this event creates; its entry follows the event's
    const char* methodName = nullptr;  // the variable that holds it
};

struct ObjectDecl {
    const char* name;
    int index;
    const char* parent = nullptr;
    std::vector<EventDecl> events;
    const void* member = nullptr;  // the object's data in its shared pattern
};

struct RoomCodeDecl {
    const char* room;
    eng::EventFn fn;
};

// Every object, sorted by object index; checked once (names and indexes unique).
const std::vector<ObjectDecl>& objects();
// Rooms with creation code, in the order their entries come first.
const std::vector<RoomCodeDecl>& roomCodes();
const ObjectDecl* objectNamed(const std::string& name);

// One code entry per room creation code, then per event, objects in index
// order and events in kind order; a method's entry right after its event.
struct EntryInfo {
    std::string name;
    eng::EventFn fn = nullptr;
    eng::MethodFn method = nullptr;
    const ObjectDecl* object = nullptr;  // null for a room creation code
    eng::EventKind kind = eng::EventKind::Create;
    int number = 0;
    const char* room = nullptr;
};
const std::vector<EntryInfo>& entries();
int entryIndex(const std::string& name);  // -1 if none

// Entry names: a fixed prefix, then the object and its event, or the room.
std::string eventEntryName(const char* object, eng::EventKind kind, int number);
std::string methodEntryName(const char* object, eng::EventKind kind, int number,
                            const char* method);
std::string roomEntryName(const char* room);

// The member data of the object of the running instance.
const void* memberOf(int objectIndex);
template <class M>
const M& member(const eng::Instance& self) {
    return *static_cast<const M*>(memberOf(self.object().v));
}

// Subsystems' declarations.
std::vector<ObjectDecl> navigationObjects();
std::vector<RoomCodeDecl> navigationRoomCodes();
std::vector<ObjectDecl> villageObjects();
std::vector<RoomCodeDecl> villageRoomCodes();
std::vector<ObjectDecl> knowledgeObjects();
std::vector<RoomCodeDecl> knowledgeRoomCodes();
std::vector<ObjectDecl> townObjects();
std::vector<RoomCodeDecl> townRoomCodes();

}  // namespace game
