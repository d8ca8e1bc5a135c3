// Video decoding backend under the engine's video extension.
#pragma once

#include <cstddef>
#include <cstdint>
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
class VideoDecoder {
public:
    static constexpr int kMaxSide = 4096;  // larger streams are refused

    // Opens path and decodes its first frame. Returns null and sets err (a
    // sentence naming the file and the reason) when the path is not a
    // regular file, or the file is no WebM video, or it does not decode.
    static std::unique_ptr<VideoDecoder> open(const std::string& path, std::string& err);
    // The same for the bytes of a file held in memory (copied); name is how
    // messages call it.
    static std::unique_ptr<VideoDecoder> openBytes(const uint8_t* data, size_t size,
                                                   const std::string& name, std::string& err);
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
    // <= t (seconds from the start). Returns false once the stream has no
    // frame after the current one and t lies past it: the video has ended.
    bool advanceTo(double t);
    // Back to the first frame.
    bool rewind();

    // The current frame, packed: width() * height() * 4 bytes.
    size_t frameBytes() const;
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
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
