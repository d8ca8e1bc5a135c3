// The knowledge rooms on the real game data: the background of the room
// that opened them, the close buttons that lead back there, and the fact
// box's picture.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/hub_fixture.h"

namespace {

using hub::Game;
using hub::Instance;
using hub::Value;

// These ids are the ones the room data gives its instances; inst() and releaseOn() look instances
// up by them, so they must change together with the data.
constexpr int kFactBoxPicture = 103500;
constexpr int kFactBoxClose = 103501;
constexpr int kGlossaryClose = 103511;
constexpr int kFurtherInformationClose = 103521;

// Enters `room` as an opener would: previous_room names `origin` first.
void enterFrom(Game& g, const std::string& origin, const std::string& room, int language = 0) {
    // previous_room holds a room index, not a name, and has to be set before goTo(): the tests
    // check the background as soon as goTo() returns, so the entered room must already know its
    // origin by then.
    g.setGlobal("previous_room", g.roomIndex(origin));
    g.goTo(room, language);
}

// A release over the middle of an instance's hit box.
void releaseOn(Game& g, int id) {
    const Instance& i = g.inst(id);
    const eng::SpriteDef& s = g.engine().data().sprites.at(static_cast<size_t>(i.sprite));
    // The right and bottom edges of the hit box are inclusive, hence the + 1. With edges 0 and 47,
    // origin 0 and xscale 2, the release lands 48 right of the instance's x. A negative sprite
    // index becomes a huge size_t, so at() throws instead of reading out of bounds.
    g.release(i.x + ((s.bboxLeft + s.bboxRight + 1) / 2.0 - s.originX) * i.xscale,
              i.y + ((s.bboxTop + s.bboxBottom + 1) / 2.0 - s.originY) * i.yscale);
}

struct Origin {
    const char* room;
    const char* origin;
    const char* shown;   // the origin's background layer
    const char* hidden;  // the other one
};
// GoogleTest finds PrintTo by argument-dependent lookup and uses it to print the parameter, which
// would otherwise appear as raw bytes.
void PrintTo(const Origin& o, std::ostream* os) { *os << o.room << " from " << o.origin; }

// Each room comes twice with its two layers swapped, so a room that always showed the same layer
// would fail one of its rows.
const Origin kOrigins[] = {
    {"r_fact_box", "r304_school", "Background_school", "Background_book_store"},
    {"r_fact_box", "r44_book_store", "Background_book_store", "Background_school"},
    {"r_glossary", "r304_school", "Background_school", "Background_book_store"},
    {"r_glossary", "r44_book_store", "Background_book_store", "Background_school"},
    {"r_further_information", "r5_city", "Background_city", "Background_book_store"},
    {"r_further_information", "r44_book_store", "Background_book_store", "Background_city"},
};

// The room data's starting visibility of the two layers, edited to each of
// the four combinations: the origin decides alone.
class OriginBackground : public testing::TestWithParam<Origin> {};

TEST_P(OriginBackground, ShowsTheOriginsLayerAndHidesTheOtherWhateverTheRoomDataSays) {
    const Origin& o = GetParam();
    // Bit 0 of start is the visibility of the origin's layer, bit 1 that of the other. Start 2 is
    // therefore the exact reverse of what the room must show.
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE("starting visibility " + std::to_string(start));
        // The edited data is declared before the Game, so it is destroyed after it.
        hub::EditedData data([&](std::string text) {
            const std::string room = std::string("room ") + o.room + " ";
            size_t at = text.find(room);
            // The search starts at the room's own line because other rooms have layers of the same
            // name. If nothing matches from there to the end of the text, substr throws and the
            // test fails rather than running on unedited data.
            for (const char* layer : {o.shown, o.hidden}) {
                const std::string line = std::string("layer \"") + layer + "\" ";
                size_t l = text.find(line, at);
                size_t end = text.find('\n', l);
                std::string def = text.substr(l, end - l);
                // A layer line without "visible 0" counts as visible. The ten characters are
                // removed first so that the insertion below can't double them.
                size_t v = def.find(" visible 0");
                if (v != std::string::npos) def.erase(v, 10);
                // This compares pointers, not text, which works because the loop runs over the
                // very pointers held in o.
                bool visible = layer == o.shown ? (start & 1) : (start & 2);
                // The + 1 steps over the space, so the words go right before "depth": layer "X"
                // depth 5 becomes layer "X" visible 0 depth 5.
                if (!visible) def.insert(def.find(" depth ") + 1, "visible 0 ");
                text.replace(l, end - l, def);
            }
            return text;
        });
        Game g(data.gameFile());
        enterFrom(g, o.origin, o.room);
        EXPECT_TRUE(g.shown(o.shown));
        EXPECT_FALSE(g.shown(o.hidden));
        // The checks above prove that entering the room sets the layers; the ones after this frame
        // prove that running the room doesn't undo it.
        g.frame();
        EXPECT_TRUE(g.shown(o.shown));
        EXPECT_FALSE(g.shown(o.hidden));
    }
}

INSTANTIATE_TEST_SUITE_P(KnowledgeRooms, OriginBackground, testing::ValuesIn(kOrigins));

// A plain TEST may share the fixture's name, because the parameterised tests are registered under
// the KnowledgeRooms/ prefix.
TEST(OriginBackground, AnyOtherOriginLeavesTheLayersAsTheRoomDataHasThem) {
    for (const char* room : {"r_fact_box", "r_glossary", "r_further_information"}) {
        SCOPED_TRACE(room);
        Game g;
        enterFrom(g, "r2_main_menu", room);
        const eng::RoomDef& def =
            g.engine().data().rooms.at(static_cast<size_t>(g.roomIndex(room)));
        for (const eng::LayerDef& l : def.layers) {
            // rfind with position 0 can match only at the start, so this tests for the prefix.
            if (l.name.rfind("Background_", 0) == 0) {
                EXPECT_EQ(g.shown(l.name), l.visible) << l.name;
            }
        }
    }
}

TEST(OriginBackground, TheFactBoxAndTheGlossaryKeepTheOriginsNameInRoomName) {
    Game g;
    enterFrom(g, "r44_book_store", "r_glossary");
    EXPECT_EQ(g.global("room_name"), Value("r44_book_store"));
    // The second entry uses the same Game, so room_name must be overwritten on each entry. It must
    // also follow previous_room, not the room just left, which is the glossary here.
    enterFrom(g, "r304_school", "r_fact_box");
    EXPECT_EQ(g.global("room_name"), Value("r304_school"));
}

struct Returner {
    const char* room;
    int button;
};
void PrintTo(const Returner& r, std::ostream* os) { *os << r.room; }

class KnowledgeReturner : public testing::TestWithParam<Returner> {};

// Shown or hidden, the close button leads to the room previous_room names.
TEST_P(KnowledgeReturner, LeadsBackToTheOriginEvenWhileHidden) {
    const Returner& r = GetParam();
    // Every button is tried with all three origins, also with pairs that kOrigins lacks, such as
    // the fact box from r5_city: the way back doesn't depend on a matching background.
    const char* origins[] = {"r304_school", "r44_book_store", "r5_city"};
    for (const char* origin : origins) {
        for (bool hidden : {false, true}) {
            SCOPED_TRACE(std::string(origin) + (hidden ? ", hidden" : ", shown"));
            Game g;
            enterFrom(g, origin, r.room);
            g.frame();
            g.inst(r.button).visible = !hidden;
            releaseOn(g, r.button);
            EXPECT_EQ(g.room(), origin);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    KnowledgeRooms, KnowledgeReturner,
    testing::Values(Returner{"r_fact_box", kFactBoxClose}, Returner{"r_glossary", kGlossaryClose},
                    Returner{"r_further_information", kFurtherInformationClose}));

TEST(KnowledgeReturner, CloseButtonsShowTheirHoveredFrameInEitherLanguage) {
    for (int lang : {0, 1}) {
        Game g;
        enterFrom(g, "r304_school", "r_fact_box", lang);
        // close is a reference, so each check below reads the frame the instance has after the
        // latest move.
        const Instance& close = g.inst(kFactBoxClose);
        g.move(close.x + 24, close.y + 24);
        EXPECT_EQ(close.imageIndex, 1);
        g.move(close.x - 100, close.y + 24);
        EXPECT_EQ(close.imageIndex, 0);
    }
}

TEST(FactBox, ShowsItsLanguagesPicture) {
    for (int lang : {0, 1}) {
        Game g;
        enterFrom(g, "r304_school", "r_fact_box", lang);
        g.frame();
        // The picture's frame number is the language number itself.
        EXPECT_EQ(g.frameOf(kFactBoxPicture), lang);
    }
}

// From the school, back, on to the book store through the town, and in again.
TEST(FactBox, ASecondVisitFromTheBookStoreShowsItsBackgroundAndLeadsBackThere) {
    // One Game runs through both visits, so anything left over from the school would show up in
    // the second. The doors are really clicked, so previous_room comes from the game's own code,
    // not from enterFrom().
    Game g;
    g.goTo("r304_school");
    g.frame();
    releaseOn(g, 102153);  // the school's fact box door
    // The room checks between steps are ASSERTs because the next release names an instance of that
    // room.
    ASSERT_EQ(g.room(), "r_fact_box");
    EXPECT_TRUE(g.shown("Background_school"));
    g.frame();
    releaseOn(g, kFactBoxClose);
    ASSERT_EQ(g.room(), "r304_school");
    g.goTo("r4_town");
    g.frame();
    releaseOn(g, 101304);  // the town's book store
    ASSERT_EQ(g.room(), "r44_book_store");
    g.frame();
    releaseOn(g, 103531);  // the book store's fact box button
    ASSERT_EQ(g.room(), "r_fact_box");
    EXPECT_TRUE(g.shown("Background_book_store"));
    EXPECT_FALSE(g.shown("Background_school"));
    g.frame();
    releaseOn(g, kFactBoxClose);
    EXPECT_EQ(g.room(), "r44_book_store");
}

}  // namespace
