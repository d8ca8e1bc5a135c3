// The drawing backend alone, headless (the software renderer): a picture
// stretched over the whole output, as the slide rooms' backgrounds are,
// through pre-scaled copies and through the renderer's own scaling, against
// the same blended copy at 1:1; a frame that draws what the frame before
// drew; and a video frame's upload into a surface, its pixels looked at for
// see-through ones or known to have none.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/render.h"

namespace {

// A picture with see-through and half-transparent pixels.
plat::Image picture(int w, int h) {
    plat::Image img{w, h, {}};
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            img.rgba.insert(img.rgba.end(), {uint8_t(x), uint8_t(y), uint8_t(x ^ y),
                                             uint8_t((x + y) % 5 == 0 ? 128 : 255)});
    return img;
}

enum class Draw { OneToOne, StretchedFast, StretchedPlain };

// One frame drawn anew each time (as after an exposure): clear, the picture, settle.
void frame(benchmark::State& state, Draw how, bool changed) {
    std::string err;
    auto r = plat::Renderer::create(plat::Renderer::Mode::Offscreen, "bench", 1024, 768, err);
    if (!r) {
        state.SkipWithError(err.c_str());
        return;
    }
    r->setFastScaling(how != Draw::StretchedPlain);
    // At 1:1 the picture is as large as the output; stretched, a quarter each way.
    plat::TextureId t = how == Draw::OneToOne ? r->createTextureFromImage(picture(1024, 768), err)
                                              : r->createTextureFromImage(picture(256, 192), err);
    const plat::RectF dst{0, 0, 1024, 768};
    for (auto _ : state) {
        if (changed) r->exposeOutput();
        r->clear(plat::Color{0, 0, 0, 255});
        r->drawTexture(t, {}, dst, 1, plat::Color{255, 255, 255, 255});
        r->present();
    }
}

// A 640 x 480 frame of opaque pixels uploaded into a surface, as the video
// player's each new frame is.
void upload(benchmark::State& state, bool knownOpaque) {
    std::string err;
    auto r = plat::Renderer::create(plat::Renderer::Mode::Offscreen, "bench", 1024, 768, err);
    if (!r) {
        state.SkipWithError(err.c_str());
        return;
    }
    const int w = 640, h = 480;
    plat::TextureId t = r->createTarget(w, h);
    plat::Image frame = picture(w, h);
    for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
    for (auto _ : state) r->updateTexture(t, frame.rgba.data(), w * 4, knownOpaque);
}

}  // namespace

BENCHMARK_CAPTURE(upload, looked_at_640x480, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(upload, known_opaque_640x480, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, one_to_one_1024x768, Draw::OneToOne, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, stretched_fast_256x192_to_1024x768, Draw::StretchedFast, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, stretched_plain_256x192_to_1024x768, Draw::StretchedPlain, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, unchanged_stretched, Draw::StretchedFast, false)
    ->Unit(benchmark::kMicrosecond);
