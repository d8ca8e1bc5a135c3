// The topic rooms from start states that only the game data can give: no
// section shown, two sections shown, a one-slide first section, and an
// arrow placed over one of the prevention room's documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "Game/common/documents.h"
#include "tests/support/topics_rooms.h"
#include "tests/support/village_fixture.h"

namespace {

using village_test::Game;

// One whole-line replacement. A room is named when the same line, such as a layer's, may also
// stand in another room's block.
struct Edit {
    const char* room;  // null: the line is the only one of the file
    std::string from, to;
};

// The built game data with each edit's line replaced (within its room's
// block when it names one); throws unless exactly one line matches.
class StartState {
public:
    // The edits run one after another on the same text, so a later one sees what an earlier one
    // wrote. The data names its pictures by relative paths such as "sprites/...", hence the link
    // to the built sprites beside the copy.
    explicit StartState(std::initializer_list<Edit> edits) {
        std::string text = village_test::readFile(village_test::kGameFile);
        for (const Edit& e : edits) text = apply(text, e);
        village_test::writeFile(scratch_.path("game.ios"), text);
        std::filesystem::create_directory_symlink(
            std::filesystem::path(GAME_BINARY_DIR) / "sprites", scratch_.path("sprites"));
    }
    // The path lies in this object's own scratch folder, so keep the StartState in scope for as
    // long as the Game that uses it.
    std::string gameFile() const { return scratch_.path("game.ios"); }

private:
    static std::string apply(const std::string& text, const Edit& e) {
        std::istringstream in(text);
        std::string out, line;
        // Without a room the scan counts as inside from the first line and never leaves, so the
        // whole file is searched.
        bool inRoom = e.room == nullptr;
        int found = 0;
        while (std::getline(in, line)) {
            // The space after the name makes it match in full: "r42" would not take the header of
            // "r422_risk_factors". rfind at position 0 tests only the start of the line.
            if (e.room && line.rfind(std::string("room ") + e.room + " ", 0) == 0) inRoom = true;
            if (inRoom && line == e.from) {
                line = e.to;
                ++found;
            }
            // A block closes at a line that is exactly "end"; lines after it no longer match until
            // the room's header is met.
            if (e.room && line == "end") inRoom = false;
            out += line + "\n";
        }
        // If the data's wording changes, this fails at once; otherwise the test would quietly run
        // on the unedited start state.
        if (found != 1)
            throw std::runtime_error("expected one line \"" + e.from + "\", found " +
                                     std::to_string(found));
        return out;
    }
    village_test::Scratch scratch_;
};

const topics::Room& risk() { return topics::room("r422_risk_factors"); }
const topics::Room& diagnosis() { return topics::room("r421_diagnosis"); }

TEST(TopicStartStates, WithNoSectionShownTheArrowsStayAsPlacedUntilTheMenuShowsOne) {
    StartState data({{"r422_risk_factors", "layer \"Menu_1\" depth 700",
                      "layer \"Menu_1\" depth 700 visible 0"}});
    Game g(data.gameFile());
    const topics::Room& r = risk();
    g.enter(r.name, 0);
    g.clickOn(r.next);
    g.clickOn(r.previous);
    EXPECT_EQ(g.inst(r.slides[0]).imageIndex, 0);
    EXPECT_TRUE(g.inst(r.next).visible);
    EXPECT_FALSE(g.inst(r.previous).visible);
    // The same click on next that did nothing above now moves the slide from 0 to 1, which shows
    // that the earlier clicks failed for want of a section and not because they missed the arrow.
    g.clickOn(r.item(1));
    EXPECT_TRUE(g.shown("Menu_1"));
    g.clickOn(r.next);
    EXPECT_EQ(g.inst(r.slides[0]).imageIndex, 1);
}

TEST(TopicStartStates, AOneSlideFirstSectionHidesTheNextArrowFromTheStart) {
    // The sprite's line stands outside the rooms, so that edit names none. Two frames leave one
    // slide for each language.
    StartState data({{nullptr,
                      "sprite spr_422_slides_01 frames 6 size 340 242 picture "
                      "\"sprites/spr_422_slides_01.pix\" group 1",
                      "sprite spr_422_slides_01 frames 2 size 340 242"},
                     {"r422_risk_factors", "layer \"Menu_1\" depth 700",
                      "layer \"Menu_1\" depth 700 visible 0"}});
    Game g(data.gameFile());
    const topics::Room& r = risk();
    for (int language : {0, 1}) {
        g.enter(r.name, language);
        g.move(500, 400);
        // Unlike the test above, where section 1 has three slides and the arrow stays visible,
        // here it is hidden even before a section is shown.
        EXPECT_FALSE(g.inst(r.next).visible) << "no section in view, language " << language;
        g.clickOn(r.item(1));
        g.clickOn(r.next);
        g.clickOn(r.previous);
        // With one slide per language the frame equals the language. A wrong step from frame 0
        // would land on 1, the other language's slide.
        EXPECT_EQ(g.inst(r.slides[0]).imageIndex, language);
        EXPECT_FALSE(g.inst(r.next).visible);
        EXPECT_FALSE(g.inst(r.previous).visible);
    }
}

TEST(TopicStartStates, WithTwoSectionsShownTheLowerOneDrivesTheArrows) {
    StartState data(
        {{"r421_diagnosis", "layer \"Menu_3\" depth 700 visible 0", "layer \"Menu_3\" depth 700"}});
    Game g(data.gameFile());
    const topics::Room& r = diagnosis();
    g.enter(r.name, 1);
    g.clickOn(r.next);
    // Language 1 uses the second half of the frames. Section 1 starts at 3 and one step gives 4,
    // while section 3 starts at 4 and must stay there.
    EXPECT_EQ(g.inst(r.slides[0]).imageIndex, 4);
    EXPECT_EQ(g.inst(r.slides[2]).imageIndex, 4);  // section 3's first slide in language 1
    g.clickOn(r.item(3));
    for (int j = 1; j <= r.sections(); ++j) EXPECT_EQ(g.shown(topics::layer(j)), j == 3) << j;
}

TEST(TopicStartStates, AnArrowOverADocumentOpensItWhenItStepsOntoItsSlide) {
    // (800, 500) lies inside the guidelines' rectangle, 743 to 917 across and 382 to 623 down; the
    // old y of 660 lies below it.
    StartState data(
        {{"r424_prevention", "instance 104545 o424_button_next layer \"Instances\" at 840 660",
          "instance 104545 o424_button_next layer \"Instances\" at 800 500"}});
    Game g(data.gameFile());
    const topics::Room& r = topics::room("r424_prevention");
    g.enter(r.name, 0);
    g.clickOn(r.next);
    EXPECT_EQ(g.inst(r.slides[0]).imageIndex, 1);
    // The whole list is compared, so a second opening from the same release would fail too.
    EXPECT_EQ(g.urls, std::vector<std::string>{
                          std::string(game::docs::server()) +
                          "/wp-content/uploads/2021/05/"
                          "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-control-"
                          "of-taeniosis-cysticecosis-Kez.pdf"});
}

}  // namespace
