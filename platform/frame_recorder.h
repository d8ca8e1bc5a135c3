// The output's frames as lists of drawing commands, and the rule that keeps
// an unchanged frame from being drawn or presented again. Nothing here needs
// SDL: the renderer draws what the recorder hands it (FrameDrawer), so the
// rule is tested on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render.h"

namespace plat {

// One drawing command to the output, with all that decides its pixels.
struct FrameCmd {
    enum Kind : uint8_t { Clear, Fill, Copy, Text } kind = Clear;
    TextureId id = -1;     // Copy: the picture; Text: the font
    uint64_t version = 0;  // Copy: the picture's count of writes
    RectI src{};           // Copy: the rectangle of the picture
    RectF dst{};           // whole pixels
    Color color{};         // Clear, Fill: the colour; Copy, Text: the tint and opacity
    std::string text;      // Text: one line
    bool operator==(const FrameCmd& o) const;
};

// What draws the commands: one into the current target, or a whole list
// into the output.
class FrameDrawer {
public:
    virtual void draw(const FrameCmd& c) = 0;
    virtual void drawOnOutput(const std::vector<FrameCmd>& cmds) = 0;

protected:
    ~FrameDrawer() = default;
};

// A frame on the output is the list of commands since the output was last
// cleared. It is kept, not drawn, until it is needed (read back, presented
// or a texture is about to change): then it is drawn only if it differs from
// the list whose picture the output holds, or the output was exposed,
// resized or lost. A frame that the next frame's clear replaces before it
// was needed is never drawn (headless, nothing presents the frames).
class FrameRecorder {
public:
    // A frame's list is kept for comparison up to this many commands;
    // a longer frame is drawn whatever came before.
    static constexpr size_t kCommandsMax = 20000;

    explicit FrameRecorder(FrameDrawer& drawer) : drawer_(drawer) {}

    // A command to the output: a Clear begins a new frame; the others join
    // the frame (drawn at once unless the frame is still being recorded).
    void submit(FrameCmd c);
    // Draws the open frame now if it is still only recorded and differs
    // from what the output shows; the rest of the frame draws at once.
    // At the frame's end an unchanged frame is not drawn at all (a window
    // keeps what it presented); within the frame, drawing goes on over it.
    void drawDeferred(bool frameEnds = false);
    // Settles the open frame: drawn if it must be, and remembered as what
    // the output shows.
    void settle();
    // The output's picture is lost or no longer right: the next frame is
    // drawn in full.
    void expose() { outputStale_ = true; }

    // Window: whether something was drawn since the last present, and that
    // it was presented (the back buffer no longer holds the picture).
    bool unpresented() const { return unpresented_; }
    void presented();
    // Window, before reading the back buffer back: draws the shown picture
    // again if a present took it away (what is presented stays as it was).
    void restoreBackbuffer();

    const std::vector<FrameCmd>& shown() const { return shownCmds_; }
    uint64_t framesDrawn() const { return framesDrawn_; }
    uint64_t framesPresented() const { return framesPresented_; }

private:
    void drawOnOutput(const std::vector<FrameCmd>& cmds);

    FrameDrawer& drawer_;
    std::vector<FrameCmd> frameCmds_;  // the frame being built
    std::vector<FrameCmd> shownCmds_;  // what the output's picture was drawn from
    // The state, all of it:
    bool frameOpen_ = false;       // frameCmds_ not yet settled
    bool frameDeferred_ = false;   // frameCmds_ not yet drawn
    bool frameComplete_ = true;    // frameCmds_ holds every command since the clear
    bool shownComplete_ = false;   // shownCmds_ held every command of its frame
    bool outputStale_ = true;      // redraw whatever the list
    bool backbufferHolds_ = true;  // window: the back buffer holds shownCmds_' picture
    bool unpresented_ = false;     // window: drawn since the last present
    uint64_t framesDrawn_ = 0, framesPresented_ = 0;
};

}  // namespace plat
