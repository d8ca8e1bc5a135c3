// Headless runs end to end: exit codes and what the trace says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/runner.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_fixture.h"

namespace {

using fx::EventKind;
using fx::Instance;
using fx::TestGame;

// A headless run of the game's data file for `frames` frames, tracing into
// trace.txt beside it.
eng::RunConfig headlessRun(const TestGame& g, int frames) {
    eng::RunConfig cfg;
    cfg.gameFile = g.dataFile();
    cfg.headless = true;
    cfg.frames = frames;
    cfg.traceFile = g.dir() + "/trace.txt";
    return cfg;
}

struct RunCase {
    const char* name;
    eng::EventFn step;
    int exitCode;
    std::vector<std::string> traceLines;  // each must appear in the trace
    std::string lastLine;
};

void PrintTo(const RunCase& c, std::ostream* o) { *o << c.name; }

class EngineRun : public ::testing::TestWithParam<RunCase> {};

// Counts frames in "count"; the case's Step acts on the third frame (2).
// Game End traces an address: its line carries the last frame that ran.
TEST_P(EngineRun, ExitCodeAndTrace) {
    static eng::EventFn step;
    step = GetParam().step;
    TestGame g;
    g.object("a",
             {{EventKind::Create, [](Instance& self, Instance&) { self[fx::var("count")] = 0; }},
              {EventKind::Step,
               [](Instance& self, Instance& other) {
                   if (self[fx::var("count")].num() == 2) step(self, other);
                   self[fx::var("count")] += 1;
               }},
              {EventKind::GameEnd, [](Instance&, Instance&) {
                   fx::call("url_open", {"https://documents.invalid/end.pdf"});
               }}});
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0");
    g.write(g.text());

    const eng::RunConfig cfg = headlessRun(g, 5);
    EXPECT_EQ(eng::runGame(cfg, g.dir(), TestGame::init()), GetParam().exitCode);

    std::ifstream in(cfg.traceFile);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_FALSE(lines.empty());
    for (const std::string& want : GetParam().traceLines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << "no line: " << want;
    EXPECT_EQ(lines.back(), GetParam().lastLine);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EngineRun,
    ::testing::Values(
        RunCase{"AllFrames",
                [](Instance&, Instance&) {},
                0,
                {"0 room r1", "4 url https://documents.invalid/end.pdf"},
                "4 end"},
        RunCase{"GameEnd",
                [](Instance&, Instance&) { fx::call("game_end"); },
                0,
                {"2 url https://documents.invalid/end.pdf"},
                "2 end"},
        RunCase{
            "UrlOnlyTraced",
            [](Instance&, Instance&) { fx::call("url_open", {"https://documents.invalid/a.pdf"}); },
            0,
            {"2 url https://documents.invalid/a.pdf"},
            "4 end"},
        RunCase{
            "Fatal",
            [](Instance& self, Instance&) { self.get(fx::var("never")); },
            1,
            {"2 error variable never of instance 100001 (a) read before it was set (in a_Step)"},
            "2 end"}),
    [](const auto& info) { return std::string(info.param.name); });

void paintWindow(double colour) {
    fx::call("draw_set_colour", {colour});
    fx::call("draw_rectangle", {0, 0, 1023, 767, false});
}

std::string g_drawChange;  // what the red room's Draw asks for on frame 2

void redDraw(Instance& self, Instance&) {
    paintWindow(255);
    if (self[fx::var("count")].num() == 2) {
        if (g_drawChange == "room_goto")
            fx::call("room_goto", {1});
        else
            fx::call("game_end");
    }
    self[fx::var("count")] += 1;
}

// A change asked for in a Draw event ends the drawing: that frame is not
// screenshotted, the next drawn one is (the new room's), and after a game
// end there is none.
TEST(EngineRunScreenshots, AFrameWhoseDrawAsksForAChangeIsNotShot) {
    struct Case {
        const char* change;
        bool shotOfFrame2;  // written at all
    };
    for (const Case c : {Case{"room_goto", true}, Case{"game_end", false}}) {
        SCOPED_TRACE(c.change);
        g_drawChange = c.change;
        TestGame g;
        g.object("red", {{EventKind::Create,
                          [](Instance& self, Instance&) { self[fx::var("count")] = 0; }},
                         {EventKind::Draw, redDraw}});
        g.object("green", {{EventKind::Draw, [](Instance&, Instance&) { paintWindow(255 << 8); }}});
        g.room("r1", "layer \"L\" depth 0\ninstance 100001 red layer \"L\" at 0 0");
        g.room("r2", "layer \"L\" depth 0\ninstance 100002 green layer \"L\" at 0 0");
        g.write(g.text());

        eng::RunConfig cfg = headlessRun(g, 5);
        cfg.screenshots = {{1, g.dir() + "/s1.png"}, {2, g.dir() + "/s2.png"}};
        EXPECT_EQ(eng::runGame(cfg, g.dir(), TestGame::init()), 0);
        EXPECT_EQ(gt::pixel(gt::readPng(g.dir() + "/s1.png"), 500, 400), (gt::Rgb{255, 0, 0}));
        if (c.shotOfFrame2)
            EXPECT_EQ(gt::pixel(gt::readPng(g.dir() + "/s2.png"), 500, 400), (gt::Rgb{0, 255, 0}));
        else
            EXPECT_FALSE(std::filesystem::exists(g.dir() + "/s2.png"));
        std::string trace = gt::readText(cfg.traceFile);
        EXPECT_EQ(trace, c.shotOfFrame2 ? "0 room r1\n2 room r2\n4 end\n" : "0 room r1\n2 end\n");
    }
}

// --- outputs that fail while the game runs

std::string g_scratch;  // a folder the game's Step takes away on frame 2
std::string g_traceSeen;
int g_readerFd = -1;  // a pipe's reader the game's Step closes on frame g_closeReaderAt
int g_closeReaderAt = -1;
bool g_readsTrace = true;  // frame 3 reads the trace file so far (into g_traceSeen)

void outputsStep(Instance& self, Instance&) {
    double n = self[fx::var("count")].num();
    fx::call("url_open", {"https://documents.invalid/" + eng::toString(n) + ".pdf"});
    if (n == g_closeReaderAt) ::close(g_readerFd);
    if (n == 2 && !g_scratch.empty()) std::filesystem::remove_all(g_scratch);
    if (n == 3 && g_readsTrace) g_traceSeen = gt::readText(fx::game().dir() + "/trace.txt");
    self[fx::var("count")] += 1;
}

struct Outputs {
    TestGame game;
    eng::RunConfig cfg;
    Outputs() {
        game.object("a", {{EventKind::Create,
                           [](Instance& self, Instance&) { self[fx::var("count")] = 0; }},
                          {EventKind::Step, outputsStep}});
        game.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0");
        game.write(game.text());
        cfg.gameFile = game.dataFile();
        cfg.headless = true;
        cfg.frames = 6;
        g_scratch.clear();
        g_traceSeen.clear();
    }
    int run(std::string& err) {
        testing::internal::CaptureStderr();
        int code = eng::runGame(cfg, game.dir(), TestGame::init());
        err = testing::internal::GetCapturedStderr();
        return code;
    }
    // Runs with the trace on standard output, a pipe whose reader is gone
    // from the start (-1) or goes in the Step of frame closeReaderAt.
    int runIntoPipe(int closeReaderAt, std::string& err) {
        cfg.traceFile = "-";
        int fds[2];
        if (pipe(fds) != 0) return -1;
        if (closeReaderAt < 0) ::close(fds[0]);
        g_readerFd = fds[0];
        g_closeReaderAt = closeReaderAt;
        g_readsTrace = false;
        fflush(stdout);
        int saved = dup(1);
        dup2(fds[1], 1);
        ::close(fds[1]);
        int code = run(err);
        dup2(saved, 1);
        ::close(saved);
        g_closeReaderAt = -1;
        g_readsTrace = true;
        return code;
    }
};

// Each trace line is handed to the system as it is written: a frame sees
// every line of the frames before it in the file (a crash would keep them).
TEST(EngineRunOutputs, TheTraceIsWrittenLineByLine) {
    Outputs o;
    o.cfg.traceFile = o.game.dir() + "/trace.txt";
    std::string err;
    EXPECT_EQ(o.run(err), 0) << err;
    EXPECT_EQ(g_traceSeen,
              "0 room r1\n0 url https://documents.invalid/0.pdf\n1 url "
              "https://documents.invalid/1.pdf\n2 url https://documents.invalid/2.pdf\n3 url "
              "https://documents.invalid/3.pdf\n");
}

// A dump or screenshot that cannot be written when its frame comes ends the
// run with exit code 1 and a message naming the file; the trace says so and
// ends with the last frame that ran.
TEST(EngineRunOutputs, AnOutputThatCannotBeWrittenEndsTheRunWithOne) {
    struct Case {
        const char* what;
        bool dump;
    };
    for (const Case c : {Case{"dump", true}, Case{"screenshot", false}}) {
        SCOPED_TRACE(c.what);
        Outputs o;
        g_scratch = o.game.dir() + "/out";
        std::filesystem::create_directory(g_scratch);
        const std::string file = g_scratch + "/x" + (c.dump ? ".json" : ".png");
        (c.dump ? o.cfg.dumps : o.cfg.screenshots).push_back({3, file});
        o.cfg.traceFile = o.game.dir() + "/trace.txt";
        std::string err;
        EXPECT_EQ(o.run(err), 1);
        const std::string says =
            file + ": cannot write the " + c.what + " (No such file or directory)";
        EXPECT_NE(err.find("game: " + says), std::string::npos) << err;
        gt::Lines trace = gt::linesOf(gt::readText(o.cfg.traceFile));
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(trace[trace.size() - 2], "3 error " + says);
        EXPECT_EQ(trace.back(), "3 end");
    }
}

// A trace that stops taking lines (a full device, a pipe nobody reads any
// more) ends the run with exit code 1 and says which trace.
TEST(EngineRunOutputs, ATraceThatCannotBeWrittenEndsTheRunWithOne) {
    {
        Outputs o;
        o.cfg.traceFile = "/dev/full";
        std::string err;
        EXPECT_EQ(o.run(err), 1);
        EXPECT_NE(err.find("game: /dev/full: cannot write the trace (No space left on device)"),
                  std::string::npos)
            << err;
    }
    {
        // Standard output as a pipe whose reader has gone.
        Outputs o;
        std::string err;
        EXPECT_EQ(o.runIntoPipe(/*closeReaderAt=*/-1, err), 1);
        EXPECT_NE(err.find("game: standard output: cannot write the trace (Broken pipe)"),
                  std::string::npos)
            << err;
    }
    {
        // Its reader goes in the last frame, after that frame's lines: only
        // the end line is lost, and that too ends the run with 1.
        Outputs o;
        std::string err;
        EXPECT_EQ(o.runIntoPipe(int(o.cfg.frames) - 1, err), 1);
        EXPECT_EQ(err, "game: standard output: cannot write the trace (Broken pipe)\n");
    }
}

TEST(EngineRunRefuses, BrokenGameDataWithExitCode2) {
    TestGame g;
    g.room("r1", "layer \"L\" depth 0");
    g.write(
        "ios 1\ngame speed 60 first_room r1\nroom r1\nlayer \"L\" depth 0\ninstance 100001 ghost "
        "layer \"L\" at 0 "
        "0\nend\n");
    eng::RunConfig cfg;
    cfg.gameFile = g.dataFile();
    cfg.headless = true;
    cfg.frames = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(eng::runGame(cfg, g.dir(), TestGame::init()), 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(g.dataFile() + ":5: instance 100001: unknown object ghost"),
              std::string::npos)
        << err;
}

}  // namespace
