// The town hub: four building hotspots highlight their building, swap the
// bottom caption and enter the building's room.
#include "Game/common/patterns.h"
#include "Game/navigation/navigation.h"

namespace game::nav {

namespace {
using eng::EventKind;
using namespace var;

// Instance id of the caption shown while no building is highlighted.
constexpr int kDefaultCaption = 100385;

struct Building {
    int caption;  // instance id of the building's caption
    const char* room;
};

const Building kSlaughterHouse{100383, "r41_slaughter_house"};
const Building kVeterinaryClinic{100384, "r42_veterinary_clinic"};
const Building kHospital{100382, "r43_hospital"};
const Building kBookStore{100381, "r44_book_store"};

// Object indexes, not instance ids. addTownHub registers the hotspots from this same array, so the
// search in hotspotLeave covers exactly these four.
constexpr int kHotspotObjects[] = {44, 45, 46, 47};

void roomCreate(Instance&, Instance&) {
    // The language number is used directly as the background's frame: 0 or 1, the two values the
    // title screen's language button sets.
    layer_background_index(layer_background_get_id(layer_get_id("Background")),
                           global(current_language));
}

void hotspotEnter(Instance& self, Instance&) {
    // The hotspot's visibility is also the state that hotspotLeave reads to learn whether a
    // building is highlighted.
    self[visible] = 1;
    inst(member<Building>(self).caption)[visible] = 1;
    inst(kDefaultCaption)[visible] = 0;
}

// The default caption comes back only when no building stays highlighted:
// crossing straight from one building onto another runs the second one's
// enter before the first one's leave.
void hotspotLeave(Instance& self, Instance&) {
    // Has to come before the loop, which looks at this hotspot too: still visible, it would find
    // itself and the default caption would never return.
    self[visible] = 0;
    inst(member<Building>(self).caption)[visible] = 0;
    // Moving from object 44 straight onto 45, the leave of 44 finds 45 visible and returns, so the
    // default caption stays hidden beside the new one.
    for (int object : kHotspotObjects)
        if (objGet(object, visible)) return;
    inst(kDefaultCaption)[visible] = 1;
}

void hotspotReleased(Instance& self, Instance&) {
    room_goto(asset_get_index(member<Building>(self).room));
}

void selfShown(Instance& self, Instance&) { self[visible] = 1; }
void selfHidden(Instance& self, Instance&) { self[visible] = 0; }

ObjectDecl hotspot(const char* name, int index, const Building& b) {
    ObjectDecl d = pattern::languageText(name, index);
    // Stores a pointer, not a copy, so the building must outlive the declaration; the constants
    // above last as long as the program.
    d.member = &b;
    pattern::with(d, EventKind::MouseEnter, hotspotEnter);
    pattern::with(d, EventKind::MouseLeave, hotspotLeave);
    pattern::with(d, EventKind::MouseLeftReleased, hotspotReleased);
    return d;
}

}  // namespace

void addTownHub(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms) {
    rooms.push_back({"r4_town", roomCreate});
    out.push_back(hotspot("o4_slaughter_house", kHotspotObjects[0], kSlaughterHouse));
    out.push_back(hotspot("o4_veterinary_clinic", kHotspotObjects[1], kVeterinaryClinic));
    out.push_back(hotspot("o4_hospital", kHotspotObjects[2], kHospital));
    out.push_back(hotspot("o4_book_store", kHotspotObjects[3], kBookStore));
    out.push_back(pattern::languageText("o4_bottom_text_default", 48));
    out.push_back(pattern::languageText("o4_bottom_text_slaughter_house", 49));
    out.push_back(pattern::languageText("o4_bottom_text_veterinary_clinic", 50));
    out.push_back(pattern::languageText("o4_bottom_text_hospital", 51));
    ObjectDecl bookCaption = pattern::languageText("o4_bottom_text_book_store", 52);
    // Pointing at this caption changes only its own visibility; the hotspots and the default
    // caption stay as they are.
    pattern::with(bookCaption, EventKind::MouseEnter, selfShown);
    pattern::with(bookCaption, EventKind::MouseLeave, selfHidden);
    out.push_back(bookCaption);
}

}  // namespace game::nav
