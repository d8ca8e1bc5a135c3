// The game's command line as a user types it: --help and --version answer on
// standard output and end with 0, and every long option takes its value
// either as the next argument or after an "=".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "tests/support/game_fixture.h"

namespace {

using gt::Exec;

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAndEndWithZero) {
    struct Case {
        std::vector<std::string> args;
        const char* starts;  // what standard output starts with
        std::vector<const char*> says;
    };
    const Case cases[] = {
        {{"--help"},
         "usage: game [-game FILE] [--headless] [--frames N]",
         {"--help", "--version", "--frames=10", "--screenshot FRAME:FILE.png", "Exit codes: 0"}},
        {{"--headless", "--frames", "3", "--help"}, "usage: game", {"--input FILE"}},
        {{"--help", "--no-such-option"}, "usage: game", {"--trace FILE|-"}},
        {{"--version"}, "game (Taenia solium) ", {}},
        {{"-game", "/nonexistent/game.ios", "--version"}, "game (Taenia solium) ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Exec e = gt::runGame(c.args);
        EXPECT_EQ(e.code, 0) << e.err;
        EXPECT_EQ(e.err, "") << "nothing on standard error";
        EXPECT_EQ(e.out.rfind(c.starts, 0), 0u) << e.out;
        for (const char* s : c.says) EXPECT_NE(e.out.find(s), std::string::npos) << s;
        EXPECT_TRUE(e.out.ends_with("\n"));
    }
    Exec v = gt::runGame({"--version"});
    EXPECT_EQ(gt::linesOf(v.out).size(), 1u) << v.out;
}

// Standard output that cannot take the help or the version (closed, or a
// full device) is said on standard error, and the run ends with 2.
TEST(CommandLine, HelpAndVersionThatCannotBeWrittenSaySo) {
    struct Case {
        const char* option;
        const char* redirect;
        const char* says;
    };
    const Case cases[] = {
        {"--help", ">&-", "game: standard output: cannot write the help (Bad file descriptor)\n"},
        {"--version", ">/dev/full",
         "game: standard output: cannot write the version (No space left on device)\n"},
    };
    gt::DataFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string err = folder.file("err.txt");
        const int status = std::system(
            ("'" + gt::kGameExecutable + "' " + c.option + " " + c.redirect + " 2>'" + err + "'")
                .c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(gt::readText(err), c.says);
    }
}

// One headless run with every long option as OPTION=VALUE writes what the
// same run with OPTION VALUE writes: the same trace, dump and screenshot.
TEST(CommandLine, EveryLongOptionTakesItsValueAfterAnEqualsSignToo) {
    gt::DataFolder folder;
    folder.put("input.txt", "1 move 512 360\n2 click 512 440\n");
    auto run = [&](const std::string& tag, bool equals) {
        auto opt = [&](const std::string& name, const std::string& value) {
            return equals ? std::vector<std::string>{name + "=" + value}
                          : std::vector<std::string>{name, value};
        };
        std::vector<std::string> args{"--headless"};
        for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                 {"-game", folder.gameFile()},
                 {"--frames", "6"},
                 {"--input", folder.file("input.txt")},
                 {"--trace", folder.file(tag + "trace.txt")},
                 {"--dump", "4:" + folder.file(tag + "d4.json")},
                 {"--screenshot", "5:" + folder.file(tag + "s5.png")}}) {
            auto a = opt(name, value);
            args.insert(args.end(), a.begin(), a.end());
        }
        Exec e = gt::runGame(args);
        EXPECT_EQ(e.code, 0) << tag << ": " << e.err;
    };
    run("spaced_", false);
    run("equals_", true);
    const std::string trace = gt::readText(folder.file("equals_trace.txt"));
    EXPECT_EQ(gt::linesOf(trace), (gt::Lines{"0 room r1_title", "3 room r1_title", "5 end"}))
        << "the language button restarts the title";
    EXPECT_EQ(trace, gt::readText(folder.file("spaced_trace.txt")));
    EXPECT_EQ(gt::readText(folder.file("equals_d4.json")),
              gt::readText(folder.file("spaced_d4.json")));
    EXPECT_EQ(gt::Json::parse(gt::readText(folder.file("equals_d4.json")))["frame"].num(), 4);
    EXPECT_EQ(gt::readPng(folder.file("equals_s5.png")).rgba,
              gt::readPng(folder.file("spaced_s5.png")).rgba);
}

}  // namespace
