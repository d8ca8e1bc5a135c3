#include "tools/placeholder_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace art {

namespace {

constexpr int kBorder = 2;
constexpr int kMaxFontSize = 24;
constexpr int kReadableFontSize = 9;
constexpr int kMinFontSize = 6;
constexpr int64_t kMaxPixels = int64_t(64) << 20;

uint32_t nameHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

plat::Color hsv(float hue, float sat, float val) {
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
    float m = val - c;
    auto byte = [m](float v) { return uint8_t(std::lround((v + m) * 255)); };
    return plat::Color{byte(r), byte(g), byte(b), 255};
}

// What one frame says. Each part has a rank; when space runs out the parts
// with the lowest rank go first (the state also shows in the colours).
struct Words {
    std::string name, caption, frame, lang, state;
};

enum Rank { kState = 1, kCaption = 2, kName = 3, kLang = 4, kFrame = 5 };

Words wordsFor(const PlaceholderStrip& s, int frame) {
    int local = s.framesPerLanguage > 0 ? frame % s.framesPerLanguage : frame;
    Words w{s.sprite, s.caption, "frame " + std::to_string(frame), "", ""};
    if (s.framesPerLanguage > 0) w.lang = "lang " + std::to_string(frame / s.framesPerLanguage);
    if (s.button && local <= 1) w.state = local == 0 ? "normal" : "hovered";
    return w;
}

struct Layout {
    int fontSize = 0;  // 0: no text
    int minRank = 0;   // parts ranked below this are left out
    int packing = 0;   // 0: frame, lang, state on lines of their own; 1: frame and lang
                       // share a line; 2: all three share one
    bool numberOnly = false;
};

std::vector<std::string> linesFor(const Words& w, const Layout& l, int frame) {
    if (l.numberOnly) return {std::to_string(frame)};
    std::vector<std::string> lines;
    auto add = [&](const std::string& text, int rank) {
        if (!text.empty() && rank >= l.minRank) lines.push_back(text);
    };
    auto join = [](const std::string& a, const std::string& b) {
        return a.empty() ? b : b.empty() ? a : a + "  " + b;
    };
    add(w.name, kName);
    add(w.caption, kCaption);
    std::string lang = l.minRank <= kLang ? w.lang : "";
    std::string state = l.minRank <= kState ? w.state : "";
    if (l.packing == 0) {
        add(w.frame, kFrame);
        add(lang, kLang);
        add(state, kState);
    } else if (l.packing == 1) {
        add(join(w.frame, lang), kFrame);
        add(state, kState);
    } else {
        add(join(join(w.frame, lang), state), kFrame);
    }
    return lines;
}

bool fits(plat::Renderer& r, plat::FontId f, const std::vector<std::string>& lines, int w, int h) {
    if (f == -1 || lines.empty()) return false;
    if (int(lines.size()) * r.textHeight(f, "X") > h) return false;
    for (const std::string& l : lines)
        if (r.textWidth(f, l) > w) return false;
    return true;
}

// Picks the layout for the whole strip, measured on the widest words it will
// show: the most parts at a readable size, then the largest font.
Layout chooseLayout(plat::Renderer& r, const PlaceholderStrip& s) {
    int perBlock = s.framesPerLanguage > 0 ? s.framesPerLanguage : s.frames;
    int hovered = s.framesPerLanguage > 0 ? s.framesPerLanguage + 1 : 1;
    Words worst = wordsFor(s, s.button && perBlock >= 2 ? hovered : s.frames - 1);
    worst.frame = "frame " + std::to_string(s.frames - 1);
    int availW = s.w - 2 * kBorder - 2, availH = s.h - 2 * kBorder - 2;
    for (int minSize : {kReadableFontSize, kMinFontSize}) {
        for (int minRank = kState; minRank <= kFrame; ++minRank) {
            Layout best;
            for (int packing = 0; packing <= 2; ++packing) {
                for (int size = kMaxFontSize; size > std::max(minSize - 1, best.fontSize); --size) {
                    Layout l{size, minRank, packing, false};
                    if (fits(r, r.defaultFont(size), linesFor(worst, l, 0), availW, availH)) {
                        best = l;
                        break;
                    }
                }
            }
            if (best.fontSize) return best;
        }
    }
    // Very small boxes: just the frame number, over the border if need be.
    std::string number = std::to_string(s.frames - 1);
    for (int size = kMaxFontSize; size >= kMinFontSize; --size) {
        plat::FontId f = r.defaultFont(size);
        if (f != -1 && r.textWidth(f, number) <= s.w && r.textHeight(f, number) <= s.h)
            return {size, 0, 0, true};
    }
    return {r.defaultFont(kMinFontSize) == -1 ? 0 : kMinFontSize, 0, 0, true};
}

// A see-through frame: the border (and, for a tint, a translucent fill) with
// the caption on a small opaque tag in the top left corner. The inside keeps
// alpha 0 (outline) or a low alpha (tint), so what lies under it shows.
void drawSeeThrough(plat::Renderer& r, const PlaceholderStrip& s, const std::string& tag,
                    plat::Color border, plat::Color ink) {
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
        r.fillRect(
            {e, e, float(std::min(tw + 4, s.w - 2 * edge)), float(std::min(th, s.h - 2 * edge))},
            border);
        r.drawText(f, tag, e + 2, e, plat::HAlign::Left, plat::VAlign::Top, ink);
        return;
    }
}

}  // namespace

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

    uint32_t hash = nameHash(s.sprite);
    float hue = float(hash % 360);
    const plat::Color fills[2] = {hsv(hue, 0.55f, 0.42f), hsv(hue, 0.30f, 0.88f)};
    const plat::Color borders[2] = {hsv(hue, 0.60f, 0.18f), plat::Color{255, 214, 0, 255}};
    const plat::Color inks[2] = {plat::Color{255, 255, 255, 255}, plat::Color{0, 0, 0, 255}};

    r.setOutputSize(s.w, s.h);
    r.setTarget(-1);
    if (r.outputWidth() != s.w || r.outputHeight() != s.h) {
        err = what + ": renderer output cannot be resized to " + std::to_string(s.w) + "x" +
              std::to_string(s.h);
        return false;
    }
    Layout layout = chooseLayout(r, s);
    plat::FontId font = layout.fontSize ? r.defaultFont(layout.fontSize) : -1;

    out.w = s.frames * s.w;
    out.h = s.h;
    out.rgba.assign(size_t(out.w) * size_t(out.h) * 4, 0);
    plat::Image frameImg;
    for (int f = 0; f < s.frames; ++f) {
        int local = s.framesPerLanguage > 0 ? f % s.framesPerLanguage : f;
        int look = (s.button && local == 1) ? 1 : 0;
        if (s.look != PlaceholderStrip::Look::Box) {
            std::string tag = s.caption.empty() ? s.sprite : s.caption;
            if (s.framesPerLanguage > 0) tag += "  lang " + std::to_string(f / s.framesPerLanguage);
            const plat::Color outlines[2] = {hsv(hue, 0.85f, 0.95f), plat::Color{255, 214, 0, 255}};
            drawSeeThrough(r, s, tag, outlines[look], plat::Color{0, 0, 0, 255});
        } else {
            r.clear(borders[look]);
            r.fillRect({float(kBorder), float(kBorder), float(s.w - 2 * kBorder),
                        float(s.h - 2 * kBorder)},
                       fills[look]);
            std::vector<std::string> shown = linesFor(wordsFor(s, f), layout, f);
            if (font != -1) {
                int skip = r.textHeight(font, "X");
                float top = std::floor((s.h - float(shown.size() * skip)) / 2);
                for (size_t i = 0; i < shown.size(); ++i)
                    r.drawText(font, shown[i], s.w / 2.0f, top + float(i * skip),
                               plat::HAlign::Center, plat::VAlign::Top, inks[look]);
            }
        }
        if (!r.readPixels(frameImg) || frameImg.w != s.w || frameImg.h != s.h) {
            err = what + ": cannot read back frame " + std::to_string(f);
            return false;
        }
        for (int y = 0; y < s.h; ++y)
            std::memcpy(out.rgba.data() + (size_t(y) * out.w + size_t(f) * s.w) * 4,
                        frameImg.rgba.data() + size_t(y) * s.w * 4, size_t(s.w) * 4);
    }
    return true;
}

}  // namespace art
