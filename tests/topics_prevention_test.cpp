// The prevention room's documents: the guidelines from section 1's second
// slide and the handbook from section 3's tenth and section 4's ninth, each
// over its own rectangle (edges included), in both languages; nothing from
// another slide, from section 2 or from a hidden section, and one opening
// per release wherever the press began.
#include <gtest/gtest.h>

#include <string>

#include "Game/common/documents.h"
#include "tests/support/topics_rooms.h"
#include "tests/support/village_fixture.h"

namespace {

using village_test::Game;

const topics::Room& prevention() { return topics::room("r424_prevention"); }

const std::string kGuidelines = std::string(game::docs::server()) +
                                "/wp-content/uploads/2021/05/"
                                "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-"
                                "control-of-taeniosis-cysticecosis-Kez.pdf";
const std::string& kHandbook = village_test::kHandbook;

// Enters the room in `language`, shows `section` and steps it to its local
// slide `slide` with the arrow, then forgets what those clicks opened.
void showSlide(Game& g, int language, int section, int slide) {
    const topics::Room& r = prevention();
    g.enter(r.name, language);
    g.clickOn(r.item(section));
    for (int s = 0; s < slide; ++s) g.clickOn(r.next);
    const double shown = g.inst(r.slides[static_cast<size_t>(section - 1)]).imageIndex;
    ASSERT_EQ(shown, slide + r.perLanguage[static_cast<size_t>(section - 1)] * language);
    g.urls.clear();
}

struct Release {
    int section, slide;
    double x, y;
    const std::string* opens;  // null: nothing
};
void PrintTo(const Release& r, std::ostream* o) {
    *o << "section " << r.section << " slide " << r.slide << " at (" << r.x << ", " << r.y << ")";
}

class PreventionDocuments : public testing::TestWithParam<Release> {};

TEST_P(PreventionDocuments, AReleaseOpensTheDocumentOfItsSlideAndRectangleOnly) {
    const Release& c = GetParam();
    for (int language : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        Game g;
        showSlide(g, language, c.section, c.slide);
        g.release(c.x, c.y);
        if (c.opens)
            EXPECT_EQ(g.urls, std::vector<std::string>{*c.opens});
        else
            EXPECT_TRUE(g.urls.empty()) << g.urls.front();
    }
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

TEST(PreventionRoom, AHiddenSectionOnItsDocumentSlideOpensNothing) {
    const topics::Room& r = prevention();
    for (int section : {1, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "section " << section);
        Game g;
        showSlide(g, 0, section, section == 1 ? 1 : section == 3 ? 9 : 8);
        g.clickOn(r.item(2));
        g.urls.clear();
        g.release(830, 500);
        EXPECT_TRUE(g.urls.empty());
        g.clickOn(r.item(section));  // back on its document slide, which it kept
        g.urls.clear();
        g.release(830, 500);
        EXPECT_EQ(g.urls.size(), 1u);
    }
}

TEST(PreventionRoom, OnlyTheReleaseAndWhereItHappensCount) {
    Game g;
    showSlide(g, 1, 1, 1);
    eng::FrameInput press;
    press.moved = true;
    press.windowX = 150;
    press.windowY = 600;
    press.pressedButtons = {1};
    g.frame(press);       // pressed outside ...
    g.release(830, 500);  // ... released inside
    EXPECT_EQ(g.urls, std::vector<std::string>{kGuidelines});

    g.urls.clear();
    press.windowX = 830;
    press.windowY = 500;
    g.frame(press);  // pressed inside, held, released outside
    g.move(830, 500);
    g.move(830, 500);
    g.release(150, 600);
    EXPECT_TRUE(g.urls.empty());

    g.release(830, 500);
    g.release(830, 500);
    EXPECT_EQ(g.urls, (std::vector<std::string>{kGuidelines, kGuidelines}));
}

}  // namespace
