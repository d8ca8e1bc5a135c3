// Drawing a room: layers back to front by depth, each layer's background,
// then its instances by depth and creation order. Instances with a Draw
// event draw themselves; the others show their sprite's frame.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine.h"

namespace eng {

namespace {
// Positions come from the game's numbers: one past a float's range is held
// at its edge rather than converted (which is undefined).
float toFloat(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::isfinite(d) ? std::clamp(d, -kMax, kMax) : d);
}
}  // namespace

plat::RectF Engine::toScreen(double x, double y, double w, double h) const {
    if (draw_.target >= 0) return {toFloat(x), toFloat(y), toFloat(w), toFloat(h)};
    double sx = windowWidth() / camera_.w, sy = windowHeight() / camera_.h;
    return {toFloat((x - camera_.x) * sx), toFloat((y - camera_.y) * sy), toFloat(w * sx),
            toFloat(h * sy)};
}

plat::FontId Engine::fontFor(int font) {
    int size = font >= 0 ? data_.fonts[static_cast<size_t>(font)].size : 16;
    auto key = std::make_pair(font, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    plat::FontId f = -1;
    if (font >= 0 && !data_.fonts[static_cast<size_t>(font)].path.empty()) {
        std::string err;
        f = renderer_->loadFont(workingDir_ + data_.fonts[static_cast<size_t>(font)].path, size,
                                err);
        if (f < 0)
            console("font " + data_.fonts[static_cast<size_t>(font)].name + ": " + err +
                    "; using the default");
    }
    if (f < 0) f = renderer_->defaultFont(size);
    fonts_[key] = f;
    return f;
}

int wrapFrame(double index, int frames) {
    double f = std::floor(index);
    if (!std::isfinite(f)) return 0;
    long long i = static_cast<long long>(std::fmod(f, frames));
    if (i < 0) i += frames;
    return static_cast<int>(i);
}

void Engine::drawInstance(Instance& inst) {
    if (inst.sprite < 0) return;
    const SpriteDef& s = data_.sprites[static_cast<size_t>(inst.sprite)];
    int frame = wrapFrame(inst.imageIndex, s.frames);
    double x = inst.x - s.originX * inst.xscale, y = inst.y - s.originY * inst.yscale;
    double w = s.width * inst.xscale, h = s.height * inst.yscale;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    plat::RectF dst = toScreen(x, y, w, h);
    plat::RectI src;
    plat::TextureId t = spriteFrame(inst.sprite, frame, src);
    if (t >= 0) {
        renderer_->drawTexture(t, src, dst, 1.0f, plat::Color{255, 255, 255, 255});
    } else {
        // No picture in the game data: a labelled box shows what would be here.
        renderer_->fillRect(dst, plat::Color{90, 90, 110, 200});
        renderer_->drawText(renderer_->defaultFont(12), s.name + " #" + std::to_string(frame),
                            dst.x + 2, dst.y + 2, plat::HAlign::Left, plat::VAlign::Top,
                            plat::Color{255, 255, 255, 255});
    }
}

bool Engine::drawRoom() {
    renderer_->setTarget(-1);
    draw_.target = -1;
    renderer_->clear(plat::Color{0, 0, 0, 255});
    const RoomDef& room = data_.rooms[static_cast<size_t>(room_.v)];
    for (int li : layerDrawOrder_) {
        Layer& l = layers_[static_cast<size_t>(li)];
        if (!l.visible) continue;
        if (l.bgSprite >= 0) {
            const SpriteDef& s = data_.sprites[static_cast<size_t>(l.bgSprite)];
            int frame = wrapFrame(l.bgFrame, s.frames);
            plat::RectF dst = l.def.bgStretch ? toScreen(0, 0, room.width, room.height)
                                              : toScreen(l.def.bgX, l.def.bgY, s.width, s.height);
            plat::RectI src;
            plat::TextureId t = spriteFrame(l.bgSprite, frame, src);
            if (t >= 0)
                renderer_->drawTexture(t, src, dst, 1.0f, plat::Color{255, 255, 255, 255});
            else
                renderer_->fillRect(dst, plat::Color{60, 70, 60, 255});
        }
        for (Instance* inst : l.drawList) {
            if (!inst->visible) continue;
            const ObjectRt& rt = objects_[static_cast<size_t>(inst->object().v)];
            if (rt.code[static_cast<int>(EventKind::Draw)] >= 0) {
                bool going = runEvent(*inst, EventKind::Draw, 0);
                if (draw_.target >= 0) {  // a Draw that left a surface targeted
                    renderer_->setTarget(-1);
                    draw_.target = -1;
                }
                if (!going) return false;  // a change ends the frame: nothing more is drawn
            } else {
                drawInstance(*inst);
            }
        }
    }
    return true;
}

}  // namespace eng
