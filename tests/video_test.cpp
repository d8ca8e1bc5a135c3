// The video decoder and the game's video functions, on small webm clips that
// the system's ffmpeg command makes when the suite starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/video_extension.h"
#include "platform/video.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Checks the decoder directly and through the extension's numbered handles, mostly by comparing
// whole pictures byte for byte. One setup for the suite makes clips and deliberately unplayable
// files in a temporary folder; the folder's path and the reason to skip are static and shared by
// the tests. Each test opens decoders or extensions of its own, so no playback state passes from
// one to another. Time moves only when a test calls advanceTo or advance, so the picture due at a
// given moment is known and can be fetched from a second decoder.
bool sh(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

// Returns only what the command writes to standard output. The exit status is ignored and a failed
// popen gives an empty string, so callers must judge the text itself.
std::string capture(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

class VideoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!sh("command -v ffmpeg")) {
            skipWhy = "ffmpeg is not on PATH";
            return;
        }
        char tmpl[] = "/tmp/video_test_XXXXXX";
        if (!mkdtemp(tmpl)) {
            skipWhy = "cannot make a temporary directory";
            return;
        }
        dir = tmpl;
        const std::string ff = "ffmpeg -nostdin -loglevel error -y ";
        // testsrc draws a different picture every frame: 10 frames, 0.0 .. 0.9 s.
        bool ok = sh(ff + "-f lavfi -i testsrc=size=64x48:rate=10 -t 1 -c:v libvpx -b:v 300k " +
                     q("clip.webm"));
        // A red 32x24 half second, then 64x48 blue on the left and white on the right, in one
        // stream.
        ok = ok && sh(ff + "-f lavfi -i color=c=red:size=32x24:rate=10 -t 0.5 -c:v libvpx " +
                      q("small.webm"));
        ok = ok &&
             sh(ff +
                "-f lavfi -i color=c=blue:size=64x48:rate=10,drawbox=x=32:w=32:h=48:c=white:t=fill "
                "-t 0.5 -c:v libvpx " +
                q("large.webm"));
        std::ofstream(dir / "parts.txt")
            << "file '" << file("small.webm") << "'\nfile '" << file("large.webm") << "'\n";
        ok = ok &&
             sh(ff + "-f concat -safe 0 -i " + q("parts.txt") + " -c copy " + q("resize.webm"));
        ok = ok && sh(ff + "-f lavfi -i sine=d=0.5 -c:a libvorbis " + q("sound.webm"));
        // The same clip in another container, and in WebM's container with another codec.
        ok = ok && sh(ff + "-i " + q("clip.webm") + " -c copy " + q("clip.mkv"));
        ok = ok && sh(ff + "-i " + q("clip.webm") + " -c:v mpeg4 -f matroska " + q("mpeg4.webm"));
        ok = ok && sh(ff + "-i " + q("clip.webm") + " -c:v mpeg4 -f mp4 " + q("mp4.webm"));
        // A playlist that names the clip by its absolute path and by a path up and back.
        std::ofstream(dir / "playlist.webm")
            << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n"
            << "#EXTINF:1.0,\n"
            << file("clip.mkv") << "\n#EXTINF:1.0,\n../" << dir.filename().string()
            << "/clip.mkv\n#EXT-X-ENDLIST\n";
        fs::create_directory(dir / "folder.webm");
        ok = ok && mkfifo(file("fifo.webm").c_str(), 0600) == 0;
        fs::create_symlink(dir / "loop.webm", dir / "loop.webm");
        fs::create_symlink(dir / "gone.webm", dir / "dangling.webm");
        fs::create_symlink(dir / "clip.webm", dir / "link.webm");
        std::ofstream(dir / "empty.webm");
        std::ofstream garbage(dir / "garbage.webm", std::ios::binary);
        std::mt19937 rng(1234);
        for (int i = 0; i < 4096; ++i) garbage.put(char(rng() & 0xff));

        // Files that would take long to read: the first 4 KB of a clip (its
        // header and the start of its first frame), or its header alone,
        // then zeros to 3 GiB (sparse: nothing on disk); a clip grown to 5 GiB.
        ok = ok && sh(ff + "-f lavfi -i testsrc=size=320x240:rate=30 -t 1 -c:v libvpx -b:v 1M " +
                      q("big.webm"));
        const Bytes big = readAll(file("big.webm"));
        const uint8_t cluster[] = {0x1f, 0x43, 0xb6, 0x75};
        const size_t header =
            std::search(big.begin(), big.end(), std::begin(cluster), std::end(cluster)) -
            big.begin();
        ok = ok && big.size() > 4096 && header < big.size();
        ok = ok && grown("header_4k.webm", Bytes(big.begin(), big.begin() + 4096), 3LL << 30);
        ok = ok && grown("header_zeros.webm", Bytes(big.begin(), big.begin() + header), 3LL << 30);
        ok = ok && grown("huge.webm", readAll(file("clip.webm")), 5LL << 30);
        ok = ok && grown("cut_header.webm", Bytes(big.begin(), big.begin() + header / 3), 0);
        // Every frame carries the time stamp 0.
        ok = ok && sh(ff +
                      "-f lavfi -i testsrc=size=64x48:rate=30 -frames:v 60 -c:v libvpx "
                      "-bsf:v setts=ts=0 " +
                      q("one_time.webm"));
        // Three seconds of a small clip with a loud sound (eight channels of
        // 192 kHz): some 18 MB, more than opening a video may read.
        ok = ok && sh(ff +
                      "-f lavfi -i testsrc=size=64x48:rate=10 -f lavfi -i "
                      "sine=sample_rate=192000,aformat=channel_layouts=7.1 -t 3 "
                      "-c:v libvpx -c:a pcm_f32le -f matroska " +
                      q("loud.webm"));
        if (!ok) skipWhy = "ffmpeg could not make the test clips";
    }

    static Bytes readAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A file of these bytes, then zeros up to `size` bytes in all (none: 0).
    static bool grown(const char* name, const Bytes& bytes, long long size) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return size == 0 || ::truncate(file(name).c_str(), off_t(size)) == 0;
    }

    static void TearDownTestSuite() {
        if (!dir.empty()) fs::remove_all(dir);
    }

    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the bodies may take the clips for
        // granted.
        if (!skipWhy.empty()) GTEST_SKIP() << skipWhy;
    }

    static std::string file(const char* name) { return (dir / name).string(); }
    // For shell commands only; paths handed to the decoder or the extension come from file(),
    // without the quotes.
    static std::string q(const char* name) { return "'" + file(name) + "'"; }

    // The clip's picture at time t, from a decoder of its own.
    static Bytes clipAt(double t) {
        // If the clip does not open the result is empty, which makes a comparison with a real
        // picture fail instead of crash.
        std::string err;
        auto d = plat::VideoDecoder::open(file("clip.webm"), err);
        if (!d) return {};
        d->advanceTo(t);
        return Bytes(d->frame(), d->frame() + d->frameBytes());
    }

    // The buffer is sized from what the extension reports for the handle. An unknown handle
    // reports 0 x 0 and is refused, which gives an empty result.
    static Bytes grab(eng::VideoExtension& ext, double h) {
        Bytes b(size_t(ext.width(h) * ext.height(h) * 4));
        if (!ext.grabFrame(h, b.data(), b.size())) return {};
        return b;
    }

    static inline fs::path dir;
    static inline std::string skipWhy;
};

TEST_F(VideoTest, OpensAtTheFirstFrameSizeAsOpaqueRgba) {
    std::string err;
    auto d = plat::VideoDecoder::open(file("clip.webm"), err);
    ASSERT_TRUE(d) << err;
    EXPECT_EQ(d->width(), 64);
    EXPECT_EQ(d->height(), 48);
    ASSERT_EQ(d->frameBytes(), 64u * 48u * 4u);
    // Ten frames at 10 a second last 1.0 s; the tolerance is half a frame's time.
    EXPECT_NEAR(d->duration(), 1.0, 0.05);
    for (size_t i = 3; i < d->frameBytes(); i += 4)
        ASSERT_EQ(d->frame()[i], 255) << "alpha at byte " << i;
}

TEST_F(VideoTest, RefusesFilesThatAreNotVideosAndSaysWhy) {
    struct Case {
        const char* name;
        const char* opening;  // the message starts "<opening> '<path>'", then
        const char* reason;   // this
        bool notAFile;        // refused before a byte is read
    } cases[] = {
        {"missing.webm", "cannot open video", ": no such file", false},
        {"empty.webm", "cannot open video", ": the file is empty", false},
        {"garbage.webm", "cannot open video", ": not a WebM video: Invalid data found", false},
        {"sound.webm", "no video stream in", "", false},
        {"mpeg4.webm", "cannot decode video",
         ": its video stream is mpeg4, not one of WebM's (VP8, VP9, AV1)", false},
        {"mp4.webm", "cannot open video", ": not a WebM video: Invalid data found", false},
        // It would play through the playlist demuxer: it is a playlist and nothing else.
        {"playlist.webm", "cannot open video", ": not a WebM video: Invalid data found", false},
        {"folder.webm", "cannot open video", ": not a regular file: a directory", true},
        {"fifo.webm", "cannot open video", ": not a regular file: a FIFO", true},
        {"loop.webm", "cannot open video", ": not a regular file: a loop of symbolic links", true},
        {"dangling.webm", "cannot open video", ": not a regular file: a symbolic link to nothing",
         true},
        // Refused by its size before a byte is read.
        {"huge.webm", "cannot open video",
         ": the file is too large (5368709120 bytes; a video is at most 4 GiB)", false},
        // Read only up to the limit, and said so.
        {"header_zeros.webm", "cannot open video",
         ": no picture in its first 16 MiB (the most read to open a video)", false},
        {"cut_header.webm", "cannot open video",
         ": not a WebM video: its header is damaged or cut short", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file(c.name);
        std::string err;
        EXPECT_EQ(plat::VideoDecoder::open(path, err), nullptr);
        const std::string start = std::string(c.opening) + " '" + path + "'" + c.reason;
        EXPECT_EQ(err.substr(0, start.size()), start);
        EXPECT_EQ(plat::VideoDecoder::notARegularFile(path), c.notAFile ? err : "");

        eng::VideoExtension ext;
        std::vector<std::string> trace;
        ext.setTrace([&](const std::string& op, const std::string& args) {
            trace.push_back(op + " " + args);
        });
        EXPECT_EQ(ext.add(path), -1);
        EXPECT_EQ(ext.lastError(), err);
        EXPECT_FALSE(ext.exists(-1));
        EXPECT_EQ(ext.openCount(), 0u);
        EXPECT_EQ(trace, std::vector<std::string>{"add \"" + path + "\" -1"});
    }
}

TEST_F(VideoTest, PlaysWebmFromARegularFileOrALinkToOne) {
    if (!sh("command -v ffprobe")) GTEST_SKIP() << "ffprobe is not on PATH";
    // The playlist is a working one: it must be refused for what it is, not by accident.
    EXPECT_NE(capture("ffprobe -v error -f hls -select_streams v -show_entries stream=codec_name "
                      "-of csv=p=0 " +
                      q("playlist.webm"))
                  .find("vp8"),
              std::string::npos);
    for (const char* name : {"clip.webm", "link.webm", "clip.mkv"}) {
        SCOPED_TRACE(name);
        std::string err;
        auto d = plat::VideoDecoder::open(file(name), err);
        ASSERT_TRUE(d) << err;
        EXPECT_EQ(Bytes(d->frame(), d->frame() + d->frameBytes()), clipAt(0));
        EXPECT_EQ(plat::VideoDecoder::notARegularFile(file(name)), "");
    }
}

TEST_F(VideoTest, AdvanceShowsTheLastFrameDueAndReportsTheEnd) {
    std::string err;
    auto d = plat::VideoDecoder::open(file("clip.webm"), err);
    ASSERT_TRUE(d) << err;
    // A copy, so that later calls on the decoder cannot change what they are compared with.
    Bytes first(d->frame(), d->frame() + d->frameBytes());

    EXPECT_TRUE(d->advanceTo(0.05));
    EXPECT_EQ(Bytes(d->frame(), d->frame() + d->frameBytes()), first)
        << "frame 1 is not due before 0.1 s";
    EXPECT_TRUE(d->advanceTo(0.1));
    Bytes second(d->frame(), d->frame() + d->frameBytes());
    EXPECT_NE(second, first);

    EXPECT_TRUE(d->advanceTo(0.95)) << "the last frame shows until 1.0 s";
    EXPECT_FALSE(d->advanceTo(1.0));
    EXPECT_FALSE(d->advanceTo(5.0));

    // Rewinding works after the end was reached and starts the time again: 0.1 must give the
    // second picture, although the decoder had already been asked for 5.0.
    ASSERT_TRUE(d->rewind());
    EXPECT_EQ(Bytes(d->frame(), d->frame() + d->frameBytes()), first);
    EXPECT_TRUE(d->advanceTo(0.1));
    EXPECT_EQ(Bytes(d->frame(), d->frame() + d->frameBytes()), second);
}

TEST_F(VideoTest, KeepsTheOpenSizeWhenTheStreamChangesSize) {
    // The clip must truly hold frames of two sizes for this test to mean anything.
    if (!sh("command -v ffprobe")) GTEST_SKIP() << "ffprobe is not on PATH";
    std::string sizes =
        capture("ffprobe -v error -select_streams v -show_entries frame=width,height -of csv=p=0 " +
                q("resize.webm"));
    // ffprobe prints one line for each frame; the set folds the repeats, leaving one entry for
    // each distinct size.
    std::set<std::string> seen;
    for (size_t at = 0, nl; (nl = sizes.find('\n', at)) != std::string::npos; at = nl + 1)
        seen.insert(sizes.substr(at, nl - at));
    ASSERT_EQ(seen, (std::set<std::string>{"32,24", "64,48"}));

    std::string err;
    auto d = plat::VideoDecoder::open(file("resize.webm"), err);
    ASSERT_TRUE(d) << err;
    ASSERT_EQ(d->width(), 32);
    ASSERT_EQ(d->height(), 24);
    // Asks for the frame anew at each call, so it reads the current picture after an advance or a
    // rewind. The 32 is the width at open: pixel(16, 12) starts at byte (12 * 32 + 16) * 4 = 1600.
    auto pixel = [&](int x, int y) { return d->frame() + (size_t(y) * 32 + x) * 4; };
    EXPECT_GT(pixel(16, 12)[0], 200);  // red
    EXPECT_LT(pixel(16, 12)[2], 60);

    // The red part lasts 0.5 s, so 0.7 falls in the larger second part, yet the frame must keep
    // its 32 x 24 size.
    EXPECT_TRUE(d->advanceTo(0.7));
    EXPECT_EQ(d->frameBytes(), 32u * 24u * 4u);
    // The larger picture scaled down to the whole frame: blue left half, white right half.
    for (auto [x, y] : {std::pair{0, 0}, {8, 12}, {12, 23}}) {
        // The colour border at column 32 of 64 lands at column 16 of 32. The samples stop at
        // column 12 and start again at 20, clear of the blending that scaling and lossy coding
        // cause there. The loose limits allow for the coding too.
        EXPECT_LT(pixel(x, y)[0], 60) << x << "," << y;
        EXPECT_GT(pixel(x, y)[2], 200) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{20, 0}, {24, 12}, {31, 23}})
        for (int c = 0; c < 3; ++c) EXPECT_GT(pixel(x, y)[c], 200) << x << "," << y;
    EXPECT_FALSE(d->advanceTo(1.0));
    ASSERT_TRUE(d->rewind());
    EXPECT_GT(pixel(16, 12)[0], 200);
}

TEST_F(VideoTest, PlaybackStatesFollowTheGameCalls) {
    eng::VideoExtension ext;
    std::vector<std::string> trace;
    ext.setTrace(
        [&](const std::string& op, const std::string& args) { trace.push_back(op + " " + args); });
    const double h = ext.add(file("clip.webm"));
    ASSERT_EQ(h, 1);
    EXPECT_EQ(trace, std::vector<std::string>{"add \"" + file("clip.webm") + "\" 1"});

    struct Step {
        const char* op;
        double dt;  // for "advance"
        bool playing, paused;
        double shows;  // the clip time whose picture a grab gives
        const char* traced;
    } steps[] = {
        {"pause", 0, false, false, 0, ""},  // a stopped video does not pause
        {"stop", 0, false, false, 0, ""},
        {"advance", 0.5, false, false, 0, ""},  // nor does its clock run
        {"play", 0, true, false, 0, "play 1"},
        {"play", 0, true, false, 0, ""},
        {"advance", 0.35, true, false, 0.3, ""},
        {"pause", 0, false, true, 0.3, "pause 1"},
        {"pause", 0, false, true, 0.3, ""},
        {"advance", 5, false, true, 0.3, ""},
        {"play", 0, true, false, 0.3, "play 1"},  // resumes where it was
        {"advance", 0.3, true, false, 0.6, ""},
        {"stop", 0, false, false, 0, "stop 1"},
        {"play", 0, true, false, 0, "play 1"},   // from the start
        {"advance", 0.4, true, false, 0.4, ""},  // four frames: as many as a frame decodes
        {"advance", 0.4, true, false, 0.8, ""},
        {"advance", 0.25, false, false, 0.9,
         "end 1"},  // past the last frame: ended, on its last picture
        {"pause", 0, false, false, 0.9, ""},
        {"advance", 1, false, false, 0.9, ""},
        {"play", 0, true, false, 0, "play 1"},  // ended plays from the start
        {"advance", 0.2, true, false, 0.2, ""},
        {"stop", 0, false, false, 0, "stop 1"},
        {"delete", 0, false, false, -1, "delete 1"},
        {"play", 0, false, false, -1, ""},
        {"delete", 0, false, false, -1, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.op) + " " + std::to_string(s.dt));
        trace.clear();
        std::string op = s.op;
        if (op == "play") ext.play(h);
        if (op == "pause") ext.pause(h);
        if (op == "stop") ext.stop(h);
        if (op == "delete") ext.remove(h);
        if (op == "advance") ext.advance(s.dt);
        EXPECT_EQ(ext.isPlaying(h), s.playing);
        EXPECT_EQ(ext.isPaused(h), s.paused);
        if (s.shows >= 0)
            EXPECT_EQ(grab(ext, h), clipAt(s.shows));
        else
            EXPECT_FALSE(ext.exists(h));
        EXPECT_EQ(trace,
                  s.traced[0] ? std::vector<std::string>{s.traced} : std::vector<std::string>{});
    }
}

TEST_F(VideoTest, HandlesAreWholeNumbersNeverReused) {
    eng::VideoExtension ext;
    EXPECT_EQ(ext.add(file("clip.webm")), 1);
    EXPECT_EQ(ext.add(file("resize.webm")), 2);
    // Handle 1 is free again while 2 is still open, yet the next add must give 3, so an old handle
    // kept by the game cannot reach a newer video.
    ext.remove(1);
    EXPECT_EQ(ext.add(file("clip.webm")), 3);
    EXPECT_EQ(ext.openCount(), 2u);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double h;
        bool exists;
    } cases[] = {{3, true},    {3.000004, true}, {2.999996, true}, {3.5, false}, {3.001, false},
                 {1, false},   {0, false},       {-1, false},      {99, false},  {nan, false},
                 {inf, false}, {-inf, false},    {1e300, false}};
    // Handles arrive as doubles, so a tiny error is forgiven: 3.000004 finds video 3, but 3.001
    // does not. NaN, the infinities and 1e300 have no int value and must simply be unknown. An
    // unknown handle has size 0 and cannot be grabbed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_EQ(ext.exists(c.h), c.exists);
        EXPECT_EQ(ext.width(c.h), c.exists ? 64 : 0);
        EXPECT_EQ(ext.height(c.h), c.exists ? 48 : 0);
        uint8_t buf[64 * 48 * 4];
        EXPECT_EQ(ext.grabFrame(c.h, buf, sizeof buf), c.exists);
    }
    EXPECT_EQ(ext.width(2), 32);  // the size of its first frame

    // Releasing everything does not restart the numbering: the next add gives 4.
    ext.releaseAll();
    EXPECT_EQ(ext.openCount(), 0u);
    EXPECT_FALSE(ext.exists(3));
    EXPECT_EQ(ext.add(file("clip.webm")), 4);
}

TEST_F(VideoTest, GrabWritesNothingUnlessTheWholeFrameFits) {
    eng::VideoExtension ext;
    const double h = ext.add(file("clip.webm"));
    const size_t need = 64 * 48 * 4;
    // The 16 bytes past the frame's 12288 are a guard, and the 0xAB fill makes any stray write
    // visible.
    Bytes buf(need + 16, 0xAB);

    // One byte too few must be refused before anything is copied, so the whole buffer is compared
    // and not just its end.
    EXPECT_FALSE(ext.grabFrame(h, buf.data(), need - 1));
    EXPECT_EQ(buf, Bytes(need + 16, 0xAB));

    ASSERT_TRUE(ext.grabFrame(h, buf.data(), need));
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + need), clipAt(0));
    EXPECT_EQ(Bytes(buf.begin() + need, buf.end()), Bytes(16, 0xAB));
}

TEST_F(VideoTest, PlayingShowsEveryFrameInTurn) {
    eng::VideoExtension ext;
    const double h = ext.add(file("clip.webm"));
    ext.play(h);
    // The first picture is taken before the clock moves, since the loop advances before it grabs.
    std::vector<Bytes> pictures{grab(ext, h)};
    for (int tick = 0; tick < 57; ++tick) {  // 0.95 s at 60 frames a second
        ext.advance(1.0 / 60);
        Bytes b = grab(ext, h);
        // A picture lasts about six ticks, so only a change from the one before is kept.
        if (b != pictures.back()) pictures.push_back(std::move(b));
    }
    EXPECT_TRUE(ext.isPlaying(h));
    ASSERT_EQ(pictures.size(), 10u);
    // Ten changes alone could include a picture shown twice; the set rules that out, and the loop
    // below checks the order.
    EXPECT_EQ(std::set<Bytes>(pictures.begin(), pictures.end()).size(), 10u);
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(pictures[i], clipAt(i / 10.0)) << "frame " << i;
}

// A frame is decoded when the clock reaches it, not a frame ahead: the
// packet's time says when it is due. Decoded ahead, the same frames show.
TEST_F(VideoTest, AFrameIsDecodedWhenTheClockReachesIt) {
    constexpr double kRewind = -1;
    struct Step {
        double t;  // kRewind: back to the start
        double shows;
        uint64_t decoded, decodedAhead;
        bool more;
    } steps[] = {
        {0, 0, 1, 2, true},  // the first frame, decoded as the video opened
        {0.05, 0, 1, 2, true},
        // The first frame decoded again; the packet kept for 0.1 s is dropped.
        {kRewind, 0, 2, 3, true},
        {0.1, 0.1, 3, 5, true},
        {0.35, 0.3, 5, 7, true},  // two frames due at once
        {0.9, 0.9, 11, 12, true},
        {0.95, 0.9, 11, 12, true},  // the last frame lasts until 1.0 s
        {1.0, 0.9, 11, 12, false},
    };
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded when due");
        std::string err;
        auto d = plat::VideoDecoder::open(file("clip.webm"), err);
        ASSERT_TRUE(d) << err;
        d->setDecodesAhead(ahead);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.t);
            const bool more = s.t == kRewind ? d->rewind() : d->advanceTo(s.t);
            EXPECT_EQ(more, s.more);
            EXPECT_EQ(d->framesDecoded(), ahead ? s.decodedAhead : s.decoded);
            EXPECT_EQ(Bytes(d->frame(), d->frame() + d->frameBytes()), clipAt(s.shows));
        }
    }
}

TEST_F(VideoTest, RunsAreRepeatable) {
    // Each run has an extension of its own, so handles and clocks start afresh and nothing can
    // carry over from the first run to the second.
    auto run = [] {
        eng::VideoExtension ext;
        const double a = ext.add(file("clip.webm"));
        const double b = ext.add(file("resize.webm"));
        ext.play(a);
        ext.play(b);
        Bytes all;
        for (int tick = 0; tick < 90; ++tick) {
            if (tick == 20) ext.pause(a);
            if (tick == 30) ext.play(a);
            // Stopping first matters, because play on a playing video changes nothing. By tick 45
            // the clock is at 0.75 s, in the larger part, so this restart crosses the size change
            // backwards and then again forwards.
            if (tick == 45) ext.stop(b), ext.play(b);
            ext.advance(1.0 / 60);
            // Both videos are grabbed on each tick, also while one is paused or has ended, so a
            // difference in state or timing shows up in the bytes.
            for (double h : {a, b}) {
                Bytes f = grab(ext, h);
                all.insert(all.end(), f.begin(), f.end());
            }
        }
        return all;
    };
    Bytes first = run();
    // A failed grab adds nothing, and two empty runs would compare equal.
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == run());
}

// The first 4 KB of a clip then gigabytes of zeros: it opens on the frame
// those bytes hold, and playing it reads zeros only up to the limit of one
// call, then it ends, saying why, as do the libraries' own lines, each
// naming the video.
TEST_F(VideoTest, AClipCutShortBeforeGigabytesOfZerosEndsAtOnceAndSaysWhy) {
    const std::string path = file("header_4k.webm");
    eng::VideoExtension ext;
    std::vector<std::string> trace, console;
    ext.setTrace(
        [&](const std::string& op, const std::string& args) { trace.push_back(op + " " + args); });
    ext.setConsole([&](const std::string& line) { console.push_back(line); });
    const double h = ext.add(path);
    ASSERT_EQ(h, 1) << ext.lastError();
    ext.play(h);
    for (int tick = 0; tick < 3 && ext.isPlaying(h); ++tick) ext.advance(1.0 / 30);
    EXPECT_FALSE(ext.isPlaying(h)) << "still playing three frames on";
    EXPECT_EQ(trace.back(), "end 1");
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), "video '" + path +
                                  "' ends early: more than 16 MiB read for one frame (the file is "
                                  "damaged)");
    EXPECT_LE(console.size(), 18u);
    for (const std::string& line : console)
        EXPECT_EQ(line.rfind("video '" + path + "'", 0), 0u) << line;
}

// A clip far larger than the most opening may read still plays, every frame:
// only what opening reads counts, and the sound is never looked at.
TEST_F(VideoTest, AClipLargerThanTheOpeningLimitPlaysEveryFrame) {
    ASSERT_GT(int64_t(fs::file_size(file("loud.webm"))), plat::VideoDecoder::kOpenReadLimit);
    eng::VideoExtension ext;
    const double h = ext.add(file("loud.webm"));
    ASSERT_EQ(h, 1) << ext.lastError();
    ext.play(h);
    std::vector<Bytes> pictures{grab(ext, h)};
    while (ext.isPlaying(h) && pictures.size() < 100) {
        ext.advance(0.1);
        Bytes b = grab(ext, h);
        if (b != pictures.back()) pictures.push_back(std::move(b));
    }
    EXPECT_FALSE(ext.isPlaying(h));
    EXPECT_EQ(pictures.size(), 30u);
    EXPECT_EQ(ext.framesDecoded(h), 30u);
}

// A video behind its clock shows the last frame it could decode and catches
// up over the next engine frames.
TEST_F(VideoTest, AVideoBehindItsClockCatchesUpOverTheNextFrames) {
    eng::VideoExtension ext;
    const double h = ext.add(file("clip.webm"));
    ext.play(h);
    struct Step {
        double dt;
        double shows;
        bool playing;
    } steps[] = {
        {0.9, 0.4, true},                      // nine frames due, four decoded
        {0.01, 0.8, true},                     // four more
        {0.01, 0.9, true},                     // caught up: the last frame, shown until 1.0 s
        {0.01, 0.9, true}, {0.1, 0.9, false},  // past its end
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shows);
        const uint64_t before = ext.framesDecoded(h);
        ext.advance(s.dt);
        EXPECT_EQ(grab(ext, h), clipAt(s.shows));
        EXPECT_LE(ext.framesDecoded(h) - before,
                  uint64_t(eng::VideoExtension::kFramesPerEngineFrame));
        EXPECT_EQ(ext.isPlaying(h), s.playing);
    }
}

// Sixty frames that all carry the time stamp 0: each engine frame decodes a
// few of them, and the video ends once the last one has been shown.
TEST_F(VideoTest, FramesOfOneTimeAreDecodedAFewPerFrameUntilTheLast) {
    if (sh("command -v ffprobe")) {
        const std::string times =
            capture("ffprobe -v error -select_streams v -show_entries packet=pts -of csv=p=0 " +
                    q("one_time.webm"));
        EXPECT_EQ(times, [] {
            std::string all;
            for (int i = 0; i < 60; ++i) all += "0\n";
            return all;
        }());
    }
    std::string err;
    auto whole = plat::VideoDecoder::open(file("one_time.webm"), err);
    ASSERT_TRUE(whole) << err;
    whole->advanceTo(0);  // no limit: every frame of time 0 at once
    ASSERT_EQ(whole->framesDecoded(), 60u);
    const Bytes last(whole->frame(), whole->frame() + whole->frameBytes());

    eng::VideoExtension ext;
    const double h = ext.add(file("one_time.webm"));
    ext.play(h);
    int frames = 0;
    Bytes shown;
    while (ext.isPlaying(h) && frames < 100) {
        const uint64_t before = ext.framesDecoded(h);
        ext.advance(1.0 / 60);
        shown = grab(ext, h);
        ++frames;
        ASSERT_LE(ext.framesDecoded(h) - before,
                  uint64_t(eng::VideoExtension::kFramesPerEngineFrame))
            << "in frame " << frames;
    }
    EXPECT_FALSE(ext.isPlaying(h));
    EXPECT_EQ(ext.framesDecoded(h), 60u);
    EXPECT_GE(frames, 60 / eng::VideoExtension::kFramesPerEngineFrame);
    EXPECT_EQ(shown, last) << "the last frame is the one shown at the end";
}

}  // namespace
