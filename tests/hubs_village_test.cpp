// The village hub on the real game data: rollovers, the village caption and
// its default, visits and the visited marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/hub_fixture.h"

namespace {

using hub::Game;
using hub::Point;
using hub::Value;

// The caption has eleven frames per language: the default first, then one for each house. The
// frame is therefore language * 11 + house: in language 1 the default is 11 and house 6 is 17.
constexpr int kCaption = 100202;
// The house pictures have consecutive ids from 101201, so this is the third. It is the one picture
// whose frame the tests expect to change after a visit.
constexpr int kHouse3Picture = 101203;
// Lies above the upper row of houses, whose points are at y 230, so a pointer parked here leaves
// the default caption standing.
constexpr Point kNowhere{600, 60};
constexpr Point kBackToVillage{120, 730};  // the house rooms' back button
constexpr Point kMainMenuButton{120, 50};  // the village's own, away from the way back

// The ids are consecutive: house 1 gives 100190 and house 10 gives 100199. Nothing checks the
// range, so callers must pass 1 to 10.
int rollover(int house) { return 100189 + house; }

// Two rows of five, 195 apart. House 9 has i = 8, so column 3 of the lower row: x 120 + 195 * 3 =
// 705, y 500.
Point houseAt(int house) {
    int i = house - 1;
    return {120.0 + 195 * (i % 5), i < 5 ? 230.0 : 500.0};
}

// Slot 0 is a filler, so that a house number from 1 to 10 indexes the table directly.
const char* const kRooms[] = {"",
                              "r301_pig_keeping",
                              "r302_cooking",
                              "r303_open_defecation",
                              "r304_school",
                              "r305_bbq",
                              "r306_pork_market",
                              "r307_slaughtery",
                              "r308_pig_trading",
                              "r309_extension_officer",
                              "r310_health_facility"};

// The houses whose rollover is shown.
std::vector<int> shown(Game& g) {
    // The numbers come out ascending, so a test compares the whole list at once and thereby also
    // checks that no other rollover is visible.
    std::vector<int> out;
    for (int house = 1; house <= 10; ++house)
        if (g.visible(rollover(house))) out.push_back(house);
    return out;
}

std::string flag(int house) {
    // The number is padded to two digits: house 4 gives house_04_visited and house 10 gives
    // house_10_visited. Both are 16 characters, well within the buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "house_%02d_visited", house);
    return buf;
}

// The title with the pointer over nothing of the title or the village.
struct Village {
    Game g;
    explicit Village(int language = 0) {
        // The pointer is parked before the room is entered, because a house already under it would
        // show its highlight and caption on entry.
        g.move(kNowhere.x, kNowhere.y);
        g.goTo("r3_village", language);
    }
    void over(int house) { g.move(houseAt(house).x, houseAt(house).y); }
    void away() { g.move(kNowhere.x, kNowhere.y); }
    // Into house 4, the school, and back: the village has started again.
    void visitTheSchool() {
        g.click(houseAt(4).x, houseAt(4).y);
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_EQ(g.room(), "r304_school");
        g.click(kBackToVillage.x, kBackToVillage.y);
        ASSERT_EQ(g.room(), "r3_village");
    }
};

class VillageHubByLanguage : public testing::TestWithParam<int> {};

TEST_P(VillageHubByLanguage, FirstEntryHidesEveryRolloverAndShowsTheDefaultCaption) {
    const int lang = GetParam();
    Village v(lang);
    v.g.frame();
    // Makes sure that the checks below read a frame that ran through to drawing, unlike the frame
    // that leaves a room.
    ASSERT_TRUE(v.g.engine().drewLastFrame());
    EXPECT_EQ(shown(v.g), std::vector<int>{});
    EXPECT_EQ(v.g.frameOf(kCaption), lang * 11);
    EXPECT_EQ(v.g.frameOf(kHouse3Picture), 0);
}

TEST_P(VillageHubByLanguage, HoverShowsHighlightAndCaptionLeaveRestoresTheDefaultInTheSameFrame) {
    const int lang = GetParam();
    Village v(lang);
    // One session serves all ten houses, so a highlight left behind by one house would turn up in
    // the list for the next.
    for (int house = 1; house <= 10; ++house) {
        SCOPED_TRACE("house " + std::to_string(house));
        v.over(house);
        EXPECT_EQ(shown(v.g), std::vector<int>{house});
        EXPECT_EQ(v.g.frameOf(rollover(house)), 0);
        EXPECT_EQ(v.g.frameOf(kCaption), lang * 11 + house);
        // No frame() follows the move: the highlight must be gone and the default caption back as
        // soon as the move returns.
        v.away();
        EXPECT_EQ(shown(v.g), std::vector<int>{});
        EXPECT_EQ(v.g.frameOf(kCaption), lang * 11);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, VillageHubByLanguage, testing::Values(0, 1));

class VillageHubHouse : public testing::TestWithParam<int> {};

TEST_P(VillageHubHouse, ClickRecordsTheVisitAndEntersTheHouseAtTheEndOfTheFrame) {
    const int house = GetParam();
    Village v;
    Point p = houseAt(house);
    // Press and release are sent apart to show that the press alone neither records the visit nor
    // leaves the village.
    v.g.press(p.x, p.y);
    EXPECT_EQ(v.g.room(), "r3_village");
    EXPECT_EQ(v.g.global(flag(house)), Value(0));
    v.g.release(p.x, p.y);
    EXPECT_EQ(v.g.room(), kRooms[house]);
    // The room changed at the end of the frame, so that frame drew nothing.
    EXPECT_FALSE(v.g.engine().drewLastFrame());
    // All ten flags are read, so a visit recorded for the wrong house, or for a second one, fails
    // too.
    for (int other = 1; other <= 10; ++other) {
        EXPECT_EQ(v.g.global(flag(other)), Value(other == house ? 1 : 0)) << flag(other);
    }
}

// Range leaves out its end, so this runs houses 1 to 10.
INSTANTIATE_TEST_SUITE_P(Houses, VillageHubHouse, testing::Range(1, 11));

TEST(VillageHub, BackFromAHouseItShowsTheVisitedMarkHoverShowsTheHighlightAndLeaveTheMarkAgain) {
    Village v;
    ASSERT_NO_FATAL_FAILURE(v.visitTheSchool());
    // The room has started: the mark comes from the rollover's Create.
    EXPECT_TRUE(v.g.visible(rollover(4)));
    // The same rollover serves as highlight in frame 0 and as visited mark in frame 1, so being
    // visible does not tell the two apart and the frame has to be checked.
    EXPECT_EQ(v.g.frameOf(rollover(4)), 1);

    v.over(4);
    EXPECT_TRUE(v.g.visible(rollover(4)));
    EXPECT_EQ(v.g.frameOf(rollover(4)), 0);
    EXPECT_EQ(v.g.frameOf(kCaption), 4);
    v.away();
    // Unlike an unvisited house, this one keeps its rollover on screen after the pointer leaves;
    // just the frame goes back to the mark.
    EXPECT_EQ(shown(v.g), std::vector<int>{4});
    EXPECT_EQ(v.g.frameOf(rollover(4)), 1);
    EXPECT_EQ(v.g.frameOf(kCaption), 0);
}

// The way back from a house and the village's main-menu button stand apart:
// a quick second click where the way back was stays in the village.
TEST(VillageHub, ASecondClickWhereTheWayBackWasStaysInTheVillage) {
    Village v;
    ASSERT_NO_FATAL_FAILURE(v.visitTheSchool());
    v.g.click(kBackToVillage.x, kBackToVillage.y);
    EXPECT_EQ(v.g.room(), "r3_village");
    // Shows that the village does answer clicks, so staying in it above was not due to a click
    // being ignored.
    v.g.click(kMainMenuButton.x, kMainMenuButton.y);
    EXPECT_EQ(v.g.room(), "r2_main_menu");
}

TEST(VillageHub, HouseThreePictureShowsItsVisitedFrameAfterItsVisitOnly) {
    Village v;
    v.g.click(houseAt(3).x, houseAt(3).y);
    v.g.click(kBackToVillage.x, kBackToVillage.y);
    ASSERT_EQ(v.g.room(), "r3_village");
    for (int picture = 101201; picture <= 101210; ++picture)
        EXPECT_EQ(v.g.frameOf(picture), picture == kHouse3Picture ? 1 : 0) << "picture " << picture;

    // A visit to another house changes no picture.
    v.g.click(houseAt(7).x, houseAt(7).y);
    v.g.click(kBackToVillage.x, kBackToVillage.y);
    EXPECT_EQ(v.g.frameOf(kHouse3Picture), 1);
    EXPECT_EQ(v.g.frameOf(101207), 0);
}

TEST(VillageHub, AReleaseOverAHiddenRolloverEntersItsHouse) {
    Village v;
    v.g.frame();
    // The case depends on this: the rollover must still be hidden when the release arrives.
    ASSERT_FALSE(v.g.visible(rollover(5)));
    // Pointer and release arrive together: the release is dispatched before
    // the rollover's Mouse enter could show it.
    v.g.release(houseAt(5).x, houseAt(5).y);
    EXPECT_EQ(v.g.room(), "r305_bbq");
    EXPECT_EQ(v.g.global("house_05_visited"), Value(1));
}

TEST(VillageHub, PointerAlreadyOverAHouseOnEntryShowsItsHighlightAndCaptionAtOnce) {
    // Uses Game directly, since Village would first park the pointer away from the houses.
    Game g;
    g.move(houseAt(6).x, houseAt(6).y);  // over nothing of the title
    g.goTo("r3_village", 1);
    g.frame();
    EXPECT_TRUE(g.visible(rollover(6)));
    EXPECT_EQ(g.frameOf(rollover(6)), 0);
    EXPECT_EQ(g.frameOf(kCaption), 11 + 6);
}

// With fromVisited the house that is left keeps its mark, so two rollovers are expected at the end
// instead of one.
struct Crossing {
    int from, to;
    bool fromVisited;
};
void PrintTo(const Crossing& c, std::ostream* o) {
    *o << "house " << c.from << (c.fromVisited ? " (visited)" : "") << " to house " << c.to;
}

class VillageHubCrossing : public testing::TestWithParam<Crossing> {};

TEST_P(VillageHubCrossing, StraightFromOneHouseOntoAnotherInOneFrameShowsTheSecondCaption) {
    const Crossing c = GetParam();
    Game g;
    g.move(kNowhere.x, kNowhere.y);
    // Must come before goTo: the mark is set by the rollover's Create, which runs when the room
    // starts.
    if (c.fromVisited) g.setGlobal(flag(c.from), 1);
    g.goTo("r3_village");
    g.move(houseAt(c.from).x, houseAt(c.from).y);
    ASSERT_EQ(g.frameOf(kCaption), c.from);
    // A single move makes the leave of one house and the enter of the other fall together. The
    // leave's default caption must not win over the second house's.
    g.move(houseAt(c.to).x, houseAt(c.to).y);
    EXPECT_EQ(g.frameOf(kCaption), c.to);
    std::vector<int> expected{c.to};
    // shown() lists houses in ascending order, so the pair is sorted: going from 8 to 7 expects
    // {7, 8}.
    if (c.fromVisited) expected = {std::min(c.from, c.to), std::max(c.from, c.to)};
    EXPECT_EQ(shown(g), expected);
    EXPECT_EQ(g.frameOf(rollover(c.to)), 0);
    if (c.fromVisited) {
        EXPECT_EQ(g.frameOf(rollover(c.from)), 1);
    }
}

// Pairs run both towards higher and towards lower house numbers, so the result cannot hang on the
// order in which the houses are handled.
INSTANTIATE_TEST_SUITE_P(Pairs, VillageHubCrossing,
                         testing::Values(Crossing{1, 2, false}, Crossing{2, 1, false},
                                         Crossing{4, 9, false}, Crossing{10, 5, false},
                                         Crossing{3, 4, true}, Crossing{8, 7, true}));

TEST(VillageHub, VisitedMarksDoNotHoldBackTheDefaultCaption) {
    Game g;
    g.move(kNowhere.x, kNowhere.y);
    g.setGlobal("house_04_visited", 1);
    g.setGlobal("house_07_visited", 1);
    g.goTo("r3_village", 1);
    g.frame();
    EXPECT_TRUE(g.visible(rollover(4)));
    EXPECT_EQ(g.frameOf(rollover(4)), 1);
    EXPECT_TRUE(g.visible(rollover(7)));
    EXPECT_EQ(g.frameOf(rollover(7)), 1);
    // Two rollovers are visible here, yet neither is hovered, so the default caption must still
    // show.
    EXPECT_EQ(g.frameOf(kCaption), 11);

    g.move(houseAt(2).x, houseAt(2).y);
    EXPECT_EQ(g.frameOf(kCaption), 11 + 2);
    g.move(kNowhere.x, kNowhere.y);
    EXPECT_EQ(g.frameOf(kCaption), 11);
}

TEST(VillageHub, MarksOutliveGoingBackToTheTitleAndSwitchingTheLanguage) {
    Game g;
    // Goes by clicks through the real rooms, so the flag has to survive each room change on the
    // way.
    g.click(hub::kTitleStart);
    g.click(hub::kMenuVillage);
    ASSERT_EQ(g.room(), "r3_village");
    g.click(houseAt(4).x, houseAt(4).y);
    g.click(kBackToVillage.x, kBackToVillage.y);
    g.click(kMainMenuButton.x, kMainMenuButton.y);
    ASSERT_EQ(g.room(), "r2_main_menu");
    g.click(120, 730);  // the main menu's back button
    ASSERT_EQ(g.room(), "r1_title");
    g.click(hub::kTitleLanguage);
    ASSERT_EQ(g.global("current_language"), Value(1));
    g.click(hub::kTitleStart);
    g.move(kNowhere.x, kNowhere.y);
    g.click(hub::kMenuVillage);
    ASSERT_EQ(g.room(), "r3_village");
    // The menu click left the pointer where the village area was; it is parked again so that no
    // house beneath it can replace the default caption.
    g.move(kNowhere.x, kNowhere.y);

    EXPECT_EQ(g.global("house_04_visited"), Value(1));
    EXPECT_EQ(shown(g), std::vector<int>{4});
    EXPECT_EQ(g.frameOf(rollover(4)), 1);
    EXPECT_EQ(g.frameOf(kCaption), 11);
}

}  // namespace
