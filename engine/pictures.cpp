// The pictures a room shows: decoded as the room starts, so that its first
// frames do not stall on decoding, and released past a memory budget, least
// recently drawn first, so that a long tour of the rooms stays bounded. The
// current room's pictures are never released; whatever is released is
// decoded again the next time a room needs it.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/engine.h"
#include "engine/error.h"
#include "engine/files.h"

namespace eng {

// Builds each room's list of sprites from its layer backgrounds and the objects of its instances.
// Sprites are listed when their slot in spriteTextures_ holds kPictureUnloaded at this moment, so
// the slots must be filled in before this runs. Use records and the byte total start again from
// zero.
void Engine::indexRoomPictures() {
    pictureUse_.assign(data_.sprites.size(), PictureUse{});
    pictureBytes_ = 0;
    roomPictures_.assign(data_.rooms.size(), {});
    auto bytes = [&](int sprite) {
        const SpriteDef& s = data_.sprites[static_cast<size_t>(sprite)];
        // The size_t comes first so that the whole product is computed in size_t, not int. The
        // result is a pixel count, enough for comparing sizes.
        return size_t(s.width) * s.frames * s.height;
    };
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
        // std::unique drops neighbouring equals, so the list has to be sorted first: 7, 3, 7
        // becomes 3, 7. The stable sort after it then leaves sprites of equal size in index order,
        // which makes the order repeatable.
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        // The largest first: while it decodes, the least else is held.
        std::stable_sort(list.begin(), list.end(),
                         [&](int a, int b) { return bytes(a) > bytes(b); });
    }
}

// Reads and decodes one picture without touching textures or the use records, so the worker
// threads of readyRoomPictures can run it side by side. A LoadError is turned into d.err, because
// an exception that leaves a thread's function ends the program.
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
        // Cuts the message down to what follows the 14 characters of ": the picture ", so "P: the
        // picture is missing" becomes "it is missing". A message without that phrase is kept
        // whole.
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
    // For an Unsupported result the file bytes stay in d, since installPicture hands them to the
    // renderer to decode instead.
    if (d.read != plat::PngRead::Unsupported) d.file = {};
    return d;
}

// Makes the texture for a decoded picture and stores it in the sprite's slot. On failure the slot
// is left at kPictureNone, not kPictureUnloaded, so readyRoomPictures does not try the picture
// again and the console message is not repeated on each visit.
plat::TextureId Engine::installPicture(DecodedPicture& d) {
    const SpriteDef& s = data_.sprites[static_cast<size_t>(d.sprite)];
    plat::TextureId& t = spriteTextures_[static_cast<size_t>(d.sprite)];
    t = kPictureNone;
    std::string err = d.err;
    int w = 0, h = 0;
    if (d.read == plat::PngRead::Done) {
        w = d.image.w;
        h = d.image.h;
        t = renderer_->createTextureFromImage(d.image, err, s.width);
    } else if (d.read == plat::PngRead::Unsupported) {
        t = renderer_->createTextureFromPng(d.file.data(), d.file.size(), w, h, err, s.width);
    }
    d.image = {};
    d.file = {};
    // The file may have been replaced since the data was loaded. The strip has to be as wide as
    // all frames together: 2 frames of 48 x 48 need 96 x 48.
    if (t >= 0 && (w != s.width * s.frames || h != s.height)) {
        renderer_->destroyTexture(t);
        t = kPictureNone;
        err = "its size changed since the game started";
    }
    if (t < 0) {
        t = kPictureNone;
        console("sprite " + s.name + ": picture " + workingDir_ + s.picture + " cannot be shown (" +
                err + "); drawing a plain box");
        return t;
    }
    PictureUse& u = pictureUse_[static_cast<size_t>(d.sprite)];
    // Four bytes a pixel, the same figure that releasePictures later takes off the total.
    u.bytes = size_t(w) * size_t(h) * 4;
    pictureBytes_ += u.bytes;
    // Marking the use must come before the release: it gives the picture the current visit,
    // without which the new texture could itself be released.
    notePictureUse(d.sprite);
    releasePictures(0);
    return t;
}

// A smaller budget takes effect at once, though the total can stay above it when the current
// room's pictures alone exceed it.
void Engine::setPictureBudget(size_t bytes) {
    pictureBudget_ = bytes;
    releasePictures(0);
}

bool Engine::pictureHeld(int sprite) const {
    return sprite >= 0 && sprite < static_cast<int>(spriteTextures_.size()) &&
           spriteTextures_[static_cast<size_t>(sprite)] >= 0;
}

// The clock value orders pictures by last use for releasePictures; the visit number exempts them
// from release while that visit lasts.
void Engine::notePictureUse(int sprite) {
    PictureUse& u = pictureUse_[static_cast<size_t>(sprite)];
    u.drawn = ++pictureClock_;
    u.visit = visit_;
}

// Brings in the current room's pictures: marks those already held as used, makes space for the
// rest, then decodes them. With no valid room it does nothing.
void Engine::readyRoomPictures() {
    if (!room_.valid() || room_.v >= static_cast<int>(roomPictures_.size())) return;
    const std::vector<int>& list = roomPictures_[static_cast<size_t>(room_.v)];
    size_t incoming = 0;
    for (int sprite : list) {
        if (spriteTextures_[static_cast<size_t>(sprite)] >= 0)
            notePictureUse(sprite);
        else if (spriteTextures_[static_cast<size_t>(sprite)] == kPictureUnloaded) {
            const SpriteDef& s = data_.sprites[static_cast<size_t>(sprite)];
            incoming += size_t(s.width) * s.frames * s.height * 4;
            pictureUse_[static_cast<size_t>(sprite)].visit = visit_;  // kept from now on
        }
    }
    // Space is made before decoding, so that the old pictures and the new ones are not all held
    // together. The held pictures of this room were marked in the loop above and are therefore
    // spared.
    releasePictures(incoming);
    std::vector<int> todo;
    for (int sprite : list)
        if (spriteTextures_[static_cast<size_t>(sprite)] == kPictureUnloaded)
            todo.push_back(sprite);
    // Decoding runs on a few threads, largest first; each picture becomes a
    // texture here as soon as it is decoded. Decoded pictures not yet made
    // textures stay within kPictureInFlight bytes (one larger picture alone),
    // so that decoding in parallel costs little memory.
    size_t workers = std::min<size_t>(
        {kPictureThreads, todo.size(), std::max(1u, std::thread::hardware_concurrency())});
    // With one picture, one processor or nothing to do, threads would gain nothing, so the
    // pictures are loaded in turn on this thread.
    if (workers < 2) {
        for (int sprite : todo) spriteTexture(sprite);
        return;
    }
    auto bytes = [&](int sprite) {
        const SpriteDef& s = data_.sprites[static_cast<size_t>(sprite)];
        return size_t(s.width) * s.frames * s.height * 4;
    };
    std::mutex m;
    std::condition_variable decoded, installed;
    std::deque<DecodedPicture> done;
    size_t next = 0, inFlight = 0;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers; ++i)
        threads.emplace_back([&] {
            std::unique_lock<std::mutex> lock(m);
            for (;;) {
                // A worker goes on when the list is used up, when nothing is in flight, or when
                // the next picture fits. The second case lets a picture larger than the limit
                // through; without it the wait would never end.
                installed.wait(lock, [&] {
                    return next == todo.size() || inFlight == 0 ||
                           inFlight + bytes(todo[next]) <= kPictureInFlight;
                });
                if (next == todo.size()) return;
                int sprite = todo[next++];
                // Counted under the lock and before decoding, so other workers see the memory as
                // taken. The figure comes from the sprite's definition, and the same one is
                // subtracted after installing, even if decoding failed.
                inFlight += bytes(sprite);
                lock.unlock();
                DecodedPicture d = decodePicture(sprite);
                lock.lock();
                done.push_back(std::move(d));
                decoded.notify_one();
            }
        });
    for (size_t count = 0; count < todo.size(); ++count) {
        DecodedPicture d;
        {
            std::unique_lock<std::mutex> lock(m);
            decoded.wait(lock, [&] { return !done.empty(); });
            d = std::move(done.front());
            done.pop_front();
        }
        int sprite = d.sprite;
        // Installing happens on the calling thread and outside the lock, so workers can go on
        // decoding meanwhile.
        installPicture(d);
        std::lock_guard<std::mutex> lock(m);
        inFlight -= bytes(sprite);
        // Wakes all workers: some may now have room for another picture, others may find the list
        // used up and return, which the joins below depend on.
        installed.notify_all();
    }
    for (std::thread& t : threads) t.join();
}

// Frees textures until the held bytes plus the incoming ones fit the budget, or until no picture
// from outside the current visit is left.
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
        plat::TextureId& t = spriteTextures_[static_cast<size_t>(sprite)];
        renderer_->destroyTexture(t);
        // Back to kPictureUnloaded, not kPictureNone, so that the picture counts as decodable when
        // a room needs it again.
        t = kPictureUnloaded;
        pictureBytes_ -= pictureUse_[static_cast<size_t>(sprite)].bytes;
        pictureUse_[static_cast<size_t>(sprite)].bytes = 0;
    }
}

}  // namespace eng
