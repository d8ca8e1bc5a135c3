// The title screen: language-framed texts and buttons in both languages, the
// language switch, and the credits and video panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using eng::EventKind;
using gt::GameRun;
using gt::RunOptions;

// Drives the title screen with pointer moves, presses and clicks, then reads back image indices,
// layer visibility, the language global and the trace. A button constant carries both its instance
// id and its middle, so one value aims the pointer and finds the instance to check. The panel's
// state is reduced by panelLayers to four flags, compared with an expected pattern in the order of
// kPanelLayers. The parameterised suite starts directly in a language through inLanguage; the
// other tests start with the default options and reach the second language by a click or by
// setting the global.
struct Button {
    const char* name;
    int id;
    double x, y;  // its middle
};
const Button kStart{"start", 101003, 512, 360};
const Button kLanguage{"language", 101004, 512, 440};
const Button kCredits{"credits", 101005, 512, 520};
const Button kVideo{"video", 101006, 512, 600};
const Button kClose{"close", 101007, 800, 176};
const Button kTitleButtons[] = {kStart, kLanguage, kCredits, kVideo};
constexpr int kTitle = 101001, kSubtitle = 101002, kPlayer = 101008;
// A resting place for the pointer that touches none of the buttons. Hover sets a button's frame,
// so the pointer must be here before normal frames can be expected.
constexpr double kNowhere[2] = {40, 40};

// The order counts twice: it gives the flags of panelLayers their positions, and
// PanelsNameTheirLayersInOrder renames exactly these layers.
const char* const kPanelLayers[] = {"Overlay", "Overlay_close_button", "Credits", "Video"};

// The language is handed over as a starting global, so the title comes up in it without a click on
// the language button and the restart that follows one.
RunOptions inLanguage(int language) {
    RunOptions o;
    o.globals = {{"current_language", language}};
    return o;
}

// One flag per entry of kPanelLayers, so a failed comparison shows the whole state of the panel
// and not just the first wrong layer.
std::vector<bool> panelLayers(GameRun& run) {
    std::vector<bool> v;
    for (const char* l : kPanelLayers) v.push_back(run.shown(l));
    return v;
}
const std::vector<bool> kClosed{false, false, false, false};
// Both panels share the overlay and its close button; only the third and fourth flags tell credits
// from video.
const std::vector<bool> kCreditsOpen{true, true, true, false};
const std::vector<bool> kVideoOpen{true, true, false, true};

class TitleInLanguage : public ::testing::TestWithParam<int> {};

TEST_P(TitleInLanguage, TextsShowTheLanguageAndButtonsTheirNormalFrame) {
    const int lang = GetParam();
    GameRun run(inLanguage(lang));
    run.move(kNowhere[0], kNowhere[1]);
    EXPECT_EQ(run.inst(kTitle).imageIndex, lang);
    EXPECT_EQ(run.inst(kSubtitle).imageIndex, lang);
    // A button has two frames for each language, normal then hovered: language 0 uses 0 and 1,
    // language 1 uses 2 and 3. The two texts have one frame for each language, hence the plain
    // lang above.
    for (const Button& b : kTitleButtons) EXPECT_EQ(run.inst(b.id).imageIndex, 2 * lang) << b.name;
    EXPECT_EQ(run.inst(kClose.id).imageIndex, 0);
}

TEST_P(TitleInLanguage, HoveringShowsTheHoveredFrameUntilThePointerLeaves) {
    const int lang = GetParam();
    GameRun run(inLanguage(lang));
    for (const Button& b : kTitleButtons) {
        SCOPED_TRACE(b.name);
        run.move(b.x, b.y);
        // Checking the other buttons as well catches a hover that spreads to a neighbour or stays
        // behind on the button visited before.
        for (const Button& other : kTitleButtons)
            EXPECT_EQ(run.inst(other.id).imageIndex, other.id == b.id ? 2 * lang + 1 : 2 * lang)
                << other.name;
        run.move(kNowhere[0], kNowhere[1]);
        EXPECT_EQ(run.inst(b.id).imageIndex, 2 * lang);
    }
    // The close button is language-neutral, and reacts while its layer is hidden.
    ASSERT_FALSE(run.shown("Overlay_close_button"));
    run.move(kClose.x, kClose.y);
    EXPECT_EQ(run.inst(kClose.id).imageIndex, 1);
    run.layer("Overlay_close_button").visible = true;  // as an opened panel shows it
    // A frame passes without a pointer move, so showing the layer by itself must not reset the
    // hovered frame.
    run.idle();
    EXPECT_EQ(run.inst(kClose.id).imageIndex, 1);
    run.move(kNowhere[0], kNowhere[1]);
    EXPECT_EQ(run.inst(kClose.id).imageIndex, 0);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TitleInLanguage, ::testing::Values(0, 1),
                         [](const auto& info) { return "language" + std::to_string(info.param); });

TEST(Title, LanguageButtonRestartsTheTitleInTheOtherLanguage) {
    GameRun run;
    run.click(kLanguage.x, kLanguage.y);
    EXPECT_EQ(run.global("current_language").num(), 1);
    // The first entry is the start of the game, the second the restart caused by the click.
    EXPECT_EQ(run.traced("room"), (std::vector<std::string>{"r1_title", "r1_title"}));
    EXPECT_FALSE(run.engine().drewLastFrame());
    // The new language button lies under the resting pointer: normal frame
    // from Room Start, hovered from the first mouse check.
    EXPECT_EQ(run.inst(kLanguage.id).imageIndex, 2);
    EXPECT_EQ(run.inst(kTitle).imageIndex, 1);
    EXPECT_EQ(run.inst(kStart.id).imageIndex, 2);
    // This frame gives the new room its first mouse check, which takes the language button from 2
    // to 3 although the pointer has not moved.
    run.idle();
    EXPECT_EQ(run.inst(kLanguage.id).imageIndex, 3);
    EXPECT_EQ(run.inst(kCredits.id).imageIndex, 2);

    // The second click goes the other way, from 1 to 0, and leaves the button under the pointer on
    // hovered frame 1.
    run.click(kLanguage.x, kLanguage.y);
    EXPECT_EQ(run.global("current_language").num(), 0);
    EXPECT_EQ(run.inst(kTitle).imageIndex, 0);
    run.idle();
    EXPECT_EQ(run.inst(kLanguage.id).imageIndex, 1);
}

TEST(Title, LanguageSwitchWrapsEverythingNotBelowOneToZero) {
    struct Case {
        eng::Value before;
        double after;
    };
    // A number below one gets one added, so 0 gives 1 and 0.4 gives 1.4; the rest becomes 0. The
    // value 0.999995 is so close to 1 that it counts as 1, and a string counts as not below one.
    const Case cases[] = {{0, 1}, {1, 0}, {2, 0}, {0.999995, 0}, {0.4, 1.4}, {"English", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.debugString());
        GameRun run;
        run.move(kLanguage.x, kLanguage.y);  // the hovered frame comes from language 0
        run.setGlobal("current_language", c.before);
        // The release alone triggers the switch; no press comes before it.
        run.release(kLanguage.x, kLanguage.y);
        EXPECT_EQ(run.traced("room").size(), 2u) << "the title restarted";
        // The old value may be a string, so the type is checked before the number is read.
        ASSERT_TRUE(run.global("current_language").isNumber());
        EXPECT_NEAR(run.global("current_language").num(), c.after, 1e-9);
    }
}

TEST(Title, RestartSkipsTheRestOfTheFrame) {
    RunOptions o;
    // Without this the run keeps no list of the events for ranIn to return.
    o.recordEvents = true;
    GameRun run(o);
    run.press(kLanguage.x, kLanguage.y);
    run.clearRan();
    // Read before the release, so that ranIn looks at the very frame in which the release is
    // handled.
    const int frame = run.engine().frameNumber();
    run.release(kLanguage.x, kLanguage.y);
    std::vector<std::string> ran = run.ranIn(frame);
    ASSERT_GE(ran.size(), 2u);
    EXPECT_EQ(ran[0], gt::entry("o1_title_button_language", EventKind::MouseLeftReleased));
    EXPECT_EQ(ran[1], gt::entry("Init", EventKind::PreCreate))
        << "the next thing to run is the new room";
    for (const std::string& e : ran) EXPECT_EQ(e.find("_Step_"), std::string::npos) << e;
    EXPECT_FALSE(run.engine().drewLastFrame());
}

TEST(Title, StartsWithThePanelClosed) {
    GameRun run;
    run.idle();
    EXPECT_EQ(panelLayers(run), kClosed);
    EXPECT_TRUE(run.shown("Background"));
    EXPECT_FALSE(run.inst(kPlayer).visible);
}

TEST(Title, CreditsOpenAndTheCloseButtonClosesThePanel) {
    GameRun run;
    run.click(kCredits.x, kCredits.y);
    EXPECT_EQ(panelLayers(run), kCreditsOpen);
    run.click(kClose.x, kClose.y);
    EXPECT_EQ(panelLayers(run), kClosed);
    EXPECT_EQ(run.room(), "r1_title");
}

TEST(Title, LanguageSwitchWhileThePanelIsOpenRestartsWithItClosed) {
    for (const Button& opener : {kCredits, kVideo}) {
        SCOPED_TRACE(opener.name);
        GameRun run;
        run.click(opener.x, opener.y);
        // Proves that the panel did open; otherwise finding it closed after the switch would mean
        // nothing.
        ASSERT_NE(panelLayers(run), kClosed);
        run.click(kLanguage.x, kLanguage.y);  // under the open panel
        EXPECT_EQ(run.global("current_language").num(), 1);
        EXPECT_EQ(panelLayers(run), kClosed);
        EXPECT_FALSE(run.inst(kPlayer).visible);
    }
}

TEST(Title, ButtonsUnderTheOpenPanelStillAct) {
    {
        GameRun run;
        run.click(kCredits.x, kCredits.y);
        run.click(kStart.x, kStart.y);
        EXPECT_EQ(run.room(), "r2_main_menu");
    }
    {
        GameRun run;
        run.click(kCredits.x, kCredits.y);
        run.click(kVideo.x, kVideo.y);
        // Opening the video does not hide the credits, so all four layers are shown together.
        EXPECT_EQ(panelLayers(run), (std::vector<bool>{true, true, true, true}));
    }
    {
        GameRun run;  // the close button's place while the panel is closed
        // The hidden close button changes its frame on hover, but a click there must change
        // neither the layers nor the room.
        run.click(kClose.x, kClose.y);
        EXPECT_EQ(panelLayers(run), kClosed);
        EXPECT_EQ(run.room(), "r1_title");
    }
}

TEST(Title, VideoPanelWithoutAVideoFileShowsAnEmptyPlayer) {
    gt::DataFolder folder;  // no media_intro.webm in it
    GameRun run(folder.gameFile());
    // A handle of -1 stands for no video, and the empty trace below shows that opening one was not
    // even tried.
    EXPECT_EQ(run.var(kPlayer, "v").num(), -1);
    run.click(kVideo.x, kVideo.y);
    EXPECT_EQ(panelLayers(run), kVideoOpen);
    EXPECT_TRUE(run.inst(kPlayer).visible);
    EXPECT_TRUE(run.traced("video").empty());
    run.click(kClose.x, kClose.y);
    // Without a video the close only hides the layers it names.
    EXPECT_EQ(panelLayers(run), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(run.inst(kPlayer).visible);
    EXPECT_EQ(run.engine().liveBuffers(), 0u);
}

// Which layers the panel code names, in the order it names them: a title
// room whose panel layers are named otherwise reports every miss.
TEST(Title, PanelsNameTheirLayersInOrder) {
    std::string data = gt::readText(gt::kGameFile);
    // The quotes belong to the search text, so "Overlay" matches only the full name and not the
    // start of "Overlay_close_button".
    for (const char* l : kPanelLayers)
        data = gt::editRoom(data, "r1_title", "\"" + std::string(l) + "\"",
                            "\"Renamed_" + std::string(l) + "\"");
    gt::DataFolder folder(data);
    GameRun run(folder.gameFile());
    // Returns the layers missed since the last call, as it clears the trace at the end. Each
    // expectation below therefore covers one action alone.
    auto missed = [&] {
        std::vector<std::string> names;
        for (const std::string& line : run.traced("console")) {
            // The search starts one character before the closing quote to find the opening one. In
            // a line of n characters ending in "Video" with its quotes, open is n - 7 and the
            // length taken is 5.
            size_t open = line.rfind('"', line.size() - 2);
            if (line.find("has no layer") != std::string::npos && open != std::string::npos)
                names.push_back(line.substr(open + 1, line.size() - open - 2));
        }
        run.clearTrace();
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(missed(), (Names{"Overlay", "Overlay_close_button", "Credits", "Video"}))
        << "room creation code";
    run.click(kCredits.x, kCredits.y);
    EXPECT_EQ(missed(), (Names{"Overlay", "Overlay_close_button", "Credits"}));
    run.click(kVideo.x, kVideo.y);
    EXPECT_EQ(missed(), (Names{"Overlay", "Overlay_close_button", "Video"}));
    run.click(kClose.x, kClose.y);
    // Closing names the credits layer but not the video layer, which is why the latter stays shown
    // after a video panel is closed.
    EXPECT_EQ(missed(), (Names{"Overlay", "Overlay_close_button", "Credits"}));
    EXPECT_EQ(run.room(), "r1_title");
}

}  // namespace
