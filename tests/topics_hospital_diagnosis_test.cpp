// What sets the hospital's diagnosis room apart: ten menu rows, section 10 on
// "Menu_10" alone, and section 1, whose slides keep their slide in
// `current_slide` and copy it into their frame every Step, so that its
// previous arrow, whose Step runs before the copy, shows and hides itself a
// frame late without ever letting a click through. Also the object indexes of
// the diagnosis and risk-factors rooms.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Game/binding/registry.h"
#include "Game/common/game.h"
#include "engine/gamedata.h"
#include "tests/support/built_data.h"
#include "tests/support/game_fixture.h"
#include "tests/support/topics_rooms.h"
#include "tests/support/village_fixture.h"

namespace {

using village_test::Game;

// These are ids of instances placed in the room, not indexes of their objects.
constexpr int kSection1 = 100434, kSection10 = 100425;

const topics::Room& diagnosis() { return topics::room("r431_diagnosis"); }

// Section 1 holds three slides per language in the game data.
constexpr int kSlides1 = 3;

class Diagnosis : public testing::TestWithParam<int> {
protected:
    const topics::Room& r = diagnosis();
    const int language = GetParam();
    // Language 0 runs over frames 0 to 2 and language 1 over 3 to 5. Members initialise in the
    // order they are declared, so `language` has to stay above this line.
    const double first = kSlides1 * language, last = kSlides1 * (language + 1) - 1;

    // The arrows change this variable; `shown` below reads the frame that the slides' Step copies
    // from it. Tests check both, because the two can differ until that Step has run.
    double kept(Game& g) { return g.inst(kSection1)[game::var::current_slide].num(); }
    double shown(Game& g) { return g.inst(kSection1).imageIndex; }
    bool nextShown(Game& g) { return g.inst(r.next).visible; }
    bool previousShown(Game& g) { return g.inst(r.previous).visible; }
    // A release on the middle of an arrow, without a press before it.
    void releaseOn(Game& g, int arrow) { g.release(g.inst(arrow).x + 27, g.inst(arrow).y + 27); }
};

TEST_P(Diagnosis, TheFirstFrameShowsTheLanguagesFirstSlideAndThePreviousArrowCatchesUpInTheSecond) {
    Game g;
    g.enter(r.name, language);
    EXPECT_EQ(kept(g), first);
    EXPECT_EQ(shown(g), 0) << "placed on frame 0 until the first Step";
    g.frame();
    EXPECT_EQ(shown(g), first);
    EXPECT_TRUE(nextShown(g));
    // This arrow's Step still saw frame 0. That is language 0's first slide, so the arrow hid; for
    // language 1 it compared 0 with 3 and took the section to be past its start.
    EXPECT_EQ(previousShown(g), language == 1)
        << "compared the placed frame with the language's first";
    // Now the arrow's Step reads the frame copied in the Step before, so it hides in language 1 as
    // well.
    g.frame();
    EXPECT_FALSE(previousShown(g));
}

TEST_P(Diagnosis, InSectionOneThePreviousArrowFollowsAFrameLateAndNoClickGoesPastAnEnd) {
    Game g;
    g.enter(r.name, language);
    // The move and the extra frame let the previous arrow catch up before the first click, so what
    // follows shows only the lag that a click causes.
    g.move(500, 400);
    g.frame();

    g.clickOn(r.next);
    EXPECT_EQ(kept(g), first + 1);
    EXPECT_EQ(shown(g), first + 1);
    // The next arrow's Step runs after the copy, so it already judges the new slide.
    EXPECT_TRUE(nextShown(g));
    EXPECT_FALSE(previousShown(g)) << "still hidden in the frame of the click";
    g.frame();
    EXPECT_TRUE(previousShown(g));

    g.clickOn(r.next);
    EXPECT_EQ(shown(g), last);
    EXPECT_FALSE(nextShown(g)) << "the next arrow hides in the frame of the click";
    // A click where the hidden arrow stands must change neither the variable nor the frame.
    g.clickOn(r.next);
    EXPECT_EQ(kept(g), last);
    EXPECT_EQ(shown(g), last);

    g.clickOn(r.previous);
    g.clickOn(r.previous);
    EXPECT_EQ(kept(g), first);
    EXPECT_EQ(shown(g), first);
    EXPECT_TRUE(previousShown(g)) << "drawn once more on the first slide";
    // The slide is already the first while the arrow is still visible, so being visible must not
    // be enough for a release to step back. Without a further guard language 1 would go from 3 to
    // 2, a slide of language 0.
    releaseOn(g, r.previous);  // in the frame it is still drawn
    EXPECT_EQ(kept(g), first);
    EXPECT_EQ(shown(g), first);
    EXPECT_FALSE(previousShown(g));
    EXPECT_TRUE(nextShown(g));
}

TEST_P(Diagnosis, TheTenthItemShowsMenu10AloneAndTheArrowsStepSectionTenOnly) {
    Game g;
    g.enter(r.name, language);
    g.clickOn(r.item(10));
    for (int j = 1; j <= 10; ++j) EXPECT_EQ(g.shown(topics::layer(j)), j == 10) << topics::layer(j);
    g.clickOn(r.next);
    // Section 10 has two slides per language, so one click takes language 1 from frame 2 to 3.
    // That is its last, which is why the next arrow hides, and the previous arrow shows at once
    // because this section has no late copy.
    EXPECT_EQ(g.inst(kSection10).imageIndex, 2 * language + 1);
    EXPECT_EQ(kept(g), first);
    EXPECT_EQ(shown(g), first);
    EXPECT_FALSE(nextShown(g));
    EXPECT_TRUE(previousShown(g));
    g.clickOn(r.item(1));
    for (int j = 1; j <= 10; ++j) EXPECT_EQ(g.shown(topics::layer(j)), j == 1) << topics::layer(j);
    g.clickOn(r.next);
    EXPECT_EQ(kept(g), first + 1);
    // Section 10 stays where it was left while the arrow steps section 1.
    EXPECT_EQ(g.inst(kSection10).imageIndex, 2 * language + 1);
}

TEST_P(Diagnosis, WithNoSectionShownSectionOneStillCopiesItsSlideAndTheArrowsMoveNothing) {
    // Hides the one layer that is visible at the start, so no section is shown. The folder is
    // declared before the game and is therefore destroyed after it.
    gt::DataFolder data(gt::editRoom(gt::readText(gt::kGameFile), r.name,
                                     "layer \"Menu_1\" depth 700\n",
                                     "layer \"Menu_1\" depth 700 visible 0\n"));
    Game g(data.gameFile());
    g.enter(r.name, language);
    g.move(500, 400);
    EXPECT_EQ(shown(g), first) << "copied while its layer is hidden";
    g.clickOn(r.next);
    g.clickOn(r.previous);
    // Each other section must still be on its language's first slide: 0 in language 0, its slides
    // per language in language 1.
    for (int j = 2; j <= 10; ++j)
        EXPECT_EQ(g.inst(r.slides[static_cast<size_t>(j - 1)]).imageIndex,
                  r.perLanguage[static_cast<size_t>(j - 1)] * language)
            << "section " << j;
    EXPECT_EQ(kept(g), first);
    EXPECT_EQ(shown(g), first);
    EXPECT_TRUE(nextShown(g)) << "as placed";
    // With no section shown the arrow has nothing to compare, so it stays hidden in language 1
    // too, unlike in the first frame of an ordinary visit.
    EXPECT_FALSE(previousShown(g)) << "as placed";
    g.clickOn(r.item(1));
    g.clickOn(r.next);
    EXPECT_EQ(kept(g), first + 1);
    EXPECT_EQ(shown(g), first + 1);
}

TEST_P(Diagnosis, AOneSlideSectionOneHidesTheNextArrowFromItsCreateAndNeitherArrowMovesIt) {
    // Two frames leave one slide per language, so the only slide is frame 0 or 1, the same as the
    // language number. The fixture's `first` and `last` assume three slides and cannot be used
    // here.
    gt::DataFolder data(gt::replaceOnce(
        gt::readText(gt::kGameFile),
        "sprite spr_431_slides_01 frames 6 size 340 242 picture \"sprites/spr_431_slides_01.pix\" "
        "group 1",
        "sprite spr_431_slides_01 frames 2 size 340 242"));
    Game g(data.gameFile());
    g.enter(r.name, language);
    // Read before any further frame is run, so the arrow has to be hidden on entry already.
    EXPECT_FALSE(nextShown(g));
    g.move(500, 400);
    g.frame();
    // The next arrow is tried again after the previous one, in case a click on one brings the
    // other back.
    for (int arrow : {r.next, r.previous, r.next}) {
        SCOPED_TRACE(testing::Message() << "arrow " << arrow);
        g.clickOn(arrow);
        g.frame();
        EXPECT_EQ(kept(g), language);
        EXPECT_EQ(shown(g), language);
        EXPECT_FALSE(nextShown(g));
        EXPECT_FALSE(previousShown(g));
    }
}

TEST_P(Diagnosis, TheHoverHighlightFindsAllTenRowsAndNothingBelowThem) {
    Game g;
    g.enter(r.name, language);
    auto rowAt = [&](double x, double y) {
        g.move(x, y);
        const eng::Instance& hover = g.inst(r.hover);
        if (!hover.visible) return -1;
        EXPECT_EQ(hover.x, 79);
        // Turns the highlight's place back into a row: y = 277 gives (277 - 175) / 51 = 2.
        return static_cast<int>((hover.y - 175) / 51);
    };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const double top = 175 + 51 * i;
        // A row's top line belongs to no row, and neither does the line under its last: row 1
        // takes y from 227 to 276, and 226 and 277 are gaps.
        EXPECT_EQ(rowAt(100, top), -1);
        EXPECT_EQ(rowAt(100, top + 1), i);
        EXPECT_EQ(rowAt(100, top + 50), i);
        // Row 0 leaves out its left and right edge columns, while the other rows include them.
        EXPECT_EQ(rowAt(79, top + 25), i == 0 ? -1 : i);
        EXPECT_EQ(rowAt(199, top + 25), i == 0 ? -1 : i);
        // On row 0 the last two points hid the highlight, yet it keeps the y of its last hit.
        EXPECT_EQ(g.inst(r.hover).y, top);
    }
    // Row 9 ends at 175 + 51 * 9 + 50 = 684, so 685 is the first line below the menu.
    for (double y : {685.0, 700.0, 767.0}) EXPECT_EQ(rowAt(100, y), -1) << y;
}

INSTANTIATE_TEST_SUITE_P(Languages, Diagnosis, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) {
                             return "language" + std::to_string(i.param);
                         });

// ---- the game data and the object list

using built::data;

TEST(HospitalTopicsData, TheDiagnosisRoomsStepsRunPreviousArrowSlidesNextArrowMenu) {
    // Keyed by object index, so the map reads in the order the Steps run. The previous arrow at 59
    // comes before the slides at 80 and sees the old frame; the next arrow at 116 comes after them
    // and sees the new one.
    std::map<int, std::string> withStep;
    for (const game::ObjectDecl& d : game::objects())
        if (std::string(d.name).rfind("o431_", 0) == 0)
            for (const game::EventDecl& e : d.events)
                if (e.kind == eng::EventKind::Step) withStep[d.index] = d.name;
    const std::map<int, std::string> want = {{59, "o431_button_previous"},
                                             {80, "o431_slides_01"},
                                             {116, "o431_button_next"},
                                             {134, "o431_menu"}};
    // Compares whole maps, so a Step added to another o431_ object fails just as a missing one
    // does.
    EXPECT_EQ(withStep, want);
    for (const auto& [index, name] : want) {
        const int o = data().findObject(name);
        // Stops the test before a negative result could be used as a position in the list.
        ASSERT_GE(o, 0) << name;
        EXPECT_EQ(data().objects[static_cast<size_t>(o)].index, index) << name;
    }
}

TEST(HospitalTopicsData, TheTwoRoomsHoldTheirFixedIndexesAndTheRangeFrom332To353) {
    std::vector<int> indexes;
    for (const game::ObjectDecl& d : game::objects()) {
        const std::string name = d.name;
        if (name.rfind("o431_", 0) == 0 || name.rfind("o432_", 0) == 0) indexes.push_back(d.index);
    }
    // Sorting makes the order of declaration irrelevant, but duplicates stay in the vector, so two
    // objects sharing an index fail the comparison.
    std::sort(indexes.begin(), indexes.end());
    std::vector<int> want = {59, 80, 116, 134, 239};
    for (int i = 332; i <= 353; ++i) want.push_back(i);
    want.push_back(376);
    EXPECT_EQ(indexes, want);
    EXPECT_EQ(game::objectNamed("o431_menu_hover")->index, 239);
    EXPECT_EQ(game::objectNamed("o432_menu_hover")->index, 376);
}

TEST(HospitalTopicsData, SectionOnesSlidesArePlacedOnFrameZero) {
    const eng::RoomDef& room = data().rooms[static_cast<size_t>(data().findRoom("r431_diagnosis"))];
    for (const eng::InstanceDef& i : room.instances)
        if (i.id == kSection1) {
            // The previous arrow compares this placed frame in its first Step, so another value
            // would change what the first frame shows.
            EXPECT_EQ(i.frame, 0);
            return;
        }
    // Reached only if no instance had the id, so a missing one cannot pass unnoticed.
    ADD_FAILURE() << "r431_diagnosis places no instance " << kSection1;
}

}  // namespace
