// The packed game data holds what the start-up, title, video, navigation,
// camera zoom and main menu code takes for granted: the instances, object
// indexes, layers and rooms it names, sprites with the frames it chooses,
// and rooms of the size it assumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Game/binding/registry.h"
#include "Game/common/patterns.h"
#include "engine/gamedata.h"
#include "tests/support/built_data.h"

namespace {

using eng::InstanceDef;
using eng::RoomDef;

using built::data;
using built::objectIndex;
using built::room;

// Matches by object index rather than by name, and returns the instances in the room's own order.
// The pointers lead into r.instances, so they hold only while that list stays unchanged. A room
// without the object gives an empty list, which the callers use as a count of 0.
std::vector<const InstanceDef*> placed(const RoomDef& r, const std::string& object) {
    std::vector<const InstanceDef*> out;
    for (const InstanceDef& in : r.instances)
        if (in.object == objectIndex(object)) out.push_back(&in);
    return out;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 127 can have.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Compares names without regard to case, so "Video" also finds a layer written "video". The first
// match wins, and nullptr means that the room has no such layer.
const eng::LayerDef* layerNamed(const RoomDef& r, const std::string& name) {
    for (const eng::LayerDef& l : r.layers)
        if (lower(l.name) == lower(name)) return &l;
    return nullptr;
}

int layerIndex(const RoomDef& r, const std::string& name) {
    const eng::LayerDef* l = layerNamed(r, name);
    return l ? static_cast<int>(l - r.layers.data()) : -1;
}

using built::Box;
using built::maskOf;
using built::overlap;

TEST(GameData, TheGameStartsOnTheTitleWithInitCreatedFirst) {
    EXPECT_EQ(data().rooms[static_cast<size_t>(data().firstRoom)].name, "r1_title");
    const RoomDef& title = room("r1_title");
    // Must stop the test here, since front() on an empty list is undefined.
    ASSERT_FALSE(title.instances.empty());
    EXPECT_EQ(title.instances.front().object, objectIndex("Init"));
}

TEST(GameData, TheTitleHoldsItsLayersAndOneVideoPlayerAloneOnItsLayer) {
    const RoomDef& title = room("r1_title");
    for (const char* l : {"Overlay", "Overlay_close_button", "Credits", "Video"})
        EXPECT_NE(layerNamed(title, l), nullptr) << l;
    // Pins the number that the loop below compares with, so a shifted object index is reported
    // here under its name.
    EXPECT_EQ(objectIndex("o1_video"), 153);
    auto players = placed(title, "o1_video");
    ASSERT_EQ(players.size(), 1u);
    const int video = layerIndex(title, "Video");
    EXPECT_EQ(players[0]->layer, video);
    // Covers what the count of players cannot: an instance of a different object placed on the
    // same layer.
    for (const InstanceDef& in : title.instances) {
        if (in.layer == video) {
            EXPECT_EQ(in.object, 153) << "instance " << in.id << " shares the video layer";
        }
    }
    auto close = placed(title, "o1_button_close");
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0]->layer, layerIndex(title, "Overlay_close_button"));
    for (const char* o :
         {"o1_title_text_title", "o1_title_text_subtitle", "o1_title_button_start",
          "o1_title_button_language", "o1_title_button_credits", "o1_title_button_video"})
        EXPECT_EQ(placed(title, o).size(), 1u) << o;
}

TEST(GameData, TheMainMenuHoldsTheFigureAndTheBubbleUnderTheirIds) {
    const RoomDef& menu = room("r2_main_menu");
    // Searches by the instance's id, not by its position in the room. It gives nullptr for an
    // unknown id, so both ids are asserted before they are dereferenced.
    auto byId = [&](int id) -> const InstanceDef* {
        for (const InstanceDef& in : menu.instances)
            if (in.id == id) return &in;
        return nullptr;
    };
    ASSERT_NE(byId(100227), nullptr);
    ASSERT_NE(byId(100228), nullptr);
    EXPECT_EQ(byId(100227)->object, objectIndex("o2_main_menu_man_and_pig"));
    EXPECT_EQ(byId(100228)->object, objectIndex("o2_main_menu_speech_bubble"));
    for (const char* o : {"o2_main_menu_village_rollover", "o2_main_menu_town_rollover",
                          "o2_main_menu_city_rollover", "o2_main_menu_bottom_text_village",
                          "o2_main_menu_bottom_text_town", "o2_main_menu_bottom_text_city",
                          "o2_main_menu_bottom_text_welcome", "o2_main_menu_man_and_pig",
                          "o2_main_menu_speech_bubble", "o2_main_menu_back_button"})
        EXPECT_EQ(placed(menu, o).size(), 1u) << o;
}

// The bubble's collision box is taken once, where the room places it, and held against three boxes
// of the figure: half scale at (826, 487), full scale at (690, 360), and the position and scale
// stored in the room. The first two are literals here, so they have to follow any change of those
// states in the game's code.
TEST(GameData, TheSpeechBubbleIsClearOfTheFigureInBothStates) {
    const RoomDef& menu = room("r2_main_menu");
    // at(0) throws when the room holds no bubble, so the test fails instead of reading past an
    // empty list.
    const InstanceDef* bubble = placed(menu, "o2_main_menu_speech_bubble").at(0);
    Box b = maskOf(bubble->object, bubble->x, bubble->y, bubble->xscale, bubble->yscale);
    const int figure = objectIndex("o2_main_menu_man_and_pig");
    EXPECT_FALSE(overlap(b, maskOf(figure, 826, 487, 0.5, 0.5))) << "small state";
    EXPECT_FALSE(overlap(b, maskOf(figure, 690, 360, 1, 1))) << "big state";
    const InstanceDef* placedFigure = placed(menu, "o2_main_menu_man_and_pig").at(0);
    EXPECT_FALSE(overlap(b, maskOf(figure, placedFigure->x, placedFigure->y, placedFigure->xscale,
                                   placedFigure->yscale)))
        << "as placed";
}

TEST(GameData, EveryRoomTheCodeNamesExistsAndNoOtherAssetBearsItsName) {
    for (const char* r : {"r1_title", "r2_main_menu", "r3_village", "r4_town", "r5_city"})
        EXPECT_GE(data().findRoom(r), 0) << r;
    // A negative result from the find functions means that the name is absent. Scripts are held as
    // a plain list of names, so there the occurrences are counted. A room called like an object,
    // sprite, font or script fails under the room's name.
    for (const RoomDef& r : data().rooms) {
        EXPECT_LT(data().findObject(r.name), 0) << r.name;
        EXPECT_LT(data().findSprite(r.name), 0) << r.name;
        EXPECT_LT(data().findFont(r.name), 0) << r.name;
        EXPECT_EQ(std::count(data().scripts.begin(), data().scripts.end(), r.name), 0) << r.name;
    }
}

TEST(GameData, TheDemoObjectHasItsIndexAndStandsInNoRoom) {
    EXPECT_EQ(objectIndex("obj_example"), 249);
    // placed compares indexes, so this looks for instances with index 249, the one checked just
    // above.
    for (const RoomDef& r : data().rooms) EXPECT_TRUE(placed(r, "obj_example").empty()) << r.name;
}

// Compares the index declared in the code with the one the game data gives for the same name. An
// object added or removed in the middle of the data shifts those after it, and each shifted one is
// then reported by name.
TEST(GameData, EveryObjectOfTheGameHasItsIndex) {
    for (const game::ObjectDecl& o : game::objects())
        EXPECT_EQ(data().findObject(o.name), o.index) << o.name;
}

TEST(GameData, RoomsAreTheBaseSizeWithAViewOfIt) {
    for (const RoomDef& r : data().rooms) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.width, 1024);
        EXPECT_EQ(r.height, 768);
        EXPECT_EQ(r.viewX, 0);
        EXPECT_EQ(r.viewY, 0);
        EXPECT_EQ(r.viewW, 1024);
        EXPECT_EQ(r.viewH, 768);
    }
}

// Every placed object whose events choose its frame by a shared pattern has
// a sprite with the frames the pattern shows, and one that does not advance.
TEST(GameData, SpritesWhoseFrameTheCodeChoosesHoldTheirFramesAndStandStill) {
    enum Pattern { None, Text, Button, Neutral };
    auto patternOf = [](const game::ObjectDecl& o) {
        Pattern p = None;
        // A hover handler decides at once, while a text handler is only remembered until the
        // events run out. An object with both textFrame and buttonHovered is therefore a Button,
        // in whichever order its events stand.
        for (const game::EventDecl& e : o.events) {
            if (e.fn == game::pattern::buttonHovered) return Button;
            if (e.fn == game::pattern::neutralHovered) return Neutral;
            if (e.fn == game::pattern::textFrame) p = Text;
        }
        return p;
    };
    std::set<std::string> seen;
    for (const game::ObjectDecl& o : game::objects()) {
        const Pattern p = patternOf(o);
        // One instance in one room is enough. An object that stands in no room is skipped, so its
        // sprite is not checked here.
        const bool isPlaced =
            std::any_of(data().rooms.begin(), data().rooms.end(),
                        [&](const RoomDef& r) { return !placed(r, o.name).empty(); });
        if (p == None || !isPlaced) continue;
        SCOPED_TRACE(o.name);
        seen.insert(o.name);
        const eng::ObjectDef& def = data().objects.at(static_cast<size_t>(o.index));
        // Has to come before the sprite lookup: a negative index cast to size_t would become a
        // huge subscript.
        ASSERT_GE(def.sprite, 0);
        const eng::SpriteDef& s = data().sprites[static_cast<size_t>(def.sprite)];
        EXPECT_EQ(s.speed, 0) << s.name;
        // Text sprites have a lower bound only, so 2 frames or 5 both pass. The hover patterns
        // need an exact count: 4 for a button, 2 for a neutral one.
        if (p == Text) {
            EXPECT_GE(s.frames, 2) << s.name;
        } else {
            EXPECT_EQ(s.frames, p == Button ? 4 : 2) << s.name;
        }
    }
    // Keeps the loop above from passing by checking too little. An object that lost its pattern
    // handler or its place in a room would be skipped there without a word, and is missed here.
    for (const char* o :
         {"o1_title_text_title", "o1_title_text_subtitle", "o1_title_button_start",
          "o1_title_button_language", "o1_title_button_credits", "o1_title_button_video",
          "o1_button_close", "o0_button_main_menu", "o30_button_back_to_village",
          "o400_button_town", "o2_main_menu_village_rollover", "o2_main_menu_town_rollover",
          "o2_main_menu_city_rollover", "o2_main_menu_bottom_text_village",
          "o2_main_menu_bottom_text_town", "o2_main_menu_bottom_text_city",
          "o2_main_menu_bottom_text_welcome", "o2_main_menu_speech_bubble",
          "o2_main_menu_back_button"})
        EXPECT_TRUE(seen.count(o)) << o << " is a member of a frame pattern";
}

}  // namespace
