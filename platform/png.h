// PNG files in and out.
//
// readPngRgba is a fast reader for pictures in PNG files of 8 bits
// per channel, RGBA or RGB, not interlaced, decoded straight into RGBA (the
// zlib stream inflated in one go, the rows unfiltered in place). It says
// which other kinds of PNG it leaves to the general reader: the renderer's
// createTextureFromPng, or decodePng. Safe to call from any thread.
//
// encodePng and savePng write RGBA PNG files whose rows are unfiltered, the
// kind readPngRgba reads fastest (the screenshots); decodePng reads any kind of PNG through
// SDL_image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_file.h"
#include "platform/render.h"

namespace plat {

// With wantW > 0, a picture whose header is not wantW x wantH is refused
// from its header alone, before anything is sized from it (whatever its
// kind: an Unsupported one is checked too).
PictureRead readPngRgba(const void* data, size_t len, Image& out, std::string& err, int wantW = 0,
                        int wantH = 0);

// Whether every pixel of w x h RGBA pixels, rows pitch bytes apart, has
// alpha 255.
bool allOpaque(const uint8_t* rgba, int w, int h, int pitch);

// Whether img holds w x h RGBA pixels; err says what is wrong, after what.
bool checkImage(const Image& img, const char* what, std::string& err);

bool encodePng(const Image& img, std::vector<uint8_t>& out, std::string& err);
bool savePng(const Image& img, const std::string& path, std::string& err);
bool decodePng(const void* data, size_t len, Image& out, std::string& err);

}  // namespace plat
