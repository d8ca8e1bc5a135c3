// Mouse and keyboard events: what is hit, when, and through which camera.
#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace {

using fx::Event;
using fx::EventKind;
using fx::Instance;
using fx::Log;
using fx::TestGame;

// Builds small games from text descriptions, feeds them input frame by frame, and compares what
// the instances received with an expected log. Sprites, objects and rooms are declared first,
// start() brings up the first room, and takeLog() hands over the entries gathered since it was
// last called. An event declared without a handler logs itself as object:event:instance, while one
// with a handler leaves an entry only if the handler calls fx::mark. The parameterised suites
// cover box edges, camera scaling, gestures and key taps; the single tests cover order and timing
// across frames.
const std::vector<Event> kMouse = {
    {EventKind::MouseLeftReleased}, {EventKind::MouseEnter}, {EventKind::MouseLeave}};

// Starts a room holding one instance 100001 of "a", which takes left
// releases, with the sprite "s frames 1 <sprite>", placed "at <at>".
void startReleaseTaker(TestGame& g, const std::string& sprite, const std::string& at) {
    g.sprite("s frames 1 " + sprite);
    g.object("a", {{EventKind::MouseLeftReleased}}, "sprite s");
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at " + at);
    g.start();
}

// --- hit test

struct HitCase {
    const char* sprite;    // after "s frames 1 "
    const char* instance;  // after "at "
    double px, py;         // pointer, window = room
    bool hit;
};

class EngineHitTest : public ::testing::TestWithParam<HitCase> {};

// The mask box covers [x + (L - ox) * sx, x + (R + 1 - ox) * sx) in room coordinates.
TEST_P(EngineHitTest, ReleaseHitsTheHalfOpenMaskBox) {
    const HitCase& c = GetParam();
    TestGame g;
    startReleaseTaker(g, c.sprite, c.instance);
    g.frame(TestGame::release(c.px, c.py));
    EXPECT_EQ(fx::takeLog(), c.hit ? Log{"a:MouseLeftReleased:100001"} : Log{})
        << c.sprite << " at " << c.instance << ", pointer " << c.px << "," << c.py;
}

// With bbox 2 3 6 7 at 100 100 the box runs from 100 + 2 = 102 to 100 + 6 + 1 = 107 across and
// from 103 to 108 down, so 106.9 hits and 107 misses. A scale of -1 mirrors the box to 90..100,
// and the lower edge is still the included one: 90 hits, 100 misses.
INSTANTIATE_TEST_SUITE_P(
    Boxes, EngineHitTest,
    ::testing::Values(HitCase{"size 10 10", "100 100", 100, 100, true},
                      HitCase{"size 10 10", "100 100", 109.99, 109.99, true},
                      HitCase{"size 10 10", "100 100", 110, 105, false},
                      HitCase{"size 10 10", "100 100", 105, 110, false},
                      HitCase{"size 10 10", "100 100", 99.99, 105, false},
                      HitCase{"size 10 10 origin 5 5", "100 100", 95, 95, true},
                      HitCase{"size 10 10 origin 5 5", "100 100", 104.9, 104.9, true},
                      HitCase{"size 10 10 origin 5 5", "100 100", 105, 100, false},
                      HitCase{"size 10 10", "100 100 scale 2 2", 119.9, 119.9, true},
                      HitCase{"size 10 10", "100 100 scale 2 2", 120, 100, false},
                      HitCase{"size 10 10", "100 100 scale 0.5 0.5", 104.9, 104.9, true},
                      HitCase{"size 10 10", "100 100 scale 0.5 0.5", 105, 101, false},
                      HitCase{"size 10 10", "100 100 scale -1 1", 90, 100, true},
                      HitCase{"size 10 10", "100 100 scale -1 1", 99.9, 105, true},
                      HitCase{"size 10 10", "100 100 scale -1 1", 100, 105, false},
                      HitCase{"size 10 10 bbox 2 3 6 7", "100 100", 102, 103, true},
                      HitCase{"size 10 10 bbox 2 3 6 7", "100 100", 106.9, 107.9, true},
                      HitCase{"size 10 10 bbox 2 3 6 7", "100 100", 101.9, 105, false},
                      HitCase{"size 10 10 bbox 2 3 6 7", "100 100", 107, 105, false},
                      HitCase{"size 10 10 bbox 2 3 6 7", "100 100", 104, 108, false}));

// --- the camera

struct CameraCase {
    const char* view;  // the room's view x y w h
    double wx, wy;     // pointer in window pixels (1024 x 768)
    double rx, ry;     // the room point
};

class EngineMouseThroughCamera : public ::testing::TestWithParam<CameraCase> {};

// Globals, because the Step lambda captures nothing and the test body needs the values after the
// frame has run.
double g_mouseX, g_mouseY;  // as the game read them

TEST_P(EngineMouseThroughCamera, MouseCoordinatesAreUnroundedRoomCoordinates) {
    const CameraCase& c = GetParam();
    TestGame g;
    // The coordinates are read inside an event, so they are what game code sees in the very frame
    // that carries the pointer move.
    g.object("probe", {{EventKind::Step, [](Instance& self, Instance&) {
                            g_mouseX = self[fx::var("mouse_x")].num();
                            g_mouseY = self[fx::var("mouse_y")].num();
                        }}});
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 probe layer \"L\" at 0 0",
           std::string("view ") + c.view);
    g.start();
    g.frame(TestGame::move(c.wx, c.wy));
    EXPECT_DOUBLE_EQ(g_mouseX, c.rx);
    EXPECT_DOUBLE_EQ(g_mouseY, c.ry);
}

// A room point is the view's corner plus the pointer times view size over window size. With view
// 100 50 512 384 the factor is 0.5, so window (3, 5) becomes (100 + 1.5, 50 + 2.5) = (101.5,
// 52.5). The odd pointer values are there to yield fractions that any rounding would lose. The
// factors are 1, 0.5, 2 and 0.25, so the expected numbers are exact as doubles.
INSTANTIATE_TEST_SUITE_P(Views, EngineMouseThroughCamera,
                         ::testing::Values(CameraCase{"0 0 1024 768", 10, 20, 10, 20},
                                           CameraCase{"100 50 512 384", 10, 20, 105, 60},
                                           CameraCase{"100 50 512 384", 3, 5, 101.5, 52.5},
                                           CameraCase{"100 50 512 384", 1, 1, 100.5, 50.5},
                                           CameraCase{"0 0 2048 1536", 3, 5, 6, 10},
                                           CameraCase{"10 10 256 192", 1, 1, 10.25, 10.25}));

TEST(EngineMouse, HitTestFollowsACameraMovedAndZoomedAtRunTime) {
    TestGame g;
    startReleaseTaker(g, "size 10 10", "201 101");
    fx::call("camera_set_view_pos", {0, 200, 100});
    fx::call("camera_set_view_size", {0, 512, 384});
    // Window (1, 1) is room (200.5, 100.5): outside the box that starts at 201.
    g.frame(TestGame::release(1, 1));
    EXPECT_EQ(fx::takeLog(), Log{});
    g.frame(TestGame::release(2, 2));  // room (201, 101)
    EXPECT_EQ(fx::takeLog(), Log{"a:MouseLeftReleased:100001"});
}

// --- who gets mouse events

TEST(EngineMouse, HiddenInstancesAndInstancesOnHiddenLayersGetMouseEvents) {
    TestGame g;
    g.sprite("box frames 1 size 10 10");
    g.object("a", kMouse, "sprite box");
    g.object("hidden", kMouse, "sprite box visible 0");
    // Stays in the room to show that its three mouse events leave no entry in the log.
    g.object("bare", kMouse);  // no sprite: nothing to hit
    g.room("r1", R"(layer "L" depth 0
layer "Off" depth 0 visible 0
layer "Later" depth 0
instance 100001 a layer "L" at 0 0 visible 0
instance 100002 hidden layer "L" at 0 0
instance 100003 a layer "Off" at 0 0
instance 100004 a layer "Later" at 0 0
instance 100005 bare layer "L" at 0 0)");
    g.start();
    // This layer is hidden while the game runs, whereas "Off" is hidden by the room's own
    // description; both must behave alike.
    fx::call("layer_set_visible", {"Later", 0});
    // One frame yields two kinds of event: the release, and then the enter, because this is also
    // the first time the pointer is seen over the instances.
    g.frame(TestGame::release(5, 5));
    g.frame(TestGame::move(500, 5));
    // Entries are grouped by event, then by object, then by instance id. That is why 100003 and
    // 100004, both of object a, come before 100002 of object hidden. A change to the dispatch
    // order shows up here even if the same instances are hit.
    EXPECT_EQ(fx::takeLog(),
              (Log{"a:MouseLeftReleased:100001", "a:MouseLeftReleased:100003",
                   "a:MouseLeftReleased:100004", "hidden:MouseLeftReleased:100002",
                   "a:MouseEnter:100001", "a:MouseEnter:100003", "a:MouseEnter:100004",
                   "hidden:MouseEnter:100002", "a:MouseLeave:100001", "a:MouseLeave:100003",
                   "a:MouseLeave:100004", "hidden:MouseLeave:100002"}));
}

struct ReleaseCase {
    const char* name;
    // Played in order, one entry to a frame, so a press and its release fall in different frames.
    std::vector<eng::FrameInput> frames;
    bool released;
};

class EngineRelease : public ::testing::TestWithParam<ReleaseCase> {};

// A release is a release over the instance, wherever the press was.
TEST_P(EngineRelease, FiresWhereTheButtonGoesUpWhereverThePressBegan) {
    TestGame g;
    startReleaseTaker(g, "size 10 10", "0 0");
    for (const eng::FrameInput& in : GetParam().frames) g.frame(in);
    EXPECT_EQ(fx::takeLog(), GetParam().released ? Log{"a:MouseLeftReleased:100001"} : Log{});
}

// The lambda turns each case's name into the test name, so names must be unique and made of
// letters and digits, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Gestures, EngineRelease,
    ::testing::Values(
        ReleaseCase{"PressOnReleaseOn", {TestGame::press(5, 5), TestGame::release(5, 5)}, true},
        ReleaseCase{"PressAwayReleaseOn",
                    {TestGame::press(500, 500), TestGame::move(5, 5), TestGame::release(5, 5)},
                    true},
        ReleaseCase{"ReleaseWithoutPress", {TestGame::release(5, 5)}, true},
        ReleaseCase{
            "PressOnReleaseAway", {TestGame::press(5, 5), TestGame::release(500, 500)}, false},
        ReleaseCase{"PressOnly", {TestGame::press(5, 5), TestGame::move(6, 6)}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EngineMouse, EnterComesAtTheFirstCheckAfterCreationWhenThePointerIsAlreadyOver) {
    TestGame g;
    g.sprite("box frames 1 size 10 10");
    g.object("a", {{EventKind::Create}, {EventKind::MouseEnter}}, "sprite box");
    // The third field of the event is the key code it answers to. Rooms are numbered from 0 in the
    // order declared, so room_goto 1 leads to r2.
    g.object("goer",
             {{EventKind::KeyPress, [](Instance&, Instance&) { fx::call("room_goto", {1}); }, 32}});
    g.room("r1", R"(layer "L" depth 0
instance 100001 goer layer "L" at 0 0)");
    g.room("r2", R"(layer "L" depth 0
instance 100002 a layer "L" at 0 0)");
    g.start();
    // Puts the pointer where the instance of r2 will appear, before that room exists. The goer has
    // no mouse events, so nothing is logged.
    g.frame(TestGame::move(5, 5));
    g.frame(TestGame::keys({32}));
    // The new room's Create has run within the key's frame, but no enter yet: the first check that
    // sees the new instance belongs to the next frame.
    EXPECT_EQ(fx::takeLog(), Log{"a:Create:100002"});
    // A frame without input keeps the last pointer position, so the enter arises from the instance
    // appearing and not from a move.
    g.frame();  // the pointer has not moved
    EXPECT_EQ(fx::takeLog(), Log{"a:MouseEnter:100002"});
    // The pointer is still over the instance, and enter is not repeated while it stays.
    g.frame();
    EXPECT_EQ(fx::takeLog(), Log{});
}

TEST(EngineMouse, LeaveComesOnlyAfterEnter) {
    TestGame g;
    g.sprite("box frames 1 size 10 10");
    // 100002 is placed under the pointer but moves away in its Create: no check ever saw it there.
    g.object("a", kMouse, "sprite box");
    g.object("runaway",
             {{EventKind::Create, [](Instance& self, Instance&) { self.x = 700; }},
              kMouse[0],
              kMouse[1],
              kMouse[2]},
             "sprite box");
    g.room("r1", R"(layer "L" depth 0
instance 100001 a layer "L" at 100 0
instance 100002 runaway layer "L" at 0 0)");
    g.start();
    // Points at the spot where 100002 was placed; its box now begins at 700, and the box of 100001
    // covers 100 to 110, so neither is entered.
    g.frame(TestGame::move(5, 5));
    // Moving off that spot would bring a leave for 100002 if placement alone had counted as an
    // enter.
    g.frame(TestGame::move(300, 5));
    EXPECT_EQ(fx::takeLog(), Log{});
    g.frame(TestGame::move(105, 5));
    // A move within the same box, which must add neither a second enter nor a leave.
    g.frame(TestGame::move(105, 6));
    g.frame(TestGame::move(300, 5));
    EXPECT_EQ(fx::takeLog(), (Log{"a:MouseEnter:100001", "a:MouseLeave:100001"}));
}

// The first object's release moves one target under the pointer and another
// away; the later targets are hit-tested where they are by then, and the
// enter/leave check that follows sees the same.
TEST(EngineMouse, HitTestAtDispatchSeesWhatEarlierReleaseEventsChanged) {
    TestGame g;
    g.sprite("box frames 1 size 10 10");
    g.object("mover",
             {{EventKind::MouseLeftReleased,
               [](Instance& self, Instance&) {
                   // The handler takes the place of the automatic log entry, so it has to record
                   // its own run.
                   fx::mark(self);
                   fx::inst(100002).x = 0;
                   fx::inst(100003).x = 500;
               }}},
             "sprite box");
    g.object("target", kMouse, "sprite box");
    g.room("r1", R"(layer "L" depth 0
instance 100001 mover layer "L" at 0 0
instance 100002 target layer "L" at 300 0
instance 100003 target layer "L" at 0 0)");
    g.start();
    // Makes 100003 count as entered beforehand; without this frame there would be no leave to
    // expect for it later.
    g.frame(TestGame::move(5, 5));
    EXPECT_EQ(fx::takeLog(), Log{"target:MouseEnter:100003"});
    g.frame(TestGame::release(5, 5));
    // 100003 was under the pointer when the frame began but gets no release, since the mover had
    // already sent it to 500. 100002 came from 300 to 0 in time to get both its release and its
    // enter.
    EXPECT_EQ(fx::takeLog(),
              (Log{"mover:MouseLeftReleased:100001", "target:MouseLeftReleased:100002",
                   "target:MouseEnter:100002", "target:MouseLeave:100003"}));
}

// --- keyboard

TEST(EngineKeyboard, KeyPressOncePerKeyGoingDownWhereverThePointerIs) {
    TestGame g;
    g.object("a", {{EventKind::KeyPress, nullptr, 32}, {EventKind::KeyPress, nullptr, 27}});
    // Has no key event, and its Step entry marks the end of each frame's key events in the log.
    g.object("deaf", {{EventKind::Step}});
    g.room("r1", R"(layer "L" depth 0
instance 100001 a layer "L" at 0 0
instance 100002 a layer "L" at 900 700
instance 100003 deaf layer "L" at 0 0)");
    g.start();
    g.frame(TestGame::keys({32}));
    EXPECT_EQ(fx::takeLog(),
              (Log{"a:KeyPress32:100001", "a:KeyPress32:100002", "deaf:Step:100003"}));
    // No input means no change: space is still held, yet the frame brings no further key press.
    g.frame();
    g.frame(TestGame::keys({27}));  // another key while space is held
    g.frame(TestGame::keys({32}));  // space again without it coming up first
    // The first list holds keys going down, the second keys coming up.
    g.frame(TestGame::keys({}, {32, 27}));
    // Four frames are read at once, so there are four Step entries. Only the second frame adds
    // presses, for key 27; the repeated 32 in the third is ignored because that key had not come
    // up.
    EXPECT_EQ(fx::takeLog(), (Log{"deaf:Step:100003", "a:KeyPress27:100001", "a:KeyPress27:100002",
                                  "deaf:Step:100003", "deaf:Step:100003", "deaf:Step:100003"}));
    // Space was released above, so going down now counts as a new press.
    g.frame(TestGame::keys({32}));
    EXPECT_EQ(fx::takeLog(),
              (Log{"a:KeyPress32:100001", "a:KeyPress32:100002", "deaf:Step:100003"}));
}

struct HeldCase {
    std::vector<int> held;
    int checked;
    bool down;
};

class EngineKeyboardCheck : public ::testing::TestWithParam<HeldCase> {};

// keyboard_check(109) answers for either minus key; every other key for itself.
TEST_P(EngineKeyboardCheck, HeldKeys) {
    TestGame g;
    g.object("a", {});
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0");
    g.start();
    g.frame(TestGame::keys(GetParam().held));
    // A second frame without input shows that the answer reflects a key being held and not just
    // pressed in this frame.
    g.frame();
    EXPECT_EQ(fx::call("keyboard_check", {GetParam().checked}).truth(), GetParam().down);
}

// The minus rule works one way only: holding 189 satisfies a check for 109, but holding 109 does
// not satisfy a check for 189.
INSTANTIATE_TEST_SUITE_P(Keys, EngineKeyboardCheck,
                         ::testing::Values(HeldCase{{109}, 109, true}, HeldCase{{189}, 109, true},
                                           HeldCase{{189}, 189, true}, HeldCase{{109}, 189, false},
                                           HeldCase{{}, 109, false}, HeldCase{{107}, 107, true},
                                           HeldCase{{107}, 109, false},
                                           HeldCase{{32, 189}, 32, true}));

struct TapCase {
    const char* name;
    std::vector<eng::FrameInput> frames;
    // The total over all the frames of the case, not for the last frame alone.
    int presses;
    bool heldAfter;
};

class EngineKeyTaps : public ::testing::TestWithParam<TapCase> {};

// Within one frame a key may come up and go down again, or go down and come
// up: a held key pressed anew, or a tap that leaves nothing held.
TEST_P(EngineKeyTaps, PressesAndWhatStaysHeld) {
    TestGame g;
    g.object("a", {{EventKind::KeyPress, nullptr, 32}});
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0");
    g.start();
    for (const eng::FrameInput& in : GetParam().frames) g.frame(in);
    // The object has a single event and one instance, so the number of log entries is the number
    // of presses.
    EXPECT_EQ(fx::takeLog().size(), static_cast<size_t>(GetParam().presses));
    EXPECT_EQ(fx::call("keyboard_check", {32}).truth(), GetParam().heldAfter);
}

// The same input, 32 in both lists, has two readings that depend on the state before the frame. If
// the key was up, it went down and up: one press, nothing held. If it was held, it came up and
// went down again: a second press, and it stays held. Two downs in one frame with no release count
// as one press.
INSTANTIATE_TEST_SUITE_P(
    Taps, EngineKeyTaps,
    ::testing::Values(
        TapCase{"DownThenUp", {TestGame::keys({32}), TestGame::keys({}, {32})}, 1, false},
        TapCase{"TapWithinAFrame", {TestGame::keys({32}, {32})}, 1, false},
        TapCase{"UpAndDownAgainWithinAFrame",
                {TestGame::keys({32}), TestGame::keys({32}, {32})},
                2,
                true},
        TapCase{"TwiceDownInAFrame", {TestGame::keys({32, 32})}, 1, true},
        TapCase{"UpWithoutDown", {TestGame::keys({}, {32})}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
