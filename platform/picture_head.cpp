// What a picture file's first bytes say, and the rule for the size they
// give (platform/picture_file.h).
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/picture_file.h"

namespace plat {

namespace {

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

// The kind needs only the first 8 bytes, the size all 24. With 8 to 23 bytes of a known kind, the
// kind is set and sized stays false, so w and h must not be used.
PictureHead pictureHead(const void* head, size_t n) {
    const auto* p = static_cast<const uint8_t*>(head);
    PictureHead ph;
    if (!p || n < 8) return ph;
    if (std::memcmp(p, kPackedSignature, 8) == 0) {
        ph.kind = PictureKind::Packed;
        if (n >= kPackedHeaderBytes) {
            ph.sized = true;
            ph.w = le32(p + 8);
            ph.h = le32(p + 12);
            ph.flags = le32(p + 16);
            ph.crc = le32(p + 20);
        }
    } else if (std::memcmp(p, kPngSignature, 8) == 0) {
        ph.kind = PictureKind::Png;
        // A PNG's width starts at byte 16: 8 bytes of signature, 4 of chunk length and 4 of chunk
        // type come first.
        if (n >= 24 && std::memcmp(p + 12, "IHDR", 4) == 0) {
            ph.sized = true;
            ph.w = be32(p + 16);
            ph.h = be32(p + 20);
        }
    }
    return ph;
}

PictureRead checkPictureSize(uint32_t w, uint32_t h, int wantW, int wantH, int& outW, int& outH,
                             std::string& err) {
    // This comes before the range check, so with wantW set a 0x0 header gives WrongSize, not
    // Broken, and err stays untouched.
    if (wantW > 0 && (w != uint32_t(wantW) || h != uint32_t(wantH))) {
        outW = int(std::min<uint32_t>(w, INT32_MAX));
        outH = int(std::min<uint32_t>(h, INT32_MAX));
        return PictureRead::WrongSize;
    }
    // The product is taken in 64 bits: 65536x65536 is 2^32, which 32 bits would wrap to 0 and let
    // through.
    if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24) ||
        uint64_t(w) * h > (uint64_t(1) << 28)) {
        err = "the picture's size " + std::to_string(w) + "x" + std::to_string(h) +
              " is out of range";
        return PictureRead::Broken;
    }
    return PictureRead::Done;
}

}  // namespace plat
