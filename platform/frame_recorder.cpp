// The output's frames as lists of commands, and the unchanged-frame rule.
#include "platform/frame_recorder.h"

#include <utility>

namespace plat {

bool FrameCmd::operator==(const FrameCmd& o) const {
    return kind == o.kind && id == o.id && version == o.version && src.x == o.src.x &&
           src.y == o.src.y && src.w == o.src.w && src.h == o.src.h && dst.x == o.dst.x &&
           dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h && color.r == o.color.r &&
           color.g == o.color.g && color.b == o.color.b && color.a == o.color.a && text == o.text;
}

void FrameRecorder::drawOnOutput(const std::vector<FrameCmd>& cmds) {
    drawer_.drawOnOutput(cmds);
    ++framesDrawn_;
    backbufferHolds_ = true;
    unpresented_ = true;
}

void FrameRecorder::drawDeferred(bool frameEnds) {
    if (!frameDeferred_) return;
    frameDeferred_ = false;
    bool same = !outputStale_ && frameComplete_ && shownComplete_ && frameCmds_ == shownCmds_;
    if (same && (frameEnds || backbufferHolds_)) return;
    drawOnOutput(frameCmds_);
    outputStale_ = false;
}

void FrameRecorder::settle() {
    drawDeferred(true);
    if (!frameOpen_) return;
    frameOpen_ = false;
    std::swap(shownCmds_, frameCmds_);
    shownComplete_ = frameComplete_;
    frameCmds_.clear();
}

void FrameRecorder::submit(FrameCmd c) {
    if (c.kind == FrameCmd::Clear) {  // a new frame
        // A frame nobody saw (never presented, read or drawn midway) is
        // not drawn: the clear covers all of it, and the output still holds
        // the picture of the list it was drawn from.
        if (frameOpen_ && frameDeferred_) {
            frameCmds_.clear();
            frameDeferred_ = false;
            frameOpen_ = false;
        }
        settle();
        frameOpen_ = frameDeferred_ = frameComplete_ = true;
        frameCmds_.push_back(std::move(c));
        return;
    }
    if (!frameOpen_) {  // drawing on a settled picture: it joins that list
        frameOpen_ = true;
        std::swap(frameCmds_, shownCmds_);
        frameComplete_ = shownComplete_;
        shownCmds_.clear();
        shownComplete_ = false;
    }
    if (frameComplete_ && frameCmds_.size() >= kCommandsMax) {  // drawn, then drawing goes on
        drawDeferred();
        frameComplete_ = false;
    }
    if (!frameDeferred_) drawer_.draw(c);
    if (frameComplete_) frameCmds_.push_back(std::move(c));
    if (!frameDeferred_) unpresented_ = true;
}

void FrameRecorder::presented() {
    unpresented_ = false;
    backbufferHolds_ = false;
    ++framesPresented_;
}

void FrameRecorder::restoreBackbuffer() {
    if (backbufferHolds_) return;
    bool unpresented = unpresented_;
    drawOnOutput(shownCmds_);
    unpresented_ = unpresented;
}

}  // namespace plat
