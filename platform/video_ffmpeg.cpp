// Video decoding with FFmpeg: demux with libavformat's WebM demuxer from an
// input the decoder opens itself, decode with libavcodec on the calling
// thread, convert to RGBA with libswscale.
#include "platform/video.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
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

std::string mebibytes(int64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The libraries' lines for one video: at most this many, then one saying
// that the rest are not shown (a damaged file may give one a frame).
constexpr int kMaxLogLines = 16;

using Clock = std::chrono::steady_clock;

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
// Reads stop (with an error) once the budget of the current call is spent
// or, while the video opens, once its time is up.
struct Input {
    int fd = -1;
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    int64_t size = 0;

    int64_t budget = 0;  // bytes the current call may still read
    bool overBudget = false;
    bool timed = false;  // while opening: reads stop at the deadline
    Clock::time_point deadline{};
    bool timedOut = false;
    int readErrno = 0;  // the system's error for a read that failed

    ~Input() {
        if (fd >= 0) ::close(fd);
    }

    // A call that may read `bytes` more.
    void allow(int64_t bytes) {
        budget = bytes;
        overBudget = false;
    }
    bool stopped() {
        if (budget <= 0) overBudget = true;
        if (timed && Clock::now() > deadline) timedOut = true;
        return overBudget || timedOut;
    }

    static int read(void* opaque, uint8_t* buf, int n) {
        Input& in = *static_cast<Input*>(opaque);
        if (n <= 0) return 0;
        if (in.stopped()) return AVERROR_EXIT;
        n = int(std::min<int64_t>(n, in.budget));
        if (in.fd >= 0) {
            for (;;) {
                ssize_t got = ::read(in.fd, buf, size_t(n));
                if (got > 0) {
                    in.budget -= got;
                    return int(got);
                }
                if (got == 0) return AVERROR_EOF;
                if (errno != EINTR) {
                    in.readErrno = errno;
                    return AVERROR(errno);
                }
            }
        }
        if (in.pos >= in.bytes.size()) return AVERROR_EOF;
        size_t take = std::min(size_t(n), in.bytes.size() - in.pos);
        std::memcpy(buf, in.bytes.data() + in.pos, take);
        in.pos += take;
        in.budget -= int64_t(take);
        return int(take);
    }

    // The libraries' own loops (stream probing) stop with the reads.
    static int interrupted(void* opaque) { return static_cast<Input*>(opaque)->stopped(); }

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
    std::string name;
    LogFn log;
    std::string logPending;  // a line logged in parts, until its end
    int logLines = 0;
    // While it opens, the lines wait: a video refused says why in one line.
    bool holdLog = true;
    std::vector<std::string> heldLines;
    uint64_t decoded = 0;  // frames sent to the decoder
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

    uint64_t shown = 0;  // frames put on show
    bool hasNext = false;
    // Each frame is decoded when it is due, not a frame ahead: the time of
    // the packet it comes from says when that is. The WebM codecs give a
    // frame its packet's time, one frame a packet, so the decoder's next
    // frame is the next packet's once it has given a frame for every packet
    // it took. Until it has (a packet that gave none), and always with
    // decodeAhead, the next frame is decoded to learn its time.
    bool decodeAhead = false;
    bool held = false;       // pkt holds the stream's next packet, not yet due
    int owed = 0;            // packets taken that the decoder gave no frame for yet
    bool demuxDone = false;  // end of file reached, decoder sent the flush packet
    bool drained = false;    // decoder gave its last frame
    double lastTime = 0;     // time of the last frame decoded (for frames without one)
    bool anyDecoded = false;
    double nextTime = 0;
    double curTime = 0;
    double curEnd = 0;  // when the frame on show stops being shown
    int lastErr = 0;
    std::string brokeOff;  // why reading stopped short of the end

    // What decodeNext found: a frame, none within maxFrames, none before
    // the clock, or the end of the stream.
    enum class Next { Frame, Later, NotDue, End };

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

    // The time of a packet of the stream, when it tells its frame's.
    bool packetTime(const AVPacket* p, double& t) const {
        if (decodeAhead || p->pts == AV_NOPTS_VALUE || origin == AV_NOPTS_VALUE) return false;
        t = double(p->pts - origin) * av_q2d(timeBase);
        return true;
    }

    // Decodes the following frame into `next`, sending at most maxFrames
    // frames to the decoder: Later when that was not enough, NotDue when
    // the next packet's frame comes after `due` (the packet is kept for
    // later), End once the stream is exhausted (or its reading broke off).
    Next decodeNext(int maxFrames = INT_MAX, double due = HUGE_VAL) {
        int sent = 0;
        while (!drained) {
            int ret = avcodec_receive_frame(codec, next);
            if (ret == 0) {
                nextTime = frameTime(next);
                if (owed > 0) --owed;
                return Next::Frame;
            }
            if (ret != AVERROR(EAGAIN) || demuxDone) {
                if (ret != AVERROR_EOF && ret != AVERROR(EAGAIN)) lastErr = ret;
                drained = true;
                break;
            }
            if (sent >= maxFrames && !input.stopped()) return Next::Later;
            if (!held) {
                // Too much read, or too long to open: the stream ends here.
                ret = input.stopped() ? AVERROR_EXIT : av_read_frame(fmt, pkt);
                if (ret < 0 && input.overBudget && !input.timed)
                    brokeOff = "video " + quotedName(name) + " ends early: more than " +
                               mebibytes(VideoDecoder::kCallReadLimit) +
                               " read for one frame (the file is damaged)";
                if (ret < 0) {
                    if (ret != AVERROR_EOF) lastErr = ret;
                    demuxDone = true;
                    avcodec_send_packet(codec, nullptr);  // drain the frames still held
                    continue;
                }
                if (pkt->stream_index != stream) {
                    av_packet_unref(pkt);
                    continue;
                }
            }
            // With nothing owed, the decoder's next frame is this packet's.
            if (double t = 0; owed == 0 && packetTime(pkt, t) && t > due + kTimeEps) {
                held = true;
                return Next::NotDue;
            }
            held = false;
            ++sent;
            ++decoded;
            ret = avcodec_send_packet(codec, pkt);
            if (ret < 0 && ret != AVERROR(EAGAIN))
                lastErr = ret;  // damaged packet: skip it
            else
                ++owed;
            av_packet_unref(pkt);
        }
        return Next::End;
    }

    void logged(int level, const char* format, va_list args) {
        if (level > AV_LOG_WARNING || !log || logLines > kMaxLogLines) return;
        char text[1024];
        int prefix = 0;  // no "[demuxer @ address]": the lines read the same on every run
        av_log_format_line2(nullptr, level, format, args, text, sizeof text, &prefix);
        logPending += text;
        for (size_t nl; (nl = logPending.find('\n')) != std::string::npos;) {
            std::string line = logPending.substr(0, nl);
            logPending.erase(0, nl + 1);
            if (line.empty()) continue;
            if (++logLines > kMaxLogLines) {
                say("video " + quotedName(name) + ": further messages of its decoder not shown");
                logPending.clear();
                return;
            }
            say("video " + quotedName(name) + ": " + line);
        }
    }
    void say(std::string line) {
        if (holdLog)
            heldLines.push_back(std::move(line));
        else
            log(line);
    }
    // The video is open: the lines held back while it opened are said.
    void releaseLog() {
        holdLog = false;
        for (const std::string& line : heldLines) log(line);
        heldLines.clear();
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
        ++shown;
        av_frame_unref(cur);
        av_frame_move_ref(cur, next);
        hasNext = false;
        curTime = nextTime;
        curEnd = curTime + frameDuration(cur);
    }

    void resetStream() {
        if (held) av_packet_unref(pkt);
        held = false;
        owed = 0;
        hasNext = demuxDone = drained = anyDecoded = false;
        lastTime = curTime = curEnd = 0;
        lastErr = 0;
        brokeOff.clear();
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

namespace {

// The video the libraries work on for this thread: their log lines are told
// in its name, through its LogFn.
thread_local VideoDecoder::Impl* tlsWorking = nullptr;

void logToWorkingVideo(void* context, int level, const char* format, va_list args) {
    if (VideoDecoder::Impl* d = tlsWorking)
        d->logged(level, format, args);
    else
        av_log_default_callback(context, level, format, args);
}

// While it lives, the libraries work for d; calls into them nest in one.
class Working {
public:
    explicit Working(VideoDecoder::Impl* d) : prev_(tlsWorking) {
        static std::once_flag installed;
        std::call_once(installed, [] { av_log_set_callback(logToWorkingVideo); });
        tlsWorking = d;
    }
    ~Working() { tlsWorking = prev_; }
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;

private:
    VideoDecoder::Impl* prev_;
};

// Opens d.input (set up by the caller) as a WebM video and decodes its first frame.
bool openInput(VideoDecoder::Impl& d, std::string& err);

// Files of no bytes or too many are refused before they are opened.
std::string sizeProblem(int64_t size) {
    if (size == 0) return "the file is empty";
    if (size <= VideoDecoder::kMaxFileBytes) return "";
    return "the file is too large (" + std::to_string(size) + " bytes; a video is at most " +
           std::to_string(VideoDecoder::kMaxFileBytes >> 30) + " GiB)";
}

}  // namespace

VideoDecoder::~VideoDecoder() {
    Working working(impl_.get());
    impl_.reset();
}

std::string VideoDecoder::notARegularFile(const std::string& path) {
    std::string why = describeNonRegular(path, false);
    return why.empty() ? why : "cannot open video " + quotedName(path) + ": " + why;
}

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path, std::string& err,
                                                 LogFn log) {
    auto d = std::make_unique<Impl>();
    d->name = path;
    d->log = std::move(log);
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
    if (std::string why = sizeProblem(int64_t(st.st_size)); !why.empty()) {
        err = "cannot open video " + quotedName(path) + ": " + why;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    d->input.size = int64_t(st.st_size);
    return opened(std::move(d), err);
}

std::unique_ptr<VideoDecoder> VideoDecoder::openBytes(const uint8_t* data, size_t size,
                                                      const std::string& name, std::string& err,
                                                      LogFn log) {
    if (std::string why = sizeProblem(int64_t(size)); !why.empty()) {
        err = "cannot open video " + quotedName(name) + ": " + why;
        return nullptr;
    }
    auto d = std::make_unique<Impl>();
    d->name = name;
    d->log = std::move(log);
    d->input.bytes.assign(data, data + size);
    d->input.size = int64_t(size);
    return opened(std::move(d), err);
}

// The libraries' lines while it opens, and as it fails, are the video's.
std::unique_ptr<VideoDecoder> VideoDecoder::opened(std::unique_ptr<Impl> d, std::string& err) {
    Working working(d.get());
    if (!openInput(*d, err)) {
        d.reset();
        return nullptr;
    }
    if (d->log) d->releaseLog();
    return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(d)));
}

std::string VideoDecoder::problem(const std::string& path) {
    std::string err;
    return open(path, err) ? std::string() : err;
}

namespace {

// Why the container or its first frame could not be read, in a player's
// words: the limits say which was reached; a damaged header is called so.
std::string readFailure(const VideoDecoder::Impl& d, int ret) {
    if (d.input.overBudget)
        return "no picture in its first " + mebibytes(VideoDecoder::kOpenReadLimit) +
               " (the most read to open a video): the file is damaged or no video";
    if (d.input.timedOut)
        return "not open after " + std::to_string(int(VideoDecoder::kOpenSeconds)) +
               " seconds (the longest a video may take to open): the file is damaged";
    if (d.input.readErrno) return std::string("unreadable: ") + std::strerror(d.input.readErrno);
    if (ret == AVERROR_INVALIDDATA) return "not a WebM video: " + avError(ret);
    return "not a WebM video: its header is damaged or cut short";
}

bool openInput(VideoDecoder::Impl& d, std::string& err) {
    const std::string where = quotedName(d.name);
    d.input.allow(VideoDecoder::kOpenReadLimit);
    d.input.timed = true;
    d.input.deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(VideoDecoder::kOpenSeconds));
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (ioBuffer)
        d.io = avio_alloc_context(ioBuffer, kIoBufferSize, 0, &d.input, Input::read, nullptr,
                                  Input::seek);
    if (!d.io) av_free(ioBuffer);
    d.fmt = d.io ? avformat_alloc_context() : nullptr;
    if (!d.fmt) {
        err = "cannot open video " + where + ": out of memory";
        return false;
    }
    d.fmt->pb = d.io;
    d.fmt->io_open = refuseNestedOpen;
    d.fmt->interrupt_callback = {Input::interrupted, &d.input};
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    av_dict_set(&opts, "format_whitelist", "matroska,webm", 0);
    int ret = avformat_open_input(&d.fmt, d.name.c_str(), av_find_input_format("webm"), &opts);
    av_dict_free(&opts);
    if (ret < 0) {
        err = "cannot open video " + where + ": " + readFailure(d, ret);
        return false;
    }
    // The container's header says all that is needed: the streams are not
    // probed further (that reads on through every stream, sound included,
    // until enough frames of each are found), and only the video is read.
    const AVCodec* decoder = nullptr;
    d.stream = av_find_best_stream(d.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (d.stream == AVERROR_STREAM_NOT_FOUND) {
        err = "no video stream in " + where;
        return false;
    }
    if (d.stream >= 0 && !isWebmCodec(d.fmt->streams[d.stream]->codecpar->codec_id)) {
        err = "cannot decode video " + where + ": its video stream is " +
              avcodec_get_name(d.fmt->streams[d.stream]->codecpar->codec_id) +
              ", not one of WebM's (VP8, VP9, AV1)";
        return false;
    }
    if (d.stream < 0 || !decoder) {
        err = "cannot decode video " + where + ": no decoder for its video stream";
        return false;
    }
    for (unsigned i = 0; i < d.fmt->nb_streams; ++i)
        if (int(i) != d.stream) d.fmt->streams[i]->discard = AVDISCARD_ALL;
    AVStream* st = d.fmt->streams[d.stream];
    d.timeBase = st->time_base;
    AVRational rate = av_guess_frame_rate(d.fmt, st, nullptr);
    if (rate.num > 0 && rate.den > 0) d.step = av_q2d(av_inv_q(rate));

    d.codec = avcodec_alloc_context3(decoder);
    d.pkt = av_packet_alloc();
    d.cur = av_frame_alloc();
    d.next = av_frame_alloc();
    if (!d.codec || !d.pkt || !d.cur || !d.next) {
        err = "cannot decode video " + where + ": out of memory";
        return false;
    }
    ret = avcodec_parameters_to_context(d.codec, st->codecpar);
    if (ret >= 0) {
        d.codec->thread_count = 1;  // same frames on every run, no threads behind our back
        ret = avcodec_open2(d.codec, decoder, nullptr);
    }
    if (ret < 0) {
        err = "cannot decode video " + where + ": " + avError(ret);
        return false;
    }

    if (d.decodeNext() != VideoDecoder::Impl::Next::Frame) {
        err =
            "cannot decode video " + where + ": " +
            (d.input.overBudget || d.input.timedOut || d.input.readErrno ? readFailure(d, d.lastErr)
             : d.lastErr < 0 ? "its first frame is damaged (" + avError(d.lastErr) + ")"
                             : std::string("no frame in the stream"));
        return false;
    }
    d.input.timed = false;
    d.origin = frameTimestamp(d.next);
    if (d.origin == AV_NOPTS_VALUE && st->start_time != AV_NOPTS_VALUE) d.origin = st->start_time;
    d.nextTime = 0;
    d.w = d.next->width > 0 ? d.next->width : st->codecpar->width;
    d.h = d.next->height > 0 ? d.next->height : st->codecpar->height;
    if (d.w <= 0 || d.h <= 0 || d.w > VideoDecoder::kMaxSide || d.h > VideoDecoder::kMaxSide) {
        err = "cannot decode video " + where + ": frame size " + std::to_string(d.w) + "x" +
              std::to_string(d.h) + " is outside 1.." + std::to_string(VideoDecoder::kMaxSide);
        return false;
    }
    if (!d.allocPicture()) {
        err = "cannot decode video " + where + ": out of memory";
        return false;
    }
    d.show();
    if (!d.convert()) {
        err = "cannot decode video " + where + ": cannot convert its pixel format to RGBA";
        return false;
    }
    return true;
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

bool VideoDecoder::advanceTo(double t, int maxFrames) {
    Impl& d = *impl_;
    Working working(&d);
    d.input.allow(kCallReadLimit);
    const uint64_t start = d.decoded;
    // A frame may follow that is not decoded yet: behind the clock, or not due.
    bool changed = false, undecoded = false;
    for (;;) {
        if (!d.hasNext) {
            const int64_t used = int64_t(d.decoded - start);
            const int left = maxFrames == INT_MAX
                                 ? INT_MAX
                                 : int(std::max<int64_t>(0, int64_t(maxFrames) - used));
            Impl::Next n = d.decodeNext(left, t);
            d.hasNext = n == Impl::Next::Frame;
            undecoded = n == Impl::Next::Later || n == Impl::Next::NotDue;
        }
        if (!d.hasNext || d.nextTime > t + kTimeEps) break;
        d.show();
        changed = true;
    }
    if (changed) d.converted = false;  // converted when it is wanted
    return d.hasNext || undecoded || t + kTimeEps < d.curEnd;
}

void VideoDecoder::setDecodesAhead(bool on) { impl_->decodeAhead = on; }

bool VideoDecoder::rewind() {
    Impl& d = *impl_;
    Working working(&d);
    d.input.allow(kCallReadLimit);
    const AVStream* st = d.fmt->streams[d.stream];
    int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time
                    : d.origin != AV_NOPTS_VALUE     ? d.origin
                                                     : 0;
    if (av_seek_frame(d.fmt, d.stream, start, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(d.codec);
    d.resetStream();
    if (d.decodeNext() != Impl::Next::Frame) return false;
    d.show();
    d.converted = false;
    return true;
}

uint64_t VideoDecoder::framesDecoded() const { return impl_->decoded; }

uint64_t VideoDecoder::framesShown() const { return impl_->shown; }

const std::string& VideoDecoder::brokeOff() const { return impl_->brokeOff; }

size_t VideoDecoder::frameBytes() const { return size_t(impl_->w) * size_t(impl_->h) * 4; }

bool VideoDecoder::frameOpaque() const {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(impl_->cur->format));
    return d && !(d->flags & AV_PIX_FMT_FLAG_ALPHA);
}

void VideoDecoder::copyFrame(uint8_t* dst, size_t room) const {
    Impl& d = *impl_;
    Working working(&d);
    // A frame not yet converted goes straight where it is wanted, when the
    // rows there are laid out as the converter writes them.
    if (!d.converted && d.convertsStraightInto(dst, room) && d.convertInto(dst)) return;
    d.ensureConverted();
    d.copyPacked(dst);
}

const uint8_t* VideoDecoder::frame() const {
    Working working(impl_.get());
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
