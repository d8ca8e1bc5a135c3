// The SDL renderer's texture store: pictures kept as one texture or as
// several parts, and the textures that can be drawn into.
#include "platform/render.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/picture_file.h"
#include "platform/render_sdl_impl.h"

namespace plat {

namespace {

// Pictures are kept in parts of at most about this many bytes, cut between
// their cells where a cell is smaller.
constexpr size_t kPartBytesMax = size_t(4) << 20;

}  // namespace

// Removes the pictures that can be drawn into; the others stay. The ids of removed targets are no
// longer valid.
void Renderer::Impl::dropTargets() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.target) {
            it->second.destroy();
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    // The draw target may be among those destroyed, so drawing falls back to the output and SDL is
    // bound again.
    if (current != -1 && !textures.count(current)) current = -1;
    bindCurrent();
}

// Takes over the parts' textures. Ids only count up, so a destroyed picture's id is not given to a
// later one.
TextureId Renderer::Impl::add(Tex tex) {
    // Targets and packed pictures get their blend mode only here; makePart has already set it for
    // the others.
    for (Part& p : tex.parts)
        if (p.tex) SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_BLEND);
    TextureId id = nextTexture++;
    textures[id] = std::move(tex);
    return id;
}

// Where a picture of `total` pixels is cut so that no part exceeds `max`
// pixels (0: no limit) or, cells being whole, `cellsMax` cells: between
// cells of `cell` pixels when whole cells fit in a part.
std::vector<int> Renderer::Impl::cuts(int total, int max, int cell, int cellsMax) {
    // The result holds both ends, so neighbouring entries bound a part. A total of 1000 with max
    // 512 and cells of 100 gives steps of five cells: 0, 500, 1000. A cell wider than max cannot
    // stay whole, and the cuts then fall every max pixels.
    std::vector<int> at{0};
    int step = max > 0 && max < total ? max : total;
    if (cell > 0 && cell <= step) {
        int cells = step / cell;
        if (cellsMax > 0) cells = std::min(cells, cellsMax);
        step = cells * cell;
    }
    for (int x = step; x < total; x += step) at.push_back(x);
    at.push_back(total);
    return at;
}

// Plans a picture's parts, none made yet.
Renderer::Impl::Tex Renderer::Impl::plan(int w, int h, int cellW) const {
    // The bytes of one column of cells over the full height. Cells 64 wide in a picture 1024 high
    // take 256 KiB, so 16 of them, 1024 pixels, fill a part.
    size_t cellBytes = size_t(cellW > 0 && cellW < w ? cellW : w) * size_t(h) * 4;
    // At least one cell per part, even if that cell alone is over the byte limit. Without a cell
    // width the whole picture counts as one cell, so only the renderer's texture limit cuts it.
    int cellsMax = int(std::max<size_t>(1, kPartBytesMax / std::max<size_t>(cellBytes, 1)));
    std::vector<int> xs = cuts(w, maxTextureW, cellW > 0 ? cellW : w, cellsMax),
                     ys = cuts(h, maxTextureH, 0);
    Tex t;
    t.w = w;
    t.h = h;
    // Row by row, the parts cover the picture without gaps or overlap, which copy relies on when
    // it draws across them.
    for (size_t j = 0; j + 1 < ys.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            t.parts.push_back(Part{nullptr, xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]});
    return t;
}

// Makes one part of a picture from its pixels; on failure err says
// which part failed.
bool Renderer::Impl::makePart(Tex& t, Part& p, const uint8_t* pixels, int pitch, bool opaque,
                              const char* what, std::string& err) {
    p.tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
    // The first pixel of this part inside the whole picture. The pitch stays that of the whole
    // picture, so each row steps over the neighbouring parts' pixels.
    const uint8_t* px = pixels + size_t(p.y) * size_t(pitch) + size_t(p.x) * 4;
    if (!p.tex || SDL_UpdateTexture(p.tex, nullptr, px, pitch) != 0) {
        err = std::string(what) + ": cannot create " + std::to_string(p.w) + "x" +
              std::to_string(p.h) + " texture";
        if (t.parts.size() > 1)
            err += " (part " + std::to_string(&p - t.parts.data() + 1) + " of " +
                   std::to_string(t.parts.size()) + " of a " + std::to_string(t.w) + "x" +
                   std::to_string(t.h) + " picture)";
        // SDL's message is read before the cleanup call, which could replace it.
        err += std::string(": ") + SDL_GetError();
        if (p.tex) SDL_DestroyTexture(p.tex);
        p.tex = nullptr;
        return false;
    }
    SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_BLEND);
    p.opaque = opaque;
    return true;
}

// The surface must hold 4 bytes a pixel in RGBA32 order and stays the caller's. The opaque flag
// speaks for the whole picture, so it is passed to every part.
TextureId Renderer::Impl::fromSurface(SDL_Surface* rgba, const char* what, std::string& err,
                                      int cellW, bool opaque) {
    Tex t = plan(rgba->w, rgba->h, cellW);
    for (Part& p : t.parts)
        if (!makePart(t, p, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch, opaque, what,
                      err)) {
            // All parts or none: those already made are destroyed when a later one fails.
            t.destroy();
            return -1;
        }
    return add(std::move(t));
}

TextureId Renderer::Impl::fromPacked(Tex t, const PackedPixels& packed, const char* what,
                                     std::string& err) {
    // Only this part is filled, so the plan must have exactly one, as createTextureFromPicture
    // checks. The reference points into t and must not be used after t is moved.
    Part& p = t.parts.at(0);
    p.tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, p.w, p.h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!p.tex || SDL_LockTexture(p.tex, nullptr, &pixels, &pitch) != 0) {
        err = std::string(what) + ": cannot create " + std::to_string(p.w) + "x" +
              std::to_string(p.h) + " texture: " + SDL_GetError();
        t.destroy();
        return -1;
    }
    bool ok = false;
    auto* dst = static_cast<uint8_t*>(pixels);
    const size_t row = size_t(p.w) * 4;
    // Packed rows lie edge to edge, so they can go straight into the texture only if its rows do
    // too. A part 100 wide needs a pitch of 400.
    if (size_t(pitch) == row) {
        ok = decompressPackedPicture(packed, dst, err);
    } else {  // rows apart: through a buffer
        std::vector<uint8_t> buffer(row * size_t(p.h));
        ok = decompressPackedPicture(packed, buffer.data(), err);
        for (int y = 0; ok && y < p.h; ++y)
            std::memcpy(dst + size_t(y) * size_t(pitch), buffer.data() + size_t(y) * row, row);
    }
    // Unlocked after a failure too, before the texture is destroyed.
    SDL_UnlockTexture(p.tex);
    if (!ok) {
        t.destroy();
        return -1;
    }
    p.opaque = packed.opaque;
    return add(std::move(t));
}

void Renderer::Impl::beforeTextureWrite(TextureId t) {
    // Must come before the change, since the recorded commands name the texture and would
    // otherwise show its new contents.
    recorder.drawDeferred();
    auto it = textures.find(t);
    if (it == textures.end()) return;
    // Copy commands carry this count, so drawing the same texture after a write gives a different
    // command.
    ++it->second.version;
    it->second.blank = false;
    for (Part& p : it->second.parts) p.opaque = false;
}

TextureId Renderer::createTextureFromPng(const void* data, size_t len, int& w, int& h,
                                         std::string& err, int cellWidth) {
    SDL_Surface* s = loadPngSurface(data, len, "createTextureFromPng", err);
    if (!s) return -1;
    TextureId id = impl_->fromSurface(s, "createTextureFromPng", err, cellWidth);
    // w and h are left alone on failure.
    if (id != -1) {
        w = s->w;
        h = s->h;
    }
    SDL_FreeSurface(s);
    return id;
}

TextureId Renderer::createTextureFromImage(const Image& img, std::string& err, int cellWidth) {
    if (!checkImage(img, "createTextureFromImage", err)) return -1;
    // The surface only borrows img's pixels; the textures hold their own copy by the time it is
    // freed.
    SDL_Surface* s = wrapImage(img);
    if (!s) {
        err = std::string("createTextureFromImage: ") + SDL_GetError();
        return -1;
    }
    TextureId id = impl_->fromSurface(s, "createTextureFromImage", err, cellWidth, img.opaque);
    SDL_FreeSurface(s);
    return id;
}

TextureId Renderer::createTextureFromPicture(const void* data, size_t len, int w, int h,
                                             std::string& err, int cellWidth) {
    const char* what = "createTextureFromPicture";
    // Returns the failure id as well, so a caller can report and return in one step.
    auto sizeFault = [&](int rw, int rh) {
        err = std::string(what) + ": the picture is " + std::to_string(rw) + "x" +
              std::to_string(rh) + ", not " + std::to_string(w) + "x" + std::to_string(h);
        return -1;
    };
    PackedPixels packed;
    // Only the software renderer unpacks directly, as its lock gives the texture's own memory.
    if (impl_->software && pictureHead(data, len).kind == PictureKind::Packed) {
        switch (checkPackedPicture(data, len, packed, err, w, h)) {
            case PictureRead::Done: break;
            case PictureRead::WrongSize: return sizeFault(packed.w, packed.h);
            default: return -1;
        }
        Impl::Tex t = impl_->plan(w, h, cellWidth);
        // A picture cut into several parts goes on to readPicture below, which unpacks it whole
        // before it is cut.
        if (t.parts.size() == 1) return impl_->fromPacked(std::move(t), packed, what, err);
    }
    Image img;
    switch (readPicture(data, len, img, err, w, h)) {
        case PictureRead::Done: return createTextureFromImage(img, err, cellWidth);
        case PictureRead::WrongSize: return sizeFault(img.w, img.h);
        case PictureRead::Broken: return -1;
        case PictureRead::Unsupported: break;
    }
    int rw = 0, rh = 0;
    TextureId id = createTextureFromPng(data, len, rw, rh, err, cellWidth);
    // On this path the size is known only once the texture exists, so a wrong one has to be
    // destroyed again.
    if (id >= 0 && (rw != w || rh != h)) {
        destroyTexture(id);
        return sizeFault(rw, rh);
    }
    return id;
}

TextureId Renderer::createTarget(int w, int h) {
    if (w <= 0 || h <= 0) return -1;
    SDL_Texture* tex =
        SDL_CreateTexture(impl_->ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return -1;
    Impl::Tex t;
    t.parts.push_back(Impl::Part{tex, 0, 0, w, h});
    t.w = w;
    t.h = h;
    t.target = true;
    // The contents are expected to change, so blit makes no pre-scaled copies of a target.
    t.still = false;
    t.blank = impl_->software;
    return impl_->add(std::move(t));
}

void Renderer::destroyTexture(TextureId t) {
    Impl& m = *impl_;
    auto it = m.textures.find(t);
    if (it == m.textures.end()) return;
    // Draws recorded commands that may use the texture while it still exists.
    m.beforeTextureWrite(t);
    if (m.current == t) {
        // SDL must stop drawing into the texture before it is destroyed.
        m.current = -1;
        m.bindCurrent();
    }
    m.dropScaled(t);
    it->second.destroy();
    m.textures.erase(it);
}

bool Renderer::textureValid(TextureId t) const { return impl_->textures.count(t) != 0; }

// 0 means either never written or no such texture.
uint64_t Renderer::textureWrites(TextureId t) const {
    auto it = impl_->textures.find(t);
    return it == impl_->textures.end() ? 0 : it->second.version;
}

void Renderer::limitTextureSize(int maxW, int maxH) {
    Impl& m = *impl_;
    auto cap = [](int have, int limit) {
        // A limit can only go down, and 0 or less leaves it as it is: 4096 capped at 1024 gives
        // 1024, capped at 8192 stays 4096. Pictures already made keep their parts.
        return limit > 0 && (have <= 0 || limit < have) ? limit : have;
    };
    m.maxTextureW = cap(m.maxTextureW, maxW);
    m.maxTextureH = cap(m.maxTextureH, maxH);
}

int Renderer::textureParts(TextureId t) const {
    auto it = impl_->textures.find(t);
    return it == impl_->textures.end() ? 0 : int(it->second.parts.size());
}

bool Renderer::textureSize(TextureId t, int& w, int& h) const {
    auto it = impl_->textures.find(t);
    if (it == impl_->textures.end()) return false;
    w = it->second.w;
    h = it->second.h;
    return true;
}

bool Renderer::updateTexture(TextureId t, const void* rgba, int pitch, bool opaque) {
    Impl& m = *impl_;
    auto it = m.textures.find(t);
    if (it == m.textures.end() || !rgba) return false;
    m.beforeTextureWrite(t);
    Impl::Tex& tx = it->second;
    // Without a pitch the rows are taken to lie edge to edge.
    if (pitch <= 0) pitch = tx.w * 4;
    const auto* px = static_cast<const uint8_t*>(rgba);
    bool ok = true;
    if (!tx.target) {
        m.dropScaled(t);
        // From now on blit scales the picture directly, since copies would be out of date after
        // each update.
        tx.still = false;
        for (const Impl::Part& p : tx.parts)
            ok = ok &&
                 SDL_UpdateTexture(p.tex, nullptr,
                                   px + size_t(p.y) * size_t(pitch) + size_t(p.x) * 4, pitch) == 0;
    } else if (SDL_UpdateTexture(tx.parts[0].tex, nullptr, rgba, pitch) != 0) {
        // Some renderers cannot upload into a render target: upload to a
        // streaming texture and copy it over unblended.
        SDL_Texture* tmp = SDL_CreateTexture(m.ren, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STREAMING, tx.w, tx.h);
        // Each step runs only if the ones before it worked. With blending off, the copy replaces
        // alpha as well as colour.
        ok = tmp && SDL_UpdateTexture(tmp, nullptr, rgba, pitch) == 0 &&
             SDL_SetTextureBlendMode(tmp, SDL_BLENDMODE_NONE) == 0 &&
             SDL_SetRenderTarget(m.ren, tx.parts[0].tex) == 0 &&
             SDL_RenderCopy(m.ren, tmp, nullptr, nullptr) == 0;
        // Run whether or not the copy worked, as the render target may already have been switched.
        m.bindCurrent();
        if (tmp) SDL_DestroyTexture(tmp);
    }
    // A picture whose every pixel is opaque (a video's frame) is drawn as a
    // copy, not blended, until something is drawn into it.
    if (ok && (opaque || allOpaque(px, tx.w, tx.h, pitch)))
        for (Impl::Part& p : tx.parts) p.opaque = true;
    return ok;
}

void Renderer::loseTargets() {
    // Recorded commands may show the targets, so they are drawn before dropTargets destroys them.
    impl_->recorder.drawDeferred();
    impl_->dropTargets();
    impl_->recorder.expose();
    // The next pollEvents reports the loss, offscreen too.
    impl_->targetsLostPending = true;
}

}  // namespace plat
