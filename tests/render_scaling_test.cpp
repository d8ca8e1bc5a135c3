// Scaled and stretched pictures on the software renderer go through copies
// scaled once and blended at 1:1; the picture is the one the renderer's own
// scaling gives, for single pictures and for every room of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/render.h"
#include "tests/support/hub_fixture.h"
#include "tests/support/render_fixture.h"

namespace {

using namespace render_test;

// The backend blends at 1:1 with other rounding than while scaling: a
// half-transparent pixel may come out up to this much apart per channel.
// Every pixel is taken from the same place of the picture either way, so
// nothing else differs.
constexpr int kRounding = 3;

// How far two pictures of the same size are apart: the pixels whose largest
// channel difference is over `tol`.
int apart(const Image& a, const Image& b, int tol) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        n += d > tol;
    }
    return n;
}

// A picture where every pixel differs from its neighbours, with see-through
// and half-transparent parts, so that a pixel taken from the wrong place or
// blended the wrong way shows.
Image pattern(int w, int h) {
    Image img{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t a = (x + y) % 7 == 0 ? 0 : (x * 3 + y) % 5 == 0 ? 128 : 255;
            img.rgba.insert(img.rgba.end(), {uint8_t(x * 37 + y * 11), uint8_t(y * 53 + x * 5),
                                             uint8_t((x ^ y) * 29), a});
        }
    return img;
}

struct ScaleCase {
    RectI src;  // within the 37 x 23 pattern; empty: all of it
    RectF dst;
    float alpha;
    Color tint;
    friend void PrintTo(const ScaleCase& c, std::ostream* o) {
        *o << c.src.w << "x" << c.src.h << " -> " << c.dst.x << "," << c.dst.y << " " << c.dst.w
           << "x" << c.dst.h << " alpha " << c.alpha;
    }
};

class FastScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FastScaling, GivesThePlainScalingsPicture) {
    const ScaleCase& c = GetParam();
    std::string err;
    Image shots[2];
    for (bool fast : {false, true}) {
        auto r = offscreen(160, 120, err);
        ASSERT_TRUE(r) << err;
        ASSERT_TRUE(r->fastScaling()) << "the offscreen renderer scales through copies";
        r->setFastScaling(fast);
        plat::TextureId t = r->createTextureFromImage(pattern(37, 23), err);
        ASSERT_NE(t, -1) << err;
        r->clear(Color{40, 90, 160, 255});
        for (int i = 0; i < 2; ++i)  // twice: the copy made, then the copy reused
            r->drawTexture(t, c.src, c.dst, c.alpha, c.tint);
        ASSERT_TRUE(r->readPixels(shots[fast]));
    }
    EXPECT_EQ(apart(shots[0], shots[1], kRounding), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FastScaling,
    ::testing::Values(ScaleCase{{}, {0, 0, 160, 120}, 1, {255, 255, 255, 255}},       // stretched
                      ScaleCase{{}, {10.4f, 7.6f, 74, 46}, 1, {255, 255, 255, 255}},  // 2x
                      ScaleCase{{}, {3, 5, 111.3f, 69.2f}, 0.6f, {255, 255, 255, 255}},
                      ScaleCase{{}, {20, 20, 18, 11}, 1, {255, 255, 255, 255}},  // smaller
                      ScaleCase{{}, {0, 0, 37, 23}, 1, {255, 255, 255, 255}},    // 1:1
                      ScaleCase{{5, 3, 10, 9}, {-20, -10, 90, 81}, 1, {200, 120, 255, 180}},
                      ScaleCase{{30, 0, 7, 23}, {100, 0, 49, 120}, 0.8f, {255, 255, 255, 255}}));

// Every room of the game, in both languages, as it shows: the same picture
// through pre-scaled copies as through the renderer's own scaling.
TEST(FastScalingRooms, EveryRoomLooksTheSame) {
    // The game data in a folder without the videos: a playing video would
    // move on between the two pictures.
    hub::EditedData withoutVideos([](std::string text) { return text; });
    hub::Game g(withoutVideos.gameFile());
    const auto& rooms = g.engine().data().rooms;
    for (int lang : {0, 1})
        for (const auto& room : rooms) {
            // The knowledge rooms return to the book store.
            g.setGlobal("previous_room", g.roomIndex("r44_book_store"));
            g.goTo(room.name, lang);
            g.idle(3);  // some rooms settle over their first frames
            plat::Renderer& r = g.engine().renderer();
            Image fast, plain;
            r.setFastScaling(true);
            g.idle(1);
            ASSERT_TRUE(r.readPixels(fast));
            r.setFastScaling(false);
            g.idle(1);
            ASSERT_TRUE(r.readPixels(plain));
            r.setFastScaling(true);
            ASSERT_EQ(fast.rgba.size(), plain.rgba.size());
            EXPECT_EQ(apart(fast, plain, kRounding), 0) << room.name << " in language " << lang;
        }
}

}  // namespace
