// The packer's packed pictures: what is written reads back the same, and a
// file broken in any way is refused with what is wrong and where, before
// anything is sized from a header that does not fit.
#include <gtest/gtest.h>

#include <libdeflate.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_file.h"
#include "platform/png.h"
#include "platform/render.h"
#include "tests/support/render_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

plat::Image picture(int w, int h, uint8_t alpha) {
    plat::Image img{w, h, Bytes(size_t(w) * size_t(h) * 4)};
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = uint8_t(i * 7);
        img.rgba[i + 1] = uint8_t(i / 4);
        img.rgba[i + 2] = uint8_t(i >> 9);
        img.rgba[i + 3] = i == 4 * 5 ? alpha : 255;
    }
    return img;
}

Bytes packed(const plat::Image& img) {
    Bytes out;
    std::string err;
    EXPECT_TRUE(plat::encodePackedPicture(img, out, err)) << err;
    return out;
}

// The file with its header saying w x h.
Bytes sized(Bytes g, uint32_t w, uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        g[8 + size_t(i)] = uint8_t(w >> (8 * i));
        g[12 + size_t(i)] = uint8_t(h >> (8 * i));
    }
    return g;
}

// The file with its CRC-32 made to fit what it holds now.
Bytes recrc(Bytes g) {
    const uint32_t crc =
        libdeflate_crc32(libdeflate_crc32(0, g.data(), 20), g.data() + 24, g.size() - 24);
    for (int i = 0; i < 4; ++i) g[20 + size_t(i)] = uint8_t(crc >> (8 * i));
    return g;
}

// The file with its pixel data replaced by a zstd frame that says the
// right content size and is whole, but whose one block cannot be decoded:
// its literals refer to a table that no block before gave. Its CRC fits.
Bytes undecodable(Bytes g) {
    const uint32_t w = uint32_t(g[8]) | uint32_t(g[9]) << 8;
    const uint32_t h = uint32_t(g[12]) | uint32_t(g[13]) << 8;
    const uint32_t size = w * h * 4;  // under 65792 bytes
    g.resize(24);
    for (uint8_t b : {0x28, 0xb5, 0x2f, 0xfd}) g.push_back(b);
    if (size < 256) {  // one segment, the size in one byte
        g.push_back(0x20);
        g.push_back(uint8_t(size));
    } else {  // in two bytes, less 256
        g.push_back(0x60);
        g.push_back(uint8_t(size - 256));
        g.push_back(uint8_t((size - 256) >> 8));
    }
    for (uint8_t b : {0x25, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff})
        g.push_back(b);  // last, compressed
    return recrc(std::move(g));
}

TEST(PackedPicture, ReadsBackWhatWasWrittenAndWhetherItIsOpaque) {
    for (uint8_t alpha : {uint8_t(255), uint8_t(0), uint8_t(254)}) {
        SCOPED_TRACE(int(alpha));
        const plat::Image img = picture(37, 11, alpha);
        const Bytes file = packed(img);
        const plat::PictureHead head = plat::pictureHead(file.data(), file.size());
        EXPECT_EQ(head.kind, plat::PictureKind::Packed);
        EXPECT_TRUE(head.sized);
        EXPECT_EQ(head.w, 37u);
        EXPECT_EQ(head.h, 11u);
        for (int want : {0, 37}) {
            plat::Image out;
            std::string err;
            ASSERT_EQ(plat::readPicture(file.data(), file.size(), out, err, want, want ? 11 : 0),
                      plat::PictureRead::Done)
                << err;
            EXPECT_EQ(out.w, 37);
            EXPECT_EQ(out.h, 11);
            EXPECT_EQ(out.rgba, img.rgba);
            EXPECT_EQ(out.opaque, alpha == 255);
        }
    }
}

TEST(PackedPicture, ASizeOtherThanTheOneAskedForIsRefusedFromTheHeader) {
    // A header grown to 16384 x 16384 over data of 4 x 4: refused as the
    // wrong size, with no buffer sized from it.
    const Bytes file = sized(packed(picture(4, 4, 255)), 16384, 16384);
    plat::Image out;
    std::string err;
    ASSERT_EQ(plat::readPicture(file.data(), file.size(), out, err, 4, 4),
              plat::PictureRead::WrongSize);
    EXPECT_EQ(out.w, 16384);
    EXPECT_EQ(out.h, 16384);
    EXPECT_TRUE(out.rgba.empty());
}

struct BrokenCase {
    const char* name;
    Bytes (*make)(Bytes good);
    const char* says;
};

class PackedPictureRefuses : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(PackedPictureRefuses, SaysWhatIsWrong) {
    const BrokenCase& c = GetParam();
    const Bytes bad = c.make(packed(picture(6, 5, 255)));
    plat::Image out;
    std::string err;
    EXPECT_EQ(plat::readPicture(bad.data(), bad.size(), out, err), plat::PictureRead::Broken);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_TRUE(out.rgba.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PackedPictureRefuses,
    ::testing::Values(
        BrokenCase{"empty", [](Bytes) { return Bytes{}; }, "not a PNG file or a packed picture"},
        BrokenCase{"neitherKind", [](Bytes g) { return (g[1] = 'X', g); },
                   "not a PNG file or a packed picture"},
        BrokenCase{"cutInHeader", [](Bytes g) { return Bytes(g.begin(), g.begin() + 12); },
                   "ends inside its header, at byte 12"},
        BrokenCase{"zeroWidth", [](Bytes g) { return sized(g, 0, 5); }, "out of range"},
        BrokenCase{"huge", [](Bytes g) { return sized(g, 1u << 15, 1u << 15); }, "out of range"},
        BrokenCase{"fewerPixels", [](Bytes g) { return sized(g, 6, 6); },
                   "holds 120 bytes, expected 144"},
        BrokenCase{"noFrame", [](Bytes g) { return Bytes(g.begin(), g.begin() + 24); },
                   "at byte 24 is not a zstd frame"},
        BrokenCase{"unknownFlag", [](Bytes g) { return (g[16] |= 2, g); },
                   "flags at byte 16 (3) are not known"},
        BrokenCase{"cutInData", [](Bytes g) { return (g.pop_back(), g); }, "cut short"},
        BrokenCase{"trailingBytes", [](Bytes g) { return (g.push_back(0), g.push_back(0), g); },
                   "2 bytes follow the pixel data"},
        BrokenCase{"damagedData", [](Bytes g) { return (g[g.size() - 6] ^= 0x5a, g); },
                   "the file is damaged: its CRC-32 at byte 20 does not match"},
        // The opacity flag is under the check: cleared or set by damage,
        // the file is refused rather than drawn blended or copied wrongly.
        BrokenCase{"opacityFlipped", [](Bytes g) { return (g[16] ^= 1, g); },
                   "the file is damaged"},
        BrokenCase{"undecodableUnderItsCrc", undecodable, "the pixel data does not decompress"}),
    [](const auto& info) { return std::string(info.param.name); });

// The renderer's texture of a packed picture, decompressed straight into
// the texture's memory (one texture) or through the picture (several parts),
// draws what a texture of the decoded picture draws: its see-through pixel
// blended, or every pixel copied when it is opaque. A picture of another
// size or with damaged data makes no texture and says why.
class PackedPictureTexture : public render_test::OffscreenTest {
protected:
    void SetUp() override { open(48, 16); }
    plat::Image drawn(plat::TextureId t) {
        r->clear(plat::Color{200, 0, 0, 255});
        r->drawTexture(t, {}, plat::RectF{0, 0, 37, 11}, 1, render_test::kWhite);
        return read();
    }
};

TEST_F(PackedPictureTexture, DrawsAsTheDecodedPictureDoes) {
    for (int maxW : {0, 16}) {
        for (uint8_t alpha : {uint8_t(255), uint8_t(0), uint8_t(100)}) {
            SCOPED_TRACE("widest texture " + std::to_string(maxW) + ", alpha " +
                         std::to_string(alpha));
            r->limitTextureSize(maxW, 0);
            const plat::Image img = picture(37, 11, alpha);
            const Bytes file = packed(img);
            plat::TextureId fromFile =
                r->createTextureFromPicture(file.data(), file.size(), 37, 11, err);
            ASSERT_NE(fromFile, -1) << err;
            EXPECT_EQ(r->textureParts(fromFile), maxW ? 3 : 1);
            plat::TextureId fromImage = r->createTextureFromImage(img, err);
            ASSERT_NE(fromImage, -1) << err;
            EXPECT_EQ(drawn(fromFile).rgba, drawn(fromImage).rgba);
            r->destroyTexture(fromFile);
            r->destroyTexture(fromImage);
        }
    }
}

TEST_F(PackedPictureTexture, AnotherSizeOrDamagedDataMakesNoTexture) {
    const Bytes good = packed(picture(37, 11, 255));
    EXPECT_EQ(r->createTextureFromPicture(good.data(), good.size(), 36, 11, err), -1);
    EXPECT_NE(err.find("is 37x11, not 36x11"), std::string::npos) << err;
    const Bytes damaged = undecodable(good);  // past the checks: the decompressor finds it
    EXPECT_EQ(r->createTextureFromPicture(damaged.data(), damaged.size(), 37, 11, err), -1);
    EXPECT_NE(err.find("does not decompress"), std::string::npos) << err;
}

}  // namespace
