// Text that comes from outside the game (paths, tokens of an input script or
// of the game data, what a video's libraries say), made safe to write: one
// event is one line of the trace or of the terminal, whatever bytes it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// The text on one line: the control characters (below 0x20, DEL, and the C1
// controls U+0080..U+009F in UTF-8) are written as \n, \r, \t or \xHH, so a
// newline cannot start a line of its own, nor an escape byte steer the
// terminal. Everything else is kept as it is.
inline std::string oneLine(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1 = c == 0xc2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9f;
        if (c >= 0x20 && c != 0x7f && !c1) {
            out += char(c);
            continue;
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            for (size_t k = 0; k < (c1 ? 2u : 1u); ++k) {
                const auto b = static_cast<unsigned char>(text[i + k]);
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 15];
            }
            if (c1) ++i;
        }
    }
    return out;
}

// At most this many bytes of a token are shown in a message.
inline constexpr size_t kShownTokenBytes = 64;

// A token from outside, quoted for a message: "TOKEN" on one line; a longer
// one is cut after kShownTokenBytes bytes and its length said:
// "aaaa..." (10485760 bytes).
inline std::string quotedToken(std::string_view token) {
    if (token.size() <= kShownTokenBytes) return "\"" + oneLine(token) + "\"";
    size_t cut = kShownTokenBytes;
    while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xc0) == 0x80)
        --cut;  // not inside a character
    return "\"" + oneLine(token.substr(0, cut)) + "...\" (" + std::to_string(token.size()) +
           " bytes)";
}

}  // namespace eng
