// How the game executable ends when something is wrong: a bad command line,
// input script or game data file ends it with 2 before it starts, a fatal
// run-time error with 1; each with a message that says what and where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using gt::DataFolder;
using gt::Exec;

void expectNoCrash(const Exec& e) {
    EXPECT_EQ(e.signal, 0) << "ended by signal " << e.signal << "\n" << e.err;
}

TEST(HeadlessErrors, ABadCommandLineEndsWithTwoAndTheUsage) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--headless", "--frames", "ten"}, "bad --frames \"ten\""},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--headless", "--bounce"}, "unknown option \"--bounce\""},
        {{"--headless", "--dump", "12"}, "--dump needs FRAME:FILE"},
        {{"--headless", "--screenshot", "x:shot.png"}, "bad --screenshot frame \"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Exec e = gt::runGame(c.args);
        expectNoCrash(e);
        EXPECT_EQ(e.code, 2);
        EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
        EXPECT_NE(e.err.find("usage: game"), std::string::npos) << e.err;
    }
}

TEST(HeadlessErrors, ABadInputScriptNamesItsLine) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"1 move 10 10\n2 jump 3 4\n", ":2: unknown command \"jump\""},
        {"# a comment\n\nmove 10 10\n", ":3: expected a frame number first"},
        {"1 click 10\n", ":1: click takes 2 arguments"},
        {"1 key_down enter\n", ":1: unknown key \"enter\""},
        {"1 move 10 ten\n", ":1: bad coordinate \"ten\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        DataFolder folder;
        Exec e = gt::play(folder, 5, c.script);
        expectNoCrash(e);
        EXPECT_EQ(e.code, 2);
        EXPECT_NE(e.err.find(folder.file("input.txt") + c.says), std::string::npos) << e.err;
    }
}

TEST(HeadlessErrors, ABrokenGameDataFileNamesTheFileAndTheLine) {
    const std::string data = gt::readText(gt::kGameFile);
    struct Case {
        const char* line;  // the start of the line to break
        const char* from;
        const char* to;
        const char* says;
    };
    const Case cases[] = {
        {"room r2_main_menu ", "room r2_main_menu size 1024 768",
         "room r2_main_menu size 1024 tall", "bad room height \"tall\""},
        {"instance 100228 ", "100228 o2_main_menu_speech_bubble", "100228 o2_no_such_object",
         "instance 100228: unknown object o2_no_such_object"},
        {"sprite spr_button_close ", "sprite spr_button_close frames 2",
         "sprite spr_button_close frames 0", "frame count 0 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::string broken = gt::replaceOnce(data, c.from, c.to);
        DataFolder folder(broken);
        Exec e = gt::play(folder, 5, "");
        expectNoCrash(e);
        EXPECT_EQ(e.code, 2);
        const std::string where =
            folder.gameFile() + ":" + std::to_string(gt::lineOf(broken, c.line)) + ": ";
        EXPECT_NE(e.err.find(where + c.says), std::string::npos)
            << "expected " << where << c.says << "\n"
            << e.err;
    }
    Exec e = gt::runGame({"--headless", "-game", "/nonexistent/game.ios", "--frames", "3"});
    expectNoCrash(e);
    EXPECT_EQ(e.code, 2);
    EXPECT_NE(e.err.find("/nonexistent/game.ios"), std::string::npos) << e.err;
}

// A main menu without the speech bubble: on the second entry the figure's
// Create cannot hide it.
TEST(HeadlessErrors, AFatalRunTimeErrorEndsWithOneNamingTheCodeEntry) {
    const std::string data = gt::readText(gt::kGameFile);
    const int line = gt::lineOf(data, "instance 100228 ");
    std::string broken = data;
    size_t at = 0;
    for (int l = 1; l < line; ++l) at = broken.find('\n', at) + 1;
    broken.erase(at, broken.find('\n', at) + 1 - at);
    DataFolder folder(broken);

    Exec e = gt::play(folder, 20, "2 click 512 360\n6 click 120 730\n10 click 512 360\n");
    expectNoCrash(e);
    EXPECT_EQ(e.code, 1);
    const std::string entry = gt::entry("o2_main_menu_man_and_pig", eng::EventKind::Create);
    EXPECT_NE(e.err.find("instance 100228"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find(entry), std::string::npos) << e.err;
    gt::Lines trace = gt::linesOf(gt::readText(folder.file("trace.txt")));
    gt::Lines errors = gt::withWord(trace, "error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("11 error ")) << errors[0];
    EXPECT_NE(errors[0].find(entry), std::string::npos) << errors[0];
    EXPECT_EQ(trace.back(), "11 end");
}

}  // namespace
