// The fast reader of the game's pictures against the general PNG decoder:
// every filter, RGBA and RGB, the game's own pictures, and files that are
// broken or of another kind.
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/render.h"
#include "tests/support/engine_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v with its highest byte first, the byte order PNG uses for lengths, sizes and checksums:
// 37 goes in as 0, 0, 0, 37. The shift is a signed int so that the loop can end once it falls
// below zero.
void put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// Appends one PNG chunk: length, type, body, checksum. The length counts the body alone while the
// CRC-32 covers the type and the body, so those two are joined first and summed together. `type`
// must have at least four characters, and exactly four are taken.
void chunk(Bytes& png, const char* type, const Bytes& body) {
    put32(png, uint32_t(body.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put32(png, libdeflate_crc32(0, typed.data(), typed.size()));
}

// Compresses in one call into a buffer of libdeflate's worst-case size, then shrinks it to the
// length returned. A smaller buffer could make the call return 0, which would leave an empty
// stream here.
Bytes zlib(const Bytes& raw) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    Bytes z(libdeflate_zlib_compress_bound(c, raw.size()));
    z.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), z.data(), z.size()));
    libdeflate_free_compressor(c);
    return z;
}

// The PNG signature and the header of a w x h picture, `rest` holding its
// depth, colour type, compression, filter and interlace bytes.
Bytes signedWithHeader(int w, int h, std::initializer_list<uint8_t> rest) {
    // The signature takes 8 bytes and the header chunk's length and type 8 more, so the width
    // starts at byte 16. With the five bytes of `rest` the body is 13 long and its checksum starts
    // at byte 29; withHeader counts on both places.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put32(ihdr, uint32_t(w));
    put32(ihdr, uint32_t(h));
    ihdr.insert(ihdr.end(), rest);
    chunk(png, "IHDR", ihdr);
    return png;
}

// PNG's Paeth predictor: picks whichever of left (a), above (b) and upper left (c) lies nearest to
// a + b - c, ties going to a, then b. With a = 10, b = 20, c = 12 the estimate is 18, the
// distances are 8, 2 and 6, and b is picked.
int paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG of the picture (channels 3 or 4), row y filtered with filters(y).
struct PngSpec {
    // `channels` is really the bytes of one pixel in the data handed to encode, and the distance
    // its filters look back. A 16-bit RGB picture therefore has 6 here, with depth 16 and colour
    // type 2 given outright.
    int w, h, channels;
    // A colour type of -1 is worked out from the channels: 6 (RGBA) for 4, otherwise 2 (RGB).
    // Depth and interlace only go into the header; encode does not rearrange the pixels to suit
    // them.
    int depth = 8, colourType = -1, interlace = 0;
};

// Writes each row as its filter number followed by every byte less its prediction, compresses all
// rows as one stream and wraps it in chunks. `pixels` must hold h rows of w * channels bytes.
Bytes encode(const PngSpec& sp, const Bytes& pixels, int (*filter)(int y)) {
    const size_t row = size_t(sp.w) * sp.channels;
    Bytes raw;
    for (int y = 0; y < sp.h; ++y) {
        int f = filter(y);
        raw.push_back(uint8_t(f));
        // Predictions come from the unfiltered pixels, since a decoder has already restored the
        // left and upper neighbours when it needs them.
        const uint8_t* cur = pixels.data() + y * row;
        const uint8_t* up = y ? cur - row : nullptr;
        for (size_t x = 0; x < row; ++x) {
            // Left, above and upper left, a whole pixel away rather than a byte; neighbours
            // outside the picture count as 0, as PNG lays down.
            int a = x >= size_t(sp.channels) ? cur[x - sp.channels] : 0;
            int b = up ? up[x] : 0;
            int c = up && x >= size_t(sp.channels) ? up[x - sp.channels] : 0;
            // The average is taken in int, so the sum does not wrap: 200 and 100 give 150. Filter
            // 0 predicts nothing.
            int pred = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paeth(a, b, c) : 0;
            // The difference wraps modulo 256: 5 less a prediction of 10 is stored as 251, and
            // adding 10 back gives 5.
            raw.push_back(uint8_t(cur[x] - pred));
        }
    }
    const Bytes z = zlib(raw);
    const int type = sp.colourType >= 0 ? sp.colourType : sp.channels == 4 ? 6 : 2;
    Bytes png = signedWithHeader(sp.w, sp.h,
                                 {uint8_t(sp.depth), uint8_t(type), 0, 0, uint8_t(sp.interlace)});
    chunk(png, "tEXt", Bytes{'a', 0, 'b'});  // an ancillary chunk is passed over
    // The compressed stream is cut in half over two IDAT chunks, so a reader has to join their
    // bodies before inflating.
    chunk(png, "IDAT", Bytes(z.begin(), z.begin() + long(z.size() / 2)));
    chunk(png, "IDAT", Bytes(z.begin() + long(z.size() / 2), z.end()));
    chunk(png, "IEND", {});
    return png;
}

// Colours that exercise every neighbour relation: gradients, noise, edges.
Bytes picture(int w, int h, int channels) {
    Bytes p(size_t(w) * h * channels);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                // The seed is fixed and steps once per byte, used or not, so the same size and
                // channels give the same picture on every run.
                seed = seed * 1103515245 + 12345;
                // Every seventh diagonal is noise. The rest is a slope that differs by channel,
                // with a jump of 200 right of the middle; all of it wraps to a byte. Alpha, as
                // channel 3, varies in the same way.
                uint8_t v = (x + y) % 7 == 0 ? uint8_t(seed >> 24)
                                             : uint8_t(x * 9 + y * (c + 3) * 5 + (x > w / 2) * 200);
                p[(size_t(y) * w + x) * channels + c] = v;
            }
    return p;
}

// The RGBA bytes a reader should give for these pixels: RGB gains an alpha of 255, RGBA stays as
// it is.
Bytes rgbaOf(const Bytes& p, int channels) {
    if (channels == 4) return p;
    Bytes out;
    for (size_t i = 0; i < p.size(); i += 3) out.insert(out.end(), {p[i], p[i + 1], p[i + 2], 255});
    return out;
}

// `name` ends up in the test's name, so it must be unique in the suite and made of letters, digits
// or underscores.
struct FilterCase {
    const char* name;
    int channels;
    int (*filter)(int y);
};

class PngReadFilters : public ::testing::TestWithParam<FilterCase> {};

// Every filter on every row position (the first row has no upper
// neighbours), at an odd width: the fast reader gives the picture, and the
// same as the general decoder.
TEST_P(PngReadFilters, GivesThePictureAsTheGeneralDecoderDoes) {
    const FilterCase& c = GetParam();
    // Eleven rows take the mixed filter (y * 3 + 1) % 5 through 1, 4, 2, 0, 3 twice and begin a
    // third round, so each filter occurs at least twice.
    const int w = 37, h = 11;
    Bytes pixels = picture(w, h, c.channels);
    Bytes png = encode({w, h, c.channels}, pixels, c.filter);
    plat::Image fast, general;
    std::string err;
    ASSERT_EQ(plat::readPngRgba(png.data(), png.size(), fast, err), plat::PictureRead::Done) << err;
    EXPECT_EQ(fast.w, w);
    EXPECT_EQ(fast.h, h);
    EXPECT_EQ(fast.rgba, rgbaOf(pixels, c.channels));
    ASSERT_TRUE(plat::decodePng(png.data(), png.size(), general, err)) << err;
    EXPECT_EQ(fast.rgba, general.rgba);
    EXPECT_EQ(fast.opaque, c.channels == 3);  // the RGBA picture has see-through pixels
}

// A picture is known opaque when every alpha is 255, and only then: one
// pixel of 254, first, in the middle or last, makes it not.
TEST(PngRead, IsKnownOpaqueOnlyWhenEveryAlphaIs255) {
    const int w = 19, h = 7;
    // -1 leaves every alpha at 255. The others fall in rows 0, 3 and 6, which y % 5 filters with
    // none, average and sub.
    for (int at : {-1, 0, w * h / 2, w * h - 1}) {
        Bytes pixels = picture(w, h, 4);
        // picture() gives varying alpha, so all of it is set to 255 before one pixel is changed.
        for (size_t a = 3; a < pixels.size(); a += 4) pixels[a] = 255;
        if (at >= 0) pixels[size_t(at) * 4 + 3] = 254;
        Bytes png = encode({w, h, 4}, pixels, [](int y) { return y % 5; });
        plat::Image img;
        std::string err;
        ASSERT_EQ(plat::readPngRgba(png.data(), png.size(), img, err), plat::PictureRead::Done)
            << err;
        EXPECT_EQ(img.opaque, at < 0) << "alpha 254 at pixel " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Filters, PngReadFilters,
    ::testing::Values(FilterCase{"rgbaNone", 4, [](int) { return 0; }},
                      FilterCase{"rgbaSub", 4, [](int) { return 1; }},
                      FilterCase{"rgbaUp", 4, [](int) { return 2; }},
                      FilterCase{"rgbaAverage", 4, [](int) { return 3; }},
                      FilterCase{"rgbaPaeth", 4, [](int) { return 4; }},
                      FilterCase{"rgbaMixed", 4, [](int y) { return (y * 3 + 1) % 5; }},
                      FilterCase{"rgbPaeth", 3, [](int) { return 4; }},
                      FilterCase{"rgbMixed", 3, [](int y) { return (y * 3 + 1) % 5; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's own pictures (those up to 2 MiB decoded), written as the
// packer's PNG files, read the same both ways.
TEST(PngRead, TheGamesPicturesReadAsTheGeneralDecoderReadsThem) {
    int read = 0;
    for (const auto& f : std::filesystem::directory_iterator(GAME_BINARY_DIR "/sprites")) {
        std::ifstream in(f.path(), std::ios::binary);
        Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const plat::PictureHead head = plat::pictureHead(file.data(), file.size());
        // Every entry of the folder must be a packed picture; one of another kind ends the test
        // here.
        ASSERT_EQ(head.kind, plat::PictureKind::Packed) << f.path();
        // Widened to 64 bits before multiplying, so a large header cannot wrap round to a small
        // size. 1024 x 512 is exactly 2 MiB and is still read; 1024 x 513 is skipped.
        if (uint64_t(head.w) * head.h * 4 > (2u << 20)) continue;
        plat::Image packed, fast, general;
        Bytes png;
        std::string err;
        ASSERT_EQ(plat::readPicture(file.data(), file.size(), packed, err), plat::PictureRead::Done)
            << f.path() << ": " << err;
        ASSERT_TRUE(plat::encodePng(packed, png, err)) << err;
        ASSERT_EQ(plat::readPngRgba(png.data(), png.size(), fast, err), plat::PictureRead::Done)
            << f.path() << ": " << err;
        ASSERT_TRUE(plat::decodePng(png.data(), png.size(), general, err)) << f.path();
        ASSERT_EQ(fast.rgba, general.rgba) << f.path();
        // Comparing with the source as well catches a mistake that both decoders might share.
        ASSERT_EQ(fast.rgba, packed.rgba) << f.path();
        ++read;
    }
    // Keeps the test from passing when the loop had few or no pictures to compare.
    EXPECT_GT(read, 50);
}

// `make` turns a good 5 x 4 RGBA file into the bad one, or ignores it and builds its own. `says`
// is looked for only when the result is Broken, so Unsupported cases leave it empty.
struct BadCase {
    const char* name;
    Bytes (*make)(Bytes good);
    plat::PictureRead result;
    const char* says;  // in the error, for a broken file
};

class PngReadRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(PngReadRefuses, SaysWhatIsWrongOrLeavesItToTheGeneralDecoder) {
    const BadCase& c = GetParam();
    Bytes good = encode({5, 4, 4}, picture(5, 4, 4), [](int y) { return y % 5; });
    Bytes bad = c.make(good);
    plat::Image out;
    std::string err;
    EXPECT_EQ(plat::readPngRgba(bad.data(), bad.size(), out, err), c.result);
    if (c.result == plat::PictureRead::Broken) {
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

// `at` counts from the width: 0 to 3 width, 4 to 7 height, 8 depth, 9 colour type, 12 interlace.
// Setting byte 3 to 0 turns the width 5 into 0.
Bytes withHeader(Bytes good, size_t at, uint8_t v) {
    // Rewrites one header byte (from the width on) and the header's checksum.
    good[16 + at] = v;
    // The sum runs over the 4 type bytes and the 13 of the body. It is renewed so that the changed
    // value, not a checksum that no longer fits, is what the reader meets.
    uint32_t crc = libdeflate_crc32(0, good.data() + 12, 17);
    for (int i = 0; i < 4; ++i) good[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return good;
}

// `raw` includes the filter bytes and need not match w and h, which go only into the header. For 5
// x 4 a full picture is 4 rows of 21 bytes, 84; the cases below also pass 63 and 105. Checksums
// and compression stay valid.
Bytes rowsOf(const Bytes& raw, int w, int h) {
    // A whole file around these inflated rows.
    Bytes png = signedWithHeader(w, h, {8, 6, 0, 0, 0});
    chunk(png, "IDAT", zlib(raw));
    chunk(png, "IEND", {});
    return png;
}

// The offsets follow encode's layout. The header chunk ends at byte 33, so byte 40 is the last
// letter of "tEXt", which its checksum covers. The last 12 bytes are the whole IEND chunk; cutting
// 30 also takes the IDAT checksum and 14 bytes before it.
INSTANTIATE_TEST_SUITE_P(
    Files, PngReadRefuses,
    ::testing::Values(
        BadCase{"empty", [](Bytes) { return Bytes{}; }, plat::PictureRead::Broken, "not a PNG"},
        BadCase{"notPng", [](Bytes g) { return (g[1] = 'X', g); }, plat::PictureRead::Broken,
                "not a PNG"},
        BadCase{"cutInHeader", [](Bytes g) { return Bytes(g.begin(), g.begin() + 20); },
                plat::PictureRead::Broken, "past the end"},
        BadCase{"cutInData", [](Bytes g) { return (g.erase(g.end() - 30, g.end()), g); },
                plat::PictureRead::Broken, "byte"},
        BadCase{"noEnd", [](Bytes g) { return (g.erase(g.end() - 12, g.end()), g); },
                plat::PictureRead::Broken, "ends inside"},
        BadCase{"badChecksum", [](Bytes g) { return (g[40] ^= 1, g); }, plat::PictureRead::Broken,
                "checksum"},
        BadCase{"zeroWidth", [](Bytes g) { return withHeader(g, 3, 0); }, plat::PictureRead::Broken,
                "out of range"},
        BadCase{"huge", [](Bytes g) { return withHeader(withHeader(g, 1, 0xff), 5, 0xff); },
                plat::PictureRead::Broken, "out of range"},
        BadCase{"tooFewRows", [](Bytes) { return rowsOf(Bytes(3 * (1 + 5 * 4), 0), 5, 4); },
                plat::PictureRead::Broken, "expected"},
        BadCase{"tooManyRows", [](Bytes) { return rowsOf(Bytes(5 * (1 + 5 * 4), 0), 5, 4); },
                plat::PictureRead::Broken, "more than"},
        BadCase{"unknownFilter",
                [](Bytes) {
                    Bytes raw(4 * (1 + 5 * 4), 0);
                    // Byte 42 is the filter byte of row 2, counted from 0; PNG defines only
                    // filters 0 to 4.
                    raw[2 * (1 + 5 * 4)] = 7;
                    return rowsOf(raw, 5, 4);
                },
                plat::PictureRead::Broken, "row 2 has the unknown filter 7"},
        BadCase{"sixteenBits", [](Bytes g) { return withHeader(g, 8, 16); },
                plat::PictureRead::Unsupported, ""},
        BadCase{"palette", [](Bytes g) { return withHeader(g, 9, 3); },
                plat::PictureRead::Unsupported, ""},
        BadCase{"grey", [](Bytes g) { return withHeader(g, 9, 0); }, plat::PictureRead::Unsupported,
                ""},
        BadCase{"interlaced", [](Bytes g) { return withHeader(g, 12, 1); },
                plat::PictureRead::Unsupported, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// In the engine: a picture the fast reader leaves to the general decoder
// still shows, and a broken one shows a plain box and says which sprite.
TEST(PngReadInTheEngine, OtherKindsShowAndBrokenOnesAreNamed) {
    fx::TestGame g;
    // 16 bits a channel, opaque red: the general decoder's kind.
    Bytes red16;
    // One pixel is three samples of two bytes, high byte first: 0xffff, 0, 0.
    for (int i = 0; i < 8 * 8; ++i) red16.insert(red16.end(), {0xff, 0xff, 0, 0, 0, 0});
    Bytes deep = encode({8, 8, 6, 16, 2}, red16, [](int) { return 0; });
    Bytes broken = encode({8, 8, 4}, picture(8, 8, 4), [](int) { return 1; });
    // The last 16 bytes are IEND and the IDAT checksum, so this byte is the fourth from the end of
    // the IDAT body. The chunk's checksum is left as it was and no longer fits.
    broken[broken.size() - 20] ^= 0x55;  // inside the image data
    std::filesystem::create_directories(g.dir() + "/pics");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the game starts.
    std::ofstream(g.dir() + "/pics/deep.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(deep.data()), long(deep.size()));
    std::ofstream(g.dir() + "/pics/broken.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(broken.data()), long(broken.size()));
    g.sprite("deep frames 1 size 8 8 picture \"pics/deep.png\"");
    g.sprite("broken frames 1 size 8 8 picture \"pics/broken.png\"");
    g.object("a", {}, "sprite deep");
    g.object("b", {}, "sprite broken");
    // Scaled by 4, an 8 x 8 sprite covers 32 x 32, so the pixel read at (16, 16) lies inside the
    // first instance and well away from the second.
    g.room("r1", R"(layer "L" depth 0
instance 100001 a layer "L" at 0 0 scale 4 4
instance 100002 b layer "L" at 100 0 scale 4 4)");
    g.start();
    g.frame();
    EXPECT_EQ(fx::pixel(g.screen(), 16, 16), (fx::Rgb{255, 0, 0}));
    EXPECT_TRUE(g.engine().pictureHeld(0));
    EXPECT_FALSE(g.engine().pictureHeld(1));
    // Exactly one message: the picture left to the general decoder adds none. This is an ASSERT
    // because the next lines index the first entry.
    ASSERT_EQ(g.console().size(), 1u);
    EXPECT_NE(g.console()[0].find("sprite broken"), std::string::npos) << g.console()[0];
    EXPECT_NE(g.console()[0].find("cannot be shown"), std::string::npos) << g.console()[0];
}

}  // namespace
