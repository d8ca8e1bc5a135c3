// Videos of every frame size, tiny to huge and odd: each frame converts into
// exactly width x height x 4 bytes, with the picture ffmpeg itself gives, and
// nothing is written past the buffer the game hands over (the sanitizer build
// runs these too). The clips are made with the ffmpeg command, one per test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/video_extension.h"
#include "platform/video.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

bool sh(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

const std::string kFfmpeg = "ffmpeg -nostdin -loglevel error -y ";
const std::string kVp8 = " -c:v libvpx -deadline realtime -cpu-used 16 -threads 2 -b:v 300k ";

class Scratch {
public:
    Scratch() {
        char tmpl[] = "/tmp/video_sizes_XXXXXX";
        if (mkdtemp(tmpl)) dir_ = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    bool ok() const { return !dir_.empty(); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    std::string q(const std::string& name) const { return "'" + file(name) + "'"; }

private:
    fs::path dir_;
};

Bytes readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Largest and mean difference of two pictures of the same size, over all channels.
struct Diff {
    int max = 0;
    double mean = 0;
};
Diff diff(const uint8_t* a, const uint8_t* b, size_t n) {
    Diff d;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        int x = std::abs(int(a[i]) - int(b[i]));
        d.max = std::max(d.max, x);
        sum += x;
    }
    d.mean = n ? sum / double(n) : 0;
    return d;
}

struct Size {
    int w, h;
};

class VideoFrameSize : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        if (!sh("command -v ffmpeg")) GTEST_SKIP() << "ffmpeg is not on PATH";
        ASSERT_TRUE(scratch.ok()) << "cannot make a temporary directory";
    }
    Scratch scratch;
};

// Two frames of a moving test picture (0.0 s and 0.1 s), against the RGBA
// frames the ffmpeg command makes of the same file.
TEST_P(VideoFrameSize, EveryFrameConvertsToItsPackedPictureAndNoMore) {
    const auto [w, h] = GetParam();
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    // The test picture comes in even sizes only: made at the even size above, scaled to size.
    const std::string even = std::to_string(w + w % 2) + "x" + std::to_string(h + h % 2);
    ASSERT_TRUE(sh(kFfmpeg + "-f lavfi -i testsrc2=size=" + even +
                   ":rate=10 -vf scale=" + std::to_string(w) + ":" + std::to_string(h) +
                   " -frames:v 2" + kVp8 + scratch.q("clip.webm")))
        << "ffmpeg could not make a " << size << " clip";
    ASSERT_TRUE(sh(kFfmpeg + "-i " + scratch.q("clip.webm") +
                   " -f rawvideo -pix_fmt rgba -sws_flags bilinear " + scratch.q("clip.rgba")));
    const Bytes ref = readAll(scratch.file("clip.rgba"));
    const size_t frame = size_t(w) * size_t(h) * 4;
    ASSERT_EQ(ref.size(), 2 * frame) << "ffmpeg's own frames";

    std::string err;
    auto d = plat::VideoDecoder::open(scratch.file("clip.webm"), err);
    ASSERT_TRUE(d) << err;
    EXPECT_EQ(d->width(), w);
    EXPECT_EQ(d->height(), h);
    ASSERT_EQ(d->frameBytes(), frame);
    // A block with room to spare after the frame, aligned as the converter
    // writes: a frame of rows of a multiple of 64 bytes is converted
    // straight into it, the same picture, and nothing is written past the
    // room it is given.
    const size_t room = frame + 256, canary = 64;
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> block(
        static_cast<uint8_t*>(std::aligned_alloc(64, (room + canary + 63) / 64 * 64)));
    ASSERT_TRUE(block);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_TRUE(d->advanceTo(i * 0.1));
        std::memset(block.get(), 0xab, room + canary);
        d->copyFrame(block.get(), room);
        d->copyFrame(block.get(), room);  // the same frame again
        for (size_t c = room; c < room + canary; ++c) ASSERT_EQ(block.get()[c], 0xab) << c;
        // A heap block of exactly one frame: any byte past it is a sanitizer error.
        auto out = std::make_unique<uint8_t[]>(frame);
        d->copyFrame(out.get());
        EXPECT_EQ(0, std::memcmp(out.get(), d->frame(), frame));
        EXPECT_EQ(0, std::memcmp(out.get(), block.get(), frame));
        Diff dd = diff(out.get(), ref.data() + i * frame, frame);
        EXPECT_LE(dd.mean, 2.0) << "largest difference " << dd.max;
        for (size_t a = 3; a < frame; a += 4) ASSERT_EQ(out[a], 255) << "alpha at byte " << a;
    }
    EXPECT_FALSE(d->advanceTo(1.0));

    // The game's path: a grab into a buffer of the reported size, and none into less.
    eng::VideoExtension ext;
    const double v = ext.add(scratch.file("clip.webm"));
    ASSERT_GT(v, 0) << ext.lastError();
    ASSERT_EQ(ext.width(v), w);
    ASSERT_EQ(ext.height(v), h);
    ext.play(v);
    for (int tick = 0; tick < 3; ++tick) {
        auto out = std::make_unique<uint8_t[]>(frame);
        EXPECT_FALSE(ext.grabFrame(v, out.get(), frame - 1));
        ASSERT_TRUE(ext.grabFrame(v, out.get(), frame));
        ext.advance(0.1);
    }
    EXPECT_FALSE(ext.isPlaying(v)) << "the two frames have played";
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoFrameSize,
                         ::testing::Values(Size{1, 1}, Size{2, 2}, Size{3, 3}, Size{8, 8},
                                           Size{10, 10}, Size{33, 17}, Size{48, 30}, Size{321, 241},
                                           Size{640, 480}, Size{4000, 4000}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

// A stream whose frames change size after the first: the later frames are
// scaled to the size at open, larger or smaller, into the same packed frame.
TEST(VideoFrameSizeChange, LaterFramesAreScaledToTheSizeAtOpen) {
    if (!sh("command -v ffmpeg")) GTEST_SKIP() << "ffmpeg is not on PATH";
    Scratch scratch;
    ASSERT_TRUE(scratch.ok());
    struct Case {
        Size first, then;
    } cases[] = {
        {{2, 2}, {321, 241}}, {{3, 3}, {33, 17}}, {{321, 241}, {1, 1}}, {{33, 17}, {8, 8}}};
    for (const Case& c : cases) {
        const std::string a = std::to_string(c.first.w) + "x" + std::to_string(c.first.h);
        const std::string b = std::to_string(c.then.w) + "x" + std::to_string(c.then.h);
        SCOPED_TRACE(a + " then " + b);
        // Red for 0.3 s at the first size, then blue at the second, in one stream.
        // (The colour source makes even sizes only: scaled to the odd ones.)
        ASSERT_TRUE(sh(kFfmpeg + "-f lavfi -i color=c=red:size=64x64:rate=10 -vf scale=" +
                       std::to_string(c.first.w) + ":" + std::to_string(c.first.h) + " -t 0.3" +
                       kVp8 + scratch.q("a.webm")));
        ASSERT_TRUE(sh(kFfmpeg + "-f lavfi -i color=c=blue:size=64x64:rate=10 -vf scale=" +
                       std::to_string(c.then.w) + ":" + std::to_string(c.then.h) + " -t 0.3" +
                       kVp8 + scratch.q("b.webm")));
        std::ofstream(scratch.file("parts.txt"))
            << "file '" << scratch.file("a.webm") << "'\nfile '" << scratch.file("b.webm") << "'\n";
        ASSERT_TRUE(sh(kFfmpeg + "-f concat -safe 0 -i " + scratch.q("parts.txt") + " -c copy " +
                       scratch.q("both.webm")));

        eng::VideoExtension ext;
        const double v = ext.add(scratch.file("both.webm"));
        ASSERT_GT(v, 0) << ext.lastError();
        ASSERT_EQ(ext.width(v), c.first.w);
        ASSERT_EQ(ext.height(v), c.first.h);
        const size_t frame = size_t(c.first.w) * size_t(c.first.h) * 4;
        ext.play(v);
        bool sawBlue = false;
        for (int tick = 0; tick < 8; ++tick) {
            auto out = std::make_unique<uint8_t[]>(frame);
            ASSERT_TRUE(ext.grabFrame(v, out.get(), frame));
            const bool red = out[0] > 150 && out[2] < 100, blue = out[0] < 100 && out[2] > 150;
            EXPECT_TRUE(red || blue) << "at " << tick * 0.1 << " s: " << int(out[0]) << ","
                                     << int(out[1]) << "," << int(out[2]);
            if (tick < 3) {
                EXPECT_TRUE(red) << tick;
            }
            if (blue) {
                sawBlue = true;
                for (size_t i = 0; i < frame; i += 4)
                    ASSERT_TRUE(out[i] < 100 && out[i + 2] > 150) << "pixel " << i / 4;
            }
            ext.advance(0.1);
        }
        EXPECT_TRUE(sawBlue) << "the second part plays, scaled";
    }
}

}  // namespace
