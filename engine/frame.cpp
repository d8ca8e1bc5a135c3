// One frame: pictures decoded in the background taken in, the input taken
// in, keyboard events, mouse events, Step, the sprites' animation, drawing,
// and the changes asked for carried out.
#include "engine/engine.h"
#include "engine/picture_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

bool Engine::frame(const FrameInput& in, double dt) {
    drewLast_ = false;
    roomStartedLast_ = false;
    if (endRequested_ || ended_) return false;
    pictures_->frameBegins();
    // Keys going down: a key already held goes down again only after coming up.
    std::vector<int> wentDown;
    for (int k : in.keysDown) {
        bool up = std::find(in.keysUp.begin(), in.keysUp.end(), k) != in.keysUp.end();
        if ((!keysHeld_.count(k) || up) &&
            std::find(wentDown.begin(), wentDown.end(), k) == wentDown.end())
            wentDown.push_back(k);
    }
    applyInput(in);
    video_.advance(dt);

    bool going = true;
    // Keyboard: one press event per key going down, for every instance whose
    // object has it, wherever the pointer is.
    for (int k : wentDown) {
        if (!going) break;
        if (keysWithEvents_.count(k)) going = dispatch(EventKind::KeyPress, k);
    }
    // Mouse: releases, then enters, then leaves.
    if (going && buttonReleased(1)) {
        double px = mouseX(), py = mouseY();
        for (int o : objectsWithEvent_[static_cast<int>(EventKind::MouseLeftReleased)]) {
            const auto& list = byObject_[static_cast<size_t>(o)];
            for (size_t i = 0; going && i < list.size(); ++i)
                if (contains(*list[i], px, py))
                    going = runEvent(*list[i], EventKind::MouseLeftReleased, 0);
            if (!going) break;
        }
    }
    if (going) {
        double px = mouseX(), py = mouseY();
        std::vector<Instance*> entered, left;
        for (auto& inst : instances_) {
            bool over = contains(*inst, px, py);
            if (over && !inst->mouseOver) entered.push_back(inst.get());
            if (!over && inst->mouseOver) left.push_back(inst.get());
            inst->mouseOver = over;
        }
        auto order = [](const Instance* a, const Instance* b) {
            return a->object().v != b->object().v ? a->object().v < b->object().v
                                                  : a->serial() < b->serial();
        };
        std::sort(entered.begin(), entered.end(), order);
        std::sort(left.begin(), left.end(), order);
        for (size_t i = 0; going && i < entered.size(); ++i)
            going = runEvent(*entered[i], EventKind::MouseEnter, 0);
        for (size_t i = 0; going && i < left.size(); ++i)
            going = runEvent(*left[i], EventKind::MouseLeave, 0);
    }
    if (going) going = dispatch(EventKind::Step);
    if (going) advanceSprites();
    if (going) drewLast_ = drawRoom();

    if (in.quit) endRequested_ = true;
    bool alive = carryOutChanges();
    ++frame_;
    return alive;
}

void Engine::advanceSprites() {
    for (auto& inst : instances_) {
        if (inst->sprite < 0) continue;
        const SpriteDef& s = data_.sprites[static_cast<size_t>(inst->sprite)];
        if (s.speed == 0) continue;
        inst->imageIndex += s.speed;
        if (inst->imageIndex >= s.frames) inst->imageIndex = std::fmod(inst->imageIndex, s.frames);
    }
}

}  // namespace eng
