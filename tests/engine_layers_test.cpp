// Room layers as the game reaches them by name and id.
#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace {

using fx::Event;
using fx::EventKind;
using fx::Log;
using fx::TestGame;

// Runs the layer functions against a started room with an ordinary layer, a layer holding one
// instance, and a layer with a background. Setters are called by name or id, and their effect is
// read back through the getters, the event log, the console, or a text snapshot of the engine's
// own layer list. Each test gets a fresh fixture and so a fresh game, which lets it hide layers or
// change frames freely.
class EngineLayers : public ::testing::Test {
protected:
    void SetUp() override {
        g.sprite("box frames 1 size 10 10");
        // Declared second, so its sprite index is 1, which the background test relies on; the four
        // frames make 3 the last one.
        g.sprite("bg frames 4 size 10 10");
        g.object("a", {{EventKind::Step}, {EventKind::Draw}, {EventKind::MouseEnter}},
                 "sprite box");
        g.room("r1", R"(layer "Instances" depth 0
layer "Overlay" depth -10
layer "Back" depth 100 background bg frame 1
instance 100001 a layer "Overlay" at 0 0)");
        g.start();
    }
    double get(const char* fn, eng::Value arg) { return fx::call(fn, {arg}).num(); }
    // Every layer's visibility and background frame, for "nothing changed".
    std::string state() {
        std::string s;
        // Each layer adds a piece such as "Back=1/1 ", meaning visible and showing background
        // frame 1.
        for (const eng::Engine::Layer& l : g.engine().layers())
            s +=
                l.def.name + "=" + std::to_string(l.visible) + "/" + eng::toString(l.bgFrame) + " ";
        return s;
    }
    TestGame g;
};

TEST_F(EngineLayers, NamesIgnoreCase) {
    double id = get("layer_get_id", "Overlay");
    // Stops here on -1, since otherwise the loop could pass by comparing one failed lookup with
    // another.
    ASSERT_NE(id, -1);
    for (const char* name : {"overlay", "OVERLAY", "oVeRlAy"})
        EXPECT_EQ(get("layer_get_id", name), id) << name;

    fx::call("layer_set_visible", {"OVERLAY", 0});
    EXPECT_EQ(get("layer_get_visible", "overlay"), 0);
    EXPECT_EQ(get("layer_get_visible", id), 0);
    fx::call("layer_set_visible", {id, 1});
    EXPECT_EQ(get("layer_get_visible", "Overlay"), 1);
    EXPECT_EQ(get("layer_background_get_id", "back"), get("layer_background_get_id", "BACK"));
    EXPECT_TRUE(g.console().empty());
}

// A hidden layer draws nothing, but its instances stay visible, step and get
// mouse events.
TEST_F(EngineLayers, HidingALayerOnlyStopsItsDrawing) {
    fx::call("layer_set_visible", {"Overlay", 0});
    g.frame(TestGame::move(5, 5));
    // The Draw entry is the only one missing.
    EXPECT_EQ(fx::takeLog(), (Log{"a:MouseEnter:100001", "a:Step:100001"}));
    EXPECT_TRUE(fx::inst(100001)[fx::var("visible")].value().truth());

    fx::call("layer_set_visible", {"Overlay", 1});
    g.frame();
    // The pointer is still over the instance, so showing the layer again brings no second
    // MouseEnter.
    EXPECT_EQ(fx::takeLog(), (Log{"a:Step:100001", "a:Draw:100001"}));
}

TEST_F(EngineLayers, AMissingLayerIsReportedOnlyWhereTheRulesSaySo) {
    const std::string before = state();
    fx::call("layer_set_visible", {"Nowhere", 0});
    // Must hold before the first console line is indexed below.
    ASSERT_EQ(g.console().size(), 1u);
    EXPECT_NE(g.console()[0].find("Nowhere"), std::string::npos) << g.console()[0];
    EXPECT_NE(g.console()[0].find("r1"), std::string::npos) << g.console()[0];
    fx::call("layer_set_visible", {987654, 0});
    EXPECT_EQ(g.console().size(), 2u);
    EXPECT_EQ(state(), before);

    EXPECT_EQ(get("layer_get_visible", "Nowhere"), 0);
    // Counted after layer_get_visible, so this test leaves open whether that call writes a line.
    // The calls that follow must stay silent: -1 from a failed lookup can be passed on to the
    // background functions without a report.
    size_t lines = g.console().size();
    EXPECT_EQ(get("layer_get_id", "Nowhere"), -1);
    EXPECT_EQ(get("layer_background_get_id", -1), -1);
    fx::call("layer_background_index", {-1, 3});
    EXPECT_EQ(g.console().size(), lines);
    EXPECT_EQ(state(), before);
    g.frame();  // still runs
}

TEST_F(EngineLayers, BackgroundFrameByItsElementId) {
    // This id belongs to the background element and is separate from the layer's id; the three
    // functions below take it.
    double bg = get("layer_background_get_id", "Back");
    ASSERT_NE(bg, -1);
    EXPECT_EQ(get("layer_background_get_id", "Instances"), -1);  // a layer without a background
    EXPECT_EQ(get("layer_background_get_index", bg), 1);
    fx::call("layer_background_index", {bg, 3});
    EXPECT_EQ(get("layer_background_get_index", bg), 3);
    EXPECT_EQ(get("layer_background_get_sprite", bg), 1);
}

}  // namespace
