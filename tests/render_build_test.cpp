// Large pictures as textures: a strip of several MiB is kept in parts cut
// between its frames, each frame drawn (tinted too) from its part. An
// opaque picture is copied rather than blended, to the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render.h"
#include "tests/support/render_fixture.h"

namespace {

using namespace render_test;

// A strip of `cells` frames of 256 x 256 (256 KiB each), frame i of its own
// colour.
constexpr int kCell = 256;
Color cellColour(int i) {
    return Color{uint8_t(40 + 10 * i), uint8_t(250 - 9 * i), uint8_t(i), 255};
}
Image strip(int cells) {
    Image img{kCell * cells, kCell, std::vector<uint8_t>(size_t(kCell) * cells * kCell * 4)};
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < img.w; ++x) {
            Color c = cellColour(x / kCell);
            uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return img;
}

class RenderBuild : public OffscreenTest {
protected:
    void SetUp() override { open(kCell, kCell); }
    // Draws frame `cell` of t over the whole output and reads its middle.
    Color drawn(plat::TextureId t, int cell) {
        r->clear(Color{0, 0, 0, 255});
        r->drawTexture(t, RectI{cell * kCell, 0, kCell, kCell}, RectF{0, 0, kCell, kCell}, 1.0f,
                       kWhite);
        return pixel(read(), kCell / 2, kCell / 2);
    }
};

// A 5 MiB strip of twenty frames: two parts (sixteen frames, then four),
// every frame drawn from its part.
TEST_F(RenderBuild, AStripOfSeveralMiBIsKeptInPartsCutBetweenFrames) {
    plat::TextureId t = r->createTextureFromImage(strip(20), err, kCell);
    ASSERT_GE(t, 0) << err;
    EXPECT_EQ(r->textureParts(t), 2);
    for (int cell : {0, 15, 16, 19}) EXPECT_TRUE(same(drawn(t, cell), cellColour(cell))) << cell;
    r->clear(Color{0, 0, 0, 255});
    r->drawTexture(t, RectI{17 * kCell, 0, kCell, kCell}, RectF{0, 0, kCell, kCell}, 1.0f,
                   Color{255, 0, 255, 255});
    Color c = cellColour(17);
    EXPECT_TRUE(same(pixel(read(), 9, 9), Color{c.r, 0, c.b, 255}));
}

struct CopyCase {
    RectF dst;
    float alpha;
    Color tint;
    bool fastScaling;
};

class RenderOpaque : public OffscreenTest, public testing::WithParamInterface<CopyCase> {};

// A picture known to be opaque is copied where it is drawn at full opacity,
// and blended otherwise: either way the pixels are those of the same
// picture not known to be opaque, over a background that would show
// through any blending gone wrong.
TEST_P(RenderOpaque, APictureKnownOpaqueDrawsAsItWouldBlended) {
    const CopyCase& c = GetParam();
    open(64, 48);
    r->setFastScaling(c.fastScaling);
    Image pic{13, 9, {}};
    for (int i = 0; i < 13 * 9; ++i)
        pic.rgba.insert(pic.rgba.end(),
                        {uint8_t(i * 7), uint8_t(255 - i * 3), uint8_t(i * 13), 255});
    Image known = pic;
    known.opaque = true;
    Image under = solid(64, 48, Color{200, 30, 90, 255});
    for (size_t i = 0; i < under.rgba.size(); i += 4) under.rgba[i + 1] = uint8_t(i / 4 % 251);
    Image shots[2];
    for (int k = 0; k < 2; ++k) {
        plat::TextureId back = r->createTextureFromImage(under, err);
        plat::TextureId t = r->createTextureFromImage(k ? known : pic, err);
        ASSERT_GE(t, 0) << err;
        r->clear(Color{0, 0, 0, 255});
        r->drawTexture(back, RectI{}, RectF{0, 0, 64, 48}, 1.0f, kWhite);
        r->drawTexture(t, RectI{}, c.dst, c.alpha, c.tint);
        shots[k] = read();
    }
    EXPECT_EQ(shots[0].rgba, shots[1].rgba);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, RenderOpaque,
    testing::Values(CopyCase{RectF{3, 4, 13, 9}, 1.0f, kWhite, true},                    // 1:1
                    CopyCase{RectF{3, 4, 13, 9}, 1.0f, Color{120, 200, 60, 255}, true},  // tinted
                    CopyCase{RectF{3, 4, 13, 9}, 0.5f, kWhite, true},  // see-through
                    CopyCase{RectF{3, 4, 13, 9}, 1.0f, Color{255, 255, 255, 100}, true},
                    CopyCase{RectF{-5, 2, 52, 27}, 1.0f, kWhite, true},  // scaled
                    CopyCase{RectF{-5, 2, 52, 27}, 0.75f, kWhite, true},
                    CopyCase{RectF{-5, 2, 52, 27}, 1.0f, kWhite, false},  // scaled plainly
                    CopyCase{RectF{0, 0, 64, 48}, 1.0f, Color{90, 90, 255, 255}, false}));

}  // namespace
