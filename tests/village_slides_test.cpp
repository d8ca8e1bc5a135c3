// The village's slide shows as the player steps through them: the frames or
// layers shown, the arrows at the ends and where they stand, in both languages.
#include <gtest/gtest.h>

#include "Game/village/slide_show.h"
#include "tests/support/village_fixture.h"

namespace {

using village_test::Game;

// Drives slide shows through the game fixture in both languages. A show comes in one of two kinds:
// a single instance whose image index is the slide, or a pair of layers per slide with one pair
// visible at a time. The tables name the rooms and instance ids, and the stepping tests enter each
// room per language, run one frame so the first Step sets up the arrows, then click to the end and
// back. One Game serves a whole test, so each round has to begin with enter and frame. The later
// tests cover hidden arrows, return visits, layer names and pictures that change with the
// language.
struct SpriteMember {
    const char* room;
    int slides, next, previous;
};

// All three numbers are instance ids for g.inst. The count of slides is not listed, because it is
// worked out from the sprite's frames.
const SpriteMember kSpriteShows[] = {
    {"r303_open_defecation", 100354, 100352, 100353},
    {"r307_slaughtery", 100282, 100280, 100281},
    {"r3041_life_cycle", 100301, 100302, 100303},
    {"r3091_feed_and_water_requirements", 100016, 100014, 100015},
    {"r3092_how_to_construct_a_pig_pen", 100020, 100018, 100019},
};

struct LayerMember {
    const char* room;
    int control, next, previous, slides;
    const char* pictures;
    const char* backgrounds;
};

// Here slides is a count, not an id. The layer names are a prefix plus the slide number, so the
// trailing 0 for r301_pig_keeping gives Instances_01 to Instances_09; that form works only up to
// nine slides.
const LayerMember kLayerShows[] = {
    {"r301_pig_keeping", 100026, 100024, 100025, 9, "Instances_0", "Backgrounds_0"},
    {"r302_cooking", 100099, 100097, 100098, 10, "Instances_", "Backgrounds_"},
    {"r305_bbq", 100465, 100466, 100467, 5, "Instances_", "Backgrounds_"},
    {"r306_pork_market", 100232, 100230, 100231, 8, "Instances_", "Backgrounds_"},
    {"r308_pig_trading", 100143, 100141, 100142, 12, "Instances_", "Backgrounds_"},
    {"r310_health_facility", 100067, 100065, 100066, 16, "Instances_", "Backgrounds_"},
};

// Where the arrows stand: next, previous, by language.
const double kNextX[] = {481, 516};
// In language 1 the arrows stand further apart: 516 - 387 = 129 between them, against 481 - 422 =
// 59 in language 0.
const double kPreviousX[] = {422, 387};

// One sprite holds the slides of both languages in two equal blocks, language 0 first, so half its
// frames belong to each. For r307_slaughtery this gives 6: language 1 starts at frame 6.
int slidesPerLanguage(Game& g, int slides) {
    return g.engine().data().sprites.at(static_cast<size_t>(g.inst(slides).sprite)).frames / 2;
}

TEST(SpriteSlideShow, StepsToTheEndAndBackInEitherLanguage) {
    Game g;
    for (const SpriteMember& m : kSpriteShows) {
        for (int lang : {0, 1}) {
            SCOPED_TRACE(std::string(m.room) + " in language " + std::to_string(lang));
            g.enter(m.room, lang);
            g.frame();
            const int n = slidesPerLanguage(g, m.slides);
            // With a single slide the first would also be the last, and the checks below, which
            // want the next arrow visible at the start, would make no sense.
            ASSERT_GE(n, 2);
            eng::Instance &slides = g.inst(m.slides), &next = g.inst(m.next),
                          &previous = g.inst(m.previous);
            EXPECT_EQ(slides.imageIndex, lang * n);
            EXPECT_EQ(next.x, kNextX[lang]);
            EXPECT_EQ(previous.x, kPreviousX[lang]);
            // The arrows have two frames per language, plain then hovered, so 2 * lang is the
            // plain one: 0 or 2.
            EXPECT_EQ(next.imageIndex, 2 * lang);
            EXPECT_TRUE(next.visible);
            EXPECT_FALSE(previous.visible);

            g.clickOn(m.previous);  // hidden: steps nowhere
            EXPECT_EQ(slides.imageIndex, lang * n);
            EXPECT_FALSE(previous.visible);
            EXPECT_TRUE(next.visible);

            // k counts slides from 0 within the language. With n = 6 in language 1 the clicks give
            // frames 7 to 11, and the next arrow goes away on arriving at k = 5.
            for (int k = 1; k < n; ++k) {
                g.clickOn(m.next);
                EXPECT_EQ(slides.imageIndex, lang * n + k) << "after " << k << " clicks on next";
                EXPECT_TRUE(previous.visible);
                EXPECT_EQ(next.visible, k != n - 1);
            }
            g.clickOn(m.next);  // hidden on the last slide
            // In language 0 one step too many would reach frame n, which is the first slide of
            // language 1.
            EXPECT_EQ(slides.imageIndex, lang * n + n - 1);
            EXPECT_FALSE(next.visible);
            EXPECT_TRUE(previous.visible);

            // Starts at n - 2 because the last slide, n - 1, is already showing.
            for (int k = n - 2; k >= 0; --k) {
                g.clickOn(m.previous);
                EXPECT_EQ(slides.imageIndex, lang * n + k);
                EXPECT_TRUE(next.visible);
                EXPECT_EQ(previous.visible, k != 0);
            }
        }
    }
}

// The set of slides whose two layers are shown; a slide with one of its
// two layers shown is reported as a fault.
std::vector<int> shownSlides(Game& g, const LayerMember& m) {
    std::vector<int> shown;
    for (int i = 1; i <= m.slides; ++i) {
        bool pictures = g.shown(m.pictures + std::to_string(i));
        bool background = g.shown(m.backgrounds + std::to_string(i));
        EXPECT_EQ(pictures, background) << "slide " << i << " has one of its layers shown";
        // The picture layer alone decides what is listed. A background shown by itself is caught
        // by the check above and does not appear in the result.
        if (pictures) shown.push_back(i);
    }
    return shown;
}

TEST(LayerSlideShow, StepsToTheEndAndBackInEitherLanguage) {
    Game g;
    for (const LayerMember& m : kLayerShows) {
        for (int lang : {0, 1}) {
            SCOPED_TRACE(std::string(m.room) + " in language " + std::to_string(lang));
            g.enter(m.room, lang);
            // Whatever the game data shows, the first Step shows slide 1 alone.
            for (int i = 2; i <= m.slides; ++i)
                g.layer(m.pictures + std::to_string(i)).visible = true;
            g.frame();
            eng::Instance &next = g.inst(m.next), &previous = g.inst(m.previous);
            // Comparing the whole list catches a leftover slide as well as a wrong one.
            EXPECT_EQ(shownSlides(g, m), std::vector<int>{1});
            EXPECT_EQ(next.x, kNextX[lang]);
            EXPECT_EQ(previous.x, kPreviousX[lang]);
            EXPECT_EQ(previous.imageIndex, 2 * lang);
            EXPECT_TRUE(next.visible);
            EXPECT_FALSE(previous.visible);

            g.clickOn(m.previous);
            EXPECT_EQ(shownSlides(g, m), std::vector<int>{1});
            EXPECT_FALSE(previous.visible);

            // Layer slides count from 1, unlike the sprite frames above, so the last is k ==
            // m.slides. r305_bbq takes four clicks to reach slide 5.
            for (int k = 2; k <= m.slides; ++k) {
                g.clickOn(m.next);
                EXPECT_EQ(shownSlides(g, m), std::vector<int>{k});
                EXPECT_TRUE(previous.visible);
                EXPECT_EQ(next.visible, k != m.slides);
            }
            // Two clicks past the end, so that a position running on unseen would show up below,
            // where the first click back must land on slide m.slides - 1.
            g.clickOn(m.next);
            g.clickOn(m.next);
            EXPECT_EQ(shownSlides(g, m), std::vector<int>{m.slides});
            EXPECT_FALSE(next.visible);

            for (int k = m.slides - 1; k >= 1; --k) {
                g.clickOn(m.previous);
                EXPECT_EQ(shownSlides(g, m), std::vector<int>{k});
                EXPECT_TRUE(next.visible);
                EXPECT_EQ(previous.visible, k != 1);
            }
            g.clickOn(m.previous);
            EXPECT_EQ(shownSlides(g, m), std::vector<int>{1});
        }
    }
}

TEST(SlideShowArrows, TakeTheirHoveredFrameWhileHiddenAndActNot) {
    Game g;
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        g.enter("r305_bbq", lang);
        g.frame();
        eng::Instance& previous = g.inst(100467);
        // 27 right and down of the arrow's position lies on the arrow, and 100 above it lies off.
        // In language 1 the arrow is at x 387, so the mouse goes to 414.
        g.move(previous.x + 27, previous.y + 27);
        EXPECT_EQ(previous.imageIndex, 2 * lang + 1);
        EXPECT_FALSE(previous.visible);
        g.move(previous.x + 27, previous.y - 100);
        EXPECT_EQ(previous.imageIndex, 2 * lang);
        EXPECT_TRUE(g.shown("Instances_1"));
    }
}

// An arrow tests its own visibility before it steps: hidden mid-story, it
// still shows the other arrow and itself as the slide requires.
TEST(SlideShowArrows, HiddenArrowStepsNowhere) {
    Game g;
    g.enter("r307_slaughtery", 0);
    g.frame();
    g.clickOn(100280);
    // The show is on slide 1 of 0 to 5, where both arrows belong on screen. Hiding one by hand
    // makes a state that stepping does not produce; the click must leave the slide alone and bring
    // the arrow back.
    g.inst(100280).visible = false;
    g.clickOn(100280);
    EXPECT_EQ(g.inst(100282).imageIndex, 1);
    EXPECT_TRUE(g.inst(100280).visible);
    g.inst(100281).visible = false;
    g.clickOn(100281);
    EXPECT_EQ(g.inst(100282).imageIndex, 1);
    EXPECT_TRUE(g.inst(100281).visible);

    // The same for the layer kind, on slide 2 of 5, where again both arrows belong on screen.
    g.enter("r305_bbq", 1);
    g.frame();
    g.clickOn(100466);
    g.inst(100466).visible = false;
    g.clickOn(100466);
    EXPECT_TRUE(g.shown("Instances_2"));
    EXPECT_TRUE(g.inst(100466).visible);
    g.inst(100467).visible = false;
    g.clickOn(100467);
    EXPECT_TRUE(g.shown("Instances_2"));
    EXPECT_TRUE(g.inst(100467).visible);
}

TEST(SlideShows, StartOverOnEveryVisit) {
    Game g;
    g.enter("r307_slaughtery", 1);
    g.frame();
    g.clickOn(100280);
    g.clickOn(100280);
    // Another show is stepped between the two visits, so a position kept by either room, or shared
    // by both, would be noticed on return.
    g.enter("r302_cooking", 1);
    g.frame();
    g.clickOn(100097);
    g.enter("r307_slaughtery", 1);
    g.frame();
    // Frame 6 is the first slide of language 1; the earlier visit had left the show on frame 8.
    EXPECT_EQ(g.inst(100282).imageIndex, 6);
    EXPECT_FALSE(g.inst(100281).visible);
    g.enter("r302_cooking", 1);
    g.frame();
    EXPECT_TRUE(g.shown("Instances_1"));
    EXPECT_FALSE(g.shown("Instances_2"));
}

TEST(LocalSlide, IsTheSlideShownWithinTheLanguagesBlock) {
    Game g;
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        g.enter("r3092_how_to_construct_a_pig_pen", lang);
        g.frame();
        eng::Instance& slides = g.inst(100020);
        for (int k = 0; k < 14; ++k) {
            // Checked before each click, so k = 0 is the opening slide. The count starts at 0 in
            // language 1 too, although the image index there starts at the block's first frame.
            EXPECT_EQ(game::slides::localSlide(slides), eng::Value(k));
            g.clickOn(100018);
        }
    }
}

TEST(HouseOne, NumbersItsSlideLayersWithALeadingZero) {
    Game g;
    g.enter("r301_pig_keeping", 0);
    g.frame();
    std::vector<std::string> slideLayers;
    for (const auto& l : g.engine().layers())
        if (l.def.name != "Controls") slideLayers.push_back(l.def.name);
    std::vector<std::string> expected;
    for (const char* prefix : {"Backgrounds_0", "Instances_0"})
        for (int i = 1; i <= 9; ++i) expected.push_back(prefix + std::to_string(i));
    // The comparison is ordered: all nine backgrounds must come before the nine picture layers in
    // the engine's list, not merely exist.
    EXPECT_EQ(slideLayers, expected);
    EXPECT_TRUE(g.shown("Instances_01"));
    EXPECT_TRUE(g.shown("Backgrounds_01"));
    EXPECT_EQ(g.engine().layerByName("Instances_1"), nullptr);
}

// Pictures that follow the language, and those that keep their placed frame.
TEST(HousePictures, ShowTheirLanguagesFrame) {
    struct Case {
        const char* room;
        int id;  // 0: the object's only instance
        const char* object;
        double language0, language1;
    };
    // The last two numbers are the expected frames in language 0 and 1. Equal values mean the
    // picture keeps its placed frame. The o310_11_15_slides instances move on by five: placed
    // frame 2 becomes 7, and 0 becomes 5.
    const Case cases[] = {
        {"r301_pig_keeping", 0, "o31_06_bad_farmer", 0, 2},
        {"r301_pig_keeping", 0, "o31_01_title", 0, 1},
        {"r301_pig_keeping", 0, "o31_01_good_farmer", 0, 0},
        {"r306_pork_market", 0, "o36_07_speech_bubble_01", 0, 1},
        {"r306_pork_market", 0, "o36_07_speech_bubble_02", 0, 0},
        {"r310_health_facility", 0, "o310_16_speech_bubble", 0, 1},
        {"r310_health_facility", 102464, "o310_11_15_slides", 2, 7},
        {"r310_health_facility", 102462, "o310_11_15_slides", 0, 5},
        {"r304_school", 0, "o34_title", 0, 1},
        {"r304_school", 0, "o34_quiz", 0, 2},
        {"r309_extension_officer", 0, "o39_frame_2", 0, 2},
        {"r3093_why_confine_pigs", 0, "o393_slides", 0, 1},
    };
    Game g;
    for (const Case& c : cases) {
        for (int lang : {0, 1}) {
            SCOPED_TRACE(std::string(c.object) + " in language " + std::to_string(lang));
            g.enter(c.room, lang);
            g.frame();
            eng::Instance& i = c.id ? g.inst(c.id) : g.only(c.object);
            // Makes sure an id from the table really belongs to the object named beside it, before
            // its frame is judged.
            EXPECT_EQ(g.engine().data().objects.at(static_cast<size_t>(i.object().v)).name,
                      c.object);
            EXPECT_EQ(i.imageIndex, lang ? c.language1 : c.language0);
        }
    }
}

}  // namespace
