#include "tools/placeholder_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace art {

namespace {

constexpr int kBorder = 2;
constexpr int kMaxCaptionSize = 40;
constexpr int kMapCaptionSize = 20;  // a map's own caption stays small beside its areas
constexpr int kComfortableCaption = 16;
constexpr int kReadableCaption = 10;  // below this the caption stands alone
constexpr int kMinFontSize = 6;
constexpr int kDetailMin = 8, kDetailMax = 16;
constexpr int kNameMin = 8, kNameMax = 13;
// Limit for all frames of a strip together: 67108864 pixels, or 256 MiB at 4 bytes each. 16 frames
// of 2048x2048 reach it exactly and still pass.
constexpr int64_t kMaxPixels = int64_t(64) << 20;
const char* const kEllipsis = "\xe2\x80\xa6";

// 32-bit FNV-1a, with unsigned wraparound as part of the algorithm. A name gives the same value in
// every run, which keeps a sprite's colour stable between builds. The unsigned char loop variable
// stops bytes above 127 from being sign-extended.
uint32_t nameHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// Hue is in degrees and must not be negative; values of 360 or more wrap, so callers can add
// offsets freely. For example 380 becomes sector 0.33, a red with a third of the chroma in green.
plat::Color hsv(float hue, float sat, float val, uint8_t alpha = 255) {
    float c = val * sat;
    float hp = std::fmod(hue / 60.0f, 6.0f);
    float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    // Lifts all three channels equally, so the largest ends at val and the smallest at val * (1 -
    // sat).
    float m = val - c;
    auto byte = [m](float v) { return uint8_t(std::lround((v + m) * 255)); };
    return plat::Color{byte(r), byte(g), byte(b), alpha};
}

// The two languages' tag colours: blue for language 0, orange for language 1.
const plat::Color kLanguageTags[2] = {{30, 90, 220, 255}, {235, 110, 20, 255}};
const plat::Color kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};
const plat::Color kHoverBorder{255, 214, 0, 255};  // a hovered frame's yellow border

// c moved towards `to` by the share t (0: c itself, 1: to).
plat::Color mix(plat::Color c, plat::Color to, float t) {
    auto at = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
    return {at(c.r, to.r), at(c.g, to.g), at(c.b, to.b), c.a};
}

// What one caption part's frames are drawn in: a box's fill, a hovered
// box's lighter fill, a box's border, and an outline's or tint's border.
struct PartColours {
    plat::Color fill, lit, edge, outline;
};

PartColours partColours(const PlaceholderStrip& s, float hue, int part) {
    if (s.colours.empty()) {
        float h = hue + 120.0f * float(part);
        return {hsv(h, 0.55f, 0.42f), hsv(h, 0.30f, 0.88f), hsv(h, 0.60f, 0.18f),
                hsv(h, 0.85f, 0.95f)};
    }
    plat::Color c = s.colours[size_t(part)];
    return {c, mix(c, kWhite, 0.7f), mix(c, kBlack, 0.6f), c};
}

// Never returns an empty list: without a caption the sprite name is the one part. captionIndex
// relies on this for its modulo.
std::vector<std::string> captionParts(const PlaceholderStrip& s) {
    std::vector<std::string> parts;
    if (s.caption.empty()) return {s.sprite};
    size_t from = 0;
    for (;;) {
        size_t bar = s.caption.find('|', from);
        // For the last part bar is npos, and substr cuts the oversized count down to the rest of
        // the text. With "A|B" the first round takes "A" and sets from to 2, the second takes "B"
        // and ends the loop.
        parts.push_back(s.caption.substr(from, bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return parts;
}

// Position of a frame inside its language block; with blocks of 3, frame 4 is local frame 1.
// Outside language strips it is the frame itself.
int localFrame(const PlaceholderStrip& s, int frame) {
    return s.framesPerLanguage > 0 ? frame % s.framesPerLanguage : frame;
}

// Both languages show the same caption sequence because the index comes from the local frame. With
// "A|B" and blocks of 2, frame 3 is local 1 and shows "B".
int captionIndex(const PlaceholderStrip& s, int frame) {
    return localFrame(s, frame) % int(captionParts(s).size());
}

int blockSize(const PlaceholderStrip& s) {
    return s.framesPerLanguage > 0 ? s.framesPerLanguage : s.frames;
}

// The number "{0}" and "{1}" stand for in a local frame's caption: the
// frame's place in its block, or its pair's for a button's two states.
int numberOf(const PlaceholderStrip& s, int local) { return s.button ? local / 2 : local; }

// A caption part with its numbers filled in.
std::string numbered(const std::string& part, int number) {
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '{' && i + 2 < part.size() && (part[i + 1] == '0' || part[i + 1] == '1') &&
            part[i + 2] == '}') {
            out += std::to_string(number + (part[i + 1] - '0'));
            i += 2;
        } else {
            out.push_back(part[i]);
        }
    }
    return out;
}

std::string captionOf(const PlaceholderStrip& s, int frame) {
    int local = localFrame(s, frame);
    return numbered(captionParts(s)[size_t(captionIndex(s, frame))], numberOf(s, local));
}

// Every part of the caption with the largest number it takes: the widest
// text each part prints (the default font's digits are all as wide).
std::vector<std::string> widestCaptions(const PlaceholderStrip& s) {
    std::vector<std::string> parts = captionParts(s);
    std::vector<int> largest(parts.size(), -1);
    for (int local = 0; local < blockSize(s); ++local) {
        size_t part = size_t(local) % parts.size();
        largest[part] = std::max(largest[part], numberOf(s, local));
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < parts.size(); ++i)
        if (largest[i] >= 0) out.push_back(numbered(parts[i], largest[i]));
    return out;
}

bool captionVaries(const PlaceholderStrip& s) {
    return captionParts(s).size() > 1 || numbered(s.caption, 0) != s.caption;
}

bool emptyFrame(const PlaceholderStrip& s, int frame) {
    return std::find(s.emptyFrames.begin(), s.emptyFrames.end(), localFrame(s, frame)) !=
           s.emptyFrames.end();
}

std::string detailsFor(const PlaceholderStrip& s, int frame, bool withState) {
    std::string d;
    if (s.framesPerLanguage > 0) d = "lang " + std::to_string(frame / s.framesPerLanguage) + ", ";
    d += "frame " + std::to_string(frame);
    int local = localFrame(s, frame);
    if (withState && s.button) d += local % 2 == 0 ? ", normal" : ", hovered";
    return d;
}

// The height of a fixed "X" is used for every line of a size, so line spacing does not depend on
// the text. Returns 0 when the font is unavailable.
int lineHeight(plat::Renderer& r, int size) {
    plat::FontId f = r.defaultFont(size);
    return f == -1 ? 0 : r.textHeight(f, "X");
}

// Greedy word wrap; false when a single word is wider than maxW.
bool wrap(plat::Renderer& r, int size, const std::string& text, int maxW,
          std::vector<std::string>& lines) {
    lines.clear();
    plat::FontId f = r.defaultFont(size);
    if (f == -1) return false;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        std::string word = text.substr(i, j - i);
        i = j + 1;
        // Repeated, leading or trailing spaces yield empty words, which are dropped.
        if (word.empty()) continue;
        std::string wider = line.empty() ? word : line + " " + word;
        if (r.textWidth(f, wider) <= maxW) {
            line = wider;
            continue;
        }
        // If line was still empty, wider was this same word and has just failed the width test, so
        // this returns. The push below therefore never adds an empty line.
        if (r.textWidth(f, word) > maxW) return false;
        lines.push_back(line);
        line = word;
    }
    if (!line.empty()) lines.push_back(line);
    // Text without a single word counts as a failure, so a caller never gets true with nothing to
    // draw.
    return !lines.empty();
}

// The longest start of text (whole UTF-8 characters) that, with an ellipsis
// when cut, is at most maxW wide; empty when not even one character is.
std::string cutToWidth(plat::Renderer& r, int size, const std::string& text, int maxW) {
    plat::FontId f = r.defaultFont(size);
    if (f == -1) return "";
    if (r.textWidth(f, text) <= maxW) return text;
    std::string best;
    // Tries ever longer starts and keeps the last one that fits. The full text was already tried
    // above, so n stops short of it.
    for (size_t n = 1; n < text.size(); ++n) {
        // A byte of the form 10xxxxxx continues a UTF-8 character, so cutting in front of it would
        // split that character.
        if ((static_cast<unsigned char>(text[n]) & 0xc0) == 0x80) continue;
        std::string cut = text.substr(0, n);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (cut.empty()) continue;
        // A cut of one byte goes without the ellipsis, so a box with room for just one ASCII glyph
        // can still show it.
        std::string shown = n == 1 ? cut : cut + kEllipsis;
        if (r.textWidth(f, shown) > maxW) break;
        best = shown;
    }
    return best;
}

// One layout for the whole strip.
struct Plan {
    // A size of 0 leaves that part out. With captionSize 0 the box shows no text block at all,
    // just the language tag if there is one.
    int captionSize = 0, detailSize = 0, nameSize = 0;
    bool withState = false;
    bool cut = false;  // the caption is cut to one line (a box too small for it)
};

struct Room {
    int w = 0, h = 0;    // room for the text block
    int top = 0;         // y where the room starts
    bool atTop = false;  // the block sits at the top (a map) instead of the middle
};

// Sets size to the font size that belongs to the returned text, so callers must measure and draw
// with it. The tag may take at most half the frame's width: first "lang 1" is tried, then the bare
// number at size 8, then nothing.
std::string tagText(plat::Renderer& r, const PlaceholderStrip& s, int frame, int& size) {
    if (s.framesPerLanguage <= 0) return "";
    // A fifth of the shorter side, held between 8 and 16: a 64x32 frame gives 6 and so 8, a
    // 200x100 frame gives 20 and so 16.
    size = std::clamp(std::min(s.w, s.h) / 5, 8, 16);
    std::string lang = std::to_string(frame / s.framesPerLanguage);
    plat::FontId f = r.defaultFont(size);
    if (f == -1) return "";
    std::string full = "lang " + lang;
    if (r.textWidth(f, full) + 6 <= s.w / 2) return full;
    size = 8;
    f = r.defaultFont(size);
    if (f != -1 && r.textWidth(f, lang) + 4 <= s.w / 2) return lang;
    return "";
}

// Maps and room backgrounds print their label at the top, small, where the
// room's own pictures and the named areas leave it readable.
// A small picture of the room's shape is a background stretched over the
// room: its label stays smaller still, as the stretch magnifies it.
bool roomShaped(const PlaceholderStrip& s) { return s.w * 3 == s.h * 4 && s.w <= 320; }
bool atTop(const PlaceholderStrip& s) {
    return !s.areas.empty() || (s.w >= 1000 && s.h >= 700) || roomShaped(s);
}

// Depends on the strip alone, not on a frame, so planFits, labelFor and drawLabel all work with
// the same box.
Room roomFor(plat::Renderer& r, const PlaceholderStrip& s) {
    // A 64x32 frame leaves 56x26 starting at y 3. In tiny frames the values can go negative; then
    // no plan fits and choosePlan falls back to a cut caption.
    Room room{s.w - 2 * kBorder - 4, s.h - 2 * kBorder - 2, kBorder + 1, atTop(s)};
    int tagSize = 0;
    // The tag sits in the top right corner, so the text starts below it. Frames at least five
    // times as wide as high, such as 200x40, give up no height for it, nor do frames lower than
    // four tag lines.
    if (s.w < 5 * s.h && !tagText(r, s, 0, tagSize).empty()) {
        int tagH = lineHeight(r, tagSize);
        if (s.h >= 4 * tagH) {
            room.top += tagH;
            room.h -= tagH;
        }
    }
    // Tall boxes keep a band free at the top and the bottom, where the corner
    // tags of an outline or a tint laid over them sit (a rollover's "visited").
    if (room.h >= 120 && !room.atTop) {
        // 16 pixels off each end, so the block stays centred.
        room.top += 16;
        room.h -= 32;
    }
    return room;
}

// Three fifths of the caption, held between 8 and 16 but never larger than the caption: 20 gives
// 12, 10 gives 8, 40 gives 16, and a caption of 7 gives 7.
int detailSizeFor(int caption) {
    return std::min(caption, std::clamp(caption * 3 / 5, kDetailMin, kDetailMax));
}
int nameSizeFor(int caption) {
    return std::min(caption, std::clamp(caption / 2, kNameMin, kNameMax));
}

bool planFits(plat::Renderer& r, const PlaceholderStrip& s, const Room& room, const Plan& p) {
    std::vector<std::string> lines;
    int extra = 0;
    if (p.detailSize) {
        plat::FontId f = r.defaultFont(p.detailSize);
        if (f == -1) return false;
        // The widest details are those of the last frames and of hovered frames.
        int lastBlock = s.framesPerLanguage > 0 ? s.frames - s.framesPerLanguage : 0;
        for (int frame : {s.frames - 1, s.frames - 2, 1, lastBlock + 1})
            if (frame >= 0 && frame < s.frames &&
                r.textWidth(f, detailsFor(s, frame, p.withState)) > room.w)
                return false;
        extra += lineHeight(r, p.detailSize);
    }
    if (p.nameSize) {
        plat::FontId f = r.defaultFont(p.nameSize);
        if (f == -1 || r.textWidth(f, s.sprite) > room.w) return false;
        extra += lineHeight(r, p.nameSize);
    }
    for (const std::string& part : widestCaptions(s)) {
        if (!wrap(r, p.captionSize, part, room.w, lines)) return false;
        if (int(lines.size()) * lineHeight(r, p.captionSize) + extra > room.h) return false;
    }
    return true;
}

Plan choosePlan(plat::Renderer& r, const PlaceholderStrip& s) {
    Room room = roomFor(r, s);
    int maxCaption = atTop(s) ? kMapCaptionSize : kMaxCaptionSize;
    if (roomShaped(s)) maxCaption = kDetailMin;
    if (s.captionSizeLimit > 0) maxCaption = std::min(maxCaption, s.captionSizeLimit);
    bool ownName = !s.caption.empty();  // without a caption the name is the caption
    struct Parts {
        bool details, name, state;
    };
    const Parts sets[] = {{true, ownName, true},
                          {true, ownName, false},
                          {true, false, true},
                          {true, false, false},
                          {false, false, false}};
    // The most parts with a comfortable caption, then with a readable one,
    // then the caption alone. Where the caption is what tells the frames
    // apart (a score's number, a verdict), it keeps its largest size first,
    // at the cost of the name the frames share.
    const std::vector<int> leasts =
        captionVaries(s) ? std::vector<int>{maxCaption, kComfortableCaption, kReadableCaption}
                         : std::vector<int>{kComfortableCaption, kReadableCaption};
    for (int least : leasts) {
        for (const Parts& set : sets) {
            if (!set.details && least != kReadableCaption) continue;
            int floor = set.details ? std::min(least, maxCaption) : kMinFontSize;
            for (int size = maxCaption; size >= floor; --size) {
                Plan p{size, set.details ? detailSizeFor(size) : 0,
                       set.name ? nameSizeFor(size) : 0, set.state, false};
                if (planFits(r, s, room, p)) return p;
            }
        }
    }
    // Too small for the caption's words: its start on one line, over the
    // border if need be, at the largest size where at least one glyph fits.
    for (int size = maxCaption; size >= kMinFontSize; --size) {
        if (lineHeight(r, size) > s.h) continue;
        bool all = true;
        for (const std::string& part : widestCaptions(s))
            if (cutToWidth(r, size, part, s.w).empty()) all = false;
        if (all) return Plan{size, 0, 0, false, true};
    }
    return Plan{};
}

PlaceholderLabel labelFor(plat::Renderer& r, const PlaceholderStrip& s, const Plan& p, int frame) {
    PlaceholderLabel l;
    int tagSize = 0;
    l.languageTag = tagText(r, s, frame, tagSize);
    if (!p.captionSize) return l;
    const std::string caption = captionOf(s, frame);
    l.captionSize = p.captionSize;
    if (p.cut) {
        l.caption = {cutToWidth(r, p.captionSize, caption, s.w)};
    } else {
        wrap(r, p.captionSize, caption, roomFor(r, s).w, l.caption);
    }
    if (p.detailSize) {
        l.detailSize = p.detailSize;
        l.details = detailsFor(s, frame, p.withState);
    }
    if (p.nameSize) {
        l.nameSize = p.nameSize;
        l.name = s.sprite;
    }
    return l;
}

void drawLanguageTag(plat::Renderer& r, const PlaceholderStrip& s, int frame) {
    int size = 0;
    std::string tag = tagText(r, s, frame, size);
    // Also covers strips without language blocks, for which the tag is empty; the division by
    // framesPerLanguage below depends on that.
    if (tag.empty()) return;
    plat::FontId f = r.defaultFont(size);
    int tw = r.textWidth(f, tag) + 6, th = lineHeight(r, size);
    float x = float(s.w - kBorder - tw), y = float(kBorder);
    r.fillRect({x, y, float(tw), float(th)}, kLanguageTags[(frame / s.framesPerLanguage) % 2]);
    r.drawText(f, tag, x + 3, y, plat::HAlign::Left, plat::VAlign::Top, kWhite);
}

// Areas take the hue opposite the sprite's own, so they stand out from the box around them.
void drawAreas(plat::Renderer& r, const PlaceholderStrip& s, float hue) {
    const plat::Color fill = hsv(hue + 180, 0.25f, 0.95f), edge = hsv(hue + 180, 0.8f, 0.35f);
    for (const PlaceholderArea& a : s.areas) {
        float x = float(a.x), y = float(a.y), w = float(a.w), h = float(a.h);
        r.fillRect({x, y, w, h}, edge);
        // The edge colour stays visible as a 3 pixel rim. Areas are at least 8 pixels each way,
        // which leaves a fill of 2 or more.
        r.fillRect({x + 3, y + 3, w - 6, h - 6}, fill);
        std::vector<std::string> lines;
        // Takes the largest size at which the wrapped name fits inside the rim. If none does, the
        // area is drawn without its name.
        for (int size = kMaxCaptionSize; size >= kMinFontSize; --size) {
            if (!wrap(r, size, a.name, a.w - 10, lines)) continue;
            int lh = lineHeight(r, size);
            if (int(lines.size()) * lh > a.h - 8) continue;
            float top = std::floor(y + (h - float(int(lines.size()) * lh)) / 2);
            for (size_t i = 0; i < lines.size(); ++i)
                r.drawText(r.defaultFont(size), lines[i], x + w / 2, top + float(int(i) * lh),
                           plat::HAlign::Center, plat::VAlign::Top, kBlack);
            break;
        }
    }
}

void drawLabel(plat::Renderer& r, const PlaceholderStrip& s, const PlaceholderLabel& l,
               plat::Color ink) {
    if (!l.captionSize) return;
    int capH = lineHeight(r, l.captionSize);
    int total = int(l.caption.size()) * capH;
    if (l.detailSize) total += lineHeight(r, l.detailSize);
    if (l.nameSize) total += lineHeight(r, l.nameSize);
    Room room = roomFor(r, s);
    // A cut caption may be taller than the room, which makes the offset negative and lets it reach
    // over the border. In an untagged frame 10 high, the room is 4 high from y 3, so a line of 10
    // starts at 0.
    float y = room.atTop ? float(room.top) : std::floor(room.top + (room.h - total) / 2.0f);
    if (total > s.h) y = std::floor((s.h - total) / 2.0f);
    float cx = s.w / 2.0f;
    for (const std::string& line : l.caption) {
        r.drawText(r.defaultFont(l.captionSize), line, cx, y, plat::HAlign::Center,
                   plat::VAlign::Top, ink);
        y += float(capH);
    }
    if (l.detailSize) {
        r.drawText(r.defaultFont(l.detailSize), l.details, cx, y, plat::HAlign::Center,
                   plat::VAlign::Top, ink);
        y += float(lineHeight(r, l.detailSize));
    }
    if (l.nameSize)
        r.drawText(r.defaultFont(l.nameSize), l.name, cx, y, plat::HAlign::Center,
                   plat::VAlign::Top, ink);
}

// A see-through frame: the border (and, for a tint, a translucent fill) with
// the caption on a small opaque tag, in the top left corner for an outline
// and in the bottom left one for a tint, so that a hover outline over a
// selected row leaves both tags readable. The inside keeps alpha 0
// (outline) or a low alpha (tint), so what lies under it shows.
void drawSeeThrough(plat::Renderer& r, const PlaceholderStrip& s, const std::string& tag,
                    plat::Color border) {
    int edge = std::max(1, std::min({3, s.w / 8, s.h / 8}));
    plat::Color inside{0, 0, 0, 0};
    if (s.look == PlaceholderStrip::Look::Tint) inside = {border.r, border.g, border.b, 64};
    r.clear(inside);
    float w = float(s.w), h = float(s.h), e = float(edge);
    r.fillRect({0, 0, w, e}, border);
    r.fillRect({0, h - e, w, e}, border);
    r.fillRect({0, 0, e, h}, border);
    r.fillRect({w - e, 0, e, h}, border);
    if (tag.empty()) return;
    for (int size = 12; size >= kMinFontSize; --size) {
        plat::FontId f = r.defaultFont(size);
        if (f == -1) return;
        int tw = r.textWidth(f, tag), th = r.textHeight(f, tag);
        if (size > kMinFontSize && (tw + 4 > s.w - 2 * edge || th > s.h - 2 * edge)) continue;
        float tagH = float(std::min(th, s.h - 2 * edge));
        float top = s.look == PlaceholderStrip::Look::Tint ? h - e - tagH : e;
        r.fillRect({e, top, float(std::min(tw + 4, s.w - 2 * edge)), tagH}, border);
        r.drawText(f, tag, e + 2, top, plat::HAlign::Left, plat::VAlign::Top, kBlack);
        return;
    }
}

}  // namespace

// The match is exact and case-sensitive; out keeps its old value when the result is false.
bool lookNamed(const std::string& word, PlaceholderStrip::Look& out) {
    if (word == "box")
        out = PlaceholderStrip::Look::Box;
    else if (word == "outline")
        out = PlaceholderStrip::Look::Outline;
    else if (word == "tint")
        out = PlaceholderStrip::Look::Tint;
    else
        return false;
    return true;
}

bool coloursNamed(const std::string& text, std::vector<plat::Color>& out) {
    std::vector<plat::Color> colours;
    for (size_t from = 0;; ++from) {
        size_t bar = std::min(text.find('|', from), text.size());
        std::string part = text.substr(from, bar - from);
        if (part.size() != 7 || part[0] != '#' ||
            part.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return false;
        auto byte = [&part](size_t at) {
            return uint8_t(std::stoi(part.substr(at, 2), nullptr, 16));
        };
        colours.push_back({byte(1), byte(3), byte(5), 255});
        if (bar == text.size()) break;
        from = bar;
    }
    out = std::move(colours);
    return true;
}

// Does none of the checks of makePlaceholderStrip: the strip should be one it accepts, and frame
// must lie between 0 and frames - 1.
PlaceholderLabel placeholderLabel(plat::Renderer& r, const PlaceholderStrip& s, int frame) {
    return labelFor(r, s, choosePlan(r, s), frame);
}

bool makePlaceholderStrip(plat::Renderer& r, const PlaceholderStrip& s, plat::Image& out,
                          std::string& err) {
    std::string what = "placeholder '" + s.sprite + "'";
    if (s.sprite.empty()) {
        err = "placeholder: sprite name is empty";
        return false;
    }
    if (s.frames < 1 || s.w < 1 || s.h < 1 || int64_t(s.frames) * s.w * s.h > kMaxPixels ||
        s.w > 16384 || s.h > 16384) {
        err = what + ": " + std::to_string(s.frames) + " frames of " + std::to_string(s.w) + "x" +
              std::to_string(s.h) + " is not a drawable strip";
        return false;
    }
    if (s.framesPerLanguage < 0 ||
        (s.framesPerLanguage > 0 && s.frames != 2 * s.framesPerLanguage)) {
        err = what + ": " + std::to_string(s.frames) + " frames do not form 2 language blocks of " +
              std::to_string(s.framesPerLanguage);
        return false;
    }
    if (size_t parts = captionParts(s).size(); !s.colours.empty() && s.colours.size() != parts) {
        auto counted = [](size_t n, const std::string& word) {
            return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
        };
        err = what + ": " + counted(s.colours.size(), "colour") + " for a caption of " +
              counted(parts, "part") + " (one colour a part)";
        return false;
    }
    for (int local : s.emptyFrames)
        if (local < 0 || local >= blockSize(s)) {
            err = what + ": empty frame " + std::to_string(local) + " is not one of the " +
                  std::to_string(blockSize(s)) + " frames of " +
                  (s.framesPerLanguage > 0 ? "a language block" : "the strip");
            return false;
        }
    for (const PlaceholderArea& a : s.areas)
        if (a.w < 8 || a.h < 8 || a.x < 0 || a.y < 0 || a.x + a.w > s.w || a.y + a.h > s.h) {
            err = what + ": area \"" + a.name + "\" at " + std::to_string(a.x) + " " +
                  std::to_string(a.y) + " of " + std::to_string(a.w) + "x" + std::to_string(a.h) +
                  " does not lie inside the " + std::to_string(s.w) + "x" + std::to_string(s.h) +
                  " frame";
            return false;
        }

    uint32_t hash = nameHash(s.sprite);
    float hue = float(hash % 360);
    const plat::Color inks[2] = {kWhite, kBlack};

    r.setOutputSize(s.w, s.h);
    r.setTarget(-1);
    if (r.outputWidth() != s.w || r.outputHeight() != s.h) {
        err = what + ": renderer output cannot be resized to " + std::to_string(s.w) + "x" +
              std::to_string(s.h);
        return false;
    }
    Plan plan = choosePlan(r, s);

    out.w = s.frames * s.w;
    out.h = s.h;
    out.rgba.assign(size_t(out.w) * size_t(out.h) * 4, 0);
    plat::Image frameImg;
    for (int f = 0; f < s.frames; ++f) {
        int local = localFrame(s, f);
        int look = (s.button && local % 2 == 1) ? 1 : 0;
        // Frames that mean different things (the caption's parts) differ in
        // colour as well as in words.
        const PartColours part = partColours(s, hue, captionIndex(s, f));
        if (emptyFrame(s, f)) {
            r.clear({0, 0, 0, 0});
        } else if (s.look != PlaceholderStrip::Look::Box) {
            drawSeeThrough(r, s, captionOf(s, f), look ? kHoverBorder : part.outline);
        } else {
            const plat::Color fill = look ? part.lit : part.fill;
            r.clear(look ? kHoverBorder : part.edge);
            r.fillRect({float(kBorder), float(kBorder), float(s.w - 2 * kBorder),
                        float(s.h - 2 * kBorder)},
                       fill);
            drawAreas(r, s, hue);
            drawLabel(r, s, labelFor(r, s, plan, f), inks[look]);
        }
        if (!emptyFrame(s, f)) drawLanguageTag(r, s, f);
        if (!r.readPixels(frameImg) || frameImg.w != s.w || frameImg.h != s.h) {
            err = what + ": cannot read back frame " + std::to_string(f);
            return false;
        }
        // A box is opaque: its text and areas are blended onto an opaque
        // fill, whose alpha the blending may round to 254 here and there.
        if (s.look == PlaceholderStrip::Look::Box && !emptyFrame(s, f))
            for (size_t a = 3; a < frameImg.rgba.size(); a += 4) frameImg.rgba[a] = 255;
        for (int y = 0; y < s.h; ++y)
            std::memcpy(out.rgba.data() + (size_t(y) * out.w + size_t(f) * s.w) * 4,
                        frameImg.rgba.data() + size_t(y) * s.w * 4, size_t(s.w) * 4);
    }
    return true;
}

}  // namespace art
