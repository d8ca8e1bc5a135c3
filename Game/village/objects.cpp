/*
 * Turns picture lists into object declarations and gathers the whole village's objects and room
 * codes. The first call to either function at the end builds one shared Village; later calls copy
 * from it. A picture's look decides which Create code it gets, and that code sets the frame once
 * from the current language.
 */
#include "Game/common/patterns.h"
#include "Game/village/village.h"

namespace game {

namespace village {

namespace {
using namespace var;

void pairCreate(Instance& self, Instance&) { self[image_index] = global(current_language) * 2; }
// Relies on the instance's own frame being set before Create: from 3 it goes to 8 in language 1.
void placed5Create(Instance& self, Instance&) {
    self[image_index] = self[image_index] + global(current_language) * 5;
}
}  // namespace

void addPictures(std::vector<ObjectDecl>& out, std::initializer_list<Picture> pictures) {
    for (const Picture& p : pictures) {
        ObjectDecl d = pattern::plain(p.name, p.index);
        switch (p.look) {
            case Look::Fixed: break;
            case Look::Language:
                pattern::with(d, eng::EventKind::Create, pattern::textFrame);
                break;
            case Look::Pair: pattern::with(d, eng::EventKind::Create, pairCreate); break;
            case Look::Placed5: pattern::with(d, eng::EventKind::Create, placed5Create); break;
        }
        out.push_back(d);
    }
}

namespace {
struct Village {
    std::vector<ObjectDecl> objects;
    std::vector<RoomCodeDecl> rooms;
    Village() {
        addLayerHouses(objects, rooms);
        addSpriteHouses(objects);
        addSchool(objects);
        addExtensionOfficer(objects);
    }
};
const Village& all() {
    static const Village v;
    return v;
}
}  // namespace

}  // namespace village

std::vector<ObjectDecl> villageObjects() { return village::all().objects; }
std::vector<RoomCodeDecl> villageRoomCodes() { return village::all().rooms; }

}  // namespace game
