// The further-information room on the real game data: its slides, the
// frames of the layer "Slides"' background, stepped by arrows that keep
// their place in both languages, and the covers on each slide that open
// their documents from the document server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/hub_fixture.h"

namespace {

using hub::Game;
using hub::Point;

constexpr int kNext = 100363;
constexpr int kPrevious = 100364;
constexpr Point kNextArrow{508, 727};
constexpr Point kPreviousArrow{449, 727};
constexpr Point kAway{900, 720};  // over nothing of the room

using Urls = std::vector<std::string>;
std::string url(const std::string& file) { return hub::kServer + hub::kDocumentPath + file; }
const std::string kGuidelines =
    url("WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-control-of-taeniosis-"
        "cysticecosis-Kez.pdf");
const std::string kFarmersHandbook =
    url("Farmers-Hand-Book-on-Pig-Production-For-the-small-holders-at-village-level-FAO-Nepal-2009."
        "pdf");
const std::string kTropicalDiseases = url("First-WHO-report-on-Neglected-Tropical-Diseases.pdf");

struct Room {
    Game g;
    explicit Room(int language = 0, const std::string& gameFile = hub::kGameFile,
                  const char* origin = "r44_book_store")
        : g(gameFile) {
        g.setGlobal("previous_room", g.roomIndex(origin));
        g.goTo("r_further_information", language);
        g.move(kAway.x, kAway.y);
        g.clearTrace();
    }
    void release(Point p) { g.release(p.x, p.y); }
    double frame() { return g.layer("Slides").bgFrame; }
    Urls urls() { return g.traced("url"); }
};

TEST(FurtherInformation, OpensOnTheLanguagesFirstSlide) {
    for (int lang : {0, 1}) {
        Room r(lang);
        EXPECT_EQ(r.frame(), 3 * lang);
        EXPECT_TRUE(r.g.visible(kNext));
        EXPECT_FALSE(r.g.visible(kPrevious));
    }
}

// The arrows stand where the room data puts them, in either language.
TEST(FurtherInformation, ArrowsTakeTheLanguagesFramesAndKeepTheirPlace) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Room r(lang);
        EXPECT_EQ(r.g.inst(kNext).x, 481);
        EXPECT_EQ(r.g.inst(kPrevious).x, 422);
        EXPECT_EQ(r.g.frameOf(kNext), 2 * lang);
        EXPECT_EQ(r.g.frameOf(kPrevious), 2 * lang);
        r.g.move(kNextArrow.x, kNextArrow.y);
        EXPECT_EQ(r.g.frameOf(kNext), 2 * lang + 1);
        r.g.move(kAway.x, kAway.y);
        EXPECT_EQ(r.g.frameOf(kNext), 2 * lang);
    }
}

TEST(FurtherInformation, TheArrowsStepThroughTheThreeSlidesAndHideAtTheEnds) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Room r(lang);
        struct Step {
            Point arrow;
            int slide;
            bool next, previous;  // shown afterwards
        };
        const Step steps[] = {{kNextArrow, 1, true, true},     {kNextArrow, 2, false, true},
                              {kNextArrow, 2, false, true},  // hidden: slide 3 does not exist
                              {kPreviousArrow, 1, true, true}, {kPreviousArrow, 0, true, false},
                              {kPreviousArrow, 0, true, false}};  // hidden: slide -1 does not exist
        for (const Step& s : steps) {
            r.release(s.arrow);
            EXPECT_EQ(r.frame(), 3 * lang + s.slide);
            EXPECT_EQ(r.g.visible(kNext), s.next);
            EXPECT_EQ(r.g.visible(kPrevious), s.previous);
        }
        EXPECT_EQ(r.urls(), Urls{});
    }
}

struct Release {
    int slide;
    double x, y;
    std::string opens;  // empty: nothing
};
void PrintTo(const Release& r, std::ostream* os) {
    *os << "slide " << r.slide << " (" << r.x << ", " << r.y << ")";
}

class FurtherInformationChain : public testing::TestWithParam<Release> {};

TEST_P(FurtherInformationChain, OpensTheCoverUnderThePointerOnTheSlideShown) {
    const Release& rel = GetParam();
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Room r(lang);
        for (int k = 0; k < rel.slide; ++k) r.release(kNextArrow);
        r.g.clearTrace();
        r.release({rel.x, rel.y});
        EXPECT_EQ(r.urls(), rel.opens.empty() ? Urls{} : Urls{rel.opens});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, FurtherInformationChain,
    testing::Values(Release{0, 298, 158, kGuidelines}, Release{0, 297, 158, ""},
                    Release{0, 483, 408, kGuidelines}, Release{0, 483.5, 408, ""},
                    Release{0, 298, 157.5, ""}, Release{0, 483, 408.5, ""},
                    Release{2, 500, 500, kTropicalDiseases}, Release{0, 500, 500, ""},
                    Release{1, 500, 500, ""},  // between the covers
                    Release{2, 700, 500, ""},  // the sixth place of slide 2 holds no cover
                    Release{1, 300, 200, kFarmersHandbook}, Release{2, 300, 170, ""}));

TEST(FurtherInformation, OnlyAReleaseOpensAndEachReleaseOpensAgain) {
    Room r;
    r.g.press(400, 300);
    r.g.frame();
    EXPECT_EQ(r.urls(), Urls{});
    r.release({400, 300});
    r.release({400, 300});
    EXPECT_EQ(r.urls(), (Urls{kGuidelines, kGuidelines}));
}

// An arrow placed on a cover of the next slide: its release moves to that
// slide, and the control's Step of the same frame opens the new slide's cover.
TEST(FurtherInformation, AReleaseOnAnArrowOverACoverOpensTheNewSlidesCover) {
    hub::EditedData data([](std::string text) {
        return hub::replaceLine(
            text, "instance 100363 ",
            "instance 100363 ox_further_information_button_next layer \"Instances\" at 300 200");
    });
    Room r(0, data.gameFile());
    r.release({320, 220});
    EXPECT_EQ(r.frame(), 1);
    EXPECT_EQ(r.urls(), Urls{kFarmersHandbook});
}

TEST(FurtherInformation, TheCloseButtonReturnsToTheRoomThatOpenedIt) {
    for (const char* origin : {"r5_city", "r44_book_store"}) {
        Room r(0, hub::kGameFile, origin);
        r.release({974, 64});
        EXPECT_EQ(r.g.room(), origin);
    }
}

// The city's button records the city; its close button leads back there.
TEST(FurtherInformation, FromTheCityAndBack) {
    Game g;
    g.goTo("r5_city");
    g.frame();
    g.release(880, 50);
    ASSERT_EQ(g.room(), "r_further_information");
    EXPECT_TRUE(g.shown("Background_city"));
    EXPECT_FALSE(g.shown("Background_book_store"));
    g.frame();
    g.release(974, 64);
    EXPECT_EQ(g.room(), "r5_city");
}

}  // namespace
