// Frames that draw what the frame before drew are neither drawn again nor
// presented; every change, an exposure or a resize draws; what is read back
// is always the picture the drawing asked for.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/render_fixture.h"

namespace {

using namespace render_test;

// A picture and a surface drawn scaled, and a filled box.
struct Scene {
    // Borrowed: the test owns the renderer and the two ids are only valid with it.
    Renderer& r;
    plat::TextureId picture, surface;
    // This and the background are read by draw(), so a case can change the next frame without
    // touching the renderer.
    float pictureX = 0;
    Color background{0, 0, 0, 255};
    void draw() {
        // Needed because some changes leave the surface as the target; without it the second frame
        // would be drawn into the surface.
        r.setTarget(-1);
        r.clear(background);
        r.drawTexture(picture, {}, RectF{pictureX, 0, 8, 8}, 1, kWhite);
        r.drawTexture(surface, {}, RectF{16, 0, 8, 8}, 1, kWhite);
        // No case touches this box, so (2, 22) must be white in both frames, drawn again or not.
        r.fillRect(RectF{0, 20, 4, 4}, Color{255, 255, 255, 255});
    }
};

struct ChangeCase {
    const char* what;
    // Runs after the first frame was presented and read back; what it draws comes before the
    // second frame's own drawing.
    std::function<void(Scene&)> change;  // between two frames
    bool drawn;                          // the second frame is drawn
    int x, y;                            // where the picture shows it
    Color shown;
};

class FrameChanges : public OffscreenTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FrameChanges, OnlyChangedFramesAreDrawnAndReadBackRight) {
    const ChangeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(32, 32));
    plat::TextureId pic = r->createTextureFromImage(solid(4, 4, Color{255, 0, 0, 255}), err);
    plat::TextureId surf = r->createTarget(4, 4);
    ASSERT_NE(pic, -1) << err;
    ASSERT_NE(surf, -1);
    r->setTarget(surf);
    r->clear(Color{0, 255, 0, 255});
    Scene scene{*r, pic, surf};
    scene.draw();
    r->present();
    Image first;
    ASSERT_TRUE(r->readPixels(first));
    uint64_t drawn = r->drawCounts().drawn;

    c.change(scene);
    scene.draw();
    r->present();
    Image second;
    ASSERT_TRUE(r->readPixels(second));
    EXPECT_EQ(r->drawCounts().drawn - drawn, c.drawn ? 1u : 0u) << c.what;
    EXPECT_TRUE(same(pixel(second, c.x, c.y), c.shown)) << c.what;
    if (!c.drawn) {
        EXPECT_EQ(first.rgba, second.rgba) << c.what;
    }
    EXPECT_TRUE(same(pixel(second, 2, 22), kWhite)) << c.what;  // the box, always
}

// The picture covers x 0 to 7 and the surface 16 to 23, both 4 x 4 drawn at twice their size. So
// (0, 0) and (16, 0) show their top left pixels, (12, 4) lies in the picture once it has moved to
// 8 to 15, and (30, 30) shows bare background. With the surfaces lost, (20, 4) shows the black
// background, as the dead surface draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Changes, FrameChanges,
    ::testing::Values(
        ChangeCase{"nothing", [](Scene&) {}, false, 4, 4, {255, 0, 0, 255}},
        ChangeCase{"a pixel of the picture",
                   [](Scene& s) {
                       Image img = solid(4, 4, Color{255, 0, 0, 255});
                       img.rgba[0] = 0, img.rgba[2] = 255;  // the top left pixel blue
                       // The pitch is in bytes: 4 pixels of 4 bytes.
                       s.r.updateTexture(s.picture, img.rgba.data(), 16);
                   },
                   true,
                   0,
                   0,
                   {0, 0, 255, 255}},
        ChangeCase{"drawing into the surface",
                   [](Scene& s) {
                       s.r.setTarget(s.surface);
                       s.r.fillRect(RectF{0, 0, 1, 1}, Color{0, 0, 255, 255});
                   },
                   true,
                   16,
                   0,
                   {0, 0, 255, 255}},
        ChangeCase{"the surface cleared to what it held",
                   [](Scene& s) {
                       s.r.setTarget(s.surface);
                       // The pixels end up as they were, yet a drawn frame is expected: drawing
                       // into a surface counts as a change, whatever it leaves there.
                       s.r.clear(Color{0, 255, 0, 255});
                   },
                   true,
                   16,
                   0,
                   {0, 255, 0, 255}},
        ChangeCase{
            "the picture moved", [](Scene& s) { s.pictureX = 8; }, true, 12, 4, {255, 0, 0, 255}},
        ChangeCase{"another background",
                   [](Scene& s) {
                       s.background = Color{9, 9, 9, 255};
                   },
                   true,
                   30,
                   30,
                   {9, 9, 9, 255}},
        ChangeCase{
            "the surfaces lost", [](Scene& s) { s.r.loseTargets(); }, true, 20, 4, {0, 0, 0, 255}},
        ChangeCase{"scaling switched",
                   [](Scene& s) { s.r.setFastScaling(false); },
                   true,
                   4,
                   4,
                   {255, 0, 0, 255}}));

// Drawing keeps its order though frames are drawn late: a picture changed
// after it was drawn shows as it was when drawn, in that frame, and as it
// is now in the next.
TEST(FrameOrder, APictureChangedAfterItWasDrawnShowsAsDrawn) {
    std::string err;
    auto r = offscreen(16, 16, err);
    ASSERT_TRUE(r) << err;
    plat::TextureId pic = r->createTextureFromImage(solid(2, 2, Color{255, 0, 0, 255}), err);
    ASSERT_NE(pic, -1) << err;
    Image blue = solid(2, 2, Color{0, 0, 255, 255});
    for (Color expected : {Color{255, 0, 0, 255}, Color{0, 0, 255, 255}}) {
        r->clear(Color{0, 0, 0, 255});
        r->drawTexture(pic, {}, RectF{0, 0, 16, 16}, 1, kWhite);
        r->updateTexture(pic, blue.rgba.data(), 8);
        r->present();
        Image out;
        ASSERT_TRUE(r->readPixels(out));
        EXPECT_TRUE(same(pixel(out, 8, 8), expected));
    }
}

// The engine's frames: a room that stays the same is drawn once; a sprite
// frame changed by the game shows in the next frame. Headless, a frame that
// nothing presents or reads is not drawn at all: the next frame's clear
// replaces it, and what is read is the last frame.
TEST(FrameOrder, AStillRoomIsDrawnOnceAndAChangedFrameShows) {
    fx::TestGame g;
    g.writePng("pics/rg.png", fx::strip(8, 8, {{255, 0, 0}, {0, 255, 0}}));
    g.sprite("rg frames 2 size 8 8 picture \"pics/rg.png\"");
    g.object("a", {}, "sprite rg");
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0 scale 4 4");
    g.start();
    g.frame();
    plat::Renderer& r = g.engine().renderer();
    EXPECT_EQ(fx::pixel(g.screen(), 16, 16), (fx::Rgb{255, 0, 0}));
    uint64_t drawn = r.drawCounts().drawn;
    g.frames(3);
    EXPECT_EQ(fx::pixel(g.screen(), 16, 16), (fx::Rgb{255, 0, 0}));
    EXPECT_EQ(r.drawCounts().drawn, drawn);
    for (int i = 1; i <= 4; ++i) {  // green, red, green, red: none of them read
        fx::inst(100001)[fx::var("image_index")] = i % 2;
        g.frame();
    }
    EXPECT_EQ(r.drawCounts().drawn, drawn);
    fx::inst(100001)[fx::var("image_index")] = 1;
    g.frame();
    EXPECT_EQ(fx::pixel(g.screen(), 16, 16), (fx::Rgb{0, 255, 0}));
    EXPECT_EQ(r.drawCounts().drawn, drawn + 1);
}

// --- in a window (run under a virtual display; skipped without one)

class RenderWindow : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running, so the tests can use the
    // renderer without a null check.
    void SetUp() override {
        r = Renderer::create(Renderer::Mode::Window, "test", 64, 48, err);
        if (!r) GTEST_SKIP() << "no window: " << err;
        pic = r->createTextureFromImage(solid(4, 4, Color{255, 0, 0, 255}), err);
        ASSERT_NE(pic, -1) << err;
        // Opening a window brings events of its own; left in the queue, they could cause presents
        // in the middle of a count.
        settle();
    }
    // Draws the same picture on each call, and leaves presenting to the caller.
    void frame() {
        r->clear(Color{0, 0, 0, 255});
        r->drawTexture(pic, {}, RectF{8, 8, 16, 16}, 1, kWhite);
    }
    // Takes what the window system had to say, and draws until it is quiet.
    void settle() {
        // The events are dropped; each round presents frame()'s picture, so that is the one later
        // frames are compared with.
        for (int i = 0; i < 10; ++i) {
            std::vector<plat::InputEvent> events;
            r->pollEvents(events);
            frame();
            r->present();
        }
    }
    std::unique_ptr<Renderer> r;
    plat::TextureId pic = -1;
    std::string err;
};

TEST_F(RenderWindow, AnUnchangedFrameIsNotPresentedYetReadsBackRight) {
    Renderer::DrawCounts before = r->drawCounts();
    for (int i = 0; i < 3; ++i) {
        frame();
        r->present();
    }
    EXPECT_EQ(r->drawCounts().presented, before.presented);
    frame();
    // Read before present: a frame that turns out unchanged must still read back right. (12, 12)
    // is in the picture, which covers 8 to 23, and (40, 40) is outside it.
    Image out;
    ASSERT_TRUE(r->readPixels(out));
    EXPECT_TRUE(same(pixel(out, 12, 12), Color{255, 0, 0, 255}));
    EXPECT_TRUE(same(pixel(out, 40, 40), Color{0, 0, 0, 255}));
    r->present();
    r->fillRect(RectF{40, 40, 4, 4}, kWhite);  // a change presents
    r->present();
    // One in all: the frame that was read back added none, the white box added the one.
    EXPECT_EQ(r->drawCounts().presented, before.presented + 1);
}

struct WindowEventCase {
    const char* what;
    Uint8 event;
};

class RenderWindowEvents : public RenderWindow,
                           public ::testing::WithParamInterface<WindowEventCase> {};

TEST_P(RenderWindowEvents, TheWindowSystemAskingForThePictureRedraws) {
    Renderer::DrawCounts before = r->drawCounts();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = GetParam().event;
    // SDL gives no window the ID 0, so this passes only if the renderer acts on the event without
    // matching the ID.
    e.window.windowID = 0;
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative value on
    // error.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    std::vector<plat::InputEvent> events;
    // The renderer learns of the event here, so polling has to come before the frame that should
    // be presented.
    r->pollEvents(events);
    frame();
    r->present();
    // The frame equals the one before it, so only the event can account for the present.
    EXPECT_EQ(r->drawCounts().presented, before.presented + 1) << GetParam().what;
    frame();
    r->present();
    // One present uses the request up; the next equal frame is left out again.
    EXPECT_EQ(r->drawCounts().presented, before.presented + 1) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Events, RenderWindowEvents,
                         ::testing::Values(WindowEventCase{"exposed", SDL_WINDOWEVENT_EXPOSED},
                                           WindowEventCase{"resized", SDL_WINDOWEVENT_SIZE_CHANGED},
                                           WindowEventCase{"restored", SDL_WINDOWEVENT_RESTORED}));

}  // namespace
