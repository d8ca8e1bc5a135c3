// A fast reader for the game's pictures: PNG files of 8 bits per channel,
// RGBA or RGB, not interlaced, decoded straight into RGBA (the zlib stream
// inflated in one go, the rows unfiltered in place). Any other kind of PNG
// is left to decodePng. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>

#include "platform/render.h"

namespace plat {

enum class PngRead {
    Done,         // out holds the picture
    Unsupported,  // a PNG of a kind this reader leaves to decodePng
    Broken,       // not a sound PNG file; err says what is wrong and where
};

PngRead readPngRgba(const void* data, size_t len, Image& out, std::string& err);

}  // namespace plat
