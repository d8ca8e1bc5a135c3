// Video decoding backend under the engine's video extension.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plat {

// One opened video file, decoded frame by frame on the calling thread.
// Every frame is converted to width() x height() RGBA (bytes R, G, B, A),
// the size reported at open, whatever size the stream's frames have later
// (larger and smaller frames are scaled to it).
//
// A video is a WebM file and nothing else: its bytes go to the WebM demuxer
// whatever they look like, it is read from a regular file the decoder opens
// itself, and no other file, protocol or address it may name is ever opened.
//
// Nothing a file holds can stall its caller for long: opening reads at most
// kOpenReadLimit bytes and takes at most kOpenSeconds before the first frame
// is found, and each later call reads at most kCallReadLimit bytes (a video
// that needs more in one call has broken off: it ends there). Only the video
// stream is read; every other stream is dropped before it is looked at.
class VideoDecoder {
public:
    static constexpr int kMaxSide = 4096;  // larger streams are refused
    // Larger files are refused before a byte is read.
    static constexpr int64_t kMaxFileBytes = int64_t(4) << 30;
    static constexpr int64_t kOpenReadLimit = int64_t(16) << 20;
    static constexpr double kOpenSeconds = 5;
    static constexpr int64_t kCallReadLimit = int64_t(16) << 20;

    // A line the decoding libraries logged (warnings and errors only) while
    // working on this video, prefixed with the video's name.
    using LogFn = std::function<void(const std::string& line)>;

    // Opens path and decodes its first frame. Returns null and sets err (a
    // sentence naming the file and the reason) when the path is not a
    // regular file, or the file is too large, no WebM video, or it does not
    // decode. Without `log` the libraries' lines are dropped.
    static std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& err,
                                              LogFn log = {});
    // The same for the bytes of a file held in memory (copied); name is how
    // messages call it.
    static std::unique_ptr<VideoDecoder> openBytes(const uint8_t* data, size_t size,
                                                   const std::string& name, std::string& err,
                                                   LogFn log = {});
    // The rule every video of the game is held to, for checking a file
    // before it is needed: empty when path opens as a video that plays,
    // otherwise the message open gives.
    static std::string problem(const std::string& path);
    // When something other than a regular file is at path (a directory, a
    // FIFO, a device, a dangling symbolic link or a loop of them), the
    // message open would give for it; empty for a regular file and for a path
    // where nothing is at all.
    static std::string notARegularFile(const std::string& path);

    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const;  // > 0, <= kMaxSide
    int height() const;
    double duration() const;  // seconds, 0 if unknown

    // Decodes forward until the current frame is the last one whose time is
    // <= t (seconds from the start), decoding at most maxFrames frames on the
    // way: a video behind t shows the last frame decoded and catches up in
    // later calls. A frame is decoded in the call whose t reaches it: the
    // time of the packet it comes from says when, as WebM's codecs give each
    // packet one frame with the packet's time (after a packet that gave no
    // frame, the next frame is decoded ahead to learn its time). Returns
    // false once the stream has no frame after the current one and t lies
    // past it: the video has ended.
    bool advanceTo(double t, int maxFrames = INT_MAX);
    // Benchmark setting: each frame is decoded as soon as the one before it
    // is shown, to learn its time from the frame itself; off by default.
    void setDecodesAhead(bool on);
    // Back to the first frame.
    bool rewind();
    // How many frames went to the decoder since the video was opened.
    uint64_t framesDecoded() const;
    // How many times a frame was put on show since the video was opened
    // (rewinds included): the current frame is another exactly when this
    // count moved.
    uint64_t framesShown() const;
    // Why the video stopped before the end of its stream (a call read more
    // than kCallReadLimit), naming it; empty while it has not.
    const std::string& brokeOff() const;

    // The current frame, packed: width() * height() * 4 bytes.
    size_t frameBytes() const;
    // Whether every pixel of the current frame comes out with alpha 255
    // (its pixel format has no alpha).
    bool frameOpaque() const;
    // Copies the current frame, packed, to dst (frameBytes() bytes). `room`
    // is how many bytes may be written from dst on: where the packed rows
    // keep the converter's row boundary (64 bytes, dst aligned to it) and
    // the room holds the converter's slack after the last row, the frame is
    // converted straight into dst, with no copy.
    void copyFrame(uint8_t* dst, size_t room = 0) const;
    // The current frame, packed, valid until the decoder next moves.
    const uint8_t* frame() const;

    struct Impl;

private:
    explicit VideoDecoder(std::unique_ptr<Impl> impl);
    // The decoder of impl once its input (set up by the caller) opens.
    static std::unique_ptr<VideoDecoder> opened(std::unique_ptr<Impl> impl, std::string& err);
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
