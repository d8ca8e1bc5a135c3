// The video extension: eleven functions the game data declares, backed by
// the platform decoder linked into the program (never a library loaded by
// path). Playback state lives here; the engine's function table forwards to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace plat {
class VideoDecoder;
}

namespace eng {

class VideoExtension {
public:
    // Called for every call that changes state, with the operation name and
    // its arguments as text ("add", "\"/path/x.webm\" 1" or "... -1"; "play", "1").
    // "end" with the handle is sent when a playing video runs past its last frame.
    using TraceFn = std::function<void(const std::string& op, const std::string& args)>;

    // A line for the game's console: what the decoding libraries say about a
    // video (warnings and errors), with the video's name in front.
    using ConsoleFn = std::function<void(const std::string& line)>;

    // At most this many frames of one video are decoded in one engine frame:
    // a video behind its clock (a long frame, frames that all carry one time)
    // catches up over the next frames, showing only the last one decoded.
    static constexpr int kFramesPerEngineFrame = 4;

    VideoExtension();
    ~VideoExtension();

    void setTrace(TraceFn fn) { trace_ = std::move(fn); }
    void setConsole(ConsoleFn fn) { console_ = std::move(fn); }
    // Benchmark setting for the videos added from now on: each frame is
    // decoded as soon as the one before it is shown (VideoDecoder::setDecodesAhead).
    void setDecodesAhead(bool on) { decodesAhead_ = on; }

    // Starts an engine frame and advances the clock of every playing video
    // by dt seconds. The engine calls it once per frame, before the frame's
    // events: with the fixed frame time in headless runs, with the measured
    // time in a window.
    void advance(double dt);

    // Handles are whole numbers from 1 up, never reused within a run.
    // add gives -1 when the file does not open or does not decode.
    double add(const std::string& path);
    bool exists(double h) const;
    void play(double h);   // starts, resumes when paused, restarts when stopped or ended
    void pause(double h);  // only a playing video pauses
    void stop(double h);
    void remove(double h);  // video_delete
    bool isPlaying(double h) const;
    bool isPaused(double h) const;
    double width(double h) const;  // 0 for a handle that does not exist
    double height(double h) const;
    // A video's frame that a grab left in memory: which video, which of
    // its frames on show, and where.
    struct Grabbed {
        int handle = 0;  // 0: nothing known
        uint64_t frame = 0;
        const uint8_t* at = nullptr;
        size_t bytes = 0;     // written from `at` on
        bool opaque = false;  // every alpha written is 255
        bool operator==(const Grabbed&) const = default;
    };
    // Writes the current frame as width*height RGBA pixels at dst when
    // cap >= width*height*4; otherwise writes nothing and returns false.
    // With `held` (what the caller knows dst to hold), a frame already
    // there is not written again; `held` then tells what dst holds.
    bool grabFrame(double h, uint8_t* dst, size_t cap, Grabbed* held = nullptr);

    void releaseAll();
    size_t openCount() const { return videos_.size(); }
    // How many frames of the video went to its decoder since it was added.
    uint64_t framesDecoded(double h) const;
    // Why the last add gave -1 (names the file); empty after a successful add.
    const std::string& lastError() const { return lastError_; }
    // Why path cannot be a video when something other than a regular file is
    // there (a directory, a FIFO, a dangling link...); empty for a regular
    // file and when nothing is there at all.
    static std::string notARegularFile(const std::string& path);

private:
    struct Video;
    Video* find(double h) const;
    void sync(Video& v);
    std::map<int, std::unique_ptr<Video>> videos_;
    int nextHandle_ = 1;
    TraceFn trace_;
    ConsoleFn console_;
    std::string lastError_;
    bool decodesAhead_ = false;
};

}  // namespace eng
