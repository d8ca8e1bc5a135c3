// The meat-inspection room's manual: opened from section 4's seventh slide
// over its rectangle (edges included), in both languages, once per release
// wherever the press began; nothing from another slide or while another
// section is shown. Then what the room needs of the game data: its fixed
// ids, its objects' indexes and the slides the manual lies on.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Game/binding/registry.h"
#include "Game/common/documents.h"
#include "engine/gamedata.h"
#include "tests/support/topics_game.h"

namespace {

// Looked up inside a function, so the search runs when a test asks for the room and not while the
// program's globals are still being set up.
const topics::Room& meat() { return topics::room("r412_meat_inspection"); }

// Must stay above kOnTheManual, which uses it: globals of one source file are initialised in the
// order they are declared, so swapping the two would read a string not yet built.
const std::string kManual = std::string(game::docs::server()) +
                            "/wp-content/uploads/2021/05/"
                            "Manual-on-meat-inspection-for-developing-countries-Tolvask-2000.pdf";

// The manual on section 4's seventh slide, and a point over it.
const topics::DocumentSlide kOnTheManual{4, 6, 780, 450, kManual};

// One release over a slide of section 4. The section is left out because each case shares it, and
// slides count from 0, so slide 6 is the seventh.
struct Release {
    int slide;
    double x, y;
    bool opens;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Release. Without it a failing case would be printed as raw bytes.
void PrintTo(const Release& r, std::ostream* o) {
    *o << "slide " << r.slide << " at (" << r.x << ", " << r.y << ")";
}

class MeatInspectionManual : public testing::TestWithParam<Release> {};

TEST_P(MeatInspectionManual, OpensFromTheSeventhSlideOfSection4OverItsRectangleOnly) {
    const Release& c = GetParam();
    // The flag becomes the pointer the shared check takes: the manual's address when it must open,
    // null when nothing may.
    topics::expectReleaseOpens(meat(), {4, c.slide, c.x, c.y, c.opens ? &kManual : nullptr});
}

// The rectangle runs from 716 to 850 across and from 338 to 568 down, edges included. The first
// five cases are its corners and a point inside, the next four lie one pixel beyond each side.
// 715.5 must miss as well, so a position may not be rounded up to the edge at 716. The last three
// repeat the inside point on slides 5, 7 and 0.
INSTANTIATE_TEST_SUITE_P(Releases, MeatInspectionManual,
                         testing::Values(Release{6, 716, 338, true}, Release{6, 850, 568, true},
                                         Release{6, 780, 450, true}, Release{6, 716, 568, true},
                                         Release{6, 850, 338, true}, Release{6, 715, 450, false},
                                         Release{6, 851, 450, false}, Release{6, 780, 337, false},
                                         Release{6, 780, 569, false}, Release{6, 715.5, 450, false},
                                         Release{6, 400, 300, false}, Release{5, 780, 450, false},
                                         Release{7, 780, 450, false}, Release{0, 780, 450, false}));

TEST(MeatInspectionRoom, AnotherSectionShownWhileSection4StandsOnTheManualOpensNothing) {
    // Sections on both sides of 4 are tried, 1 and 3 below it and 6 above.
    for (int other : {1, 3, 6}) {
        SCOPED_TRACE(testing::Message() << "section " << other);
        topics::expectHiddenUnderAnotherSection(meat(), 1, kOnTheManual, other);
    }
}

TEST(MeatInspectionRoom, Section4ShownBesideALowerSectionStillOpensTheManual) {
    topics::expectShownBesideALowerSection(meat(), kOnTheManual, 2);
}

TEST(MeatInspectionRoom, OnlyTheReleaseAndWhereItHappensCount) {
    topics::expectOnlyTheReleaseOverItCounts(meat(), 0, kOnTheManual);
}

TEST(MeatInspectionRoom, AnArrowOverTheManualOpensItAsItStepsOntoItsSlide) {
    // The arrow moves from y 660, below the rectangle's bottom edge at 568, to (760, 420) inside
    // it, so one release can both step the slide and hit the manual.
    village_test::EditedData data(
        {{"instance 105607 o412_button_next layer \"Instances\" at 840 660",
          "instance 105607 o412_button_next layer \"Instances\" at 760 420"}});
    topics::expectTheArrowOverItOpensIt(data.gameFile(), meat(), kOnTheManual);
}

// ---- the game data

TEST(MeatInspectionData, ObjectsHoldTheirIndexes) {
    // The numbers are written out since they follow no single run: slides_02 is 275 but slides_03
    // is 371, and 376 is missing between the two arrows.
    const std::map<std::string, int> indexes = {{"o412_title", 53},
                                                {"o412_menu", 272},
                                                {"o412_menu_selected", 273},
                                                {"o412_slides_01", 274},
                                                {"o412_slides_02", 275},
                                                {"o412_slides_03", 371},
                                                {"o412_slides_04", 372},
                                                {"o412_slides_05", 373},
                                                {"o412_slides_06", 374},
                                                {"o412_button_next", 375},
                                                {"o412_button_previous", 377},
                                                {"o412_button_close", 378},
                                                {"o412_download_control", 379},
                                                {"o412_menu_hover", 294}};
    built::expectIndexes(indexes);
}

TEST(MeatInspectionData, TheRoomHoldsOneSpritelessDownloadControlAndSection4TheManualSlide) {
    topics::expectOneSpritelessDownloadControl(meat());
    const eng::ObjectDef& section4 = built::object("o412_slides_04");
    // Has to stop the test here: a negative sprite cast to size_t becomes a huge index, and at()
    // would throw instead of reporting the missing sprite.
    ASSERT_GE(section4.sprite, 0);
    // Half the frames belong to each language, so seven slides need at least 14 frames; 13 / 2
    // gives 6 and fails.
    EXPECT_GE(built::data().sprites.at(static_cast<size_t>(section4.sprite)).frames / 2, 7);
}

}  // namespace
