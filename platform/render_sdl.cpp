// SDL2 implementation of the drawing, window and input backend.
//
// Window mode draws with an accelerated renderer (software if none). Offscreen
// mode needs no video subsystem: a software renderer draws into an RGBA target
// texture that stands for the output, so the output can be resized without
// losing the other textures. Both modes go through the same calls below, and
// every destination rect is snapped to whole pixels first so that the software
// and the accelerated renderers cover exactly the same pixels.
#include "platform/render.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/big_memory.h"

namespace plat {

namespace {

constexpr size_t kTextCacheLimit = 512;
// Pre-scaled copies of pictures for the software renderer: at most this many
// pixels in all, and none larger than a quarter of that.
constexpr size_t kScaledPixelBudget = size_t(8) << 20;
constexpr size_t kScaledPixelsMax = kScaledPixelBudget / 4;
// Pictures are kept in parts of at most about this many bytes, cut between
// their cells where a cell is smaller, so that making one a part at a time
// costs no frame much.
constexpr size_t kPartBytesMax = size_t(4) << 20;
// A frame's list of drawing commands is kept for comparison up to this length.
constexpr size_t kFrameCommandsMax = 20000;

// SDL2_image's init is not reference counted: the first renderer that finds
// PNG support uninitialised initialises it, and the last one out shuts it down.
int g_imgUsers = 0;
bool g_imgOwned = false;

void acquireImg() {
    if (g_imgUsers++ == 0)
        g_imgOwned = (IMG_Init(0) & IMG_INIT_PNG) == 0 && (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG);
}

void releaseImg() {
    if (--g_imgUsers == 0 && g_imgOwned) {
        IMG_Quit();
        g_imgOwned = false;
    }
}

// Engine key numbers; 0 for keys the engine does not use.
int keyNumber(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    switch (k) {
        case SDLK_SPACE: return 32;
        case SDLK_ESCAPE: return 27;
        case SDLK_RETURN: return 13;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_MINUS: return 109;
        case SDLK_MINUS: return 189;  // the main row's minus: its own key, held apart
        case SDLK_LEFT: return 37;
        case SDLK_UP: return 38;
        case SDLK_RIGHT: return 39;
        case SDLK_DOWN: return 40;
        default: return 0;
    }
}

int buttonNumber(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        default: return 0;
    }
}

// Snaps a rect to the pixels whose centres it covers.
SDL_FRect snap(const RectF& r) {
    float x0 = std::floor(r.x + 0.5f), y0 = std::floor(r.y + 0.5f);
    float x1 = std::floor(r.x + r.w + 0.5f), y1 = std::floor(r.y + r.h + 0.5f);
    return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
}

bool checkImage(const Image& img, const char* what, std::string& err) {
    if (img.w <= 0 || img.h <= 0) {
        err = std::string(what) + ": image size " + std::to_string(img.w) + "x" +
              std::to_string(img.h) + " is empty";
        return false;
    }
    if (img.rgba.size() != size_t(img.w) * size_t(img.h) * 4) {
        err = std::string(what) + ": " + std::to_string(img.w) + "x" + std::to_string(img.h) +
              " image has " + std::to_string(img.rgba.size()) + " bytes, expected " +
              std::to_string(size_t(img.w) * size_t(img.h) * 4);
        return false;
    }
    return true;
}

// A surface that borrows the image's pixels.
SDL_Surface* wrapImage(const Image& img) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.w, img.h,
                                              32, img.w * 4, SDL_PIXELFORMAT_RGBA32);
}

// Decodes PNG bytes into an RGBA32 surface, or null with err set.
SDL_Surface* loadPngSurface(const void* data, size_t len, const char* what, std::string& err) {
    if (!data || len == 0 || len > size_t(INT32_MAX)) {
        err = std::string(what) + ": no PNG data (" + std::to_string(len) + " bytes)";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(len));
    if (!rw || !IMG_isPNG(rw)) {
        if (rw) SDL_RWclose(rw);
        err = std::string(what) + ": data is not a PNG image (" + std::to_string(len) + " bytes)";
        return nullptr;
    }
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!loaded) {
        err = std::string(what) + ": PNG does not decode (" + std::to_string(len) +
              " bytes): " + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) err = std::string(what) + ": PNG pixel conversion failed: " + SDL_GetError();
    return rgba;
}

// An SDL_RWops writing into a growing byte vector.
struct VecWriter {
    std::vector<uint8_t>* out;
    size_t pos = 0;
};

Sint64 vecSize(SDL_RWops* rw) {
    return Sint64(static_cast<VecWriter*>(rw->hidden.unknown.data1)->out->size());
}

Sint64 vecSeek(SDL_RWops* rw, Sint64 off, int whence) {
    auto* w = static_cast<VecWriter*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? Sint64(w->pos)
                                          : Sint64(w->out->size());
    if (base + off < 0) return SDL_SetError("seek before start");
    w->pos = size_t(base + off);
    return Sint64(w->pos);
}

size_t vecRead(SDL_RWops* rw, void* ptr, size_t size, size_t n) {
    auto* w = static_cast<VecWriter*>(rw->hidden.unknown.data1);
    if (size == 0 || w->pos >= w->out->size()) return 0;
    size_t count = std::min(n, (w->out->size() - w->pos) / size);
    std::memcpy(ptr, w->out->data() + w->pos, count * size);
    w->pos += count * size;
    return count;
}

size_t vecWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t n) {
    auto* w = static_cast<VecWriter*>(rw->hidden.unknown.data1);
    size_t bytes = size * n;
    if (w->out->size() < w->pos + bytes) w->out->resize(w->pos + bytes);
    std::memcpy(w->out->data() + w->pos, ptr, bytes);
    w->pos += bytes;
    return n;
}

int vecClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

struct Renderer::Impl {
    // A picture is one texture, or several when it is larger than the
    // renderer's largest texture: each part holds the rectangle at x, y of
    // the whole picture.
    struct Part {
        SDL_Texture* tex = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        bool opaque = false;  // every pixel's alpha is 255: drawn as a plain copy
    };
    struct Tex {
        std::vector<Part> parts;
        int w = 0, h = 0;
        bool target = false;
        bool still = true;     // never written since it was made: pre-scaled copies stay right
        uint64_t version = 0;  // counts the writes into it
        // A picture whose parts are made later: its pixels until they all
        // are, how many are not, and why one could not be made.
        Image source;
        size_t unmade = 0;
        std::string fault;
        void destroy() {
            for (Part& p : parts)
                if (p.tex) SDL_DestroyTexture(p.tex);
            parts.clear();
        }
    };
    // A piece of a picture scaled to a size, drawn 1:1 in its place: the
    // software renderer blends at 1:1 many times faster than it scales.
    struct ScaledKey {
        TextureId id;
        int part, sx, sy, sw, sh, dw, dh;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        size_t operator()(const ScaledKey& k) const {
            size_t h = size_t(k.id);
            for (int v : {k.part, k.sx, k.sy, k.sw, k.sh, k.dw, k.dh}) h = h * 1000003u ^ size_t(v);
            return h;
        }
    };
    struct Scaled {
        SDL_Texture* tex = nullptr;
        uint64_t lastUse = 0;
    };
    // One drawing command to the output, with what decides its pixels.
    struct Cmd {
        enum Kind : uint8_t { Clear, Fill, Copy, Text } kind = Clear;
        TextureId id = -1;  // Copy: the picture; Text: the font
        uint64_t version = 0;
        SDL_Rect src{};
        SDL_FRect dst{};
        Color color{};  // Clear, Fill: the colour; Copy, Text: the tint and opacity
        std::string text;
        bool operator==(const Cmd& o) const {
            return kind == o.kind && id == o.id && version == o.version && src.x == o.src.x &&
                   src.y == o.src.y && src.w == o.src.w && src.h == o.src.h && dst.x == o.dst.x &&
                   dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
                   color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
                   color.a == o.color.a && text == o.text;
        }
    };
    struct CachedText {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
    };

    Mode mode = Mode::Offscreen;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen: what the software renderer is bound to
    SDL_Renderer* ren = nullptr;
    SDL_Texture* output = nullptr;  // offscreen: the output picture
    int outW = 0, outH = 0;         // the picture's size (window: its logical size)

    std::unordered_map<TextureId, Tex> textures;
    TextureId nextTexture = 1;
    TextureId current = -1;
    bool targetsLostPending = false;
    int maxTextureW = 0, maxTextureH = 0;  // the renderer's largest texture

    bool fastScaling = false;  // scaled pictures through pre-scaled copies
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled;
    size_t scaledPixels = 0;
    uint64_t scaledUses = 0;

    // A frame on the output is the list of commands since the output was
    // last cleared. It is kept, not drawn, until it is needed (read back,
    // presented, the next frame begins or a texture is about to change):
    // then it is drawn only if it differs from the list whose picture the
    // output holds, or the output was exposed, resized or lost.
    std::vector<Cmd> frameCmds;  // the frame being built
    std::vector<Cmd> shownCmds;  // what the output's picture was drawn from
    bool frameOpen = false;      // frameCmds not yet settled
    bool frameDeferred = false;  // frameCmds not yet drawn
    bool frameComplete = true;   // frameCmds holds every command since the clear
    bool shownComplete = false;
    bool outputStale = true;      // redraw whatever the list
    bool backbufferHolds = true;  // window: the back buffer holds shownCmds' picture
    bool unpresented = false;     // window: drawn since the last present
    uint64_t framesDrawn = 0, framesPresented = 0;

    std::unordered_map<FontId, TTF_Font*> fonts;
    std::unordered_map<int, FontId> defaultFonts;  // size -> font (-1: failed)
    FontId nextFont = 1;
    bool fontErrorReported = false;
    std::string defaultFontFile;  // looked up at the first default font
    std::string defaultFontError;

    // Rendered text lines in white, tinted at draw time; keyed by font and text.
    std::unordered_map<std::string, CachedText> textCache;
    uint64_t frame = 0;

    bool ownVideo = false, ownTtf = false, ownImg = false;

    ~Impl() {
        clearTextCache();
        dropScaled(-1);
        for (auto& [id, t] : textures) t.destroy();
        textures.clear();
        if (output) SDL_DestroyTexture(output);
        for (auto& [id, f] : fonts) TTF_CloseFont(f);
        fonts.clear();
        if (ren) SDL_DestroyRenderer(ren);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (ownTtf) TTF_Quit();
        if (ownImg) releaseImg();
        if (ownVideo) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        }
    }

    void clearTextCache() {
        for (auto& [k, c] : textCache) SDL_DestroyTexture(c.tex);
        textCache.clear();
    }

    // Forgets the pre-scaled copies of texture id (-1: of every texture).
    void dropScaled(TextureId id) {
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
    SDL_Texture* scaledCopy(TextureId id, int part, SDL_Texture* tex, const SDL_Rect& s, int dw,
                            int dh) {
        ScaledKey key{id, part, s.x, s.y, s.w, s.h, dw, dh};
        ++scaledUses;
        auto it = scaled.find(key);
        if (it != scaled.end()) {
            it->second.lastUse = scaledUses;
            return it->second.tex;
        }
        size_t px = size_t(dw) * size_t(dh);
        while (!scaled.empty() && scaledPixels + px > kScaledPixelBudget) {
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
    void blit(TextureId id, const Tex& tx, int part, const SDL_Rect& s, const SDL_FRect& d,
              Color tint) {
        const Part& p = tx.parts[size_t(part)];
        SDL_Texture* tex = p.tex;
        SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(tex, tint.a);
        SDL_BlendMode mode = p.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        int dw = int(d.w), dh = int(d.h);
        if (fastScaling && tx.still && (dw != s.w || dh != s.h) &&
            size_t(dw) * size_t(dh) <= kScaledPixelsMax) {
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

    // Draws one command to the current SDL target.
    void execute(const Cmd& c) {
        switch (c.kind) {
            case Cmd::Clear:
                SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(ren, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderClear(ren);
                SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
                break;
            case Cmd::Fill:
                SDL_SetRenderDrawColor(ren, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(ren, &c.dst);
                break;
            case Cmd::Copy: {
                auto it = textures.find(c.id);
                if (it != textures.end()) copy(c.id, it->second, c.src, c.dst, c.color);
                break;
            }
            case Cmd::Text: {
                TTF_Font* f = font(c.id);
                const CachedText* t = f ? textLine(c.id, f, c.text) : nullptr;
                if (!t) break;
                SDL_SetTextureColorMod(t->tex, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(t->tex, c.color.a);
                SDL_RenderCopyF(ren, t->tex, nullptr, &c.dst);
                break;
            }
        }
    }

    // Draws a list into the output.
    void executeOnOutput(const std::vector<Cmd>& cmds) {
        SDL_SetRenderTarget(ren, output);
        for (const Cmd& c : cmds) execute(c);
        bindCurrent();
        ++framesDrawn;
        backbufferHolds = true;
        unpresented = true;
    }

    // Draws the open frame now if it is still only recorded and differs
    // from what the output shows; the rest of the frame draws at once.
    // At the frame's end an unchanged frame is not drawn at all (a window
    // keeps what it presented); within the frame, drawing goes on over it.
    void drawDeferred(bool frameEnds = false) {
        if (!frameDeferred) return;
        frameDeferred = false;
        bool same = !outputStale && frameComplete && shownComplete && frameCmds == shownCmds;
        if (same && (frameEnds || backbufferHolds)) return;
        executeOnOutput(frameCmds);
        outputStale = false;
    }

    // Settles the open frame: drawn if it must be, and remembered as what
    // the output shows.
    void settle() {
        drawDeferred(true);
        if (!frameOpen) return;
        frameOpen = false;
        std::swap(shownCmds, frameCmds);
        shownComplete = frameComplete;
        frameCmds.clear();
    }

    // A command for the current target: to the output it joins the frame
    // (drawn at once unless the frame is still being recorded); into a
    // texture it is drawn now, after the recorded frame that may show the
    // texture as it was.
    void submit(Cmd c) {
        if (current != -1) {
            drawDeferred();
            auto it = textures.find(current);
            if (it != textures.end()) ++it->second.version;
            execute(c);
            return;
        }
        if (c.kind == Cmd::Clear) {  // a new frame
            settle();
            frameOpen = frameDeferred = frameComplete = true;
            frameCmds.push_back(std::move(c));
            return;
        }
        if (!frameOpen) {  // drawing on a settled picture: it joins that list
            frameOpen = true;
            std::swap(frameCmds, shownCmds);
            frameComplete = shownComplete;
            shownCmds.clear();
            shownComplete = false;
        }
        if (!frameDeferred) execute(c);
        if (frameCmds.size() >= kFrameCommandsMax) {
            drawDeferred();
            frameComplete = false;
        }
        if (frameComplete) frameCmds.push_back(std::move(c));
        if (!frameDeferred) unpresented = true;
    }

    // A texture is about to change: a recorded frame that may show it is
    // drawn first.
    void beforeTextureWrite(TextureId t) {
        drawDeferred();
        auto it = textures.find(t);
        if (it != textures.end()) ++it->second.version;
    }

    // Makes the current draw target SDL's render target.
    void bindCurrent() {
        SDL_Texture* t = output;  // null in window mode: the window
        if (current != -1) {
            auto it = textures.find(current);
            if (it != textures.end()) t = it->second.parts[0].tex;
        }
        SDL_SetRenderTarget(ren, t);
    }

    void dropTargets() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.target) {
                it->second.destroy();
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        if (current != -1 && !textures.count(current)) current = -1;
        bindCurrent();
    }

    TextureId add(Tex tex) {
        for (Part& p : tex.parts)
            if (p.tex) SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_BLEND);
        TextureId id = nextTexture++;
        textures[id] = std::move(tex);
        return id;
    }

    // Where a picture of `total` pixels is cut so that no part exceeds `max`
    // pixels (0: no limit) or, cells being whole, `cellsMax` cells: between
    // cells of `cell` pixels when whole cells fit in a part.
    static std::vector<int> cuts(int total, int max, int cell, int cellsMax = 0) {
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
    Tex plan(int w, int h, int cellW) const {
        size_t cellBytes = size_t(cellW > 0 && cellW < w ? cellW : w) * size_t(h) * 4;
        int cellsMax = int(std::max<size_t>(1, kPartBytesMax / std::max<size_t>(cellBytes, 1)));
        std::vector<int> xs = cuts(w, maxTextureW, cellW > 0 ? cellW : w, cellsMax),
                         ys = cuts(h, maxTextureH, 0);
        Tex t;
        t.w = w;
        t.h = h;
        for (size_t j = 0; j + 1 < ys.size(); ++j)
            for (size_t i = 0; i + 1 < xs.size(); ++i)
                t.parts.push_back(
                    Part{nullptr, xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]});
        return t;
    }

    // Makes one part of a picture from its pixels; on failure err says
    // which part failed.
    bool makePart(Tex& t, Part& p, const uint8_t* pixels, int pitch, bool opaque, const char* what,
                  std::string& err) {
        p.tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
        const uint8_t* px = pixels + size_t(p.y) * size_t(pitch) + size_t(p.x) * 4;
        if (!p.tex || SDL_UpdateTexture(p.tex, nullptr, px, pitch) != 0) {
            err = std::string(what) + ": cannot create " + std::to_string(p.w) + "x" +
                  std::to_string(p.h) + " texture";
            if (t.parts.size() > 1)
                err += " (part " + std::to_string(&p - t.parts.data() + 1) + " of " +
                       std::to_string(t.parts.size()) + " of a " + std::to_string(t.w) + "x" +
                       std::to_string(t.h) + " picture)";
            err += std::string(": ") + SDL_GetError();
            if (p.tex) SDL_DestroyTexture(p.tex);
            p.tex = nullptr;
            return false;
        }
        SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_BLEND);
        p.opaque = opaque;
        return true;
    }

    // A part of a picture made later, from the pixels the picture keeps
    // until all its parts are made; false if it cannot be (the picture
    // remembers why).
    bool makeLater(Tex& t, Part& p) {
        if (p.tex) return true;
        if (!t.fault.empty() || t.source.rgba.empty()) return false;
        std::string err;
        if (!makePart(t, p, t.source.rgba.data(), t.w * 4, t.source.opaque, "a picture", err)) {
            t.fault = err;
            return false;
        }
        if (t.unmade && --t.unmade == 0) t.source = {};
        return true;
    }

    TextureId fromSurface(SDL_Surface* rgba, const char* what, std::string& err, int cellW,
                          bool opaque = false) {
        Tex t = plan(rgba->w, rgba->h, cellW);
        for (Part& p : t.parts)
            if (!makePart(t, p, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch, opaque,
                          what, err)) {
                t.destroy();
                return -1;
            }
        return add(std::move(t));
    }

    // Draws the rectangle src of a picture into dst (whole pixels), taking
    // each piece from the part that holds it; pieces of dst meet at the same
    // rounded edge, so a rectangle across parts covers dst exactly once.
    void copy(TextureId id, Tex& tx, SDL_Rect src, const SDL_FRect& d, Color tint) {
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
            if (x0 >= x1 || y0 >= y1 || !makeLater(tx, p)) continue;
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

    TTF_Font* font(FontId f) const {
        auto it = fonts.find(f);
        return it == fonts.end() ? nullptr : it->second;
    }

    const CachedText* textLine(FontId f, TTF_Font* font, const std::string& line) {
        std::string key = std::to_string(f);
        key += '\n';
        key += line;
        auto it = textCache.find(key);
        if (it != textCache.end()) {
            it->second.lastFrame = frame;
            return &it->second;
        }
        if (textCache.size() >= kTextCacheLimit) clearTextCache();
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return nullptr;
        SDL_Texture* tex = SDL_CreateTextureFromSurface(ren, s);
        CachedText c{tex, s->w, s->h, frame};
        SDL_FreeSurface(s);
        if (!tex) return nullptr;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        return &(textCache[key] = c);
    }
};

namespace {

std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = s.find('\n', start);
        lines.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) return lines;
        start = nl + 1;
    }
}

}  // namespace

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(Mode mode, const std::string& title, int w, int h,
                                           std::string& err) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        err = "renderer: output size " + std::to_string(w) + "x" + std::to_string(h) +
              " is out of range (1..16384)";
        return nullptr;
    }
    useHugePagesForSdl();
    auto impl = std::make_unique<Impl>();
    Impl& m = *impl;
    m.mode = mode;
    if (mode == Mode::Window) {
        // Without a display SDL may fall back on a video driver that shows
        // nothing (offscreen, dummy): a window there would run unseen.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::string unset = (!x11 || !*x11) && (!wayland || !*wayland)
                                ? " (DISPLAY and WAYLAND_DISPLAY are not set)"
                                : "";
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            err = "no display to open a window on" + unset + ": " + SDL_GetError();
            return nullptr;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        if (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev") {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            err = "no display to open a window on" + unset + ": SDL has only " +
                  (name.empty() ? std::string("no video driver")
                                : "its \"" + name + "\" video driver, which shows nothing");
            return nullptr;
        }
        m.ownVideo = true;
        m.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, SDL_WINDOW_RESIZABLE);
        if (!m.window) {
            err = std::string("renderer: cannot open a window: ") + SDL_GetError();
            return nullptr;
        }
        m.ren =
            SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!m.ren)
            m.ren = SDL_CreateRenderer(m.window, -1,
                                       SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!m.ren) {
            err = std::string("renderer: no renderer for the window: ") + SDL_GetError();
            return nullptr;
        }
        // The picture keeps its size and shape whatever the window's: scaled
        // to fit, centred, with black bars beside or above it; pointer events
        // arrive in the picture's pixels.
        SDL_RenderSetLogicalSize(m.ren, w, h);
        m.outW = w;
        m.outH = h;
    } else {
        m.surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
        m.ren = m.surface ? SDL_CreateSoftwareRenderer(m.surface) : nullptr;
        m.output =
            m.ren ? SDL_CreateTexture(m.ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h)
                  : nullptr;
        if (!m.output) {
            err = "renderer: cannot create a " + std::to_string(w) + "x" + std::to_string(h) +
                  " offscreen output: " + SDL_GetError();
            return nullptr;
        }
        SDL_SetTextureBlendMode(m.output, SDL_BLENDMODE_BLEND);
        m.outW = w;
        m.outH = h;
    }
    SDL_SetRenderDrawBlendMode(m.ren, SDL_BLENDMODE_BLEND);
    m.bindCurrent();
    if (TTF_Init() == 0)
        m.ownTtf = true;
    else
        std::fprintf(stderr, "renderer: text is unavailable, SDL_ttf does not start: %s\n",
                     TTF_GetError());
    acquireImg();
    m.ownImg = true;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m.ren, &info) == 0) {
        m.maxTextureW = info.max_texture_width;
        m.maxTextureH = info.max_texture_height;
        m.fastScaling = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    auto r = std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
    r->clear(Color{0, 0, 0, 255});
    return r;
}

Renderer::Mode Renderer::mode() const { return impl_->mode; }

int Renderer::outputWidth() const { return impl_->outW; }

int Renderer::outputHeight() const { return impl_->outH; }

void Renderer::setOutputSize(int w, int h) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
    Impl& m = *impl_;
    if (m.mode == Mode::Window) {
        SDL_SetWindowSize(m.window, w, h);
        SDL_RenderSetLogicalSize(m.ren, w, h);
        m.outW = w;
        m.outH = h;
        m.outputStale = true;
        return;
    }
    if (w == m.outW && h == m.outH) return;
    m.settle();
    SDL_Texture* out =
        SDL_CreateTexture(m.ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!out) {
        std::fprintf(stderr, "renderer: cannot resize the offscreen output to %dx%d: %s\n", w, h,
                     SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(m.ren, nullptr);
    SDL_DestroyTexture(m.output);
    m.output = out;
    m.outW = w;
    m.outH = h;
    TextureId keep = m.current;
    m.current = -1;
    m.bindCurrent();
    m.outputStale = true;
    clear(Color{0, 0, 0, 255});
    m.current = keep;
    m.bindCurrent();
}

TextureId Renderer::createTextureFromPng(const void* data, size_t len, int& w, int& h,
                                         std::string& err, int cellWidth) {
    SDL_Surface* s = loadPngSurface(data, len, "createTextureFromPng", err);
    if (!s) return -1;
    TextureId id = impl_->fromSurface(s, "createTextureFromPng", err, cellWidth);
    if (id != -1) {
        w = s->w;
        h = s->h;
    }
    SDL_FreeSurface(s);
    return id;
}

TextureId Renderer::createTextureFromImage(const Image& img, std::string& err, int cellWidth) {
    if (!checkImage(img, "createTextureFromImage", err)) return -1;
    SDL_Surface* s = wrapImage(img);
    if (!s) {
        err = std::string("createTextureFromImage: ") + SDL_GetError();
        return -1;
    }
    TextureId id = impl_->fromSurface(s, "createTextureFromImage", err, cellWidth, img.opaque);
    SDL_FreeSurface(s);
    return id;
}

TextureId Renderer::createTextureLater(Image&& img, std::string& err, int cellWidth) {
    if (!checkImage(img, "createTextureLater", err)) return -1;
    Impl& m = *impl_;
    Impl::Tex t = m.plan(img.w, img.h, cellWidth);
    t.unmade = t.parts.size();
    t.source = std::move(img);
    img = {};
    return m.add(std::move(t));
}

Renderer::Build Renderer::buildTexture(TextureId t, size_t bytes, std::string& err, size_t* made) {
    Impl& m = *impl_;
    if (made) *made = 0;
    auto it = m.textures.find(t);
    if (it == m.textures.end()) {
        err = "buildTexture: there is no texture " + std::to_string(t);
        return Build::Failed;
    }
    Impl::Tex& tx = it->second;
    size_t done = 0;
    for (Impl::Part& p : tx.parts) {
        if (p.tex) continue;
        size_t partBytes = size_t(p.w) * size_t(p.h) * 4;
        if (done > 0 && partBytes > bytes - std::min(done, bytes)) break;
        if (!m.makeLater(tx, p)) break;
        done += partBytes;
    }
    if (made) *made = done;
    if (!tx.fault.empty()) {
        err = tx.fault;
        destroyTexture(t);
        return Build::Failed;
    }
    return tx.unmade ? Build::More : Build::Done;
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
    t.still = false;
    return impl_->add(std::move(t));
}

void Renderer::destroyTexture(TextureId t) {
    Impl& m = *impl_;
    auto it = m.textures.find(t);
    if (it == m.textures.end()) return;
    m.beforeTextureWrite(t);
    if (m.current == t) {
        m.current = -1;
        m.bindCurrent();
    }
    m.dropScaled(t);
    it->second.destroy();
    m.textures.erase(it);
}

bool Renderer::textureValid(TextureId t) const { return impl_->textures.count(t) != 0; }

void Renderer::limitTextureSize(int maxW, int maxH) {
    Impl& m = *impl_;
    auto cap = [](int have, int limit) {
        return limit > 0 && (have <= 0 || limit < have) ? limit : have;
    };
    m.maxTextureW = cap(m.maxTextureW, maxW);
    m.maxTextureH = cap(m.maxTextureH, maxH);
}

void Renderer::setFastScaling(bool on) {
    impl_->fastScaling = on;
    impl_->outputStale = true;
    if (!on) impl_->dropScaled(-1);
}

bool Renderer::fastScaling() const { return impl_->fastScaling; }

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

bool Renderer::updateTexture(TextureId t, const void* rgba, int pitch) {
    Impl& m = *impl_;
    auto it = m.textures.find(t);
    if (it == m.textures.end() || !rgba) return false;
    m.beforeTextureWrite(t);
    const Impl::Tex& tx = it->second;
    if (pitch <= 0) pitch = tx.w * 4;
    if (!tx.target) {
        for (Impl::Part& p : it->second.parts)  // parts not made yet are made first
            if (!m.makeLater(it->second, p)) return false;
        m.dropScaled(t);
        it->second.still = false;
        for (Impl::Part& p : it->second.parts) p.opaque = false;
        for (const Impl::Part& p : tx.parts)
            if (SDL_UpdateTexture(p.tex, nullptr,
                                  static_cast<const uint8_t*>(rgba) + size_t(p.y) * size_t(pitch) +
                                      size_t(p.x) * 4,
                                  pitch) != 0)
                return false;
        return true;
    }
    SDL_Texture* whole = tx.parts[0].tex;
    if (SDL_UpdateTexture(whole, nullptr, rgba, pitch) == 0) return true;
    // Some renderers cannot upload into a render target: upload to a
    // streaming texture and copy it over unblended.
    SDL_Texture* tmp =
        SDL_CreateTexture(m.ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, tx.w, tx.h);
    if (!tmp) return false;
    bool ok = SDL_UpdateTexture(tmp, nullptr, rgba, pitch) == 0 &&
              SDL_SetTextureBlendMode(tmp, SDL_BLENDMODE_NONE) == 0 &&
              SDL_SetRenderTarget(m.ren, whole) == 0 &&
              SDL_RenderCopy(m.ren, tmp, nullptr, nullptr) == 0;
    m.bindCurrent();
    SDL_DestroyTexture(tmp);
    return ok;
}

void Renderer::loseTargets() {
    impl_->drawDeferred();
    impl_->dropTargets();
    impl_->outputStale = true;
    impl_->targetsLostPending = true;
}

void Renderer::setTarget(TextureId t) {
    Impl& m = *impl_;
    auto it = m.textures.find(t);
    m.current = (it != m.textures.end() && it->second.target) ? t : -1;
    m.bindCurrent();
}

TextureId Renderer::target() const { return impl_->current; }

void Renderer::clear(Color c) {
    Impl::Cmd cmd;
    cmd.kind = Impl::Cmd::Clear;
    cmd.color = c;
    impl_->submit(std::move(cmd));
}

void Renderer::fillRect(const RectF& r, Color c) {
    SDL_FRect d = snap(r);
    if (d.w <= 0 || d.h <= 0 || c.a == 0) return;
    Impl::Cmd cmd;
    cmd.kind = Impl::Cmd::Fill;
    cmd.dst = d;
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
    Impl::Cmd cmd;
    cmd.kind = Impl::Cmd::Copy;
    cmd.id = t;
    cmd.version = tx.version;
    cmd.src = (src.w > 0 && src.h > 0) ? SDL_Rect{src.x, src.y, src.w, src.h}
                                       : SDL_Rect{0, 0, tx.w, tx.h};
    cmd.dst = d;
    cmd.color = Color{tint.r, tint.g, tint.b, Uint8(a + 0.5f)};
    m.submit(std::move(cmd));
}

FontId Renderer::loadFont(const std::string& path, int size, std::string& err) {
    Impl& m = *impl_;
    if (!m.ownTtf) {
        err = "loadFont " + path + ": text is unavailable (SDL_ttf did not start)";
        return -1;
    }
    if (size <= 0 || size > 1000) {
        err = "loadFont " + path + ": font size " + std::to_string(size) + " is out of range";
        return -1;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        err = "loadFont " + path + ": " + TTF_GetError();
        return -1;
    }
    FontId id = m.nextFont++;
    m.fonts[id] = f;
    return id;
}

FontId Renderer::defaultFont(int size) {
    Impl& m = *impl_;
    auto it = m.defaultFonts.find(size);
    if (it != m.defaultFonts.end()) return it->second;
    if (m.defaultFontFile.empty() && m.defaultFontError.empty())
        m.defaultFontFile = fontFile(kDefaultFontPattern, m.defaultFontError);
    std::string err = m.defaultFontError;
    FontId f = -1;
    if (!m.defaultFontFile.empty()) {
        f = loadFont(m.defaultFontFile, size, err);
        if (f == -1) err = std::string("the match for ") + kDefaultFontPattern + ": " + err;
    }
    if (f == -1 && !m.fontErrorReported) {
        std::fprintf(stderr, "renderer: default font unavailable, text will not be drawn: %s\n",
                     err.c_str());
        m.fontErrorReported = true;
    }
    m.defaultFonts[size] = f;
    return f;
}

int Renderer::textWidth(FontId f, const std::string& utf8) {
    TTF_Font* font = impl_->font(f);
    if (!font) return 0;
    int widest = 0;
    for (const std::string& line : splitLines(utf8)) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
    }
    return widest;
}

int Renderer::textHeight(FontId f, const std::string& utf8) {
    TTF_Font* font = impl_->font(f);
    if (!font || utf8.empty()) return 0;
    int lines = 1 + int(std::count(utf8.begin(), utf8.end(), '\n'));
    return lines * TTF_FontLineSkip(font);
}

void Renderer::drawText(FontId f, const std::string& utf8, float x, float y, HAlign ha, VAlign va,
                        Color c) {
    Impl& m = *impl_;
    TTF_Font* font = m.font(f);
    if (!font || utf8.empty() || c.a == 0) return;
    std::vector<std::string> lines = splitLines(utf8);
    int skip = TTF_FontLineSkip(font);
    float top = y;
    if (va == VAlign::Middle) top -= float(lines.size() * skip) / 2;
    if (va == VAlign::Bottom) top -= float(lines.size() * skip);
    top = std::floor(top + 0.5f);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const Impl::CachedText* t = m.textLine(f, font, lines[i]);
        if (!t) continue;
        float left = x;
        if (ha == HAlign::Center) left -= float(t->w) / 2;
        if (ha == HAlign::Right) left -= float(t->w);
        Impl::Cmd cmd;
        cmd.kind = Impl::Cmd::Text;
        cmd.id = f;
        cmd.dst =
            SDL_FRect{std::floor(left + 0.5f), top + float(i * skip), float(t->w), float(t->h)};
        cmd.color = c;
        cmd.text = lines[i];
        m.submit(std::move(cmd));
    }
}

void Renderer::present() {
    Impl& m = *impl_;
    m.settle();
    ++m.frame;
    // Forget text lines nobody drew in the last frame.
    for (auto it = m.textCache.begin(); it != m.textCache.end();) {
        if (it->second.lastFrame + 1 < m.frame) {
            SDL_DestroyTexture(it->second.tex);
            it = m.textCache.erase(it);
        } else {
            ++it;
        }
    }
    if (m.mode == Mode::Window && m.unpresented) {
        SDL_SetRenderTarget(m.ren, nullptr);
        SDL_RenderPresent(m.ren);
        m.bindCurrent();
        m.unpresented = false;
        m.backbufferHolds = false;
        ++m.framesPresented;
    }
}

void Renderer::exposeOutput() { impl_->outputStale = true; }

Renderer::DrawCounts Renderer::drawCounts() const {
    return DrawCounts{impl_->framesDrawn, impl_->framesPresented};
}

bool Renderer::readPixels(Image& out) {
    Impl& m = *impl_;
    int w = outputWidth(), h = outputHeight();
    // A window is read whole, in its own pixels: the scaled picture and the
    // bars beside it.
    if (m.mode == Mode::Window) SDL_GetRendererOutputSize(m.ren, &w, &h);
    if (w <= 0 || h <= 0) return false;
    out.w = w;
    out.h = h;
    out.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    for (size_t a = 3; a < out.rgba.size(); a += 4) out.rgba[a] = 255;
    m.settle();
    if (!m.backbufferHolds) {  // a window after a present: the same picture drawn again
        bool unpresented = m.unpresented;
        m.executeOnOutput(m.shownCmds);
        m.unpresented = unpresented;
    }
    SDL_SetRenderTarget(m.ren, m.output);
    const SDL_Rect whole{0, 0, w, h};
    bool ok =
        SDL_RenderReadPixels(m.ren, &whole, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
    m.bindCurrent();
    return ok;
}

void Renderer::pollEvents(std::vector<InputEvent>& out) {
    Impl& m = *impl_;
    bool lost = m.targetsLostPending;
    m.targetsLostPending = false;
    if (m.mode == Mode::Window) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            InputEvent ev;
            switch (e.type) {
                case SDL_QUIT:
                    ev.kind = InputEvent::Quit;
                    out.push_back(ev);
                    break;
                case SDL_MOUSEMOTION:
                    ev.kind = InputEvent::MouseMove;
                    ev.x = float(e.motion.x);
                    ev.y = float(e.motion.y);
                    out.push_back(ev);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    ev.button = buttonNumber(e.button.button);
                    if (ev.button == 0) break;
                    ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown
                                                            : InputEvent::ButtonUp;
                    ev.x = float(e.button.x);
                    ev.y = float(e.button.y);
                    out.push_back(ev);
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    ev.key = keyNumber(e.key.keysym.sym);
                    if (ev.key == 0) break;
                    ev.kind = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
                    ev.repeat = e.type == SDL_KEYDOWN && e.key.repeat != 0;
                    out.push_back(ev);
                    break;
                case SDL_WINDOWEVENT:
                    // The window's picture must be drawn again, unchanged or not.
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        e.window.event == SDL_WINDOWEVENT_SHOWN ||
                        e.window.event == SDL_WINDOWEVENT_RESTORED)
                        m.outputStale = true;
                    break;
                case SDL_RENDER_DEVICE_RESET: m.clearTextCache(); [[fallthrough]];
                case SDL_RENDER_TARGETS_RESET:
                    m.outputStale = true;
                    m.dropTargets();
                    lost = true;
                    break;
                default: break;
            }
        }
    }
    if (lost) {
        InputEvent ev;
        ev.kind = InputEvent::TargetsLost;
        out.push_back(ev);
    }
}

std::string fontFile(const std::string& pattern, std::string& err) {
    // A configuration of its own: nothing of fontconfig's stays behind.
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pat =
        config ? FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str())) : nullptr;
    std::string file;
    if (pat) {
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pat, &result);
        FcChar8* path = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pat);
    }
    if (config) FcConfigDestroy(config);
    if (file.empty())
        err = "fontconfig has no font file for \"" + pattern + "\"" +
              (config ? "" : " (fontconfig did not load its configuration)") +
              "; install a scalable sans-serif font (Debian: fonts-dejavu-core)";
    return file;
}

bool encodePng(const Image& img, std::vector<uint8_t>& out, std::string& err) {
    if (!checkImage(img, "encodePng", err)) return false;
    SDL_Surface* s = wrapImage(img);
    SDL_RWops* rw = s ? SDL_AllocRW() : nullptr;
    if (!rw) {
        if (s) SDL_FreeSurface(s);
        err = std::string("encodePng: ") + SDL_GetError();
        return false;
    }
    out.clear();
    VecWriter writer{&out};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = vecSize;
    rw->seek = vecSeek;
    rw->read = vecRead;
    rw->write = vecWrite;
    rw->close = vecClose;
    rw->hidden.unknown.data1 = &writer;
    bool ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    if (!ok) {
        err = std::string("encodePng: ") + IMG_GetError();
        out.clear();
    }
    return ok;
}

bool savePng(const Image& img, const std::string& path, std::string& err) {
    if (!checkImage(img, ("savePng " + path).c_str(), err)) return false;
    SDL_Surface* s = wrapImage(img);
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) err = "savePng " + path + ": " + IMG_GetError();
    if (s) SDL_FreeSurface(s);
    return ok;
}

bool decodePng(const void* data, size_t len, Image& out, std::string& err) {
    SDL_Surface* s = loadPngSurface(data, len, "decodePng", err);
    if (!s) return false;
    out.w = s->w;
    out.h = s->h;
    out.rgba.resize(size_t(s->w) * size_t(s->h) * 4);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.rgba.data() + size_t(y) * s->w * 4,
                    static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                    size_t(s->w) * 4);
    SDL_FreeSurface(s);
    return true;
}

}  // namespace plat
