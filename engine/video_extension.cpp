// Playback state of the game's videos. Each video is stopped, playing, paused
// or ended; its clock only runs while it plays. The decoder is brought to the
// clock once per engine frame (advance) and again before a frame is grabbed, so
// a video that runs past its last frame ends even if nobody looks at it; the
// two together decode at most kFramesPerEngineFrame frames. An ended video
// keeps showing its last frame until it is played or stopped.
#include "engine/video_extension.h"

#include <climits>
#include <cmath>

#include "platform/video.h"

namespace eng {

namespace {

enum class State { Stopped, Playing, Paused, Ended };

// Handles arrive as the game's numbers: only whole numbers name a video.
int toHandle(double h) {
    if (!std::isfinite(h)) return 0;
    double r = std::round(h);
    if (std::fabs(h - r) > 1e-5 || r < 1 || r > INT_MAX) return 0;
    return int(r);
}

std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

}  // namespace

struct VideoExtension::Video {
    int handle = 0;
    std::unique_ptr<plat::VideoDecoder> dec;
    State state = State::Stopped;
    double pos = 0;              // seconds from the start
    bool decoderMoved = false;   // the decoder may have left its first frame
    bool rewindPending = false;  // back to the first frame at the next sync
    uint64_t frameStart = 0;     // the decoder's count when this engine frame began

    void toStart() {
        pos = 0;
        rewindPending = decoderMoved;
    }
};

VideoExtension::VideoExtension() = default;
VideoExtension::~VideoExtension() = default;

VideoExtension::Video* VideoExtension::find(double h) const {
    auto it = videos_.find(toHandle(h));
    return it == videos_.end() ? nullptr : it->second.get();
}

// Brings the decoder to the video's clock; a playing video that runs out ends.
void VideoExtension::sync(Video& v) {
    if (v.rewindPending) {
        v.rewindPending = false;
        if (v.dec->rewind()) v.decoderMoved = false;
    }
    const uint64_t used = v.dec->framesDecoded() - v.frameStart;
    const int left =
        used >= uint64_t(kFramesPerEngineFrame) ? 0 : kFramesPerEngineFrame - int(used);
    bool more = v.dec->advanceTo(v.pos, left);
    if (v.pos > 0) v.decoderMoved = true;
    if (!more && v.state == State::Playing) {
        v.state = State::Ended;
        if (console_ && !v.dec->brokeOff().empty()) console_(v.dec->brokeOff());
        if (trace_) trace_("end", std::to_string(v.handle));
    }
}

void VideoExtension::advance(double dt) {
    const bool runs = dt > 0 && std::isfinite(dt);
    for (auto& [h, v] : videos_) {
        v->frameStart = v->dec->framesDecoded();
        if (v->state != State::Playing || !runs) continue;
        v->pos += dt;
        sync(*v);
    }
}

double VideoExtension::add(const std::string& path) {
    lastError_.clear();
    auto dec = plat::VideoDecoder::open(path, lastError_, [this](const std::string& line) {
        if (console_) console_(line);
    });
    if (!dec) {
        if (trace_) trace_("add", quoted(path) + " -1");
        return -1;
    }
    dec->setDecodesAhead(decodesAhead_);
    auto v = std::make_unique<Video>();
    v->handle = nextHandle_++;
    v->dec = std::move(dec);
    int h = v->handle;
    videos_.emplace(h, std::move(v));
    if (trace_) trace_("add", quoted(path) + " " + std::to_string(h));
    return h;
}

std::string VideoExtension::notARegularFile(const std::string& path) {
    return plat::VideoDecoder::notARegularFile(path);
}

bool VideoExtension::exists(double h) const { return find(h) != nullptr; }

void VideoExtension::play(double h) {
    Video* v = find(h);
    if (!v || v->state == State::Playing) return;
    if (v->state != State::Paused) v->toStart();  // stopped or ended: from the start
    v->state = State::Playing;
    if (trace_) trace_("play", std::to_string(v->handle));
}

void VideoExtension::pause(double h) {
    Video* v = find(h);
    if (!v || v->state != State::Playing) return;
    v->state = State::Paused;
    if (trace_) trace_("pause", std::to_string(v->handle));
}

void VideoExtension::stop(double h) {
    Video* v = find(h);
    if (!v || v->state == State::Stopped) return;
    v->state = State::Stopped;
    v->toStart();
    if (trace_) trace_("stop", std::to_string(v->handle));
}

void VideoExtension::remove(double h) {
    Video* v = find(h);
    if (!v) return;
    int handle = v->handle;
    videos_.erase(handle);
    if (trace_) trace_("delete", std::to_string(handle));
}

bool VideoExtension::isPlaying(double h) const {
    Video* v = find(h);
    return v && v->state == State::Playing;
}

bool VideoExtension::isPaused(double h) const {
    Video* v = find(h);
    return v && v->state == State::Paused;
}

double VideoExtension::width(double h) const {
    Video* v = find(h);
    return v ? v->dec->width() : 0;
}

double VideoExtension::height(double h) const {
    Video* v = find(h);
    return v ? v->dec->height() : 0;
}

bool VideoExtension::grabFrame(double h, uint8_t* dst, size_t cap, Grabbed* held) {
    Video* v = find(h);
    if (!v || !dst || cap < v->dec->frameBytes()) return false;
    sync(*v);
    const Grabbed now{v->handle, v->dec->framesShown(), dst, v->dec->frameBytes(),
                      v->dec->frameOpaque()};
    if (held && *held == now) return true;
    v->dec->copyFrame(dst, cap);
    if (held) *held = now;
    return true;
}

uint64_t VideoExtension::framesDecoded(double h) const {
    Video* v = find(h);
    return v ? v->dec->framesDecoded() : 0;
}

void VideoExtension::releaseAll() { videos_.clear(); }

}  // namespace eng
