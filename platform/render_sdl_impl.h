// The SDL renderer's private state, shared by its files, one group per
// concern:
//   render_sdl.cpp           the output (window or offscreen), its frames, reading it back
//   render_sdl_textures.cpp  the texture store: pictures in parts, targets
//   render_sdl_draw.cpp      drawing commands, with pre-scaled copies for the software renderer
//   render_sdl_text.cpp      fonts and the cache of rendered text lines
//   render_sdl_input.cpp     event polling and key mapping
//   frame_recorder.*         the frame's command list and the unchanged-frame rule
//   png_sdl.cpp              PNG files of any kind read through SDL_image
//   font_lookup.cpp          the system's font files through fontconfig
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/frame_recorder.h"
#include "platform/picture_file.h"
#include "platform/png.h"
#include "platform/render.h"

namespace plat {

// Snaps a rect to the pixels whose centres it covers.
SDL_FRect snap(const RectF& r);

// Images and PNG data as SDL surfaces (png_sdl.cpp).
// A surface that borrows the image's pixels.
SDL_Surface* wrapImage(const Image& img);
// Decodes PNG bytes into an RGBA32 surface, or null with err set.
SDL_Surface* loadPngSurface(const void* data, size_t len, const char* what, std::string& err);
// SDL_image is started by the first renderer and stopped by the last.
void acquireImg();
void releaseImg();

struct Renderer::Impl final : FrameDrawer {
    // ---- The output ----
    Mode mode = Mode::Offscreen;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen: what the software renderer is bound to
    SDL_Renderer* ren = nullptr;
    SDL_Texture* output = nullptr;  // offscreen: the output picture
    int outW = 0, outH = 0;         // the picture's size (window: its logical size)
    TextureId current = -1;         // the draw target: -1 the output
    bool ownVideo = false, ownTtf = false, ownImg = false;

    // ---- The frame: what the output shows and what is being drawn ----
    FrameRecorder recorder{*this};

    // ---- The texture store ----
    // A picture is one texture, or several parts when it is larger than the
    // renderer's largest texture or than about 4 MiB (plan() says where it
    // is cut): each part holds the rectangle at x, y of the whole picture.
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
        bool blank = false;    // a target nothing was written into, known transparent black
        uint64_t version = 0;  // counts the writes into it
        void destroy() {
            for (Part& p : parts)
                if (p.tex) SDL_DestroyTexture(p.tex);
            parts.clear();
        }
    };
    std::unordered_map<TextureId, Tex> textures;
    TextureId nextTexture = 1;
    bool targetsLostPending = false;
    int maxTextureW = 0, maxTextureH = 0;  // the renderer's largest texture
    // The software renderer. A streaming texture's lock hands out the
    // texture's own memory (no copy of it kept beside), so a packed picture
    // is decompressed straight into it; and a new target's memory is
    // zero-filled, so it holds transparent black until it is written.
    bool software = false;

    // ---- Pre-scaled copies ----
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
    bool fastScaling = false;  // scaled pictures through pre-scaled copies
    std::unordered_map<ScaledKey, Scaled, ScaledHash> scaled;
    size_t scaledPixels = 0;
    // At most this many pixels of pre-scaled copies in all, and none larger
    // than a quarter of that.
    size_t scaledPixelBudget = size_t(8) << 20;
    uint64_t scaledUses = 0;

    // ---- Fonts and text ----
    struct CachedText {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<FontId, TTF_Font*> fonts;
    std::unordered_map<int, FontId> defaultFonts;  // size -> font (-1: failed)
    FontId nextFont = 1;
    bool fontErrorReported = false;
    std::string defaultFontFile;  // looked up at the first default font
    std::string defaultFontError;
    // Rendered text lines in white, tinted at draw time; keyed by font and text.
    std::unordered_map<std::string, CachedText> textCache;
    uint64_t frame = 0;  // frames presented, for the text cache's ages

    ~Impl();

    // The output (render_sdl.cpp).
    // Makes the current draw target SDL's render target.
    void bindCurrent();
    // A command for the current target: to the output it goes to the
    // recorder; into a texture it is drawn now, after the recorded frame
    // that may show the texture as it was.
    void submit(FrameCmd c);
    void drawOnOutput(const std::vector<FrameCmd>& cmds) override;

    // The texture store (render_sdl_textures.cpp).
    void dropTargets();
    TextureId add(Tex tex);
    static std::vector<int> cuts(int total, int max, int cell, int cellsMax = 0);
    Tex plan(int w, int h, int cellW) const;
    bool makePart(Tex& t, Part& p, const uint8_t* pixels, int pitch, bool opaque, const char* what,
                  std::string& err);
    TextureId fromSurface(SDL_Surface* rgba, const char* what, std::string& err, int cellW,
                          bool opaque = false);
    TextureId fromPacked(Tex t, const PackedPixels& packed, const char* what, std::string& err);
    // A texture is about to change: a recorded frame that may show it is
    // drawn first, its count of writes moves on, and it is no longer known
    // to be opaque (what is written may show through).
    void beforeTextureWrite(TextureId t);

    // Drawing (render_sdl_draw.cpp).
    void draw(const FrameCmd& c) override;
    void dropScaled(TextureId id);
    SDL_Texture* scaledCopy(TextureId id, int part, SDL_Texture* tex, const SDL_Rect& s, int dw,
                            int dh);
    void blit(TextureId id, const Tex& tx, int part, const SDL_Rect& s, const SDL_FRect& d,
              Color tint);
    void copy(TextureId id, Tex& tx, SDL_Rect src, const SDL_FRect& d, Color tint);

    // Text (render_sdl_text.cpp).
    TTF_Font* font(FontId f) const;
    const CachedText* textLine(FontId f, TTF_Font* font, const std::string& line);
    void clearTextCache();
    // Forgets text lines nobody drew in the last frame.
    void ageTextCache();
};

}  // namespace plat
