// The main menu: hover areas whose rollovers and captions follow the pointer,
// releases that enter the village, the town and the city, the man-and-pig
// figure with its speech bubble, and the way back to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using eng::EventKind;
using eng::Instance;
using gt::GameRun;
using gt::RunOptions;

// The three real areas double as indexes into kRollover and kCaption. None has the value 3, one
// past the end of both arrays, so it may be compared with an area but not used as an index.
enum Area { Village, Town, City, None };
constexpr int kRollover[3] = {101100, 101101, 101102};
constexpr int kCaption[3] = {101103, 101104, 101105};
constexpr int kWelcome = 101106, kFigure = 100227, kBubble = 100228, kBack = 101107;
constexpr double kBackAt[2] = {120, 730};
constexpr double kBubbleAt[2] = {830, 260};  // the bubble as placed
constexpr double kFigureAt[2] = {900, 577};  // on the figure, small or big

// Through the title screen's start button, as the player comes here.
void enterMainMenu(GameRun& run) {
    run.click(512, 360);
    if (run.room() != "r2_main_menu")
        throw std::runtime_error("the start button led to " + run.room());
}

// The figure has two states, and scale, position and bubble change together: scale 1 at 690, 360
// with the bubble shown, or scale 0.5 at 826, 487 with the bubble hidden. Both scales are exact in
// binary, so plain equality is enough.
void expectFigure(GameRun& run, bool small) {
    Instance& f = run.inst(kFigure);
    EXPECT_EQ(f.xscale, small ? 0.5 : 1);
    EXPECT_EQ(f.yscale, small ? 0.5 : 1);
    EXPECT_EQ(f.x, small ? 826 : 690);
    EXPECT_EQ(f.y, small ? 487 : 360);
    EXPECT_EQ(run.inst(kBubble).visible, !small);
}

struct Point {
    double x, y;
    Area area;
};
void PrintTo(const Point& p, std::ostream* o) { *o << "(" << p.x << ", " << p.y << ")"; }

// The edges belong to the areas: the village takes x from 199 to 467 and y from 406 to 633, so 198
// and 468 already fall in none. The town spans 340 to 601 by 213 to 328, and the city 632 to 854
// by 64 to 181.
const Point kPoints[] = {
    // Corners of the areas and points just outside their edges, then inside each and in none.
    {199, 406, Village}, {467, 406, Village}, {199, 633, Village}, {467, 633, Village},
    {198, 500, None},    {468, 500, None},    {300, 405, None},    {300, 634, None},
    {340, 213, Town},    {601, 328, Town},    {339, 250, None},    {500, 329, None},
    {632, 64, City},     {854, 181, City},    {855, 100, None},    {700, 63, None},
    {333, 520, Village}, {470, 270, Town},    {743, 122, City},    {512, 384, None},
};

class MainMenuPointer : public ::testing::TestWithParam<Point> {};

TEST_P(MainMenuPointer, OnlyTheAreaUnderThePointerShowsItsRolloverAndCaption) {
    const Point p = GetParam();
    GameRun run;
    enterMainMenu(run);
    run.move(p.x, p.y);
    // For a point in None no comparison holds, so this loop expects all six pictures hidden, and
    // the check after it expects kWelcome in their place.
    for (int a : {Village, Town, City}) {
        EXPECT_EQ(run.inst(kRollover[a]).visible, a == p.area) << "rollover " << a;
        EXPECT_EQ(run.inst(kCaption[a]).visible, a == p.area) << "caption " << a;
    }
    EXPECT_EQ(run.inst(kWelcome).visible, p.area == None);
    EXPECT_EQ(run.room(), "r2_main_menu");
}

INSTANTIATE_TEST_SUITE_P(Points, MainMenuPointer, ::testing::ValuesIn(kPoints));

class MainMenuInLanguage : public ::testing::TestWithParam<int> {};

TEST_P(MainMenuInLanguage, PicturesShowTheLanguageAndTheBackButtonLeadsToTheTitle) {
    const int lang = GetParam();
    RunOptions o;
    o.globals = {{"current_language", lang}};
    GameRun run(o);
    enterMainMenu(run);
    for (int id : {kRollover[0], kRollover[1], kRollover[2], kCaption[0], kCaption[1], kCaption[2],
                   kWelcome, kBubble})
        EXPECT_EQ(run.inst(id).imageIndex, lang) << id;
    // The back button has two frames per language, normal at 2 * lang and hovered one above:
    // frames 0 and 1 for language 0, frames 2 and 3 for language 1. The pictures checked before
    // use a single frame per language.
    EXPECT_EQ(run.inst(kBack).imageIndex, 2 * lang);
    run.move(kBackAt[0], kBackAt[1]);
    EXPECT_EQ(run.inst(kBack).imageIndex, 2 * lang + 1);
    run.move(kBackAt[0] + 300, kBackAt[1]);
    EXPECT_EQ(run.inst(kBack).imageIndex, 2 * lang);
    run.click(kBackAt[0], kBackAt[1]);
    EXPECT_EQ(run.room(), "r1_title");
    EXPECT_EQ(run.global("current_language").num(), lang);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MainMenuInLanguage, ::testing::Values(0, 1),
                         [](const auto& info) { return "language" + std::to_string(info.param); });

TEST(MainMenu, AReleaseInsideAnAreaEntersItsRoom) {
    struct Case {
        double x, y;
        const char* room;
    };
    // A release that enters a room leaves the menu, so each case gets a game of its own. The last
    // two cases release exactly on a corner, which shows that releases count the edges as inside
    // too.
    for (const Case& c :
         {Case{333, 520, "r3_village"}, Case{470, 270, "r4_town"}, Case{743, 122, "r5_city"},
          Case{199, 633, "r3_village"}, Case{854, 64, "r5_city"}}) {
        SCOPED_TRACE(c.room);
        GameRun run;
        enterMainMenu(run);
        run.click(c.x, c.y);
        EXPECT_EQ(run.room(), c.room);
        EXPECT_FALSE(run.engine().drewLastFrame());
    }
}

TEST(MainMenu, OnlyWhereTheReleaseHappensCounts) {
    {
        GameRun run;
        enterMainMenu(run);
        run.press(100, 100);
        run.release(743, 122);
        EXPECT_EQ(run.room(), "r5_city");
    }
    {
        GameRun run;
        enterMainMenu(run);
        run.press(743, 122);
        run.release(100, 100);
        run.idle(2);
        EXPECT_EQ(run.room(), "r2_main_menu");
    }
}

TEST(MainMenu, EnteringAnAreaSkipsTheStepsLeftInThatFrame) {
    RunOptions o;
    o.recordEvents = true;
    GameRun run(o);
    enterMainMenu(run);
    run.press(333, 520);
    // Read after the press and before the release: ranIn() picks events by frame number, and the
    // release runs in the frame with this number. The press used an earlier frame, whose Steps
    // must not be mixed in.
    const int frame = run.engine().frameNumber();
    run.release(333, 520);
    ASSERT_EQ(run.room(), "r3_village");
    std::vector<std::string> steps;
    // Of the menu's objects only the village rollover gets its Step, because the room changes
    // there; the ones due after it in the same frame must not run.
    for (const std::string& e : run.ranIn(frame))
        if (e.find("o2_main_menu") != std::string::npos && e.find("_Step_") != std::string::npos)
            steps.push_back(e);
    EXPECT_EQ(steps, std::vector<std::string>{
                         gt::entry("o2_main_menu_village_rollover", EventKind::Step)});
}

TEST(MainMenu, TheFigureShowsAsPlacedOnTheFirstEntryOnlyAndIsSmallLater) {
    GameRun run;
    enterMainMenu(run);
    expectFigure(run, false);
    // The first entry already sets the mark, yet the figure stays as placed: the mark decides how
    // the next entry looks, not this one.
    EXPECT_EQ(run.global("man_and_pig_seen").num(), 1);
    for (int visit = 2; visit <= 3; ++visit) {
        SCOPED_TRACE("entry " + std::to_string(visit));
        run.click(kBackAt[0], kBackAt[1]);
        ASSERT_EQ(run.room(), "r1_title");
        enterMainMenu(run);
        expectFigure(run, true);  // before the room is first drawn
        run.idle();
        expectFigure(run, true);
        EXPECT_EQ(run.global("man_and_pig_seen").num(), 1);
    }
}

TEST(MainMenu, ClickingTheFigureSwitchesItsState) {
    GameRun run;
    enterMainMenu(run);
    run.click(kFigureAt[0], kFigureAt[1]);  // placed at scale 1: to the small state
    expectFigure(run, true);
    run.click(kFigureAt[0], kFigureAt[1]);
    expectFigure(run, false);
    run.click(kFigureAt[0], kFigureAt[1]);
    expectFigure(run, true);

    run.click(kBackAt[0], kBackAt[1]);
    enterMainMenu(run);
    run.click(kFigureAt[0], kFigureAt[1]);  // a later entry starts small
    expectFigure(run, false);
}

TEST(MainMenu, AFigurePlacedAtAnotherScaleGrowsAtTheFirstClick) {
    gt::DataFolder folder(
        gt::replaceOnce(gt::readText(gt::kGameFile),
                        "instance 100227 o2_main_menu_man_and_pig layer \"Instances\" at 690 360",
                        "instance 100227 o2_main_menu_man_and_pig layer \"Instances\" at 690 360 "
                        "scale 0.8 0.8"));
    RunOptions o;
    o.gameFile = folder.gameFile();
    GameRun run(o);
    enterMainMenu(run);
    // The first entry leaves the placed scale alone. The click then treats 0.8 like the small
    // state, so the figure grows to 1 instead of shrinking to 0.5.
    EXPECT_EQ(run.inst(kFigure).xscale, 0.8);
    run.click(800, 450);
    expectFigure(run, false);
}

TEST(MainMenu, ClickingTheBubbleMakesTheFigureSmallEvenWhileHidden) {
    RunOptions o;
    o.recordEvents = true;
    GameRun run(o);
    enterMainMenu(run);
    ASSERT_TRUE(run.inst(kBubble).visible);
    run.click(kBubbleAt[0], kBubbleAt[1]);
    expectFigure(run, true);

    // Drops the events of the first click, in which the bubble was still visible, so that the
    // search below can only find the release that reached it while hidden.
    run.clearRan();
    run.click(kBubbleAt[0], kBubbleAt[1]);  // where the hidden bubble lies
    const auto& ran = run.ran();
    EXPECT_TRUE(std::any_of(ran.begin(), ran.end(), [](const gt::Ran& r) {
        return r.entry == gt::entry("o2_main_menu_speech_bubble", EventKind::MouseLeftReleased) &&
               r.instance == kBubble;
    }));
    // The bubble's release sets the small state rather than switching it, so a second one changes
    // nothing.
    expectFigure(run, true);
}

// The bubble moved over the figure: one release reaches both, the figure
// first, and the bubble sees what the figure's release left.
TEST(MainMenu, AReleaseOverFigureAndBubbleRunsBothInObjectOrder) {
    gt::DataFolder folder(gt::replaceOnce(
        gt::readText(gt::kGameFile),
        "instance 100228 o2_main_menu_speech_bubble layer \"Instances\" at 700 200",
        "instance 100228 o2_main_menu_speech_bubble layer \"Instances\" at 850 500"));
    RunOptions o;
    o.gameFile = folder.gameFile();
    o.recordEvents = true;
    GameRun run(o);
    enterMainMenu(run);
    // Click 0 finds the figure big: its release makes it small, and the bubble's release keeps it
    // small. Click 1 finds it small: the figure's release makes it big, and the bubble's then
    // makes it small again. In the opposite order the second click would end with a big figure.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE("click " + std::to_string(click));
        run.clearRan();
        run.click(900, 550);
        std::vector<std::string> released;
        for (const gt::Ran& r : run.ran())
            if (r.entry.find("MouseLeftReleased") != std::string::npos) released.push_back(r.entry);
        EXPECT_EQ(released,
                  (std::vector<std::string>{
                      gt::entry("o2_main_menu_man_and_pig", EventKind::MouseLeftReleased),
                      gt::entry("o2_main_menu_speech_bubble", EventKind::MouseLeftReleased)}));
        expectFigure(run, true);
    }
}

}  // namespace
