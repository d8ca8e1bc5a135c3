// What a picture file's first bytes say (platform/picture_file.h).
#include <cstring>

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
        }
    } else if (std::memcmp(p, kPngSignature, 8) == 0) {
        ph.kind = PictureKind::Png;
        if (n >= 24 && std::memcmp(p + 12, "IHDR", 4) == 0) {
            ph.sized = true;
            ph.w = be32(p + 16);
            ph.h = be32(p + 20);
        }
    }
    return ph;
}

}  // namespace plat
