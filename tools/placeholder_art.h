// Placeholder sprite pictures for the data build, while the real artwork is missing.
#pragma once

#include <string>
#include <vector>

#include "platform/render.h"

namespace art {

// A named place drawn on every frame of a map's placeholder: where the
// player can click, before any highlight shows it.
struct PlaceholderArea {
    int x = 0, y = 0, w = 0, h = 0;
    std::string name;
};

struct PlaceholderStrip {
    std::string sprite;  // sprite name, printed on every frame when there is room
    int frames = 1, w = 64, h = 32;
    int framesPerLanguage = 0;  // 0: not a language block; else frames form 2 blocks of this size
    // The local frames (within the block when a language block) come in
    // pairs of one thing's normal and hovered states: even frames normal,
    // odd ones hovered, lit as every button is.
    bool button = false;
    // The human text (a button's glyph or word, a text's words). "A|B" gives
    // local frame 0 the caption A and local frame 1 the caption B (and so on,
    // round again when the frames outnumber the parts); the frames of
    // different parts are filled in different colours. In a caption "{0}"
    // stands for the frame's number within its block counted from 0, "{1}"
    // counted from 1 (a button's frames count in pairs): one caption numbers
    // every frame of a strip of like things.
    std::string caption;
    // The fill of each caption part's frames, where a colour carries meaning
    // (a right answer's green, a wrong one's red): one per part, in the
    // caption's order. Empty: every part takes a hue of its own from the
    // sprite's name.
    std::vector<plat::Color> colours = {};
    std::vector<int> emptyFrames = {};  // local frames left fully transparent
    // How the frame is filled. Box: an opaque labelled box. Outline: a
    // coloured border around a transparent inside, the caption on a small tag
    // in the top left corner. Tint: a translucent fill inside a border, the
    // caption tagged the same way. Outlines and tints mark what lies under
    // them (highlights, selection bars, overlay backdrops) without hiding it.
    enum class Look { Box, Outline, Tint };
    Look look = Look::Box;
    int captionSizeLimit = 0;  // > 0: the caption's font is at most this size (rows of buttons)
    std::vector<PlaceholderArea> areas = {};  // named places drawn on every frame (maps)
};

// The look a packer keyword names ("box", "outline", "tint"); false if none.
bool lookNamed(const std::string& word, PlaceholderStrip::Look& out);

// The colours a packer keyword lists, "#RRGGBB" parts split by '|' as a
// caption's are ("#3a8f3a|#b03030"); false if the text is not such a list.
bool coloursNamed(const std::string& text, std::vector<plat::Color>& out);

// What a box frame prints, most important first: the caption (wrapped over
// lines, or cut short with "..." when even one word does not fit), then the
// details line (language, frame, button state), then the sprite's name. A
// part that does not fit is left out, lowest first; the caption stays in
// every box that can hold one of its glyphs. Sizes are font sizes; 0: not shown.
struct PlaceholderLabel {
    int captionSize = 0;
    std::vector<std::string> caption;
    int detailSize = 0;
    std::string details;
    int nameSize = 0;
    std::string name;
    std::string languageTag;  // the corner tag of a language-framed frame ("lang 1", "1")
};

// The label of frame `frame` of the strip, laid out as makePlaceholderStrip
// draws it (the whole strip shares one layout, measured on its widest frame).
PlaceholderLabel placeholderLabel(plat::Renderer& r, const PlaceholderStrip& s, int frame);

// Draws a horizontal strip of s.frames frames of s.w x s.h with the given
// renderer (an Offscreen one; it may resize its output) and returns it in out.
// Each frame is a labelled box (see PlaceholderLabel), lighter when it is a
// hovered button frame, with a coloured language tag in the top right corner
// of a language-framed frame. Returns false with err set when the request
// does not describe a drawable strip.
bool makePlaceholderStrip(plat::Renderer& r, const PlaceholderStrip& s, plat::Image& out,
                          std::string& err);

}  // namespace art
