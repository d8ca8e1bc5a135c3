// The hospital's prevention room's guidelines: opened from section 2's third
// slide over their rectangle (edges included), in both languages, once per
// release wherever the press began; nothing from another slide or while
// section 1 alone is shown. Then what the treatment and prevention rooms need
// of the game data: their objects' indexes, the prevention room's one
// download control and the slides section 2 holds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Game/binding/registry.h"
#include "Game/common/documents.h"
#include "engine/gamedata.h"
#include "tests/support/topics_game.h"

namespace {

const topics::Room& prevention() { return topics::room("r434_prevention"); }

// Has to stay above `kOnTheGuidelines`, which is built from it: objects at namespace scope in one
// file initialise in the order they are defined.
const std::string kGuidelines = std::string(game::docs::server()) +
                                "/wp-content/uploads/2021/05/"
                                "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-"
                                "control-of-taeniosis-cysticecosis-Kez.pdf";

constexpr int kPerLanguage = 4;  // section 2's slides per language in the game data

// The guidelines on section 2's third slide, and a point over them.
const topics::DocumentSlide kOnTheGuidelines{2, 2, 820, 500, kGuidelines};

struct Release {
    // Counts from 0 within the language, so section 2's third slide is 2.
    int slide;
    // Fractions matter: one case lies half a pixel outside the left edge.
    double x, y;
    bool opens;
};
// gtest finds this through the argument's type when it prints a parameter, so it must stay in the
// same namespace as `Release`. Without it a failing case would be printed as raw bytes.
void PrintTo(const Release& r, std::ostream* o) {
    *o << "slide " << r.slide << " at (" << r.x << ", " << r.y << ")";
}

class HospitalGuidelines : public testing::TestWithParam<Release> {};

TEST_P(HospitalGuidelines, OpenFromTheThirdSlideOfSection2OverTheirRectangleOnly) {
    const Release& c = GetParam();
    // A null document stands for a release that opens nothing.
    topics::expectReleaseOpens(prevention(),
                               {2, c.slide, c.x, c.y, c.opens ? &kGuidelines : nullptr});
}

// The rectangle runs from x = 752 to 892 and y = 390 to 622. Its four corners open the document
// and one pixel beyond each side does not; 751.5 shows that a position is not rounded up onto the
// edge. The last three cases keep a point inside the rectangle but change the slide, so position
// alone is not enough.
INSTANTIATE_TEST_SUITE_P(Releases, HospitalGuidelines,
                         testing::Values(Release{2, 752, 390, true}, Release{2, 892, 622, true},
                                         Release{2, 752, 622, true}, Release{2, 892, 390, true},
                                         Release{2, 820, 500, true}, Release{2, 751, 500, false},
                                         Release{2, 893, 500, false}, Release{2, 820, 389, false},
                                         Release{2, 820, 623, false}, Release{2, 751.5, 500, false},
                                         Release{2, 400, 300, false}, Release{1, 820, 500, false},
                                         Release{3, 820, 500, false}, Release{0, 820, 500, false}));

TEST(HospitalPreventionRoom, Section1ShownWhileSection2StandsOnTheGuidelinesOpensNothing) {
    topics::expectHiddenUnderAnotherSection(prevention(), 1, kOnTheGuidelines, 1);
}

// Counterpart of the test above: a second visible section does not block the document, as long as
// section 2 is visible too.
TEST(HospitalPreventionRoom, Section2ShownBesideSection1StillOpensTheGuidelines) {
    topics::expectShownBesideALowerSection(prevention(), kOnTheGuidelines, 1);
}

TEST(HospitalPreventionRoom, OnlyTheReleaseAndWhereItHappensCount) {
    topics::expectOnlyTheReleaseOverItCounts(prevention(), 0, kOnTheGuidelines);
}

TEST(HospitalPreventionRoom, AnArrowOverTheGuidelinesOpensThemAsItStepsOntoTheirSlide) {
    // At its usual place, y = 660, the arrow lies below the rectangle's bottom edge of 622. Moved
    // to (780, 420) its top left corner falls inside, so a single release can hit both the arrow
    // and the guidelines.
    village_test::EditedData data(
        {{"instance 105313 o434_button_next layer \"Instances\" at 840 660",
          "instance 105313 o434_button_next layer \"Instances\" at 780 420"}});
    topics::expectTheArrowOverItOpensIt(data.gameFile(), prevention(), kOnTheGuidelines);
}

// ---- the game data

TEST(HospitalTreatmentAndPreventionData, ObjectsHoldTheirIndexes) {
    // Title to last entry run without a gap, 354 to 361 for o433_ and 362 to 370 for o434_; the
    // two hover highlights stand outside these runs, at 331 and 84.
    const std::map<std::string, int> indexes = {{"o433_title", 354},
                                                {"o433_menu", 355},
                                                {"o433_menu_selected", 356},
                                                {"o433_button_next", 357},
                                                {"o433_button_previous", 358},
                                                {"o433_button_close", 359},
                                                {"o433_slides_01", 360},
                                                {"o433_slides_02", 361},
                                                {"o433_menu_hover", 331},
                                                {"o434_title", 362},
                                                {"o434_menu", 363},
                                                {"o434_menu_selected", 364},
                                                {"o434_button_next", 365},
                                                {"o434_button_previous", 366},
                                                {"o434_button_close", 367},
                                                {"o434_slides_01", 368},
                                                {"o434_slides_02", 369},
                                                {"o434_download_control", 370},
                                                {"o434_menu_hover", 84}};
    built::expectIndexes(indexes);
}

TEST(HospitalTreatmentAndPreventionData,
     ThePreventionRoomHoldsOneSpritelessDownloadControlAndSection2ItsSlides) {
    topics::expectOneSpritelessDownloadControl(prevention());
    const eng::ObjectDef& section2 = built::object("o434_slides_02");
    // Must come before the lookup: a negative sprite number cast to size_t would become a huge
    // position, and `at` would throw instead of giving a plain failure.
    ASSERT_GE(section2.sprite, 0);
    // Eight frames in all, so the third slide, which carries the guidelines, is frame 2 in
    // language 0 and frame 6 in language 1.
    EXPECT_EQ(built::data().sprites.at(static_cast<size_t>(section2.sprite)).frames,
              2 * kPerLanguage);
}

}  // namespace
