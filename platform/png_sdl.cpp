// PNG files of any kind decoded through SDL_image.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/render_sdl_impl.h"

namespace plat {

namespace {

// SDL2_image's init is not reference counted: the first renderer that finds
// PNG support uninitialised initialises it, and the last one out shuts it down.
int g_imgUsers = 0;
bool g_imgOwned = false;

}  // namespace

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
