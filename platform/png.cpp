/*
 * Turns PNG bytes into RGBA pixels and RGBA pixels into PNG bytes or files, with libdeflate doing
 * the compression and the checksums. Reading walks the chunks, gathers the compressed data into
 * one buffer, inflates it in one call, then undoes the row filters from the top down, since a row
 * may depend on the one above. The same pass over the rows finds out whether the picture is
 * opaque. Writing goes the other way: the image is checked, its rows are laid out with a filter
 * byte each, compressed, and wrapped in chunks. Failures are reported through err.
 */
#include "platform/png.h"

#include <libdeflate.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Owns one libdeflate decompressor. The allocation can fail and leave d null, so d is tested
// before use.
struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() {
        if (d) libdeflate_free_decompressor(d);
    }
};

// The alpha byte of an RGBA pixel read as one 32-bit word in memory order.
const uint32_t kAlpha = [] {
    // Built from bytes so that the mask suits either byte order: 0xff000000 on a little-endian
    // machine, 0x000000ff on a big-endian one.
    const uint8_t bytes[4] = {0, 0, 0, 0xff};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}();

// The bitwise AND of `pixels` RGBA pixels, each read as one 32-bit word.
uint32_t andOfPixels(const uint8_t* p, size_t pixels) {
    // All ones changes nothing in an AND, so an empty row gives all ones and counts as opaque.
    uint32_t all = 0xffffffffu;
    size_t x = 0;
#if defined(__SSE2__)
    __m128i acc = _mm_set1_epi32(-1);
    for (; x + 4 <= pixels; x += 4)
        acc = _mm_and_si128(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * x)));
    // Folds the four lanes into one: first the two halves are ANDed together, then the two
    // neighbours, which leaves the AND of all four in the lowest lane.
    acc = _mm_and_si128(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
    acc = _mm_and_si128(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
    all = uint32_t(_mm_cvtsi128_si32(acc));
#endif
    // Takes the pixels left over from the groups of four (of 10, the last 2), or the whole row
    // without SSE2.
    for (; x < pixels; ++x) {
        uint32_t px;
        std::memcpy(&px, p + 4 * x, 4);
        all &= px;
    }
    return all;
}

// Picks whichever of left (a), upper (b) and upper-left (c) lies nearest to a + b - c. With a=10,
// b=20, c=12 the distances are 8, 2 and 6, so b is chosen. The order of the comparisons settles
// ties and is fixed by the PNG format; changing it would garble pixels.
int paeth(int a, int b, int c) {
    int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Unfilters one row of n bytes of bpp bytes a pixel from src into dst (which
// may lie before src in the same buffer: every byte is read before the byte
// of dst at its place is written). prev is the row above, unfiltered, or null.
bool unfilter(int type, const uint8_t* src, uint8_t* dst, const uint8_t* prev, size_t n,
              size_t bpp) {
    switch (type) {
        // memmove, not memcpy: when a row is unfiltered in place, src and dst overlap.
        case 0: std::memmove(dst, src, n); return true;
        case 1:
            // Adds the byte one pixel to the left, already unfiltered in dst, so the loop must run
            // forwards. Sums wrap modulo 256, as in every filter here.
            for (size_t x = 0; x < n; ++x) dst[x] = uint8_t(src[x] + (x >= bpp ? dst[x - bpp] : 0));
            return true;
        case 2: {
            if (!prev) {
                std::memmove(dst, src, n);
                return true;
            }
            size_t x = 0;
#if defined(__SSE2__)
            // Sixteen bytes at a time is possible because this filter depends only on the row
            // above, not on bytes just written. Each block of src is loaded before dst is stored,
            // which keeps the overlap in place harmless.
            for (; x + 16 <= n; x += 16) {
                __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
                __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_add_epi8(s, u));
            }
#endif
            for (; x < n; ++x) dst[x] = uint8_t(src[x] + prev[x]);
            return true;
        }
        case 3:
            for (size_t x = 0; x < n; ++x) {
                // The sum is formed in int, so it keeps its ninth bit: 255 and 255 average to 255.
                // A missing left or upper neighbour counts as 0.
                int a = x >= bpp ? dst[x - bpp] : 0, b = prev ? prev[x] : 0;
                dst[x] = uint8_t(src[x] + ((a + b) >> 1));
            }
            return true;
        case 4:
            if (!prev) {  // on the first row the upper neighbours are 0: the left one wins
                for (size_t x = 0; x < n; ++x)
                    dst[x] = uint8_t(src[x] + (x >= bpp ? dst[x - bpp] : 0));
                return true;
            }
#if defined(__SSE2__)
            if (bpp == 4) {
                // The four channels of a pixel at once, in 16-bit lanes; ties
                // go to the left, then the upper, then the upper-left neighbour.
                const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(0xff);
                // a and c are the left and upper-left pixels, 0 before the first pixel of the row.
                // Each turn needs the pixel the last one produced, so pixels go one by one and
                // only their channels run in parallel.
                __m128i a = zero, c = zero;
                for (size_t x = 0; x + 4 <= n; x += 4) {
                    uint32_t sv, bv;
                    std::memcpy(&sv, src + x, 4);
                    std::memcpy(&bv, prev + x, 4);
                    __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(bv)), zero);
                    // The same distances as in paeth, before their signs are dropped: b - c, a -
                    // c, and their sum, which is a + b - 2c. The sum can reach 510 either way,
                    // hence the 16-bit lanes.
                    __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
                    __m128i pc = _mm_add_epi16(pa, pb);
                    pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
                    pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
                    pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
                    __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
                    __m128i isA = _mm_cmpeq_epi16(pa, least), isB = _mm_cmpeq_epi16(pb, least);
                    // Chooses between b and c first, then lets a override, so that a tie ends in
                    // the same order as in paeth.
                    __m128i pred = _mm_or_si128(_mm_and_si128(isB, b), _mm_andnot_si128(isB, c));
                    pred = _mm_or_si128(_mm_and_si128(isA, a), _mm_andnot_si128(isA, pred));
                    __m128i s = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(sv)), zero);
                    // The mask makes the sum wrap: 200 + 100 = 300 becomes 44. Without it the pack
                    // below would saturate to 255.
                    a = _mm_and_si128(_mm_add_epi16(s, pred), low);
                    uint32_t px = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(a, zero)));
                    std::memcpy(dst + x, &px, 4);
                    c = b;
                }
                return true;
            }
#endif
            for (size_t x = 0; x < n; ++x) {
                int a = x >= bpp ? dst[x - bpp] : 0, c = x >= bpp ? prev[x - bpp] : 0;
                dst[x] = uint8_t(src[x] + paeth(a, prev[x], c));
            }
            return true;
        default: return false;
    }
}

}  // namespace

PictureRead readPngRgba(const void* data, size_t len, Image& out, std::string& err, int wantW,
                        int wantH) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || len < 8 || std::memcmp(p, kPngSignature, 8) != 0) {
        err = "not a PNG file";
        return PictureRead::Broken;
    }
    uint32_t w = 0, h = 0;
    size_t bpp = 0;
    bool header = false;
    std::vector<uint8_t> z;
    for (size_t at = 8;;) {
        // A chunk takes at least 12 bytes: length, type and checksum. at never passes len, because
        // each length is checked before at moves on, so this subtraction cannot wrap.
        if (len - at < 12) {
            err = "the file ends inside the chunk at byte " + std::to_string(at);
            return PictureRead::Broken;
        }
        uint32_t n = be32(p + at);
        const uint8_t* type = p + at + 4;
        const uint8_t* body = p + at + 8;
        // Compared by subtraction, since adding a length read from the file to at could overflow
        // where size_t has 32 bits.
        if (n > len - at - 12) {
            err = "the chunk at byte " + std::to_string(at) + " runs past the end of the file";
            return PictureRead::Broken;
        }
        // The checksum covers the 4 type bytes and the body but not the length field, so it starts
        // at type and runs for n + 4 bytes.
        if (libdeflate_crc32(0, type, size_t(n) + 4) != be32(body + n)) {
            err = "the chunk at byte " + std::to_string(at) + " fails its checksum";
            return PictureRead::Broken;
        }
        std::string name(reinterpret_cast<const char*>(type), 4);
        if (!header && name != "IHDR") {
            err = "the first chunk is not the header";
            return PictureRead::Broken;
        }
        at += size_t(n) + 12;
        if (name == "IHDR") {
            if (header || n != 13) {
                err = "the header chunk is malformed";
                return PictureRead::Broken;
            }
            header = true;
            w = be32(body);
            h = be32(body + 4);
            int headerW = 0, headerH = 0;
            // On WrongSize, out carries the header's size and no pixels. The other failures of
            // this function leave out as it was, since it is otherwise filled only at the very
            // end.
            if (PictureRead sized = checkPictureSize(w, h, wantW, wantH, headerW, headerH, err);
                sized != PictureRead::Done) {
                if (sized == PictureRead::WrongSize) out = Image{headerW, headerH, {}};
                return sized;
            }
            // 8 bits, RGB or RGBA, deflate, adaptive filters, no interlacing.
            if (body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 || body[11] != 0 ||
                body[12] != 0)
                return PictureRead::Unsupported;
            bpp = body[9] == 6 ? 4 : 3;
        } else if (name == "IDAT") {
            // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are
            // joined before inflating.
            z.insert(z.end(), body, body + n);
        } else if (name == "IEND") {
            break;
        } else if (name == "tRNS" || !(type[0] & 0x20)) {
            // Bit 0x20 is set in a lower-case letter, which marks a chunk that a reader may skip:
            // gAMA is passed over, PLTE ends up here.
            return PictureRead::Unsupported;  // a transparent colour, a palette or another critical
                                              // chunk
        }
    }
    if (z.empty()) {
        err = "there is no image data";
        return PictureRead::Broken;
    }
    // One decompressor per thread, reused from picture to picture: calls on different threads
    // never share its working state.
    static thread_local Decompressor inflater;
    if (!inflater.d) {
        err = "no memory to inflate the image data";
        return PictureRead::Broken;
    }
    const size_t rowIn = size_t(w) * bpp, rowOut = size_t(w) * 4;
    // Each row has one filter byte in front. A 3x2 RGBA picture inflates to 2 * (12 + 1) = 26
    // bytes and ends as 24.
    const size_t rawSize = size_t(h) * (rowIn + 1);
    // RGBA rows unfilter in place into the front of the inflated data; RGB
    // rows are inflated apart and widened into the picture.
    std::vector<uint8_t> pixels;
    pixels.resize(bpp == 4 ? rawSize : size_t(h) * rowOut);
    std::vector<uint8_t> raw(bpp == 4 ? 0 : rawSize);
    uint8_t* inflated = bpp == 4 ? pixels.data() : raw.data();
    size_t got = 0;
    libdeflate_result r =
        libdeflate_zlib_decompress(inflater.d, z.data(), z.size(), inflated, rawSize, &got);
    // Because got is passed in, libdeflate reports a stream that ends early as a success with a
    // smaller count, so the count has to be compared as well.
    if (r != LIBDEFLATE_SUCCESS || got != rawSize) {
        err = r == LIBDEFLATE_SUCCESS || r == LIBDEFLATE_SHORT_OUTPUT
                  ? "the image data holds " + std::to_string(got) + " bytes, expected " +
                        std::to_string(rawSize)
              : r == LIBDEFLATE_INSUFFICIENT_SPACE ? "the image data holds more than its rows"
                                                   : "the image data does not inflate";
        return PictureRead::Broken;
    }
    std::vector<uint8_t> row(bpp == 4 ? 0 : rowIn), prevRow(bpp == 4 ? 0 : rowIn);
    // Whether every alpha is 255, gathered row by row while the row is at hand.
    uint32_t all = 0xffffffffu;
    for (uint32_t y = 0; y < h; ++y) {
        // For RGBA in place, row y is read from y + 1 bytes beyond where it is written. Writing
        // therefore never reaches a filter byte or pixel that is still to be read.
        const uint8_t* src = inflated + size_t(y) * (rowIn + 1);
        uint8_t* dst = pixels.data() + size_t(y) * rowOut;
        bool ok = bpp == 4 ? unfilter(src[0], src + 1, dst, y ? dst - rowOut : nullptr, rowIn, 4)
                           : unfilter(src[0], src + 1, row.data(), y ? prevRow.data() : nullptr,
                                      rowIn, 3);
        if (!ok) {
            err = "row " + std::to_string(y) + " has the unknown filter " + std::to_string(src[0]);
            return PictureRead::Broken;
        }
        // Stops scanning once some alpha has lost a bit. It must run after unfilter, as filtered
        // bytes are only differences. RGB rows never touch all, so such pictures come out opaque.
        if (bpp == 4 && (all & kAlpha) == kAlpha) all &= andOfPixels(dst, w);
        if (bpp == 3) {
            for (uint32_t x = 0; x < w; ++x) {
                std::memcpy(dst + 4 * size_t(x), row.data() + 3 * size_t(x), 3);
                dst[4 * size_t(x) + 3] = 255;
            }
            // The row just unfiltered becomes the row above for the next one; the older buffer is
            // overwritten in full.
            std::swap(row, prevRow);
        }
    }
    pixels.resize(size_t(h) * rowOut);  // shrinking keeps the allocation: no copy
    out.w = int(w);
    out.h = int(h);
    out.rgba = std::move(pixels);
    out.opaque = (all & kAlpha) == kAlpha;
    return PictureRead::Done;
}

// Stops at the first row holding an alpha below 255. Only w * 4 bytes of each row are read, so
// padding up to pitch does not count.
bool allOpaque(const uint8_t* rgba, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y)
        if ((andOfPixels(rgba + size_t(y) * size_t(pitch), size_t(w)) & kAlpha) != kAlpha)
            return false;
    return true;
}

bool checkImage(const Image& img, const char* what, std::string& err) {
    // Sides are tested before they are multiplied: a negative one converted to size_t would become
    // a huge number.
    if (img.w <= 0 || img.h <= 0) {
        err = std::string(what) + ": image size " + std::to_string(img.w) + "x" +
              std::to_string(img.h) + " is empty";
        return false;
    }
    if (img.rgba.size() != size_t(img.w) * size_t(img.h) * 4) {
        err = std::string(what) + ": " + std::to_string(img.w) + "x" + std::to_string(img.h) +
              " image has " + std::to_string(img.rgba.size()) + " bytes, expected " +
              std::to_string(size_t(img.w) * size_t(img.h) * 4);
        return false;
    }
    return true;
}

namespace {

void putBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* body, size_t n) {
    putBe32(out, uint32_t(n));
    // Remembers where the type begins, as an index rather than a pointer, because the inserts may
    // reallocate out.
    size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body, body + n);
    putBe32(out, libdeflate_crc32(0, out.data() + at, n + 4));
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

bool encodePng(const Image& img, std::vector<uint8_t>& out, std::string& err) {
    // out is emptied first and filled only after compression has succeeded, so a failure leaves it
    // empty.
    out.clear();
    if (!checkImage(img, "encodePng", err)) return false;
    // RGBA, 8 bits, every row unfiltered: readPngRgba inflates such rows
    // straight into place, and the game's flat-coloured pictures come out
    // smaller this way than with the usual adaptive filters.
    const size_t row = size_t(img.w) * 4, rows = size_t(img.h);
    std::vector<uint8_t> raw(rows * (row + 1));
    for (size_t y = 0; y < rows; ++y) {
        raw[y * (row + 1)] = 0;
        std::memcpy(&raw[y * (row + 1) + 1], img.rgba.data() + y * row, row);
    }
    std::unique_ptr<libdeflate_compressor, CompressorFree> c(libdeflate_alloc_compressor(9));
    // Without a compressor, the buffer and zn are both 0 and the check below reports the failure.
    // The bound makes z large enough for any outcome.
    std::vector<uint8_t> z(c ? libdeflate_zlib_compress_bound(c.get(), raw.size()) : 0);
    size_t zn =
        c ? libdeflate_zlib_compress(c.get(), raw.data(), raw.size(), z.data(), z.size()) : 0;
    // The upper limit is the largest length a PNG chunk may have, 2^31 - 1, as all the data goes
    // into a single IDAT.
    if (zn == 0 || zn > size_t(INT32_MAX)) {
        err = "encodePng: the " + std::to_string(img.w) + "x" + std::to_string(img.h) +
              " picture does not compress";
        return false;
    }
    out.assign(kPngSignature, kPngSignature + 8);
    std::vector<uint8_t> header;
    putBe32(header, uint32_t(img.w));
    putBe32(header, uint32_t(img.h));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filters, no interlace
    putChunk(out, "IHDR", header.data(), header.size());
    putChunk(out, "IDAT", z.data(), zn);
    putChunk(out, "IEND", nullptr, 0);
    return true;
}

bool savePng(const Image& img, const std::string& path, std::string& err) {
    std::vector<uint8_t> png;
    // The picture is encoded in memory before the file is opened, so a bad image does not truncate
    // an existing file. Checking here first puts the path into the message.
    if (!checkImage(img, ("savePng " + path).c_str(), err) || !encodePng(img, png, err))
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        err = "savePng " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Saved at once, because fclose may change errno.
    int why = errno;
    // Buffered bytes may reach the disk only now, so a failing close means a failed save. An
    // earlier write error keeps its own reason.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (!ok) err = "savePng " + path + ": " + std::strerror(why);
    return ok;
}

}  // namespace plat
