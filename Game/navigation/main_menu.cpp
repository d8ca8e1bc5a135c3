// The main menu: three hover areas with rollovers and captions that follow
// the pointer in their Step, the welcome caption, the man-and-pig figure with
// its speech bubble, and the way back to the title.
#include "Game/common/patterns.h"
#include "Game/navigation/navigation.h"

namespace game::nav {

namespace {
using eng::EventKind;
using namespace var;

// A hover rectangle in room coordinates, left and top edge before right and bottom, with the room
// a click in it opens. A rollover and its caption point to the same Area, so both react to the
// same bounds.
struct Area {
    double x1, y1, x2, y2;
    const char* room;
};

// The three y ranges (406 to 633, 213 to 328, 64 to 181) do not meet, so the pointer is in at most
// one area. Keep them apart, or one click could ask for two rooms.
const Area kVillageArea{199, 406, 467, 633, "r3_village"};
const Area kTownArea{340, 213, 601, 328, "r4_town"};
const Area kCityArea{632, 64, 854, 181, "r5_city"};
const Area* const kAreas[] = {&kVillageArea, &kTownArea, &kCityArea};

bool pointerIn(Instance& self, const Area& a) {
    return point_in_rectangle(self[mouse_x], self[mouse_y], a.x1, a.y1, a.x2, a.y2).truth();
}

// Works by polling, so a hidden rollover still notices the pointer and can show itself again. Only
// the release is tested: a press begun outside the area counts if it ends inside.
void rolloverStep(Instance& self, Instance&) {
    const Area& a = member<Area>(self);
    if (pointerIn(self, a)) {
        self[visible] = true;
        if (mouse_check_button_released(1)) room_goto(asset_get_index(a.room));
    } else {
        self[visible] = false;
    }
}

void captionStep(Instance& self, Instance&) { self[visible] = pointerIn(self, member<Area>(self)); }

// The complement of captionStep over the same areas: this caption gives way as soon as one area
// holds the pointer. An area missing from kAreas would show its own caption together with this
// one.
void welcomeStep(Instance& self, Instance&) {
    for (const Area* a : kAreas)
        if (pointerIn(self, *a)) {
            self[visible] = false;
            return;
        }
    self[visible] = true;
}

void smallState(Instance& figure) {
    figure[image_xscale] = 0.5;
    figure[image_yscale] = 0.5;
    figure[x] = 826;
    figure[y] = 487;
}

// The first visit only sets the flag and leaves figure and bubble as the room placed them; later
// visits start with the small figure and no bubble.
void figureCreate(Instance& self, Instance&) {
    if (global(man_and_pig_seen)) {
        smallState(self);
        inst(kSpeechBubble)[visible] = false;
    } else {
        global(man_and_pig_seen) = 1;
    }
}

// The horizontal scale doubles as the state: 1 is large, anything else small. A click on the
// figure at 0.5 enlarges it, moves it to (690, 360) and shows the bubble; the next click undoes
// all three.
void figureReleased(Instance& self, Instance&) {
    if (self[image_xscale] != 1) {
        self[image_xscale] = 1;
        self[image_yscale] = 1;
        self[x] = 690;
        self[y] = 360;
        inst(kSpeechBubble)[visible] = true;
    } else {
        smallState(self);
        inst(kSpeechBubble)[visible] = false;
    }
}

// Ends in the same state as a click on the large figure, so the next click on the figure enlarges
// it again.
void bubbleReleased(Instance& self, Instance&) {
    smallState(inst(kManAndPig));
    self[visible] = false;
}

void backReleased(Instance&, Instance&) { room_goto(asset_get_index("r1_title")); }

// Stores the address of the area, not a copy, so pass one that outlives the declaration, as the
// constants above do.
ObjectDecl areaText(const char* name, int index, const Area& a, eng::EventFn step) {
    ObjectDecl d = pattern::languageText(name, index);
    d.member = &a;
    pattern::with(d, EventKind::Step, step);
    return d;
}

}  // namespace

void addMainMenu(std::vector<ObjectDecl>& out) {
    out.push_back(areaText("o2_main_menu_village_rollover", 12, kVillageArea, rolloverStep));
    out.push_back(areaText("o2_main_menu_town_rollover", 13, kTownArea, rolloverStep));
    out.push_back(areaText("o2_main_menu_city_rollover", 14, kCityArea, rolloverStep));
    out.push_back(areaText("o2_main_menu_bottom_text_village", 15, kVillageArea, captionStep));
    out.push_back(areaText("o2_main_menu_bottom_text_town", 16, kTownArea, captionStep));
    out.push_back(areaText("o2_main_menu_bottom_text_city", 17, kCityArea, captionStep));
    ObjectDecl welcome = pattern::languageText("o2_main_menu_bottom_text_welcome", 18);
    pattern::with(welcome, EventKind::Step, welcomeStep);
    out.push_back(welcome);
    ObjectDecl figure = pattern::plain("o2_main_menu_man_and_pig", 19);
    pattern::with(figure, EventKind::Create, figureCreate);
    pattern::with(figure, EventKind::MouseLeftReleased, figureReleased);
    out.push_back(figure);
    ObjectDecl bubble = pattern::languageText("o2_main_menu_speech_bubble", 20);
    pattern::with(bubble, EventKind::MouseLeftReleased, bubbleReleased);
    out.push_back(bubble);
    out.push_back(pattern::languageButton("o2_main_menu_back_button", 21, backReleased,
                                          pattern::FrameAt::RoomStart));
}

}  // namespace game::nav
