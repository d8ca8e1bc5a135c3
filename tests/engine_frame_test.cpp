// The order of a frame's events, room changes and room starts.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/engine_fixture.h"

namespace {

using fx::Event;
using fx::EventKind;
using fx::Instance;
using fx::Log;
using fx::TestGame;

// The entries of a log that mention the text.
Log only(const Log& log, const std::string& part) {
    // copy_if keeps the order of the log, which the callers compare. They pass the kind between
    // colons, such as ":Step:", so that it matches the event field alone.
    Log out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                 [&](const std::string& s) { return s.find(part) != std::string::npos; });
    return out;
}

const std::vector<EventKind> kPointerAndStep = {EventKind::KeyPress,   EventKind::MouseLeftReleased,
                                                EventKind::MouseEnter, EventKind::MouseLeave,
                                                EventKind::Step,       EventKind::Draw};

std::vector<Event> logging(const std::vector<EventKind>& kinds) {
    std::vector<Event> out;
    // With no handler the event still leaves a log entry. Only KeyPress takes a key, and its entry
    // carries the number: "a:KeyPress32:100001".
    for (EventKind k : kinds) out.push_back({k, nullptr, k == EventKind::KeyPress ? 32 : 0});
    return out;
}

TEST(EngineFrame, PhasesRunKeyboardThenMouseThenStepThenDraw) {
    TestGame g;
    g.sprite("box frames 1 size 10 10");
    g.object("a", logging(kPointerAndStep), "sprite box");
    g.room("r1", R"(layer "L" depth 0
instance 100001 a layer "L" at 0 0
instance 100002 a layer "L" at 20 0)");
    g.start();
    // Puts the pointer on the first box beforehand, so that the frame under test can bring a leave
    // as well as an enter. takeLog() then throws away what start() and this frame logged.
    g.frame(TestGame::move(5, 5));
    fx::takeLog();

    // One frame brings a key, a move from the first box to the second and a release.
    eng::FrameInput in = TestGame::release(25, 5);
    in.keysDown = {32};
    g.frame(in);
    // x = 25 lies in the second box (20 to 29) and off the first (0 to 9). Release and enter
    // therefore reach 100002 alone and the leave 100001 alone, while the key, Step and Draw reach
    // both.
    EXPECT_EQ(fx::takeLog(),
              (Log{"a:KeyPress32:100001", "a:KeyPress32:100002", "a:MouseLeftReleased:100002",
                   "a:MouseEnter:100002", "a:MouseLeave:100001", "a:Step:100001", "a:Step:100002",
                   "a:Draw:100001", "a:Draw:100002"}));
    EXPECT_TRUE(g.engine().drewLastFrame());
}

// Objects declared out of index order; instances interleaved across layers
// and depths: every phase but drawing goes by object index, then creation.
TEST(EngineFrame, WithinAPhaseObjectIndexThenCreationOrderNotDepthOrLayer) {
    TestGame g;
    g.sprite("box frames 1 size 10 10");
    std::vector<Event> events = logging(kPointerAndStep);
    events.push_back({EventKind::RoomStart});
    // Declared and placed first but with the higher index 5, so sorting by declaration or by
    // creation alone would put it before early and fail.
    g.object("late", events, "sprite box", 5);
    g.object("early", events, "sprite box", 2);
    g.room("r1", R"(layer "Front" depth -100
layer "Back" depth 100
instance 100001 late layer "Front" at 0 0 depth -5
instance 100002 early layer "Front" at 0 0 depth 10
instance 100003 late layer "Back" at 0 0
instance 100004 early layer "Back" at 0 0 depth -10)");
    g.start();
    // All four boxes overlap at (5, 5), so the release and the enter hit each of them. The next
    // frame moves away to bring the leave.
    eng::FrameInput over = TestGame::release(5, 5);
    over.keysDown = {32};
    g.frame(over);
    g.frame(TestGame::move(500, 500));
    Log all = fx::takeLog();

    for (const char* kind :
         {":RoomStart:", ":KeyPress32:", ":MouseLeftReleased:", ":MouseEnter:", ":MouseLeave:"}) {
        SCOPED_TRACE(kind);
        Log got = only(all, kind);
        // Cuts the kind out: "early:MouseEnter:100002" becomes "early:100002", so one expected
        // list serves for all five kinds.
        for (std::string& s : got) s = s.substr(0, s.find(':')) + s.substr(s.rfind(':'));
        EXPECT_EQ(got, (Log{"early:100002", "early:100004", "late:100001", "late:100003"}));
    }
    // Four instances over two frames make eight entries; the first four belong to the first frame.
    // Draw is not checked here, as it goes by depth.
    Log steps = only(all, ":Step:");
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(Log(steps.begin(), steps.begin() + 4), (Log{"early:Step:100002", "early:Step:100004",
                                                          "late:Step:100001", "late:Step:100003"}));
}

// --- room changes

enum class Change { Goto, Restart, End };

struct ChangeCase {
    EventKind phase;
    Change change;
};

ChangeCase g_case;
bool g_armed = false;  // Step runs every frame: only the frame under test changes rooms

void changer(Instance& self, Instance&) {
    fx::mark(self);
    if (!g_armed) return;
    // Disarmed before the call, so that the change is asked for once: after a restart the new
    // 100001 has this same handler.
    g_armed = false;
    switch (g_case.change) {
        case Change::Goto: fx::call("room_goto", {1}); break;
        case Change::Restart: fx::call("room_restart"); break;
        case Change::End: fx::call("game_end"); break;
    }
}

class EngineRoomChange : public ::testing::TestWithParam<ChangeCase> {};

// A change stops the frame where it is asked for: the rest of that phase,
// later phases and drawing do not run; the old room ends and the new one
// starts before the frame returns.
TEST_P(EngineRoomChange, StopsTheFrameAndStartsTheRoomAtItsEnd) {
    g_case = GetParam();
    g_armed = false;
    const std::vector<EventKind> phases = {EventKind::KeyPress,   EventKind::MouseLeftReleased,
                                           EventKind::MouseEnter, EventKind::MouseLeave,
                                           EventKind::Step,       EventKind::Draw};
    std::vector<Event> a, b;
    for (EventKind k : phases) {
        int key = k == EventKind::KeyPress ? 32 : 0;
        // Only a gets the changer, and only for the phase under test. It also comes before b in
        // each phase, so b's entry for that event is the first that has to be missing.
        a.push_back({k, k == g_case.phase ? changer : nullptr, key});
        b.push_back({k, nullptr, key});
    }
    // A second key going down in the same frame, after the first.
    a.push_back({EventKind::KeyPress, nullptr, 13});
    b.push_back({EventKind::KeyPress, nullptr, 13});
    for (EventKind k : {EventKind::Create, EventKind::RoomEnd}) {
        a.push_back({k});
        b.push_back({k});
    }
    TestGame g;
    g.sprite("box frames 1 size 10 10");
    g.object("a", a, "sprite box");
    g.object("b", b, "sprite box");
    g.room("r1", R"(layer "L" depth 0
instance 100001 a layer "L" at 0 0
instance 100002 b layer "L" at 0 0)");
    g.room("r2", R"(layer "L" depth 0
instance 100003 b layer "L" at 300 300)");
    g.start();
    // The frame under test brings two keys, a release and a move: onto both
    // boxes, or off them for a leave.
    const bool leaving = g_case.phase == EventKind::MouseLeave;
    // A leave needs the pointer on the boxes beforehand, an enter needs it off them. The boxes lie
    // on top of each other, so one frame cannot bring both, and the leave cases get a pointer path
    // of their own.
    g.frame(leaving ? TestGame::move(5, 5) : TestGame::move(500, 500));
    fx::takeLog();

    eng::FrameInput in = leaving ? TestGame::release(500, 500) : TestGame::release(5, 5);
    in.keysDown = {32, 13};
    // Armed only now, because Step and Draw have already run in the frame before.
    g_armed = true;
    bool alive = g.frame(in);

    // What the frame would log with no change asked for. Keys are the outer order: both instances
    // get 32 before either gets 13. In the leave cases the release is at (500, 500), on no box, so
    // none is logged.
    Log whole = {"a:KeyPress32:100001", "b:KeyPress32:100002", "a:KeyPress13:100001",
                 "b:KeyPress13:100002"};
    if (leaving)
        whole.insert(whole.end(), {"a:MouseLeave:100001", "b:MouseLeave:100002"});
    else
        whole.insert(whole.end(), {"a:MouseLeftReleased:100001", "b:MouseLeftReleased:100002",
                                   "a:MouseEnter:100001", "b:MouseEnter:100002"});
    whole.insert(whole.end(), {"a:Step:100001", "b:Step:100002", "a:Draw:100001", "b:Draw:100002"});
    std::string trigger = std::string("a:") + eng::eventKindName(g_case.phase) +
                          (g_case.phase == EventKind::KeyPress ? "32" : "") + ":100001";
    auto at = std::find(whole.begin(), whole.end(), trigger);
    ASSERT_NE(at, whole.end()) << trigger;
    // Keeps all up to and including the trigger. A goto in Step gives the keys, releases and
    // enters, "a:Step:100001", then both Room Ends and "b:Create:100003". For an ended game
    // nothing is added: no Room End runs, and neither object has a Game End event.
    Log expected(whole.begin(), at + 1);
    if (g_case.change == Change::Goto)
        expected.insert(expected.end(),
                        {"a:RoomEnd:100001", "b:RoomEnd:100002", "b:Create:100003"});
    if (g_case.change == Change::Restart)
        expected.insert(expected.end(), {"a:RoomEnd:100001", "b:RoomEnd:100002", "a:Create:100001",
                                         "b:Create:100002"});

    EXPECT_EQ(fx::takeLog(), expected);
    EXPECT_EQ(alive, g_case.change != Change::End);
    // Holds for a change asked for in Draw too: a frame broken off while drawing does not count as
    // drawn.
    EXPECT_FALSE(g.engine().drewLastFrame());
    if (g_case.change != Change::End) {
        EXPECT_EQ(g.engine().room().v, g_case.change == Change::Goto ? 1 : 0);
        EXPECT_TRUE(g.engine().roomStartedLastFrame());
    } else {
        // An ended game runs no further frame.
        EXPECT_FALSE(g.frame(in));
        EXPECT_EQ(fx::takeLog(), Log{});
    }
}

std::string changeName(const ::testing::TestParamInfo<ChangeCase>& info) {
    // Indexed by the enum's value, so the order has to follow Change. A case is named, for
    // example, GotoInStep; googletest wants such names unique and made of letters, digits and
    // underscores.
    const char* c[] = {"Goto", "Restart", "End"};
    return c[static_cast<int>(info.param.change)] + std::string("In") +
           eng::eventKindName(info.param.phase);
}

std::vector<ChangeCase> everyPhaseAndChange() {
    std::vector<ChangeCase> out;
    for (Change c : {Change::Goto, Change::Restart, Change::End})
        for (EventKind k :
             {EventKind::KeyPress, EventKind::MouseLeftReleased, EventKind::MouseEnter,
              EventKind::MouseLeave, EventKind::Step, EventKind::Draw})
            out.push_back({k, c});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineRoomChange, ::testing::ValuesIn(everyPhaseAndChange()),
                         changeName);

// --- changes while a room starts

enum class Starting { First, Later };

struct StartCase {
    // First: the game starts with r1. Later: it starts with r0, and r1 is entered from a Step
    // there.
    Starting room;
    const char* trigger;  // the event of r1's start that asks for the change
    Change change;
};

StartCase g_start;

void startChanger(Instance& self, Instance&) {
    fx::mark(self);
    // One handler serves all events and the creation code. mark() has just logged the current one,
    // so the last entry tells which it is; the change is asked for only where that equals the
    // trigger, and only once.
    if (!g_armed || fx::log().back() != g_start.trigger) return;
    g_armed = false;
    if (g_start.change == Change::Goto)
        fx::call("room_goto", {fx::call("asset_get_index", {"r2"})});
    else
        fx::call("game_end");
}

class EngineRoomStartChange : public ::testing::TestWithParam<StartCase> {};

// A change asked for while r1 starts (the first room, or one entered from
// a Step) is carried out at once: the rest of r1's start does not run, Room
// End or Game End reach only the instances whose Create ran, and the frame's
// events (frame 0's for the first room) run in the new room.
TEST_P(EngineRoomStartChange, IsCarriedOutBeforeTheFramesEvents) {
    g_start = GetParam();
    // Armed before the game starts, since for the first room the trigger comes up during start()
    // itself.
    g_armed = true;
    const bool first = g_start.room == Starting::First;
    std::vector<Event> events;
    for (EventKind k : {EventKind::PreCreate, EventKind::Create, EventKind::RoomStart,
                        EventKind::Step, EventKind::Draw, EventKind::RoomEnd, EventKind::GameEnd})
        events.push_back({k, startChanger});
    TestGame g;
    g.sprite("box frames 1 size 10 10");
    g.object("a", events, "sprite box");
    g.object("b", events, "sprite box");
    g.object("goer", {{EventKind::Step, [](Instance&, Instance&) {
                           fx::call("room_goto", {fx::call("asset_get_index", {"r1"})});
                       }}});
    if (!first) g.room("r0", "layer \"L\" depth 0\ninstance 100009 goer layer \"L\" at 0 0");
    g.room("r1", R"(layer "L" depth 0
instance 100001 a layer "L" at 0 0
instance 100002 b layer "L" at 0 0)",
           "", startChanger);
    g.room("r2", R"(layer "L" depth 0
instance 100003 b layer "L" at 300 300)");
    // load() and start() are called apart, so that the trace hook is in place before the first
    // room starts.
    g.load();
    std::vector<std::string> rooms;
    g.engine().onTrace = [&](const std::string& kind, const std::string& text) {
        if (kind == "room") rooms.push_back(std::to_string(g.engine().frameNumber()) + " " + text);
    };

    bool alive = g.engine().start();
    if (!first) {
        EXPECT_EQ(fx::takeLog(), Log{});
        alive = g.frame();
    }
    const Log whole = {"a:PreCreate:100001", "a:Create:100001", "b:PreCreate:100002",
                       "b:Create:100002",    "r1:creation",     "a:RoomStart:100001",
                       "b:RoomStart:100002"};
    auto at = std::find(whole.begin(), whole.end(), g_start.trigger);
    ASSERT_NE(at, whole.end()) << g_start.trigger;
    Log expected(whole.begin(), at + 1);
    const EventKind ending =
        g_start.change == Change::Goto ? EventKind::RoomEnd : EventKind::GameEnd;
    // An instance gets the ending event once its Create was reached, also when that Create is the
    // trigger. For "b:Create:100002" both do; for "a:PreCreate:100001" neither does. The entry is
    // put together from "a:", the event's name and the id after the last colon:
    // "a:RoomEnd:100001".
    for (const char* created : {"a:Create:100001", "b:Create:100002"})
        if (std::find(expected.begin(), expected.end(), created) != expected.end())
            expected.push_back(std::string(created, 2) + eng::eventKindName(ending) + ":" +
                               std::string(created).substr(std::string(created).rfind(':') + 1));
    if (g_start.change == Change::End) {
        EXPECT_FALSE(alive);
        EXPECT_FALSE(g.frame());  // the game runs no frame after it ended
        // Must add nothing to the log compared below: Game End has already run and does not run a
        // second time.
        g.engine().end();
    } else {
        EXPECT_TRUE(alive);
        expected.insert(expected.end(),
                        {"b:PreCreate:100003", "b:Create:100003", "b:RoomStart:100003"});
        EXPECT_TRUE(g.frame());  // the next frame's events: the new room's
        // A single Step and Draw, both in r2: until this frame none of the new room's had run.
        expected.insert(expected.end(), {"b:Step:100003", "b:Draw:100003"});
    }
    EXPECT_EQ(fx::takeLog(), expected);

    // Both at frame 0: before its events, or (from r0) at its end.
    std::vector<std::string> wantRooms = {"0 r1"};
    if (g_start.change == Change::Goto) wantRooms.push_back("0 r2");
    // For a goto from a later room the list reads "0 r0", "0 r1", "0 r2": all three start under
    // the same frame number.
    if (!first) wantRooms.insert(wantRooms.begin(), "0 r0");
    EXPECT_EQ(rooms, wantRooms);
}

std::vector<StartCase> everyStartPhase() {
    std::vector<StartCase> out;
    for (Starting r : {Starting::First, Starting::Later})
        for (const char* t : {"a:PreCreate:100001", "a:Create:100001", "b:Create:100002",
                              "r1:creation", "a:RoomStart:100001"})
            for (Change c : {Change::Goto, Change::End}) out.push_back({r, t, c});
    return out;
}

std::string startName(const ::testing::TestParamInfo<StartCase>& info) {
    const std::string t = info.param.trigger;
    // The trigger holds colons, which a test name may not. Whatever matches none of the four
    // comparisons is named RoomStartOfA, so a further trigger needs its own branch to keep the
    // names unique.
    const char* what = t == "a:PreCreate:100001" ? "PreCreateOfA"
                       : t == "a:Create:100001"  ? "CreateOfA"
                       : t == "b:Create:100002"  ? "CreateOfB"
                       : t == "r1:creation"      ? "CreationCode"
                                                 : "RoomStartOfA";
    return std::string(info.param.change == Change::Goto ? "Goto" : "End") + "In" + what +
           (info.param.room == Starting::First ? "OfTheFirstRoom" : "OfALaterRoom");
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineRoomStartChange, ::testing::ValuesIn(everyStartPhase()),
                         startName);

// --- room start

void preCreateCounting(Instance& self, Instance&) {
    fx::mark(self);
    // Counted in the very first PreCreate: 3 means that all of the room's instances exist before
    // any event runs.
    if (self.id().v == 100001)
        fx::note("instances " + std::to_string(fx::engine().instances().size()));
}

void createWritingLater(Instance& self, Instance&) {
    fx::mark(self);
    // The first Create writes into an instance whose own events are still to come. The write works
    // only if 100003 exists by then, and "later 7" shows that the value is still there when its
    // Create runs.
    if (self.id().v == 100001) fx::inst(100003)[fx::var("later")] = 7;
    if (self.assigned(fx::var("later"))) fx::note("later " + eng::toString(self[fx::var("later")]));
}

TEST(EngineRoomStart, InstancesExistThenPreCreateAndCreateEachThenCreationCodeThenRoomStart) {
    TestGame g;
    std::vector<Event> events = {{EventKind::PreCreate, preCreateCounting},
                                 {EventKind::Create, createWritingLater},
                                 {EventKind::RoomStart}};
    g.object("a", events);
    g.object("b", events);
    g.room("r1", R"(layer "L" depth 0
instance 100001 a layer "L" at 0 0
instance 100002 b layer "L" at 0 0
instance 100003 a layer "L" at 0 0)",
           "", [](Instance& self, Instance&) { fx::mark(self); });
    g.start();
    // Create follows the order in the room (a, b, a), Room Start the object: both of a's instances
    // come before b.
    EXPECT_EQ(fx::takeLog(), (Log{"a:PreCreate:100001", "instances 3", "a:Create:100001",
                                  "b:PreCreate:100002", "b:Create:100002", "a:PreCreate:100003",
                                  "a:Create:100003", "later 7", "r1:creation", "a:RoomStart:100001",
                                  "a:RoomStart:100003", "b:RoomStart:100002"}));
}

// --- resources

void makeResources(Instance& self, Instance&) {
    self[fx::var("buf")] = fx::call("buffer_create", {16, 0, 1});
    self[fx::var("surf")] = fx::call("surface_create", {8, 8});
}

void reportResources(Instance& self, Instance&) {
    fx::mark(self);
    fx::note("buffer size " + eng::toString(fx::call("buffer_get_size", {self[fx::var("buf")]})));
    fx::note("surface " + eng::toString(fx::call("surface_exists", {self[fx::var("surf")]})));
}

TEST(EngineRoomEnd, ResourcesOfTheRoomsInstancesGoAfterRoomEnd) {
    TestGame g;
    g.object("maker", {{EventKind::Create, makeResources}, {EventKind::RoomEnd, reportResources}});
    g.object("goer",
             {{EventKind::KeyPress, [](Instance&, Instance&) { fx::call("room_goto", {1}); }, 32}});
    g.room("r1", R"(layer "L" depth 0
instance 100001 maker layer "L" at 0 0
instance 100002 maker layer "L" at 0 0
instance 100003 goer layer "L" at 0 0)");
    g.room("r2", R"(layer "L" depth 0
instance 100004 maker layer "L" at 0 0)");
    g.start();
    g.frame();
    // Read before the change, because 100001 belongs to the room that is about to end.
    int oldBuffer = fx::inst(100001)[fx::var("buf")].value().whole();
    int oldSurface = fx::inst(100001)[fx::var("surf")].value().whole();
    ASSERT_EQ(g.engine().liveBuffers(), 2u);
    ASSERT_EQ(g.engine().liveSurfaces(), 2u);

    g.frame(TestGame::keys({32}));
    // Each Room End still finds its own buffer at 16 bytes and its surface in existence, also the
    // second one, after the first instance's has run.
    EXPECT_EQ(fx::takeLog(), (Log{"maker:RoomEnd:100001", "buffer size 16", "surface 1",
                                  "maker:RoomEnd:100002", "buffer size 16", "surface 1"}));
    // Only what the new room's instance made is left.
    EXPECT_EQ(g.engine().buffer(oldBuffer), nullptr);
    // The old numbers have to stay empty: the buffer and surface made in r2 did not take them
    // over.
    EXPECT_EQ(g.engine().surface(oldSurface), nullptr);
    EXPECT_EQ(g.engine().liveBuffers(), 1u);
    EXPECT_EQ(g.engine().liveSurfaces(), 1u);
    EXPECT_NE(g.engine().buffer(fx::inst(100004)[fx::var("buf")].value().whole()), nullptr);
}

// The next room is chosen by the time Room End runs: a room change asked
// for there is dropped, and the room chosen starts; a game end ends the game
// before it starts.
TEST(EngineRoomEnd, AChangeAskedForInRoomEndIsDroppedAGameEndEndsTheGame) {
    // Static, because a lambda without captures can read a static local but not an ordinary one.
    static Change asked;
    const Change cases[] = {Change::Goto, Change::Restart, Change::End};
    for (Change c : cases) {
        asked = c;
        SCOPED_TRACE(c == Change::Goto ? "goto" : c == Change::Restart ? "restart" : "end");
        TestGame g;
        g.object("goer", {{EventKind::KeyPress,
                           [](Instance&, Instance&) {
                               fx::call("room_goto", {fx::call("asset_get_index", {"r2"})});
                           },
                           32}});
        g.object("ender", {{EventKind::RoomEnd, [](Instance& self, Instance&) {
                                fx::mark(self);
                                switch (asked) {
                                    case Change::Goto:
                                        // Names r3 rather than r2, so that if it were followed,
                                        // the log would show "b:Create:100004" instead of 100003.
                                        fx::call("room_goto",
                                                 {fx::call("asset_get_index", {"r3"})});
                                        break;
                                    case Change::Restart: fx::call("room_restart"); break;
                                    case Change::End: fx::call("game_end"); break;
                                }
                            }}});
        g.object("b", {{EventKind::Create}});
        g.room("r1", R"(layer "L" depth 0
instance 100001 ender layer "L" at 0 0
instance 100002 goer layer "L" at 0 0)");
        g.room("r2", "layer \"L\" depth 0\ninstance 100003 b layer \"L\" at 0 0");
        g.room("r3", "layer \"L\" depth 0\ninstance 100004 b layer \"L\" at 0 0");
        g.start();
        fx::takeLog();

        const bool alive = g.frame(TestGame::keys({32}));
        if (c == Change::End) {
            EXPECT_FALSE(alive);
            EXPECT_EQ(fx::takeLog(), Log{"ender:RoomEnd:100001"});
            EXPECT_EQ(g.engine().room().v, 0) << "the next room never starts";
            EXPECT_FALSE(g.frame());
            continue;
        }
        EXPECT_TRUE(alive);
        EXPECT_EQ(fx::takeLog(), (Log{"ender:RoomEnd:100001", "b:Create:100003"}));
        EXPECT_EQ(g.engine().room().v, 1);
        // Nothing was left waiting for a later frame either.
        EXPECT_TRUE(g.frame());
        EXPECT_EQ(g.engine().room().v, 1);
        EXPECT_EQ(fx::takeLog(), Log{});
    }
}

// --- inheritance

void inheriting(Instance& self, Instance& other) {
    fx::mark(self);
    // No object or event is passed, so the engine goes by the handler now running, not by the
    // instance's own object. For a grand instance, child's handler has to lead on to base;
    // starting from grand again would call child without end.
    fx::engine().eventInherited(self, other);
}

TEST(EngineObjects, EventInheritedRunsTheParentsEventAndAChildWithoutOneInheritsIt) {
    TestGame g;
    g.object("base", {{EventKind::Create}, {EventKind::Step}});
    g.object("child", {{EventKind::Create, inheriting}}, "parent base");
    g.object("grand", {{EventKind::Create, inheriting}}, "parent child");
    // Has no parent, so its eventInherited() call runs nothing and only its own entry appears.
    g.object("orphan", {{EventKind::Create, inheriting}});
    g.room("r1", R"(layer "L" depth 0
instance 100001 child layer "L" at 0 0
instance 100002 grand layer "L" at 0 0
instance 100003 orphan layer "L" at 0 0)");
    g.start();
    EXPECT_EQ(fx::takeLog(),
              (Log{"child:Create:100001", "base:Create:100001", "grand:Create:100002",
                   "child:Create:100002", "base:Create:100002", "orphan:Create:100003"}));
    g.frame();
    // Neither child nor grand has a Step, so base's runs for both, under base's name; orphan has
    // none to inherit.
    EXPECT_EQ(fx::takeLog(), (Log{"base:Step:100001", "base:Step:100002"}));
}

TEST(EngineObjects, KeyPressEventsInheritByKey) {
    TestGame g;
    // Key 32 is in both objects, 27 only in base, 13 only in child. So 32 logs child then base, 27
    // runs base's event directly, and 13 logs child alone.
    g.object("base", {{EventKind::KeyPress, nullptr, 32}, {EventKind::KeyPress, nullptr, 27}});
    g.object("child",
             {{EventKind::KeyPress, inheriting, 32}, {EventKind::KeyPress, inheriting, 13}},
             "parent base");
    g.room("r1", R"(layer "L" depth 0
instance 100001 child layer "L" at 0 0)");
    g.start();
    g.frame(TestGame::keys({32}));
    g.frame(TestGame::keys({27}));
    g.frame(TestGame::keys({13}));  // the parent has no event for this key
    EXPECT_EQ(fx::takeLog(), (Log{"child:KeyPress32:100001", "base:KeyPress32:100001",
                                  "base:KeyPress27:100001", "child:KeyPress13:100001"}));
}

}  // namespace
