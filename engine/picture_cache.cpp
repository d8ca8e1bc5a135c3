/*
 * Turns sprite picture files into textures and keeps their total size near a budget. roomStarts()
 * marks the files a room wants and queues those that fit; run(), on each decoding thread, takes an
 * index from queue_, decodes outside the lock and puts the index on done_; installDone() or
 * frame() then hands the result to install(), which makes the texture. An entry's bytes count in
 * pending_ from queueing until the result is taken, and in held_ while it has a texture. The mutex
 * m_ guards the queues, pending_ and the way of an entry; textures, held_ and clock_ are used
 * without it, by the game's thread alone.
 */
#include "engine/picture_cache.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/files.h"
#include "engine/gamedata.h"

namespace eng {

namespace {

std::string sizeText(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

}  // namespace

// The form starts as Broken, so each early return only has to fill in why. The reasons are worded
// to follow the picture's path in a message, hence "it ...".
DecodedPicture decodePictureFile(const PictureFile& f, DecodeTo to) {
    DecodedPicture d;
    std::string bytes;
    if (std::string problem = files::readRegularOr(f.path, bytes); !problem.empty()) {
        d.why = "it " + problem;
        return d;
    }
    if (bytes.empty()) {
        d.why = "it is empty now";
        return d;
    }
    // The whole strip's width: 4 frames of 32 pixels make a picture 128 wide.
    const int w = f.frameWidth * f.frames, h = f.height;
    std::string err;
    plat::PictureRead read;
    plat::Image& img = d.image;
    // A packed picture for the texture is left packed.
    const plat::PictureHead head = plat::pictureHead(bytes.data(), bytes.size());
    const bool packedForTexture = to == DecodeTo::Texture && head.kind == plat::PictureKind::Packed;
    if (packedForTexture) {
        // Its size here, for the message; the renderer checks the rest of
        // the file as it makes the texture, before it decompresses.
        read = head.sized ? plat::checkPictureSize(head.w, head.h, w, h, img.w, img.h, err)
                          : plat::PictureRead::Done;
    } else {
        read = plat::readPicture(bytes.data(), bytes.size(), img, err, w, h);
    }
    switch (read) {
        case plat::PictureRead::Done:
            if (!packedForTexture) {
                d.form = DecodedPicture::Form::Pixels;
                break;
            }
            // No pixels were decoded here; the size check was only given img.w and img.h to fill.
            // They are cleared, and the file's own bytes are passed on, as for an unsupported
            // kind.
            img = {};
            [[fallthrough]];
        case plat::PictureRead::Unsupported:
            d.form = DecodedPicture::Form::File;
            d.file.assign(bytes.begin(), bytes.end());
            break;
        case plat::PictureRead::WrongSize:
            d.why = "its size changed since the game started: it is " + sizeText(img.w, img.h) +
                    ", not " + sizeText(w, h);
            img = {};
            break;
        case plat::PictureRead::Broken: d.why = err; break;
    }
    return d;
}

// A third of the budget goes to the renderer's scaled copies and the rest to this cache.
// Subtracting the third, instead of computing two thirds, loses nothing to rounding: 100 splits
// into 67 and 33.
PictureCache::PictureCache(const GameData& data, const std::string& dir, plat::Renderer& renderer,
                           const PictureSettings& settings, Report report)
    : renderer_(renderer),
      settings_(settings),
      report_(std::move(report)),
      decoder_(decodePictureFile),
      budget_(settings.budget - settings.budget / 3) {
    renderer.setScaledCopyBudget(settings.budget / 3);
    sprites_.resize(data.sprites.size());
    for (size_t i = 0; i < data.sprites.size(); ++i) {
        const SpriteDef& s = data.sprites[i];
        if (s.picture.empty()) continue;
        SpriteFiles& sf = sprites_[i];
        sf.first = static_cast<int>(entries_.size());
        sf.framesPerFile = s.framesPerPicture > 0 ? s.framesPerPicture : s.frames;
        // One entry for each file, consecutive in entries_, so first and count are enough to find
        // a sprite's files. With 10 frames at 4 per file the entries start at frames 0, 4 and 8,
        // and the last holds min(4, 10 - 8) = 2.
        for (int first = 0; first < s.frames; first += sf.framesPerFile) {
            Entry e;
            e.file.path = dir + pictureFileName(s, first / sf.framesPerFile);
            e.file.frameWidth = s.width;
            e.file.height = s.height;
            e.file.frames = std::min(sf.framesPerFile, s.frames - first);
            e.file.sprite = static_cast<int>(i);
            e.file.firstFrame = first;
            entries_.push_back(std::move(e));
            ++sf.count;
        }
    }
    // Zero means no threads, and a negative setting means one per hardware thread within the
    // limits. hardware_concurrency() may return 0 when it cannot tell; the clamp makes that 1.
    threadCount_ = settings.threads >= 0 ? size_t(settings.threads)
                                         : std::clamp<size_t>(std::thread::hardware_concurrency(),
                                                              1, PictureSettings::kMostThreads);
}

PictureCache::~PictureCache() {
    {
        // stop_ is set under the mutex so that a thread which has just found nothing to do cannot
        // miss the wake-up and sleep on, which would block the join below.
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // A thread in the middle of a decode finishes that file first. The joins come before the
    // members the threads use are destroyed.
    for (std::thread& t : threads_) t.join();
    for (Entry& e : entries_)
        if (e.texture >= 0) renderer_.destroyTexture(e.texture);
}

// The threads start once and serve later rooms too. One that starts after the queue was filled
// still finds the work, as run() tests its condition before it sleeps.
void PictureCache::startThreads() {
    if (!threads_.empty()) return;
    for (size_t i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { run(); });
}

// On a decoding thread an exception that escaped would end the whole program, so each is turned
// into a Broken result with a reason.
DecodedPicture PictureCache::decode(const PictureFile& f, DecodeTo to) const {
    // Whatever goes wrong decoding one picture leaves the game running: the
    // picture is drawn as its box, and the reason said.
    DecodedPicture d;
    try {
        return decoder_(f, to);
    } catch (const std::bad_alloc&) {
        d.why = "there is not enough memory to decode it";
    } catch (const std::exception& ex) {
        d.why = "it cannot be decoded (" + std::string(ex.what()) + ")";
    } catch (...) {
        d.why = "it cannot be decoded";
    }
    return d;
}

void PictureCache::run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        size_t i = queue_.front();
        queue_.pop_front();
        // The reference stays valid while the lock is released, because entries_ does not grow
        // after the constructor.
        Entry& e = entries_[i];
        e.way = Way::Decoding;
        PictureFile job = e.file;  // the thread works on its own copy
        lock.unlock();
        DecodedPicture d = decode(job, DecodeTo::Image);
        lock.lock();
        // Tested after the decode, under the lock again: a new room may have cleared wanted
        // meanwhile, or frame() may have set it because it waits for this file.
        if (e.wanted) {
            e.way = Way::Decoded;
            e.decoded = std::move(d);
            done_.push_back(i);
        } else {  // the room that asked for it is gone
            e.way = Way::Idle;
            pending_ -= job.bytes();
            // The pixels can be large, so they are freed without holding up the others. The entry
            // is already Idle and may be queued again at this point; it is not touched after this.
            lock.unlock();
            d = {};
            lock.lock();
        }
        // Whoever waits learns that a decode ended, wanted or not.
        finished_.notify_all();
    }
}

void PictureCache::roomStarts(const std::vector<int>& sprites,
                              const std::vector<std::pair<int, int>>& shownNow) {
    ++clock_;  // the frame before is over: what it drew may go
    std::vector<size_t> files, first;
    // One flag per file, so a file shown by several instances is listed once, and one already in
    // first is not repeated in files.
    std::vector<bool> listed(entries_.size(), false);
    for (auto [sprite, frame] : shownNow) {
        const SpriteFiles& sf = sprites_[static_cast<size_t>(sprite)];
        if (sf.first < 0) continue;
        // Frame 9 with 4 frames per file is in the sprite's file 9 / 4 = 2.
        size_t i = size_t(sf.first) + size_t(std::clamp(frame / sf.framesPerFile, 0, sf.count - 1));
        if (!listed[i]) first.push_back(i);
        listed[i] = true;
    }
    for (int sprite : sprites) {
        const SpriteFiles& sf = sprites_[static_cast<size_t>(sprite)];
        for (int k = 0; k < sf.count; ++k)
            if (!listed[size_t(sf.first + k)]) files.push_back(size_t(sf.first + k));
        for (int k = 0; k < sf.count; ++k) listed[size_t(sf.first + k)] = true;
    }
    auto larger = [&](size_t a, size_t b) {
        return entries_[a].file.bytes() > entries_[b].file.bytes();
    };
    // The sort is stable: files of equal size keep the order in which they were listed.
    std::stable_sort(first.begin(), first.end(), larger);
    std::stable_sort(files.begin(), files.end(), larger);
    files.insert(files.begin(), first.begin(), first.end());

    if (threadCount_ == 0) {
        // Nothing decodes ahead: a file is decoded when first drawn, or
        // by await(); nothing is released to make room before then.
        for (size_t i = 0; i < entries_.size(); ++i) {
            entries_[i].wanted = listed[i];
            if (listed[i] && entries_[i].texture >= 0) entries_[i].drawn = clock_;
        }
        ahead_ = std::move(files);
        return;
    }
    std::unique_lock<std::mutex> lock(m_);
    // Only files still in the queue go back to Idle. Those being decoded are left to run(), which
    // looks at wanted when it ends.
    for (size_t i : queue_) {
        entries_[i].way = Way::Idle;
        pending_ -= entries_[i].file.bytes();
    }
    queue_.clear();
    // Set before done_ is gone through, so that a result both rooms want is kept and not decoded
    // twice.
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].wanted = listed[i];
    for (auto it = done_.begin(); it != done_.end();) {
        Entry& e = entries_[*it];
        if (e.wanted) {
            ++it;
            continue;
        }
        e.way = Way::Idle;
        pending_ -= e.file.bytes();
        e.decoded = {};
        it = done_.erase(it);
    }
    // What fits the budget is decoded ahead, once what no room in view
    // wants is released to make room; the rest when it is drawn.
    for (size_t i : files) {
        Entry& e = entries_[i];
        if (e.texture >= 0) e.drawn = clock_;
        if (e.settled() || e.way != Way::Idle) continue;
        size_t need = e.file.bytes();
        if (held_ + pending_ + need > budget_) {
            // release() takes m_ itself through pendingBytes(), and the mutex is not recursive.
            // The entry stays Idle meanwhile, since the threads only take up queued ones.
            lock.unlock();
            release(need);
            lock.lock();
        }
        // Skips this file but goes on, as a smaller one later may fit: with 20 bytes left, a file
        // of 30 is passed over and one of 15 queued.
        if (held_ + pending_ + need > budget_) continue;
        e.way = Way::Queued;
        // Counted before the decode begins, so the files after it see the room already taken.
        pending_ += need;
        queue_.push_back(i);
    }
    if (queue_.empty()) return;
    lock.unlock();
    startThreads();
    wake_.notify_all();
}

plat::TextureId PictureCache::frame(int sprite, int frame, plat::RectI& src) {
    if (sprite < 0 || size_t(sprite) >= sprites_.size()) return -1;
    const SpriteFiles& sf = sprites_[static_cast<size_t>(sprite)];
    if (sf.first < 0) return -1;
    size_t i = size_t(sf.first + std::clamp(frame / sf.framesPerFile, 0, sf.count - 1));
    Entry& e = entries_[i];
    src = plat::RectI{(frame - e.file.firstFrame) * e.file.frameWidth, 0, e.file.frameWidth,
                      e.file.height};
    // Marked before anything is released, or the release(0) at the end could drop the very texture
    // that is returned.
    e.drawn = clock_;
    if (e.settled()) return e.texture;
    DecodedPicture d;
    bool have = false;
    {
        std::unique_lock<std::mutex> lock(m_);
        // Still in the queue: it is taken back and decoded here, instead of waiting behind the
        // files ahead of it. Its bytes leave pending_, since release() below is given them as
        // needed.
        if (e.way == Way::Queued) {
            queue_.erase(std::find(queue_.begin(), queue_.end(), i));
            pending_ -= e.file.bytes();
            e.way = Way::Idle;
        } else if (e.way == Way::Decoding) {
            // Without this, run() would throw away a result that the room no longer wants, and the
            // wait would end with nothing to draw.
            e.wanted = true;
            ++waiting_;
            finished_.wait(lock, [&] { return e.way != Way::Decoding; });
            --waiting_;
        }
        if (e.way == Way::Decoded) {
            done_.erase(std::find(done_.begin(), done_.end(), i));
            pending_ -= e.file.bytes();
            e.way = Way::Idle;
            d = std::move(e.decoded);
            e.decoded = {};
            have = true;
        }
    }
    if (!have) {
        release(e.file.bytes());  // room for it first, not after
        d = decode(e.file, gameThreadDecode());
    }
    install(i, std::move(d));
    if (e.texture >= 0) release(0);
    return e.texture;
}

// The caller must have taken the entry's bytes out of pending_ first, or they would be counted
// twice once held_ grows. m_ must not be held.
void PictureCache::install(size_t i, DecodedPicture&& d) {
    Entry& e = entries_[i];
    const int w = e.file.frameWidth * e.file.frames, h = e.file.height;
    // For a Broken result neither branch below runs, so its own reason is what gets reported.
    std::string err = d.why;
    plat::TextureId t = -1;
    if (d.form == DecodedPicture::Form::Pixels) {
        t = renderer_.createTextureFromImage(d.image, err, e.file.frameWidth);
    } else if (d.form == DecodedPicture::Form::File) {
        try {
            t = renderer_.createTextureFromPicture(d.file.data(), d.file.size(), w, h, err,
                                                   e.file.frameWidth);
        } catch (const std::bad_alloc&) {
            err = "there is not enough memory to decode it";
        }
    }
    d = {};
    if (t < 0) {
        // Makes the entry settled: it is not decoded again, and the report is made once per file.
        e.broken = true;
        report_(e.file.sprite, e.file.path, err);
        return;
    }
    e.texture = t;
    held_ += e.file.bytes();
}

void PictureCache::installDone(size_t bytes) {
    size_t made = 0;
    // The limit is tested before each file, so the last may pass it: with a limit of 4 and files
    // of 3, two are made. The bytes move from pending_ to held_, so the sum the budget covers does
    // not grow.
    while (made < bytes) {
        size_t i;
        DecodedPicture d;
        {
            // Held only to take one result out, so the threads can go on while its texture is
            // made.
            std::lock_guard<std::mutex> lock(m_);
            if (done_.empty()) return;
            i = done_.front();
            done_.pop_front();
            Entry& e = entries_[i];
            pending_ -= e.file.bytes();
            e.way = Way::Idle;
            d = std::move(e.decoded);
            e.decoded = {};
        }
        made += entries_[i].file.bytes();
        install(i, std::move(d));
    }
}

void PictureCache::frameBegins() {
    ++clock_;
    installDone(settings_.installPerFrame);
}

void PictureCache::await() {
    if (threadCount_ == 0) {
        // What the room wants is decoded here, as far as the budget goes.
        for (size_t i : ahead_) {
            Entry& e = entries_[i];
            if (e.settled() || !e.wanted) continue;
            // pending_ stays 0 without threads, so held_ alone is compared with the budget.
            if (held_ + e.file.bytes() > budget_) release(e.file.bytes());
            if (held_ + e.file.bytes() > budget_) continue;
            // Keeps this texture from being released for a later file of the same loop.
            e.drawn = clock_;
            install(i, decode(e.file, gameThreadDecode()));
        }
        ahead_.clear();
        return;
    }
    for (;;) {
        installDone(SIZE_MAX);
        std::unique_lock<std::mutex> lock(m_);
        ++waiting_;
        // Wakes for a result to install, or when nothing is queued or decoding. The second case
        // needs run() to signal unwanted decodes too; otherwise this could sleep for good.
        finished_.wait(lock, [&] {
            return !done_.empty() ||
                   (queue_.empty() &&
                    std::none_of(entries_.begin(), entries_.end(),
                                 [](const Entry& e) { return e.way == Way::Decoding; }));
        });
        --waiting_;
        if (done_.empty()) return;
    }
}

bool PictureCache::held(int sprite) const {
    if (sprite < 0 || size_t(sprite) >= sprites_.size()) return false;
    const SpriteFiles& sf = sprites_[static_cast<size_t>(sprite)];
    if (sf.first < 0) return false;
    // One file without a texture is enough for false, and a broken file counts as such.
    for (int k = 0; k < sf.count; ++k)
        if (entries_[size_t(sf.first + k)].texture < 0) return false;
    return true;
}

size_t PictureCache::pendingBytes() const {
    std::lock_guard<std::mutex> lock(m_);
    return pending_;
}

size_t PictureCache::waiting() const {
    std::lock_guard<std::mutex> lock(m_);
    return waiting_;
}

// A smaller budget takes effect at once, except for what this frame has drawn. A larger one queues
// nothing by itself. The renderer's share for scaled copies stays as it was.
void PictureCache::setBudget(size_t bytes) {
    budget_ = bytes;
    release(0);
}

// May stop short of the goal when what is left was drawn this frame, so callers that must fit test
// the budget again. With a budget of 100, 90 held, none pending and 30 needed, textures go until
// at most 70 are held.
void PictureCache::release(size_t needed) {
    size_t pending = pendingBytes();
    if (held_ + pending + needed <= budget_) return;
    // Released first what no room in view wants, then what it wants; each
    // least recently drawn first; never what this frame has drawn.
    std::vector<size_t> order;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].texture >= 0 && entries_[i].drawn != clock_) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Entry &x = entries_[a], &y = entries_[b];
        if (x.wanted != y.wanted) return !x.wanted;
        return x.drawn < y.drawn;
    });
    for (size_t i : order) {
        if (held_ + pending + needed <= budget_) break;
        dropTexture(i);
    }
}

// The entry must hold a texture. It is left neither held nor broken, so the next frame() that
// needs it decodes the file again.
void PictureCache::dropTexture(size_t i) {
    Entry& e = entries_[i];
    renderer_.destroyTexture(e.texture);
    e.texture = -1;
    held_ -= e.file.bytes();
}

}  // namespace eng
