// The pictures of the game's sprites, as textures: every picture file's
// state in one place, from not loaded through queued, decoding and decoded
// to held (a texture) or broken (drawn as its sprite's plain box).
//
// With no decoding threads (the default) a file is decoded on the game's
// thread when a frame first draws it. With threads, a room's files start
// decoding in the background as it starts, what it shows at once first,
// and drawing a file that is not held yet decodes it at once, or waits for
// the thread that has it, so what a frame shows never depends on how fast
// the threads are. Textures are made on the game's thread only: a decoded
// file becomes a texture when it is first drawn, or a few MiB of them as
// each frame begins.
//
// One memory budget covers the pictures held and those being decoded or
// waiting to become textures: a room's pictures are decoded ahead only while
// they fit, and past the budget the pictures drawn longest ago are released,
// those of rooms no longer in view first; only what the frame being drawn
// shows is kept whatever the budget. A released picture is decoded again
// when it is next wanted.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "platform/picture_file.h"
#include "platform/render.h"

namespace eng {

struct GameData;

// One picture file: `frames` frames of frameWidth x height side by side.
struct PictureFile {
    std::string path;
    int frameWidth = 0, height = 0, frames = 0;
    int sprite = -1;     // whose frames it holds
    int firstFrame = 0;  // the sprite's frame at its left edge
    size_t bytes() const { return size_t(frameWidth) * size_t(frames) * size_t(height) * 4; }
};

// What decoding a picture file gives: its pixels, or the file itself, for
// the renderer to decode as it makes the texture (a PNG of a kind only its
// general reader takes, checked; or a packed picture decoded with
// DecodeTo::Texture, its size checked, the rest left to the renderer), or
// why it cannot be shown.
struct DecodedPicture {
    enum class Form : uint8_t { Broken, Pixels, File } form = Form::Broken;
    plat::Image image;          // Pixels
    std::vector<uint8_t> file;  // File
    std::string why;            // Broken: "it is missing", ...
};

// Where decoding leaves a packed picture's pixels: in memory (a decoding
// thread), or in the file, for the renderer to check and decompress
// straight into the texture it makes (the game's thread).
enum class DecodeTo { Image, Texture };

// Reads and decodes the file, its header checked against the file's size
// before any buffer is sized from it. Any thread.
DecodedPicture decodePictureFile(const PictureFile& f, DecodeTo to = DecodeTo::Image);

class PictureCache {
public:
    using Decoder = std::function<DecodedPicture(const PictureFile&, DecodeTo)>;
    // Tells the player, on the console, why a picture cannot be shown.
    using Report = std::function<void(int sprite, const std::string& path, const std::string& why)>;

    // The sprites' picture files under dir (a sprite without a picture has
    // none). No thread starts before a room wants pictures.
    PictureCache(const GameData& data, const std::string& dir, plat::Renderer& renderer,
                 const PictureSettings& settings, Report report);
    ~PictureCache();  // stops and joins the threads
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Replaces how files are decoded (tests); before any room starts.
    void setDecoder(Decoder d) { decoder_ = std::move(d); }
    size_t threads() const { return threadCount_; }

    // A room starts that can show these sprites (each listed once): their
    // files are wanted, those holding the frames in shownNow (sprite, frame)
    // first, then the largest first. What earlier rooms wanted and no
    // thread has taken is dropped, and so is what was decoded for them
    // alone. With no threads nothing is decoded or released here.
    void roomStarts(const std::vector<int>& sprites,
                    const std::vector<std::pair<int, int>>& shownNow);
    // The texture holding the sprite's frame, with the frame's rectangle in
    // it; -1: draw the sprite's box (no picture, or a broken one, said once
    // on the console).
    plat::TextureId frame(int sprite, int frame, plat::RectI& src);
    // A frame begins: decoded pictures become textures, a few MiB of them.
    void frameBegins();
    // Waits until everything the room in view wants that fits the budget
    // is decoded (with no threads, decodes it here) and makes it all
    // textures (tests and benchmarks).
    void await();

    bool held(int sprite) const;            // every file of its picture is a texture
    size_t bytes() const { return held_; }  // held, as decoded RGBA
    size_t pendingBytes() const;            // queued, decoding or decoded, not yet held
    void setBudget(size_t bytes);
    size_t budget() const { return budget_; }
    // How many callers wait for a decoding thread right now (tests).
    size_t waiting() const;

private:
    // A file is held (a texture), or broken (its sprite's box), or on its
    // way: idle (neither yet), queued, decoding, decoded. The way is shared
    // with the threads (under m_); the rest is the game thread's alone.
    enum class Way : uint8_t { Idle, Queued, Decoding, Decoded };
    struct Entry {
        PictureFile file;
        plat::TextureId texture = -1;  // held
        bool broken = false;
        uint64_t drawn = 0;  // the frame it was last drawn or wanted in
        Way way = Way::Idle;
        bool wanted = false;     // by the room in view (or being drawn)
        DecodedPicture decoded;  // Decoded
        bool settled() const { return texture >= 0 || broken; }
    };
    struct SpriteFiles {
        int first = -1;  // its first file, -1: none
        int count = 0;
        int framesPerFile = 1;
    };

    void startThreads();
    void run();
    DecodedPicture decode(const PictureFile& f, DecodeTo to) const;  // never throws
    DecodeTo gameThreadDecode() const {
        return settings_.intoTexture ? DecodeTo::Texture : DecodeTo::Image;
    }
    void install(size_t i, DecodedPicture&& d);  // the game's thread, unlocked
    void installDone(size_t bytes);              // decoded pictures made textures, at least one
    void release(size_t needed);                 // down to the budget less `needed`
    void dropTexture(size_t i);

    plat::Renderer& renderer_;
    PictureSettings settings_;
    Report report_;
    Decoder decoder_;
    std::vector<Entry> entries_;
    std::vector<SpriteFiles> sprites_;
    size_t budget_;
    size_t held_ = 0;  // bytes of Held entries (the game's thread)
    uint64_t clock_ = 1;
    // With no threads: the files the room in view wants, in the order
    // await() decodes them.
    std::vector<size_t> ahead_;

    // Shared with the threads.
    mutable std::mutex m_;
    std::condition_variable wake_;      // to the threads: work, or stop
    std::condition_variable finished_;  // to the game: a decode ended
    std::deque<size_t> queue_;          // files to decode, first first
    std::deque<size_t> done_;           // Decoded, in the order they ended
    size_t pending_ = 0;                // bytes Queued, Decoding or Decoded
    size_t waiting_ = 0;
    bool stop_ = false;
    size_t threadCount_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace eng
