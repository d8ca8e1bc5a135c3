// The pictures a room shows: decoded as the room starts, so that its first
// frames do not stall on decoding, and released past a memory budget, least
// recently drawn first, so that a long tour of the rooms stays bounded. The
// current room's pictures are never released; whatever is released is
// decoded again the next time a room needs it.
#include <algorithm>

#include "engine/engine.h"

namespace eng {

void Engine::indexRoomPictures() {
    pictureUse_.assign(data_.sprites.size(), PictureUse{});
    pictureBytes_ = 0;
    roomPictures_.assign(data_.rooms.size(), {});
    auto bytes = [&](int sprite) {
        const SpriteDef& s = data_.sprites[static_cast<size_t>(sprite)];
        return size_t(s.width) * s.frames * s.height;
    };
    for (size_t r = 0; r < data_.rooms.size(); ++r) {
        std::vector<int>& list = roomPictures_[r];
        auto add = [&](int sprite) {
            if (sprite >= 0 && spriteTextures_[static_cast<size_t>(sprite)] == kPictureUnloaded)
                list.push_back(sprite);
        };
        const RoomDef& room = data_.rooms[r];
        for (const LayerDef& l : room.layers) add(l.bgSprite);
        for (const InstanceDef& d : room.instances)
            add(data_.objects[static_cast<size_t>(d.object)].sprite);
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        // The largest first: while it decodes, the least else is held.
        std::stable_sort(list.begin(), list.end(),
                         [&](int a, int b) { return bytes(a) > bytes(b); });
    }
}

void Engine::setPictureBudget(size_t bytes) {
    pictureBudget_ = bytes;
    releasePictures(0);
}

bool Engine::pictureHeld(int sprite) const {
    return sprite >= 0 && sprite < static_cast<int>(spriteTextures_.size()) &&
           spriteTextures_[static_cast<size_t>(sprite)] >= 0;
}

void Engine::notePictureUse(int sprite) {
    PictureUse& u = pictureUse_[static_cast<size_t>(sprite)];
    u.drawn = ++pictureClock_;
    u.visit = visit_;
}

void Engine::readyRoomPictures() {
    if (!room_.valid() || room_.v >= static_cast<int>(roomPictures_.size())) return;
    const std::vector<int>& list = roomPictures_[static_cast<size_t>(room_.v)];
    size_t incoming = 0;
    for (int sprite : list) {
        if (spriteTextures_[static_cast<size_t>(sprite)] >= 0)
            notePictureUse(sprite);
        else if (spriteTextures_[static_cast<size_t>(sprite)] == kPictureUnloaded) {
            const SpriteDef& s = data_.sprites[static_cast<size_t>(sprite)];
            incoming += size_t(s.width) * s.frames * s.height * 4;
            pictureUse_[static_cast<size_t>(sprite)].visit = visit_;  // kept from now on
        }
    }
    releasePictures(incoming);
    for (int sprite : list) spriteTexture(sprite);
}

void Engine::releasePictures(size_t incoming) {
    if (pictureBytes_ + incoming <= pictureBudget_) return;
    std::vector<int> unused;  // held, and not used by the room in view
    for (size_t i = 0; i < spriteTextures_.size(); ++i)
        if (spriteTextures_[i] >= 0 && pictureUse_[i].visit != visit_)
            unused.push_back(static_cast<int>(i));
    std::sort(unused.begin(), unused.end(), [&](int a, int b) {
        return pictureUse_[static_cast<size_t>(a)].drawn <
               pictureUse_[static_cast<size_t>(b)].drawn;
    });
    for (int sprite : unused) {
        if (pictureBytes_ + incoming <= pictureBudget_) break;
        plat::TextureId& t = spriteTextures_[static_cast<size_t>(sprite)];
        renderer_->destroyTexture(t);
        t = kPictureUnloaded;
        pictureBytes_ -= pictureUse_[static_cast<size_t>(sprite)].bytes;
        pictureUse_[static_cast<size_t>(sprite)].bytes = 0;
    }
}

}  // namespace eng
