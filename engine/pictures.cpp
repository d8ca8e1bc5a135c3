// The pictures a room shows: decoded as the room starts, on threads in the
// background, so that its frames do not stall on decoding, and released past
// a memory budget, least recently drawn first, so that a long tour of the
// rooms stays bounded. The current room's pictures are never released;
// whatever is released is decoded again the next time a room needs it.
//
// What the room shows at once is decoded first; drawing a picture that is
// not ready yet waits for it (or decodes it at once if no thread has taken
// it), so what a frame shows never depends on how fast the threads are.
// Textures are made on the game's thread only: a decoded picture keeps its
// pixels in the renderer, which makes each part of it a texture when it is
// first drawn; as frames begin, a few more parts are made.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/engine.h"
#include "engine/error.h"
#include "engine/files.h"

namespace eng {

struct Engine::PictureWork {
    enum class State : uint8_t { Idle, Queued, Running, Done };
    PictureWork(const Engine& e, size_t sprites)
        : engine(e), state(sprites, State::Idle), wanted(sprites, false) {}

    const Engine& engine;
    std::mutex m;
    std::condition_variable wake;      // to the threads: work, room in flight, or stop
    std::condition_variable finished;  // to the game: a picture is decoded
    std::deque<int> queue;             // sprites to decode, first first
    std::vector<State> state;          // by sprite
    std::vector<bool> wanted;          // by sprite: by the room in view (or being drawn)
    std::deque<DecodedPicture> done;   // decoded, not yet taken
    size_t held = 0;                   // bytes being decoded or done, not yet taken
    size_t running = 0;
    std::vector<std::vector<uint8_t>> trash;  // pixels no longer wanted, freed by the threads
    bool stop = false;
    std::vector<std::thread> threads;

    void start(size_t n) {
        for (size_t i = 0; i < n; ++i) threads.emplace_back([this] { run(); });
    }
    bool mayDecode() const {
        return !queue.empty() &&
               (held == 0 || held + engine.pictureSize(queue.front()) <= kPictureInFlight);
    }
    void run() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            wake.wait(lock, [&] { return stop || !trash.empty() || mayDecode(); });
            if (stop) return;
            if (!trash.empty()) {
                std::vector<uint8_t> pixels = std::move(trash.back());
                trash.pop_back();
                lock.unlock();
                pixels = {};  // returning a large block to the system takes a while
                lock.lock();
                continue;
            }
            int sprite = queue.front();
            queue.pop_front();
            state[size_t(sprite)] = State::Running;
            held += engine.pictureSize(sprite);
            ++running;
            lock.unlock();
            DecodedPicture d = engine.decodePicture(sprite);
            lock.lock();
            --running;
            if (!wanted[size_t(sprite)]) {  // the room that asked for it is gone
                held -= engine.pictureSize(sprite);
                state[size_t(sprite)] = State::Idle;
                lock.unlock();
                d = {};
                lock.lock();
                continue;
            }
            state[size_t(sprite)] = State::Done;
            done.push_back(std::move(d));
            finished.notify_all();
        }
    }
    // Takes a decoded picture out (the lock held).
    DecodedPicture take(std::deque<DecodedPicture>::iterator it) {
        DecodedPicture d = std::move(*it);
        done.erase(it);
        state[size_t(d.sprite)] = State::Idle;
        held -= engine.pictureSize(d.sprite);
        wake.notify_all();
        return d;
    }
    // Pixels no longer needed; the threads free a large block (the lock
    // held, then discard()).
    void toTrash(std::vector<uint8_t>&& pixels) {
        if (pixels.capacity() >= (size_t(1) << 20)) trash.push_back(std::move(pixels));
    }
    void discard(std::vector<uint8_t>&& pixels) {
        {
            std::lock_guard<std::mutex> lock(m);
            toTrash(std::move(pixels));
        }
        wake.notify_one();
    }
};

void Engine::PictureWorkStop::operator()(PictureWork* w) const {
    {
        std::lock_guard<std::mutex> lock(w->m);
        w->stop = true;
        w->queue.clear();
    }
    w->wake.notify_all();
    for (std::thread& t : w->threads) t.join();
    delete w;
}

size_t Engine::pictureSize(int sprite) const {
    const SpriteDef& s = data_.sprites[static_cast<size_t>(sprite)];
    return size_t(s.width) * s.frames * s.height * 4;
}

void Engine::indexRoomPictures() {
    pictureUse_.assign(data_.sprites.size(), PictureUse{});
    pictureBytes_ = 0;
    roomPictures_.assign(data_.rooms.size(), {});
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
                         [&](int a, int b) { return pictureSize(a) > pictureSize(b); });
    }
}

Engine::DecodedPicture Engine::decodePicture(int sprite) const {
    DecodedPicture d;
    d.sprite = sprite;
    const SpriteDef& s = data_.sprites[static_cast<size_t>(sprite)];
    std::string path = workingDir_ + s.picture;
    std::string bytes;
    try {
        bytes = files::readRegular(path, "picture");
    } catch (const LoadError& e) {
        std::string m = e.what();
        size_t at = m.find(": the picture ");
        d.err = "it " + (at == std::string::npos ? m : m.substr(at + 14));
        return d;
    }
    if (bytes.empty()) {
        d.err = "it is empty now";
        return d;
    }
    d.file.assign(bytes.begin(), bytes.end());
    bytes = {};
    d.read = plat::readPngRgba(d.file.data(), d.file.size(), d.image, d.err);
    if (d.read != plat::PngRead::Unsupported) d.file = {};
    return d;
}

plat::TextureId Engine::installPicture(DecodedPicture& d) {
    const SpriteDef& s = data_.sprites[static_cast<size_t>(d.sprite)];
    plat::TextureId& t = spriteTextures_[static_cast<size_t>(d.sprite)];
    t = kPictureNone;
    std::string err = d.err;
    int w = 0, h = 0;
    if (d.read == plat::PngRead::Done) {
        w = d.image.w;
        h = d.image.h;
        if (w != s.width * s.frames || h != s.height) {
            err = "its size changed since the game started";
        } else {
            // Its parts are made as they are first drawn, or a few a frame.
            t = renderer_->createTextureLater(std::move(d.image), err, s.width);
            if (t >= 0) unmadePictures_.push_back({d.sprite, t});
        }
    } else if (d.read == plat::PngRead::Unsupported) {
        t = renderer_->createTextureFromPng(d.file.data(), d.file.size(), w, h, err, s.width);
        if (t >= 0 && (w != s.width * s.frames || h != s.height)) {
            renderer_->destroyTexture(t);
            t = kPictureNone;
            err = "its size changed since the game started";
        }
    }
    d.image = {};
    d.file = {};
    if (t < 0) {
        t = kPictureNone;
        pictureFailed(d.sprite, err);
        return t;
    }
    PictureUse& u = pictureUse_[static_cast<size_t>(d.sprite)];
    u.bytes = size_t(w) * size_t(h) * 4;
    pictureBytes_ += u.bytes;
    notePictureUse(d.sprite);
    releasePictures(0);
    return t;
}

void Engine::pictureFailed(int sprite, const std::string& why) {
    const SpriteDef& s = data_.sprites[static_cast<size_t>(sprite)];
    console("sprite " + s.name + ": picture " + workingDir_ + s.picture + " cannot be shown (" +
            why + "); drawing a plain box");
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
    std::vector<int> todo;
    for (int sprite : list) {
        if (spriteTextures_[static_cast<size_t>(sprite)] >= 0) {
            notePictureUse(sprite);
        } else if (spriteTextures_[static_cast<size_t>(sprite)] == kPictureUnloaded) {
            incoming += pictureSize(sprite);
            pictureUse_[static_cast<size_t>(sprite)].visit = visit_;  // kept from now on
            todo.push_back(sprite);
        }
    }
    releasePictures(incoming);
    // What the room shows as it starts goes first, largest first as listed.
    std::vector<bool> shown(data_.sprites.size(), false);
    for (const Layer& l : layers_) {
        if (!l.visible) continue;
        if (l.bgSprite >= 0) shown[static_cast<size_t>(l.bgSprite)] = true;
        for (const Instance* inst : l.drawList)
            if (inst->visible && inst->sprite >= 0) shown[static_cast<size_t>(inst->sprite)] = true;
    }
    std::stable_partition(todo.begin(), todo.end(),
                          [&](int sprite) { return shown[static_cast<size_t>(sprite)]; });
    if (!pictureWork_) {
        if (todo.empty()) return;
        pictureWork_.reset(new PictureWork(*this, data_.sprites.size()));
        pictureWork_->start(
            std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kPictureThreads));
    }
    PictureWork& w = *pictureWork_;
    {
        std::lock_guard<std::mutex> lock(w.m);
        // What the rooms before asked for and no thread has taken is
        // dropped, and so is what was decoded for them alone.
        for (int sprite : w.queue) w.state[size_t(sprite)] = PictureWork::State::Idle;
        w.queue.clear();
        std::fill(w.wanted.begin(), w.wanted.end(), false);
        for (int sprite : todo) w.wanted[size_t(sprite)] = true;
        for (auto it = w.done.begin(); it != w.done.end();) {
            if (w.wanted[size_t(it->sprite)]) {
                ++it;
                continue;
            }
            w.held -= pictureSize(it->sprite);
            w.state[size_t(it->sprite)] = PictureWork::State::Idle;
            w.toTrash(std::move(it->image.rgba));
            it = w.done.erase(it);
        }
        for (int sprite : todo)
            if (w.state[size_t(sprite)] == PictureWork::State::Idle) {
                w.state[size_t(sprite)] = PictureWork::State::Queued;
                w.queue.push_back(sprite);
            }
    }
    w.wake.notify_all();
}

Engine::DecodedPicture Engine::takePicture(int sprite) {
    if (pictureWork_) {
        PictureWork& w = *pictureWork_;
        std::unique_lock<std::mutex> lock(w.m);
        switch (w.state[size_t(sprite)]) {
            case PictureWork::State::Idle: break;
            case PictureWork::State::Queued:
                w.queue.erase(std::find(w.queue.begin(), w.queue.end(), sprite));
                w.state[size_t(sprite)] = PictureWork::State::Idle;
                break;
            case PictureWork::State::Running:
                w.wanted[size_t(sprite)] = true;
                w.finished.wait(
                    lock, [&] { return w.state[size_t(sprite)] == PictureWork::State::Done; });
                [[fallthrough]];
            case PictureWork::State::Done:
                return w.take(
                    std::find_if(w.done.begin(), w.done.end(),
                                 [&](const DecodedPicture& d) { return d.sprite == sprite; }));
        }
    }
    return decodePicture(sprite);
}

plat::TextureId Engine::spriteTexture(int sprite) {
    plat::TextureId& t = spriteTextures_[static_cast<size_t>(sprite)];
    if (t != kPictureUnloaded) {
        if (t >= 0) notePictureUse(sprite);
        return t;
    }
    DecodedPicture d = takePicture(sprite);
    return installPicture(d);
}

void Engine::installDecoded(size_t budget) {
    while (budget > 0) {
        if (unmadePictures_.empty()) {
            // The next picture the threads have decoded, if the room in
            // view still wants it.
            if (!pictureWork_) return;
            DecodedPicture d;
            {
                std::lock_guard<std::mutex> lock(pictureWork_->m);
                if (pictureWork_->done.empty()) return;
                d = pictureWork_->take(pictureWork_->done.begin());
            }
            if (spriteTextures_[static_cast<size_t>(d.sprite)] == kPictureUnloaded &&
                pictureUse_[static_cast<size_t>(d.sprite)].visit == visit_)
                installPicture(d);
            pictureWork_->discard(std::move(d.image.rgba));
            continue;
        }
        auto [sprite, texture] = unmadePictures_.front();
        if (spriteTextures_[static_cast<size_t>(sprite)] != texture) {  // released meanwhile
            unmadePictures_.pop_front();
            continue;
        }
        std::string err;
        size_t made = 0;
        plat::Renderer::Build b = renderer_->buildTexture(texture, budget, err, &made);
        budget -= std::min(budget, made);
        if (b == plat::Renderer::Build::More) continue;
        unmadePictures_.pop_front();
        if (b == plat::Renderer::Build::Failed) {
            dropPicture(sprite, kPictureNone);
            pictureFailed(sprite, err);
        }
    }
}

void Engine::awaitPictures() {
    if (!pictureWork_) return installDecoded(SIZE_MAX);
    PictureWork& w = *pictureWork_;
    for (;;) {
        installDecoded(SIZE_MAX);
        std::unique_lock<std::mutex> lock(w.m);
        w.finished.wait(lock,
                        [&] { return !w.done.empty() || (w.queue.empty() && w.running == 0); });
        if (w.done.empty()) return;
    }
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
        dropPicture(sprite, kPictureUnloaded);
    }
}

void Engine::dropPicture(int sprite, plat::TextureId becomes) {
    plat::TextureId& t = spriteTextures_[static_cast<size_t>(sprite)];
    renderer_->destroyTexture(t);
    t = becomes;
    pictureBytes_ -= pictureUse_[static_cast<size_t>(sprite)].bytes;
    pictureUse_[static_cast<size_t>(sprite)].bytes = 0;
}

}  // namespace eng
