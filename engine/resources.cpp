// Resources: the window's size, and the buffers and surfaces the game's
// code makes.
#include "engine/engine.h"

#include <cstdint>
#include <string>

#include "engine/error.h"
#include "engine/files.h"

namespace eng {

int Engine::windowWidth() const { return renderer_ ? renderer_->outputWidth() : 1024; }
int Engine::windowHeight() const { return renderer_ ? renderer_->outputHeight() : 768; }

void Engine::setWindowSize(int w, int h) {
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) fatal("window_set_size: bad size");
    if (w != windowWidth() || h != windowHeight()) renderer_->setOutputSize(w, h);
}

int Engine::createBuffer(size_t size, int alignment) {
    if (size == 0 || size > (size_t(1) << 31))
        fatal("buffer_create: bad size " + std::to_string(size));
    if (alignment < 1 || alignment > 1024)
        fatal("buffer_create: bad alignment " + std::to_string(alignment));
    Buffer b;
    size_t align = static_cast<size_t>(alignment);
    // The bytes start half a page into a page: frames copied from a buffer
    // into a texture, whose rows begin near a page's start, would otherwise
    // share their offsets within 4 KiB pages with it, which slows the copy
    // many times. Then up to the alignment asked for.
    constexpr uintptr_t kPage = 4096, kHalf = kPage / 2;
    b.storage.reset(new uint8_t[size + kPage + align]());
    uintptr_t base = reinterpret_cast<uintptr_t>(b.storage.get());
    uintptr_t at = base + (kHalf + kPage - base % kPage) % kPage;
    at += (align - at % align) % align;
    b.data = b.storage.get() + (at - base);
    b.size = size;
    b.visit = visit_;
    int id = nextBuffer_++;
    buffers_.emplace(id, std::move(b));
    return id;
}

Engine::Buffer* Engine::buffer(int id) {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : &it->second;
}

Engine::Buffer* Engine::bufferAt(uintptr_t address, size_t& available) {
    for (auto& [id, b] : buffers_) {
        uintptr_t base = reinterpret_cast<uintptr_t>(b.data);
        if (address >= base && address < base + b.size) {
            available = base + b.size - address;
            return &b;
        }
    }
    available = 0;
    return nullptr;
}

void Engine::deleteBuffer(int id) { buffers_.erase(id); }

int Engine::createSurface(int w, int h) {
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        fatal("surface_create: bad size " + std::to_string(w) + " x " + std::to_string(h));
    plat::TextureId t = renderer_->createTarget(w, h);
    if (t < 0)
        fatal("surface_create: the graphics system refused a surface of " + std::to_string(w) +
              " x " + std::to_string(h));
    int id = nextSurface_++;
    surfaces_.emplace(id, Surface{t, w, h, visit_, {}});
    return id;
}

Engine::Surface* Engine::surface(int id) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return nullptr;
    if (!renderer_->textureValid(it->second.texture)) {
        surfaces_.erase(it);  // lost with the graphics system
        return nullptr;
    }
    return &it->second;
}

void Engine::freeSurface(int id) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    renderer_->destroyTexture(it->second.texture);
    surfaces_.erase(it);
}

}  // namespace eng
