// The village hub: a rollover over each of the ten houses shows a highlight
// while hovered and the visited mark once the house has been entered; the
// village caption names the hovered house, or shows the default caption.
#include "Game/common/patterns.h"
#include "Game/navigation/navigation.h"

namespace game::nav {

namespace {
using eng::EventKind;
using namespace var;

constexpr int kCaption = 100202;
constexpr int kFirstRollover = 100190;
// The default caption and one per house: language 0 uses frames 0 to 10, language 1 frames 11 to
// 21.
constexpr int kCaptionsPerLanguage = 11;

struct House {
    // House number from 1 to 10, also the caption's frame offset within a language's block.
    int nn;
    eng::VarId visited;
    const char* room;
};

const House kHouses[] = {
    {1, house_01_visited, "r301_pig_keeping"},
    {2, house_02_visited, "r302_cooking"},
    {3, house_03_visited, "r303_open_defecation"},
    {4, house_04_visited, "r304_school"},
    {5, house_05_visited, "r305_bbq"},
    {6, house_06_visited, "r306_pork_market"},
    {7, house_07_visited, "r307_slaughtery"},
    {8, house_08_visited, "r308_pig_trading"},
    {9, house_09_visited, "r309_extension_officer"},
    {10, house_10_visited, "r310_health_facility"},
};

// Frame 1 is the visited mark and frame 0 the hover highlight. An unvisited house's rollover is
// left as it was placed.
void rolloverCreate(Instance& self, Instance&) {
    if (global(member<House>(self).visited)) {
        self[visible] = true;
        self[image_index] = 1;
    }
}

void rolloverEnter(Instance& self, Instance&) {
    self[visible] = true;
    self[image_index] = 0;
    // House 3 in language 1 gives 1 * 11 + 3, frame 14.
    inst(kCaption)[image_index] =
        global(current_language) * kCaptionsPerLanguage + member<House>(self).nn;
}

// Leaves the caption alone; defaultCaptionStep resets it once no rollover is hovered.
void rolloverLeave(Instance& self, Instance&) {
    if (global(member<House>(self).visited))
        self[image_index] = 1;
    else
        self[visible] = false;
}

void rolloverReleased(Instance& self, Instance&) {
    const House& h = member<House>(self);
    // Set before the room changes, so that rolloverCreate finds it and shows the mark when the
    // player comes back.
    global(h.visited) = 1;
    room_goto(asset_get_index(h.room));
}

// A rollover is hovered when shown with a frame other than the visited mark.
void defaultCaptionStep(Instance&, Instance&) {
    // Relies on the ten rollovers having consecutive instance ids, 100190 to 100199.
    for (int id = kFirstRollover; id < kFirstRollover + 10; ++id) {
        Instance& r = inst(id);
        // Returning here keeps the caption that rolloverEnter chose. A visited house at rest fails
        // the frame test and an unvisited one at rest is hidden, so neither holds the caption
        // back.
        if (r[image_index] != 1 && r[visible] != 0) return;
    }
    inst(kCaption)[image_index] = global(current_language) * kCaptionsPerLanguage;
}

// House 3 also changes its own picture after a visit; the other nine house objects get no Create
// event here.
void house03Create(Instance& self, Instance&) {
    if (global(house_03_visited)) self[image_index] = 1;
}

const char* const kRolloverNames[] = {
    "o3_rollover_01", "o3_rollover_02", "o3_rollover_03", "o3_rollover_04", "o3_rollover_05",
    "o3_rollover_06", "o3_rollover_07", "o3_rollover_08", "o3_rollover_09", "o3_rollover_10"};
const char* const kHouseNames[] = {"o3_house_01", "o3_house_02", "o3_house_03", "o3_house_04",
                                   "o3_house_05", "o3_house_06", "o3_house_07", "o3_house_08",
                                   "o3_house_09", "o3_house_10"};

}  // namespace

void addVillageHub(std::vector<ObjectDecl>& out) {
    for (int i = 0; i < 10; ++i) {
        // Rollovers take indexes 22 to 31 and houses 32 to 41, directly followed by the caption at
        // 42 and its controller at 43.
        ObjectDecl r = pattern::plain(kRolloverNames[i], 22 + i);
        // Points into the static table, whose order must match the names: entry i belongs to house
        // i + 1.
        r.member = &kHouses[i];
        pattern::with(r, EventKind::Create, rolloverCreate);
        pattern::with(r, EventKind::MouseEnter, rolloverEnter);
        pattern::with(r, EventKind::MouseLeave, rolloverLeave);
        pattern::with(r, EventKind::MouseLeftReleased, rolloverReleased);
        out.push_back(r);
        ObjectDecl h = pattern::plain(kHouseNames[i], 32 + i);
        if (i == 2) pattern::with(h, EventKind::Create, house03Create);
        out.push_back(h);
    }
    out.push_back(pattern::plain("o3_bottom_text", 42));
    ObjectDecl controller = pattern::plain("o3_bottom_text_show_deault", 43);
    pattern::with(controller, EventKind::Step, defaultCaptionStep);
    out.push_back(controller);
}

}  // namespace game::nav
