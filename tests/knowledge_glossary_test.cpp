// The glossary on the real game data: the menu bands that light its rows,
// the rows' labels and the definitions in both languages, choosing a row,
// turning the pages with the selection kept on its row, and the empty
// places of the last page.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/hub_fixture.h"

namespace {

using hub::Game;
using hub::Instance;
using hub::Point;

constexpr int kSlides = 100267;
// The ten rows follow one another from this id, so row 9 is 100277.
constexpr int kFirstRow = 100268;
constexpr int kHoverBar = 100278;
constexpr int kSelectionBar = 100279;
constexpr int kDown = 100263;
constexpr int kUp = 100265;

constexpr Point kDownButton{281, 668};
constexpr Point kUpButton{281, 160};
constexpr Point kAway{600, 720};  // over nothing of the room

// A point 25 below the top of the row's band and well inside its width: row 4 gives (150, 404). It
// avoids the corner of row 9 that selects nothing.
Point rowPoint(int row) { return {150, 200.0 + 51 * row}; }

struct Glossary {
    Game g;
    explicit Glossary(int language = 0, const std::string& gameFile = hub::kGameFile)
        : g(gameFile) {
        // goTo bypasses the button that would record the room the player came from, so the school
        // is set by hand.
        g.setGlobal("previous_room", g.roomIndex("r304_school"));
        g.goTo("r_glossary", language);
        // With the pointer over nothing, the hover bar stays hidden until a test moves onto a row.
        g.move(kAway.x, kAway.y);
    }
    void release(Point p) { g.release(p.x, p.y); }
    // Each release turns one page, and the pointer is left on the button, so a test that checks
    // hovering has to move it to a row afterwards.
    void down(int times = 1) {
        for (int k = 0; k < times; ++k) release(kDownButton);
    }
    void up(int times = 1) {
        for (int k = 0; k < times; ++k) release(kUpButton);
    }
    void choose(int row) { release(rowPoint(row)); }
    double page() { return g.var(kSlides, "current_page").num(); }
    double entry() { return g.var(kSlides, "current_frame").num(); }
    double definition() { return g.frameOf(kSlides); }
    double label(int row) { return g.frameOf(kFirstRow + row); }
    double selectionY() { return g.inst(kSelectionBar).y; }
    // The row the hover bar marks, or -1 while it is hidden.
    int lit() {
        // Turns the bar's position back into a row: y 430 gives (430 - 175) / 51 = 5. The cast
        // drops any fraction, so a bar slightly below its row's position would still count as that
        // row.
        const Instance& bar = g.inst(kHoverBar);
        if (!bar.visible) return -1;
        EXPECT_EQ(bar.x, 79);
        return static_cast<int>((bar.y - 175) / 51);
    }
};

TEST(Glossary, OpensOnPageZeroWithEntryZeroInEitherLanguage) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Glossary gl(lang);
        // 90 places at 10 a page make 9 pages, numbered 0 to 8. The last two places, 88 and 89,
        // hold no entry.
        EXPECT_EQ(gl.g.var(kSlides, "no_frames").num(), 90);
        EXPECT_EQ(gl.g.var(kSlides, "items_per_page").num(), 10);
        EXPECT_EQ(gl.g.var(kSlides, "no_pages").num(), 9);
        EXPECT_EQ(gl.page(), 0);
        // The second language's frames follow the 90 of the first, so the same entry is 90 frames
        // further on.
        EXPECT_EQ(gl.definition(), 90 * lang);
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(gl.label(row), row + 90 * lang) << "row " << row;
        EXPECT_EQ(gl.selectionY(), 175);
        EXPECT_FALSE(gl.g.visible(kUp));
        EXPECT_TRUE(gl.g.visible(kDown));
        EXPECT_EQ(gl.g.frameOf(103510), lang);  // the title
    }
}

// The values that follow sit on the bands' edges and half a pixel to either side, where an
// inclusive and an exclusive comparison differ.
struct Band {
    double x, y;
    int row;  // the row lit, -1: none
};
void PrintTo(const Band& b, std::ostream* os) { *os << "(" << b.x << ", " << b.y << ")"; }

class GlossaryMenuBand : public testing::TestWithParam<Band> {};

TEST_P(GlossaryMenuBand, LightsTheRowWhoseBandHoldsThePointer) {
    const Band& b = GetParam();
    Glossary gl;
    gl.g.move(b.x, b.y);
    EXPECT_EQ(gl.lit(), b.row);
}

// A band leaves out its top edge and includes its bottom one: row 0 is lit at y 175.5 and 225 but
// not at 175, and row 1 begins just below 226. Between 225 and 226 nothing is lit. Sideways, row 0
// excludes x 79 and 199 while row 1 includes both.
INSTANTIATE_TEST_SUITE_P(Bands, GlossaryMenuBand,
                         testing::Values(Band{79, 200, -1}, Band{79.5, 200, 0}, Band{198.5, 200, 0},
                                         Band{199, 200, -1},  // row 0: strict x
                                         Band{79, 250, 1}, Band{199, 250, 1}, Band{78.5, 250, -1},
                                         Band{199.5, 250, -1}, Band{150, 175, -1},
                                         Band{150, 175.5, 0}, Band{150, 225, 0}, Band{150, 226, -1},
                                         Band{150, 226.5, 1}, Band{150, 276, 1}, Band{150, 430, -1},
                                         Band{150, 480, 5}, Band{150, 634, -1}, Band{150, 684, 9},
                                         Band{150, 684.5, -1}, Band{150, 100, -1},
                                         Band{250, 300, -1}));

TEST(Glossary, ChoosingARowShowsItsEntrysDefinitionAndMovesTheSelectionBar) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Glossary gl(lang);
        // Page 2 starts at entry 20, so row 4 is entry 24. In language 1 its definition is frame
        // 114, and the selection bar stands at y 379.
        gl.down(2);
        gl.choose(4);
        EXPECT_EQ(gl.entry(), 24);
        EXPECT_EQ(gl.definition(), 24 + 90 * lang);
        EXPECT_EQ(gl.selectionY(), 175 + 51 * 4);
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(gl.label(row), 20 + row + 90 * lang) << "row " << row;
    }
}

// Rows 8 and 9 of pages 0 to 7 hold entries; on the last page they are empty.
TEST(Glossary, TheLastPagesEmptyRowsNeitherLightNorSelect) {
    for (int page : {0, 3, 7, 8}) {
        SCOPED_TRACE("page " + std::to_string(page));
        Glossary gl;
        gl.down(page);
        ASSERT_EQ(gl.page(), page);
        // Selects a known row first. On page 8 that is entry 82, and an ignored click on row 8 or
        // 9 has to leave it in place.
        gl.choose(2);
        for (int row : {8, 9}) {
            gl.g.move(rowPoint(row).x, rowPoint(row).y);
            gl.choose(row);
            if (page == 8) {
                EXPECT_EQ(gl.lit(), -1) << "row " << row;
                EXPECT_EQ(gl.entry(), 82);
                EXPECT_EQ(gl.selectionY(), 175 + 51 * 2);
            } else {
                EXPECT_EQ(gl.lit(), row);
                // The entry is the page times 10 plus the row: page 3, row 9 is entry 39.
                EXPECT_EQ(gl.entry(), page * 10 + row);
                EXPECT_EQ(gl.selectionY(), 175 + 51 * row);
            }
        }
    }
}

struct DeadZone {
    double x, y;
    bool selects;  // row 9's entry
};
void PrintTo(const DeadZone& d, std::ostream* os) { *os << "(" << d.x << ", " << d.y << ")"; }

class GlossaryDeadZone : public testing::TestWithParam<DeadZone> {};

// The corner of row 9 under the page-down button selects nothing on any
// page; its four edges belong to it. The page-down button is moved away
// here, so that the row alone answers the release.
TEST_P(GlossaryDeadZone, TheCornerUnderThePageDownButtonSelectsNothing) {
    const DeadZone& d = GetParam();
    hub::EditedData data([](std::string text) {
        return hub::replaceLine(
            text, "instance 100263 ",
            "instance 100263 ox_glossary_button_down layer \"Controls\" at 700 720");
    });
    Glossary gl(0, data.gameFile());
    // Stops before page 8, where row 9 is empty and would select nothing at any point, dead corner
    // or not.
    for (int page = 0; page < 8; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        ASSERT_EQ(gl.page(), page);
        // Puts the selection back on row 0, so the entry is page * 10 unless the next release
        // selects row 9. On page 2 that means 20 or 29.
        gl.choose(0);
        gl.release({d.x, d.y});
        EXPECT_EQ(gl.entry(), d.selects ? page * 10 + 9 : page * 10);
        gl.release({710, 730});  // the page-down button where it was moved
    }
}

// The corner runs from (271, 658) to (291, 678) with its edges included; the points half a pixel
// outside each edge select the row again.
INSTANTIATE_TEST_SUITE_P(Corner, GlossaryDeadZone,
                         testing::Values(DeadZone{280, 670, false}, DeadZone{271, 658, false},
                                         DeadZone{291, 678, false}, DeadZone{271, 678, false},
                                         DeadZone{270.5, 670, true}, DeadZone{291.5, 670, true},
                                         DeadZone{280, 657.5, true}, DeadZone{280, 678.5, true}));

TEST(Glossary, AReleaseOnThePageDownButtonTurnsThePageAndSelectsNoRow) {
    Glossary gl;
    gl.choose(3);
    // This point lies on the page-down button and also in row 9's area. Entry 13 shows that the
    // page turned with row 3 still selected; had row 9 answered too, the selection would have
    // moved there.
    gl.release({280, 670});
    EXPECT_EQ(gl.page(), 1);
    EXPECT_EQ(gl.entry(), 13);
    EXPECT_EQ(gl.selectionY(), 175 + 51 * 3);
}

TEST(Glossary, PagingKeepsTheSelectedRow) {
    Glossary gl;
    gl.choose(3);
    gl.down(2);
    EXPECT_EQ(gl.page(), 2);
    // Turning a page moves the entry by 10 and leaves the bar where it is: row 3 goes from entry 3
    // to 13 and then 23.
    EXPECT_EQ(gl.entry(), 23);
    EXPECT_EQ(gl.definition(), 23);
    gl.up();
    EXPECT_EQ(gl.page(), 1);
    EXPECT_EQ(gl.entry(), 13);
    EXPECT_EQ(gl.selectionY(), 175 + 51 * 3);
    EXPECT_TRUE(gl.g.visible(kUp));
    gl.up();
    EXPECT_EQ(gl.entry(), 3);
    EXPECT_FALSE(gl.g.visible(kUp));
    EXPECT_TRUE(gl.g.visible(kDown));
}

// Entries 88 and 89 do not exist: the last page takes entry 87 on row 7.
TEST(Glossary, TurningOntoTheLastPageFromRow8Or9SelectsEntry87OnRow7) {
    for (int row : {8, 9}) {
        SCOPED_TRACE("row " + std::to_string(row));
        Glossary gl(1);
        gl.down(7);
        gl.choose(row);
        // Entry 78 or 79 plus 10 would be 88 or 89, which is why the turn below has to settle on
        // 87 and move the bar up to row 7.
        ASSERT_EQ(gl.entry(), 70 + row);
        gl.down();
        EXPECT_EQ(gl.page(), 8);
        EXPECT_EQ(gl.entry(), 87);
        EXPECT_EQ(gl.definition(), 87 + 90);
        EXPECT_EQ(gl.selectionY(), 175 + 51 * 7);
        EXPECT_FALSE(gl.g.visible(kDown));
        // The empty row's label still takes the frame of its place, 88 + 90 = 178, like the labels
        // of rows that hold entries.
        EXPECT_EQ(gl.label(8), 88 + 90);
        gl.up();
        EXPECT_EQ(gl.page(), 7);
        // Going back continues from row 7, giving 77. The row that was selected before the last
        // page is not remembered.
        EXPECT_EQ(gl.entry(), 77);
        EXPECT_EQ(gl.selectionY(), 175 + 51 * 7);
    }
}

// Shown by force at its end, a page button still stops there and hides itself.
TEST(Glossary, ThePageStaysBetween0And8WhateverTheButtonsVisibility) {
    Glossary gl;
    gl.up();
    EXPECT_EQ(gl.page(), 0);
    EXPECT_FALSE(gl.g.visible(kUp));
    // Making the button visible by hand gets past the check that a hidden button ignores releases,
    // so the page limit itself is tested.
    gl.g.inst(kUp).visible = true;
    gl.up();
    EXPECT_EQ(gl.page(), 0);
    EXPECT_EQ(gl.entry(), 0);
    EXPECT_FALSE(gl.g.visible(kUp));

    // Eight turns lead from page 0 exactly to the last page, where the button hides itself.
    gl.down(8);
    EXPECT_EQ(gl.page(), 8);
    EXPECT_FALSE(gl.g.visible(kDown));
    gl.down();
    EXPECT_EQ(gl.page(), 8);
    gl.g.inst(kDown).visible = true;
    gl.down();
    EXPECT_EQ(gl.page(), 8);
    // Row 0 has been selected from the start, so page 8 shows entry 8 * 10 + 0. A turn past the
    // end would have changed it.
    EXPECT_EQ(gl.entry(), 80);
    EXPECT_FALSE(gl.g.visible(kDown));
    EXPECT_TRUE(gl.g.visible(kUp));
}

}  // namespace
