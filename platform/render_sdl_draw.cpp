// The SDL renderer's drawing: commands drawn into the current target,
// pictures across their parts, and, for the software renderer, scaled
// pictures through copies scaled once and blended 1:1.
#include "platform/render.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render_sdl_impl.h"

namespace plat {

SDL_FRect snap(const RectF& r) {
    float x0 = std::floor(r.x + 0.5f), y0 = std::floor(r.y + 0.5f);
    float x1 = std::floor(r.x + r.w + 0.5f), y1 = std::floor(r.y + r.h + 0.5f);
    return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
}

// Forgets the pre-scaled copies of texture id (-1: of every texture).
void Renderer::Impl::dropScaled(TextureId id) {
    for (auto it = scaled.begin(); it != scaled.end();) {
        if (id == -1 || it->first.id == id) {
            scaledPixels -= size_t(it->first.dw) * size_t(it->first.dh);
            SDL_DestroyTexture(it->second.tex);
            it = scaled.erase(it);
        } else {
            ++it;
        }
    }
}

// The piece s of part `part` of picture id scaled to dw x dh, made on
// first use; the least recently drawn copies go beyond the budget.
SDL_Texture* Renderer::Impl::scaledCopy(TextureId id, int part, SDL_Texture* tex, const SDL_Rect& s,
                                        int dw, int dh) {
    ScaledKey key{id, part, s.x, s.y, s.w, s.h, dw, dh};
    ++scaledUses;
    auto it = scaled.find(key);
    if (it != scaled.end()) {
        it->second.lastUse = scaledUses;
        return it->second.tex;
    }
    size_t px = size_t(dw) * size_t(dh);
    while (!scaled.empty() && scaledPixels + px > scaledPixelBudget) {
        auto oldest = scaled.begin();
        for (auto j = scaled.begin(); j != scaled.end(); ++j)
            if (j->second.lastUse < oldest->second.lastUse) oldest = j;
        scaledPixels -= size_t(oldest->first.dw) * size_t(oldest->first.dh);
        SDL_DestroyTexture(oldest->second.tex);
        scaled.erase(oldest);
    }
    SDL_Texture* copy =
        SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, dw, dh);
    if (!copy) return nullptr;
    // The renderer's own scaling, unblended and unmodulated, once.
    SDL_Texture* was = SDL_GetRenderTarget(ren);
    Uint8 r, g, b, a;
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    bool ok = SDL_SetRenderTarget(ren, copy) == 0 && SDL_RenderCopy(ren, tex, &s, nullptr) == 0;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
    SDL_SetRenderTarget(ren, was);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    scaled[key] = Scaled{copy, scaledUses};
    scaledPixels += px;
    return copy;
}

// One piece of a picture into whole pixels d, scaled when sizes differ.
// An opaque piece drawn at full opacity is copied, not blended: the
// same pixels, at a fraction of the cost.
void Renderer::Impl::blit(TextureId id, const Tex& tx, int part, const SDL_Rect& s,
                          const SDL_FRect& d, Color tint) {
    const Part& p = tx.parts[size_t(part)];
    SDL_Texture* tex = p.tex;
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    SDL_BlendMode mode = p.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    int dw = int(d.w), dh = int(d.h);
    if (fastScaling && tx.still && (dw != s.w || dh != s.h) &&
        size_t(dw) * size_t(dh) <= scaledPixelBudget / 4) {
        if (SDL_Texture* copy = scaledCopy(id, part, tex, s, dw, dh)) {
            SDL_SetTextureColorMod(copy, tint.r, tint.g, tint.b);
            SDL_SetTextureAlphaMod(copy, tint.a);
            SDL_SetTextureBlendMode(copy, mode);
            SDL_RenderCopyF(ren, copy, nullptr, &d);
            return;
        }
    }
    SDL_SetTextureBlendMode(tex, mode);
    SDL_RenderCopyF(ren, tex, &s, &d);
}

namespace {

SDL_FRect sdlRect(const RectF& r) { return SDL_FRect{r.x, r.y, r.w, r.h}; }
RectF rectOf(const SDL_FRect& r) { return RectF{r.x, r.y, r.w, r.h}; }

}  // namespace

// Draws one command to the current SDL target.
void Renderer::Impl::draw(const FrameCmd& c) {
    const SDL_FRect dst = sdlRect(c.dst);
    switch (c.kind) {
        case FrameCmd::Clear:
            SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(ren, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderClear(ren);
            SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
            break;
        case FrameCmd::Fill:
            SDL_SetRenderDrawColor(ren, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(ren, &dst);
            break;
        case FrameCmd::Copy: {
            auto it = textures.find(c.id);
            if (it != textures.end())
                copy(c.id, it->second, SDL_Rect{c.src.x, c.src.y, c.src.w, c.src.h}, dst, c.color);
            break;
        }
        case FrameCmd::Text: {
            TTF_Font* f = font(c.id);
            const CachedText* t = f ? textLine(c.id, f, c.text) : nullptr;
            if (!t) break;
            SDL_SetTextureColorMod(t->tex, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(t->tex, c.color.a);
            SDL_RenderCopyF(ren, t->tex, nullptr, &dst);
            break;
        }
    }
}

// Draws the rectangle src of a picture into dst (whole pixels), taking
// each piece from the part that holds it; pieces of dst meet at the same
// rounded edge, so a rectangle across parts covers dst exactly once.
void Renderer::Impl::copy(TextureId id, Tex& tx, SDL_Rect src, const SDL_FRect& d, Color tint) {
    SDL_Rect whole{0, 0, tx.w, tx.h}, clipped;
    if (!SDL_IntersectRect(&src, &whole, &clipped)) return;
    src = clipped;
    auto edge = [](float from, float len, int off, int span) {
        return std::floor(from + len * float(off) / float(span) + 0.5f);
    };
    for (size_t i = 0; i < tx.parts.size(); ++i) {
        Part& p = tx.parts[i];
        int x0 = std::max(src.x, p.x), x1 = std::min(src.x + src.w, p.x + p.w);
        int y0 = std::max(src.y, p.y), y1 = std::min(src.y + src.h, p.y + p.h);
        if (x0 >= x1 || y0 >= y1) continue;
        SDL_Rect s{x0 - p.x, y0 - p.y, x1 - x0, y1 - y0};
        if (x1 - x0 == src.w && y1 - y0 == src.h) {  // the whole rectangle is in this part
            blit(id, tx, int(i), s, d, tint);
            continue;
        }
        float dx0 = edge(d.x, d.w, x0 - src.x, src.w), dx1 = edge(d.x, d.w, x1 - src.x, src.w);
        float dy0 = edge(d.y, d.h, y0 - src.y, src.h), dy1 = edge(d.y, d.h, y1 - src.y, src.h);
        SDL_FRect pd{dx0, dy0, dx1 - dx0, dy1 - dy0};
        if (pd.w > 0 && pd.h > 0) blit(id, tx, int(i), s, pd, tint);
    }
}

void Renderer::setFastScaling(bool on) {
    impl_->fastScaling = on;
    impl_->recorder.expose();
    if (!on) impl_->dropScaled(-1);
}

bool Renderer::fastScaling() const { return impl_->fastScaling; }

void Renderer::setScaledCopyBudget(size_t bytes) {
    impl_->scaledPixelBudget = bytes / 4;
    impl_->dropScaled(-1);
}

void Renderer::clear(Color c) {
    FrameCmd cmd;
    cmd.kind = FrameCmd::Clear;
    cmd.color = c;
    impl_->submit(std::move(cmd));
}

void Renderer::fillRect(const RectF& r, Color c) {
    SDL_FRect d = snap(r);
    if (d.w <= 0 || d.h <= 0 || c.a == 0) return;
    FrameCmd cmd;
    cmd.kind = FrameCmd::Fill;
    cmd.dst = rectOf(d);
    cmd.color = c;
    impl_->submit(std::move(cmd));
}

void Renderer::drawTexture(TextureId t, const RectI& src, const RectF& dst, float alpha,
                           Color tint) {
    Impl& m = *impl_;
    auto it = m.textures.find(t);
    if (it == m.textures.end() || t == m.current) return;
    SDL_FRect d = snap(dst);
    float a = std::clamp(alpha, 0.0f, 1.0f) * float(tint.a);
    if (d.w <= 0 || d.h <= 0 || a < 0.5f) return;
    const Impl::Tex& tx = it->second;
    FrameCmd cmd;
    cmd.kind = FrameCmd::Copy;
    cmd.id = t;
    cmd.version = tx.version;
    cmd.src = (src.w > 0 && src.h > 0) ? src : RectI{0, 0, tx.w, tx.h};
    cmd.dst = rectOf(d);
    cmd.color = Color{tint.r, tint.g, tint.b, Uint8(a + 0.5f)};
    m.submit(std::move(cmd));
}

}  // namespace plat
