// The slaughter house's video room with small clips made by ffmpeg when the
// suite runs: the video plays as soon as the room starts, space pauses and
// resumes it, escape releases it in place, the close button stops it and
// goes back to the slaughter house, and every way out of the room releases
// the video, its buffer and its surface.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Game/binding/registry.h"
#include "tests/support/game_fixture.h"

namespace {

using gt::DataFolder;
using gt::GameRun;
using Strings = std::vector<std::string>;

constexpr const char* kVideoFile = "proper_slaughtering_of_a_pig.webm";
constexpr const char* kVideoRoom = "r411_humane_killing_of_a_pig";
constexpr const char* kSlaughterHouse = "r41_slaughter_house";
constexpr int kPlayer = 104030;
constexpr int kClose = 104031;
constexpr double kCloseAt[2] = {864, 114};
constexpr double kIconAt[2] = {302, 320};  // the slaughter house's humane-killing icon
constexpr double kNowhere[2] = {100, 80};  // over nothing of either room

// The built game data in a folder of its own, with `clip` as the video (none: no file).
std::unique_ptr<DataFolder> folderWith(const std::string& clip) {
    auto f = std::make_unique<DataFolder>();
    if (!clip.empty()) f->copyIn(clip, kVideoFile);
    return f;
}

// From the slaughter house through its icon: the video room has started.
void enterVideoRoom(GameRun& run) {
    if (run.room() != kSlaughterHouse) {
        run.engine().roomGoto(eng::RoomIndex(run.engine().data().findRoom(kSlaughterHouse)));
        run.frame();
    }
    run.click(kIconAt[0], kIconAt[1]);
    if (run.room() != kVideoRoom) throw std::runtime_error("the icon led to " + run.room());
    run.move(kNowhere[0], kNowhere[1]);
}

double handle(GameRun& run) { return run.var(kPlayer, "v").num(); }
std::string handleText(GameRun& run) { return std::to_string(static_cast<int>(handle(run))); }

bool nothingLeft(GameRun& run) {
    return run.engine().video().openCount() == 0 && run.engine().liveBuffers() == 0 &&
           run.engine().liveSurfaces() == 0;
}

// Red at the video area's corners and centre, and nowhere just outside it.
bool showsRed(GameRun& run) {
    plat::Image img = run.screen();
    for (auto [x, y] : {std::pair{192, 144}, {831, 144}, {192, 623}, {831, 623}, {512, 384}})
        if (!gt::reddish(gt::pixel(img, x, y))) return false;
    for (auto [x, y] : {std::pair{191, 300}, {832, 300}, {500, 143}, {500, 624}})
        if (gt::reddish(gt::pixel(img, x, y))) return false;
    return true;
}
bool anyRed(GameRun& run) {
    plat::Image img = run.screen();
    for (auto [x, y] : {std::pair{192, 144}, {831, 623}, {512, 384}, {300, 500}})
        if (gt::reddish(gt::pixel(img, x, y))) return true;
    return false;
}

class SlaughterVideo : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gt::clips().whyNot.empty()) GTEST_SKIP() << gt::clips().whyNot;
    }
};

TEST_F(SlaughterVideo, PlaysAtOnceStretchedIntoTheVideoArea) {
    auto folder = folderWith(gt::clips().red);
    GameRun run(folder->gameFile());
    enterVideoRoom(run);
    const double v = handle(run);
    ASSERT_TRUE(run.engine().video().exists(v));
    EXPECT_TRUE(run.engine().video().isPlaying(v));
    EXPECT_EQ(run.var(kPlayer, "fname").str(), folder->file(kVideoFile));
    EXPECT_EQ(run.var(kPlayer, "w").num(), 320);
    EXPECT_EQ(run.var(kPlayer, "h").num(), 240);
    EXPECT_EQ(run.var(kPlayer, "chan").num(), 8);
    eng::Engine::Buffer* buf = run.engine().buffer(run.var(kPlayer, "buff").whole());
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(buf->size, 614400u);
    const std::string h = handleText(run);
    EXPECT_EQ(run.traced("video"),
              (Strings{"add \"" + folder->file(kVideoFile) + "\" " + h, "play " + h}));

    run.idle(3);
    EXPECT_TRUE(showsRed(run));
    EXPECT_EQ(run.engine().liveSurfaces(), 1u);
}

TEST_F(SlaughterVideo, SpaceFreezesTheLastGrabbedFrameAndResumesFromIt) {
    auto folder = folderWith(gt::clips().moving);
    GameRun run(folder->gameFile());
    enterVideoRoom(run);
    gt::expectSpacePausesAndResumes(run, kPlayer, {{300, 200}, {512, 384}, {800, 600}});
}

TEST_F(SlaughterVideo, EscapeReleasesItInPlaceAndSpaceThenDoesNothing) {
    // Escape in the room's first frame, before any Draw, and after frames were drawn.
    for (int drawn : {0, 3}) {
        SCOPED_TRACE(drawn ? "after drawing" : "before the first Draw");
        auto folder = folderWith(gt::clips().red);
        GameRun run(folder->gameFile());
        run.engine().roomGoto(eng::RoomIndex(run.engine().data().findRoom(kSlaughterHouse)));
        run.frame();
        run.click(kIconAt[0], kIconAt[1]);
        ASSERT_EQ(run.room(), kVideoRoom);
        run.idle(drawn);
        const double v = handle(run);
        const std::string h = handleText(run);
        run.clearTrace();

        run.key(eng::key::Escape);
        EXPECT_TRUE(nothingLeft(run));
        EXPECT_EQ(run.traced("video"), (Strings{"stop " + h, "delete " + h}));
        EXPECT_EQ(run.room(), kVideoRoom);
        EXPECT_EQ(handle(run), v) << "the handle keeps its value";

        run.clearTrace();
        run.key(eng::key::Space);
        run.key(eng::key::Escape);
        run.idle(3);
        EXPECT_TRUE(run.traced("video").empty()) << "nothing is left to play, pause or release";
        EXPECT_TRUE(nothingLeft(run));
        EXPECT_FALSE(anyRed(run)) << "the video area stays empty";

        run.click(kCloseAt[0], kCloseAt[1]);  // no stop is attempted
        EXPECT_TRUE(run.traced("video").empty());
        EXPECT_EQ(run.room(), kSlaughterHouse);
    }
}

TEST_F(SlaughterVideo, CloseStopsTheVideoAndTheRoomsEndReleasesIt) {
    auto folder = folderWith(gt::clips().moving);
    GameRun run(gt::RunOptions{folder->gameFile(), {}, true});
    enterVideoRoom(run);
    run.idle(3);
    const std::string h = handleText(run);
    run.move(kCloseAt[0], kCloseAt[1]);
    EXPECT_EQ(run.inst(kClose).imageIndex, 1);
    run.move(kNowhere[0], kNowhere[1]);
    EXPECT_EQ(run.inst(kClose).imageIndex, 0);
    run.clearTrace();
    run.clearRan();

    run.click(kCloseAt[0], kCloseAt[1]);
    EXPECT_EQ(run.room(), kSlaughterHouse);
    // The close button stops it; the room end's second stop changes nothing and is not traced.
    EXPECT_EQ(run.traced("video"), (Strings{"stop " + h, "delete " + h}));
    bool released = false;
    for (const gt::Ran& r : run.ran())
        if (r.entry == gt::entry("o411_video", gt::EventKind::RoomEnd))
            released = r.instance == kPlayer;
    EXPECT_TRUE(released) << "the player's own room end released it";
    EXPECT_TRUE(nothingLeft(run));
}

TEST_F(SlaughterVideo, LeavingAndEnteringManyTimesLeavesNothingBehind) {
    auto folder = folderWith(gt::clips().moving);
    GameRun run(folder->gameFile());
    for (int visit = 0; visit < 6; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        enterVideoRoom(run);
        EXPECT_TRUE(run.engine().video().isPlaying(handle(run)))
            << "each visit plays from the start";
        run.idle(2);
        EXPECT_EQ(run.engine().video().openCount(), 1u);
        EXPECT_EQ(run.engine().liveBuffers(), 1u);
        EXPECT_EQ(run.engine().liveSurfaces(), 1u);
        if (visit % 2 == 0) {
            run.click(kCloseAt[0], kCloseAt[1]);
        } else {  // another way out: the room is left while the video plays
            run.engine().roomGoto(eng::RoomIndex(run.engine().data().findRoom("r4_town")));
            run.frame();
        }
        EXPECT_TRUE(nothingLeft(run));
    }
}

TEST_F(SlaughterVideo, GameEndInTheRoomReleasesEverything) {
    auto folder = folderWith(gt::clips().moving);
    GameRun run(folder->gameFile());
    enterVideoRoom(run);
    run.idle(3);
    const std::string h = handleText(run);
    run.clearTrace();
    run.engine().end();
    EXPECT_EQ(run.traced("video"), (Strings{"stop " + h, "delete " + h}));
    EXPECT_TRUE(nothingLeft(run));
}

// The player's own Room End, run by itself while the room stands, so that
// nothing the engine sweeps up when a room ends can stand in for it: it
// releases the video, the frame buffer and the frame surface, whether the
// video plays, is paused, or has been released already by escape.
TEST_F(SlaughterVideo, ItsOwnRoomEndReleasesTheVideoTheBufferAndTheSurface) {
    const game::ObjectDecl* player = game::objectNamed("o411_video");
    ASSERT_NE(player, nullptr);
    eng::EventFn roomEnd = nullptr;
    for (const game::EventDecl& e : player->events)
        if (e.kind == eng::EventKind::RoomEnd) roomEnd = e.fn;
    ASSERT_NE(roomEnd, nullptr) << "the player has a Room End event of its own";

    struct Case {
        const char* state;
        int key;  // pressed before the Room End runs, 0 for none
    };
    const Case cases[] = {
        {"playing", 0}, {"paused", eng::key::Space}, {"escaped", eng::key::Escape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        auto folder = folderWith(gt::clips().moving);
        GameRun run(folder->gameFile());
        enterVideoRoom(run);
        run.idle(2);
        if (c.key) run.key(c.key);
        const std::string h = handleText(run);
        const bool held = c.key != eng::key::Escape;
        EXPECT_EQ(run.engine().video().openCount(), held ? 1u : 0u);
        EXPECT_EQ(run.engine().liveBuffers(), held ? 1u : 0u);
        EXPECT_EQ(run.engine().liveSurfaces(), held ? 1u : 0u);
        run.clearTrace();

        eng::Instance& self = run.inst(kPlayer);
        roomEnd(self, self);
        EXPECT_TRUE(nothingLeft(run));
        EXPECT_FALSE(run.engine().video().exists(handle(run)));
        EXPECT_EQ(run.traced("video"), held ? (Strings{"stop " + h, "delete " + h}) : Strings{});
        // The room stands, its video area empty, and leaving it finds nothing more to release.
        run.idle(2);
        EXPECT_EQ(run.room(), kVideoRoom);
        EXPECT_FALSE(anyRed(run));
        run.click(kCloseAt[0], kCloseAt[1]);
        EXPECT_EQ(run.room(), kSlaughterHouse);
        EXPECT_TRUE(nothingLeft(run));
    }
}

// Without ffmpeg too: a missing file, or one that is no video.
TEST(SlaughterVideoFile, NoPlayableFileGivesAnEmptyAreaAndNoError) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no file
    };
    const Case cases[] = {
        {"missing", nullptr}, {"empty", ""}, {"not a video", "this is not a webm file\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        if (c.bytes) folder.put(kVideoFile, c.bytes);
        GameRun run(folder.gameFile());
        enterVideoRoom(run);
        EXPECT_EQ(handle(run), -1);
        run.idle(2);
        run.key(eng::key::Space);
        run.key(eng::key::Escape);
        EXPECT_TRUE(run.alive());
        EXPECT_EQ(run.room(), kVideoRoom);
        EXPECT_TRUE(nothingLeft(run));
        EXPECT_TRUE(run.traced("error").empty());
        run.click(kCloseAt[0], kCloseAt[1]);
        EXPECT_EQ(run.room(), kSlaughterHouse);
    }
}

TEST(SlaughterVideoFile, TheCloseButtonReactsWhileHidden) {
    DataFolder folder;
    GameRun run(folder.gameFile());
    enterVideoRoom(run);
    run.inst(kClose).visible = false;
    run.click(kCloseAt[0], kCloseAt[1]);
    EXPECT_EQ(run.room(), kSlaughterHouse);
}

}  // namespace
