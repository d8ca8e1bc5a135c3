// The town's topic rooms as a player meets them, room by room:
// the hover highlight on the menu bands, the section a menu item shows, the
// slides of every section stepped to the end and back in both languages with
// the arrows hiding at the ends, a section keeping its slide while hidden,
// the close button back to the building and every visit starting afresh.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/topics_game.h"

namespace {

using topics::Room;
using village_test::Game;

class TopicRoom : public topics::RoomTest {
protected:
    // The raw frame across both languages, not the slide's number within its language.
    double slide(int j) { return g.inst(r.slides[static_cast<size_t>(j - 1)]).imageIndex; }
    bool nextShown() { return g.inst(r.next).visible; }
    bool previousShown() { return g.inst(r.previous).visible; }
    // After an arrow's click in section j: a frame more where the previous
    // arrow follows the slide a frame late.
    void settle(int j) {
        // Other sections get no extra frame, so an arrow that begins to lag in one of them fails
        // its test.
        if (j == r.lateSection) g.frame();
    }
};

// A pointer position and the row it is in when the menu is long enough
// (-1: in no row whatever the menu).
struct Pointer {
    double x, y;
    int row;
};

TEST_P(TopicRoom, HoverHighlightFollowsTheMenuBands) {
    // The last three menu points depend on it: with four sections it is 3, and they test y = 378
    // in the last row, 379 on the line below and 380 where a fifth row would begin.
    const int last = r.sections() - 1;
    // Row 0 ends at 225 and row 1 begins at 227, so both 225.5 and 226 lie in no row.
    const Pointer table[] = {
        {80, 176, 0},
        {100, 225, 0},
        {198, 200, 0},
        {79, 200, -1},
        {199, 200, -1},
        {100, 175, -1},
        {100, 226, -1},
        {100, 225.5, -1},
        {79, 250, 1},
        {199, 250, 1},
        {100, 227, 1},
        {78, 250, -1},
        {200, 250, -1},
        {100, 300, 2},
        {100, 277, -1},
        {100, 278, 2},
        {100, 429, 4},
        {100, 430, -1},
        {100, 225.0 + 51 * last, last},
        {100, 226.0 + 51 * last, -1},
        {100, 227.0 + 51 * last, last + 1},
        {500, 400, -1},
    };
    for (int language : {0, 1}) {
        g.enter(r.name, language);
        for (const Pointer& p : table) {
            SCOPED_TRACE(testing::Message()
                         << "language " << language << " at (" << p.x << ", " << p.y << ")");
            g.move(p.x, p.y);
            // A row the room's menu does not have counts as none: in a room with two sections, the
            // points of rows 2 and 4 must leave the highlight hidden.
            const int row = p.row < r.sections() ? p.row : -1;
            eng::Instance& hover = g.inst(r.hover);
            EXPECT_EQ(hover.visible, row >= 0);
            if (row >= 0) {
                EXPECT_EQ(hover.x, 79);
                EXPECT_EQ(hover.y, 175 + 51 * row);
            }
        }
    }
}

TEST_P(TopicRoom, EachMenuItemShowsItsSectionAloneAndTakesTheSelection) {
    for (int language : {0, 1}) {
        g.enter(r.name, language);
        EXPECT_EQ(shownSections(), std::vector<int>{1});
        // Goes from the last section down, so the first click leaves section 1 and the final click
        // has to bring it back.
        for (int j = r.sections(); j >= 1; --j) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", section " << j);
            // Language 1's frames follow all of language 0's: with four sections, section 3 shows
            // frame 2 or 6.
            EXPECT_EQ(g.inst(r.item(j)).imageIndex, j - 1 + r.sections() * language);
            g.clickOn(r.item(j));
            EXPECT_EQ(shownSections(), std::vector<int>{j});
            EXPECT_EQ(g.inst(r.selected).x, g.inst(r.item(j)).x);
            EXPECT_EQ(g.inst(r.selected).y, g.inst(r.item(j)).y);
        }
    }
}

TEST_P(TopicRoom, EverySectionStepsToItsEndAndBackInBothLanguages) {
    for (int language : {0, 1}) {
        g.enter(r.name, language);
        EXPECT_EQ(g.inst(r.title).imageIndex, language);
        EXPECT_EQ(g.inst(r.previous).x, language == 1 ? 664 : 764);
        for (int j = 1; j <= r.sections(); ++j) {
            const int n = r.perLanguage[static_cast<size_t>(j - 1)];
            // With three slides, language 1 runs from 3 to 5. With a single slide both ends are
            // equal, neither loop below runs, and only the clicks on hidden arrows are tried.
            const double first = n * language, last = n * (language + 1) - 1;
            SCOPED_TRACE(testing::Message()
                         << "language " << language << ", section " << j << " of " << n);
            g.clickOn(r.item(j));
            EXPECT_EQ(slide(j), first);
            EXPECT_FALSE(previousShown());
            EXPECT_EQ(nextShown(), n > 1);
            for (double s = first + 1; s <= last; ++s) {
                g.clickOn(r.next);
                settle(j);
                EXPECT_EQ(slide(j), s);
                EXPECT_TRUE(previousShown());
                EXPECT_EQ(nextShown(), s != last);
            }
            g.clickOn(r.next);  // hidden on the last slide: nothing moves
            settle(j);
            EXPECT_EQ(slide(j), last);
            EXPECT_FALSE(nextShown());
            for (double s = last - 1; s >= first; --s) {
                g.clickOn(r.previous);
                settle(j);
                EXPECT_EQ(slide(j), s);
                EXPECT_TRUE(nextShown());
                // The arrow must go exactly on arriving at the language's first slide. In language
                // 1 that is frame n, so a check against frame 0 would let the player step back
                // into language 0's slides.
                EXPECT_EQ(previousShown(), s != first);
            }
            // The arrow is hidden here, so the click must not go below `first`.
            g.clickOn(r.previous);
            settle(j);
            EXPECT_EQ(slide(j), first);
            EXPECT_FALSE(previousShown());
            EXPECT_EQ(nextShown(), n > 1);
        }
    }
}

TEST_P(TopicRoom, AHiddenSectionKeepsItsSlide) {
    g.enter(r.name, 1);
    g.clickOn(r.next);
    g.clickOn(r.next);  // section 1 on its third slide
    g.clickOn(r.item(2));
    // Section 2 was never stepped, so it is on language 1's first slide, whose frame equals its
    // number of slides per language.
    EXPECT_EQ(slide(2), r.perLanguage[1]);
    EXPECT_FALSE(previousShown());
    g.clickOn(r.item(1));
    EXPECT_EQ(slide(1), r.perLanguage[0] + 2);
    // No settling is needed even for a section whose arrow lags, because this click changes the
    // section shown and not its slide.
    EXPECT_TRUE(previousShown());
    // With exactly three slides per language the third is the last, and the next arrow must be
    // hidden.
    EXPECT_EQ(nextShown(), r.perLanguage[0] > 3);
}

TEST_P(TopicRoom, ArrowsTakeTheirHoveredFrameOfTheLanguage) {
    for (int language : {0, 1}) {
        g.enter(r.name, language);
        for (int arrow : {r.next, r.previous}) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", arrow " << arrow);
            // The previous arrow takes its frames too, although it is hidden on the first slide.
            EXPECT_EQ(g.inst(arrow).imageIndex, 2 * language);
            // The x is read from the arrow because the previous arrow's place depends on the
            // language.
            g.move(g.inst(arrow).x + 27, 687);
            EXPECT_EQ(g.inst(arrow).imageIndex, 2 * language + 1);
            g.move(500, 700);
            EXPECT_EQ(g.inst(arrow).imageIndex, 2 * language);
        }
    }
}

TEST_P(TopicRoom, CloseGoesBackToTheBuildingAndTheNextVisitStartsAfresh) {
    g.enter(r.name, 0);
    const double selectedY = g.inst(r.selected).y;
    // This click and the next leave a changed slide and a changed selection behind, so the checks
    // after the second visit have something to find if the room kept its state.
    g.clickOn(r.next);
    g.clickOn(r.item(2));
    g.move(g.inst(r.close).x + 24, g.inst(r.close).y + 24);
    EXPECT_EQ(g.inst(r.close).imageIndex, 1);
    g.clickOn(r.close);
    // An assertion and not an expectation, because the lines below look up instances that belong
    // to the room they expect to be in.
    ASSERT_EQ(g.roomName(), r.entrance);

    g.clickOn(r.entranceIcon);
    ASSERT_EQ(g.roomName(), r.name);
    // Takes the pointer off the menu and the buttons, so no hover state from the entrance click is
    // left when the start state is checked.
    g.move(500, 400);
    EXPECT_EQ(shownSections(), std::vector<int>{1});
    // The visit is in language 0, where each section's first slide is frame 0.
    for (int j = 1; j <= r.sections(); ++j) EXPECT_EQ(slide(j), 0) << "section " << j;
    EXPECT_EQ(g.inst(r.selected).y, selectedY);
    EXPECT_FALSE(g.inst(r.hover).visible);
    EXPECT_FALSE(previousShown());
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(g.inst(r.close).imageIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(Town, TopicRoom, testing::ValuesIn(topics::rooms()),
                         [](const testing::TestParamInfo<Room>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
