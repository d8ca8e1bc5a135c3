// The video player's cost per video frame, as the game pays it: decode (with
// the conversion to RGBA), grab into a buffer the engine made, upload into a
// surface. Against it, the anchor: the same file decoded and converted to
// RGBA with FFmpeg's libraries directly, on the same single thread. And the
// engine frame of a clip whose frames all carry one time stamp, the worst a
// clip's times can ask for: the player decodes only a few of them a frame.
// The clips, 640x480 VP8 at 30 frames per second, are made with the ffmpeg
// command when the run starts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/engine.h"
#include "engine/video_extension.h"
#include "platform/render.h"
#include "platform/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kWidth = 640, kHeight = 480, kRate = 30;

// A clip, made once and removed when the run ends; `extra` goes to ffmpeg
// after the encoder's options.
struct Clip {
    std::filesystem::path dir;
    std::string path, failure;  // path empty: failure says why
    explicit Clip(const std::string& extra = "") {
        if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
            failure = "ffmpeg is not on PATH: no clip to decode";
            return;
        }
        dir = std::filesystem::temp_directory_path() /
              ("game_bench_" + std::to_string(getpid()) + (extra.empty() ? "" : "_one_time"));
        std::filesystem::create_directories(dir);
        std::string p = (dir / "clip.webm").string();
        std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=" +
                          std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                          ":rate=" + std::to_string(kRate) + " -t 4 -c:v libvpx -b:v 1M " + extra +
                          " '" + p + "'";
        if (std::system(cmd.c_str()) == 0)
            path = p;
        else
            failure = "ffmpeg could not make the clip";
    }
    ~Clip() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

const Clip& clip() {
    static const Clip c;
    return c;
}

// The same 120 frames, every one with the time stamp 0.
const Clip& oneTimeClip() {
    static const Clip c("-bsf:v setts=ts=0");
    return c;
}

// One engine frame of the player: the clock moves on, the frame is grabbed
// into the engine's buffer and uploaded. Counts the frames decoded.
void playerFrames(benchmark::State& state, const Clip& c) {
    const std::string& path = c.path;
    if (path.empty()) return state.SkipWithError(c.failure.c_str());
    std::string err;
    auto renderer =
        plat::Renderer::create(plat::Renderer::Mode::Offscreen, "bench", 1024, 768, err);
    if (!renderer) return state.SkipWithError(("no offscreen output: " + err).c_str());
    eng::Engine engine(eng::Options{});
    eng::VideoExtension& video = engine.video();
    const double h = video.add(path);
    if (h < 0) return state.SkipWithError(video.lastError().c_str());
    const int w = static_cast<int>(video.width(h)), ht = static_cast<int>(video.height(h));
    // The player's buffer: 8 bytes a pixel, aligned to 8, made by the engine.
    eng::Engine::Buffer* buffer =
        engine.buffer(engine.createBuffer(static_cast<size_t>(w) * ht * 8, 8));
    const plat::TextureId surface = renderer->createTarget(w, ht);
    if (surface < 0) return state.SkipWithError("no surface");
    video.play(h);
    const uint64_t before = video.framesDecoded(h);
    // What the buffer holds, as the engine keeps it: the grab's frame, whose
    // pixels need no look for see-through ones when its format has none.
    eng::VideoExtension::Grabbed held;
    for (auto _ : state) {
        video.advance(1.0 / kRate);              // one new frame of the clip each time
        if (!video.isPlaying(h)) video.play(h);  // the end: from the start again
        video.grabFrame(h, buffer->data, buffer->size, &held);
        renderer->updateTexture(surface, buffer->data, w * 4, held.opaque);
    }
    state.counters["decoded_per_frame"] = benchmark::Counter(
        double(video.framesDecoded(h) - before), benchmark::Counter::kAvgIterations);
    video.releaseAll();
}

void BM_PlayerFrame(benchmark::State& state) { playerFrames(state, clip()); }

// The worst case of a clip's times: every frame due at once. Against
// BM_PlayerFrame, what one engine frame costs at most.
void BM_PlayerFrameOneTime(benchmark::State& state) { playerFrames(state, oneTimeClip()); }

// The same clip's first engine frame when nothing bounds a frame's decoding:
// every frame due is decoded at once.
void BM_OneTimeUnbounded(benchmark::State& state) {
    const Clip& c = oneTimeClip();
    if (c.path.empty()) return state.SkipWithError(c.failure.c_str());
    std::string err;
    auto dec = plat::VideoDecoder::open(c.path, err);
    if (!dec) return state.SkipWithError(err.c_str());
    std::vector<uint8_t> frame(dec->frameBytes());
    uint64_t decoded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dec->rewind();
        const uint64_t before = dec->framesDecoded();
        state.ResumeTiming();
        dec->advanceTo(0);
        dec->copyFrame(frame.data());
        decoded += dec->framesDecoded() - before;
    }
    state.counters["decoded_per_frame"] =
        benchmark::Counter(double(decoded), benchmark::Counter::kAvgIterations);
}

// Decodes and converts to RGBA as FFmpeg's own examples do: one thread, the
// picture converted into a buffer of FFmpeg's own alignment.
struct PlainDecoder {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    uint8_t* rgba[4] = {};
    int rgbaStride[4] = {};
    int stream = -1;
    ~PlainDecoder() {
        av_freep(&rgba[0]);
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&codec);
        avformat_close_input(&fmt);
    }
    bool open(const std::string& path) {
        if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(fmt, nullptr) < 0) return false;
        const AVCodec* dec = nullptr;
        stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &dec, 0);
        if (stream < 0 || !dec || !(codec = avcodec_alloc_context3(dec))) return false;
        if (avcodec_parameters_to_context(codec, fmt->streams[stream]->codecpar) < 0) return false;
        codec->thread_count = 1;
        if (avcodec_open2(codec, dec, nullptr) < 0) return false;
        return av_image_alloc(rgba, rgbaStride, codec->width, codec->height, AV_PIX_FMT_RGBA, 64) >=
               0;
    }
    bool convert() {
        sws = sws_getCachedContext(
            sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
            codec->width, codec->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        return sws && sws_scale(sws, frame->data, frame->linesize, 0, frame->height, rgba,
                                rgbaStride) == codec->height;
    }
    // The next frame; at the end of the file, back to its start.
    bool next() {
        for (int tries = 0; tries < 100000; ++tries) {
            int ret = avcodec_receive_frame(codec, frame);
            if (ret == 0) return true;
            if (ret == AVERROR_EOF) {
                av_seek_frame(fmt, stream, 0, AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(codec);
                continue;
            }
            if (ret != AVERROR(EAGAIN)) return false;
            ret = av_read_frame(fmt, pkt);
            if (ret < 0) {
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (pkt->stream_index == stream) avcodec_send_packet(codec, pkt);
            av_packet_unref(pkt);
        }
        return false;
    }
};

void BM_VideoAnchor(benchmark::State& state) {
    const std::string& path = clip().path;
    if (path.empty()) return state.SkipWithError(clip().failure.c_str());
    PlainDecoder d;
    if (!d.open(path)) return state.SkipWithError("FFmpeg cannot open the clip");
    for (auto _ : state)
        if (!d.next() || !d.convert())
            return state.SkipWithError("FFmpeg cannot decode and convert the clip");
}

}  // namespace

BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerFrameOneTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneTimeUnbounded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoAnchor)->Unit(benchmark::kMicrosecond);
