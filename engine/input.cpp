// Input as the game sees it: the pointer in room coordinates, the buttons
// and keys held, pressed and released, and which instances the pointer is over.
#include "engine/engine.h"

#include <algorithm>
#include <set>
#include <utility>

namespace eng {

double Engine::mouseX() const {
    int w = windowWidth();
    return camera_.x + windowMouseX_ * camera_.w / (w > 0 ? w : 1);
}

double Engine::mouseY() const {
    int h = windowHeight();
    return camera_.y + windowMouseY_ * camera_.h / (h > 0 ? h : 1);
}

bool Engine::buttonReleased(int b) const { return buttonsReleased_.count(b) > 0; }
bool Engine::buttonHeld(int b) const { return buttonsHeld_.count(b) > 0; }

bool Engine::keyHeld(int k) const {
    if (k == key::KeypadMinus)
        return keysHeld_.count(key::KeypadMinus) || keysHeld_.count(key::Minus);
    return keysHeld_.count(k) > 0;
}

void Engine::applyInput(const FrameInput& in) {
    buttonsReleased_.clear();
    if (in.moved) {
        windowMouseX_ = in.windowX;
        windowMouseY_ = in.windowY;
    }
    for (int b : in.pressedButtons) buttonsHeld_.insert(b);
    for (int b : in.releasedButtons) {
        buttonsReleased_.insert(b);
        buttonsHeld_.erase(b);
    }
    // A key both down and up within one frame: held before, it came up and
    // went down again; not held before, it went down and came up.
    std::set<int> heldBefore = keysHeld_;
    for (int k : in.keysUp) keysHeld_.erase(k);
    for (int k : in.keysDown) {
        bool up = std::find(in.keysUp.begin(), in.keysUp.end(), k) != in.keysUp.end();
        if (!up || heldBefore.count(k)) keysHeld_.insert(k);
    }
    if (in.loseSurfaces) renderer_->loseTargets();
    if (in.exposed) renderer_->exposeOutput();
}

bool Engine::contains(const Instance& inst, double px, double py) const {
    int m = inst.mask >= 0 ? inst.mask : inst.sprite;
    if (m < 0) return false;
    const SpriteDef& s = data_.sprites[static_cast<size_t>(m)];
    double l = inst.x + (s.bboxLeft - s.originX) * inst.xscale;
    double r = inst.x + (s.bboxRight + 1 - s.originX) * inst.xscale;
    double t = inst.y + (s.bboxTop - s.originY) * inst.yscale;
    double b = inst.y + (s.bboxBottom + 1 - s.originY) * inst.yscale;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return px >= l && px < r && py >= t && py < b;
}

}  // namespace eng
