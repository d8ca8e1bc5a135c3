// Pictures held by the engine: a room's pictures are decoded as it starts,
// and past the memory budget the pictures of rooms no longer in view are
// released, least recently drawn first, and decoded again when needed.
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/picture_cache.h"
#include "platform/picture_file.h"
#include "tests/support/engine_fixture.h"

namespace {

using fx::Rgb;
using fx::TestGame;

constexpr size_t kPicture = 16 * 16 * 4;  // each test picture, as decoded

// The colour of test picture p<i>.
Rgb colourOf(int i) { return Rgb{40 * i % 256, 255 - 30 * i, 60 + 20 * i}; }

// Sprites p0..p(n-1), each one 16 x 16 frame of its own colour.
void pictures(TestGame& g, int n) {
    for (int i = 0; i < n; ++i) {
        std::string file = "pics/p" + std::to_string(i) + ".png";
        g.writePng(file, fx::strip(16, 16, {colourOf(i)}));
        g.sprite("p" + std::to_string(i) + " frames 1 size 16 16 picture \"" + file + "\"");
    }
}

// Starts the game, waits for its pictures, shows the hidden layers "Off"
// and "Off2" and gives the picture two frames later.
plat::Image startAndShowAll(TestGame& g) {
    g.start();
    g.engine().awaitPictures();
    fx::call("layer_set_visible", {"Off", 1});
    fx::call("layer_set_visible", {"Off2", 1});
    g.frame();
    g.frame();
    return g.screen();
}

struct HeldCase {
    const char* sprite;
    bool held;  // once the first room has started, before any frame
};

class EnginePicturesAtStart : public ::testing::TestWithParam<HeldCase> {};

// Everything the first room can show is decoded as it starts, shown or not:
// its layers' backgrounds (hidden layers too) and the sprites of its
// instances (hidden ones too), in the background. Another room's pictures
// and a sprite that only code gives are not.
TEST_P(EnginePicturesAtStart, TheRoomsPicturesAreDecodedAsItStarts) {
    TestGame g;
    pictures(g, 7);
    g.object("shown", {}, "sprite p2");
    g.object("hidden", {}, "sprite p3");
    g.object("onHiddenLayer", {}, "sprite p4");
    g.object("elsewhere", {}, "sprite p5");
    g.object("bare", {});
    g.room("r1", R"(layer "Back" depth 100 background p0 stretch
layer "Other" depth 90 visible 0 background p1
layer "L" depth 0
layer "Off" depth 0 visible 0
instance 100001 shown layer "L" at 0 0
instance 100002 hidden layer "L" at 0 0 visible 0
instance 100003 onHiddenLayer layer "Off" at 0 0
instance 100004 bare layer "L" at 0 0)");
    g.room("r2", "layer \"L\" depth 0\ninstance 100005 elsewhere layer \"L\" at 0 0");
    g.start();
    g.engine().awaitPictures();
    int sprite = std::string(GetParam().sprite)[1] - '0';
    EXPECT_EQ(g.engine().pictureHeld(sprite), GetParam().held) << GetParam().sprite;
    EXPECT_EQ(g.engine().pictureBytes(), 5 * kPicture);
}

INSTANTIATE_TEST_SUITE_P(Sprites, EnginePicturesAtStart,
                         ::testing::Values(HeldCase{"p0", true}, HeldCase{"p1", true},
                                           HeldCase{"p2", true}, HeldCase{"p3", true},
                                           HeldCase{"p4", true}, HeldCase{"p5", false},
                                           HeldCase{"p6", false}));

// Pictures decoding in the background never show late or wrong: a layer
// shown in the first frame after the start, or some frames later, shows its
// picture in that very frame, however far the threads have got.
TEST(EnginePictures, AHiddenLayerShownLaterShowsItsPictureAtOnce) {
    for (int shownAt = 0; shownAt < 3; ++shownAt) {
        SCOPED_TRACE("shown in frame " + std::to_string(shownAt));
        TestGame g;
        g.pictures.threads = 2;  // decoded in the background
        pictures(g, 4);
        g.room("r1", R"(layer "Back" depth 100 background p0 stretch
layer "Off" depth 50 visible 0 background p1 at 100 0
layer "Off2" depth 40 visible 0 background p2 at 200 0
layer "Off3" depth 30 visible 0 background p3 at 300 0)");
        g.start();
        for (int f = 0; f < shownAt; ++f) g.frame();
        for (const char* layer : {"Off", "Off2", "Off3"}) fx::call("layer_set_visible", {layer, 1});
        g.frame();
        plat::Image shot = g.screen();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(fx::pixel(shot, 100 * i + 8, 8), colourOf(i)) << "p" << i;
        EXPECT_TRUE(g.console().empty());
    }
}

// A large picture (10 MiB, made a texture over several frames) shown while
// it is decoded, or partly made a texture, or done, shows every frame right.
TEST(EnginePictures, ALargePictureShownWhileItIsMadeShowsRight) {
    std::vector<Rgb> colours;
    for (int i = 0; i < 40; ++i) colours.push_back(Rgb{6 * i, 255 - 6 * i, 100});
    for (int shownAt : {0, 1, 2, 4}) {
        SCOPED_TRACE("shown in frame " + std::to_string(shownAt));
        TestGame g;
        g.pictures.threads = 2;  // decoded in the background
        g.writePng("pics/big.png", fx::strip(256, 256, colours));
        g.sprite("big frames 40 size 256 256 picture \"pics/big.png\"");
        g.object("a", {}, "sprite big");
        g.room("r1", R"(layer "L" depth 0 visible 0
instance 100001 a layer "L" at 0 0 frame 0
instance 100002 a layer "L" at 256 0 frame 17
instance 100003 a layer "L" at 512 0 frame 39)");
        g.start();
        for (int f = 0; f < shownAt; ++f) {
            g.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the threads go on
        }
        fx::call("layer_set_visible", {"L", 1});
        g.frame();
        plat::Image shot = g.screen();
        EXPECT_EQ(fx::pixel(shot, 128, 128), colours[0]);
        EXPECT_EQ(fx::pixel(shot, 256 + 128, 128), colours[17]);
        EXPECT_EQ(fx::pixel(shot, 512 + 128, 128), colours[39]);
        EXPECT_TRUE(g.console().empty());
    }
}

// A picture that breaks after the game has started (here, replaced by one of
// another size, or by bytes that are no picture) on a hidden layer: decoded
// in the background, it is said once on the console, and the layer, once
// shown, draws its plain box; the other pictures show.
TEST(EnginePictures, APictureBrokenAfterTheStartIsSaidOnceAndDrawnAsABox) {
    for (const char* damage : {"resized", "garbage"}) {
        SCOPED_TRACE(damage);
        TestGame g;
        g.pictures.threads = 2;  // decoded in the background
        pictures(g, 3);
        g.room("r1", R"(layer "Back" depth 100 background p0 stretch
layer "Off" depth 50 visible 0 background p1 at 100 0
layer "Off2" depth 40 visible 0 background p2 at 200 0)");
        g.load();
        if (std::string(damage) == "resized")
            g.writePng("pics/p1.png", fx::strip(8, 8, {colourOf(1)}));
        else
            std::ofstream(g.dir() + "/pics/p1.png", std::ios::binary) << "not a picture at all";
        plat::Image shot = startAndShowAll(g);
        EXPECT_EQ(fx::pixel(shot, 8, 8), colourOf(0));
        EXPECT_NE(fx::pixel(shot, 108, 8), colourOf(1));
        EXPECT_EQ(fx::pixel(shot, 208, 8), colourOf(2));
        ASSERT_EQ(g.console().size(), 1u);
        EXPECT_NE(g.console()[0].find("sprite p1"), std::string::npos) << g.console()[0];
        EXPECT_NE(g.console()[0].find("cannot be shown"), std::string::npos) << g.console()[0];
        EXPECT_FALSE(g.engine().pictureHeld(1));
    }
}

// Leaving a room before its pictures are decoded: the next room shows its
// own, and what only the room left behind wanted is not kept past the
// budget. What the next room does not show yet is decoded ahead only within
// the budget.
TEST(EnginePictures, LeavingARoomWhileItsPicturesDecode) {
    struct Case {
        size_t budget;
        bool hiddenHeld;  // r2's hidden layer's picture, once everything is decoded
    };
    for (Case c : {Case{0, false}, Case{6 * kPicture, true}}) {
        SCOPED_TRACE("budget " + std::to_string(c.budget));
        TestGame g;
        g.pictures.threads = 2;  // decoded in the background
        pictures(g, 6);
        g.room("r1", R"(layer "Back" depth 100 background p0 stretch
layer "Off" depth 50 visible 0 background p1
layer "Off2" depth 40 visible 0 background p2
layer "Off3" depth 30 visible 0 background p3)");
        g.room("r2", R"(layer "Back" depth 100 background p4 stretch
layer "Off" depth 50 visible 0 background p5)");
        g.load();
        g.engine().setPictureBudget(c.budget);
        g.start();
        fx::call("room_goto", {1});
        g.frame();
        g.frame();
        EXPECT_EQ(fx::pixel(g.screen(), 8, 8), colourOf(4));
        g.engine().awaitPictures();
        EXPECT_LE(g.engine().pictureBytes(), std::max(c.budget, kPicture));
        EXPECT_TRUE(g.engine().pictureHeld(4));
        EXPECT_EQ(g.engine().pictureHeld(5), c.hiddenHeld);
        if (c.budget == 0) {
            for (int s = 0; s < 4; ++s) EXPECT_FALSE(g.engine().pictureHeld(s)) << "p" << s;
        }
        EXPECT_TRUE(g.console().empty());
    }
}

// With no decoding threads a room's start frees nothing: a picture of the
// room left behind is released only when a picture decoded for the new room
// needs its room in the budget, and what the new room can show later is
// decoded when it is shown or awaited.
TEST(EnginePictures, WithNoThreadsOnlyADecodeReleasesPictures) {
    TestGame g;
    pictures(g, 5);
    g.room("r1", R"(layer "Back" depth 100 background p0 stretch
layer "Off" depth 50 visible 0 background p1)");
    g.room("r2", R"(layer "Back" depth 100 background p2 stretch
layer "Off" depth 50 visible 0 background p3
layer "Off2" depth 40 visible 0 background p4)");
    g.load();
    g.engine().setPictureBudget(2 * kPicture);
    g.start();
    g.engine().awaitPictures();
    ASSERT_TRUE(g.engine().pictureHeld(0) && g.engine().pictureHeld(1));
    fx::call("room_goto", {1});
    g.frame();
    g.frame();
    EXPECT_EQ(fx::pixel(g.screen(), 8, 8), colourOf(2));
    EXPECT_TRUE(g.engine().pictureHeld(2));
    EXPECT_FALSE(g.engine().pictureHeld(3));
    EXPECT_EQ(int(g.engine().pictureHeld(0)) + int(g.engine().pictureHeld(1)), 1);
    g.engine().awaitPictures();
    EXPECT_TRUE(g.engine().pictureHeld(2) && g.engine().pictureHeld(3));
    EXPECT_EQ(g.engine().pictureBytes(), 2 * kPicture);
    EXPECT_TRUE(g.console().empty());
}

// Rooms r0..r4 each show their own picture stretched over the room.
class EnginePictureTour : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        pictures(g, 5);
        for (int i = 0; i < 5; ++i)
            g.room("r" + std::to_string(i),
                   "layer \"B\" depth 0 background p" + std::to_string(i) + " stretch");
        g.load();
        g.engine().setPictureBudget(GetParam());
        g.start();
        g.frame();
    }
    void go(int room) {
        fx::call("room_goto", {room});
        g.frame();
        g.frame();
    }
    TestGame g;
};

// However far the tour goes, the pictures held stay within the budget,
// except for the room in view, which always keeps its own; the most
// recently shown stay, and a picture released comes back right.
TEST_P(EnginePictureTour, StaysWithinTheBudgetAndPicturesComeBack) {
    const size_t budget = GetParam();
    const size_t kept = std::max<size_t>(1, std::min<size_t>(5, budget / kPicture));
    plat::Image first = g.screen();
    for (int lap = 0; lap < 2; ++lap)
        for (int room = 0; room < 5; ++room) {
            if (lap == 0 && room == 0) continue;
            go(room);
            SCOPED_TRACE("lap " + std::to_string(lap) + " room r" + std::to_string(room));
            EXPECT_TRUE(g.engine().pictureHeld(room));
            EXPECT_LE(g.engine().pictureBytes(), std::max(budget, kPicture));
            for (int back = 0; back < 5; ++back) {
                int age = (room - back + 5) % 5;  // rooms ago it was shown
                bool shown = lap > 0 || back <= room;
                EXPECT_EQ(g.engine().pictureHeld(back), shown && age < static_cast<int>(kept))
                    << "r" << back << ", shown " << age << " rooms ago";
            }
        }
    go(0);
    EXPECT_TRUE(g.engine().pictureHeld(0));
    EXPECT_EQ(g.screen().rgba, first.rgba);
    EXPECT_TRUE(g.console().empty());
}

INSTANTIATE_TEST_SUITE_P(Budgets, EnginePictureTour,
                         ::testing::Values(0, kPicture - 1, kPicture, 2 * kPicture + kPicture / 2,
                                           4 * kPicture, 5 * kPicture, 100 * kPicture));

// What a frame draws is kept past the budget, a sprite its code gives too;
// once a frame no longer draws a picture it is released down to the budget,
// and leaving the room, everything it drew.
TEST(EnginePictures, WhatTheFrameDrawsIsKeptPastTheBudget) {
    TestGame g;
    pictures(g, 5);
    g.object("a", {}, "sprite p1");
    g.object("b", {}, "sprite p2");
    g.room("r1", R"(layer "B" depth 10 background p0 stretch
layer "L" depth 0
instance 100001 a layer "L" at 0 0
instance 100002 b layer "L" at 100 0)");
    g.room("r2", "layer \"B\" depth 0 background p4");
    g.load();
    g.engine().setPictureBudget(kPicture);
    g.start();
    g.frame();
    EXPECT_EQ(g.engine().pictureBytes(), 3 * kPicture);
    fx::inst(100002).sprite = 3;  // p3, given by code
    g.frame();
    EXPECT_TRUE(g.engine().pictureHeld(3));
    EXPECT_FALSE(g.engine().pictureHeld(2));
    EXPECT_EQ(g.engine().pictureBytes(), 3 * kPicture);
    EXPECT_EQ(fx::pixel(g.screen(), 108, 8), (Rgb{120, 165, 120}));
    g.engine().setPictureBudget(0);
    EXPECT_EQ(g.engine().pictureBytes(), 3 * kPicture);
    fx::call("room_goto", {1});
    g.frame();
    g.frame();
    g.engine().awaitPictures();
    EXPECT_EQ(g.engine().pictureBytes(), kPicture);
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(g.engine().pictureHeld(s)) << "p" << s;
    EXPECT_TRUE(g.engine().pictureHeld(4));
}

// Ends the test program if the scope is not left within a minute: a test
// that would otherwise wait for ever fails instead.
class HangGuard {
public:
    explicit HangGuard(const char* what)
        : thread_([this, what] {
              std::unique_lock<std::mutex> lock(m_);
              if (!left_.wait_for(lock, std::chrono::minutes(1), [&] { return done_; })) {
                  std::fprintf(stderr, "hung: %s\n", what);
                  std::abort();
              }
          }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        left_.notify_all();
        thread_.join();
    }

private:
    std::mutex m_;
    std::condition_variable left_;
    bool done_ = false;
    std::thread thread_;
};

// The last decode in flight belongs to a room already left: whoever waits
// for the pictures is woken when it ends, though no room wants it any more.
// The decode ends only once the game's thread waits, so the wait is sure to
// span its end.
TEST(EnginePictures, AWaiterIsWokenWhenTheLastDecodeInFlightIsForARoomLeft) {
    TestGame g;
    pictures(g, 2);
    g.room("r1", "layer \"Off\" depth 0 visible 0 background p1");
    g.room("r2", "layer \"B\" depth 0");
    g.pictures.threads = 1;
    g.load();
    eng::PictureCache& cache = g.engine().pictures();
    std::atomic<bool> decoding{false};
    cache.setDecoder([&](const eng::PictureFile& f, eng::DecodeTo to) {
        decoding = true;
        while (cache.waiting() == 0) std::this_thread::yield();
        return eng::decodePictureFile(f, to);
    });
    g.start();
    while (!decoding) std::this_thread::yield();
    fx::call("room_goto", {1});
    g.frame();
    {
        HangGuard guard("waiting for a decode no room wants");
        g.engine().awaitPictures();
    }
    EXPECT_FALSE(g.engine().pictureHeld(1));
    EXPECT_EQ(g.engine().pictures().pendingBytes(), 0u);
    EXPECT_TRUE(g.console().empty());
}

// A PNG header for w x h at `depth` bits a channel, RGBA, and nothing more:
// what a picture whose header grew looks like to a reader that trusts it.
std::string grownHeader(uint32_t w, uint32_t h, uint8_t depth) {
    std::string png = "\x89PNG\r\n\x1a\n";
    auto put32 = [](std::string& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(char(v >> s));
    };
    std::string typed = "IHDR";
    put32(typed, w);
    put32(typed, h);
    typed += std::string{char(depth), 6, 0, 0, 0};
    put32(png, 13);
    png += typed;
    put32(png, libdeflate_crc32(0, typed.data(), typed.size()));
    png += std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return png;
}

struct BadDecodeCase {
    const char* name;
    int threads;
    const char* said;  // in the console line
};

class EnginePictureBadDecode : public ::testing::TestWithParam<BadDecodeCase> {};

// A decode that goes wrong in any way (a header grown to 2^28 pixels after
// the start, a PNG's at 8 or 16 bits a channel or a packed picture's, a
// packed picture's data damaged (found as it is decompressed, on the game's
// thread straight into its texture), or a decoder that throws what
// the loader never does) leaves the game running: the picture's sprite draws its box, one console
// line says why, and the other pictures show. Decoded in the background or on the game's thread
// alike.
TEST_P(EnginePictureBadDecode, DrawsTheBoxWithOneConsoleLine) {
    const BadDecodeCase& c = GetParam();
    const std::string name = c.name;
    TestGame g;
    pictures(g, 3);
    g.room("r1", R"(layer "Back" depth 100 background p0 stretch
layer "Off" depth 50 visible 0 background p1 at 100 0
layer "Off2" depth 40 visible 0 background p2 at 200 0)");
    g.pictures.threads = c.threads;
    g.load();
    if (name == "grown8" || name == "grown16")
        std::ofstream(g.dir() + "/pics/p1.png", std::ios::binary)
            << grownHeader(16384, 16384, name == "grown8" ? 8 : 16);
    else if (name == "grownPacked")  // a packed picture's header (read by content, not name)
        std::ofstream(g.dir() + "/pics/p1.png", std::ios::binary)
            << std::string("\x89PIX\r\n\x1a\n\0\x40\0\0\0\x40\0\0\0\0\0\0\0\0\0\0", 24);
    else if (name == "damagedPacked") {  // the right size, its data damaged
        std::vector<uint8_t> file;
        std::string err;
        ASSERT_TRUE(plat::encodePackedPicture(fx::strip(16, 16, {colourOf(1)}), file, err));
        file[file.size() - 6] ^= 0x5a;
        std::ofstream(g.dir() + "/pics/p1.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    } else
        g.engine().pictures().setDecoder([name](const eng::PictureFile& f, eng::DecodeTo to) {
            if (f.path.find("p1.png") != std::string::npos) {
                if (name == "badAlloc") throw std::bad_alloc();
                if (name == "lengthError") throw std::length_error("vector::reserve");
                throw 7;
            }
            return eng::decodePictureFile(f, to);
        });
    plat::Image shot = startAndShowAll(g);
    EXPECT_EQ(fx::pixel(shot, 8, 8), colourOf(0));
    EXPECT_EQ(fx::pixel(shot, 108, 8), (Rgb{60, 70, 60}));  // a background's plain box
    EXPECT_EQ(fx::pixel(shot, 208, 8), colourOf(2));
    ASSERT_EQ(g.console().size(), 1u);
    const std::string& line = g.console()[0];
    EXPECT_NE(line.find("sprite p1"), std::string::npos) << line;
    EXPECT_NE(line.find("cannot be shown (" + std::string(c.said)), std::string::npos) << line;
    EXPECT_FALSE(g.engine().pictureHeld(1));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EnginePictureBadDecode,
    ::testing::Values(
        BadDecodeCase{"grown8", 2, "its size changed since the game started: it is 16384 x 16384"},
        BadDecodeCase{"grown8", 0, "its size changed since the game started: it is 16384 x 16384"},
        BadDecodeCase{"grown16", 2, "its size changed since the game started: it is 16384 x 16384"},
        BadDecodeCase{"grownPacked", 2,
                      "its size changed since the game started: it is 16384 x 16384"},
        BadDecodeCase{"grownPacked", 0,
                      "its size changed since the game started: it is 16384 x 16384"},
        BadDecodeCase{"damagedPacked", 2, "the file is damaged: its CRC-32 at byte 20"},
        BadDecodeCase{"damagedPacked", 0, "the file is damaged: its CRC-32 at byte 20"},
        BadDecodeCase{"badAlloc", 2, "there is not enough memory to decode it"},
        BadDecodeCase{"badAlloc", 0, "there is not enough memory to decode it"},
        BadDecodeCase{"lengthError", 2, "it cannot be decoded (vector::reserve)"},
        BadDecodeCase{"thrownInt", 2, "it cannot be decoded"}),
    [](const auto& info) {
        return std::string(info.param.name) + "_threads" + std::to_string(info.param.threads);
    });

// A sprite whose frames are kept in files of a few frames each shows every
// frame right, from whichever file holds it; entering the room decodes the
// file of the frame it shows first, and the rest within the budget.
TEST(EnginePictures, FramesKeptInSeveralFilesShowEachTheirOwn) {
    std::vector<Rgb> colours;
    for (int i = 0; i < 7; ++i) colours.push_back(Rgb{30 * i, 200 - 20 * i, 90});
    for (int threads : {0, 2}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        TestGame g;
        for (int k = 0; k < 3; ++k)
            g.writePng("pics/s-" + std::to_string(k) + ".png",
                       fx::strip(16, 16,
                                 std::vector<Rgb>(colours.begin() + 3 * k,
                                                  colours.begin() + std::min(7, 3 * k + 3))));
        g.sprite("s frames 7 size 16 16 picture \"pics/s.png\" group 3");
        g.object("a", {}, "sprite s");
        std::string body = "layer \"L\" depth 0\n";
        for (int f = 0; f < 7; ++f)
            body += "instance " + std::to_string(100001 + f) + " a layer \"L\" at " +
                    std::to_string(20 * f) + " 0 frame " + std::to_string(f) + "\n";
        g.room("r1", body);
        g.pictures.threads = threads;
        g.start();
        g.frame();
        plat::Image shot = g.screen();
        for (int f = 0; f < 7; ++f) EXPECT_EQ(fx::pixel(shot, 20 * f + 8, 8), colours[f]) << f;
        g.engine().awaitPictures();
        EXPECT_TRUE(g.engine().pictureHeld(0));
        EXPECT_EQ(g.engine().pictureBytes(), 7 * kPicture);
        EXPECT_TRUE(g.console().empty());
    }
}

}  // namespace
