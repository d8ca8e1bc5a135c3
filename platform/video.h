// Video decoding backend under the engine's video extension.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// One opened video file, decoded frame by frame on the calling thread.
// Every frame is converted to width() x height() RGBA (bytes R, G, B, A),
// the size reported at open, whatever size the stream's frames have later.
class VideoDecoder {
public:
    static constexpr int kMaxSide = 4096;  // larger streams are refused

    // Opens path and decodes its first frame. Returns null and sets err when
    // the file does not open, has no video stream, or does not decode.
    static std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& err);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int width() const;  // > 0, <= kMaxSide
    int height() const;
    double duration() const;  // seconds, 0 if unknown

    // Decodes forward until the current frame is the last one whose time is
    // <= t (seconds from the start). Returns false once the stream has no
    // frame after the current one and t lies past it: the video has ended.
    bool advanceTo(double t);
    // Back to the first frame.
    bool rewind();

    // The current frame: width() * height() * 4 bytes.
    const uint8_t* frame() const;
    size_t frameBytes() const;

    struct Impl;

private:
    explicit VideoDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
