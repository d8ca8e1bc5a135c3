// Video decoding with FFmpeg: demux with libavformat, decode with libavcodec on
// the calling thread, convert to RGBA with libswscale.
#include "platform/video.h"

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace plat {

namespace {

// Slack for comparing frame times with a clock built from summed frame steps.
constexpr double kTimeEps = 1e-6;

std::string avError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

int64_t frameTimestamp(const AVFrame* f) {
    return f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
}

}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* cur = nullptr;   // the frame on show
    AVFrame* next = nullptr;  // decoded ahead, not yet due
    SwsContext* sws = nullptr;
    int stream = -1;
    AVRational timeBase{0, 1};
    int64_t origin = AV_NOPTS_VALUE;  // timestamp of the first frame
    double step = 1.0 / 25;           // frame time when frames carry none
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;

    bool hasNext = false;
    bool demuxDone = false;  // end of file reached, decoder sent the flush packet
    bool drained = false;    // decoder gave its last frame
    double lastTime = 0;     // time of the last frame decoded (for frames without one)
    bool anyDecoded = false;
    double nextTime = 0;
    double curTime = 0;
    double curEnd = 0;  // when the frame on show stops being shown
    int lastErr = 0;

    ~Impl() {
        sws_freeContext(sws);
        av_frame_free(&cur);
        av_frame_free(&next);
        av_packet_free(&pkt);
        avcodec_free_context(&codec);
        avformat_close_input(&fmt);
    }

    // Decodes the following frame into `next`; false once the stream is exhausted.
    bool decodeNext() {
        while (!drained) {
            int ret = avcodec_receive_frame(codec, next);
            if (ret == 0) {
                nextTime = frameTime(next);
                return true;
            }
            if (ret != AVERROR(EAGAIN) || demuxDone) {
                if (ret != AVERROR_EOF && ret != AVERROR(EAGAIN)) lastErr = ret;
                drained = true;
                break;
            }
            ret = av_read_frame(fmt, pkt);
            if (ret < 0) {
                if (ret != AVERROR_EOF) lastErr = ret;
                demuxDone = true;
                avcodec_send_packet(codec, nullptr);  // drain the frames still held
                continue;
            }
            if (pkt->stream_index == stream) {
                ret = avcodec_send_packet(codec, pkt);
                if (ret < 0 && ret != AVERROR(EAGAIN)) lastErr = ret;  // damaged packet: skip it
            }
            av_packet_unref(pkt);
        }
        return false;
    }

    double frameTime(const AVFrame* f) {
        int64_t ts = frameTimestamp(f);
        double t;
        if (ts == AV_NOPTS_VALUE || origin == AV_NOPTS_VALUE)
            t = anyDecoded ? lastTime + step : 0.0;  // constant frame rate
        else
            t = double(ts - origin) * av_q2d(timeBase);
        lastTime = t;
        anyDecoded = true;
        return t;
    }

    double frameDuration(const AVFrame* f) const {
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
        int64_t dur = f->duration;
#else
        int64_t dur = f->pkt_duration;
#endif
        double d = dur > 0 ? double(dur) * av_q2d(timeBase) : 0.0;
        return d > 0 ? d : step;
    }

    // Converts `cur` to RGBA at the open size, whatever size it has itself.
    bool convert() {
        if (cur->width <= 0 || cur->height <= 0) return false;
        sws = sws_getCachedContext(sws, cur->width, cur->height, AVPixelFormat(cur->format), w, h,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) return false;
        uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {w * 4, 0, 0, 0};
        return sws_scale(sws, cur->data, cur->linesize, 0, cur->height, dst, dstStride) == h;
    }

    void show() {
        av_frame_unref(cur);
        av_frame_move_ref(cur, next);
        hasNext = false;
        curTime = nextTime;
        curEnd = curTime + frameDuration(cur);
    }

    void resetStream() {
        hasNext = demuxDone = drained = anyDecoded = false;
        lastTime = curTime = curEnd = 0;
        lastErr = 0;
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, std::string& err) {
    auto d = std::make_unique<Impl>();
    const std::string where = "'" + path + "'";

    int ret = avformat_open_input(&d->fmt, path.c_str(), nullptr, nullptr);
    if (ret < 0) {
        err = "cannot open video " + where + ": " + avError(ret);
        return nullptr;
    }
    ret = avformat_find_stream_info(d->fmt, nullptr);
    if (ret < 0) {
        err = "cannot open video " + where + ": " + avError(ret);
        return nullptr;
    }
    const AVCodec* decoder = nullptr;
    d->stream = av_find_best_stream(d->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d->stream == AVERROR_STREAM_NOT_FOUND) {
        err = "no video stream in " + where;
        return nullptr;
    }
    if (d->stream < 0 || !decoder) {
        err = "cannot decode video " + where + ": no decoder for its video stream";
        return nullptr;
    }
    AVStream* st = d->fmt->streams[d->stream];
    d->timeBase = st->time_base;
    AVRational rate = av_guess_frame_rate(d->fmt, st, nullptr);
    if (rate.num > 0 && rate.den > 0) d->step = av_q2d(av_inv_q(rate));

    d->codec = avcodec_alloc_context3(decoder);
    d->pkt = av_packet_alloc();
    d->cur = av_frame_alloc();
    d->next = av_frame_alloc();
    if (!d->codec || !d->pkt || !d->cur || !d->next) {
        err = "cannot decode video " + where + ": out of memory";
        return nullptr;
    }
    ret = avcodec_parameters_to_context(d->codec, st->codecpar);
    if (ret >= 0) {
        d->codec->thread_count = 1;  // same frames on every run, no threads behind our back
        ret = avcodec_open2(d->codec, decoder, nullptr);
    }
    if (ret < 0) {
        err = "cannot decode video " + where + ": " + avError(ret);
        return nullptr;
    }

    if (!d->decodeNext()) {
        err = "cannot decode video " + where + ": " +
              (d->lastErr < 0 ? avError(d->lastErr) : std::string("no frame in the stream"));
        return nullptr;
    }
    d->origin = frameTimestamp(d->next);
    if (d->origin == AV_NOPTS_VALUE && st->start_time != AV_NOPTS_VALUE) d->origin = st->start_time;
    d->nextTime = 0;
    d->w = d->next->width > 0 ? d->next->width : st->codecpar->width;
    d->h = d->next->height > 0 ? d->next->height : st->codecpar->height;
    if (d->w <= 0 || d->h <= 0 || d->w > kMaxSide || d->h > kMaxSide) {
        err = "cannot decode video " + where + ": frame size " + std::to_string(d->w) + "x" +
              std::to_string(d->h) + " is outside 1.." + std::to_string(kMaxSide);
        return nullptr;
    }
    d->rgba.assign(size_t(d->w) * size_t(d->h) * 4, 0);
    d->show();
    if (!d->convert()) {
        err = "cannot decode video " + where + ": cannot convert its pixel format to RGBA";
        return nullptr;
    }
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(d)));
}

int VideoDecoder::width() const { return impl_->w; }
int VideoDecoder::height() const { return impl_->h; }

double VideoDecoder::duration() const {
    const Impl& d = *impl_;
    if (d.fmt->duration != AV_NOPTS_VALUE && d.fmt->duration > 0)
        return double(d.fmt->duration) / AV_TIME_BASE;
    const AVStream* st = d.fmt->streams[d.stream];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        return double(st->duration) * av_q2d(st->time_base);
    return 0;
}

bool VideoDecoder::advanceTo(double t) {
    Impl& d = *impl_;
    bool changed = false;
    for (;;) {
        if (!d.hasNext) d.hasNext = d.decodeNext();
        if (!d.hasNext || d.nextTime > t + kTimeEps) break;
        d.show();
        changed = true;
    }
    if (changed) d.convert();  // on failure the previous picture stays
    return d.hasNext || t + kTimeEps < d.curEnd;
}

bool VideoDecoder::rewind() {
    Impl& d = *impl_;
    const AVStream* st = d.fmt->streams[d.stream];
    int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time
                    : d.origin != AV_NOPTS_VALUE     ? d.origin
                                                     : 0;
    if (av_seek_frame(d.fmt, d.stream, start, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(d.codec);
    d.resetStream();
    if (!d.decodeNext()) return false;
    d.show();
    d.convert();
    return true;
}

const uint8_t* VideoDecoder::frame() const { return impl_->rgba.data(); }
size_t VideoDecoder::frameBytes() const { return impl_->rgba.size(); }

}  // namespace plat
