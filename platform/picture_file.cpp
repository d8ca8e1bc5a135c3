/*
 * Reads pictures from memory, either PNG or a packed form (a little-endian header followed by one
 * zstd frame of RGBA pixels), and writes the packed form. Reading a packed picture has two steps:
 * the header, sizes and CRC are checked without decompressing, then the pixels are decompressed
 * into a buffer sized from the checked header. The encoder sets the frame up to pass those same
 * checks. The zstd contexts are kept per thread and reused between calls.
 */
#include "platform/picture_file.h"

#include <libdeflate.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/png.h"

namespace plat {

namespace {

// The packer's compression level: the files come out smaller than PNG, and
// packing the game stays a matter of seconds (zstd decompresses as fast at
// every level).
constexpr int kPackedLevel = 9;

// Held as a thread_local, so it is freed when its thread ends. d is null if zstd could not
// allocate it, which users must check.
struct DecompressContext {
    ZSTD_DCtx* d = ZSTD_createDCtx();
    ~DecompressContext() { ZSTD_freeDCtx(d); }
};

// Lowest byte first whatever the machine's byte order: 258 is stored as 2, 1, 0, 0.
void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The CRC-32 over a packed picture: everything but the CRC's own bytes.
uint32_t packedCrc(const uint8_t* file, size_t len) {
    // The inner call's result seeds the outer one, so both ranges are summed as one run of bytes.
    return libdeflate_crc32(libdeflate_crc32(0, file, 20), file + kPackedHeaderBytes,
                            len - kPackedHeaderBytes);
}

struct CompressContext {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    ~CompressContext() { ZSTD_freeCCtx(c); }
};

}  // namespace

PictureRead readPicture(const void* data, size_t len, Image& out, std::string& err, int wantW,
                        int wantH) {
    switch (pictureHead(data, len).kind) {
        case PictureKind::Packed: return readPackedPicture(data, len, out, err, wantW, wantH);
        case PictureKind::Png: return readPngRgba(data, len, out, err, wantW, wantH);
        case PictureKind::Unknown: break;
    }
    err = "not a PNG file or a packed picture";
    return PictureRead::Broken;
}

// The checks build on each other, so their order matters. On Done, out.body points into data and
// owns nothing: data must outlive out.
PictureRead checkPackedPicture(const void* data, size_t len, PackedPixels& out, std::string& err,
                               int wantW, int wantH) {
    out = PackedPixels{};
    const PictureHead head = pictureHead(data, len);
    if (head.kind != PictureKind::Packed) {
        err = "not a packed picture";
        return PictureRead::Broken;
    }
    // Must come before bodyLen is computed: with len shorter than the header, that subtraction
    // would wrap to a huge size.
    if (!head.sized) {
        err = "the file ends inside its header, at byte " + std::to_string(len);
        return PictureRead::Broken;
    }
    const uint32_t w = head.w, h = head.h;
    if (PictureRead sized = checkPictureSize(w, h, wantW, wantH, out.w, out.h, err);
        sized != PictureRead::Done)
        return sized;
    const auto* file = static_cast<const uint8_t*>(data);
    const uint32_t flags = head.flags;
    // Refuses a file with any flag bit other than kPackedOpaque set.
    if (flags & ~kPackedOpaque) {
        err = "the header's flags at byte 16 (" + std::to_string(flags) + ") are not known";
        return PictureRead::Broken;
    }
    const size_t size = size_t(w) * h * 4;
    const uint8_t* body = file + kPackedHeaderBytes;
    const size_t bodyLen = len - kPackedHeaderBytes;
    const unsigned long long content = ZSTD_getFrameContentSize(body, bodyLen);
    if (content == ZSTD_CONTENTSIZE_ERROR || content == ZSTD_CONTENTSIZE_UNKNOWN) {
        err = "the pixel data at byte " + std::to_string(kPackedHeaderBytes) +
              " is not a zstd frame that says its size";
        return PictureRead::Broken;
    }
    // The frame must declare exactly the header's size: a 10 by 5 picture needs 10 * 5 * 4 = 200
    // bytes. Callers size their buffer from w and h.
    if (content != size) {
        err = "the pixel data holds " + std::to_string(content) + " bytes, expected " +
              std::to_string(size);
        return PictureRead::Broken;
    }
    // Finds where the frame ends without decompressing it. With 120 bytes of body and a frame of
    // 100, the next check reports 20 bytes that follow.
    const size_t frame = ZSTD_findFrameCompressedSize(body, bodyLen);
    if (ZSTD_isError(frame)) {
        err = std::string("the pixel data is cut short (") + ZSTD_getErrorName(frame) + ")";
        return PictureRead::Broken;
    }
    if (frame != bodyLen) {
        err = std::to_string(bodyLen - frame) + " bytes follow the pixel data, at byte " +
              std::to_string(kPackedHeaderBytes + frame);
        return PictureRead::Broken;
    }
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION  // the fuzzer's bytes reach the decompressor
    if (packedCrc(file, len) != head.crc) {
        err = "the file is damaged: its CRC-32 at byte 20 does not match";
        return PictureRead::Broken;
    }
#endif
    out.body = body;
    out.bodyLen = bodyLen;
    out.w = int(w);
    out.h = int(h);
    out.opaque = flags & kPackedOpaque;
    return PictureRead::Done;
}

// dst must have room for w * h * 4 bytes, and p should come from a checkPackedPicture that
// returned Done. On failure dst may already be partly written.
bool decompressPackedPicture(const PackedPixels& p, uint8_t* dst, std::string& err) {
    static thread_local DecompressContext zstd;
    if (!zstd.d) {
        err = "no memory to decompress the pixel data";
        return false;
    }
    const size_t size = size_t(p.w) * size_t(p.h) * 4;
    const size_t got = ZSTD_decompressDCtx(zstd.d, dst, size, p.body, p.bodyLen);
    // A frame that decompresses without error but to fewer bytes is refused too, as "short".
    if (ZSTD_isError(got) || got != size) {
        err = std::string("the pixel data does not decompress (") +
              (ZSTD_isError(got) ? ZSTD_getErrorName(got) : "short") + ")";
        return false;
    }
    return true;
}

// When the check refuses the file, out has no pixels but carries whatever size the check had
// stored.
PictureRead readPackedPicture(const void* data, size_t len, Image& out, std::string& err, int wantW,
                              int wantH) {
    PackedPixels packed;
    const PictureRead read = checkPackedPicture(data, len, packed, err, wantW, wantH);
    if (read != PictureRead::Done) {
        out = Image{};
        out.w = packed.w;
        out.h = packed.h;
        return read;
    }
    // Decompresses into a local buffer, so a failure here leaves out as the caller passed it.
    std::vector<uint8_t> pixels(size_t(packed.w) * size_t(packed.h) * 4);
    if (!decompressPackedPicture(packed, pixels.data(), err)) return PictureRead::Broken;
    out.w = packed.w;
    out.h = packed.h;
    out.opaque = packed.opaque;
    out.rgba = std::move(pixels);
    return PictureRead::Done;
}

// out is empty after every failure; it receives the file once that is complete.
bool encodePackedPicture(const Image& img, std::vector<uint8_t>& out, std::string& err) {
    out.clear();
    if (!checkImage(img, "encodePackedPicture", err)) return false;
    static thread_local CompressContext zstd;
    // The worst-case size for this input, so compression cannot run out of room; the surplus is
    // cut off afterwards.
    const size_t bound = ZSTD_compressBound(img.rgba.size());
    std::vector<uint8_t> file(kPackedHeaderBytes + bound);
    std::memcpy(file.data(), kPackedSignature, 8);
    putLe32(file.data() + 8, uint32_t(img.w));
    putLe32(file.data() + 12, uint32_t(img.h));
    putLe32(file.data() + 16,
            allOpaque(img.rgba.data(), img.w, img.h, img.w * 4) ? kPackedOpaque : 0);
    size_t n = 0;
    // The context is reused, so settings from an earlier call are reset first. zstd's own checksum
    // is off because the header's CRC covers the body; the content size is on because
    // checkPackedPicture refuses a frame without it. If any step fails, n stays 0 and the error
    // below is reported.
    if (zstd.c && !ZSTD_isError(ZSTD_CCtx_reset(zstd.c, ZSTD_reset_session_and_parameters)) &&
        !ZSTD_isError(ZSTD_CCtx_setParameter(zstd.c, ZSTD_c_compressionLevel, kPackedLevel)) &&
        !ZSTD_isError(ZSTD_CCtx_setParameter(zstd.c, ZSTD_c_checksumFlag, 0)) &&
        !ZSTD_isError(ZSTD_CCtx_setParameter(zstd.c, ZSTD_c_contentSizeFlag, 1)))
        n = ZSTD_compress2(zstd.c, file.data() + kPackedHeaderBytes, bound, img.rgba.data(),
                           img.rgba.size());
    if (n == 0 || ZSTD_isError(n)) {
        err = "encodePackedPicture: the " + std::to_string(img.w) + "x" + std::to_string(img.h) +
              " picture does not compress";
        return false;
    }
    file.resize(kPackedHeaderBytes + n);
    // Comes last: the CRC covers the header's earlier fields and the body at its final length, so
    // both must be in place.
    putLe32(file.data() + 20, packedCrc(file.data(), file.size()));
    out = std::move(file);
    return true;
}

}  // namespace plat
