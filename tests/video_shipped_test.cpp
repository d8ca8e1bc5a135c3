// The videos the build puts beside game.ios: a fresh build's placeholders
// play where the game shows them, and a drop-in video is held to the game's
// own rule for opening videos before it is shipped.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/video.h"
#include "tests/support/game_fixture.h"
#include "tests/support/hub_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Shipped {
    const char* name;
    const char* file;
    const char* script;  // the player's way to where the video plays
};
void PrintTo(const Shipped& c, std::ostream* o) { *o << c.name; }

class ShippedVideo : public testing::TestWithParam<Shipped> {};

// The trace shows the shipped file opened with a handle, then played.
TEST_P(ShippedVideo, AFreshBuildPlaysItsPlaceholder) {
    const Shipped& c = GetParam();
    const std::string path = GAME_BINARY_DIR "/" + std::string(c.file);
    if (!fs::exists(path))
        GTEST_SKIP() << "no " << c.file << " shipped: the ffmpeg command is missing";
    hub::Scratch s;
    hub::writeFile(s.path("in.txt"), c.script);
    hub::Exec e = hub::runGame({"--headless", "--frames", "60", "--input", s.path("in.txt"),
                                "--trace", s.path("trace.txt")});
    ASSERT_EQ(e.code, 0) << e.err;
    std::istringstream trace(hub::readFile(s.path("trace.txt")));
    const std::string added = "video add \"" + path + "\" ";
    std::string handle;
    bool played = false;
    for (std::string line; std::getline(trace, line);) {
        size_t at = line.find(added);
        if (at != std::string::npos) handle = line.substr(at + added.size());
        if (!handle.empty() && line.find(" video play " + handle) != std::string::npos)
            played = true;
    }
    ASSERT_FALSE(handle.empty()) << "never opened: " << path;
    EXPECT_GE(std::stoi(handle), 0) << "did not open: " << path;
    EXPECT_TRUE(played) << path << " was opened as " << handle << " but never played";
}

INSTANTIATE_TEST_SUITE_P(
    Videos, ShippedVideo,
    testing::Values(Shipped{"intro", "media_intro.webm", "2 click 512 600\n"},
                    Shipped{
                        "slaughter_house", "proper_slaughtering_of_a_pig.webm",
                        "2 click 512 360\n8 click 470 270\n14 click 150 300\n20 click 302 320\n"}),
    [](const testing::TestParamInfo<Shipped>& i) { return std::string(i.param.name); });

// ---- the drop-in check

const std::string kCheck = GAME_BINARY_DIR "/tools/ios_video";

struct Checked {
    int code = -1;
    std::string err;
};

Checked check(const hub::Scratch& s, const std::string& from, const std::string& to) {
    std::string cmd = "'" + kCheck + "' '" + from + "' '" + to + "' 2>'" + s.path("err.txt") + "'";
    int status = std::system(cmd.c_str());
    Checked c;
    if (WIFEXITED(status)) c.code = WEXITSTATUS(status);
    c.err = hub::readFile(s.path("err.txt"));
    return c;
}

// A video the game cannot open stops the build with the game's own message,
// which names the file and the reason, and nothing is shipped.
TEST(VideoDropIn, OneTheGameCannotOpenStopsTheBuildWithTheGamesMessage) {
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: a directory there
    };
    const Case cases[] = {{"not a video", "this is not a video\n"},
                          {"empty", ""},
                          {"a directory", nullptr},
                          {"cut short", "\x1a\x45\xdf\xa3\x01\x00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub::Scratch s;
        const std::string from = s.path("media_intro.webm"), to = s.path("shipped.webm");
        if (c.bytes)
            hub::writeFile(from, c.bytes);
        else
            fs::create_directory(from);
        std::string expected;
        ASSERT_EQ(plat::VideoDecoder::open(from, expected), nullptr);
        ASSERT_NE(expected.find(from), std::string::npos) << expected;
        Checked r = check(s, from, to);
        EXPECT_EQ(r.code, 1);
        // (the decoder's library may say more before it)
        EXPECT_NE(r.err.find("ios_video: " + expected + "\n"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(to));
    }
}

TEST(VideoDropIn, OneTheGameOpensIsShippedAsItIs) {
    const gt::Clips& clips = gt::clips();
    if (clips.moving.empty()) GTEST_SKIP() << clips.whyNot;
    hub::Scratch s;
    const std::string to = s.path("shipped.webm");
    hub::writeFile(to, "an older video");
    Checked r = check(s, clips.moving, to);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(hub::readFile(to), hub::readFile(clips.moving));
    EXPECT_FALSE(fs::exists(to + ".part"));
}

}  // namespace
