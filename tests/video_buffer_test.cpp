// Where a buffer's bytes lie: at an address of the alignment the game asked
// for, and half a page off the start of a memory page. Frames are copied
// from buffers into textures whose rows begin near a page's start; a copy
// whose source and destination share their offset within a 4 KiB page runs
// many times slower than one whose offsets lie far apart.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/engine_fixture.h"

namespace {

using eng::Value;
using fx::TestGame;

constexpr uintptr_t kPage = 4096;

struct PlaceCase {
    double size;
    int alignment;
};

class EngineBufferPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(EngineBufferPlace, AlignedAndHalfAPageOffThePageStart) {
    const PlaceCase& c = GetParam();
    TestGame g;
    g.room("r1", "layer \"L\" depth 0");
    g.start();
    // Several at once, so that the allocator's choices vary.
    for (int i = 0; i < 4; ++i) {
        Value b = fx::call("buffer_create", {c.size, 0, c.alignment});
        const eng::Engine::Buffer* buf = g.engine().buffer(b.whole());
        ASSERT_NE(buf, nullptr);
        ASSERT_EQ(buf->size, static_cast<size_t>(c.size));
        const uintptr_t at = reinterpret_cast<uintptr_t>(buf->data);
        EXPECT_EQ(at % static_cast<uintptr_t>(c.alignment), 0u);
        const uintptr_t inPage = at % kPage;
        EXPECT_GE(inPage, kPage / 2) << "offset in its page " << inPage;
        EXPECT_LT(inPage, kPage / 2 + 1024) << "offset in its page " << inPage;
        // The address the game gets is the buffer's: its first and last bytes are the game's.
        Value address = fx::call("buffer_get_address", {b});
        EXPECT_EQ(address.ptr().address, at);
        fx::call("buffer_poke", {b, c.size - 1, 1, 7});
        EXPECT_EQ(buf->data[buf->size - 1], 7);
        for (size_t k = 0; k + 1 < buf->size; ++k) ASSERT_EQ(buf->data[k], 0) << "byte " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Buffers, EngineBufferPlace,
                         ::testing::Values(PlaceCase{1, 1}, PlaceCase{16, 8}, PlaceCase{100, 3},
                                           PlaceCase{4096, 64}, PlaceCase{614400, 8},
                                           PlaceCase{1228800, 1024}, PlaceCase{5000, 1000}));

}  // namespace
