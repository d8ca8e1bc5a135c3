// Fuzzes the video decoder: any bytes, read from memory as the decoder reads
// a file, either open as a video or are refused with a reason. An opened
// video plays to its end, every frame copied into a buffer of exactly the
// size it reports, then plays again from the start; nothing may crash, hang
// or write past that buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/video.h"

extern "C" {
#include <libavutil/log.h>
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);  // damaged input is the point: no line for each fault
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string err;
    auto d = plat::VideoDecoder::openBytes(data, size, "fuzz.webm", err);
    if (!d) {
        if (err.find("'fuzz.webm'") == std::string::npos) __builtin_trap();  // a reason, named
        return 0;
    }
    const int w = d->width(), h = d->height();
    if (w < 1 || h < 1 || w > plat::VideoDecoder::kMaxSide || h > plat::VideoDecoder::kMaxSide)
        __builtin_trap();
    if (d->frameBytes() != size_t(w) * size_t(h) * 4) __builtin_trap();
    // Exactly one frame on the heap: the sanitizer sees any byte past it.
    auto frame = std::make_unique<uint8_t[]>(d->frameBytes());
    d->copyFrame(frame.get());
    // Three seconds at 30 frames a second, a few frames decoded each as the
    // game does, then whatever is left at once.
    double t = 0;
    for (int i = 0; i < 90 && d->advanceTo(t, 4); ++i, t += 1.0 / 30) d->copyFrame(frame.get());
    d->advanceTo(1e9);
    d->copyFrame(frame.get());
    if (d->rewind()) {
        d->advanceTo(0.5);
        d->copyFrame(frame.get());
    }
    return 0;
}
