// The drawing backend as its tests meet it: an offscreen renderer opened for
// one test, pictures of one colour, the pixels read back, and readable rects
// and colours in failure messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "platform/render.h"

namespace plat {
inline std::ostream& operator<<(std::ostream& o, const RectF& r) {
    return o << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}
inline std::ostream& operator<<(std::ostream& o, const RectI& r) {
    return o << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}
inline void PrintTo(const Color& c, std::ostream* o) {
    *o << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace plat

namespace render_test {

using plat::Color;
using plat::Image;
using plat::RectF;
using plat::RectI;
using plat::Renderer;

inline const Color kWhite{255, 255, 255, 255};

inline Image solid(int w, int h, Color c) {
    Image img{w, h, {}};
    for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
    return img;
}

inline Color pixel(const Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * img.w + x) * 4];
    return Color{p[0], p[1], p[2], p[3]};
}

// The same colour, each channel within `tol`.
inline bool same(Color a, Color b, int tol = 0) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

// An offscreen renderer of `w` x `h`, or null with the reason in `err`.
inline std::unique_ptr<Renderer> offscreen(int w, int h, std::string& err) {
    return Renderer::create(Renderer::Mode::Offscreen, "test", w, h, err);
}

// A test with its own offscreen renderer, opened by open().
class OffscreenTest : public testing::Test {
protected:
    void open(int w, int h) {
        r = offscreen(w, h, err);
        ASSERT_TRUE(r) << err;
    }
    Image read() {
        Image img;
        EXPECT_TRUE(r->readPixels(img));
        return img;
    }
    std::unique_ptr<Renderer> r;
    std::string err;
};

}  // namespace render_test
