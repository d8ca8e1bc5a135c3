// The frame-grab video player: the title screen's intro video, driven by the
// video and close buttons and the space and escape keys, and the video
// extension's demo object in a room of its own. The clips are made with
// ffmpeg when the suite runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using gt::DataFolder;
using gt::GameRun;

// Runs the real game data with a chosen clip as the intro video, works the player by clicks and
// keys, and reads the outcome from the player instance's variables, the engine's counts of open
// videos, buffers and surfaces, the trace and the pixels on screen. VideoPlayer is the shared
// fixture: it skips its tests when the clips could not be made, and withIntro prepares the data
// folder that has to be in place before a GameRun is built on it. VideoExample reuses that check
// but builds the folder and the run itself, with the demo object in the first room. Several tests
// clear the trace first, so that the lines compared come from one action.
constexpr int kPlayer = 101008;
// This point and the three below lie inside the area the playing picture covers, so the clicks on
// close and language made during play also show that the picture does not hold them back.
constexpr double kVideoButton[2] = {512, 600};
constexpr double kCloseButton[2] = {800, 176};
constexpr double kCreditsButton[2] = {512, 520};
constexpr double kLanguageButton[2] = {512, 440};

class VideoPlayer : public ::testing::Test {
protected:
    // The clips depend on ffmpeg, so a machine that cannot make them skips these tests with the
    // reason instead of failing them.
    void SetUp() override {
        if (!gt::clips().whyNot.empty()) GTEST_SKIP() << gt::clips().whyNot;
    }

    // The built game data in a folder of its own, with `clip` as the intro video.
    static std::unique_ptr<DataFolder> withIntro(const std::string& clip) {
        // The caller owns the folder and keeps it in a local declared before the run, so it is
        // destroyed after the run that reads from it.
        auto f = std::make_unique<DataFolder>();
        f->copyIn(clip, "media_intro.webm");
        return f;
    }

    // Read from the instance on each call, because a restart of the title opens the video anew and
    // the number may then differ.
    static double handle(GameRun& run) { return run.var(kPlayer, "v").num(); }

    // Takes a new picture of the screen on each call; to compare several points of one frame, grab
    // the image once, as areaEmpty does.
    static gt::Rgb at(GameRun& run, int x, int y) { return gt::pixel(run.screen(), x, y); }

    // The video area shows nothing but what lies under it: the overlay
    // backdrop looks the same inside and outside it.
    static bool areaEmpty(GameRun& run) {
        // Two points inside the video area, near opposite corners, are compared with one outside
        // it at 100, 100. The test needs the overlay to be shown, as its backdrop is what makes
        // them equal.
        plat::Image img = run.screen();
        return gt::pixel(img, 300, 200) == gt::pixel(img, 100, 100) &&
               gt::pixel(img, 700, 600) == gt::pixel(img, 100, 100);
    }
};

TEST_F(VideoPlayer, OpensTheIntroAndLeavesItStopped) {
    auto folder = withIntro(gt::clips().moving);
    GameRun run(folder->gameFile());
    const double v = handle(run);
    ASSERT_TRUE(run.engine().video().exists(v));
    EXPECT_FALSE(run.engine().video().isPlaying(v));
    EXPECT_EQ(run.var(kPlayer, "fname").str(), folder->file("media_intro.webm"));
    EXPECT_EQ(run.var(kPlayer, "w").num(), 320);
    EXPECT_EQ(run.var(kPlayer, "h").num(), 240);
    EXPECT_EQ(run.var(kPlayer, "chan").num(), 8);
    // No surface exists yet: -1 marks that, and one is made only when the player draws.
    EXPECT_EQ(run.var(kPlayer, "surf").num(), -1);
    EXPECT_EQ(run.var(kPlayer, "is_playing").num(), 0);
    eng::Engine::Buffer* buf = run.engine().buffer(run.var(kPlayer, "buff").whole());
    ASSERT_NE(buf, nullptr);
    // Width times height times chan: 320 * 240 * 8 = 614400.
    EXPECT_EQ(buf->size, 614400u);
    // Reading the last byte shows that the buffer reaches its full size and is still zero there
    // before a frame is grabbed.
    EXPECT_EQ(buf->data[buf->size - 1], 0);
    // The trace holds the add line alone, path and handle, so the video was opened once and not
    // played.
    EXPECT_EQ(run.traced("video"),
              std::vector<std::string>{"add \"" + folder->file("media_intro.webm") + "\" " +
                                       std::to_string(static_cast<int>(v))});

    // Ten frames pass so that a player which starts on its own a little later would be noticed.
    run.idle(10);
    EXPECT_FALSE(run.engine().video().isPlaying(v));
    EXPECT_EQ(run.var(kPlayer, "is_playing").num(), 0);
    EXPECT_EQ(run.engine().liveSurfaces(), 0u) << "the hidden player draws nothing";
    run.key(eng::key::Space);  // the panel is closed: nothing starts
    EXPECT_FALSE(run.engine().video().isPlaying(v));
    run.key(eng::key::Escape);  // but the keys reach the hidden player
    EXPECT_EQ(run.engine().video().openCount(), 0u);
    EXPECT_EQ(run.engine().liveBuffers(), 0u);
}

TEST_F(VideoPlayer, VideoButtonPlaysItStretchedIntoTheCentre) {
    auto folder = withIntro(gt::clips().red);
    GameRun run(folder->gameFile());
    const double v = handle(run);
    run.click(kVideoButton[0], kVideoButton[1]);
    EXPECT_TRUE(run.engine().video().isPlaying(v));
    EXPECT_TRUE(run.inst(kPlayer).visible);
    // A few frames let the player grab a picture and make its surface before either is looked at.
    run.idle(3);
    EXPECT_EQ(run.var(kPlayer, "is_playing").num(), 1);
    eng::Engine::Surface* s = run.engine().surface(run.var(kPlayer, "surf").whole());
    ASSERT_NE(s, nullptr);
    // The surface keeps the clip's own size; the enlargement happens when it is drawn to the
    // screen.
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 240);

    plat::Image img = run.screen();
    // The picture is shown at twice its size, 640 by 480, around the middle at 512, 384. It
    // therefore covers x from 192 to 831 and y from 144 to 623, and these points are its four
    // corners and one inside.
    for (auto [x, y] : {std::pair{192, 144}, {831, 144}, {192, 623}, {831, 623}, {512, 300}})
        EXPECT_TRUE(gt::reddish(gt::pixel(img, x, y))) << x << "," << y;
    // One pixel beyond each of the four edges, which catches a picture that is shifted or too
    // large by a single pixel.
    for (auto [x, y] : {std::pair{191, 300}, {832, 300}, {500, 143}, {500, 624}})
        EXPECT_FALSE(gt::reddish(gt::pixel(img, x, y))) << x << "," << y;
}

TEST_F(VideoPlayer, SpacePausesOnTheLastGrabbedFrameAndResumes) {
    // The moving clip is needed here: with the red one, a paused picture and a playing one would
    // look alike.
    auto folder = withIntro(gt::clips().moving);
    GameRun run(folder->gameFile());
    run.click(kVideoButton[0], kVideoButton[1]);
    gt::expectSpacePausesAndResumes(run, kPlayer, {{300, 200}, {512, 384}});
}

// A clip of 30 frames a second in a game of 60: every other game frame
// shows the video frame it showed before, and is not drawn again; a frame
// is drawn exactly when its picture differs from the one before.
TEST_F(VideoPlayer, AFrameBetweenTwoVideoFramesIsNotDrawnAgain) {
    auto folder = withIntro(gt::clips().moving);
    GameRun run(folder->gameFile());
    run.click(kVideoButton[0], kVideoButton[1]);
    run.idle(2);
    plat::Image before = run.screen();
    int drawn = 0, kept = 0;
    for (int f = 0; f < 30; ++f) {
        // The counter is read just before a single frame, so a change tells whether that frame was
        // drawn.
        const uint64_t n = run.engine().renderer().drawCounts().drawn;
        run.idle(1);
        plat::Image now = run.screen();
        const bool drew = run.engine().renderer().drawCounts().drawn != n;
        // Checks both directions: a new picture that was not drawn fails, and so does drawing the
        // same picture again.
        EXPECT_EQ(drew, now.rgba != before.rgba) << "frame " << f;
        (drew ? drawn : kept) += 1;
        before = std::move(now);
    }
    // Thirty game frames span about 15 video frames, so about 15 are drawn and 15 kept. The bound
    // of 13 leaves room for the clock to fall unevenly at either end.
    EXPECT_GE(drawn, 13);
    EXPECT_GE(kept, 13);
}

TEST_F(VideoPlayer, CloseStopsTheVideoAndHidesOnlyThePlayer) {
    auto folder = withIntro(gt::clips().moving);
    GameRun run(folder->gameFile());
    const std::string h = std::to_string(static_cast<int>(handle(run)));
    run.click(kVideoButton[0], kVideoButton[1]);
    run.idle(3);
    run.click(kCloseButton[0], kCloseButton[1]);
    EXPECT_FALSE(run.engine().video().isPlaying(handle(run)));
    EXPECT_FALSE(run.inst(kPlayer).visible);
    EXPECT_FALSE(run.shown("Overlay"));
    EXPECT_FALSE(run.shown("Overlay_close_button"));
    EXPECT_TRUE(run.shown("Video")) << "the close leaves the video layer shown";

    run.click(kCreditsButton[0], kCreditsButton[1]);
    EXPECT_TRUE(run.shown("Credits"));
    EXPECT_TRUE(run.shown("Video"));

    run.click(kVideoButton[0], kVideoButton[1]);  // again, through the credits
    EXPECT_TRUE(run.engine().video().isPlaying(handle(run)));
    // Closing stops the video but does not delete it: the second play uses the same handle, with
    // no second add.
    EXPECT_EQ(run.traced("video"),
              (std::vector<std::string>{"add \"" + folder->file("media_intro.webm") + "\" " + h,
                                        "play " + h, "stop " + h, "play " + h}));
}

TEST_F(VideoPlayer, EscapeReleasesEverythingUntilTheTitleStartsAgain) {
    auto folder = withIntro(gt::clips().red);
    GameRun run(folder->gameFile());
    const double v = handle(run);
    const std::string h = std::to_string(static_cast<int>(v));
    run.click(kVideoButton[0], kVideoButton[1]);
    run.idle(3);
    // Makes sure there is a surface to release, so that the count of 0 after Escape has a meaning.
    ASSERT_EQ(run.engine().liveSurfaces(), 1u);
    run.clearTrace();

    run.key(eng::key::Escape);
    EXPECT_EQ(run.engine().video().openCount(), 0u);
    EXPECT_EQ(run.engine().liveBuffers(), 0u);
    EXPECT_EQ(run.engine().liveSurfaces(), 0u);
    // The order matters: the video is stopped before it is deleted.
    EXPECT_EQ(run.traced("video"), (std::vector<std::string>{"stop " + h, "delete " + h}));
    EXPECT_EQ(run.room(), "r1_title");
    EXPECT_TRUE(run.traced("room").empty());
    EXPECT_EQ(handle(run), v) << "the handle keeps its value";
    EXPECT_TRUE(areaEmpty(run));

    // Every control is tried again on the released player. Its handle still holds the old number,
    // so the code may not take a handle other than -1 as proof of an open video.
    run.clearTrace();
    run.click(kCloseButton[0], kCloseButton[1]);
    run.click(kVideoButton[0], kVideoButton[1]);
    run.key(eng::key::Space);
    run.key(eng::key::Escape);
    run.idle(3);
    EXPECT_TRUE(run.traced("video").empty()) << "nothing is left to play, pause or release";
    EXPECT_EQ(run.engine().liveSurfaces(), 0u);
    // The video button still shows the player instance; it just has no picture to draw.
    EXPECT_TRUE(run.inst(kPlayer).visible);
    EXPECT_TRUE(areaEmpty(run));

    // The language switch restarts the title, whose new player opens the intro again. This is the
    // way back after Escape.
    run.click(kLanguageButton[0], kLanguageButton[1]);
    EXPECT_EQ(run.engine().video().openCount(), 1u);
    EXPECT_TRUE(run.engine().video().exists(handle(run)));
}

TEST_F(VideoPlayer, GameEndReleasesEverything) {
    auto folder = withIntro(gt::clips().moving);
    GameRun run(folder->gameFile());
    const std::string h = std::to_string(static_cast<int>(handle(run)));
    run.click(kVideoButton[0], kVideoButton[1]);
    run.idle(3);
    run.clearTrace();
    // Ends the game directly while the video plays, with no key or close click before it, so the
    // release has to come from the end of the game itself.
    run.engine().end();
    EXPECT_EQ(run.traced("video"), (std::vector<std::string>{"stop " + h, "delete " + h}));
    EXPECT_EQ(run.engine().video().openCount(), 0u);
    EXPECT_EQ(run.engine().liveBuffers(), 0u);
    EXPECT_EQ(run.engine().liveSurfaces(), 0u);
}

TEST_F(VideoPlayer, FilesThatAreNoVideoLeaveAnEmptyPlayerAndSayWhy) {
    // Another clip the game could be made to play: a playlist below names it.
    DataFolder other;
    other.copyIn(gt::clips().red, "elsewhere.mkv");
    // The playlist names the other clip twice, by its full path and by a path relative to the
    // game's folder, so following either of them would show up as an opened video.
    const std::string playlist =
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n"
        "#EXTINF:0.5,\n" +
        other.file("elsewhere.mkv") + "\n#EXTINF:0.5,\n../" +
        fs::path(other.file("")).parent_path().filename().string() +
        "/elsewhere.mkv\n#EXT-X-ENDLIST\n";
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;  // null: no file
        const char* says;                                   // the console's reason; null: silent
    };
    // The returned function holds its own copy of the text, because it is stored in the table and
    // called long after this call has returned.
    auto bytes = [](std::string b) {
        return [b](const std::string& path) { std::ofstream(path, std::ios::binary) << b; };
    };
    // The kinds of path that are not regular files have to be recognised before they are opened
    // for reading: opening a FIFO that nobody writes to would block, and the game would hang at
    // its start.
    const Case cases[] = {
        {"missing", nullptr, nullptr},
        {"empty", bytes(""), ": the file is empty"},
        {"not a video", bytes("this is not a webm file\n"), ": not a WebM video: "},
        {"a playlist naming another clip", bytes(playlist), ": not a WebM video: "},
        {"a directory", [](const std::string& p) { fs::create_directory(p); },
         ": not a regular file: a directory"},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         ": not a regular file: a FIFO"},
        {"a link to itself", [](const std::string& p) { fs::create_symlink(p, p); },
         ": not a regular file: a loop of symbolic links"},
        {"a dangling link", [](const std::string& p) { fs::create_symlink(p + ".gone", p); },
         ": not a regular file: a symbolic link to nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        const std::string path = folder.file("media_intro.webm");
        // The path is filled before the run is built, because the title opens the intro as it
        // starts.
        if (c.make) c.make(path);
        GameRun run(folder.gameFile());
        EXPECT_EQ(handle(run), -1);
        std::vector<std::string> console = run.traced("console");
        // A missing intro is a normal case and must not be reported.
        if (!c.says) {
            EXPECT_TRUE(console.empty()) << console[0];
        } else {
            ASSERT_EQ(console.size(), 1u);
            const std::string start = "cannot open video '" + path + "'" + c.says;
            // Only the start is compared, as a reason ending in a colon is followed by further
            // detail.
            EXPECT_EQ(console[0].substr(0, start.size()), start) << console[0];
            EXPECT_NE(console[0].find("; the player stays empty"), std::string::npos) << console[0];
        }
        // There may be no line at all or only the refused add; a clip reached through the playlist
        // would leave a different line.
        for (const std::string& line : run.traced("video"))
            EXPECT_EQ(line, "add \"" + path + "\" -1") << "nothing else is opened";
        EXPECT_EQ(run.engine().video().openCount(), 0u);
        EXPECT_EQ(run.engine().liveBuffers(), 0u);
        run.click(kVideoButton[0], kVideoButton[1]);
        run.idle(2);
        EXPECT_TRUE(run.alive());
        EXPECT_TRUE(run.shown("Video"));
        EXPECT_TRUE(run.inst(kPlayer).visible);
        EXPECT_TRUE(areaEmpty(run));
        // Both keys reach a player whose handle is -1 and must do nothing, neither ending the run
        // nor leaving the room.
        run.key(eng::key::Space);
        run.key(eng::key::Escape);
        EXPECT_EQ(run.engine().liveSurfaces(), 0u);
        EXPECT_EQ(run.room(), "r1_title");
    }
}

// Intros that would take long to read: the game starts at once, says why
// the player stays empty or why the video ended early, and ends normally.
TEST_F(VideoPlayer, AnIntroOfGigabytesOfZerosNeitherHoldsUpTheGameNorStopsIt) {
    const std::string clip = gt::readText(gt::clips().moving);
    // Splits the clip at the first such mark: what comes before it serves as the header alone,
    // without a picture.
    const size_t cluster = clip.find("\x1f\x43\xb6\x75");
    ASSERT_NE(cluster, std::string::npos);
    struct Case {
        const char* name;
        std::string bytes;
        long long size;      // zeros after the bytes, up to this size
        const char* script;  // the video button, to play it
        std::string says;    // in a console line
    };
    // The first two files have 3 GiB, below the 4 GiB limit, so they pass the check of size and
    // run into the limit on reading: one while opening, the other during play. The third has 5
    // GiB, 5368709120 bytes, and is refused by its size alone.
    const Case cases[] = {
        {"its header, then zeros", clip.substr(0, cluster), 3LL << 30, "",
         "': no picture in its first 16 MiB (the most read to open a video)"},
        {"its first 4 KB, then zeros", clip.substr(0, 4096), 3LL << 30, "2 click 512 600\n",
         "' ends early: more than 16 MiB read for one frame (the file is damaged)"},
        {"grown past the largest video", clip, 5LL << 30, "",
         "': the file is too large (5368709120 bytes; a video is at most 4 GiB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        folder.put("media_intro.webm", c.bytes);
        const std::string path = folder.file("media_intro.webm");
        // Truncating to a larger size extends the file with zeros without writing them, so
        // gigabytes cost neither time nor much disk space.
        ASSERT_EQ(::truncate(path.c_str(), off_t(c.size)), 0);
        gt::Exec e = gt::play(folder, 30, c.script);
        EXPECT_EQ(e.code, 0) << e.err;
        const gt::Lines trace = gt::linesOf(gt::readText(folder.file("trace.txt")));
        const gt::Lines console = gt::withWord(trace, "console");
        // The reason begins with the quote that closes the path, so the two are simply joined. Any
        // console line may carry it, since the same check serves refusals and videos that end
        // early.
        EXPECT_TRUE(std::any_of(console.begin(), console.end(), [&](const std::string& line) {
            return line.find("video '" + path + c.says) != std::string::npos;
        })) << gt::readText(folder.file("trace.txt"));
        // Frames count from 0, so a run of 30 that was neither stopped nor cut short ends in frame
        // 29.
        EXPECT_EQ(trace.back(), "29 end");
    }
}

// A newline in the data folder's name, hence in the video's path, is
// written escaped: every event stays one line of the trace and of the
// terminal.
TEST_F(VideoPlayer, APathWithANewlineStaysOnOneLine) {
    DataFolder folder;
    // The folder's name holds a real newline, whereas the text expected below has a backslash and
    // an n in its place.
    const std::string dir = folder.file("two\nlines");
    fs::create_directory(dir);
    fs::copy_file(folder.gameFile(), dir + "/game.ios");
    // The game data sits in the inner folder, so the sprites must be reachable beside it; a link
    // saves copying them.
    fs::create_directory_symlink(folder.file("sprites"), dir + "/sprites");
    std::ofstream(dir + "/media_intro.webm") << "not a video\n";
    gt::Exec e = gt::runGame({"--headless", "--frames", "3", "-game", dir + "/game.ios", "--trace",
                              folder.file("trace.txt")});
    EXPECT_EQ(e.code, 0) << e.err;
    const std::string shown = folder.file("two\\nlines") + "/media_intro.webm";
    const std::string refused = "cannot open video '" + shown +
                                "': not a WebM video: Invalid data found when processing input; "
                                "the player stays empty";
    // The whole trace is compared, so a newline written as it is would split a line and fail the
    // test.
    EXPECT_EQ(gt::linesOf(gt::readText(folder.file("trace.txt"))),
              (gt::Lines{"0 room r1_title", "0 video add \"" + shown + "\" -1",
                         "0 console " + refused, "2 end"}));
    EXPECT_EQ(e.err, refused + "\n");
}

TEST_F(VideoPlayer, RestartingTheTitleLeavesNoVideoBufferOrSurfaceBehind) {
    auto folder = withIntro(gt::clips().moving);
    GameRun run(folder->gameFile());
    // Several rounds make a leak add up: after each restart there must be exactly the new player's
    // video and buffer, and no surface, as the new player has not drawn yet.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("restart " + std::to_string(i));
        run.click(kVideoButton[0], kVideoButton[1]);
        run.idle(2);
        ASSERT_EQ(run.engine().liveSurfaces(), 1u);
        run.click(kLanguageButton[0], kLanguageButton[1]);
        EXPECT_EQ(run.engine().video().openCount(), 1u);
        EXPECT_EQ(run.engine().liveBuffers(), 1u);
        EXPECT_EQ(run.engine().liveSurfaces(), 0u);
        EXPECT_FALSE(run.engine().video().isPlaying(handle(run)));
    }
}

TEST_F(VideoPlayer, ALostSurfaceIsMadeAgainAtTheNextDraw) {
    auto folder = withIntro(gt::clips().red);
    GameRun run(folder->gameFile());
    run.click(kVideoButton[0], kVideoButton[1]);
    run.idle(2);
    const double first = run.var(kPlayer, "surf").num();
    run.loseSurfaces();
    const double second = run.var(kPlayer, "surf").num();
    // A new number shows that the surface was really made again; the count of 1 below shows that
    // the lost one is no longer held.
    EXPECT_NE(second, first);
    EXPECT_NE(run.engine().surface(static_cast<int>(second)), nullptr);
    EXPECT_EQ(run.engine().liveSurfaces(), 1u);
    EXPECT_TRUE(gt::reddish(at(run, 512, 300)));
}

// Clips of a width whose rows the converter pads (not a multiple of 16) and
// of one it converts straight into the player's buffer: every frame the
// player grabs is the picture ffmpeg itself gives, row for row, unsheared.
TEST_F(VideoPlayer, GrabbedFramesAreTheVideosOwnPicturesRowForRow) {
    // True only if the command exits with 0. Its output is thrown away, so a failure shows just as
    // the failed assertion.
    auto sh = [](const std::string& cmd) {
        return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
    };
    const std::string ff = "ffmpeg -nostdin -loglevel error -y ";
    // 854 is 53 * 16 + 6 and takes the padded path; 640 is 40 * 16 and takes the direct one.
    for (auto [w, h] : {std::pair{854, 480}, {640, 480}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        DataFolder folder;
        const std::string clip = folder.file("media_intro.webm"), ref = folder.file("ref.rgba");
        ASSERT_TRUE(sh(ff + "-f lavfi -i testsrc2=size=" + size +
                       ":rate=10 -frames:v 4 -c:v libvpx -deadline realtime -cpu-used 16 "
                       "-b:v 2M '" +
                       clip + "'"));
        // The reference is decoded from the finished clip and not from the test pattern, so losses
        // from the encoding are in both and do not count as differences.
        ASSERT_TRUE(sh(ff + "-i '" + clip + "' -f rawvideo -pix_fmt rgba -sws_flags bilinear '" +
                       ref + "'"));
        const std::string frames = gt::readText(ref);
        // Four bytes a pixel without padding: 854 * 480 * 4 = 1639680.
        const size_t frame = size_t(w) * size_t(h) * 4;
        // Stops here on a short reference file, as the loops below read four full frames from it.
        ASSERT_EQ(frames.size(), 4 * frame) << "ffmpeg's own frames";

        GameRun run(folder.gameFile());
        ASSERT_EQ(run.var(kPlayer, "w").num(), w);
        run.click(kVideoButton[0], kVideoButton[1]);
        for (int tick = 0; tick < 4; ++tick) {
            SCOPED_TRACE("check " + std::to_string(tick));
            // Six game frames at 60 a second are a tenth of a second, one video frame at this
            // clip's rate of 10.
            run.idle(6);
            const eng::Engine::Buffer* buf = run.engine().buffer(run.var(kPlayer, "buff").whole());
            ASSERT_NE(buf, nullptr);
            // The closest of ffmpeg's frames, as the player's clock picks one.
            double best = 255;
            for (size_t f = 0; f < 4; ++f) {
                const auto* want = reinterpret_cast<const uint8_t*>(frames.data()) + f * frame;
                double sum = 0;
                // Only the first frame bytes of the buffer hold the picture. The buffer is larger
                // than that, as the 320 by 240 clip shows with 614400 bytes for a picture of
                // 307200.
                for (size_t i = 0; i < frame; ++i)
                    sum += std::abs(int(buf->data[i]) - int(want[i]));
                best = std::min(best, sum / double(frame));
            }
            // The mean difference per byte may be at most 2 of 255, which allows for rounding in
            // the colour conversion but not for rows that are shifted against each other.
            EXPECT_LE(best, 2.0);
        }
    }
}

// --- the demo object, in a room of its own that the game starts in

std::string exampleRoomData() {
    // The new room is put first because the game starts in its first room; the title and its
    // player do not come up at all.
    std::string data = gt::withFirstRoom(gt::readText(gt::kGameFile), "r_video_example");
    return gt::withRoom(data, "r_video_example", {"instance 190000 obj_example at 0 0"});
}

class VideoExample : public VideoPlayer {
protected:
    void SetUp() override {
        VideoPlayer::SetUp();
        // A skip in the base class only returns from the base's SetUp, so without this check the
        // setup would go on with clips that were not made.
        if (IsSkipped()) return;
        folder = std::make_unique<DataFolder>(exampleRoomData());
        folder->copyIn(gt::clips().red, "media_intro.webm");
        run = std::make_unique<GameRun>(folder->gameFile());
    }
    // Runs frames until the game ends; how many it took, or -1 if it goes on.
    int framesToEnd(int limit) {
        // Counts from 1, so a game that ends in the very first frame gives 1. The tests can thus
        // take a value above 0 as ended and -1 as still running.
        for (int i = 1; i <= limit; ++i)
            if (!run->frame()) return i;
        return -1;
    }
    double v() { return run->var(190000, "v").num(); }

    // Declared before run, so it is destroyed after it: members go in reverse order.
    std::unique_ptr<DataFolder> folder;
    std::unique_ptr<GameRun> run;
};

TEST_F(VideoExample, PlaysAtOnceOverTheWholeWindowAndEndsTheGameWithTheVideo) {
    // No click or key comes before this; the object plays the video as soon as it is created.
    EXPECT_TRUE(run->engine().video().isPlaying(v()));
    const std::string h = std::to_string(static_cast<int>(v()));
    EXPECT_EQ(run->traced("video"),
              (std::vector<std::string>{"add \"" + folder->file("media_intro.webm") + "\" " + h,
                                        "play " + h}));
    run->idle(5);
    plat::Image img = run->screen();
    for (auto [x, y] : {std::pair{2, 2}, {1021, 2}, {512, 384}})
        EXPECT_TRUE(gt::reddish(gt::pixel(img, x, y)));

    // Half a second is about 30 frames, so 200 is a generous limit that still stops a run which
    // does not end.
    EXPECT_GT(framesToEnd(200), 0) << "the half-second clip ends the game";
    // The last line is an end and not a stop: the game ended because the clip ran out.
    EXPECT_EQ(run->traced("video").back(), "end " + h);
    run->engine().end();
    EXPECT_EQ(run->engine().video().openCount(), 0u);
    EXPECT_EQ(run->engine().liveBuffers(), 0u);
    EXPECT_EQ(run->engine().liveSurfaces(), 0u);
}

TEST_F(VideoExample, APausedVideoKeepsTheGameRunning) {
    run->idle(5);
    run->key(eng::key::Space);
    ASSERT_TRUE(run->engine().video().isPaused(v()));
    // 200 frames are more than three seconds, far beyond the rest of the clip, so only the pause
    // can keep the game going.
    EXPECT_EQ(framesToEnd(200), -1);
    run->key(eng::key::Space);
    // After resuming, the clip must still run out and end the game, so the pause did not lose its
    // end.
    EXPECT_GT(framesToEnd(200), 0);
}

TEST_F(VideoExample, EscapeEndsTheGameInTheSameFrame) {
    run->idle(5);
    // The frame that handles the key reports that the game is over. The video and the buffer are
    // checked right after it, with no call to end in between.
    EXPECT_FALSE(run->keyDown(eng::key::Escape));
    EXPECT_EQ(run->engine().video().openCount(), 0u);
    EXPECT_EQ(run->engine().liveBuffers(), 0u);
}

}  // namespace
