// The hospital's prevention room's guidelines: opened from section 2's third
// slide over their rectangle (edges included), in both languages, once per
// release wherever the press began; nothing from another slide or while
// section 1 alone is shown. Then what the treatment and prevention rooms need
// of the game data: their objects' indexes, the prevention room's one
// download control and the slides section 2 holds.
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

const topics::Room& prevention() { return topics::room("r434_prevention"); }

// The server part comes from the game and the path is spelled out here, so a changed path in the
// game fails these tests.
const std::string kGuidelines = std::string(game::docs::server()) +
                                "/wp-content/uploads/2021/05/"
                                "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-"
                                "control-of-taeniosis-cysticecosis-Kez.pdf";

constexpr int kSection2 = 100372;
constexpr int kPerLanguage = 4;  // section 2's slides per language in the game data

// Enters the room in `language`, shows section 2 and steps it to its local
// slide `slide` with the arrow, then forgets what those clicks opened.
void showSlide(Game& g, int language, int slide) {
    const topics::Room& r = prevention();
    g.enter(r.name, language);
    g.clickOn(r.item(2));
    for (int s = 0; s < slide; ++s) g.clickOn(r.next);
    // In language 1 the local slide 2 is frame 2 + 4 = 6. A failed assertion returns from this
    // helper only, not from the test that called it.
    ASSERT_EQ(g.inst(kSection2).imageIndex, slide + kPerLanguage * language);
    g.urls.clear();
}

// One release and its expected result. `slide` counts from 0 within a language, so the third slide
// is 2.
struct Release {
    int slide;
    double x, y;
    bool opens;
};
// GoogleTest calls this to print the parameter in its messages, which would otherwise show the
// struct's raw bytes.
void PrintTo(const Release& r, std::ostream* o) {
    *o << "slide " << r.slide << " at (" << r.x << ", " << r.y << ")";
}

class HospitalGuidelines : public testing::TestWithParam<Release> {};

TEST_P(HospitalGuidelines, OpenFromTheThirdSlideOfSection2OverTheirRectangleOnly) {
    const Release& c = GetParam();
    for (int language : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        // A new game for each language, so neither the slide nor the recorded addresses carry
        // over.
        Game g;
        showSlide(g, language, c.slide);
        // The release comes without a press. Comparing the whole list below also fails if one
        // release opens the document twice.
        g.release(c.x, c.y);
        if (c.opens)
            EXPECT_EQ(g.urls, std::vector<std::string>{kGuidelines});
        else
            EXPECT_TRUE(g.urls.empty()) << g.urls.front();
    }
}

// The rectangle runs from x 752 to 892 and y 390 to 622. The cases take its four corners, its
// inside and one pixel beyond each side; 751.5 shows that a position is not rounded up to the
// edge. The last three repeat an inside point on the other slides.
INSTANTIATE_TEST_SUITE_P(Releases, HospitalGuidelines,
                         testing::Values(Release{2, 752, 390, true}, Release{2, 892, 622, true},
                                         Release{2, 752, 622, true}, Release{2, 892, 390, true},
                                         Release{2, 820, 500, true}, Release{2, 751, 500, false},
                                         Release{2, 893, 500, false}, Release{2, 820, 389, false},
                                         Release{2, 820, 623, false}, Release{2, 751.5, 500, false},
                                         Release{2, 400, 300, false}, Release{1, 820, 500, false},
                                         Release{3, 820, 500, false}, Release{0, 820, 500, false}));

TEST(HospitalPreventionRoom, Section1ShownWhileSection2StandsOnTheGuidelinesOpensNothing) {
    const topics::Room& r = prevention();
    Game g;
    showSlide(g, 1, 2);
    // Item 1 hides section 2 but leaves it on its third slide, so only its hidden state can keep
    // the release below from opening anything.
    g.clickOn(r.item(1));
    g.urls.clear();
    g.release(820, 500);
    EXPECT_TRUE(g.urls.empty());
    g.clickOn(r.item(2));  // back on the third slide, which it kept
    EXPECT_EQ(g.inst(kSection2).imageIndex, kPerLanguage + 2);
    g.urls.clear();
    g.release(820, 500);
    EXPECT_EQ(g.urls, std::vector<std::string>{kGuidelines});
}

TEST(HospitalPreventionRoom, Section2ShownBesideSection1StillOpensTheGuidelines) {
    const topics::Room& r = prevention();
    Game g;
    showSlide(g, 0, 2);
    // Set directly, because choosing an item would show its section alone. Section 1 then moves
    // from slide 0 to 1 while section 2 stays on 2, and the guidelines depend on section 2 only.
    g.layer("Menu_1").visible = true;  // the arrows now follow section 1
    g.clickOn(r.next);
    EXPECT_EQ(g.inst(r.slides[0]).imageIndex, 1);
    EXPECT_EQ(g.inst(kSection2).imageIndex, 2);
    g.urls.clear();
    g.release(820, 500);
    EXPECT_EQ(g.urls, std::vector<std::string>{kGuidelines});
}

TEST(HospitalPreventionRoom, OnlyTheReleaseAndWhereItHappensCount) {
    Game g;
    showSlide(g, 0, 2);
    // Built by hand to get a frame with a press and no release in it.
    eng::FrameInput press;
    press.moved = true;
    press.windowX = 150;
    press.windowY = 600;
    press.pressedButtons = {1};
    g.frame(press);       // pressed outside ...
    g.release(820, 500);  // ... released inside
    EXPECT_EQ(g.urls, std::vector<std::string>{kGuidelines});

    g.urls.clear();
    press.windowX = 820;
    press.windowY = 500;
    g.frame(press);  // pressed inside, held, released outside
    // Moving inside the rectangle with the button held must not count as a release.
    g.move(820, 500);
    g.move(820, 500);
    EXPECT_TRUE(g.urls.empty());
    g.release(150, 600);
    EXPECT_TRUE(g.urls.empty());

    // Two releases with no press between them open the document twice: there is no lock after the
    // first.
    g.release(820, 500);
    g.release(820, 500);
    EXPECT_EQ(g.urls, (std::vector<std::string>{kGuidelines, kGuidelines}));
    EXPECT_EQ(g.roomName(), prevention().name) << "the room stays";
}

TEST(HospitalPreventionRoom, AnArrowOverTheGuidelinesOpensThemAsItStepsOntoTheirSlide) {
    // Moves the next arrow to a place inside the guidelines' rectangle, so that one release
    // reaches both the arrow and the download control.
    village_test::EditedData data(
        {{"instance 105313 o434_button_next layer \"Instances\" at 840 660",
          "instance 105313 o434_button_next layer \"Instances\" at 780 420"}});
    Game g(data.gameFile());
    const topics::Room& r = prevention();
    g.enter(r.name, 1);
    g.clickOn(r.item(2));
    g.clickOn(r.next);
    g.urls.clear();
    // The arrow handles the release before the control's Step checks the slide, so the control
    // already finds the third slide and opens the document in the same click.
    g.clickOn(r.next);  // onto the third slide
    EXPECT_EQ(g.inst(kSection2).imageIndex, kPerLanguage + 2);
    EXPECT_EQ(g.urls, std::vector<std::string>{kGuidelines});
    // By the same order the slide is already the fourth when the control checks it. The list was
    // not cleared, so its single entry is the one from the click before.
    g.clickOn(r.next);  // on to the fourth
    EXPECT_EQ(g.urls, std::vector<std::string>{kGuidelines});
}

// ---- the game data

const eng::GameData& data() {
    // Loaded on the first call and then shared by the tests below, which only read it.
    static const eng::GameData d = eng::loadGameDataFile(GAME_BINARY_DIR "/game.ios");
    return d;
}

// Throws with the object's name when it is missing, so a negative result is never used as an
// index.
const eng::ObjectDef& object(const std::string& name) {
    int o = data().findObject(name);
    if (o < 0) throw std::runtime_error("the game data has no object " + name);
    return data().objects[static_cast<size_t>(o)];
}

TEST(HospitalTreatmentAndPreventionData, ObjectsHoldTheirIndexes) {
    const std::map<std::string, int> indexes = {{"o433_title", 354},
                                                {"o433_menu", 355},
                                                {"o433_menu_selected", 356},
                                                {"o433_button_next", 357},
                                                {"o433_button_previous", 358},
                                                {"o433_button_close", 359},
                                                {"o433_slides_01", 360},
                                                {"o433_slides_02", 361},
                                                {"o433_menu_hover", 331},
                                                {"o434_title", 362},
                                                {"o434_menu", 363},
                                                {"o434_menu_selected", 364},
                                                {"o434_button_next", 365},
                                                {"o434_button_previous", 366},
                                                {"o434_button_close", 367},
                                                {"o434_slides_01", 368},
                                                {"o434_slides_02", 369},
                                                {"o434_download_control", 370},
                                                {"o434_menu_hover", 84}};
    // Each index is checked twice, in the program's registry and in the game data, since the two
    // must agree. The hover objects, 331 and 84, lie outside the run from 354 to 370.
    for (const auto& [name, index] : indexes) {
        const game::ObjectDecl* d = game::objectNamed(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->index, index) << name;
        EXPECT_EQ(object(name).index, index) << name;
    }
}

TEST(HospitalTreatmentAndPreventionData,
     ThePreventionRoomHoldsOneSpritelessDownloadControlAndSection2ItsSlides) {
    const eng::RoomDef& room =
        data().rooms.at(static_cast<size_t>(data().findRoom(prevention().name)));
    int controls = 0;
    // The comparison adds 1 for a match and 0 otherwise. A second control would check the same
    // release again.
    for (const eng::InstanceDef& i : room.instances)
        controls += data().objects[static_cast<size_t>(i.object)].name == "o434_download_control";
    EXPECT_EQ(controls, 1);
    EXPECT_LT(object("o434_download_control").sprite, 0);
    std::vector<eng::EventKind> kinds;
    for (const game::EventDecl& e : game::objectNamed("o434_download_control")->events)
        kinds.push_back(e.kind);
    // The order counts in this comparison, and any further event fails it. The control has no
    // mouse event of its own: it notices releases in its Step, after the arrows have handled them.
    EXPECT_EQ(kinds,
              (std::vector<eng::EventKind>{eng::EventKind::PreCreate, eng::EventKind::Step}));
    const eng::ObjectDef& section2 = object("o434_slides_02");
    ASSERT_GE(section2.sprite, 0);
    // Two languages with four slides each make eight frames, the number showSlide relies on for
    // its offset.
    EXPECT_EQ(data().sprites.at(static_cast<size_t>(section2.sprite)).frames, 2 * kPerLanguage);
}

}  // namespace
