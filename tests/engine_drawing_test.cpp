// Sprites, drawing order, surfaces and buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/engine_fixture.h"

namespace {

using eng::Value;
using fx::EventKind;
using fx::Instance;
using fx::Log;
using fx::Rgb;
using fx::TestGame;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

// --- sprite frames

struct FrameCase {
    double imageIndex;
    Rgb shown;
};

class EngineSpriteFrame : public ::testing::TestWithParam<FrameCase> {};

// A strip of red, green, blue: image_index picks the frame, wrapped both ways;
// the variable keeps what the game wrote.
TEST_P(EngineSpriteFrame, ImageIndexIsWrappedForDrawing) {
    TestGame g;
    g.writePng("pics/rgb.png", fx::strip(8, 8, {kRed, kGreen, kBlue}));
    g.sprite("rgb frames 3 size 8 8 picture \"pics/rgb.png\"");
    g.object("a", {}, "sprite rgb");
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0 scale 4 4");
    g.start();
    fx::inst(100001)[fx::var("image_index")] = GetParam().imageIndex;
    g.frame();
    EXPECT_EQ(fx::pixel(g.screen(), 16, 16), GetParam().shown) << GetParam().imageIndex;
    // A frame scaled by 4 covers 32 pixels, so x = 40 lies beside it. Were the whole 24 pixel
    // strip drawn, it would reach 96 and colour this spot.
    EXPECT_EQ(fx::pixel(g.screen(), 40, 16), kBlack);
    EXPECT_EQ(fx::inst(100001)[fx::var("image_index")].num(), GetParam().imageIndex);
}

// The frame shown is the index rounded down and wrapped into 0 to 2: 301 = 3 * 100 + 1 gives
// green, 2.9 gives blue, and -0.5 counts as 2.5, so blue too. Rounding -0.5 towards zero would
// give red.
INSTANTIATE_TEST_SUITE_P(Indexes, EngineSpriteFrame,
                         ::testing::Values(FrameCase{0, kRed}, FrameCase{1, kGreen},
                                           FrameCase{2, kBlue}, FrameCase{2.9, kBlue},
                                           FrameCase{3, kRed}, FrameCase{4, kGreen},
                                           FrameCase{301, kGreen}, FrameCase{-1, kBlue},
                                           FrameCase{-0.5, kBlue}, FrameCase{-3, kRed}));

struct AnimationCase {
    const char* speed;
    double start;
    std::vector<double> seen;  // image_index in the Step of each frame
};

class EngineSpriteAnimation : public ::testing::TestWithParam<AnimationCase> {};

// Global because the Step handler captures nothing and could not reach a local of the test. It
// outlives each case, so the test empties it before counting.
std::vector<double> g_seen;

TEST_P(EngineSpriteAnimation, AdvancesByPlaybackSpeedAfterEachStep) {
    const AnimationCase& c = GetParam();
    TestGame g;
    g.sprite(std::string("anim frames 3 size 8 8 speed ") + c.speed);
    g.object(
        "a",
        {{EventKind::Step,
          [](Instance& self, Instance&) { g_seen.push_back(self[fx::var("image_index")].num()); }}},
        "sprite anim");
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0 frame " +
                     eng::toString(c.start));
    g.start();
    // Cleared just before the frames, so that exactly one value per frame is left in it; values of
    // an earlier case would shift all the indexes.
    g_seen.clear();
    g.frames(static_cast<int>(c.seen.size()));
    ASSERT_EQ(g_seen.size(), c.seen.size());
    for (size_t i = 0; i < c.seen.size(); ++i)
        EXPECT_NEAR(g_seen[i], c.seen[i], 1e-9) << "frame " << i;
}

// Step sees the value before it advances, so each list opens with the start value. At speed 2 over
// 3 frames it goes 0, 2, 4 - 3 = 1, 3 - 3 = 0, 2; from 2.5 at 0.25 it reaches 2.75 and then 3,
// which wraps to 0.
INSTANTIATE_TEST_SUITE_P(Speeds, EngineSpriteAnimation,
                         ::testing::Values(AnimationCase{"0", 0, {0, 0, 0}},
                                           AnimationCase{
                                               "0.5", 0, {0, 0.5, 1, 1.5, 2, 2.5, 0, 0.5}},
                                           AnimationCase{"1", 0, {0, 1, 2, 0, 1}},
                                           AnimationCase{"2", 0, {0, 2, 1, 0, 2}},
                                           AnimationCase{"0.25", 2.5, {2.5, 2.75, 0, 0.25}}));

// --- strips wider than the renderer's largest texture

// The parameter: the renderer's largest texture, in pixels each way (0: its own).
class EngineWideStrip : public ::testing::TestWithParam<int> {};

// Nine 10 x 10 frames under a maximum of a few frames: instances showing
// each frame (scaled 2x) and a stretched layer background showing the last
// give every frame's colour in the screenshot, and nothing is reported.
TEST_P(EngineWideStrip, FramesFromEveryPartShow) {
    const std::vector<Rgb> colours{{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                   {255, 255, 0}, {0, 255, 255}, {255, 0, 255},
                                   {128, 0, 0},   {0, 128, 0},   {0, 0, 128}};
    TestGame g;
    g.writePng("pics/wide.png", fx::strip(10, 10, colours));
    g.sprite("wide frames 9 size 10 10 picture \"pics/wide.png\"");
    g.object("a", {}, "sprite wide");
    std::string body = "layer \"B\" depth 10 background wide frame 8 stretch\nlayer \"L\" depth 0";
    // A frame scaled by 2 is 20 pixels wide and the next starts 24 further on, so no instance
    // covers another: frame 8 spans 192 to 211.
    for (int f = 0; f < 9; ++f)
        body += "\ninstance " + std::to_string(100001 + f) + " a layer \"L\" at " +
                std::to_string(f * 24) + " 0 scale 2 2 frame " + std::to_string(f);
    g.room("r1", body);
    g.start();
    g.engine().renderer().limitTextureSize(GetParam(), GetParam());
    g.frame();
    plat::Image shot = g.screen();
    for (int f = 0; f < 9; ++f) {
        // Two points near opposite corners of the 20 pixel square, so that a frame cut short or
        // shifted into its neighbour also fails.
        EXPECT_EQ(fx::pixel(shot, f * 24 + 1, 1), colours[size_t(f)]) << "frame " << f;
        EXPECT_EQ(fx::pixel(shot, f * 24 + 18, 18), colours[size_t(f)]) << "frame " << f;
    }
    EXPECT_EQ(fx::pixel(shot, 500, 300), colours[8]);  // the background's frame 8
    for (const std::string& line : g.console())
        EXPECT_EQ(line.find("cannot be shown"), std::string::npos) << line;
}

// The strip is 90 pixels wide. A limit of 30 holds three whole frames, 25 holds two with 5 pixels
// left over, and 10 holds just one; 25 is the case where a cut at the limit itself would split a
// frame.
INSTANTIATE_TEST_SUITE_P(Limits, EngineWideStrip, ::testing::Values(0, 30, 25, 10));

// --- drawing order

void drawBox(Instance& self, Instance&) {
    fx::mark(self);
    fx::call("draw_set_colour", {self[fx::var("value")]});
    fx::call("draw_rectangle", {self.x, self.y, self.x + 9, self.y + 9, 0});
}

// Layers by depth, deepest first; on a layer, instances by depth, deepest
// first, then in creation order. The last drawn shows on top.
TEST(EngineDrawing, LayerDepthThenInstanceDepthThenCreationOrder) {
    TestGame g;
    g.object("box", {{EventKind::Create,
                      [](Instance& self, Instance&) {
                          // Drawing colours carry red in the low byte, hence 0xFF0000 is blue.
                          // Only 100002, which should be drawn last, gets it; any other box on top
                          // would turn the checked pixel green.
                          self[fx::var("value")] =
                              self.id().v == 100002 ? 0xFF0000 : 0x00FF00;  // blue / green
                      }},
                     {EventKind::Draw, drawBox}});
    g.object("late", {{EventKind::Draw}}, "", 9);
    g.room("r1", R"(layer "Mid" depth 0
layer "Back" depth 100
layer "Front" depth -100
instance 100001 box layer "Mid" at 0 0
instance 100002 box layer "Front" at 0 0
instance 100003 box layer "Back" at 0 0
instance 100004 box layer "Mid" at 0 0 depth 5
instance 100005 late layer "Mid" at 0 0
instance 100006 box layer "Back" at 0 0 depth -1
instance 100007 box layer "Front" at 0 0 visible 0)");
    g.start();
    g.frame();
    // Back comes first: 100003, then 100006 with its depth of -1. In Mid, 100004 at depth 5
    // precedes 100001 and 100005, which tie and go by creation. Front ends the list with 100002
    // alone, as the invisible 100007 gets no Draw event.
    EXPECT_EQ(fx::takeLog(), (Log{"box:Draw:100003", "box:Draw:100006", "box:Draw:100004",
                                  "box:Draw:100001", "late:Draw:100005", "box:Draw:100002"}));
    EXPECT_EQ(fx::pixel(g.screen(), 5, 5), kBlue);
}

// --- surfaces

void showSurface(Instance& self, Instance&) {
    // Draw also runs in frames before a test has stored a surface. Once stored, a 4 x 4 surface is
    // stretched to 40 x 40, so each of its pixels covers 10 x 10 on the screen.
    if (self.assigned(fx::var("surf")))
        fx::call("draw_surface_stretched", {self[fx::var("surf")], 0, 0, 40, 40});
}

class EngineSurfaces : public ::testing::Test {
protected:
    void SetUp() override {
        g.object("shower", {{EventKind::Draw, showSurface}});
        g.room("r1", "layer \"L\" depth 0\ninstance 100001 shower layer \"L\" at 0 0");
        g.start();
    }
    Value surface(int w, int h) { return fx::call("surface_create", {w, h}); }
    bool exists(const Value& s) { return fx::call("surface_exists", {s}).truth(); }
    TestGame g;
};

TEST_F(EngineSurfaces, LostSurfacesNoLongerExist) {
    Value a = surface(4, 4);
    ASSERT_TRUE(exists(a));
    eng::FrameInput lose;
    lose.loseSurfaces = true;
    g.frame(lose);
    EXPECT_FALSE(exists(a));
    Value b = surface(4, 4);
    EXPECT_TRUE(exists(b));
    g.engine().renderer().loseTargets();
    EXPECT_FALSE(exists(b));
    // Values that name no surface, among them a fraction and a string: the answer has to be a
    // plain false.
    for (Value never : {Value(-1), Value(0), Value(12345), Value(1.5), Value("1")})
        EXPECT_FALSE(exists(never));
}

struct CopyCase {
    int bufferSize;
    int offset;
    bool copied;
};

// Takes the parameter through WithParamInterface: EngineSurfaces already derives from
// ::testing::Test, and TestWithParam would bring that base in a second time.
class EngineBufferToSurface : public EngineSurfaces,
                              public ::testing::WithParamInterface<CopyCase> {};

// A 4 x 4 surface takes 64 bytes: a copy that would read past the buffer
// copies nothing and says so.
TEST_P(EngineBufferToSurface, NeverReadsPastTheBuffer) {
    const CopyCase& c = GetParam();
    Value s = surface(4, 4);
    Value b = fx::call("buffer_create", {c.bufferSize, 0, 1});
    eng::Engine::Buffer* buf = g.engine().buffer(b.whole());
    // Red, opaque pixels in R, G, B, A order. The bound i + 3 < size writes whole pixels only: in
    // a 63 byte buffer the last one starts at 56, and bytes 60 to 62 stay as they were.
    for (size_t i = 0; i + 3 < buf->size; i += 4) std::memcpy(buf->data + i, "\xFF\x00\x00\xFF", 4);
    fx::call("buffer_set_surface", {b, s, c.offset});
    fx::inst(100001)[fx::var("surf")] = s;
    g.frame();
    // Compares two booleans: a refused copy may leave any colour but red, while a copy that ran
    // has to show red in the middle of the stretched surface.
    EXPECT_EQ(fx::pixel(g.screen(), 20, 20) == kRed, c.copied);
    EXPECT_EQ(g.console().size(), c.copied ? 0u : 1u);
    if (!c.copied) {
        EXPECT_NE(g.console()[0].find("buffer_set_surface"), std::string::npos);
    }
}

// The copy needs offset + 64 <= size: 128 with 64 stops exactly at the end, 65 would read one byte
// too many, and -1 starts before the buffer.
INSTANTIATE_TEST_SUITE_P(Sizes, EngineBufferToSurface,
                         ::testing::Values(CopyCase{64, 0, true}, CopyCase{64, 1, false},
                                           CopyCase{63, 0, false}, CopyCase{128, 64, true},
                                           CopyCase{128, 65, false}, CopyCase{128, -1, false},
                                           CopyCase{128, 200, false}));

// Uploading the bytes a surface already holds writes nothing, so the frame
// that shows it is not drawn again; a poke into the buffer, or a drawing
// into the surface, makes the next upload write.
TEST_F(EngineSurfaces, AnUploadOfTheBytesInPlaceDrawsNothingAnew) {
    Value s = surface(4, 4);
    Value b = fx::call("buffer_create", {64, 0, 1});
    eng::Engine::Buffer* buf = g.engine().buffer(b.whole());
    for (size_t i = 0; i < 64; i += 4) std::memcpy(buf->data + i, "\xFF\x00\x00\xFF", 4);
    fx::inst(100001)[fx::var("surf")] = s;
    auto upload = [&] {  // the frames drawn so far, once the frame is on the output
        fx::call("buffer_set_surface", {b, s, 0});
        g.frame();
        g.screen();
        return g.engine().renderer().drawCounts().drawn;
    };
    auto colour = [&] { return fx::pixel(g.screen(), 20, 20); };
    const uint64_t first = upload();
    EXPECT_EQ(colour(), kRed);
    EXPECT_EQ(upload(), first) << "the same bytes again: the frame is not drawn again";
    EXPECT_EQ(upload(), first);
    EXPECT_EQ(colour(), kRed);

    // Offsets 0, 4, 8 and so on up to 60 are the red bytes of the 16 pixels. FF 00 00 FF turns
    // into 00 00 00 FF, which is opaque black.
    for (int i = 0; i < 64; i += 4) fx::call("buffer_poke", {b, i, 1, 0});  // red off: black
    EXPECT_GT(upload(), first);
    EXPECT_EQ(colour(), kBlack);

    // The poked bytes are uploaded a second time to get a fresh base: from here on the buffer does
    // not change, so a later rise in the count comes from the drawing into the surface.
    const uint64_t afterPoke = upload();
    fx::call("surface_set_target", {s});
    fx::call("draw_clear_alpha", {16777215, 1});  // white into the surface
    fx::call("surface_reset_target", {});
    EXPECT_GT(upload(), afterPoke) << "the surface was drawn into: the bytes go in again";
    EXPECT_EQ(colour(), kBlack);
}

// --- buffers

struct PokeCase {
    double offset;
    int type;  // 1 u8, 5 u32, 9 f64
    bool written;
};

class EngineBufferPoke : public ::testing::TestWithParam<PokeCase> {};

TEST_P(EngineBufferPoke, OutOfRangeWritesNothingAndSaysSo) {
    const PokeCase& c = GetParam();
    TestGame g;
    g.room("r1", "layer \"L\" depth 0");
    g.start();
    Value b = fx::call("buffer_create", {8, 0, 1});
    fx::call("buffer_poke", {b, c.offset, c.type, 1});
    const eng::Engine::Buffer* buf = g.engine().buffer(b.whole());
    std::vector<uint8_t> bytes(buf->data, buf->data + buf->size), expected(8, 0);
    if (c.written) {
        // Converted only for cases that write, whose offsets are whole and inside the buffer.
        // Converting -1 to size_t would be undefined.
        size_t at = static_cast<size_t>(c.offset);
        if (c.type == 1) expected[at] = 1;
        if (c.type == 5) std::memcpy(&expected[at], "\x01\x00\x00\x00", 4);
        if (c.type == 9) {
            double one = 1;
            std::memcpy(&expected[at], &one, 8);
        }
    }
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(g.console().size(), c.written ? 0u : 1u);
    if (!c.written) {
        EXPECT_NE(g.console()[0].find("buffer_poke"), std::string::npos);
    }
}

// A value has to fit whole into the 8 bytes: a u32 at 4 fills bytes 4 to 7, at 5 it would need
// byte 8, and an f64 fits at 0 alone. A fraction such as 1.5 is refused, not rounded.
INSTANTIATE_TEST_SUITE_P(Offsets, EngineBufferPoke,
                         ::testing::Values(PokeCase{0, 1, true}, PokeCase{7, 1, true},
                                           PokeCase{8, 1, false}, PokeCase{-1, 1, false},
                                           PokeCase{1.5, 1, false}, PokeCase{4, 5, true},
                                           PokeCase{5, 5, false}, PokeCase{0, 9, true},
                                           PokeCase{1, 9, false}, PokeCase{1e12, 1, false}));

// --- a video frame into a buffer

constexpr size_t kFrame = 16 * 8 * 4;  // one frame of the 16 x 8 clip

class EngineVideoGrab : public ::testing::Test {
protected:
    void SetUp() override {
        // Both skips come before the game starts. GTEST_SKIP in SetUp also keeps the test body
        // from running, so no test sees an unset video.
        if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "ffmpeg is not on PATH";
        g.line("extension video functions video_add video_exists video_grab_frame_buffer");
        g.object("keeper",
                 {{EventKind::RoomEnd,
                   [](Instance&, Instance&) {
                       // Notes whether the video still exists while Room End runs. The handler
                       // cannot see the fixture, so the id comes in through a global variable.
                       fx::note("video " +
                                eng::toString(fx::call("video_exists",
                                                       {fx::engine().global()[fx::var("value")]})));
                   }},
                  {EventKind::Draw, showSurface}});
        g.room("r1", "layer \"L\" depth 0\ninstance 100001 keeper layer \"L\" at 0 0");
        clip = g.dir() + "/red.webm";
        if (std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i "
                         "color=c=red:size=16x8:rate=10 -t 0.3 "
                         "-c:v libvpx '" +
                         clip + "' >/dev/null 2>&1")
                            .c_str()) != 0)
            GTEST_SKIP() << "ffmpeg could not make the clip";
        g.start();
        video = fx::call("video_add", {clip});
        ASSERT_GT(video.num(), 0);
    }
    TestGame g;
    std::string clip;
    Value video;
};

struct GrabCase {
    size_t bufferSize;
    size_t offset;  // from the buffer's address
    bool grabbed;
};

class EngineVideoGrabInto : public EngineVideoGrab,
                            public ::testing::WithParamInterface<GrabCase> {};

TEST_P(EngineVideoGrabInto, NeverWritesPastTheBuffer) {
    const GrabCase& c = GetParam();
    Value b = fx::call("buffer_create", {static_cast<double>(c.bufferSize), 0, 1});
    eng::Engine::Buffer* buf = g.engine().buffer(b.whole());
    // A mark for untouched bytes: a red opaque pixel holds values near 255 and 0, so 0xAB left in
    // place means nothing was written there.
    std::memset(buf->data, 0xAB, buf->size);
    eng::Pointer at = fx::call("buffer_get_address", {b}).ptr();
    // The engine gets a bare address inside the buffer, not an offset, so it has to work out by
    // itself how many bytes are left after it.
    at.address += c.offset;
    EXPECT_EQ(fx::call("video_grab_frame_buffer", {video, at}).truth(), c.grabbed);
    std::vector<uint8_t> bytes(buf->data, buf->data + buf->size);
    size_t changed = 0;
    for (uint8_t v : bytes) changed += v != 0xAB;
    if (c.grabbed) {
        EXPECT_GT(changed, kFrame / 2);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(c.offset)),
                  std::vector<uint8_t>(c.offset, 0xAB));
        EXPECT_EQ(
            std::vector<uint8_t>(bytes.begin() + static_cast<long>(c.offset + kFrame), bytes.end()),
            std::vector<uint8_t>(c.bufferSize - c.offset - kFrame, 0xAB));
        const uint8_t* px = &bytes[c.offset];  // the clip is red
        // Bounds in place of exact values, because the clip went through a lossy codec. Alpha is
        // exactly 255, as the clip has none.
        EXPECT_GT(px[0], 200);
        EXPECT_LT(px[1], 60);
        EXPECT_LT(px[2], 60);
        EXPECT_EQ(px[3], 255);
    } else {
        EXPECT_EQ(changed, 0u);
        ASSERT_EQ(g.console().size(), 1u);
        EXPECT_NE(g.console()[0].find("video_grab_frame_buffer"), std::string::npos);
    }
}

// Exact fits at 0 and at kFrame succeed. One byte too far (512 at offset 1) or one byte too few
// (511) is refused, and 516 + 512 = 1028 exceeds 1024.
INSTANTIATE_TEST_SUITE_P(Sizes, EngineVideoGrabInto,
                         ::testing::Values(GrabCase{kFrame, 0, true}, GrabCase{kFrame, 1, false},
                                           GrabCase{kFrame - 1, 0, false},
                                           GrabCase{2 * kFrame, kFrame, true},
                                           GrabCase{2 * kFrame, kFrame + 4, false}));

// A grab of the frame a buffer already holds writes nothing; once the bytes
// were poked, the next grab writes the frame again.
TEST_F(EngineVideoGrab, TheFrameInPlaceIsNotWrittenAgainUntilThePokedBytesNeedIt) {
    Value b = fx::call("buffer_create", {static_cast<double>(kFrame), 0, 1});
    eng::Engine::Buffer* buf = g.engine().buffer(b.whole());
    Value at = fx::call("buffer_get_address", {b});
    ASSERT_TRUE(fx::call("video_grab_frame_buffer", {video, at}).truth());
    const std::vector<uint8_t> frame(buf->data, buf->data + kFrame);
    ASSERT_GT(frame[0], 200) << "the clip is red";

    buf->data[1] = 0x5A;  // behind the engine's back: shows whether a grab writes
    ASSERT_TRUE(fx::call("video_grab_frame_buffer", {video, at}).truth());
    EXPECT_EQ(buf->data[1], 0x5A) << "the same frame again: nothing written";

    // Unlike the direct write, this one goes through the engine. It changes byte 0 only, yet byte
    // 1 still holds 0x5A, so the comparison below would also fail if just the poked byte were
    // restored.
    fx::call("buffer_poke", {b, 0, 1, 0});
    ASSERT_TRUE(fx::call("video_grab_frame_buffer", {video, at}).truth());
    EXPECT_EQ(std::vector<uint8_t>(buf->data, buf->data + kFrame), frame)
        << "after a poke the whole frame is written again";
    EXPECT_TRUE(g.console().empty());
}

// A grabbed frame of a clip without alpha is uploaded as opaque without a
// look at its pixels; once a poke changed the bytes, they are looked at
// again: a pixel poked see-through shows what lies under it.
TEST_F(EngineVideoGrab, OnlyAFrameAsItsGrabLeftItIsTakenAsOpaque) {
    const double w = 16, h = 8;
    Value b = fx::call("buffer_create", {w * h * 4, 0, 1});
    Value s = fx::call("surface_create", {w, h});
    fx::inst(100001)[fx::var("surf")] = s;  // drawn stretched over (0, 0)-(40, 40)
    ASSERT_TRUE(
        fx::call("video_grab_frame_buffer", {video, fx::call("buffer_get_address", {b})}).truth());
    fx::call("buffer_set_surface", {b, s, 0});
    g.frame();
    const Rgb under = fx::pixel(g.screen(), 100, 100);
    EXPECT_GT(fx::pixel(g.screen(), 1, 1).r, 200) << "the clip is red";

    // Red, green and blue stay as they are: if the upload still took the frame as opaque, (1, 1)
    // would stay red. The 16 x 8 surface is stretched to 40 x 40, so this pixel covers 2.5 x 5 on
    // the screen, and (20, 20) falls in another.
    fx::call("buffer_poke", {b, 3, 1, 0});  // the first pixel's alpha: see-through
    fx::call("buffer_set_surface", {b, s, 0});
    g.frame();
    EXPECT_EQ(fx::pixel(g.screen(), 1, 1), under);
    EXPECT_GT(fx::pixel(g.screen(), 20, 20).r, 200);
}

TEST_F(EngineVideoGrab, AnAddressInNoBufferWritesNothing) {
    // Large enough for a whole frame, so it is the missing buffer, not a lack of room, that gets
    // the grab refused.
    uint8_t outside[kFrame + 16];
    std::memset(outside, 0xAB, sizeof outside);
    EXPECT_FALSE(fx::call("video_grab_frame_buffer",
                          {video, eng::Pointer{reinterpret_cast<uintptr_t>(outside)}})
                     .truth());
    for (uint8_t v : outside) ASSERT_EQ(v, 0xAB);
    ASSERT_EQ(g.console().size(), 1u);
    EXPECT_NE(g.console()[0].find("no buffer"), std::string::npos);
}

TEST_F(EngineVideoGrab, AVideoGoesWithTheRoomThatAddedItAfterRoomEnd) {
    g.engine().global()[fx::var("value")] = video;
    fx::call("room_restart");
    g.frame();
    // Room End still found the video; only the checks that follow see it gone and closed.
    EXPECT_EQ(fx::takeLog(), Log{"video 1"});
    EXPECT_FALSE(fx::call("video_exists", {video}).truth());
    EXPECT_EQ(g.engine().video().openCount(), 0u);
}

}  // namespace
