// The city on the real game data: its document pages in the overlay, the
// release counter of its document control, the documents it opens and the
// way to the further-information room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/hub_fixture.h"

namespace {

using hub::Game;
using hub::Instance;
using hub::Point;
using hub::Value;

// Instance ids as the game data assigns them. The control is the instance that holds the release
// counter, layer_opened.
constexpr int kControl = 100262;
constexpr int kPolicyBriefButton = 101401;
constexpr int kInformationSheetButton = 101402;
constexpr int kFurtherInformationButton = 101403;
constexpr int kCloseButton = 101405;
constexpr int kCaption = 101404;

// Points in the room. The three page buttons are hit at y 50, above the pages' rectangle (x 66 to
// 953, y 102 to 724), so a release on one of them is not a release on the page. kOnPage lies well
// inside the rectangle.
constexpr Point kPolicyBrief{360, 50};
constexpr Point kInformationSheet{620, 50};
constexpr Point kFurtherInformation{880, 50};
constexpr Point kClose{988, 126};
constexpr Point kOnPage{500, 400};
constexpr Point kNowhere{600, 90};  // over nothing of the city or of the title

const std::string kPolicyBriefUrl =
    hub::kServer + hub::kDocumentPath + "POLICY-BRIEF-T.-solium-cysticercosis.pdf";
const std::string kInformationSheetUrl =
    hub::kServer + hub::kDocumentPath + "INFORMATION-SHEET-T.-solium-cysticercosis.pdf";

using Urls = std::vector<std::string>;

const char* const kPages[] = {"Overlay", "Overlay_close_button", "Policy_brief",
                              "Information_sheet"};

// The overlay layers and pages shown, in the order of kPages.
std::vector<std::string> pagesShown(Game& g) {
    // The result follows kPages and not the order in which the pages were opened, so tests can
    // compare it with a fixed list.
    std::vector<std::string> out;
    for (const char* l : kPages)
        if (g.shown(l)) out.push_back(l);
    return out;
}

// A game that has entered the city and run a frame there. The pointer is parked first, so that no
// button is hovered on the title or on arrival. Passing another gameFile runs the same steps on
// edited data.
struct City {
    Game g;
    explicit City(int language = 0, const std::string& gameFile = hub::kGameFile) : g(gameFile) {
        g.move(kNowhere.x, kNowhere.y);
        g.goTo("r5_city", language);
        g.frame();
    }
    void release(Point p) { g.release(p.x, p.y); }
    // The control raises layer_opened at each release; a page's document opens from the second
    // release on, counted from the one that showed the page.
    double counter() { return g.var(kControl, "layer_opened").num(); }
    // Addresses opened since the start or since the last clearTrace, in order and with repeats.
    Urls urls() { return g.traced("url"); }
};

class CityHubByLanguage : public testing::TestWithParam<int> {};

// Pages have one frame per language, while the language-dependent buttons have a plain and a
// hovered one: language 1 gives page frame 1 and button frames 2 and 3. The close button looks the
// same in both languages and uses just 0 and 1.
TEST_P(CityHubByLanguage, PagesButtonsAndCaptionShowTheLanguagesFrames) {
    const int lang = GetParam();
    City c(lang);
    EXPECT_EQ(c.g.layer("Policy_brief").bgFrame, lang);
    EXPECT_EQ(c.g.layer("Information_sheet").bgFrame, lang);
    for (int button : {kPolicyBriefButton, kInformationSheetButton, kFurtherInformationButton})
        EXPECT_EQ(c.g.frameOf(button), 2 * lang) << "button " << button;
    EXPECT_EQ(c.g.frameOf(kCaption), 2 * lang);
    EXPECT_EQ(c.g.frameOf(kCloseButton), 0);

    for (int button : {kPolicyBriefButton, kInformationSheetButton, kFurtherInformationButton}) {
        const Instance& b = c.g.inst(button);
        // Ten pixels in from the instance's position lands on the button without a point of its
        // own for each one.
        c.g.move(b.x + 10, b.y + 10);
        EXPECT_EQ(c.g.frameOf(button), 2 * lang + 1) << "hovered button " << button;
        c.g.move(kNowhere.x, kNowhere.y);
        EXPECT_EQ(c.g.frameOf(button), 2 * lang)
            << "button " << button << " after the pointer left";
    }
    // No page has been opened in this test, so the close button answers to the pointer even while
    // its layer is hidden.
    c.g.move(kClose.x, kClose.y);
    EXPECT_EQ(c.g.frameOf(kCloseButton), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, CityHubByLanguage, testing::Values(0, 1));

TEST(CityHub, EachVisitStartsWithNoPageAndTheCounterAtZero) {
    City c;
    EXPECT_EQ(pagesShown(c.g), std::vector<std::string>{});
    EXPECT_FALSE(c.g.shown("Further_information"));
    EXPECT_EQ(c.counter(), 0);
}

struct PageCase {
    const char* layer;
    Point button;
    // Points to the string instead of copying it; the strings are constants of this file and
    // outlive the tests.
    const std::string* url;
};
// GoogleTest finds this by the argument's type and prints the layer name for a parameter, where it
// would otherwise print the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* o) { *o << c.layer; }
const PageCase kPolicyBriefPage{"Policy_brief", kPolicyBrief, &kPolicyBriefUrl};
const PageCase kInformationSheetPage{"Information_sheet", kInformationSheet, &kInformationSheetUrl};

class CityHubPage : public testing::TestWithParam<PageCase> {};

// The release on the button already counts as number 1, and a document needs number 2.
TEST_P(CityHubPage, TheOpeningReleaseShowsThePageAndOpensNothing) {
    const PageCase& p = GetParam();
    City c;
    c.release(p.button);
    EXPECT_EQ(pagesShown(c.g),
              (std::vector<std::string>{"Overlay", "Overlay_close_button", p.layer}));
    EXPECT_EQ(c.counter(), 1);
    EXPECT_EQ(c.urls(), Urls{});
}

// The document opens at a count of 2 and again at 3, so the condition is "at least the second
// release", not "exactly the second".
TEST_P(CityHubPage, ASecondReleaseOnThePageOpensItsDocumentEveryReleaseAgain) {
    const PageCase& p = GetParam();
    City c;
    c.release(p.button);
    c.release(kOnPage);
    EXPECT_EQ(c.urls(), Urls{*p.url});
    c.release(kOnPage);
    EXPECT_EQ(c.urls(), (Urls{*p.url, *p.url}));
    EXPECT_EQ(c.counter(), 3);
}

// Only the place of the release matters. Pressing on the page and letting go at x 1010, right of
// the last column 953, opens nothing; pressing out there and letting go on the page opens the
// document.
TEST_P(CityHubPage, APressOnThePageReleasedOffItOpensNothingAndHoldingOpensNothing) {
    const PageCase& p = GetParam();
    City c;
    c.release(p.button);
    c.g.press(kOnPage.x, kOnPage.y);
    // Five frames with the button held down: the document must wait for the release and not open
    // while the press lasts.
    c.g.idle(5);
    EXPECT_EQ(c.urls(), Urls{});
    c.g.release(1010, 400);
    EXPECT_EQ(c.urls(), Urls{});
    c.g.press(1010, 400);
    c.g.release(kOnPage.x, kOnPage.y);
    EXPECT_EQ(c.urls(), Urls{*p.url});
}

INSTANTIATE_TEST_SUITE_P(Pages, CityHubPage,
                         testing::Values(kPolicyBriefPage, kInformationSheetPage));

struct EdgeCase {
    Point at;
    bool opens;
};
void PrintTo(const EdgeCase& c, std::ostream* o) { *o << "(" << c.at.x << ", " << c.at.y << ")"; }

class CityHubPageEdge : public testing::TestWithParam<EdgeCase> {};

// The four true cases are the corners themselves. Each false case steps one pixel over one edge: x
// 65 on the left, y 101 at the top, x 954 on the right and y 725 at the bottom.
TEST_P(CityHubPageEdge,
       TheSecondReleaseOpensThePolicyBriefOnlyWithinThePagesRectangleEdgesIncluded) {
    const EdgeCase& e = GetParam();
    City c;
    c.release(kPolicyBrief);
    c.release(e.at);
    EXPECT_EQ(c.urls(), e.opens ? Urls{kPolicyBriefUrl} : Urls{});
}

INSTANTIATE_TEST_SUITE_P(Corners, CityHubPageEdge,
                         testing::Values(EdgeCase{{66, 102}, true}, EdgeCase{{953, 724}, true},
                                         EdgeCase{{953, 102}, true}, EdgeCase{{66, 724}, true},
                                         EdgeCase{{65, 102}, false}, EdgeCase{{66, 101}, false},
                                         EdgeCase{{954, 724}, false}, EdgeCase{{953, 725}, false}));

// Three releases bring the counter to 3 with no page to open. The button's release then leaves it
// at 1, not 4, so the next release on the page is the second one and opens the brief.
TEST(CityHub, ReleasesBeforeAnyPageRaiseTheCounterTheButtonResetsIt) {
    City c;
    for (int i = 0; i < 3; ++i) c.release(kOnPage);
    EXPECT_EQ(c.counter(), 3);
    EXPECT_EQ(c.urls(), Urls{});
    c.release(kPolicyBrief);
    EXPECT_EQ(c.counter(), 1);
    EXPECT_EQ(c.urls(), Urls{});
    c.release(kOnPage);
    EXPECT_EQ(c.urls(), Urls{kPolicyBriefUrl});
}

// Both orders are tried because the result must not depend on which page was opened last. One
// release opens a single document, even with two pages up.
TEST(CityHub, WithBothPagesShownTheInformationSheetOpensFirst) {
    for (const auto& order : {std::vector<Point>{kPolicyBrief, kInformationSheet},
                              std::vector<Point>{kInformationSheet, kPolicyBrief}}) {
        City c;
        for (Point p : order) c.release(p);  // the buttons act under the overlay
        ASSERT_EQ(pagesShown(c.g),
                  (std::vector<std::string>(std::begin(kPages), std::end(kPages))));
        EXPECT_EQ(c.urls(), Urls{});
        c.release(kOnPage);
        EXPECT_EQ(c.urls(), Urls{kInformationSheetUrl});
    }
}

TEST(CityHub, TheCloseButtonHidesPagesOverlayAndFurtherInformationAndOpensNothing) {
    City c;
    c.release(kPolicyBrief);
    c.release(kInformationSheet);
    c.release(kClose);
    EXPECT_EQ(pagesShown(c.g), std::vector<std::string>{});
    EXPECT_FALSE(c.g.shown("Further_information"));
    EXPECT_EQ(c.urls(), Urls{});
    c.release(kOnPage);
    EXPECT_EQ(c.urls(), Urls{});
    // The numbers add up only if a page button resets the counter: the brief leaves 1, the
    // information sheet 1 again, the close button makes it 2 and the release on the page 3.
    // Nothing opens at 3, because no page is shown.
    EXPECT_EQ(c.counter(), 3);  // closing leaves the counter alone
}

// The city with one of its buttons moved onto the page.
struct ButtonOnPage {
    const char* name;
    const char* instanceLine;  // the placed instance, as the data writes it
    Point at;                  // on the moved button and on the page
};
void PrintTo(const ButtonOnPage& b, std::ostream* o) { *o << b.name; }

class CityHubButtonOnPage : public testing::TestWithParam<ButtonOnPage> {};

// The opening release counts as the first one, and the close button hides
// the pages before the control's Step looks: neither opens a document.
TEST_P(CityHubButtonOnPage, ItsReleaseOpensNothing) {
    const ButtonOnPage& b = GetParam();
    // The first 16 characters, "instance 101402 " with the closing space, are what picks the line
    // to replace, so an instanceLine has to begin with a six-digit id written this way.
    std::string line = b.instanceLine;
    // Declared before the City, so the edited data outlives the game that runs on it.
    hub::EditedData data(
        [&](std::string text) { return hub::replaceLine(text, line.substr(0, 16), line); });
    City c(0, data.gameFile());
    // Two releases first prove that the page is up and that its document does open. Without that,
    // the empty list at the end could also come from a page that never appeared.
    c.release(kPolicyBrief);
    c.release(kOnPage);
    ASSERT_EQ(c.urls(), Urls{kPolicyBriefUrl});
    // Drops the address opened just above, so that the last check sees only what the moved
    // button's release does.
    c.g.clearTrace();
    c.release(b.at);
    EXPECT_EQ(c.urls(), Urls{});
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, CityHubButtonOnPage,
    testing::Values(
        ButtonOnPage{"information sheet button",
                     "instance 101402 o5_button_information_sheet layer \"Instances\" at 400 300",
                     {450, 320}},
        ButtonOnPage{"close button",
                     "instance 101405 o5_button_close layer \"Overlay_close_button\" at 400 300",
                     {420, 320}}));

// The further-information room goes back to the room whose index is in previous_room, so the city
// has to store its own index before it leaves. The page is still open at that point, but the
// release at y 50 lies off it.
TEST(CityHub, FurtherInformationRecordsTheCityAndLeaves) {
    City c;
    c.release(kPolicyBrief);
    c.release(kFurtherInformation);
    EXPECT_EQ(c.g.room(), "r_further_information");
    EXPECT_EQ(c.g.global("previous_room"), Value(c.g.roomIndex("r5_city")));
    EXPECT_EQ(c.urls(), Urls{});
}

TEST(CityHub, TheControlsStepDoesNotRunInTheFrameThatLeavesForFurtherInformation) {
    // The further-information button moved onto the page: if the control's
    // Step ran after the button's release, it would count the release as the
    // second one and open the policy brief.
    hub::EditedData data([](std::string text) {
        return hub::replaceLine(
            text, "instance 101403 ",
            "instance 101403 o5_button_further_information layer \"Instances\" at 400 300");
    });
    City c(0, data.gameFile());
    c.release(kPolicyBrief);
    // With the counter at 1, the next release on the page would be the second and would open the
    // brief, which is what gives the empty list at the end its meaning.
    ASSERT_EQ(c.counter(), 1);
    c.release({450, 320});
    EXPECT_EQ(c.g.room(), "r_further_information");
    EXPECT_EQ(c.urls(), Urls{});
}

TEST(CityHub, ComingBackFromFurtherInformationShowsNoPageAndTheCounterAtZero) {
    City c;
    c.release(kPolicyBrief);
    c.release(kOnPage);
    c.release(kFurtherInformation);
    ASSERT_EQ(c.g.room(), "r_further_information");
    // The brief was opened on the first visit; its address must not be mistaken for one opened
    // after the return.
    c.g.clearTrace();
    // The way back of the further-information room: to previous_room.
    c.g.goTo(
        c.g.engine().data().rooms[static_cast<size_t>(c.g.global("previous_room").whole())].name);
    // The pointer was last on the further-information button, so it is parked again before the
    // room is looked at.
    c.g.move(kNowhere.x, kNowhere.y);
    EXPECT_EQ(c.g.room(), "r5_city");
    EXPECT_EQ(pagesShown(c.g), std::vector<std::string>{});
    EXPECT_EQ(c.counter(), 0);
    // Counter and pages both start afresh, so this release is only the first, and there is no page
    // under it.
    c.release(kOnPage);
    EXPECT_EQ(c.urls(), Urls{});
}

}  // namespace
