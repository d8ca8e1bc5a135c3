// The prevention room's documents: the guidelines from section 1's second
// slide and the handbook from section 3's tenth and section 4's ninth, each
// over its own rectangle (edges included), in both languages; nothing from
// another slide, from section 2 or from a hidden section, and one opening
// per release wherever the press began.
#include <gtest/gtest.h>

#include <string>

#include "Game/common/documents.h"
#include "tests/support/topics_game.h"

namespace {

const topics::Room& prevention() { return topics::room("r424_prevention"); }

const std::string kGuidelines = std::string(game::docs::server()) +
                                "/wp-content/uploads/2021/05/"
                                "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-"
                                "control-of-taeniosis-cysticecosis-Kez.pdf";
const std::string& kHandbook = village_test::kHandbook;

using topics::Release;

class PreventionDocuments : public testing::TestWithParam<Release> {};

TEST_P(PreventionDocuments, AReleaseOpensTheDocumentOfItsSlideAndRectangleOnly) {
    topics::expectReleaseOpens(prevention(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Releases, PreventionDocuments,
    testing::Values(Release{1, 1, 743, 382, &kGuidelines}, Release{1, 1, 917, 623, &kGuidelines},
                    Release{1, 1, 830, 500, &kGuidelines}, Release{1, 1, 742, 500, nullptr},
                    Release{1, 1, 918, 500, nullptr}, Release{1, 1, 830, 381, nullptr},
                    Release{1, 1, 830, 624, nullptr}, Release{1, 0, 830, 500, nullptr},
                    Release{1, 2, 830, 500, nullptr}, Release{1, 1, 600, 500, nullptr},
                    Release{3, 9, 525, 336, &kHandbook}, Release{3, 9, 917, 623, &kHandbook},
                    Release{3, 9, 524, 500, nullptr}, Release{3, 9, 600, 335, nullptr},
                    Release{3, 8, 525, 336, nullptr}, Release{4, 8, 600, 500, &kHandbook},
                    Release{4, 8, 524, 500, nullptr}, Release{4, 8, 918, 500, nullptr},
                    Release{4, 7, 600, 500, nullptr}, Release{2, 0, 600, 500, nullptr},
                    Release{2, 0, 830, 500, nullptr}));

// The documents' slides, and a point over each document.
const topics::DocumentSlide kOnTheDocuments[] = {
    {1, 1, 830, 500, kGuidelines}, {3, 9, 830, 500, kHandbook}, {4, 8, 830, 500, kHandbook}};

TEST(PreventionRoom, AHiddenSectionOnItsDocumentSlideOpensNothing) {
    for (const topics::DocumentSlide& d : kOnTheDocuments) {
        SCOPED_TRACE(testing::Message() << "section " << d.section);
        topics::expectHiddenUnderAnotherSection(prevention(), 0, d, 2);
    }
}

TEST(PreventionRoom, OnlyTheReleaseAndWhereItHappensCount) {
    topics::expectOnlyTheReleaseOverItCounts(prevention(), 1, kOnTheDocuments[0]);
}

}  // namespace
