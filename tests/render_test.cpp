// Drawing backend, offscreen only: these run without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>

#include "platform/png.h"
#include "platform/render.h"
#include "tests/support/render_fixture.h"
#include "tools/placeholder_art.h"

namespace {

using namespace render_test;

// Bounding box of the pixels that differ from the background colour.
RectI changedBox(const Image& img, Color bg) {
    // The box starts inside out, the low corner past the picture and the high one before it, so
    // the first differing pixel sets all four values. x1 stays at -1 only when no pixel differs.
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (!same(pixel(img, x, y), bg)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    // Both corners are pixels inside the box, hence the + 1: changes from x 10 to 18 give a width
    // of 9. With no change the empty rect comes back, so callers can test for "nothing drawn" by
    // its zero width.
    return x1 < 0 ? RectI{} : RectI{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// GoogleTest builds a new fixture for each test, so textures, targets and limits set by one test
// do not reach the next. Expected boxes below are cut at this 64 x 48 output unless a test resizes
// it.
class RenderTest : public OffscreenTest {
protected:
    void SetUp() override { open(64, 48); }
};

// The first read comes before any clear or draw, so it sees the state the output starts in. The
// texture is made before the resize and drawn after it, which shows that both its id and its
// pixels last through the change.
TEST_F(RenderTest, OutputStartsOpaqueBlackAndResizesKeepingTextures) {
    Image img = read();
    ASSERT_EQ(img.w, 64);
    ASSERT_EQ(img.h, 48);
    EXPECT_TRUE(same(pixel(img, 10, 10), Color{0, 0, 0, 255}));

    plat::TextureId t = r->createTextureFromImage(solid(2, 2, Color{255, 0, 0, 255}), err);
    ASSERT_NE(t, -1) << err;
    r->setOutputSize(20, 10);
    EXPECT_EQ(r->outputWidth(), 20);
    EXPECT_EQ(r->outputHeight(), 10);
    ASSERT_TRUE(r->textureValid(t));
    // An empty source rect means the whole picture, here 2 x 2 pixels stretched over the full new
    // output. The last pixel, 19,9, is then red only if the drawing reaches the new size.
    r->drawTexture(t, {}, RectF{0, 0, 20, 10}, 1, kWhite);
    img = read();
    ASSERT_EQ(img.w, 20);
    ASSERT_EQ(img.h, 10);
    EXPECT_TRUE(same(pixel(img, 19, 9), Color{255, 0, 0, 255}));
}

// A place to draw at and the pixels that should change. The expected box is what is left after
// rounding and after cutting at the edges of the output.
struct PlaceCase {
    RectF dst;
    RectI expected;
    friend void PrintTo(const PlaceCase& c, std::ostream* o) {
        *o << c.dst << " -> " << c.expected;
    }
};

class TexturePlacement : public RenderTest, public ::testing::WithParamInterface<PlaceCase> {};

// An opaque red picture on black makes the box of changed pixels the very area drawn, so a missing
// or an extra row or column shows up in it.
TEST_P(TexturePlacement, FloatRectEdgesRoundToNearestPixel) {
    plat::TextureId t = r->createTextureFromImage(solid(4, 4, Color{255, 0, 0, 255}), err);
    ASSERT_NE(t, -1) << err;
    r->clear(Color{0, 0, 0, 255});
    r->drawTexture(t, {}, GetParam().dst, 1, kWhite);
    RectI box = changedBox(read(), Color{0, 0, 0, 255});
    RectI e = GetParam().expected;
    EXPECT_TRUE(box.x == e.x && box.y == e.y && box.w == e.w && box.h == e.h)
        << "drawn at " << box << ", expected " << e;
}

// Edges are rounded, not sizes: x 10.4 goes to 10 and the right edge 10.4 + 8.2 = 18.6 to 19,
// giving width 9 where 8.2 alone would round to 8. Halves go up, as 3.5 to 4. The last two cases
// are cut by the output: 60 + 10 ends at 64, which leaves 4 columns, and 40 + 10 ends at 48, which
// leaves 8 rows.
INSTANTIATE_TEST_SUITE_P(Rects, TexturePlacement,
                         ::testing::Values(PlaceCase{{10, 20, 4, 4}, {10, 20, 4, 4}},
                                           PlaceCase{{10, 20, 30, 7}, {10, 20, 30, 7}},
                                           PlaceCase{{10.4f, 5.6f, 8.2f, 3.9f}, {10, 6, 9, 4}},
                                           PlaceCase{{2.6f, 3.5f, 2.0f, 2.0f}, {3, 4, 2, 2}},
                                           PlaceCase{{-2.0f, -3.0f, 6.0f, 6.0f}, {0, 0, 4, 3}},
                                           PlaceCase{{60.0f, 40.0f, 10.0f, 10.0f},
                                                     {60, 40, 4, 8}}));

TEST_F(RenderTest, SourceRectPicksPartOfTexture) {
    // Left half red, right half blue.
    Image img = solid(4, 2, Color{255, 0, 0, 255});
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x) {
            // Four bytes a pixel in rows of four pixels: x 2, y 1 starts at byte 24. Only red and
            // blue are swapped over; green stays 0 and alpha stays 255.
            uint8_t* p = &img.rgba[(y * 4 + x) * 4];
            p[0] = 0, p[2] = 255;
        }
    plat::TextureId t = r->createTextureFromImage(img, err);
    ASSERT_NE(t, -1) << err;
    r->drawTexture(t, RectI{2, 0, 2, 2}, RectF{0, 0, 8, 8}, 1, kWhite);
    Image out = read();
    // Opposite corners are read so that a wrong offset and a wrong source width both show: either
    // one would bring in red from the left half.
    EXPECT_TRUE(same(pixel(out, 0, 0), Color{0, 0, 255, 255}));
    EXPECT_TRUE(same(pixel(out, 7, 7), Color{0, 0, 255, 255}));
}

// --- pictures larger than the renderer's largest texture

struct PartsCase {
    // A 0 leaves that direction without a limit, so {20, 0} cuts columns only and {0, 0} cuts
    // nothing.
    int maxW, maxH;  // the renderer's largest texture
    int cellWidth;   // 0: no cells to respect
    int parts;       // backend textures expected
    friend void PrintTo(const PartsCase& c, std::ostream* o) {
        *o << "max " << c.maxW << "x" << c.maxH << " cells " << c.cellWidth;
    }
};

class TextureParts : public RenderTest, public ::testing::WithParamInterface<PartsCase> {};

// A strip of six 8 x 8 frames, each its own colour, under a small maximum:
// every frame, drawn at 1:1 and scaled to fractional rects, shows its colour
// over exactly its snapped rect, whichever parts it is read from.
TEST_P(TextureParts, EveryFrameOfASplitStripShows) {
    // Several cases put one frame in two or more parts, so a single draw may have to be put
    // together from pieces without a gap or an overlap between them.
    const PartsCase& c = GetParam();
    const std::vector<Color> colours{{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                     {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    Image strip{48, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 48; ++x) {
            // Columns 0 to 7 belong to frame 0, 8 to 15 to frame 1 and so on, so a pixel's colour
            // tells which frame it was read from.
            Color k = colours[size_t(x / 8)];
            strip.rgba.insert(strip.rgba.end(), {k.r, k.g, k.b, k.a});
        }
    // The limit has to be set before the texture is made, since the number of parts is checked
    // straight after creation.
    r->limitTextureSize(c.maxW, c.maxH);
    // The stretched strip at the end is 192 pixels wide, more than the fixture's 64 columns can
    // hold.
    r->setOutputSize(200, 80);
    plat::TextureId t = r->createTextureFromImage(strip, err, c.cellWidth);
    ASSERT_NE(t, -1) << err;
    EXPECT_EQ(r->textureParts(t), c.parts);
    int w = 0, h = 0;
    // The size reported is that of the whole picture, however many parts hold it; source rects are
    // given in the same whole-picture coordinates.
    ASSERT_TRUE(r->textureSize(t, w, h));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 8);
    for (float scale : {1.0f, 2.7f}) {
        for (int f = 0; f < 6; ++f) {
            r->clear(Color{0, 0, 0, 255});
            // Each frame moves by a whole 3 pixels, so the fraction .3 stays and every frame is
            // rounded alike. At scale 2.7, frame 0 runs from 10.3 to 31.9 across and from 20.6 to
            // 42.2 down, which snaps to columns 10 to 31 and rows 21 to 41.
            RectF dst{10.3f + float(f) * 3, 20.6f, 8 * scale, 8 * scale};
            r->drawTexture(t, RectI{f * 8, 0, 8, 8}, dst, 1, kWhite);
            Image out = read();
            // The same rounding of edges as in TexturePlacement, worked out here by itself so that
            // a split picture is held to the rule for a whole one.
            int x0 = int(std::floor(dst.x + 0.5f)), x1 = int(std::floor(dst.x + dst.w + 0.5f));
            int y0 = int(std::floor(dst.y + 0.5f)), y1 = int(std::floor(dst.y + dst.h + 0.5f));
            RectI box = changedBox(out, Color{0, 0, 0, 255});
            EXPECT_TRUE(box.x == x0 && box.y == y0 && box.w == x1 - x0 && box.h == y1 - y0)
                << "frame " << f << " scale " << scale << " drawn at " << box;
            // The box alone would miss a hole in the middle, so each pixel inside is compared too:
            // a seam left between two parts stays black and is counted. Counting gives one message
            // a frame instead of one a pixel.
            int wrong = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) wrong += !same(pixel(out, x, y), colours[size_t(f)]);
            EXPECT_EQ(wrong, 0) << "frame " << f << " scale " << scale;
        }
    }
    // The whole strip at once, stretched: each frame's colour at its place.
    r->clear(Color{0, 0, 0, 255});
    // 48 x 8 drawn at 192 x 32 is four times the size, so each frame covers 32 columns. The point
    // f * 32 + 16 is the middle of its frame, for example 80 for frame 2, well away from the edges
    // between frames.
    r->drawTexture(t, {}, RectF{0, 0, 192, 32}, 1, kWhite);
    Image out = read();
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(same(pixel(out, f * 32 + 16, 16), colours[size_t(f)])) << "frame " << f;
}

// With cells of 8, a maximum width of 20 holds two whole cells, 16 pixels, and 48 / 16 gives 3
// parts. Without cells the cuts are 20 + 20 + 8, again 3. A maximum height of 5 cuts the 8 rows
// into 5 + 3 and doubles 3 parts to 6. Cells wider than the maximum can't be kept whole, so 48 is
// cut by 5 alone: nine full parts and one of 3, not two parts for each cell.
INSTANTIATE_TEST_SUITE_P(Limits, TextureParts,
                         ::testing::Values(PartsCase{0, 0, 8, 1},     // no limit: one texture
                                           PartsCase{48, 8, 8, 1},    // exactly fits
                                           PartsCase{20, 0, 8, 3},    // two frames a part
                                           PartsCase{8, 0, 8, 6},     // a frame a part
                                           PartsCase{20, 0, 0, 3},    // frames across parts
                                           PartsCase{20, 5, 8, 6},    // rows split too
                                           PartsCase{5, 0, 8, 10}));  // frames wider than a part

// Replacing the pixels of a split picture reaches every part.
TEST_F(RenderTest, UpdatingASplitTextureReachesEveryPart) {
    // 40 columns in cells of 8 under a maximum of 16 give parts of 16, 16 and 8 columns.
    r->limitTextureSize(16, 0);
    plat::TextureId t = r->createTextureFromImage(solid(40, 4, Color{255, 0, 0, 255}), err, 8);
    ASSERT_NE(t, -1) << err;
    ASSERT_EQ(r->textureParts(t), 3);
    Image blue = solid(40, 4, Color{0, 0, 255, 255});
    // The caller hands over the whole picture in one piece, with the row length of the whole
    // picture; sharing it out among the parts is the renderer's work.
    ASSERT_TRUE(r->updateTexture(t, blue.rgba.data(), 40 * 4));
    r->clear(Color{0, 0, 0, 255});
    r->drawTexture(t, {}, RectF{0, 0, 40, 4}, 1, kWhite);
    Image out = read();
    // These are the first and last columns of the three parts. One that the update left out, or
    // filled from the wrong offset at its edge, would still be red.
    for (int x : {0, 15, 16, 31, 32, 39})
        EXPECT_TRUE(same(pixel(out, x, 2), Color{0, 0, 255, 255})) << "x " << x;
}

// The colour under the box, the colour of the box, and what should be read back where the box
// lies.
struct BlendCase {
    Color bg, fill, expected;
    friend void PrintTo(const BlendCase& c, std::ostream* o) {
        *o << ::testing::PrintToString(c.fill) << " over " << ::testing::PrintToString(c.bg);
    }
};

class FillBlend : public RenderTest, public ::testing::WithParamInterface<BlendCase> {};

// The box covers 4 to 13 in both directions: 8,8 lies inside it, and 20,20 lies outside and must
// keep the cleared colour exactly. Only the blended pixel gets a tolerance of 1, for rounding.
TEST_P(FillBlend, FillRectBlendsOverTarget) {
    const BlendCase& c = GetParam();
    r->clear(c.bg);
    r->fillRect(RectF{4, 4, 10, 10}, c.fill);
    Image img = read();
    EXPECT_TRUE(same(pixel(img, 8, 8), c.expected, 1));
    EXPECT_TRUE(same(pixel(img, 20, 20), c.bg));
}

// Half-transparent red over blue: 255 * 128 / 255 = 128 red and 255 * 127 / 255 = 127 blue, with
// alpha still full. Over transparent black the result is {128, 0, 0, 128}: the stored colour has
// already been multiplied by its alpha. A fill with alpha 0 changes nothing, though its colour is
// white.
INSTANTIATE_TEST_SUITE_P(
    Colours, FillBlend,
    ::testing::Values(BlendCase{{0, 0, 255, 255}, {255, 0, 0, 128}, {128, 0, 127, 255}},
                      BlendCase{{0, 0, 0, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}},
                      BlendCase{{10, 20, 30, 255}, {255, 255, 255, 0}, {10, 20, 30, 255}},
                      BlendCase{{0, 0, 0, 0}, {255, 0, 0, 128}, {128, 0, 0, 128}}));

// A white picture takes on exactly the tint's colour, since tinting multiplies the channels. At
// opacity 0.5 over black, white comes to 127.5, which may be rounded either way, hence the
// tolerance of 1.
TEST_F(RenderTest, DrawingWithOpacityAndTint) {
    plat::TextureId t = r->createTextureFromImage(solid(1, 1, kWhite), err);
    ASSERT_NE(t, -1) << err;
    r->clear(Color{0, 0, 0, 255});
    r->drawTexture(t, {}, RectF{0, 0, 8, 8}, 1, Color{255, 0, 0, 255});
    r->drawTexture(t, {}, RectF{8, 0, 8, 8}, 0.5f, kWhite);
    Image img = read();
    EXPECT_TRUE(same(pixel(img, 2, 2), Color{255, 0, 0, 255}));
    EXPECT_TRUE(same(pixel(img, 10, 2), Color{128, 128, 128, 255}, 1));
}

class TransparentTarget : public RenderTest, public ::testing::WithParamInterface<Color> {};

// The left half of the target is filled and the right half is only cleared, so a single draw shows
// both: opaque pixels cover the background and cleared ones leave it alone.
TEST_P(TransparentTarget, ClearedTargetLeavesWhatIsUnder) {
    Color bg = GetParam();
    plat::TextureId t = r->createTarget(16, 16);
    ASSERT_NE(t, -1);
    r->setTarget(t);
    EXPECT_EQ(r->target(), t);
    r->clear(Color{0, 0, 0, 0});
    r->fillRect(RectF{0, 0, 8, 16}, Color{255, 0, 0, 255});
    // A clear acts on whatever is bound. The output has to be bound again before the background is
    // cleared, or that clear would wipe the target.
    r->setTarget(-1);
    r->clear(bg);
    r->drawTexture(t, {}, RectF{0, 0, 16, 16}, 1, kWhite);
    Image img = read();
    EXPECT_TRUE(same(pixel(img, 2, 2), Color{255, 0, 0, 255}));
    EXPECT_TRUE(same(pixel(img, 12, 12), bg));
    // For the fully transparent background this asks for alpha 0: drawing the see-through half
    // must not add opacity either.
    EXPECT_EQ(pixel(img, 12, 12).a, bg.a);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, TransparentTarget,
                         ::testing::Values(Color{0, 0, 0, 0}, Color{0, 200, 0, 255},
                                           Color{30, 60, 90, 255}));

// A clear to transparent black leaves a target see-through whatever was
// written into it before, and a new target is see-through from the start.
struct EarlierWrite {
    // Used in failure messages and, with its spaces replaced, as the name of the test case.
    const char* what;
    std::function<void(Renderer&, plat::TextureId)> write;  // with the target bound
};

class ClearAfterWrite : public RenderTest, public ::testing::WithParamInterface<EarlierWrite> {};

// The earlier write and the clear both happen while the target is bound. Afterwards it is drawn
// over green, so any white or red that outlived the clear covers the green at one of the two
// points.
TEST_P(ClearAfterWrite, ATransparentClearLeavesNothingOfIt) {
    plat::TextureId t = r->createTarget(16, 16);
    ASSERT_NE(t, -1);
    r->setTarget(t);
    GetParam().write(*r, t);
    r->clear(Color{0, 0, 0, 0});
    r->setTarget(-1);
    r->clear(Color{0, 200, 0, 255});
    r->drawTexture(t, {}, RectF{0, 0, 16, 16}, 1, kWhite);
    Image img = read();
    for (auto [x, y] : {std::pair{2, 2}, std::pair{12, 12}})
        EXPECT_TRUE(same(pixel(img, x, y), Color{0, 200, 0, 255})) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ClearAfterWrite,
    ::testing::Values(EarlierWrite{"nothing", [](Renderer&, plat::TextureId) {}},
                      EarlierWrite{"a box",
                                   [](Renderer& r, plat::TextureId) {
                                       r.fillRect(RectF{0, 0, 16, 16}, kWhite);
                                   }},
                      EarlierWrite{"a clear to red",
                                   [](Renderer& r, plat::TextureId) {
                                       r.clear(Color{255, 0, 0, 255});
                                   }},
                      EarlierWrite{"an upload",
                                   [](Renderer& r, plat::TextureId t) {
                                       // The picture lives only until the lambda returns, so
                                       // updateTexture has to be done with its bytes by then. The
                                       // target is still bound during this upload, as it is for
                                       // the other writes.
                                       Image red = solid(16, 16, Color{255, 0, 0, 255});
                                       r.updateTexture(t, red.rgba.data(), 16 * 4);
                                   }}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "a clear to
        // red" becomes "a_clear_to_red".
        std::string n = info.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// True runs the test on a render target, false on a texture made from a picture; both have to take
// updates alike.
class UpdateKinds : public RenderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UpdateKinds, UpdateTextureReproducesBytes) {
    const bool target = GetParam();
    // Every channel distinct per pixel, so a swapped channel order shows.
    const int w = 3, h = 2, pitch = w * 4 + 8;  // padded rows
    // A row is 3 * 4 = 12 bytes of pixels and 8 of padding, 20 in all. The padding holds 0xEE, so
    // an upload that takes the rows as packed reads filler into the second row and fails.
    std::vector<uint8_t> bytes(size_t(pitch) * h, 0xEE);
    Image expected{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The ranges don't meet: red is 10 to 90, green 150 or 200, blue 77 to 82 with red
            // never equal to it at the same pixel. The pixel at 2,1 is 90, 150, 82.
            uint8_t px[4] = {uint8_t(10 + x * 40), uint8_t(200 - y * 50), uint8_t(77 + x + y * 3),
                             255};
            std::copy(px, px + 4, &bytes[y * pitch + x * 4]);
            expected.rgba.insert(expected.rgba.end(), px, px + 4);
        }
    // The plain texture starts with other pixels, so what is compared later can only have come
    // from the update.
    plat::TextureId t =
        target ? r->createTarget(w, h) : r->createTextureFromImage(solid(w, h, Color{}), err);
    ASSERT_NE(t, -1) << err;
    ASSERT_TRUE(r->updateTexture(t, bytes.data(), pitch));
    r->clear(Color{0, 0, 0, 255});
    // Drawn at its own size and at whole coordinates, so each picture pixel lands on one output
    // pixel, x,y at 5 + x,7 + y, with no scaling to blur the comparison.
    r->drawTexture(t, {}, RectF{5, 7, float(w), float(h)}, 1, kWhite);
    Image img = read();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_TRUE(same(pixel(img, 5 + x, 7 + y), pixel(expected, x, y))) << x << "," << y;
}

// An update whose every pixel is opaque (a video's frame) draws exactly as
// its pixels; once the texture is written again with pixels that let the
// background through, by an update or by drawing into a target, they do.
TEST_P(UpdateKinds, AnOpaqueUpdateShowsThroughOnceWrittenAgain) {
    const bool target = GetParam();
    const int n = 16;
    const Color bg{0, 200, 0, 255}, red{255, 0, 0, 255};
    plat::TextureId t =
        target ? r->createTarget(n, n) : r->createTextureFromImage(solid(n, n, Color{}), err);
    ASSERT_NE(t, -1) << err;
    // Binds the output first, since the target may still be bound from the write before and the
    // clear would then erase it. It can be called again after each write, as every call starts
    // from a fresh background.
    auto shown = [&](float alpha) {
        r->setTarget(-1);
        r->clear(bg);
        r->drawTexture(t, {}, RectF{0, 0, float(n), float(n)}, alpha, kWhite);
        return read();
    };
    Image opaque = solid(n, n, Color{10, 20, 30, 255});
    // The rows are packed without padding here, and the row length is given as 0.
    ASSERT_TRUE(r->updateTexture(t, opaque.rgba.data(), 0));
    EXPECT_TRUE(same(pixel(shown(1), 12, 12), Color{10, 20, 30, 255}));
    // At half opacity green should come to about (20 + 200) / 2 = 110. Copying the opaque picture
    // without blending would give 20, so full opacity in the pixels must not hide the fade.
    Color half = pixel(shown(0.5f), 12, 12);  // faded: the background shows
    EXPECT_GT(half.g, 90);
    EXPECT_LT(half.g, 120);
    // Both ways of writing leave the same picture: eight red columns on the left and transparent
    // black on the right. That lets the checks below serve for either kind.
    if (target) {
        r->setTarget(t);
        r->clear(Color{0, 0, 0, 0});
        r->fillRect(RectF{0, 0, 8, float(n)}, red);
    } else {
        Image clear = solid(n, n, Color{0, 0, 0, 0});
        // Copies a whole colour by reading four bytes from red.r on, so it relies on r, g, b and a
        // lying in that order in Color, as they do in the picture.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < 8; ++x) std::copy_n(&red.r, 4, &clear.rgba[(y * n + x) * 4]);
        ASSERT_TRUE(r->updateTexture(t, clear.rgba.data(), 0));
    }
    Image img = shown(1);
    // A texture still drawn as opaque after the second write would show its transparent right half
    // as black instead of the green background.
    EXPECT_TRUE(same(pixel(img, 2, 2), red));
    EXPECT_TRUE(same(pixel(img, 12, 12), bg));
}

INSTANTIATE_TEST_SUITE_P(StaticAndTarget, UpdateKinds, ::testing::Bool());

TEST_F(RenderTest, LosingTargetsKeepsPngTexturesAndIsReportedOnce) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(plat::encodePng(solid(3, 5, Color{1, 2, 3, 255}), png, err)) << err;
    int w = 0, h = 0;
    plat::TextureId pic = r->createTextureFromPng(png.data(), png.size(), w, h, err);
    ASSERT_NE(pic, -1) << err;
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 5);
    plat::TextureId t = r->createTarget(8, 8);
    ASSERT_NE(t, -1);
    // The target is bound when the loss happens, so that the test can also check that drawing goes
    // back to the output by itself.
    r->setTarget(t);

    r->loseTargets();
    EXPECT_FALSE(r->textureValid(t));
    EXPECT_TRUE(r->textureValid(pic));
    EXPECT_EQ(r->target(), -1);
    std::vector<plat::InputEvent> events;
    r->pollEvents(events);
    // Exactly one event is wanted, for the one loss. The list is emptied before the second poll so
    // that anything in it then would be a repeated report.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, plat::InputEvent::TargetsLost);
    events.clear();
    r->pollEvents(events);
    EXPECT_TRUE(events.empty());

    // A new target must not get the number of the lost one: code still holding the old id would
    // otherwise draw a picture it doesn't know. The picture that is still alive keeps its own id
    // too.
    plat::TextureId again = r->createTarget(8, 8);
    EXPECT_NE(again, t);
    EXPECT_NE(again, pic);
    r->destroyTexture(pic);
    EXPECT_FALSE(r->textureValid(pic));
    EXPECT_FALSE(r->textureSize(pic, w, h));
}

TEST(Png, EncodeDecodeRoundTripKeepsEveryByte) {
    Image img{5, 3, {}};
    // Alpha runs from 0 to 14 * 18 = 252. The first pixel has green 255 under alpha 0, so a step
    // that drops the colour of invisible pixels, or multiplies colour by alpha, fails the
    // comparison.
    for (int i = 0; i < 15; ++i)
        img.rgba.insert(img.rgba.end(),
                        {uint8_t(i * 17), uint8_t(255 - i * 9), uint8_t(i * 3), uint8_t(i * 18)});
    std::string err;
    std::vector<uint8_t> png;
    ASSERT_TRUE(plat::encodePng(img, png, err)) << err;
    Image back;
    ASSERT_TRUE(plat::decodePng(png.data(), png.size(), back, err)) << err;
    EXPECT_EQ(back.w, 5);
    EXPECT_EQ(back.h, 3);
    EXPECT_EQ(back.rgba, img.rgba);
    Image fast;
    // The second reader has to give the same bytes as decodePng. No pixel reaches alpha 255, so it
    // must not report the picture as opaque.
    ASSERT_EQ(plat::readPngRgba(png.data(), png.size(), fast, err), plat::PictureRead::Done) << err;
    EXPECT_EQ(fast.rgba, img.rgba);
    EXPECT_FALSE(fast.opaque);

    std::string path = ::testing::TempDir() + "render_test_roundtrip.png";
    ASSERT_TRUE(plat::savePng(img, path, err)) << err;
    std::ifstream f(path, std::ios::binary);
    // The file is read into memory and removed before it is decoded, so a failed check after this
    // point leaves nothing behind in the temporary folder.
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(f)), {});
    std::remove(path.c_str());
    ASSERT_TRUE(plat::decodePng(file.data(), file.size(), back, err)) << err;
    EXPECT_EQ(back.rgba, img.rgba);
}

TEST(Png, BadInputGivesClearErrors) {
    std::string err;
    Image out;
    std::vector<uint8_t> png;
    ASSERT_TRUE(plat::encodePng(solid(4, 4, kWhite), png, err));
    const std::string garbage = "definitely not an image";
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        {garbage.begin(), garbage.end()},
        {png.begin(), png.begin() + 20},  // truncated after the header
    };
    for (const auto& in : inputs) {
        // Emptied for each input, so that the text found below comes from this call and not from
        // the one before.
        err.clear();
        EXPECT_FALSE(plat::decodePng(in.data(), in.size(), out, err));
        EXPECT_NE(err.find("decodePng"), std::string::npos) << err;
        EXPECT_NE(err.find("PNG"), std::string::npos) << err;
    }

    // A 4 x 4 picture needs 4 * 4 * 4 = 64 bytes and this one has 10. The error names the size
    // wanted.
    Image wrong{4, 4, std::vector<uint8_t>(10)};
    EXPECT_FALSE(plat::encodePng(wrong, png, err));
    EXPECT_NE(err.find("expected 64"), std::string::npos) << err;
    EXPECT_FALSE(plat::savePng(wrong, "/nonexistent/x.png", err));
    EXPECT_NE(err.find("/nonexistent/x.png"), std::string::npos) << err;
    // The message before this names the same path, so without the clear the next check would pass
    // on old text. The next call has a valid picture, which leaves the path as the only cause of
    // failure.
    err.clear();
    EXPECT_FALSE(plat::savePng(solid(4, 4, kWhite), "/nonexistent/x.png", err));
    EXPECT_NE(err.find("/nonexistent/x.png"), std::string::npos) << err;
}

TEST_F(RenderTest, GarbagePngTextureFails) {
    int w = 0, h = 0;
    EXPECT_EQ(r->createTextureFromPng("xyz", 3, w, h, err), -1);
    EXPECT_NE(err.find("not a PNG"), std::string::npos) << err;
    // The size says 2 x 2 but there are no pixels, so creation has to refuse the picture instead
    // of reading past its end.
    EXPECT_EQ(r->createTextureFromImage(Image{2, 2, {}}, err), -1);
    EXPECT_NE(err.find("createTextureFromImage"), std::string::npos) << err;
}

struct AlignCase {
    plat::HAlign ha;
    plat::VAlign va;
};

class TextAlign : public RenderTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlign, TextSitsOnItsAnchor) {
    plat::FontId f = r->defaultFont(14);
    if (f == -1) GTEST_SKIP() << "no default font installed";
    const std::string text = "Hello\nWorld";
    // Line height has to add up without extra space between lines or after the last one, because
    // the box worked out below takes the height of both lines together.
    ASSERT_EQ(r->textHeight(f, text), 2 * r->textHeight(f, "Hello"));
    int tw = r->textWidth(f, text), th = r->textHeight(f, text);
    ASSERT_GT(tw, 0);
    // The middle of the 64 x 48 output, so that text can extend from the anchor in either
    // direction.
    const float ax = 32, ay = 24;
    r->clear(Color{0, 0, 0, 255});
    r->drawText(f, text, ax, ay, GetParam().ha, GetParam().va, kWhite);
    RectI box = changedBox(read(), Color{0, 0, 0, 255});
    ASSERT_GT(box.w, 0);
    // The ink lies within the text's box placed at the anchor.
    float left = ax - (GetParam().ha == plat::HAlign::Center  ? tw / 2.0f
                       : GetParam().ha == plat::HAlign::Right ? float(tw)
                                                              : 0.0f);
    // The top edge follows from the anchor as the left one does: with a height of 32, Middle gives
    // 24 - 16 = 8 and Bottom gives 24 - 32 = -8.
    float top = ay - (GetParam().va == plat::VAlign::Middle   ? th / 2.0f
                      : GetParam().va == plat::VAlign::Bottom ? float(th)
                                                              : 0.0f);
    // One pixel of slack on each side allows for glyphs reaching slightly over their measured box
    // and for rounding of half widths.
    EXPECT_GE(box.x, left - 1);
    EXPECT_LE(box.x + box.w, left + tw + 1);
    EXPECT_GE(box.y, top - 1);
    EXPECT_LE(box.y + box.h, top + th + 1);
    // The limits above would also hold for a single stray dot, so the ink must fill more than half
    // of the measured width.
    EXPECT_GT(box.w, tw / 2);
}

INSTANTIATE_TEST_SUITE_P(Anchors, TextAlign,
                         ::testing::Values(AlignCase{plat::HAlign::Left, plat::VAlign::Top},
                                           AlignCase{plat::HAlign::Center, plat::VAlign::Middle},
                                           AlignCase{plat::HAlign::Right, plat::VAlign::Bottom}));

TEST_F(RenderTest, TextWithoutFontDrawsNothing) {
    // Font -1 is what defaultFont returns when there is none. Drawing and measuring with it do
    // nothing and give 0, so callers may pass it on without a check.
    r->drawText(-1, "ignored", 10, 10, plat::HAlign::Left, plat::VAlign::Top, kWhite);
    EXPECT_EQ(r->textWidth(-1, "ignored"), 0);
    EXPECT_EQ(changedBox(read(), Color{0, 0, 0, 255}).w, 0);
    EXPECT_EQ(r->loadFont("/nonexistent/font.ttf", 12, err), -1);
    EXPECT_NE(err.find("/nonexistent/font.ttf"), std::string::npos) << err;
}

// Frame f of a placeholder strip as its own image.
Image frameOf(const Image& strip, int f, int w) {
    Image img{w, strip.h, {}};
    for (int y = 0; y < strip.h; ++y) {
        // Goes down y full strip rows and then right by f frames, in pixels, times 4 for bytes. In
        // a strip 384 wide with frames of 64, row 1 of frame 2 starts at (384 + 128) * 4 = 2048.
        auto row = strip.rgba.begin() + (size_t(y) * strip.w + size_t(f) * w) * 4;
        img.rgba.insert(img.rgba.end(), row, row + w * 4);
    }
    return img;
}

// A brightness for comparing frames with each other, not a mean from 0 to 255: the sum leaves out
// alpha, but the division is by all the bytes. Pure white gives 765 / 4 = 191.25.
double meanLevel(const Image& img) {
    double sum = 0;
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        sum += img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2];
    return sum / double(img.rgba.size());
}

TEST_F(RenderTest, PlaceholderStripsHaveDistinctFrames) {
    const art::PlaceholderStrip specs[] = {
        {"walk_left", 6, 64, 32, 0, false, ""},
        {"btn_start", 4, 96, 40, 2, true, "Start"},
        {"tiny", 3, 10, 10, 0, false, ""},
        {"a_rather_long_sprite_name_here", 2, 40, 20, 0, true, ""},
    };
    for (const art::PlaceholderStrip& s : specs) {
        Image strip;
        ASSERT_TRUE(art::makePlaceholderStrip(*r, s, strip, err)) << s.sprite << ": " << err;
        EXPECT_EQ(strip.w, s.frames * s.w) << s.sprite;
        EXPECT_EQ(strip.h, s.h) << s.sprite;
        // A set keeps equal pictures once, so its size is the number of frames that really differ.
        std::set<std::vector<uint8_t>> frames;
        for (int f = 0; f < s.frames; ++f) frames.insert(frameOf(strip, f, s.w).rgba);
        // A box is opaque to the last pixel (so it is drawn as a plain copy).
        size_t seeThrough = 0;
        for (size_t a = 3; a < strip.rgba.size(); a += 4) seeThrough += strip.rgba[a] != 255;
        EXPECT_EQ(seeThrough, 0u) << s.sprite;
        // Frames differ by their details line where the box has room for it;
        // a box too small for more than the caption shows the caption alone.
        if (r->defaultFont(12) != -1 && !art::placeholderLabel(*r, s, 0).details.empty()) {
            EXPECT_EQ(int(frames.size()), s.frames) << s.sprite << ": frames look alike";
        }
        if (s.button) {
            // With 0 frames per language the whole strip is one block. "btn_start" has 4 frames in
            // blocks of 2, so frame 1 is compared with 0 and frame 3 with 2: each block starts
            // with the normal frame and the hovered one follows. A button therefore needs at least
            // two frames in a block.
            int block = s.framesPerLanguage ? s.framesPerLanguage : s.frames;
            for (int start = 0; start < s.frames; start += block)
                EXPECT_GT(meanLevel(frameOf(strip, start + 1, s.w)),
                          meanLevel(frameOf(strip, start, s.w)) + 20)
                    << s.sprite << ": hovered frame is not lighter";
        }
    }
}

// What a placeholder prints, by box size: the caption first (a button's
// glyph or word), then language, frame and state, then the sprite's name; the
// caption stays in every box that can hold one of its glyphs.
TEST_F(RenderTest, PlaceholderLabelsKeepTheCaptionFirst) {
    if (r->defaultFont(12) == -1) GTEST_SKIP() << "no default font";
    // Ordered from least to most shown, and the checks below depend on it: details are expected
    // from CaptionDetails upwards. A new value has to go in at its place in this order.
    enum Shown { Nothing, CaptionCut, Caption, CaptionDetails, All };
    struct Case {
        const char* caption;
        int w, h, frames, perLanguage;
        bool button;
        Shown shown;
    };
    const Case cases[] = {
        {"Title screen", 1024, 768, 1, 0, false, All},
        {"Start", 240, 60, 4, 2, true, All},
        {"House 10: Health facility", 160, 160, 1, 0, false, All},
        {"Further information", 180, 240, 4, 2, true, All},
        {"Term", 219, 50, 180, 90, false, CaptionDetails},
        {"Caption: village", 600, 50, 2, 1, false, All},
        {">", 54, 54, 4, 2, true, Caption},
        {"X", 48, 48, 2, 0, true, All},
        {"X", 30, 30, 2, 0, true, Caption},
        {"v", 21, 21, 1, 0, false, Caption},
        {"^", 10, 10, 1, 0, false, Caption},
        {"Further information", 40, 20, 4, 2, true, CaptionCut},
        {"X", 3, 3, 1, 0, false, Nothing},
    };
    for (const Case& c : cases) {
        art::PlaceholderStrip s{"spr_case", c.frames, c.w, c.h, c.perLanguage, c.button, c.caption};
        std::string what =
            std::string(c.caption) + " in " + std::to_string(c.w) + "x" + std::to_string(c.h);
        // First and last frame: for "Term" these are 0 and 179, the latter in language 179 / 90 =
        // 1. A strip of one frame is simply checked twice.
        for (int f : {0, c.frames - 1}) {
            art::PlaceholderLabel l = art::placeholderLabel(*r, s, f);
            // A caption may be wrapped over several lines. Joined with spaces they must give the
            // caption back, so wrapping may break it between words but lose nothing.
            std::string caption;
            for (const std::string& line : l.caption)
                caption += (caption.empty() ? "" : " ") + line;
            // A caption size of 0 means that not even one glyph fits. Nothing else is expected of
            // such a label, so the other checks are skipped.
            if (c.shown == Nothing) {
                EXPECT_EQ(l.captionSize, 0) << what;
                continue;
            }
            ASSERT_GT(l.captionSize, 0) << what;
            // A cut caption stays on one line and keeps its first character, but must differ from
            // the full text; the full text here would mean that the box had room after all.
            if (c.shown == CaptionCut) {
                ASSERT_EQ(l.caption.size(), 1u) << what;
                EXPECT_EQ(caption.substr(0, 1), std::string(c.caption).substr(0, 1)) << what;
                EXPECT_NE(caption, c.caption) << what;
            } else {
                EXPECT_EQ(caption, c.caption) << what;
            }
            // The two parts go in a fixed order as the box gets smaller: the name goes first, then
            // the details. "Term" at 219 x 50 still has its details but no name.
            EXPECT_EQ(!l.details.empty(), c.shown >= CaptionDetails) << what << ": " << l.details;
            EXPECT_EQ(!l.name.empty(), c.shown == All) << what;
            if (!l.details.empty()) {
                EXPECT_NE(l.details.find("frame " + std::to_string(f)), std::string::npos)
                    << what << ": " << l.details;
                EXPECT_LE(l.detailSize, l.captionSize) << what;
            }
            if (!l.name.empty()) {
                EXPECT_LE(l.nameSize, l.detailSize) << what;
            }
            // Every language-framed picture tells its language in a corner tag.
            if (c.perLanguage > 0) {
                // This holds for the smallest boxes with languages too, even where details and
                // name have been dropped. Frame 3 of a strip with 2 frames per language has to
                // show a 1.
                EXPECT_NE(l.languageTag.find(std::to_string(f / c.perLanguage)), std::string::npos)
                    << what << ": tag \"" << l.languageTag << "\"";
            }
        }
    }
}

// Per-frame captions ("A|B") and a row's shared caption size.
TEST_F(RenderTest, PlaceholderCaptionsPerFrameAndRowSize) {
    if (r->defaultFont(12) == -1) GTEST_SKIP() << "no default font";
    art::PlaceholderStrip mark{"spr_mark", 2, 160, 160, 0, false, "Highlight|Visited"};
    EXPECT_EQ(art::placeholderLabel(*r, mark, 0).caption, std::vector<std::string>{"Highlight"});
    EXPECT_EQ(art::placeholderLabel(*r, mark, 1).caption, std::vector<std::string>{"Visited"});
    art::PlaceholderStrip door{"spr_door", 4, 180, 240, 2, true, "Quiz"};
    // The size chosen without a limit is measured first. A limit 6 below it is then certain to be
    // what decides, whichever font is installed, and the caption must use it exactly.
    int natural = art::placeholderLabel(*r, door, 0).captionSize;
    door.captionSizeLimit = natural - 6;
    EXPECT_EQ(art::placeholderLabel(*r, door, 0).captionSize, natural - 6);
}

// Takes the strip by value and returns it with its colours set, so that it can be used within a
// table of cases where the strip is written as a plain list of values.
art::PlaceholderStrip coloured(art::PlaceholderStrip s, std::vector<Color> colours) {
    s.colours = std::move(colours);
    return s;
}

TEST_F(RenderTest, PlaceholderRejectsBadShapes) {
    // The message has to contain this text and the sprite's name, so that one bad entry among many
    // can be found from the error alone.
    struct Bad {
        art::PlaceholderStrip spec;
        const char* message;
    };
    // An empty caption still counts as one part, so two colours are too many for it; the space
    // after "1 part" makes sure that the word is singular. "lang_sign" has 5 frames at 2 per
    // language: two blocks of 2 and one frame left over.
    const Bad cases[] = {
        {coloured({"two_of_three", 3, 64, 32, 0, false, "A|B|C"}, {{0, 160, 0}, {200, 0, 0}}),
         "2 colours for a caption of 3 parts"},
        {coloured({"named", 2, 64, 32, 0, false, ""}, {{0, 160, 0}, {200, 0, 0}}),
         "2 colours for a caption of 1 part "},
        {{"lang_sign", 5, 64, 32, 2, false, ""}, "2 language blocks of 2"},
        {{"zero", 0, 64, 32, 0, false, ""}, "not a drawable strip"},
        {{"flat", 2, 64, 0, 0, false, ""}, "not a drawable strip"},
        {{"", 1, 64, 32, 0, false, ""}, "sprite name is empty"},
    };
    for (const Bad& b : cases) {
        Image strip;
        err.clear();
        EXPECT_FALSE(art::makePlaceholderStrip(*r, b.spec, strip, err)) << b.spec.sprite;
        EXPECT_NE(err.find(b.message), std::string::npos) << err;
        EXPECT_NE(err.find(b.spec.sprite), std::string::npos) << err;
    }
}

// Where the data gives each caption part a colour, that colour fills its
// frames in both languages (a box's inside, an outline's or tint's border).
TEST_F(RenderTest, PlaceholderColoursFillTheirPartsFrames) {
    using Look = art::PlaceholderStrip::Look;
    const Color green{58, 143, 58}, red{176, 48, 48};
    for (Look look : {Look::Box, Look::Outline, Look::Tint}) {
        // Two parts and two frames per language, so the parts start again with each language:
        // frames 0 and 2 are "Yes", frames 1 and 3 are "No".
        art::PlaceholderStrip s =
            coloured({"verdict", 4, 120, 60, 2, false, "Yes|No"}, {green, red});
        s.look = look;
        Image strip;
        ASSERT_TRUE(art::makePlaceholderStrip(*r, s, strip, err)) << err;
        // Away from the caption and the tags: inside a box, on a border.
        auto [x, y] = look == Look::Box ? std::pair{6, 6} : std::pair{0, s.h / 2};
        // Odd frames take the second colour. This simple test works because a language has exactly
        // as many frames as the caption has parts.
        for (int f = 0; f < s.frames; ++f) {
            Color want = f % 2 ? red : green, got = pixel(frameOf(strip, f, s.w), x, y);
            EXPECT_TRUE(same(got, want)) << int(look) << " frame " << f << ": " << int(got.r) << ","
                                         << int(got.g) << "," << int(got.b);
        }
    }
}

// The packer's colour lists: "#RRGGBB" parts split by '|'.
TEST(PlaceholderColours, ListsReadAsCaptionsAre) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<Color> colours;
    };
    // Upper and lower case digits are both read. Each part must be '#' and exactly six hex digits,
    // and an empty part is an error at the end as well as in the middle. "#-1a8f3" has the right
    // length, but a number reader that takes a sign would accept it.
    const Case cases[] = {
        {"#3a8f3a|#B03030", true, {{0x3a, 0x8f, 0x3a}, {0xb0, 0x30, 0x30}}},
        {"#000000", true, {{0, 0, 0}}},
        {"", false, {}},
        {"3a8f3a", false, {}},
        {"#3a8f3", false, {}},
        {"#3a8f3a0", false, {}},
        {"#3a8f3g", false, {}},
        {"#3a8f3a|", false, {}},
        {"#3a8f3a||#000000", false, {}},
        {"#-1a8f3", false, {}},
        {"green", false, {}},
    };
    for (const Case& c : cases) {
        // Starts with a colour that is in none of the lists, so that a successful read has to
        // replace what was there; adding to it would give the wrong count.
        std::vector<Color> got = {{1, 2, 3}};
        EXPECT_EQ(art::coloursNamed(c.text, got), c.ok) << c.text;
        if (!c.ok) continue;
        ASSERT_EQ(got.size(), c.colours.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(same(got[i], c.colours[i])) << c.text << " colour " << i;
    }
}

// Outlines and tints leave their inside see-through: a transparent (outline)
// or translucent (tint) middle inside an opaque border; a box is opaque.
TEST_F(RenderTest, PlaceholderLooksLetWhatIsUnderThemShow) {
    using Look = art::PlaceholderStrip::Look;
    struct Case {
        Look look;
        int minInside, maxInside;  // alpha in the middle of each frame
    };
    // Equal limits ask for an exact alpha. A tint may vary, but has to be visible at all, 16 or
    // more, and stay under half opaque.
    const Case cases[] = {
        {Look::Box, 255, 255},
        {Look::Outline, 0, 0},
        {Look::Tint, 16, 127},
    };
    for (const Case& c : cases) {
        art::PlaceholderStrip s{"bar", 4, 120, 60, 2, true, "Selected"};
        s.look = c.look;
        Image strip;
        ASSERT_TRUE(art::makePlaceholderStrip(*r, s, strip, err)) << err;
        for (int f = 0; f < s.frames; ++f) {
            Image fr = frameOf(strip, f, s.w);
            // The middle column, 12 rows up from the bottom: row 48 of 60, which is inside the
            // border and clear of the corner tags.
            int alpha = pixel(fr, s.w / 2, s.h - 12).a;
            EXPECT_GE(alpha, c.minInside) << int(c.look) << " frame " << f;
            EXPECT_LE(alpha, c.maxInside) << int(c.look) << " frame " << f;
            for (auto [x, y] : {std::pair{0, 0}, {s.w - 1, s.h / 2}, {s.w / 2, s.h - 1}})
                EXPECT_EQ(pixel(fr, x, y).a, 255) << int(c.look) << " border at " << x << "," << y;
        }
        // Without a font there is no caption to put on a tag, and a box is opaque everywhere in
        // any case.
        if (c.look != Look::Box && r->defaultFont(12) != -1) {
            // The caption's tag is opaque: an outline's in the top left
            // corner, a tint's in the bottom left one.
            int tagY = c.look == Look::Outline ? 6 : s.h - 7;
            EXPECT_EQ(pixel(frameOf(strip, 0, s.w), 6, tagY).a, 255) << int(c.look);
        }
    }
}

TEST(RenderLifetime, SeveralOffscreenRenderersCoexist) {
    std::string err;
    auto a = Renderer::create(Renderer::Mode::Offscreen, "a", 8, 8, err);
    ASSERT_TRUE(a) << err;
    {
        // The inner block ends b's life while a is still in use. b draws text first, so that it
        // has used its font support before it goes.
        auto b = Renderer::create(Renderer::Mode::Offscreen, "b", 8, 8, err);
        ASSERT_TRUE(b) << err;
        b->drawText(b->defaultFont(10), "b", 0, 0, plat::HAlign::Left, plat::VAlign::Top, kWhite);
    }
    // a still decodes and draws text after b has shut its libraries down.
    std::vector<uint8_t> png;
    ASSERT_TRUE(plat::encodePng(solid(2, 2, kWhite), png, err)) << err;
    // Only the returned id matters here; the two sizes are filled in by the call and not looked
    // at.
    int w, h;
    EXPECT_NE(a->createTextureFromPng(png.data(), png.size(), w, h, err), -1) << err;
    plat::FontId f = a->defaultFont(10);
    if (f != -1) {
        EXPECT_GT(a->textWidth(f, "abc"), 0);
    }
    // A width of 0 is refused with an empty result, and the message gives the size asked for.
    EXPECT_FALSE(Renderer::create(Renderer::Mode::Offscreen, "bad", 0, 8, err));
    EXPECT_NE(err.find("0x8"), std::string::npos) << err;
}

}  // namespace
