// The SDL renderer's text: fonts through SDL_ttf, the system's default font,
// and rendered lines kept in a cache and tinted as they are drawn.
#include "platform/render.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_check.h"
#include "platform/render_sdl_impl.h"

namespace plat {

namespace {

// Reaching this many lines empties the whole cache in textLine; ageTextCache normally removes
// lines sooner.
constexpr size_t kTextCacheLimit = 512;

// Gives one more line than there are newlines, empty ones included: "a\n" gives "a" and "", and an
// empty string gives one empty line. textHeight counts the same way.
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = s.find('\n', start);
        lines.push_back(s.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) return lines;
        start = nl + 1;
    }
}

// The font file, read only if it is a regular file like every other input
// (a FIFO or a device would stall or never end), or null with err saying
// what the path is.
SDL_RWops* openFontFile(const std::string& path, std::string& err) {
    int fd = openRegular(path, err);
    if (fd < 0) return nullptr;
    int flags = ::fcntl(fd, F_GETFL);
    // Reads through the stdio stream below expect a blocking descriptor, so the flag is cleared if
    // it was set.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* fp = ::fdopen(fd, "rb");
    if (!fp) {
        // The message is built before close, which may change errno.
        err = "cannot be read (" + std::string(std::strerror(errno)) + ")";
        ::close(fd);
        return nullptr;
    }
    // SDL_TRUE hands fp, and the descriptor under it, to the SDL_RWops. If that fails both are
    // still owned here, and fclose closes the two together.
    SDL_RWops* rw = SDL_RWFromFP(fp, SDL_TRUE);
    if (!rw) {
        err = std::string("cannot be read (") + SDL_GetError() + ")";
        std::fclose(fp);
    }
    return rw;
}

}  // namespace

// Pointers handed out by textLine are invalid after this.
void Renderer::Impl::clearTextCache() {
    for (auto& [k, c] : textCache) SDL_DestroyTexture(c.tex);
    textCache.clear();
}

void Renderer::Impl::ageTextCache() {
    for (auto it = textCache.begin(); it != textCache.end();) {
        // With frame at 10, a line last drawn in frame 9 stays and one from frame 8 goes.
        if (it->second.lastFrame + 1 < frame) {
            SDL_DestroyTexture(it->second.tex);
            it = textCache.erase(it);
        } else {
            ++it;
        }
    }
}

TTF_Font* Renderer::Impl::font(FontId f) const {
    auto it = fonts.find(f);
    return it == fonts.end() ? nullptr : it->second;
}

// Finds or renders one line, for measuring in drawText and again for drawing in draw. The pointer
// stays good while the entry is cached; adding other entries to an unordered_map does not move it.
const Renderer::Impl::CachedText* Renderer::Impl::textLine(FontId f, TTF_Font* font,
                                                           const std::string& line) {
    // The font number contains no newline, so the first one ends it and different pairs of font
    // and text cannot share a key.
    std::string key = std::to_string(f);
    key += '\n';
    key += line;
    auto it = textCache.find(key);
    if (it != textCache.end()) {
        it->second.lastFrame = frame;
        return &it->second;
    }
    // Emptying the cache in the middle of a frame loses no text: recorded commands look their line
    // up again when drawn.
    if (textCache.size() >= kTextCacheLimit) clearTextCache();
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(ren, s);
    CachedText c{tex, s->w, s->h, frame};
    SDL_FreeSurface(s);
    // A failure is not cached, so the next request for this line tries again.
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return &(textCache[key] = c);
}

FontId Renderer::loadFont(const std::string& path, int size, std::string& err) {
    Impl& m = *impl_;
    if (!m.ownTtf) {
        err = "loadFont " + path + ": text is unavailable (SDL_ttf did not start)";
        return -1;
    }
    if (size <= 0 || size > 1000) {
        err = "loadFont " + path + ": font size " + std::to_string(size) + " is out of range";
        return -1;
    }
    SDL_RWops* file = openFontFile(path, err);
    if (!file) {
        // openFontFile leaves only the reason in err; the call and path are put in front of it
        // here.
        err = "loadFont " + path + ": the font file " + err;
        return -1;
    }
    TTF_Font* f = TTF_OpenFontRW(file, 1, size);  // closes the file whatever happens
    if (!f) {
        err = "loadFont " + path + ": " + TTF_GetError();
        return -1;
    }
    FontId id = m.nextFont++;
    m.fonts[id] = f;
    return id;
}

FontId Renderer::defaultFont(int size) {
    Impl& m = *impl_;
    auto it = m.defaultFonts.find(size);
    // Failed sizes are remembered as -1 too, so they are not tried again.
    if (it != m.defaultFonts.end()) return it->second;
    // The file is looked up once for all sizes: after that either its path or the error is set.
    if (m.defaultFontFile.empty() && m.defaultFontError.empty())
        m.defaultFontFile = fontFile(kDefaultFontPattern, m.defaultFontError);
    std::string err = m.defaultFontError;
    FontId f = -1;
    if (!m.defaultFontFile.empty()) {
        f = loadFont(m.defaultFontFile, size, err);
        if (f == -1) err = std::string("the match for ") + kDefaultFontPattern + ": " + err;
    }
    if (f == -1 && !m.fontErrorReported) {
        std::fprintf(stderr, "renderer: default font unavailable, text will not be drawn: %s\n",
                     err.c_str());
        m.fontErrorReported = true;
    }
    m.defaultFonts[size] = f;
    return f;
}

int Renderer::textWidth(FontId f, const std::string& utf8) {
    TTF_Font* font = impl_->font(f);
    if (!font) return 0;
    int widest = 0;
    for (const std::string& line : splitLines(utf8)) {
        int w = 0, h = 0;
        // SDL_ttf measures without rendering, so asking for a width does not fill the cache.
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
    }
    return widest;
}

int Renderer::textHeight(FontId f, const std::string& utf8) {
    TTF_Font* font = impl_->font(f);
    if (!font || utf8.empty()) return 0;
    // Empty lines count: "a\n\nb" is three line skips high.
    int lines = 1 + int(std::count(utf8.begin(), utf8.end(), '\n'));
    return lines * TTF_FontLineSkip(font);
}

void Renderer::drawText(FontId f, const std::string& utf8, float x, float y, HAlign ha, VAlign va,
                        Color c) {
    Impl& m = *impl_;
    TTF_Font* font = m.font(f);
    if (!font || utf8.empty() || c.a == 0) return;
    std::vector<std::string> lines = splitLines(utf8);
    int skip = TTF_FontLineSkip(font);
    float top = y;
    if (va == VAlign::Middle) top -= float(lines.size() * skip) / 2;
    if (va == VAlign::Bottom) top -= float(lines.size() * skip);
    top = std::floor(top + 0.5f);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Nothing is drawn, but i still counts the line, so the ones below keep their places.
        if (lines[i].empty()) continue;
        const Impl::CachedText* t = m.textLine(f, font, lines[i]);
        if (!t) continue;
        float left = x;
        if (ha == HAlign::Center) left -= float(t->w) / 2;
        if (ha == HAlign::Right) left -= float(t->w);
        FrameCmd cmd;
        cmd.kind = FrameCmd::Text;
        cmd.id = f;
        cmd.dst = RectF{std::floor(left + 0.5f), top + float(i * skip), float(t->w), float(t->h)};
        cmd.color = c;
        cmd.text = lines[i];
        m.submit(std::move(cmd));
    }
}

}  // namespace plat
