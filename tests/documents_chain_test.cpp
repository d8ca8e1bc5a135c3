// The document hotspot chain: rectangles with all four edges included and
// the engine's epsilon, the first matching entry wins, an entry whose
// condition fails is passed over, and every release is judged afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/common/documents.h"
#include "tests/support/hub_fixture.h"

namespace {

using game::docs::Hotspot;
using hub::Game;

// The entries' number stands for their condition: 0 fails, 1 holds.
bool numberHolds(game::Instance&, const Hotspot& h) { return h.number != 0; }

// The first entry covers the whole 1024 by 768 room but carries number 0, so a point that opens
// anything also proves that a failing entry does not end the search. At (275, 375) both other
// rectangles match, and their order decides for first.pdf.
const std::vector<Hotspot> kChain = {
    {nullptr, 0, 0, 0, 1023, 767, "never.pdf"},  // its condition never holds
    {nullptr, 1, 100, 200, 300, 400, "first.pdf"},
    {nullptr, 1, 250, 350, 500, 600, "second.pdf"},  // overlaps the first in 250-300 x 350-400
};

std::string url(const char* file) { return hub::kServer + hub::kDocumentPath + file; }

// The city's document control as self; the pointer comes with a frame's input.
struct Chain {
    Game g;
    // The city has to be entered before runAt can ask for instance 100262.
    Chain() {
        g.goTo("r5_city");
        g.frame();
    }
    // Moves the pointer, runs the chain once and returns the addresses it opened. The trace is
    // cleared after the move and before the call, so only addresses from this call are counted and
    // one Chain can serve many points.
    std::vector<std::string> runAt(double x, double y) {
        g.move(x, y);
        g.clearTrace();
        bool opened = game::docs::openFirstMatch(g.inst(100262), kChain, numberHolds);
        std::vector<std::string> urls = g.traced("url");
        // Ties the return value to the effect: true must come with an address in the trace, false
        // with none.
        EXPECT_EQ(opened, !urls.empty());
        return urls;
    }
};

struct Case {
    const char* what;
    double x, y;
    const char* opens;  // nullptr: nothing
};
// GoogleTest finds this by argument lookup and uses it to name the case in its messages. Without
// it a failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* o) { *o << c.what << " (" << c.x << ", " << c.y << ")"; }

// The cases share one game: a run leaves nothing behind.
class DocumentChain : public testing::TestWithParam<Case> {
protected:
    // Runs once before the suite's first case, so the game is started and the city entered a
    // single time. The suite owns the object and deletes it after its last case.
    static void SetUpTestSuite() { chain_ = new Chain; }
    static void TearDownTestSuite() {
        delete chain_;
        chain_ = nullptr;
    }
    static Chain* chain_;
};
Chain* DocumentChain::chain_ = nullptr;

TEST_P(DocumentChain, OpensTheFirstEntryWhoseConditionAndRectangleHold) {
    const Case& c = GetParam();
    EXPECT_EQ(chain_->runAt(c.x, c.y),
              c.opens ? std::vector<std::string>{url(c.opens)} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentChain,
    testing::Values(
        Case{"left edge", 100, 300, "first.pdf"}, Case{"right edge", 300, 300, "first.pdf"},
        Case{"top edge", 200, 200, "first.pdf"}, Case{"bottom edge", 200, 400, "first.pdf"},
        Case{"top left corner", 100, 200, "first.pdf"},
        Case{"bottom right corner", 300, 400, "first.pdf"},
        Case{"within epsilon left of the left edge", 99.999991, 300, "first.pdf"},
        Case{"within epsilon right of the right edge", 300.000009, 300, "first.pdf"},
        Case{"within epsilon above the top edge", 200, 199.999991, "first.pdf"},
        Case{"within epsilon below the bottom edge", 200, 400.000009, "first.pdf"},
        Case{"just left of the left edge", 99.9999, 300, nullptr},
        Case{"just right of the right edge", 300.0001, 300, nullptr},
        Case{"just above the top edge", 200, 199.9999, nullptr},
        Case{"just below the bottom edge", 200, 400.0001, nullptr},
        Case{"a pixel left", 99, 300, nullptr}, Case{"a pixel above", 200, 199, nullptr},
        Case{"in the overlap", 275, 375, "first.pdf"},
        Case{"in the second only", 400, 500, "second.pdf"},
        Case{"where only the failing entry lies", 50, 50, nullptr}));

TEST(DocumentChainRuns, EachRunOpensAgain) {
    Chain chain;
    EXPECT_EQ(chain.runAt(200, 300), std::vector<std::string>{url("first.pdf")});
    EXPECT_EQ(chain.runAt(200, 300), std::vector<std::string>{url("first.pdf")});
}

// Both rectangles contain (500, 400), so visibility alone decides. With only Further_information
// shown the fallback opens, with both shown the earlier entry wins, and with neither shown nothing
// opens. The entries' number is 0 throughout, which layerShown does not treat as a failure.
TEST(DocumentChainRuns, TheLayerConditionFollowsWhatTheRoomShowsAtThatMoment) {
    Chain chain;
    const std::vector<Hotspot> pages = {
        {"Policy_brief", 0, 66, 102, 953, 724, "page.pdf"},
        {"Further_information", 0, 0, 0, 1023, 767, "fallback.pdf"}};
    chain.g.move(500, 400);
    Game& g = chain.g;
    g.layer("Further_information").visible = true;
    EXPECT_TRUE(game::docs::openFirstMatch(g.inst(100262), pages, game::docs::layerShown));
    g.layer("Policy_brief").visible = true;
    EXPECT_TRUE(game::docs::openFirstMatch(g.inst(100262), pages, game::docs::layerShown));
    g.layer("Policy_brief").visible = false;
    g.layer("Further_information").visible = false;
    EXPECT_FALSE(game::docs::openFirstMatch(g.inst(100262), pages, game::docs::layerShown));
    // The trace is not cleared between the three calls, so this checks their order as well, and
    // that the last one added nothing.
    EXPECT_EQ(g.traced("url"), (std::vector<std::string>{url("fallback.pdf"), url("page.pdf")}));
}

}  // namespace
