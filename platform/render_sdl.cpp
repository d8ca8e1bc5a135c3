// SDL2 implementation of the drawing, window and input backend: the output.
//
// Window mode draws with an accelerated renderer (software if none). Offscreen
// mode needs no video subsystem: a software renderer draws into an RGBA target
// texture that stands for the output, so the output can be resized without
// losing the other textures. Both modes go through the same calls, and every
// destination rect is snapped to whole pixels first so that the software and
// the accelerated renderers cover exactly the same pixels. Drawing to the
// output goes through the frame recorder (frame_recorder.h), which draws an
// unchanged frame neither again nor presents it; render_sdl_impl.h lists the
// other files of this renderer.
#include "platform/render.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/render_sdl_impl.h"

namespace plat {

Renderer::Impl::~Impl() {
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

void Renderer::Impl::bindCurrent() {
    SDL_Texture* t = output;  // null in window mode: the window
    if (current != -1) {
        auto it = textures.find(current);
        if (it != textures.end()) t = it->second.parts[0].tex;
    }
    SDL_SetRenderTarget(ren, t);
}

void Renderer::Impl::submit(FrameCmd c) {
    if (current != -1) {
        // A new surface cleared before use (the video players): already so.
        const Color& k = c.color;
        if (c.kind == FrameCmd::Clear && k.r == 0 && k.g == 0 && k.b == 0 && k.a == 0) {
            auto it = textures.find(current);
            if (it != textures.end() && it->second.blank) return;
        }
        beforeTextureWrite(current);
        draw(c);
        return;
    }
    recorder.submit(std::move(c));
}

void Renderer::Impl::drawOnOutput(const std::vector<FrameCmd>& cmds) {
    SDL_SetRenderTarget(ren, output);
    for (const FrameCmd& c : cmds) draw(c);
    bindCurrent();
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(Mode mode, const std::string& title, int w, int h,
                                           std::string& err) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        err = "renderer: output size " + std::to_string(w) + "x" + std::to_string(h) +
              " is out of range (1..16384)";
        return nullptr;
    }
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
        m.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    auto r = std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
    r->clear(Color{0, 0, 0, 255});
    return r;
}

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
        m.recorder.expose();
        return;
    }
    if (w == m.outW && h == m.outH) return;
    m.recorder.settle();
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
    m.recorder.expose();
    clear(Color{0, 0, 0, 255});
    m.current = keep;
    m.bindCurrent();
}

void Renderer::setTarget(TextureId t) {
    Impl& m = *impl_;
    auto it = m.textures.find(t);
    m.current = (it != m.textures.end() && it->second.target) ? t : -1;
    m.bindCurrent();
}

TextureId Renderer::target() const { return impl_->current; }

void Renderer::present() {
    Impl& m = *impl_;
    m.recorder.settle();
    ++m.frame;
    m.ageTextCache();
    if (m.mode == Mode::Window && m.recorder.unpresented()) {
        SDL_SetRenderTarget(m.ren, nullptr);
        SDL_RenderPresent(m.ren);
        m.bindCurrent();
        m.recorder.presented();
    }
}

void Renderer::exposeOutput() { impl_->recorder.expose(); }

Renderer::DrawCounts Renderer::drawCounts() const {
    return DrawCounts{impl_->recorder.framesDrawn(), impl_->recorder.framesPresented()};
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
    m.recorder.settle();
    m.recorder.restoreBackbuffer();  // a window after a present: the same picture drawn again
    SDL_SetRenderTarget(m.ren, m.output);
    const SDL_Rect whole{0, 0, w, h};
    bool ok =
        SDL_RenderReadPixels(m.ren, &whole, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) == 0;
    m.bindCurrent();
    return ok;
}

}  // namespace plat
