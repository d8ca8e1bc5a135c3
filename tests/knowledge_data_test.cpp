// What the knowledge rooms' and the book store's code takes for granted of
// the game data: the rooms by their names alone, the instance ids, layers
// and frame counts it reaches, where the covers and links lie against the
// pictures and buttons, and every document address it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/common/documents.h"
#include "engine/gamedata.h"
#include "tests/support/built_data.h"
#include "tests/support/hub_fixture.h"

namespace {

using hub::Point;

using built::Box;
using built::data;
using built::maskOf;
using built::objectOf;
using built::overlap;
using built::placed;
using built::placedOf;
using built::placedVisible;
using built::room;
using built::spriteOf;

// Searches the room's layers by name and throws when there is none, so a caller never has to test
// the result. The test of the origin backgrounds relies on that throw as its check.
const eng::LayerDef& layer(const std::string& roomName, const std::string& name) {
    for (const eng::LayerDef& l : room(roomName).layers)
        if (l.name == name) return l;
    throw std::runtime_error("room " + roomName + " has no layer \"" + name + "\"");
}

// Whether a point lies in a hit box ([l, r) x [t, b)); a rectangle with all
// edges included is [x1, x2] x [y1, y2].
bool holds(const Box& mask, double x, double y) {
    // The right and bottom edges are outside: a box from 10 to 20 holds 10 but not 20. To hold a
    // rectangle whose edges are included, the box must therefore reach at least one past x2 and
    // y2.
    return x >= mask.l && x < mask.r && y >= mask.t && y < mask.b;
}

// ---------------------------------------------------------------- documents

struct Document {
    const char* room;
    int steps;  // releases on the next arrow before the slide or page shows
    // All four edges belong to the rectangle: the test releases exactly on the corners and expects
    // each to open the document.
    double x1, y1, x2, y2;
    // The bare file name; the test puts the server and the document path in front of it.
    const char* file;
};
void PrintTo(const Document& d, std::ostream* o) {
    *o << d.room << " " << d.steps << ": " << d.file;
}

constexpr const char* kFurther = "r_further_information";
constexpr const char* kReferences = "r446_references";

// An entry stands for a place to click, not for a file: the same document may appear in both
// rooms, as the meat industry guide does, each time with its own rectangle.
const Document kDocuments[] = {
    {kFurther, 0, 298, 158, 483, 408,
     "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-control-of-taeniosis-cysticecosis-"
     "Kez.pdf"},
    {kFurther, 0, 540, 158, 715, 408,
     "Manual-on-meat-inspection-for-developing-countries-Tolvask-2000.pdf"},
    {kFurther, 0, 294, 436, 488, 679, "Good-practices-for-the-meat-industry-FAO-2004.pdf"},
    {kFurther, 0, 546, 436, 724, 679,
     "Training-Manual-on-hygienic-pork-production-and-marketing-ILRI-2011.pdf"},
    {kFurther, 1, 291, 156, 482, 404,
     "Farmers-Hand-Book-on-Pig-Production-For-the-small-holders-at-village-level-FAO-Nepal-2009."
     "pdf"},
    {kFurther, 1, 540, 158, 720, 403,
     "Small-scale-pig-production-handbook-for-eastern-and-southern-Africa-SLIPP-2012.pdf"},
    {kFurther, 1, 297, 424, 484, 679,
     "Traning-Manual-on-Small-holders-pig-management-ILRI-2011.pdf"},
    {kFurther, 1, 541, 446, 720, 679, "Pigs-for-prosperity-FAO-2011.pdf"},
    {kFurther, 2, 207, 179, 381, 415, "First-report-on-Neglected-Zoonotic-Diseases-WHO-2005.pdf"},
    {kFurther, 2, 423, 162, 602, 412, "Second-report-on-Neglected-Zoonotic-Diseases-WHO-2007.pdf"},
    {kFurther, 2, 638, 160, 817, 415, "Third-report-on-Neglected-Zoonotic-Diseases-WHO-2010.pdf"},
    {kFurther, 2, 202, 434, 386, 680, "A-roadmap-for-implementation-WHO-2012.pdf"},
    {kFurther, 2, 426, 437, 602, 680, "First-WHO-report-on-Neglected-Tropical-Diseases.pdf"},
    {kReferences, 0, 221, 386, 782, 438, "EFSA-2011-Scientific-Report-of-EFSA.pdf"},
    // Reaches below the room: the pointer's part of it ends at y 768.
    {kReferences, 0, 221, 449, 728, 767, "Good-practices-for-the-meat-industry-FAO-2004.pdf"},
    {kReferences, 2, 225, 243, 783, 286,
     "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-control-of-taeniosis-cysticecosis-"
     "Kez.pdf"},
};

class KnowledgeDocument : public testing::TestWithParam<Document> {};

// Each corner and the middle of its rectangle open the document, once each.
TEST_P(KnowledgeDocument, OpensFromEachCornerWithItsAddressLetterForLetter) {
    const Document& d = GetParam();
    hub::Game g;
    // Set before goTo, so that the room already finds the book store as the place the player came
    // from when it starts.
    g.setGlobal("previous_room", g.roomIndex("r44_book_store"));
    g.goTo(d.room);
    g.frame();
    // The next arrow stands at the bottom in one room and near the top in the other. The
    // std::string makes this a comparison of characters rather than of pointers.
    const Point next = d.room == std::string(kFurther) ? Point{508, 727} : Point{508, 155};
    // Releases alone turn the pages, without a press. With steps at 0 the loop does nothing and
    // the first slide or page is used.
    for (int k = 0; k < d.steps; ++k) g.release(next.x, next.y);
    // Comes after the paging, so that the trace holds nothing but what the five releases below
    // cause.
    g.clearTrace();
    // For the first cover these are (298, 158), (483, 158), (298, 408), (483, 408) and the middle
    // (390.5, 283).
    const Point at[] = {{d.x1, d.y1},
                        {d.x2, d.y1},
                        {d.x1, d.y2},
                        {d.x2, d.y2},
                        {(d.x1 + d.x2) / 2, (d.y1 + d.y2) / 2}};
    for (Point p : at) g.release(p.x, p.y);
    std::vector<std::string> urls = g.traced("url");
    // Fewer than five means that a point missed the rectangle, more that one release opened the
    // document twice.
    ASSERT_EQ(urls.size(), 5u);
    for (const std::string& u : urls) {
        // An empty result stands for an address without a fault; otherwise its text appears in the
        // failure.
        EXPECT_EQ(hub::addressFault(u, d.file), "") << u;
        // The server part comes from game::docs, the path and file name from the tests.
        EXPECT_EQ(u, std::string(game::docs::server()) + hub::kDocumentPath + d.file);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, KnowledgeDocument, testing::ValuesIn(kDocuments));

// Nothing that takes a click stands on a cover or a link: a release on an
// arrow or a close button opens nothing.
TEST(KnowledgeData, ButtonsLieClearOfTheCoversAndLinks) {
    for (const char* r : {kFurther, kReferences}) {
        for (const eng::InstanceDef& i : room(r).instances) {
            // Buttons are recognised by their object's name, as in o446_button_next, so a new
            // button is covered if its name follows the same pattern.
            if (objectOf(i).find("_button_") == std::string::npos) continue;
            for (const Document& d : kDocuments) {
                if (d.room != std::string(r)) continue;
                // Adding 1 turns the included edges into the excluded ones of a Box: x 298 to 483
                // becomes [298, 484), so a button starting at 484 is clear. Hidden buttons and the
                // rectangles of all slides count alike, whichever of them is showing.
                EXPECT_FALSE(overlap(maskOf(i), Box{d.x1, d.y1, d.x2 + 1, d.y2 + 1}))
                    << objectOf(i) << " " << testing::PrintToString(maskOf(i)) << " on " << d.file;
            }
        }
    }
}

// The references' links open on a release over the pages' picture alone.
TEST(KnowledgeData, TheReferencesLinksLieOnThePagesPicture) {
    // One instance shows all the pages, so its hit box has to contain the links of each page.
    const Box pages = maskOf(placed(kReferences, 100218));
    for (const Document& d : kDocuments) {
        if (d.room != std::string(kReferences)) continue;
        // Two opposite corners inside a box put the whole rectangle inside it. For the link that
        // ends at y 767, the box must reach to 768 or beyond.
        EXPECT_TRUE(holds(pages, d.x1, d.y1) && holds(pages, d.x2, d.y2)) << d.file;
    }
}

TEST(KnowledgeData, TheCoversLieOnTheSlidesPicture) {
    const eng::LayerDef& slides = layer(kFurther, "Slides");
    // Guards the cast below: a negative index would turn into a huge one and read outside the
    // sprites.
    ASSERT_GE(slides.bgSprite, 0);
    const eng::SpriteDef& s = data().sprites[static_cast<size_t>(slides.bgSprite)];
    EXPECT_EQ(s.frames, 6);
    // With speed 0 the picture does not move on by itself, so the slide stays until the code
    // changes its frame.
    EXPECT_EQ(s.speed, 0);
    // The box below is built from the sprite's own width and height, which gives the area on
    // screen only if the layer does not stretch it.
    EXPECT_FALSE(slides.bgStretch);
    const Box picture{slides.bgX, slides.bgY, slides.bgX + s.width, slides.bgY + s.height};
    for (const Document& d : kDocuments) {
        if (d.room == std::string(kFurther)) {
            EXPECT_TRUE(holds(picture, d.x1, d.y1) && holds(picture, d.x2, d.y2)) << d.file;
        }
    }
}

// ---------------------------------------------------------------- rooms

TEST(KnowledgeData, EachRoomIsFoundByItsNameAlone) {
    for (const char* r : {"r_fact_box", "r_glossary", kFurther, "r44_book_store", kReferences}) {
        // The find functions give a negative index when nothing has the name. A room name must be
        // found among the rooms and nowhere else, so that a lookup by name alone has one answer.
        EXPECT_GE(data().findRoom(r), 0) << r;
        EXPECT_LT(data().findObject(r), 0) << r;
        EXPECT_LT(data().findSprite(r), 0) << r;
        EXPECT_LT(data().findFont(r), 0) << r;
        // Scripts are counted in their list instead; zero means that none shares the room's name.
        EXPECT_EQ(std::count(data().scripts.begin(), data().scripts.end(), r), 0) << r;
    }
}

TEST(KnowledgeData, TheOriginBackgroundsAreLayersOfEachKnowledgeRoom) {
    // Each of the three rooms has a background for either place it can be entered from: the book
    // store, or the school or city.
    const std::pair<const char*, const char*> layers[] = {
        {"r_fact_box", "Background_school"}, {"r_fact_box", "Background_book_store"},
        {"r_glossary", "Background_school"}, {"r_glossary", "Background_book_store"},
        {kFurther, "Background_city"},       {kFurther, "Background_book_store"},
    };
    // layer() throws for a missing name, so the call itself is the check and its result is not
    // used.
    for (const auto& [r, l] : layers) EXPECT_NO_THROW(layer(r, l)) << r << " " << l;
}

// What one placed instance must look like before any game code has run; visible is therefore the
// starting state, not what a player sees later.
struct Named {
    const char* room;
    int id;
    const char* object;
    int frames;    // of its sprite
    bool visible;  // as placed
};
void PrintTo(const Named& n, std::ostream* o) { *o << n.room << " " << n.id; }

class KnowledgeInstance : public testing::TestWithParam<Named> {};

TEST_P(KnowledgeInstance, StandsInItsRoomWithItsObjectFramesAndVisibility) {
    const Named& n = GetParam();
    const eng::InstanceDef& i = placed(n.room, n.id);
    EXPECT_EQ(objectOf(i), n.object);
    EXPECT_EQ(spriteOf(i).frames, n.frames);
    // A speed of 0 keeps the frame where the code puts it, instead of running through the frames
    // as an animation.
    EXPECT_EQ(spriteOf(i).speed, 0);
    EXPECT_EQ(placedVisible(i), n.visible);
}

// In each of these rooms the button that leads back starts hidden and the one that leads on starts
// visible, which fits a room that opens on its first page.
INSTANTIATE_TEST_SUITE_P(
    Instances, KnowledgeInstance,
    testing::Values(Named{"r_glossary", 100267, "ox_glossary_slides", 180, true},
                    Named{"r_glossary", 100278, "ox_glossary_menu_hover", 1, false},
                    Named{"r_glossary", 100279, "ox_glossary_menu_selected", 1, true},
                    Named{"r_glossary", 100263, "ox_glossary_button_down", 1, true},
                    Named{"r_glossary", 100265, "ox_glossary_button_up", 1, false},
                    Named{kFurther, 100363, "ox_further_information_button_next", 4, true},
                    Named{kFurther, 100364, "ox_further_information_button_previous", 4, false},
                    Named{kReferences, 100218, "o446_slides", 3, true},
                    Named{kReferences, 100216, "o446_button_next", 4, true},
                    Named{kReferences, 100217, "o446_button_previous", 4, false}));

TEST(GlossaryData, TheTenRowsStandOnTheirBandsWithTheLabelSprite) {
    for (int row = 0; row < 10; ++row) {
        // The row ids are consecutive, 100268 to 100277, and end just before the hover bar's
        // 100278.
        const eng::InstanceDef& i = placed("r_glossary", 100268 + row);
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(objectOf(i), "ox_glossary_menu_item");
        EXPECT_EQ(spriteOf(i).frames, 180);
        EXPECT_EQ(i.x, 79);
        // Rows are 51 apart: row 0 starts at 175, row 1 at 226 and row 9 at 634.
        EXPECT_EQ(i.y, 175 + 51 * row);
        // The row takes clicks over its band and out to the corners the code leaves out (x 297).
        const Box m = maskOf(i);
        // Opposite corners of the band: for row 0 these are (79, 176) and (297, 224). With both
        // inside, so is all between them.
        EXPECT_TRUE(holds(m, 79, i.y + 1) && holds(m, 297, i.y + 49)) << testing::PrintToString(m);
    }
    // The loop reaches ten known ids; this makes sure that the room holds no further row beyond
    // them.
    EXPECT_EQ(placedOf("r_glossary", "ox_glossary_menu_item").size(), 10u);
    // The selection bar is placed exactly on row 0, with the same x and y.
    const eng::InstanceDef& bar = placed("r_glossary", 100279);
    EXPECT_EQ(bar.x, 79);
    EXPECT_EQ(bar.y, 175);
}

// The page-down button stands in row 9's corner that selects nothing; the
// page-up button on no row.
TEST(GlossaryData, ThePageButtonsLieWhereNoRowAnswersTheirRelease) {
    const Box down = maskOf(placed("r_glossary", 100263));
    // A square of 21 by 21 within row 9, which starts at y 634. The right and bottom limits are
    // excluded edges, so the button may cover x 271 to 291 and y 658 to 678.
    EXPECT_TRUE(down.l >= 271 && down.r <= 292 && down.t >= 658 && down.b <= 679)
        << testing::PrintToString(down);
    // Stricter than for the page-down button: this one may not touch any part of a row, corners
    // included.
    const Box up = maskOf(placed("r_glossary", 100265));
    for (int row = 0; row < 10; ++row)
        EXPECT_FALSE(overlap(up, maskOf(placed("r_glossary", 100268 + row))));
}

TEST(BookStoreData, FiveButtonsOfFourFramesThatDoNotOverlapAndATitleOfTwo) {
    const char* const buttons[] = {"o44_facts_box", "o44_further_information", "o44_glossary",
                                   "o44_quiz", "o44_references"};
    std::vector<Box> masks;
    for (const char* b : buttons) {
        auto all = placedOf("r44_book_store", b);
        // Must hold before all[0] is read; ASSERT ends the test here if the button is absent or
        // placed twice.
        ASSERT_EQ(all.size(), 1u) << b;
        EXPECT_EQ(spriteOf(*all[0]).frames, 4) << b;
        masks.push_back(maskOf(*all[0]));
    }
    // Starting c at a + 1 compares each pair once and no box with itself: ten pairs for five
    // buttons.
    for (size_t a = 0; a < masks.size(); ++a)
        for (size_t c = a + 1; c < masks.size(); ++c)
            EXPECT_FALSE(overlap(masks[a], masks[c])) << a << " " << c;
    auto title = placedOf("r44_book_store", "o44_title");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(spriteOf(*title[0]).frames, 2);
    // at(0) throws if the fact box room has no slide, so the test fails instead of reading past
    // the end.
    EXPECT_EQ(spriteOf(*placedOf("r_fact_box", "ox_fact_box_slide").at(0)).frames, 2);
}

}  // namespace
