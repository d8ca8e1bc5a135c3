// The frame recorder on its own, without a renderer: which commands make two
// frames differ, and when a frame is drawn, drawn again or left as shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/frame_recorder.h"

namespace {

using plat::FrameCmd;
using plat::FrameRecorder;

FrameCmd clearCmd(uint8_t grey = 0) {
    FrameCmd c;
    c.kind = FrameCmd::Clear;
    c.color = plat::Color{grey, grey, grey, 255};
    return c;
}

FrameCmd copyCmd(plat::TextureId id = 3, float x = 10) {
    FrameCmd c;
    c.kind = FrameCmd::Copy;
    c.id = id;
    c.version = 2;
    c.src = plat::RectI{1, 2, 3, 4};
    c.dst = plat::RectF{x, 20, 30, 40};
    c.color = plat::Color{255, 255, 255, 128};
    return c;
}

struct FieldCase {
    const char* what;
    std::function<void(FrameCmd&)> change;
};

class FrameCmdFields : public ::testing::TestWithParam<FieldCase> {};

// Every field that decides a command's pixels makes two commands differ.
TEST_P(FrameCmdFields, EachFieldMakesCommandsDiffer) {
    FrameCmd a = copyCmd(), b = copyCmd();
    a.text = b.text = "x";
    ASSERT_TRUE(a == b);
    GetParam().change(b);
    EXPECT_FALSE(a == b) << GetParam().what;
    EXPECT_FALSE(b == a) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FrameCmdFields,
    ::testing::Values(FieldCase{"kind", [](FrameCmd& c) { c.kind = FrameCmd::Text; }},
                      FieldCase{"id", [](FrameCmd& c) { c.id = 4; }},
                      FieldCase{"version", [](FrameCmd& c) { c.version = 3; }},
                      FieldCase{"src.x", [](FrameCmd& c) { c.src.x = 0; }},
                      FieldCase{"src.y", [](FrameCmd& c) { c.src.y = 0; }},
                      FieldCase{"src.w", [](FrameCmd& c) { c.src.w = 0; }},
                      FieldCase{"src.h", [](FrameCmd& c) { c.src.h = 0; }},
                      FieldCase{"dst.x", [](FrameCmd& c) { c.dst.x = 11; }},
                      FieldCase{"dst.y", [](FrameCmd& c) { c.dst.y = 21; }},
                      FieldCase{"dst.w", [](FrameCmd& c) { c.dst.w = 31; }},
                      FieldCase{"dst.h", [](FrameCmd& c) { c.dst.h = 41; }},
                      FieldCase{"red", [](FrameCmd& c) { c.color.r = 0; }},
                      FieldCase{"green", [](FrameCmd& c) { c.color.g = 0; }},
                      FieldCase{"blue", [](FrameCmd& c) { c.color.b = 0; }},
                      FieldCase{"opacity", [](FrameCmd& c) { c.color.a = 127; }},
                      FieldCase{"text", [](FrameCmd& c) { c.text = "y"; }}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (ch == '.') ch = '_';
        return n;
    });

// Records what the recorder has drawn: whole lists into the output, and
// single commands drawn at once.
struct Drawer : plat::FrameDrawer {
    std::vector<std::vector<FrameCmd>> lists;
    std::vector<FrameCmd> singles;
    void draw(const FrameCmd& c) override { singles.push_back(c); }
    void drawOnOutput(const std::vector<FrameCmd>& cmds) override { lists.push_back(cmds); }
};

// One frame: a clear and the given commands, then its end.
void frame(FrameRecorder& r, const std::vector<FrameCmd>& cmds, uint8_t grey = 0) {
    r.submit(clearCmd(grey));
    for (const FrameCmd& c : cmds) r.submit(c);
    r.settle();
}

struct RuleCase {
    const char* what;
    std::function<void(FrameRecorder&)> between;  // after a first frame of one copy
    std::function<void(FrameRecorder&)> second;   // the second frame
    bool drawn;                                   // the second frame is drawn in full
};

class UnchangedFrames : public ::testing::TestWithParam<RuleCase> {};

TEST_P(UnchangedFrames, OnlyAChangedOrLostPictureIsDrawnAgain) {
    const RuleCase& c = GetParam();
    Drawer d;
    FrameRecorder r(d);
    frame(r, {copyCmd()});
    ASSERT_EQ(r.framesDrawn(), 1u);  // the first frame always
    ASSERT_EQ(d.lists.size(), 1u);
    EXPECT_EQ(d.lists[0].size(), 2u);
    c.between(r);
    size_t before = d.lists.size();
    c.second(r);
    EXPECT_EQ(d.lists.size() - before, c.drawn ? 1u : 0u) << c.what;
    EXPECT_EQ(r.framesDrawn(), 1u + (c.drawn ? 1u : 0u)) << c.what;
    EXPECT_TRUE(d.singles.empty()) << c.what;  // nothing drawn a command at a time
}

INSTANTIATE_TEST_SUITE_P(
    Rule, UnchangedFrames,
    ::testing::Values(RuleCase{"the same frame", [](FrameRecorder&) {},
                               [](FrameRecorder& r) { frame(r, {copyCmd()}); }, false},
                      RuleCase{"another clear colour", [](FrameRecorder&) {},
                               [](FrameRecorder& r) { frame(r, {copyCmd()}, 9); }, true},
                      RuleCase{"the picture moved", [](FrameRecorder&) {},
                               [](FrameRecorder& r) { frame(r, {copyCmd(3, 11)}); }, true},
                      RuleCase{"one command more", [](FrameRecorder&) {},
                               [](FrameRecorder& r) {
                                   frame(r, {copyCmd(), copyCmd()});
                               },
                               true},
                      RuleCase{"one command fewer", [](FrameRecorder&) {},
                               [](FrameRecorder& r) { frame(r, {}); }, true},
                      RuleCase{"the output exposed", [](FrameRecorder& r) { r.expose(); },
                               [](FrameRecorder& r) { frame(r, {copyCmd()}); }, true},
                      RuleCase{"presented in between", [](FrameRecorder& r) { r.presented(); },
                               [](FrameRecorder& r) { frame(r, {copyCmd()}); }, false},
                      // A frame that the next frame's clear replaced before
                      // anything needed it is never drawn, and the output
                      // keeps the picture it was drawn from.
                      RuleCase{"an unseen frame in between then the same",
                               [](FrameRecorder& r) {
                                   r.submit(clearCmd());
                                   r.submit(copyCmd(3, 11));
                               },
                               [](FrameRecorder& r) { frame(r, {copyCmd()}); }, false},
                      RuleCase{"an unseen frame in between then it again",
                               [](FrameRecorder& r) {
                                   r.submit(clearCmd());
                                   r.submit(copyCmd(3, 11));
                               },
                               [](FrameRecorder& r) { frame(r, {copyCmd(3, 11)}); }, true}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// A frame too long to keep whole is drawn every time, the same or not.
TEST(FrameRecorder, AFrameTooLongToKeepIsAlwaysDrawn) {
    Drawer d;
    FrameRecorder r(d);
    std::vector<FrameCmd> many(FrameRecorder::kCommandsMax + 5, copyCmd());
    frame(r, many);
    frame(r, many);
    EXPECT_EQ(r.framesDrawn(), 2u);
    // Each time the kept part is drawn as a list and the rest a command at a time.
    ASSERT_EQ(d.lists.size(), 2u);
    EXPECT_EQ(d.lists[1].size(), FrameRecorder::kCommandsMax);
    EXPECT_EQ(d.singles.size(), 2 * (many.size() + 1 - FrameRecorder::kCommandsMax));
    // And the frame after it, even a short one the same as nothing shown, is drawn.
    frame(r, {copyCmd()});
    EXPECT_EQ(r.framesDrawn(), 3u);
}

// Drawn mid-frame (a texture about to change), a recorded frame is drawn
// unless the back buffer holds the same picture, and the rest of it at once;
// at its end it is kept as what is shown.
TEST(FrameRecorder, AFrameDrawnMidwayGoesOnAtOnceAndIsKept) {
    Drawer d;
    FrameRecorder r(d);
    frame(r, {copyCmd()});
    r.submit(clearCmd());
    r.submit(copyCmd());
    r.drawDeferred();  // so far the picture shown, still in the back buffer
    EXPECT_EQ(d.lists.size(), 1u);
    r.submit(copyCmd(5));  // drawn over it at once
    ASSERT_EQ(d.singles.size(), 1u);
    EXPECT_EQ(d.singles[0].id, 5);
    r.settle();
    EXPECT_EQ(r.shown().size(), 3u);
    frame(r, {copyCmd(), copyCmd(5)});  // the same three commands: not drawn again
    EXPECT_EQ(d.lists.size(), 1u);

    r.presented();  // the back buffer no longer holds the picture
    r.submit(clearCmd());
    r.submit(copyCmd());
    r.submit(copyCmd(5));
    r.drawDeferred();
    ASSERT_EQ(d.lists.size(), 2u);
    EXPECT_EQ(d.lists[1].size(), 3u);
    r.submit(clearCmd(1));  // a new frame: the one before, drawn, is not drawn again
    EXPECT_EQ(d.lists.size(), 2u);
}

// Drawing after a frame's end without a clear adds to the picture shown:
// drawn at once, and part of the list the next frame is compared with.
TEST(FrameRecorder, DrawingOnASettledFrameJoinsIt) {
    Drawer d;
    FrameRecorder r(d);
    frame(r, {copyCmd()});
    EXPECT_TRUE(r.unpresented());
    r.presented();
    EXPECT_FALSE(r.unpresented());
    r.submit(copyCmd(7));
    ASSERT_EQ(d.singles.size(), 1u);
    EXPECT_TRUE(r.unpresented());
    r.settle();
    ASSERT_EQ(r.shown().size(), 3u);
    EXPECT_EQ(r.shown()[2].id, 7);
    frame(r, {copyCmd(), copyCmd(7)});
    EXPECT_EQ(d.lists.size(), 1u);
}

// A window whose back buffer a present took away draws the shown picture
// again before it is read, without making it a frame to present.
TEST(FrameRecorder, TheBackBufferIsRestoredAfterAPresent) {
    Drawer d;
    FrameRecorder r(d);
    frame(r, {copyCmd()});
    r.restoreBackbuffer();  // the back buffer holds the picture: nothing to do
    EXPECT_EQ(d.lists.size(), 1u);
    r.presented();
    EXPECT_EQ(r.framesPresented(), 1u);
    r.restoreBackbuffer();
    ASSERT_EQ(d.lists.size(), 2u);
    EXPECT_EQ(d.lists[1].size(), 2u);
    EXPECT_FALSE(r.unpresented());
    // Now the back buffer holds it again: the same frame is not drawn.
    frame(r, {copyCmd()});
    EXPECT_EQ(d.lists.size(), 2u);
}

}  // namespace
