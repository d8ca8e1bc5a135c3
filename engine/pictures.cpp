// The engine's side of the pictures: which sprites each room can show, what
// it shows as it starts, and drawing a sprite's frame. The pictures
// themselves, decoded and held, are the picture cache's
// (engine/picture_cache.h).
#include <algorithm>

#include "engine/engine.h"
#include "engine/error.h"
#include "engine/picture_cache.h"

namespace eng {

// Pictures are checked at load (there, a PNG, the strip's size) from their
// headers only; they are decoded as rooms that show them start.
void Engine::loadPictures() {
    for (size_t i = 0; i < data_.sprites.size(); ++i) {
        const SpriteDef& s = data_.sprites[i];
        if (s.picture.empty()) continue;
        for (int k = 0; k * std::max(s.framesPerPicture, 1) < s.frames || k == 0; ++k) {
            int frames = s.framesPerPicture > 0
                             ? std::min(s.framesPerPicture, s.frames - k * s.framesPerPicture)
                             : s.frames;
            std::string path = workingDir_ + pictureFileName(s, k);
            std::string fault = pictureFault(path, frames, s.width, s.height);
            if (!fault.empty())
                throw LoadError(data_.path + ":" + std::to_string(s.line) + ": sprite " + s.name +
                                ": picture " + path + " " + fault);
            if (s.framesPerPicture <= 0) break;
        }
    }
    pictures_ = std::make_unique<PictureCache>(
        data_, workingDir_, *renderer_, opts_.pictures,
        [this](int sprite, const std::string& path, const std::string& why) {
            console("sprite " + data_.sprites[static_cast<size_t>(sprite)].name + ": picture " +
                    path + " cannot be shown (" + why + "); drawing a plain box");
        });
    roomSprites_.assign(data_.rooms.size(), {});
    for (size_t r = 0; r < data_.rooms.size(); ++r) {
        std::vector<int>& list = roomSprites_[r];
        const RoomDef& room = data_.rooms[r];
        for (const LayerDef& l : room.layers)
            if (l.bgSprite >= 0) list.push_back(l.bgSprite);
        for (const InstanceDef& d : room.instances) {
            int sprite = data_.objects[static_cast<size_t>(d.object)].sprite;
            if (sprite >= 0) list.push_back(sprite);
        }
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
}

void Engine::readyRoomPictures() {
    if (!room_.valid() || room_.v >= static_cast<int>(roomSprites_.size())) return;
    // What the room shows as it starts goes first.
    std::vector<std::pair<int, int>> shown;
    auto sprite = [&](int s) { return data_.sprites[static_cast<size_t>(s)].frames; };
    for (const Layer& l : layers_) {
        if (!l.visible) continue;
        if (l.bgSprite >= 0)
            shown.emplace_back(l.bgSprite, wrapFrame(l.bgFrame, sprite(l.bgSprite)));
        for (const Instance* inst : l.drawList)
            if (inst->visible && inst->sprite >= 0)
                shown.emplace_back(inst->sprite, wrapFrame(inst->imageIndex, sprite(inst->sprite)));
    }
    pictures_->roomStarts(roomSprites_[static_cast<size_t>(room_.v)], shown);
}

plat::TextureId Engine::spriteFrame(int sprite, int frame, plat::RectI& src) {
    return pictures_->frame(sprite, frame, src);
}

void Engine::setPictureBudget(size_t bytes) { pictures_->setBudget(bytes); }
size_t Engine::pictureBudget() const { return pictures_->budget(); }
size_t Engine::pictureBytes() const { return pictures_->bytes(); }
bool Engine::pictureHeld(int sprite) const { return pictures_->held(sprite); }
void Engine::awaitPictures() { pictures_->await(); }

}  // namespace eng
