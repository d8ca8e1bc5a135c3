// The shared patterns: language-framed text and buttons, language-neutral
// buttons, and objects that only run their parent's PreCreate. Each is
// written once; its members are declared as data.
#pragma once

#include "Game/binding/registry.h"
#include "Game/common/game.h"

namespace game::pattern {

using eng::EventKind;

// Event code shared by many objects.
void preCreate(Instance& self, Instance& other);       // runs the parent's PreCreate only
void textFrame(Instance& self, Instance& other);       // image_index = current_language
void buttonNormal(Instance& self, Instance& other);    // image_index = current_language * 2
void buttonHovered(Instance& self, Instance& other);   // image_index = current_language * 2 + 1
void neutralNormal(Instance& self, Instance& other);   // image_index = 0
void neutralHovered(Instance& self, Instance& other);  // image_index = 1
void gotoMemberRoom(Instance& self, Instance& other);  // room_goto(asset_get_index(member room))

// A member whose action is to enter a room by name.
struct RoomTarget {
    const char* room;
};

enum class FrameAt { Create, RoomStart };

// Declarations of members.
ObjectDecl plain(const char* name, int index);  // PreCreate only
ObjectDecl languageText(const char* name, int index, FrameAt at = FrameAt::Create);
ObjectDecl languageButton(const char* name, int index, eng::EventFn onRelease,
                          FrameAt at = FrameAt::Create, const void* member = nullptr);
ObjectDecl neutralButton(const char* name, int index, eng::EventFn onRelease,
                         const void* member = nullptr);

// Adds or replaces one event of a declaration.
ObjectDecl& with(ObjectDecl& d, EventKind kind, eng::EventFn fn, int number = 0);

}  // namespace game::pattern
