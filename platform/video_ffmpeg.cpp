// Video decoding with FFmpeg: demux with libavformat's WebM demuxer from an
// input the decoder opens itself, decode with libavcodec on the calling
// thread, convert to RGBA with libswscale.
#include "platform/video.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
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

// Rows of the converted picture start on this boundary and span a whole
// number of it: swscale writes its output in chunks of up to 64 bytes and
// may finish a row past its last pixel, never past the row's padded end.
constexpr int kRowAlign = 64;
// And this much more after the last row, in case a conversion path ever
// writes a whole chunk past it.
constexpr size_t kTailSlack = 256;
constexpr int kIoBufferSize = 64 * 1024;

std::string quotedName(const std::string& name) { return "'" + name + "'"; }

// What is at path when it is not a regular file; empty for a regular file,
// and for nothing at all when missingToo is false.
std::string describeNonRegular(const std::string& path, bool missingToo) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return missingToo ? "no such file" : "";
        return std::string("unreadable: ") + std::strerror(errno);
    }
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0) {
            if (errno == ELOOP) return "not a regular file: a loop of symbolic links";
            if (errno == ENOENT || errno == ENOTDIR)
                return "not a regular file: a symbolic link to nothing";
            return std::string("unreadable: ") + std::strerror(errno);
        }
        st = target;
    }
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "not a regular file: a directory";
    if (S_ISFIFO(st.st_mode)) return "not a regular file: a FIFO";
    if (S_ISSOCK(st.st_mode)) return "not a regular file: a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "not a regular file: a device";
    return "not a regular file";
}

// The bytes a video is read from: an open regular file or a copy in memory.
struct Input {
    int fd = -1;
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    int64_t size = 0;

    ~Input() {
        if (fd >= 0) ::close(fd);
    }

    static int read(void* opaque, uint8_t* buf, int n) {
        Input& in = *static_cast<Input*>(opaque);
        if (n <= 0) return 0;
        if (in.fd >= 0) {
            for (;;) {
                ssize_t got = ::read(in.fd, buf, size_t(n));
                if (got > 0) return int(got);
                if (got == 0) return AVERROR_EOF;
                if (errno != EINTR) return AVERROR(errno);
            }
        }
        if (in.pos >= in.bytes.size()) return AVERROR_EOF;
        size_t take = std::min(size_t(n), in.bytes.size() - in.pos);
        std::memcpy(buf, in.bytes.data() + in.pos, take);
        in.pos += take;
        return int(take);
    }

    static int64_t seek(void* opaque, int64_t offset, int whence) {
        Input& in = *static_cast<Input*>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) return in.size;
        int64_t base = whence == SEEK_SET ? 0
                       : whence == SEEK_CUR
                           ? (in.fd >= 0 ? ::lseek(in.fd, 0, SEEK_CUR) : int64_t(in.pos))
                       : whence == SEEK_END ? in.size
                                            : -1;
        if (base < 0) return AVERROR(EINVAL);
        if (offset > INT64_MAX - base) return AVERROR(EINVAL);
        int64_t to = base + offset;
        if (to < 0) return AVERROR(EINVAL);
        if (in.fd >= 0) {
            off_t r = ::lseek(in.fd, off_t(to), SEEK_SET);
            return r < 0 ? AVERROR(errno) : int64_t(r);
        }
        in.pos = size_t(std::min<int64_t>(to, in.size));
        return to;
    }
};

// A container never gets to open anything else: no nested file, playlist
// entry or address is followed.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

bool isWebmCodec(AVCodecID id) {
    return id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9 || id == AV_CODEC_ID_AV1;
}

}  // namespace

struct VideoDecoder::Impl {
    Input input;
    AVIOContext* io = nullptr;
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
    // The converted picture: h rows of `stride` bytes (w * 4 of them pixels),
    // then slack. swscale writes here; the packed frame is copied out of it.
    uint8_t* pix = nullptr;
    int stride = 0;
    mutable std::vector<uint8_t> packed;  // frame() when rows are padded
    mutable bool packedValid = false;
    bool converted = false;  // pix holds the current frame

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
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
        av_free(pix);
    }

    bool allocPicture() {
        stride = (w * 4 + kRowAlign - 1) / kRowAlign * kRowAlign;
        const size_t bytes = size_t(stride) * size_t(h) + kTailSlack;
        pix = static_cast<uint8_t*>(av_mallocz(bytes));
        return pix != nullptr;
    }

    void copyPacked(uint8_t* dst) const {
        const size_t row = size_t(w) * 4;
        if (size_t(stride) == row) {
            std::memcpy(dst, pix, row * size_t(h));
            return;
        }
        for (int y = 0; y < h; ++y)
            std::memcpy(dst + row * size_t(y), pix + size_t(stride) * y, row);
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

    // Converts `cur` to RGBA at the open size, whatever size it has itself,
    // into rows of `stride` bytes at out (with kTailSlack after them).
    bool convertInto(uint8_t* out) {
        if (cur->width <= 0 || cur->height <= 0) return false;
        sws = sws_getCachedContext(sws, cur->width, cur->height, AVPixelFormat(cur->format), w, h,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) return false;
        uint8_t* dst[4] = {out, nullptr, nullptr, nullptr};
        int dstStride[4] = {stride, 0, 0, 0};
        return sws_scale(sws, cur->data, cur->linesize, 0, cur->height, dst, dstStride) == h;
    }
    // Converts `cur` into pix; on failure the previous picture stays there.
    bool convert() {
        packedValid = false;
        converted = true;
        return convertInto(pix);
    }
    // pix holds the current frame, converted when it is first wanted.
    void ensureConverted() {
        if (!converted) convert();
    }
    bool convertsStraightInto(const uint8_t* dst, size_t room) const {
        return size_t(stride) == size_t(w) * 4 &&
               reinterpret_cast<uintptr_t>(dst) % kRowAlign == 0 &&
               room >= size_t(stride) * size_t(h) + kTailSlack;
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

namespace {

// Opens d->input (set up by the caller) as a WebM video and decodes its first frame.
std::unique_ptr<VideoDecoder::Impl> openInput(std::unique_ptr<VideoDecoder::Impl> d,
                                              const std::string& name, std::string& err);

}  // namespace

std::string VideoDecoder::notARegularFile(const std::string& path) {
    std::string why = describeNonRegular(path, false);
    return why.empty() ? why : "cannot open video " + quotedName(path) + ": " + why;
}

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, std::string& err) {
    auto d = std::make_unique<Impl>();
    // Opened without blocking (a FIFO would wait for a writer), then checked
    // on the open file itself, so what is read is what was checked.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        std::string why = describeNonRegular(path, true);
        err = "cannot open video " + quotedName(path) + ": " +
              (why.empty() ? std::string("unreadable: ") + std::strerror(e) : why);
        return nullptr;
    }
    d->input.fd = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::string why = describeNonRegular(path, true);
        err = "cannot open video " + quotedName(path) + ": " +
              (why.empty() ? std::string("not a regular file") : why);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    d->input.size = int64_t(st.st_size);
    d = openInput(std::move(d), path, err);
    return d ? std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(d))) : nullptr;
}

std::unique_ptr<VideoDecoder> VideoDecoder::openBytes(const uint8_t* data, size_t size,
                                                      const std::string& name, std::string& err) {
    auto d = std::make_unique<Impl>();
    d->input.bytes.assign(data, data + size);
    d->input.size = int64_t(size);
    d = openInput(std::move(d), name, err);
    return d ? std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(d))) : nullptr;
}

namespace {

std::unique_ptr<VideoDecoder::Impl> openInput(std::unique_ptr<VideoDecoder::Impl> d,
                                              const std::string& name, std::string& err) {
    const std::string where = quotedName(name);
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (ioBuffer)
        d->io = avio_alloc_context(ioBuffer, kIoBufferSize, 0, &d->input, Input::read, nullptr,
                                   Input::seek);
    if (!d->io) av_free(ioBuffer);
    d->fmt = d->io ? avformat_alloc_context() : nullptr;
    if (!d->fmt) {
        err = "cannot open video " + where + ": out of memory";
        return nullptr;
    }
    d->fmt->pb = d->io;
    d->fmt->io_open = refuseNestedOpen;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    av_dict_set(&opts, "format_whitelist", "matroska,webm", 0);
    int ret = avformat_open_input(&d->fmt, name.c_str(), av_find_input_format("webm"), &opts);
    av_dict_free(&opts);
    if (ret < 0) {
        err = "cannot open video " + where + ": " +
              (d->input.size == 0           ? std::string("the file is empty")
               : ret == AVERROR_INVALIDDATA ? "not a WebM video: " + avError(ret)
                                            : avError(ret));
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
    if (d->stream >= 0 && !isWebmCodec(d->fmt->streams[d->stream]->codecpar->codec_id)) {
        err = "cannot decode video " + where + ": its video stream is " +
              avcodec_get_name(d->fmt->streams[d->stream]->codecpar->codec_id) +
              ", not one of WebM's (VP8, VP9, AV1)";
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
    if (d->w <= 0 || d->h <= 0 || d->w > VideoDecoder::kMaxSide || d->h > VideoDecoder::kMaxSide) {
        err = "cannot decode video " + where + ": frame size " + std::to_string(d->w) + "x" +
              std::to_string(d->h) + " is outside 1.." + std::to_string(VideoDecoder::kMaxSide);
        return nullptr;
    }
    if (!d->allocPicture()) {
        err = "cannot decode video " + where + ": out of memory";
        return nullptr;
    }
    d->show();
    if (!d->convert()) {
        err = "cannot decode video " + where + ": cannot convert its pixel format to RGBA";
        return nullptr;
    }
    return d;
}

}  // namespace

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
    if (changed) d.converted = false;  // converted when it is wanted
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
    d.converted = false;
    return true;
}

size_t VideoDecoder::frameBytes() const { return size_t(impl_->w) * size_t(impl_->h) * 4; }

void VideoDecoder::copyFrame(uint8_t* dst, size_t room) const {
    Impl& d = *impl_;
    // A frame not yet converted goes straight where it is wanted, when the
    // rows there are laid out as the converter writes them.
    if (!d.converted && d.convertsStraightInto(dst, room) && d.convertInto(dst)) return;
    d.ensureConverted();
    d.copyPacked(dst);
}

const uint8_t* VideoDecoder::frame() const {
    impl_->ensureConverted();
    const Impl& d = *impl_;
    if (size_t(d.stride) == size_t(d.w) * 4) return d.pix;
    if (!d.packedValid) {
        d.packed.resize(frameBytes());
        d.copyPacked(d.packed.data());
        d.packedValid = true;
    }
    return d.packed.data();
}

}  // namespace plat
