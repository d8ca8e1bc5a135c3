// Placeholder sprite pictures for the data build, while the real artwork is missing.
#pragma once

#include <string>

#include "platform/render.h"

namespace art {

struct PlaceholderStrip {
    std::string sprite;  // sprite name, printed on every frame
    int frames = 1, w = 64, h = 32;
    int framesPerLanguage = 0;  // 0: not a language block; else frames form 2 blocks of this size
    bool button =
        false;  // local frame 0 normal, 1 hovered (within the block when a language block)
    std::string caption;  // optional short human text (e.g. "Start"), printed too
    // How the frame is filled. Box: an opaque labelled box. Outline: a
    // coloured border around a transparent inside, the caption on a small tag
    // in the top left corner. Tint: a translucent fill inside a border, the
    // caption tagged the same way. Outlines and tints mark what lies under
    // them (highlights, selection bars, overlay backdrops) without hiding it.
    enum class Look { Box, Outline, Tint };
    Look look = Look::Box;
};

// The look a packer keyword names ("box", "outline", "tint"); false if none.
bool lookNamed(const std::string& word, PlaceholderStrip::Look& out);

// Draws a horizontal strip of s.frames frames of s.w x s.h with the given
// renderer (an Offscreen one; it may resize its output) and returns it in out.
// Each frame is a labelled box: sprite name, frame number, language and
// button state where they apply, and the caption. Returns false with err set
// when the request does not describe a drawable strip.
bool makePlaceholderStrip(plat::Renderer& r, const PlaceholderStrip& s, plat::Image& out,
                          std::string& err);

}  // namespace art
