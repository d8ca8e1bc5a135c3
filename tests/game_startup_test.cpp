// Start-up: Init creates the game's globals once, and every later entry of
// the title screen keeps what the run has set.
#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"

namespace {

using gt::GameRun;
using gt::RunOptions;

constexpr double kStart[2] = {512, 360};     // title: start button
constexpr double kLanguage[2] = {512, 440};  // title: language button
constexpr double kBack[2] = {120, 730};      // main menu: back button

struct FirstValue {
    const char* name;
    double value;
};
const FirstValue kFirstValues[] = {
    {"current_language", 0}, {"num_languages", 2},    {"man_and_pig_seen", 0},
    {"house_01_visited", 0}, {"house_02_visited", 0}, {"house_03_visited", 0},
    {"house_04_visited", 0}, {"house_05_visited", 0}, {"house_06_visited", 0},
    {"house_07_visited", 0}, {"house_08_visited", 0}, {"house_09_visited", 0},
    {"house_10_visited", 0},
};

// Makes a value of another type fail loudly in these tests, with its contents in the message,
// before num() is read from it.
double num(const eng::Value& v) {
    if (!v.isNumber()) throw std::runtime_error("not a number: " + v.debugString());
    return v.num();
}

TEST(Startup, InitRunsFirstAndCreatesTheGlobals) {
    RunOptions o;
    o.recordEvents = true;
    GameRun run(o);
    // Guards the two index reads below; a plain EXPECT would go on and read past the end.
    ASSERT_GE(run.ran().size(), 2u);
    EXPECT_EQ(run.ran()[0].entry, gt::entry("Init", eng::EventKind::PreCreate));
    EXPECT_EQ(run.ran()[1].entry, gt::entry("Init", eng::EventKind::Create));
    for (const FirstValue& g : kFirstValues) EXPECT_EQ(num(run.global(g.name)), g.value) << g.name;
    // Init does not create previous_room, so it is still unset and not 0.
    EXPECT_FALSE(run.global("previous_room").isSet());
    // Three more frames must leave the value as it was.
    run.idle(3);
    EXPECT_EQ(num(run.global("num_languages")), 2);
}

TEST(Startup, GlobalsThatExistKeepWhateverTheyHold) {
    RunOptions o;
    // These are in place before Init runs. What counts is that a global exists, not its type: the
    // string in house_07_visited stays, while house_02_visited and num_languages, which are not
    // given, get their first values.
    o.globals = {{"current_language", 1},
                 {"man_and_pig_seen", 1},
                 {"house_03_visited", 1},
                 {"house_07_visited", "a string"}};
    GameRun run(o);
    EXPECT_EQ(num(run.global("current_language")), 1);
    EXPECT_EQ(num(run.global("man_and_pig_seen")), 1);
    EXPECT_EQ(num(run.global("house_03_visited")), 1);
    ASSERT_TRUE(run.global("house_07_visited").isString());
    EXPECT_EQ(run.global("house_07_visited").str(), "a string");
    EXPECT_EQ(num(run.global("house_02_visited")), 0);
    EXPECT_EQ(num(run.global("num_languages")), 2);
    EXPECT_EQ(run.inst(101001).imageIndex, 1) << "the title shows the kept language";
}

TEST(Startup, EnteringTheTitleAgainKeepsEveryGlobal) {
    GameRun run;
    run.click(kLanguage[0], kLanguage[1]);
    // The language is now 1 and, like the marks set below, differs from its first value of 0, so
    // creating the globals anew would show.
    ASSERT_EQ(num(run.global("current_language")), 1);
    // What the village leaves behind.
    run.setGlobal("house_01_visited", 1);
    run.setGlobal("house_10_visited", 1);

    run.click(kStart[0], kStart[1]);
    ASSERT_EQ(run.room(), "r2_main_menu");
    run.click(kBack[0], kBack[1]);
    ASSERT_EQ(run.room(), "r1_title");
    EXPECT_EQ(num(run.global("current_language")), 1);
    EXPECT_EQ(num(run.global("man_and_pig_seen")), 1);
    EXPECT_EQ(num(run.global("house_01_visited")), 1);
    EXPECT_EQ(num(run.global("house_10_visited")), 1);
    // This house was not marked by the test and must not gain a mark on the way.
    EXPECT_EQ(num(run.global("house_05_visited")), 0);

    run.click(kLanguage[0], kLanguage[1]);  // restarts the room that holds Init
    EXPECT_EQ(num(run.global("current_language")), 0);
    // The switch itself turned the language from 1 back to 0, so that one change is expected; the
    // marks must survive the restart.
    EXPECT_EQ(num(run.global("house_01_visited")), 1);
    EXPECT_EQ(num(run.global("man_and_pig_seen")), 1);
    EXPECT_EQ(num(run.global("num_languages")), 2);
    EXPECT_FALSE(run.global("previous_room").isSet());
}

}  // namespace
