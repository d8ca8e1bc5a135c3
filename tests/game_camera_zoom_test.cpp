// The camera zoom: keypad plus zooms in, either minus key zooms out, by 0.1
// a frame between 1 and 5, around the pointer and inside the 1024 x 768 area.
// It stands alone in a room that the game starts in.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tests/support/game_fixture.h"

namespace {

using eng::key::KeypadMinus;
using eng::key::KeypadPlus;
using eng::key::Minus;
using gt::GameRun;

// Must be the id in the instance line that SetUpTestSuite puts into the room.
constexpr int kZoom = 190100;
constexpr double kEps = 1e-9;

class CameraZoom : public ::testing::Test {
protected:
    // The changed game data is written once for the whole suite, and each test starts its own run
    // from it.
    static void SetUpTestSuite() {
        std::string data = gt::withFirstRoom(gt::readText(gt::kGameFile), "r_zoom");
        folder = new gt::DataFolder(
            gt::withRoom(data, "r_zoom", {"instance 190100 oCameraZoom at 0 0"}));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    // Tests also call this themselves to start afresh inside a loop. The old run is destroyed
    // first, since make_unique alone would build the new one while the old still existed. The
    // pointer starts at the centre of the area.
    void SetUp() override {
        run.reset();
        run = std::make_unique<GameRun>(folder->gameFile());
        run->move(512, 384);
    }

    double zoom() { return run->var(kZoom, "zoom").num(); }
    // A reference to the live camera, so what it shows changes with each frame; copy it to keep an
    // earlier view.
    eng::Engine::Camera& view() { return run->engine().camera(); }
    // Bounds all four edges, with a little slack for rounding.
    void expectInsideTheBaseArea() {
        EXPECT_GE(view().x, -kEps);
        EXPECT_GE(view().y, -kEps);
        EXPECT_LE(view().x + view().w, 1024 + kEps);
        EXPECT_LE(view().y + view().h, 768 + kEps);
    }
    void expectWholeRoom() {
        EXPECT_NEAR(view().x, 0, kEps);
        EXPECT_NEAR(view().y, 0, kEps);
        EXPECT_NEAR(view().w, 1024, kEps);
        EXPECT_NEAR(view().h, 768, kEps);
    }

    static inline gt::DataFolder* folder = nullptr;
    std::unique_ptr<GameRun> run;
};

// keyDown already runs a frame: the zoom is 1.1 in the first pass, before any idle. Forty frames
// give 1 + 40 * 0.1 = 5, and the view is then 1024 / 5 = 204.8 wide.
TEST_F(CameraZoom, PlusZoomsInATenthAFrameUpToFive) {
    EXPECT_EQ(zoom(), 1);
    expectWholeRoom();
    run->keyDown(KeypadPlus);
    for (int k = 1; k <= 40; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        EXPECT_NEAR(zoom(), 1 + 0.1 * k, 1e-9);
        EXPECT_NEAR(view().w, 1024 / zoom(), kEps);
        EXPECT_NEAR(view().h, 768 / zoom(), kEps);
        // No frame after the last check, so exactly forty have run when the loop ends.
        if (k < 40) run->idle();
    }
    EXPECT_NEAR(view().w, 204.8, 1e-6);
    EXPECT_NEAR(view().h, 153.6, 1e-6);
    const eng::Engine::Camera at5 = view();
    run->idle(5);
    run->move(900, 100);  // had the view update run, it would follow the pointer
    run->idle(5);
    EXPECT_NEAR(zoom(), 5, 1e-9);
    // Compared exactly, without a tolerance: at the upper limit the view must be left alone, not
    // worked out again to nearly the same place.
    EXPECT_EQ(view().x, at5.x);
    EXPECT_EQ(view().y, at5.y);
    EXPECT_EQ(view().w, at5.w);

    // The variable holds a method bound to the instance itself, so its self is the instance's id.
    eng::Value m = run->var(kZoom, "updateZoom");
    ASSERT_EQ(m.kind(), eng::Value::Kind::Method);
    EXPECT_EQ(m.method().self.v, kZoom);
}

TEST_F(CameraZoom, MinusAtOneChangesNothing) {
    for (int key : {KeypadMinus, Minus}) {
        SCOPED_TRACE(key);
        run->hold(key, 5);
        EXPECT_EQ(zoom(), 1);
        expectWholeRoom();
        // Released so that the next pass tests its key alone.
        run->keyUp(key);
    }
}

// Twenty frames in give 3 and five out give 2.5. The next thirty are twice what is needed to reach
// 1, so they also check that it stops there, which leaves the second key the same start.
TEST_F(CameraZoom, EitherMinusKeyZoomsOut) {
    for (int key : {KeypadMinus, Minus}) {
        SCOPED_TRACE(key);
        run->hold(KeypadPlus, 20);
        run->keyUp(KeypadPlus);
        ASSERT_NEAR(zoom(), 3, 1e-9);
        run->hold(key, 5);
        EXPECT_NEAR(zoom(), 2.5, 1e-9);
        EXPECT_NEAR(view().w, 1024 / 2.5, kEps);
        run->hold(key, 30);
        EXPECT_NEAR(zoom(), 1, 1e-9);
        expectWholeRoom();
        run->keyUp(key);
    }
}

// Ten frames reach 2, and while both keys are down 0.1 is added and taken away again. At 5 plus
// adds nothing but minus still works, giving 4.9; from there the two cancel once more.
TEST_F(CameraZoom, BothKeysTogetherCancelBelowFiveAndStepDownAtFive) {
    run->hold(KeypadPlus, 10);
    run->hold(KeypadMinus, 4);  // plus still held
    EXPECT_NEAR(zoom(), 2, 1e-9);
    run->keyUp(KeypadMinus);
    run->idle(30);
    ASSERT_NEAR(zoom(), 5, 1e-9);
    run->keyDown(KeypadMinus);
    EXPECT_NEAR(zoom(), 4.9, 1e-9);
    run->idle(3);
    EXPECT_NEAR(zoom(), 4.9, 1e-9);
}

TEST_F(CameraZoom, TheRoomPointUnderThePointerStaysPut) {
    // The centre, two points off it and one on the left edge. With the pointer at x 300, zoom 2
    // needs the view's left edge at 150, because 150 + 300 / 2 is 300 again.
    for (auto [px, py] : {std::pair{512.0, 384.0}, {300.0, 200.0}, {1000.0, 700.0}, {0.0, 767.0}}) {
        SCOPED_TRACE(std::to_string(px) + "," + std::to_string(py));
        SetUp();
        run->move(px, py);
        const double rx = run->engine().mouseX(), ry = run->engine().mouseY();
        run->keyDown(KeypadPlus);
        // Forty-five frames are five more than the way to the limit, so the point must also hold
        // still once the zoom has stopped.
        for (int k = 0; k < 45; ++k, run->idle()) {
            EXPECT_NEAR(run->engine().mouseX(), rx, 1e-6);
            EXPECT_NEAR(run->engine().mouseY(), ry, 1e-6);
        }
        run->keyUp(KeypadPlus);
        run->keyDown(KeypadMinus);
        for (int k = 0; k < 45; ++k, run->idle()) {
            EXPECT_NEAR(run->engine().mouseX(), rx, 1e-6);
            EXPECT_NEAR(run->engine().mouseY(), ry, 1e-6);
            expectInsideTheBaseArea();
        }
        expectWholeRoom();
    }
}

// Zoomed in at the centre, the view spans x 409.6 to 614.4. With the pointer then at x 4, the room
// point held is 410.4, so zooming out grows the view mostly to the right. That edge would pass
// 1024 at a zoom of about 1.66, well before the view is full width, and must be held there. A
// pointer at 1020 mirrors this on the left.
TEST_F(CameraZoom, ZoomingOutAfterThePointerMovedIsPushedBackIntoTheArea) {
    struct Case {
        double px, py;  // where the pointer goes once zoomed in
        bool farEdges;  // the right and bottom edges meet the area's, else the left and top
    };
    for (const Case& c : {Case{4, 6, true}, Case{1020, 762, false}}) {
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
        SetUp();
        run->hold(KeypadPlus, 40);
        run->keyUp(KeypadPlus);
        run->move(c.px, c.py);
        run->keyDown(KeypadMinus);
        // Set once some frame has the edge on the border while the view is still smaller than the
        // area. Without the size condition the final whole view would satisfy this by itself.
        bool pushedX = false, pushedY = false;
        for (int k = 0; k < 45; ++k, run->idle()) {
            expectInsideTheBaseArea();
            if (c.farEdges) {
                pushedX |= std::abs(view().x + view().w - 1024) < kEps && view().w < 1024;
                pushedY |= std::abs(view().y + view().h - 768) < kEps && view().h < 768;
            } else {
                pushedX |= std::abs(view().x) < kEps && view().w < 1024;
                pushedY |= std::abs(view().y) < kEps && view().h < 768;
            }
        }
        EXPECT_TRUE(pushedX);
        EXPECT_TRUE(pushedY);
        EXPECT_NEAR(zoom(), 1, 1e-9);
        expectWholeRoom();
    }
}

}  // namespace
