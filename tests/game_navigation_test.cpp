// The navigation buttons back to the main menu, the village and the town, in
// a room of their own that the game starts in.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "tests/support/game_fixture.h"

namespace {

using gt::GameRun;

struct NavButton {
    const char* label;
    int id;
    double x, y;  // its middle
    const char* target;
};
// The middle lies 100 right of and 30 below the spot where navRoomData() places a button: 20, 20
// gives 120, 50. The ids must match that room too. The last three rows repeat the buttons as
// invisible instances, which are expected to hover and lead on just the same.
const NavButton kButtons[] = {
    {"main_menu", 190001, 120, 50, "r2_main_menu"},
    {"village", 190002, 400, 50, "r3_village"},
    {"town", 190003, 680, 50, "r4_town"},
    {"hidden_main_menu", 190004, 120, 230, "r2_main_menu"},
    {"hidden_village", 190005, 400, 230, "r3_village"},
    {"hidden_town", 190006, 680, 230, "r4_town"},
};
void PrintTo(const NavButton& b, std::ostream* o) { *o << b.label; }

std::string navRoomData() {
    std::string data = gt::withFirstRoom(gt::readText(gt::kGameFile), "r_nav_buttons");
    // Init is placed in this room as well because the game starts here and not on the title, and
    // the globals the buttons depend on have to be created.
    return gt::withRoom(
        data, "r_nav_buttons",
        {"instance 190000 Init at 0 0", "instance 190001 o0_button_main_menu at 20 20",
         "instance 190002 o30_button_back_to_village at 300 20",
         "instance 190003 o400_button_town at 580 20",
         "instance 190004 o0_button_main_menu at 20 200 visible 0",
         "instance 190005 o30_button_back_to_village at 300 200 visible 0",
         "instance 190006 o400_button_town at 580 200 visible 0"});
}

// All twelve combinations of button and language read one data folder, built once for the suite;
// each combination starts its own game from it.
class NavigationButtons : public ::testing::TestWithParam<std::tuple<NavButton, int>> {
protected:
    static void SetUpTestSuite() { folder = new gt::DataFolder(navRoomData()); }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    static inline gt::DataFolder* folder = nullptr;
};

TEST_P(NavigationButtons, HoverFollowsTheLanguageAndAReleaseEntersTheTarget) {
    auto [b, lang] = GetParam();
    gt::RunOptions o;
    o.gameFile = folder->gameFile();
    o.globals = {{"current_language", lang}};
    GameRun run(o);
    // Parks the pointer away from the buttons, so the normal frame is read first; language 1 has
    // frame 2 as normal and 3 as hovered.
    run.move(1000, 700);
    EXPECT_EQ(run.inst(b.id).imageIndex, 2 * lang);
    run.move(b.x, b.y);
    EXPECT_EQ(run.inst(b.id).imageIndex, 2 * lang + 1);
    run.move(1000, 700);
    EXPECT_EQ(run.inst(b.id).imageIndex, 2 * lang);

    run.press(b.x, b.y);
    // The press alone must not leave the room; the release does.
    ASSERT_EQ(run.room(), "r_nav_buttons");
    run.release(b.x, b.y);
    EXPECT_EQ(run.room(), b.target);
    EXPECT_FALSE(run.engine().drewLastFrame());
    EXPECT_EQ(run.global("current_language").num(), lang);
}

INSTANTIATE_TEST_SUITE_P(EveryButton, NavigationButtons,
                         ::testing::Combine(::testing::ValuesIn(kButtons), ::testing::Values(0, 1)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) + "_language" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(NavigationButtonsKeep, TheVisitedMarksOfTheVillage) {
    gt::DataFolder folder(navRoomData());
    gt::RunOptions o;
    o.gameFile = folder.gameFile();
    o.globals = {{"house_03_visited", 1}, {"house_09_visited", 1}};
    GameRun run(o);
    run.click(400, 50);
    ASSERT_EQ(run.room(), "r3_village");
    run.idle();
    EXPECT_EQ(run.global("house_03_visited").num(), 1);
    EXPECT_EQ(run.global("house_09_visited").num(), 1);
    // A house that was not set beforehand still gets 0, so the marks above were kept and not just
    // filled in for every house.
    EXPECT_EQ(run.global("house_01_visited").num(), 0);
}

}  // namespace
