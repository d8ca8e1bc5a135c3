// The book store and its references on the real game data: the five
// buttons in both languages, each recording the book store before it opens
// its room, the ways back, and the references' pages and links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/hub_fixture.h"

namespace {

using hub::Game;
using hub::Instance;
using hub::Point;
using hub::Value;

// Drives the real game with a pointer, from the book store into each room its buttons open and
// back again. Most tests start in enterBookStore, which leaves the pointer clear of the buttons,
// and then release it at points worked out from the layout. Results are read from the current
// room, instance frames and variables, and the traced links. Language 1 shifts the expected frames
// and moves the references' arrows, so tests that depend on either run once per language in a
// fresh game.
constexpr int kTitle = 103530;
constexpr int kSlides = 100218;
constexpr int kNext = 100216;
constexpr int kPrevious = 100217;
// The same point closes both the glossary and the references.
constexpr Point kClose{974, 64};
constexpr Point kAway{600, 700};  // over nothing of the book store or of the references

struct Opener {
    int button;
    const char* room;
};
// Lets GoogleTest name a parameter by its room in its output instead of dumping its bytes.
void PrintTo(const Opener& o, std::ostream* os) { *os << o.room; }

const Opener kOpeners[] = {{103531, "r_fact_box"},
                           {103532, "r_further_information"},
                           {103533, "r_glossary"},
                           {103534, "r_quiz"},
                           {103535, "r446_references"}};

// Relies on the five buttons having consecutive ids and standing 200 apart: 103531 is at x 112,
// 103533 at 512 and 103535 at 912.
Point centreOf(int button) { return {112 + 200.0 * (button - 103531), 360}; }

void enterBookStore(Game& g, int language = 0) {
    g.goTo("r44_book_store", language);
    // A pointer resting on a button would show its hover frame and upset the checks of the normal
    // one.
    g.move(kAway.x, kAway.y);
}

class BookStoreOpener : public testing::TestWithParam<Opener> {};

TEST_P(BookStoreOpener, RecordsTheBookStoreAndOpensItsRoom) {
    const Opener& o = GetParam();
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Game g;
        // Starts from a different room, so a value that nothing updates fails the last check.
        g.setGlobal("previous_room", g.roomIndex("r5_city"));
        enterBookStore(g, lang);
        // Each language has a pair of frames, normal then hovered: 0 and 1 for language 0, 2 and 3
        // for language 1.
        EXPECT_EQ(g.frameOf(o.button), 2 * lang);
        Point p = centreOf(o.button);
        g.move(p.x, p.y);
        EXPECT_EQ(g.frameOf(o.button), 2 * lang + 1);
        g.release(p.x, p.y);
        EXPECT_EQ(g.room(), o.room);
        EXPECT_EQ(g.global("previous_room"), Value(g.roomIndex("r44_book_store")));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, BookStoreOpener, testing::ValuesIn(kOpeners));

TEST(BookStore, TheTitleShowsTheLanguagesFrameAndAButtonItsNormalFrameAfterThePointerLeaves) {
    for (int lang : {0, 1}) {
        Game g;
        enterBookStore(g, lang);
        EXPECT_EQ(g.frameOf(kTitle), lang);
        g.move(112, 360);
        g.move(kAway.x, kAway.y);
        EXPECT_EQ(g.frameOf(103531), 2 * lang);
    }
}

// The quiz's way back, found by its object.
Point quizBack(Game& g) {
    int o = g.engine().data().findObject("ox_quiz_button_back");
    const auto& all = g.engine().instancesOf(eng::ObjectIndex(o));
    // front() on an empty list is undefined, so a missing button has to stop the test before it.
    if (all.empty()) throw std::runtime_error("the quiz has no back button");
    const Instance& b = *all.front();
    const eng::SpriteDef& s = g.engine().data().sprites.at(static_cast<size_t>(b.sprite));
    // The instance's position is where the sprite's origin lies, so the centre is offset from it
    // and scaled. A sprite 100 wide with origin 0 and scale 0.5 has its centre at x + 25.
    return {b.x + (s.width / 2.0 - s.originX) * b.xscale,
            b.y + (s.height / 2.0 - s.originY) * b.yscale};
}

// One game makes both trips, so the quiz is opened after the glossary has already led back once.
// The background shows that the glossary knows where it was opened from.
TEST(BookStore, TheGlossaryThenTheQuizBothLeadBackToTheBookStore) {
    Game g;
    enterBookStore(g);
    g.release(centreOf(103533).x, centreOf(103533).y);
    ASSERT_EQ(g.room(), "r_glossary");
    EXPECT_TRUE(g.shown("Background_book_store"));
    EXPECT_FALSE(g.shown("Background_school"));
    g.frame();
    g.release(kClose.x, kClose.y);
    ASSERT_EQ(g.room(), "r44_book_store");
    g.move(kAway.x, kAway.y);
    g.release(centreOf(103534).x, centreOf(103534).y);
    ASSERT_EQ(g.room(), "r_quiz");
    g.frame();
    Point back = quizBack(g);
    g.release(back.x, back.y);
    EXPECT_EQ(g.room(), "r44_book_store");
}

TEST(BookStore, TheTownButtonLeadsBackToTheTown) {
    Game g;
    enterBookStore(g);
    g.release(120, 730);
    EXPECT_EQ(g.room(), "r4_town");
}

// ---------------------------------------------------------------- references

using Urls = std::vector<std::string>;
std::string url(const std::string& file) { return hub::kServer + hub::kDocumentPath + file; }
const std::string kEfsa = url("EFSA-2011-Scientific-Report-of-EFSA.pdf");
const std::string kMeatIndustry = url("Good-practices-for-the-meat-industry-FAO-2004.pdf");
const std::string kManual =
    url("Manual-on-meat-inspection-for-developing-countries-Tolvask-2000.pdf");
const std::string kGuidelines =
    url("WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-control-of-taeniosis-"
        "cysticecosis-Kez.pdf");

// Opens the references the way a player does, through the book store's fifth button. It throws on
// failure because GoogleTest's ASSERT macros cannot be used in a constructor.
struct References {
    Game g;
    int lang;
    explicit References(int language = 0) : lang(language) {
        enterBookStore(g, language);
        g.release(centreOf(103535).x, centreOf(103535).y);
        if (g.room() != "r446_references") throw std::runtime_error("the references did not open");
        g.move(kAway.x, kAway.y);
        // Drops what was traced on the way in, so that urls() holds only what the test itself
        // opens.
        g.clearTrace();
    }
    // The arrows stand further apart in language 1, and 27 is added to reach inside them: next is
    // pressed at x 508 or 543, previous at 449 or 414. The points stay the same while an arrow is
    // hidden.
    Point next() { return {(lang == 0 ? 481 : 516) + 27.0, 155}; }
    Point previous() { return {(lang == 0 ? 422 : 387) + 27.0, 155}; }
    void release(Point p) { g.release(p.x, p.y); }
    double page() { return g.var(kSlides, "current_frame").num(); }
    Urls urls() { return g.traced("url"); }
};

TEST(References, OnePictureOfPagesForBothLanguagesSteppedByTheArrows) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        References r(lang);
        EXPECT_EQ(r.g.var(kSlides, "no_frames").num(), 3);
        EXPECT_EQ(r.g.inst(kNext).x, lang == 0 ? 481 : 516);
        EXPECT_EQ(r.g.inst(kPrevious).x, lang == 0 ? 422 : 387);
        EXPECT_EQ(r.g.frameOf(kNext), 2 * lang);
        struct Step {
            bool forward;
            int page;
            bool next, previous;
        };
        // The steps run on from one another, starting at page 0. The repeated ones press where the
        // arrow has just been hidden: the page must stay at 2 or 0 rather than run past the end or
        // wrap.
        const Step steps[] = {{true, 1, true, true},   {true, 2, false, true},
                              {true, 2, false, true},  {false, 1, true, true},
                              {false, 0, true, false}, {false, 0, true, false}};
        // Language 1 starts three frames on, so its pages 0 to 2 are frames 3 to 5 while
        // current_frame still counts from 0.
        EXPECT_EQ(r.g.frameOf(kSlides), 3 * lang);
        for (const Step& s : steps) {
            r.release(s.forward ? r.next() : r.previous());
            EXPECT_EQ(r.page(), s.page);
            // Language 1's frame lies past the last page: the engine draws it as the same page.
            EXPECT_EQ(r.g.frameOf(kSlides), s.page + 3 * lang);
            EXPECT_EQ(r.g.visible(kNext), s.next);
            EXPECT_EQ(r.g.visible(kPrevious), s.previous);
        }
    }
}

// One press on a page counted from 0, at a point in the room, with the full address it must open.
struct Link {
    int page;
    double x, y;
    std::string opens;  // empty: nothing
};
void PrintTo(const Link& l, std::ostream* os) {
    *os << "page " << l.page << " (" << l.x << ", " << l.y << ")";
}

class ReferencesLink : public testing::TestWithParam<Link> {};

TEST_P(ReferencesLink, OpensTheDocumentOfTheLinkOnThePageShown) {
    const Link& l = GetParam();
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        References r(lang);
        // Pages can only be reached through the arrow, so page 2 takes two presses.
        for (int k = 0; k < l.page; ++k) r.release(r.next());
        r.g.clearTrace();
        r.release({l.x, l.y});
        // Compares the whole list, so exactly one link may open. The point (782, 438) also lies
        // within the manual's area, yet only the first link's document may appear.
        EXPECT_EQ(r.urls(), l.opens.empty() ? Urls{} : Urls{l.opens});
    }
}

// Page 0's third link, x 221 to 783 and y 286 to 502, opens the manual
// where the first two links do not reach.
INSTANTIATE_TEST_SUITE_P(
    Links, ReferencesLink,
    testing::Values(Link{0, 221, 386, kEfsa}, Link{0, 782, 438, kEfsa}, Link{0, 221, 440, kManual},
                    Link{0, 220.5, 400, ""}, Link{0, 782.5, 400, kManual},
                    Link{0, 600, 700, kMeatIndustry}, Link{0, 600, 445, kManual},
                    Link{0, 760, 600, ""}, Link{0, 783, 502, kManual}, Link{0, 221, 286, kManual},
                    Link{0, 600, 285.5, ""}, Link{0, 760, 502.5, ""}, Link{0, 500, 260, ""},
                    Link{1, 500, 260, ""}, Link{2, 500, 260, kGuidelines},
                    Link{2, 225, 243, kGuidelines}, Link{2, 783, 286, kGuidelines},
                    Link{2, 600, 700, ""}, Link{1, 600, 700, ""}));

TEST(References, TheCloseButtonLeadsToTheBookStoreWhateverPreviousRoomHolds) {
    References r;
    // Set after the room has opened, so a close button that followed previous_room would end in
    // r5_city.
    r.g.setGlobal("previous_room", r.g.roomIndex("r5_city"));
    r.release(kClose);
    EXPECT_EQ(r.g.room(), "r44_book_store");
}

}  // namespace
