// PNG files in and out through SDL_image: any kind of PNG decoded, and
// pictures encoded into memory or saved to a file.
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
