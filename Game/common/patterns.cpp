/*
 * Builds object declarations from a few shared event handlers, so that similar objects differ only
 * in name, index, release action and member data. The builders start from plain() and append
 * events, and with() can then replace or extend them. The handlers run later on an instance,
 * taking the image frame from the current language or a fixed number.
 */
#include "Game/common/patterns.h"

namespace game::pattern {

void preCreate(Instance& self, Instance& other) { event_inherited(self, other); }

void textFrame(Instance& self, Instance&) {
    self[var::image_index] = global(var::current_language);
}

// Each language owns a pair of frames, normal then hovered: language 1 uses frame 2 here and frame
// 3 in buttonHovered.
void buttonNormal(Instance& self, Instance&) {
    self[var::image_index] = global(var::current_language) * 2;
}

void buttonHovered(Instance& self, Instance&) {
    self[var::image_index] = global(var::current_language) * 2 + 1;
}

void neutralNormal(Instance& self, Instance&) { self[var::image_index] = 0; }

void neutralHovered(Instance& self, Instance&) { self[var::image_index] = 1; }

// The object must be declared with a RoomTarget as its member data; an object without any aborts
// in memberOf().
void gotoMemberRoom(Instance& self, Instance&) {
    room_goto(asset_get_index(member<RoomTarget>(self).room));
}

ObjectDecl plain(const char* name, int index) {
    return ObjectDecl{name, index, nullptr, {{EventKind::PreCreate, 0, preCreate}}, nullptr};
}

ObjectDecl languageText(const char* name, int index, FrameAt at) {
    ObjectDecl d = plain(name, index);
    d.events.push_back(
        {at == FrameAt::Create ? EventKind::Create : EventKind::RoomStart, 0, textFrame});
    return d;
}

// Only the member pointer is stored, so the data must outlive the declaration. A null onRelease
// leaves out the release event, since build() aborts on an event without code.
ObjectDecl languageButton(const char* name, int index, eng::EventFn onRelease, FrameAt at,
                          const void* member) {
    ObjectDecl d = plain(name, index);
    d.member = member;
    d.events.push_back(
        {at == FrameAt::Create ? EventKind::Create : EventKind::RoomStart, 0, buttonNormal});
    d.events.push_back({EventKind::MouseEnter, 0, buttonHovered});
    d.events.push_back({EventKind::MouseLeave, 0, buttonNormal});
    if (onRelease) d.events.push_back({EventKind::MouseLeftReleased, 0, onRelease});
    return d;
}

ObjectDecl neutralButton(const char* name, int index, eng::EventFn onRelease, const void* member) {
    ObjectDecl d = plain(name, index);
    d.member = member;
    d.events.push_back({EventKind::MouseEnter, 0, neutralHovered});
    d.events.push_back({EventKind::MouseLeave, 0, neutralNormal});
    if (onRelease) d.events.push_back({EventKind::MouseLeftReleased, 0, onRelease});
    return d;
}

// Replacing matters because build() aborts on two events with the same kind and number: giving a
// plain() object its own PreCreate overwrites the shared one. Changes d in place and returns it.
ObjectDecl& with(ObjectDecl& d, EventKind kind, eng::EventFn fn, int number) {
    for (EventDecl& e : d.events)
        if (e.kind == kind && e.number == number) {
            e.fn = fn;
            return d;
        }
    d.events.push_back({kind, number, fn});
    return d;
}

}  // namespace game::pattern
