// The meat-inspection room's manual: opened from section 4's seventh slide
// over its rectangle (edges included), in both languages, once per release
// wherever the press began; nothing from another slide or while another
// section is shown. Then what the room needs of the game data: its fixed
// ids, its objects' indexes and the slides the manual lies on.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Game/binding/registry.h"
#include "Game/common/documents.h"
#include "engine/gamedata.h"
#include "tests/support/topics_rooms.h"
#include "tests/support/village_fixture.h"

namespace {

using village_test::Game;

// Checks the manual that section 4 of the meat-inspection room opens. showSlide brings a Game to a
// chosen slide and empties g.urls, so the addresses a test finds there come from its own clicks
// and releases. Most tests play the room as built, and one plays it from edited data with the next
// arrow moved. The last group plays nothing: data() loads the packed game data and the tests
// compare it with the registry's object declarations.
const topics::Room& meat() { return topics::room("r412_meat_inspection"); }

const std::string kManual = std::string(game::docs::server()) +
                            "/wp-content/uploads/2021/05/"
                            "Manual-on-meat-inspection-for-developing-countries-Tolvask-2000.pdf";

// Instance id of section 4's slides. The tests look the slides up by this number and not through
// the Room's list, so they depend on the id itself.
constexpr int kSection4 = 100400;

// Enters the room in `language`, shows section 4 and steps it to its local
// slide `slide` with the arrow, then forgets what those clicks opened.
void showSlide(Game& g, int language, int slide) {
    const topics::Room& r = meat();
    g.enter(r.name, language);
    g.clickOn(r.item(4));
    // The arrow follows the section shown, so the menu item must be clicked before these steps.
    for (int s = 0; s < slide; ++s) g.clickOn(r.next);
    // Section 4 has ten slides in each language: local slide 6 is frame 6 in language 0 and frame
    // 16 in language 1. A failing ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(g.inst(kSection4).imageIndex, slide + 10 * language);
    g.urls.clear();
}

// One release of the button and whether it opens the manual. The slide is counted from 0, so the
// seventh slide is 6.
struct Release {
    int slide;
    double x, y;
    bool opens;
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as Release.
void PrintTo(const Release& r, std::ostream* o) {
    *o << "slide " << r.slide << " at (" << r.x << ", " << r.y << ")";
}

class MeatInspectionManual : public testing::TestWithParam<Release> {};

TEST_P(MeatInspectionManual, OpensFromTheSeventhSlideOfSection4OverItsRectangleOnly) {
    const Release& c = GetParam();
    for (int language : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        // A new Game for each language, so no slide or opened address carries over from the first
        // round.
        Game g;
        showSlide(g, language, c.slide);
        g.release(c.x, c.y);
        // Comparing the whole list also proves that the manual opened once only. In the other
        // branch the text after << is evaluated only when the check fails, so front() is not
        // called on an empty list.
        if (c.opens)
            EXPECT_EQ(g.urls, std::vector<std::string>{kManual});
        else
            EXPECT_TRUE(g.urls.empty()) << g.urls.front();
    }
}

// The rectangle runs from 716 to 850 across and from 338 to 568 down, edges included. One pixel
// beyond each side must miss, and so must x = 715.5, which shows that the position is not rounded
// up into the rectangle. Slides 5 and 7 are the neighbours of the right one.
INSTANTIATE_TEST_SUITE_P(Releases, MeatInspectionManual,
                         testing::Values(Release{6, 716, 338, true}, Release{6, 850, 568, true},
                                         Release{6, 780, 450, true}, Release{6, 716, 568, true},
                                         Release{6, 850, 338, true}, Release{6, 715, 450, false},
                                         Release{6, 851, 450, false}, Release{6, 780, 337, false},
                                         Release{6, 780, 569, false}, Release{6, 715.5, 450, false},
                                         Release{6, 400, 300, false}, Release{5, 780, 450, false},
                                         Release{7, 780, 450, false}, Release{0, 780, 450, false}));

TEST(MeatInspectionRoom, AnotherSectionShownWhileSection4StandsOnTheManualOpensNothing) {
    const topics::Room& r = meat();
    // Sections on both sides of section 4, two lower and one higher.
    for (int other : {1, 3, 6}) {
        SCOPED_TRACE(testing::Message() << "section " << other);
        Game g;
        // Language 1, so the slide kept below is frame 6 + 10 = 16.
        showSlide(g, 1, 6);
        g.clickOn(r.item(other));
        g.urls.clear();
        g.release(780, 450);
        EXPECT_TRUE(g.urls.empty());
        g.clickOn(r.item(4));  // back on the seventh slide, which it kept
        EXPECT_EQ(g.inst(kSection4).imageIndex, 16);
        g.urls.clear();
        g.release(780, 450);
        EXPECT_EQ(g.urls, std::vector<std::string>{kManual});
    }
}

TEST(MeatInspectionRoom, Section4ShownBesideALowerSectionStillOpensTheManual) {
    const topics::Room& r = meat();
    Game g;
    showSlide(g, 0, 6);
    // Set on the layer directly, because a click on a menu item would show section 2 alone.
    g.layer("Menu_2").visible = true;  // the arrows now follow section 2
    g.clickOn(r.next);
    EXPECT_EQ(g.inst(r.slides[1]).imageIndex, 1);
    // Only section 2 took the step. Section 4 is still on the manual's slide and still visible,
    // which is enough for the release to open it.
    EXPECT_EQ(g.inst(kSection4).imageIndex, 6);
    g.urls.clear();
    g.release(780, 450);
    EXPECT_EQ(g.urls, std::vector<std::string>{kManual});
}

TEST(MeatInspectionRoom, OnlyTheReleaseAndWhereItHappensCount) {
    Game g;
    showSlide(g, 0, 6);
    eng::FrameInput press;
    press.moved = true;
    press.windowX = 150;
    press.windowY = 600;
    press.pressedButtons = {1};
    // The button stays down from this frame until g.release.
    g.frame(press);       // pressed outside ...
    g.release(780, 450);  // ... released inside
    EXPECT_EQ(g.urls, std::vector<std::string>{kManual});

    g.urls.clear();
    press.windowX = 780;
    press.windowY = 450;
    g.frame(press);  // pressed inside, held, released outside
    g.move(780, 450);
    g.move(780, 450);
    // Neither the press nor the frames with the button held may open anything.
    EXPECT_TRUE(g.urls.empty());
    g.release(150, 600);
    EXPECT_TRUE(g.urls.empty());

    g.release(780, 450);
    g.release(780, 450);
    // Nothing limits the manual to one opening per visit: a second release opens it again.
    EXPECT_EQ(g.urls, (std::vector<std::string>{kManual, kManual}));
    EXPECT_EQ(g.roomName(), meat().name) << "the room stays";
}

TEST(MeatInspectionRoom, AnArrowOverTheManualOpensItAsItStepsOntoItsSlide) {
    // Moves the next arrow into the manual's rectangle, so that one release both steps the slide
    // and lies over the manual.
    village_test::EditedData data(
        {{"instance 105607 o412_button_next layer \"Instances\" at 840 660",
          "instance 105607 o412_button_next layer \"Instances\" at 760 420"}});
    Game g(data.gameFile());
    const topics::Room& r = meat();
    g.enter(r.name, 1);
    g.clickOn(r.item(4));
    // Five steps reach the sixth slide. The list is emptied there, so the next click alone must
    // account for the opening.
    for (int s = 1; s <= 5; ++s) g.clickOn(r.next);
    g.urls.clear();
    g.clickOn(r.next);  // onto the seventh slide
    EXPECT_EQ(g.inst(kSection4).imageIndex, 16);
    EXPECT_EQ(g.urls, std::vector<std::string>{kManual});
    // This release starts on the manual's slide but ends on the eighth, and adds no opening: the
    // slide that counts is the one shown after the arrow's step.
    g.clickOn(r.next);  // on to the eighth
    EXPECT_EQ(g.urls, std::vector<std::string>{kManual});
}

// ---- the game data

const eng::GameData& data() {
    // Loaded on first use and kept until the program ends, so references into it stay valid across
    // tests.
    static const eng::GameData d = eng::loadGameDataFile(GAME_BINARY_DIR "/game.ios");
    return d;
}

const eng::ObjectDef& object(const std::string& name) {
    int o = data().findObject(name);
    // A missing name gives a negative index, which must not reach the cast below.
    if (o < 0) throw std::runtime_error("the game data has no object " + name);
    return data().objects[static_cast<size_t>(o)];
}

TEST(MeatInspectionData, ObjectsHoldTheirIndexes) {
    const std::map<std::string, int> indexes = {{"o412_title", 53},
                                                {"o412_menu", 272},
                                                {"o412_menu_selected", 273},
                                                {"o412_slides_01", 274},
                                                {"o412_slides_02", 275},
                                                {"o412_slides_03", 371},
                                                {"o412_slides_04", 372},
                                                {"o412_slides_05", 373},
                                                {"o412_slides_06", 374},
                                                {"o412_button_next", 375},
                                                {"o412_button_previous", 377},
                                                {"o412_button_close", 378},
                                                {"o412_download_control", 379},
                                                {"o412_menu_hover", 294}};
    // Each index is checked twice, in the registry and in the packed data, because the two must
    // agree on it.
    for (const auto& [name, index] : indexes) {
        const game::ObjectDecl* d = game::objectNamed(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->index, index) << name;
        EXPECT_EQ(object(name).index, index) << name;
    }
}

TEST(MeatInspectionData, TheRoomHoldsOneSpritelessDownloadControlAndSection4TheManualSlide) {
    // If the room were missing, the negative index would become a huge one and at() would throw.
    const eng::RoomDef& room = data().rooms.at(static_cast<size_t>(data().findRoom(meat().name)));
    int controls = 0;
    // Each comparison adds 1 or 0, so this counts the download controls placed in the room.
    for (const eng::InstanceDef& i : room.instances)
        controls += data().objects[static_cast<size_t>(i.object)].name == "o412_download_control";
    EXPECT_EQ(controls, 1);
    EXPECT_LT(object("o412_download_control").sprite, 0);
    std::vector<eng::EventKind> kinds;
    for (const game::EventDecl& e : game::objectNamed("o412_download_control")->events)
        kinds.push_back(e.kind);
    // The order counts as well: the declaration must list PreCreate before Step and hold no other
    // event.
    EXPECT_EQ(kinds,
              (std::vector<eng::EventKind>{eng::EventKind::PreCreate, eng::EventKind::Step}));
    const eng::ObjectDef& section4 = object("o412_slides_04");
    ASSERT_GE(section4.sprite, 0);
    // Half of the frames belong to each language, so at least 14 are needed for both to have a
    // seventh slide.
    EXPECT_GE(data().sprites.at(static_cast<size_t>(section4.sprite)).frames / 2, 7);
}

}  // namespace
