// The game's picture files: PNG, or the packer's own packed pictures.
//
// A packed picture is the picture's RGBA pixels as they lie in memory,
// compressed with zstd, which decompresses several times faster than a
// PNG's deflate stream inflates; the packer writes every picture it packs
// this way. The file:
//
//   bytes 0-7    the signature 89 'P' 'I' 'X' 0d 0a 1a 0a
//   bytes 8-11   the width in pixels, little-endian
//   bytes 12-15  the height in pixels, little-endian
//   bytes 16-19  flags, little-endian: 1, every pixel's alpha is 255; no
//                other bit is set
//   bytes 20-23  the CRC-32 (PNG's and zlib's) of bytes 0-19 followed by
//                bytes 24 to the end, little-endian
//   bytes 24-    one zstd frame holding the width x height pixels, 4 bytes
//                each (R, G, B, A), row by row from the top, that says its
//                content size; nothing after it
//
// The check covers the file as it lies on disk, a few KiB for most
// pictures, rather than the pixels it unpacks to, and the opacity flag is
// under it: reading a packed picture touches its pixels once, as they are
// decompressed.
//
// readPicture reads either kind; both readers are safe to call from any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render.h"

namespace plat {

enum class PictureRead {
    Done,         // out holds the picture
    Unsupported,  // a PNG of a kind the fast reader leaves to the general reader
    Broken,       // not a sound picture file; err says what is wrong and where
    WrongSize,    // its header gives another size than the one asked for: out.w x out.h
};

enum class PictureKind { Unknown, Png, Packed };

// The bytes of a picture file that say its kind and size.
constexpr size_t kPictureHeadBytes = 24;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kPackedSignature[8] = {0x89, 'P', 'I', 'X', '\r', '\n', 0x1a, '\n'};
constexpr size_t kPackedHeaderBytes = 24;
constexpr uint32_t kPackedOpaque = 1;  // the flag: every alpha is 255

// What a picture file's first bytes say: its kind (from its signature)
// and, when its header is all there, its size.
struct PictureHead {
    PictureKind kind = PictureKind::Unknown;
    bool sized = false;
    uint32_t w = 0, h = 0;
    uint32_t flags = 0, crc = 0;  // a packed picture's, when sized
};

// The head of the picture file whose first n bytes these are (at most
// kPictureHeadBytes are looked at). Needs nothing but itself
// (platform/picture_head.cpp): the game data's checks use it alone.
PictureHead pictureHead(const void* head, size_t n);

// The rule for the size a header gives, before anything is sized from it:
// WrongSize when wantW > 0 and it is not wantW x wantH (outW x outH then
// the header's, held within int), Broken when a side is 0 or over 2^24 or
// the picture over 2^28 pixels (err says so), else Done.
PictureRead checkPictureSize(uint32_t w, uint32_t h, int wantW, int wantH, int& outW, int& outH,
                             std::string& err);

// Reads a picture file of either kind (readPngRgba for a PNG). With
// wantW > 0, a picture whose header is not wantW x wantH is refused from
// its header alone, before anything is sized from it.
PictureRead readPicture(const void* data, size_t len, Image& out, std::string& err, int wantW = 0,
                        int wantH = 0);

// Reads a packed picture, as readPicture does.
PictureRead readPackedPicture(const void* data, size_t len, Image& out, std::string& err,
                              int wantW = 0, int wantH = 0);

// A packed picture's pixel data, checked, not yet decompressed: it points
// into the file's bytes.
struct PackedPixels {
    const uint8_t* body = nullptr;
    size_t bodyLen = 0;
    int w = 0, h = 0;     // WrongSize: the size its header gives
    bool opaque = false;  // every alpha is 255
};

// readPackedPicture in two steps, so that the pixels can go straight where
// they are kept: everything about the file is checked first (Done, or
// another answer as readPackedPicture gives it), then the pixels are
// decompressed into dst, w * h * 4 bytes, rows one after the other; false
// if the data turns out damaged.
PictureRead checkPackedPicture(const void* data, size_t len, PackedPixels& out, std::string& err,
                               int wantW = 0, int wantH = 0);
bool decompressPackedPicture(const PackedPixels& p, uint8_t* dst, std::string& err);

// Writes img as a packed picture.
bool encodePackedPicture(const Image& img, std::vector<uint8_t>& out, std::string& err);

}  // namespace plat
