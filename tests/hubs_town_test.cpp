// The town hub on the real game data: the four building hotspots, the five
// captions and the ways into the buildings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/hub_fixture.h"

namespace {

using hub::Game;
using hub::Point;

constexpr int kDefaultCaption = 100385;
constexpr int kBookStoreCaption = 100381;
constexpr Point kNowhere{700, 500};  // over nothing of the town or of the title
// Lies on the caption but on no building. Tests also move 10 to the right of it and expect to be
// still on the caption.
constexpr Point kOnBookStoreCaption{500, 720};

struct Building {
    const char* name;
    int hotspot;  // instance id
    int caption;  // instance id
    Point at;
    const char* room;
};
void PrintTo(const Building& b, std::ostream* o) { *o << b.name; }

// Hotspot and caption ids do not run in the same order: the hospital pairs 101303 with 100382, the
// book store 101304 with 100381. Neither can be worked out from the other.
const Building kSlaughterHouse{
    "slaughter house", 101301, 100383, {150, 300}, "r41_slaughter_house"};
const Building kVeterinaryClinic{
    "veterinary clinic", 101302, 100384, {390, 300}, "r42_veterinary_clinic"};
const Building kHospital{"hospital", 101303, 100382, {630, 300}, "r43_hospital"};
const Building kBookStore{"book store", 101304, 100381, {880, 300}, "r44_book_store"};
const Building kBuildings[] = {kSlaughterHouse, kVeterinaryClinic, kHospital, kBookStore};

// The captions shown, by instance id, in id order.
std::vector<int> captionsShown(Game& g) {
    std::vector<int> out;
    // The captions' ids are consecutive, so the range reaches all five. Expected lists must be in
    // ascending order too, since vectors compare element by element.
    for (int id = 100381; id <= 100385; ++id)
        if (g.visible(id)) out.push_back(id);
    return out;
}

// The result follows the order of kBuildings, which is ascending by hotspot id.
std::vector<int> hotspotsShown(Game& g) {
    std::vector<int> out;
    for (const Building& b : kBuildings)
        if (g.visible(b.hotspot)) out.push_back(b.hotspot);
    return out;
}

// The pointer is moved away before the room is entered, because a building already under it would
// be highlighted on entry. The frame afterwards lets the room run once before a test looks at it.
void enterTown(Game& g, int language = 0) {
    g.move(kNowhere.x, kNowhere.y);
    g.goTo("r4_town", language);
    g.frame();
}

class TownHubByLanguage : public testing::TestWithParam<int> {};

TEST_P(TownHubByLanguage, PictureHotspotsAndCaptionsShowTheLanguagesFrame) {
    const int lang = GetParam();
    Game g;
    enterTown(g, lang);
    EXPECT_EQ(g.layer("Background").bgFrame, lang);
    for (const Building& b : kBuildings) {
        // The frame is checked on hidden instances too: no hotspot is shown at this point, yet
        // each must already have the language's frame.
        EXPECT_EQ(g.frameOf(b.hotspot), lang) << b.name;
        EXPECT_EQ(g.frameOf(b.caption), lang) << b.name;
    }
    EXPECT_EQ(g.frameOf(kDefaultCaption), lang);
    EXPECT_EQ(hotspotsShown(g), std::vector<int>{});
    EXPECT_EQ(captionsShown(g), std::vector<int>{kDefaultCaption});
}

INSTANTIATE_TEST_SUITE_P(Languages, TownHubByLanguage, testing::Values(0, 1));

class TownHubBuilding : public testing::TestWithParam<Building> {};

TEST_P(TownHubBuilding, HoverHighlightsAndCaptionsItLeaveBringsTheDefaultCaptionBack) {
    const Building& b = GetParam();
    Game g;
    enterTown(g);
    g.move(b.at.x, b.at.y);
    EXPECT_EQ(hotspotsShown(g), std::vector<int>{b.hotspot});
    EXPECT_EQ(captionsShown(g), std::vector<int>{b.caption});
    // Leaving has two effects to check: the highlight goes, and the default caption replaces the
    // building's.
    g.move(kNowhere.x, kNowhere.y);
    EXPECT_EQ(hotspotsShown(g), std::vector<int>{});
    EXPECT_EQ(captionsShown(g), std::vector<int>{kDefaultCaption});
}

// The release alone decides. The press is made away from the building to show that where it
// happened does not matter.
TEST_P(TownHubBuilding, APressElsewhereAndAReleaseOverItEntersTheBuilding) {
    const Building& b = GetParam();
    Game g;
    enterTown(g);
    g.press(kNowhere.x, kNowhere.y);
    g.release(b.at.x, b.at.y);
    EXPECT_EQ(g.room(), b.room);
}

TEST_P(TownHubBuilding, APressOverItAndAReleaseOnThePlainPictureEntersNothing) {
    const Building& b = GetParam();
    Game g;
    enterTown(g);
    g.press(b.at.x, b.at.y);
    g.release(kNowhere.x, kNowhere.y);
    // Runs one more frame, so that a room change that takes effect late is still noticed.
    g.frame();
    EXPECT_EQ(g.room(), "r4_town");
    EXPECT_EQ(captionsShown(g), std::vector<int>{kDefaultCaption});
}

TEST_P(TownHubBuilding, EnteringWithThePointerAlreadyOverItHighlightsItAtOnce) {
    const Building& b = GetParam();
    Game g;
    // Unlike in enterTown(), the pointer is in place before the room exists, so no movement inside
    // the town can cause the highlight.
    g.move(b.at.x, b.at.y);  // over nothing of the title
    g.goTo("r4_town");
    g.frame();
    // The state checked below must belong to a frame that was drawn, not to one that passed
    // unseen.
    ASSERT_TRUE(g.engine().drewLastFrame());
    EXPECT_EQ(hotspotsShown(g), std::vector<int>{b.hotspot});
    EXPECT_EQ(captionsShown(g), std::vector<int>{b.caption});
}

INSTANTIATE_TEST_SUITE_P(Buildings, TownHubBuilding, testing::ValuesIn(kBuildings));

struct Crossing {
    Building from, to;
};
void PrintTo(const Crossing& c, std::ostream* o) { *o << c.from.name << " to " << c.to.name; }

class TownHubCrossing : public testing::TestWithParam<Crossing> {};

// The second building's enter runs before the first one's leave: the leave
// must not bring the default caption back over the second building's.
TEST_P(TownHubCrossing, StraightFromOneBuildingOntoAnotherInOneFrameShowsOneCaptionOnly) {
    const Crossing& c = GetParam();
    Game g;
    enterTown(g);
    g.move(c.from.at.x, c.from.at.y);
    // A single move, with no stop on the plain picture, makes the leave and the enter fall into
    // the same frame.
    g.move(c.to.at.x, c.to.at.y);
    EXPECT_EQ(hotspotsShown(g), std::vector<int>{c.to.hotspot});
    EXPECT_EQ(captionsShown(g), std::vector<int>{c.to.caption});
    // Checks that the skipped restore is only postponed: leaving the second building must still
    // bring the default back.
    g.move(kNowhere.x, kNowhere.y);
    EXPECT_EQ(captionsShown(g), std::vector<int>{kDefaultCaption});
}

// The pairs go both left to right and right to left, so the result cannot depend on one fixed
// order of the buildings. The last pair jumps across the whole row.
INSTANTIATE_TEST_SUITE_P(Pairs, TownHubCrossing,
                         testing::Values(Crossing{kSlaughterHouse, kVeterinaryClinic},
                                         Crossing{kVeterinaryClinic, kSlaughterHouse},
                                         Crossing{kVeterinaryClinic, kHospital},
                                         Crossing{kHospital, kBookStore},
                                         Crossing{kBookStore, kSlaughterHouse}));

TEST(TownHub, CrossingBetweenTouchingHotspotsShowsOneCaptionOnly) {
    // The veterinary clinic moved left until its area touches the
    // slaughter house's ([40, 260) and [260, 480)).
    hub::EditedData data([](std::string text) {
        // Only the position matters for the test: at x 260 the clinic's area begins exactly where
        // the slaughter house's ends.
        return hub::replaceLine(
            text, "instance 101302 ",
            "instance 101302 o4_veterinary_clinic layer \"Buildings\" at 260 200 visible 0");
    });
    Game g(data.gameFile());
    enterTown(g);
    // 259.5 is still inside [40, 260), while 260 is outside it and the first point of [260, 480).
    // Half a unit is thus enough to change buildings, and no position belongs to both or to
    // neither.
    g.move(259.5, 300);
    ASSERT_EQ(hotspotsShown(g), std::vector<int>{kSlaughterHouse.hotspot});
    g.move(260, 300);
    EXPECT_EQ(hotspotsShown(g), std::vector<int>{kVeterinaryClinic.hotspot});
    EXPECT_EQ(captionsShown(g), std::vector<int>{kVeterinaryClinic.caption});
    // The way back swaps the roles of the two buildings, so each is once the one entered and once
    // the one left.
    g.move(259.5, 300);
    EXPECT_EQ(hotspotsShown(g), std::vector<int>{kSlaughterHouse.hotspot});
    EXPECT_EQ(captionsShown(g), std::vector<int>{kSlaughterHouse.caption});
}

TEST(TownHub, TheBookStoreCaptionShowsItselfOverItsOwnAreaAndLeavesTheDefaultAlone) {
    Game g;
    enterTown(g);
    g.move(kOnBookStoreCaption.x, kOnBookStoreCaption.y);
    // Two captions are shown at once here, whereas a building's hover replaces the default.
    EXPECT_EQ(captionsShown(g), (std::vector<int>{kBookStoreCaption, kDefaultCaption}));
    EXPECT_EQ(hotspotsShown(g), std::vector<int>{});
    // A move within the same area must change nothing.
    g.move(kOnBookStoreCaption.x + 10, kOnBookStoreCaption.y);
    EXPECT_EQ(captionsShown(g), (std::vector<int>{kBookStoreCaption, kDefaultCaption}));
    g.move(kNowhere.x, kNowhere.y);
    EXPECT_EQ(captionsShown(g), std::vector<int>{kDefaultCaption});
}

TEST(TownHub, FromTheBookStoreStraightOntoItsCaptionTheHotspotsLeaveHidesTheCaptionAgain) {
    Game g;
    enterTown(g);
    g.move(kBookStore.at.x, kBookStore.at.y);
    ASSERT_EQ(captionsShown(g), std::vector<int>{kBookStoreCaption});
    // The caption's enter runs first, the hotspot's leave then hides it.
    g.move(kOnBookStoreCaption.x, kOnBookStoreCaption.y);
    // The leave undoes what the enter has just done: it hides the book store's caption and
    // restores the default, although the pointer is on the caption.
    EXPECT_EQ(captionsShown(g), std::vector<int>{kDefaultCaption});
    // The pointer has not left the caption's area, so there is no new enter to show it again.
    g.move(kOnBookStoreCaption.x + 10, kOnBookStoreCaption.y);
    EXPECT_EQ(captionsShown(g), std::vector<int>{kDefaultCaption});
    g.move(kNowhere.x, kNowhere.y);
    EXPECT_EQ(captionsShown(g), std::vector<int>{kDefaultCaption});
}

TEST(TownHub, BackFromABuildingTheTownStartsAfresh) {
    Game g;
    enterTown(g);
    g.click(kHospital.at.x, kHospital.at.y);
    ASSERT_EQ(g.room(), "r43_hospital");
    g.move(kNowhere.x, kNowhere.y);
    g.click(120, 730);  // the building's way back to the town
    // Has to hold before the lists are read, as the ids asked for are those of the town's
    // instances.
    ASSERT_EQ(g.room(), "r4_town");
    g.move(kNowhere.x, kNowhere.y);
    // Nothing of the visit to the hospital may remain: the town must look as it does after
    // enterTown().
    EXPECT_EQ(hotspotsShown(g), std::vector<int>{});
    EXPECT_EQ(captionsShown(g), std::vector<int>{kDefaultCaption});
}

}  // namespace
