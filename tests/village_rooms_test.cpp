// The village rooms' own rules: the health facility's backgrounds by
// language, the school's doors and the return room they record, every way
// out of a house, and the pig-pen handbook.
#include <gtest/gtest.h>

#include "tests/support/village_fixture.h"

namespace {

using village_test::EditedData;
using village_test::Game;
using village_test::kHandbook;

// The slides whose background has one frame per language, the same nine that the data test
// requires to hold two frames.
const int kLanguageBackgrounds[] = {3, 4, 5, 6, 7, 8, 9, 10, 16};

bool languageBackground(int slide) {
    for (int s : kLanguageBackgrounds)
        if (s == slide) return true;
    return false;
}

// Entering the room must set the frame for language 0 as well. The edit gives Backgrounds_3 frame
// 1 beforehand, so code that wrote the frame just for language 1 would leave the wrong picture and
// fail.
TEST(HealthFacility, ShowsTheLanguagesBackgroundOnNineSlides) {
    // Backgrounds_3 placed with language 1's picture: language 0 still shows its own.
    EditedData data(
        {{R"(layer "Backgrounds_3" depth 900 visible 0 background bg_310_03 stretch)",
          R"(layer "Backgrounds_3" depth 900 visible 0 background bg_310_03 frame 1 stretch)"}});
    Game g(data.gameFile());
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        g.enter("r310_health_facility", lang);
        const eng::RoomDef& room =
            g.engine().data().rooms.at(static_cast<size_t>(g.roomIndex("r310_health_facility")));
        for (int slide = 1; slide <= 16; ++slide) {
            const std::string name = "Backgrounds_" + std::to_string(slide);
            // The other seven backgrounds must keep the frame the data gives them, so the expected
            // value is read from the room's definition and not assumed to be 0.
            double placed = 0;
            for (const eng::LayerDef& l : room.layers)
                if (l.name == name) placed = l.bgFrame;
            EXPECT_EQ(g.layer(name).bgFrame, languageBackground(slide) ? lang : placed) << name;
        }
        // Still so once the slide has been hidden and shown again.
        for (int k = 1; k < 16; ++k) g.clickOn(100065);
        // Instance 100065 is the next arrow and 100066 the previous one. Fifteen clicks lead from
        // slide 1 to 16 and fifteen more lead back, so both backgrounds checked below have been
        // shown and hidden again.
        for (int k = 1; k < 16; ++k) g.clickOn(100066);
        EXPECT_EQ(g.layer("Backgrounds_16").bgFrame, lang);
        EXPECT_EQ(g.layer("Backgrounds_3").bgFrame, lang);
    }
}

// Replacing the layer's line with empty text removes Backgrounds_16 from the room, while the code
// still names it. The remaining eight backgrounds must get their language's frame all the same.
TEST(HealthFacility, GoesOnWithoutALayerItNames) {
    EditedData data(
        {{R"(layer "Backgrounds_16" depth 900 visible 0 background bg_310_16 stretch)", ""}});
    Game g(data.gameFile());
    // Drops whatever starting the game wrote, so that the check below sees just the output of
    // entering the room.
    g.console.clear();
    g.enter("r310_health_facility", 1);
    for (int slide : kLanguageBackgrounds) {
        if (slide != 16) {
            EXPECT_EQ(g.layer("Backgrounds_" + std::to_string(slide)).bgFrame, 1) << slide;
        }
    }
    // The message is evaluated only when the check fails, which means the console has a line and
    // front() is valid.
    EXPECT_TRUE(g.console.empty()) << "the creation code wrote: " << g.console.front();
    // The slide control's Step names the missing layer and goes on.
    for (int k = 1; k < 16; ++k) g.clickOn(100065);
    // The picture layers must still change on the step to slide 16, although its background is
    // missing.
    EXPECT_TRUE(g.shown("Instances_16"));
    EXPECT_FALSE(g.shown("Instances_15"));
    // Without this the loop below would pass on an empty console, and a step that said nothing
    // about the missing layer would go unnoticed.
    ASSERT_FALSE(g.console.empty());
    for (const std::string& line : g.console)
        EXPECT_NE(line.find("Backgrounds_16"), std::string::npos) << line;
}

// A round trip from the school: the object clicked there, the room it opens, the object clicked in
// that room to leave, and the room this leads to.
struct Door {
    const char* object;
    const char* room;
    const char* wayOut;
    const char* outTo;
};

TEST(School, KnowledgeDoorsRecordTheSchoolAsTheirReturnRoom) {
    const Door doors[] = {
        {"o34_quiz", "r_quiz", "ox_quiz_button_back", "r304_school"},
        {"o34_glossary", "r_glossary", "ox_glossary_button_close", "r304_school"},
        {"o34_facts_box", "r_fact_box", "ox_fact_box_button_close", "r304_school"}};
    Game g;
    for (const Door& d : doors) {
        SCOPED_TRACE(d.object);
        // Starts from a different room on purpose. If a door failed to record the school, the old
        // value would remain and the comparison after the click would show it.
        g.engine().global()[game::var::previous_room] = g.roomIndex("r5_city");
        g.enter("r304_school", 0);
        g.frame();
        g.clickOn(g.only(d.object).id().v);
        EXPECT_EQ(g.roomName(), d.room);
        EXPECT_EQ(g.engine().global()[game::var::previous_room].value(),
                  eng::Value(g.roomIndex("r304_school")));
        // Leaving is tested right after the recording, with previous_room untouched in between, so
        // the way out works with the value the door has just written.
        g.clickOn(g.only(d.wayOut).id().v);
        EXPECT_EQ(g.roomName(), d.outTo);
    }
}

// Checked twice, because a door could either create the variable or overwrite it. The unassigned
// case has to come first: once the test sets the variable, the same Game can no longer show that
// the door left it unset.
TEST(School, LifeCycleDoorLeavesTheReturnRoomAlone) {
    Game g;
    g.enter("r304_school", 1);
    g.frame();
    g.clickOn(g.only("o34_life_cycle").id().v);
    EXPECT_EQ(g.roomName(), "r3041_life_cycle");
    EXPECT_FALSE(g.engine().global().assigned(game::var::previous_room));

    g.engine().global()[game::var::previous_room] = g.roomIndex("r5_city");
    g.enter("r304_school", 1);
    g.frame();
    g.clickOn(g.only("o34_life_cycle").id().v);
    EXPECT_EQ(g.engine().global()[game::var::previous_room].value(),
              eng::Value(g.roomIndex("r5_city")));
}

// The expected frame is twice the language, plus 1 while hovered: frames 0 and 1 for language 0, 2
// and 3 for language 1. The second move puts the pointer 100 above the door's y, and the plain
// frame must return.
TEST(School, DoorsShowTheirHoveredFrame) {
    Game g;
    for (int lang : {0, 1}) {
        g.enter("r304_school", lang);
        g.frame();
        eng::Instance& door = g.only("o34_glossary");
        g.move(door.x + 100, door.y + 100);
        EXPECT_EQ(door.imageIndex, 2 * lang + 1);
        g.move(door.x + 100, door.y - 100);
        EXPECT_EQ(door.imageIndex, 2 * lang);
    }
}

// Every way out of the village's rooms, so that no click ends the game.
TEST(VillageRooms, EveryDoorAndCloseButtonLeadsWhereItSays) {
    // One click: the room to start in, the object to click there, and the room that must follow.
    struct Way {
        const char* room;
        const char* object;
        const char* to;
    };
    const Way ways[] = {
        {"r301_pig_keeping", "o30_button_back_to_village", "r3_village"},
        {"r302_cooking", "o30_button_back_to_village", "r3_village"},
        {"r303_open_defecation", "o30_button_back_to_village", "r3_village"},
        {"r304_school", "o30_button_back_to_village", "r3_village"},
        {"r305_bbq", "o30_button_back_to_village", "r3_village"},
        {"r306_pork_market", "o30_button_back_to_village", "r3_village"},
        {"r307_slaughtery", "o30_button_back_to_village", "r3_village"},
        {"r308_pig_trading", "o30_button_back_to_village", "r3_village"},
        {"r309_extension_officer", "o30_button_back_to_village", "r3_village"},
        {"r310_health_facility", "o30_button_back_to_village", "r3_village"},
        {"r304_school", "o34_life_cycle", "r3041_life_cycle"},
        {"r3041_life_cycle", "o3041_button_close", "r304_school"},
        {"r309_extension_officer", "o39_frame_1", "r3091_feed_and_water_requirements"},
        {"r309_extension_officer", "o39_frame_2", "r3092_how_to_construct_a_pig_pen"},
        {"r309_extension_officer", "o39_frame_3", "r3093_why_confine_pigs"},
        {"r3091_feed_and_water_requirements", "o3091_button_close", "r309_extension_officer"},
        {"r3092_how_to_construct_a_pig_pen", "o3092_button_close", "r309_extension_officer"},
        {"r3093_why_confine_pigs", "o3093_button_close", "r309_extension_officer"},
    };
    Game g;
    for (const Way& w : ways) {
        SCOPED_TRACE(std::string(w.room) + ": " + w.object);
        // Each row enters its own room, so a row does not depend on where the last one ended. A
        // wrong destination is a non-fatal failure, and the remaining rows are still tried.
        g.enter(w.room, 1);
        g.frame();
        g.clickOn(g.only(w.object).id().v);
        EXPECT_EQ(g.roomName(), w.to);
    }
}

// The same ids as in the r3092 row of the data test's kShows, which checks that they stand in the
// room.
constexpr int kPigPenSlides = 100020, kPigPenNext = 100018, kPigPenPrevious = 100019;

// Counts slides from 0 and clicks next that many times, so it must be called while the first slide
// is shown, right after entering the room.
void stepTo(Game& g, int slide) {
    for (int k = 0; k < slide; ++k) g.clickOn(kPigPenNext);
    // Where the arrows lie over the handbook's rectangle, stepping past slide 12 opens the
    // handbook on the way. Clearing the list leaves just what the click under test opens.
    g.urls.clear();
}

// Slides are numbered from 0 here, so the thirteenth is 12.
TEST(Handbook, OpensOnlyFromTheThirteenthSlideInsideItsRectangle) {
    struct Case {
        int slide;
        double x, y;
        bool opens;
    };
    // On slide 12 the corners themselves open the handbook, while points one pixel out, or half a
    // pixel at y 282.5, do not. The rows for slides 11, 13 and 0 use a point well inside, so the
    // slide alone decides.
    const Case cases[] = {
        {12, 410, 283, true},   {12, 625, 576, true},    {12, 410, 576, true},
        {12, 517.5, 400, true}, {12, 409, 283, false},   {12, 625, 577, false},
        {12, 626, 400, false},  {12, 500, 282.5, false}, {11, 500, 400, false},
        {13, 500, 400, false},  {0, 500, 400, false},
    };
    Game g;
    for (int lang : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("language " + std::to_string(lang) + ", slide " + std::to_string(c.slide) +
                         " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
            g.enter("r3092_how_to_construct_a_pig_pen", lang);
            g.frame();
            stepTo(g, c.slide);
            // For language 1 and slide 12 this is 14 + 12 = 26. It is fatal because a click on a
            // wrong slide would prove nothing about the rectangle.
            ASSERT_EQ(g.inst(kPigPenSlides).imageIndex, 14 * lang + c.slide);
            g.click(c.x, c.y);
            EXPECT_EQ(g.urls,
                      c.opens ? std::vector<std::string>{kHandbook} : std::vector<std::string>{});
            // A release on the slides must not turn the page, whether or not the handbook opened.
            EXPECT_EQ(g.inst(kPigPenSlides).imageIndex, 14 * lang + c.slide);
        }
    }
}

TEST(Handbook, OpensAgainOnEveryReleaseAndNotOnAPressAlone) {
    Game g;
    g.enter("r3092_how_to_construct_a_pig_pen", 0);
    g.frame();
    stepTo(g, 12);
    // The press is built by hand so that it arrives in a frame without a release. The point 500,
    // 400 lies inside the rectangle, so nothing but the missing release keeps the handbook closed.
    eng::FrameInput press;
    press.moved = true;
    press.windowX = 500;
    press.windowY = 400;
    press.pressedButtons = {1};
    g.frame(press);
    g.move(500, 400);
    EXPECT_TRUE(g.urls.empty());
    g.release(700, 500);  // over the slide, outside the rectangle
    EXPECT_TRUE(g.urls.empty());
    g.click(500, 400);
    g.click(500, 400);
    // Two clicks must give two entries: opening the handbook once does not block it for the rest
    // of the visit.
    EXPECT_EQ(g.urls, (std::vector<std::string>{kHandbook, kHandbook}));
}

// The room's first release comes before its first Step has chosen a frame:
// the slides keep their place, and their first slide is shown.
TEST(Handbook, ReleaseBeforeTheFirstStepLeavesTheSlideAlone) {
    Game g;
    g.enter("r3092_how_to_construct_a_pig_pen", 1);
    // No frame is run after entering, unlike in the other tests, so this release falls into the
    // room's first frame.
    g.release(500, 400);
    eng::Instance& slides = g.inst(kPigPenSlides);
    EXPECT_EQ(slides[game::var::current_frame].value(), eng::Value(0));
    // Language 1's first slide, 14 * 1 + 0.
    EXPECT_EQ(slides.imageIndex, 14);
    EXPECT_TRUE(g.urls.empty());
}

// With the arrows moved over the handbook's rectangle, one release reaches an
// arrow and the slides at once: the handbook opens when the slide shown at
// the release is the 13th, and the arrow's step stands.
TEST(Handbook, ArrowReleasedOverItInTheSameFrame) {
    // Both arrows move from y 700 to 400 and keep their x of 481 and 422, which puts them inside
    // 410 to 625 by 283 to 576.
    EditedData data({
        {R"(instance 100018 o3092_button_next layer "Controls" at 481 700)",
         R"(instance 100018 o3092_button_next layer "Controls" at 481 400)"},
        {R"(instance 100019 o3092_button_previous layer "Controls" at 422 700 visible 0)",
         R"(instance 100019 o3092_button_previous layer "Controls" at 422 400 visible 0)"},
    });
    // The slide shown before the release, the arrow clicked, whether the handbook opens, and the
    // slide afterwards.
    struct Case {
        int slide;
        int arrow;
        bool opens;
        int after;
    };
    // The slide before the step decides. Going from 11 to 12 or from 13 back to 12 ends on the
    // handbook's slide without opening it, while leaving 12 in either direction opens it.
    const Case cases[] = {
        {11, kPigPenNext, false, 12},    {12, kPigPenNext, true, 13},
        {12, kPigPenPrevious, true, 11}, {13, kPigPenPrevious, false, 12},
        {1, kPigPenPrevious, false, 0},
    };
    Game g(data.gameFile());
    for (int lang : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("language " + std::to_string(lang) + ", slide " + std::to_string(c.slide) +
                         (c.arrow == kPigPenNext ? ", next" : ", previous"));
            g.enter("r3092_how_to_construct_a_pig_pen", lang);
            g.frame();
            stepTo(g, c.slide);
            g.clickOn(c.arrow);
            EXPECT_EQ(g.urls,
                      c.opens ? std::vector<std::string>{kHandbook} : std::vector<std::string>{});
            eng::Instance& slides = g.inst(kPigPenSlides);
            // The slide counter and the drawn frame are checked separately: the counter leaves the
            // language out, while the frame adds 14 for language 1.
            EXPECT_EQ(slides[game::var::current_frame].value(), eng::Value(c.after));
            EXPECT_EQ(slides.imageIndex, 14 * lang + c.after);
        }
    }
}

}  // namespace
