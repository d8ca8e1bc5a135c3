/*
 * Turns line-based game text into a GameData value, and throws LoadError naming path and line at
 * the first parse fault. run() checks the header line, then picks a handler by the first word of
 * each further line; the handlers share the current tokens, the line counter and the half-built
 * result. Names become indices during reading, so code, sprites, objects and layers must precede
 * the lines that use them. Just parents and the first room may be named early; finish() resolves
 * those. Free functions below translate event kinds, look assets up by name and compare a
 * picture's header with the expected size.
 */
#include "engine/gamedata.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/error.h"
#include "engine/files.h"
#include "engine/outside_text.h"
#include "platform/picture_file.h"

namespace eng {

namespace {

// Indexed by the numeric value of EventKind, in both directions, so the order here must match the
// enum. The strings are also the exact, case-sensitive words that event lines use.
const char* const kEventNames[kEventKindCount] = {
    "PreCreate", "Create",    "Step",    "Draw",   "MouseLeftReleased", "MouseEnter", "MouseLeave",
    "KeyPress",  "RoomStart", "RoomEnd", "GameEnd"};

// Folds case one byte at a time, for layer names, which are matched without regard to case.
std::string lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

using Token = DataToken;

// Single-use reader: run() moves the result out at the end, so a second run on the same instance
// would have nothing sensible to work on.
class Parser {
public:
    Parser(const std::string& text, const std::string& path) : text_(text), path_(path) {}

    GameData run();

private:
    // Reports at the line read last. This fits while a handler works on its own line; checks made
    // after the whole text is read need failAt with a remembered line.
    [[noreturn]] void fail(const std::string& what) const {
        throw LoadError(path_ + ":" + std::to_string(line_) + ": " + what);
    }
    [[noreturn]] void failAt(int line, const std::string& what) const {
        throw LoadError(path_ + ":" + std::to_string(line) + ": " + what);
    }

    // Skips blank and comment-only lines, so after true there is at least one token and toks_[0]
    // may be read unchecked.
    bool nextLine();  // fills toks_, false at the end
    // The reference points into toks_ and dies at the next nextLine() call.
    const std::string& word(size_t i, const char* what);
    std::string name(size_t i, const char* what);
    int integer(size_t i, const char* what, long long lo, long long hi);
    double number(size_t i, const char* what, double lo = -1e9, double hi = 1e9);
    bool flag(size_t i, const char* what);
    // The count includes the keyword itself: "code 0 main" has three tokens.
    void expectCount(size_t n, const char* form);

    void header();
    void game();
    void extension();
    void code();
    void sprite();
    void font();
    void object();
    void room();
    void finish();

    // Held by reference, so the caller's string must outlive the parser; nextLine() also takes
    // views straight into it.
    const std::string& text_;
    std::string path_;
    size_t pos_ = 0;
    int line_ = 0;
    std::vector<Token> toks_;
    GameData g_;

    // Each maps a name to its position in the matching vector of g_. For objects that position is
    // the declared index, not the order of appearance.
    std::unordered_map<std::string, int> spriteByName_, objectByName_, roomByName_, fontByName_;
    std::map<std::string, int> assetLine_;              // every asset name, for clashes with rooms
    std::vector<std::pair<int, std::string>> parents_;  // object index, parent name
    // One set for the whole text, not one per room, so an instance id used in one room can't be
    // used again in another.
    std::set<int> instanceIds_;
    // Rooms come after the game line or before it, so the name and its line are kept until
    // finish() can look the room up.
    std::string firstRoomName_;
    int firstRoomLine_ = 0;
    int gameLine_ = 0;
    bool sawGame_ = false;
};

bool Parser::nextLine() {
    toks_.clear();
    while (pos_ < text_.size()) {
        // Counted before the line is tokenized, so skipped lines count too and errors show the
        // number an editor would show.
        ++line_;
        size_t end = text_.find('\n', pos_);
        if (end == std::string::npos) end = text_.size();
        std::string_view ln(text_.data() + pos_, end - pos_);
        // On a last line without a newline this lands one past the end of the text, which the loop
        // condition accepts as finished.
        pos_ = end + 1;
        toks_ = tokenizeDataLine(ln, path_, line_);
        if (!toks_.empty()) return true;
    }
    return false;
}

// Index 0 is the keyword, so arguments start at 1. Asking past the last token is how a handler
// finds out that a line is too short.
const std::string& Parser::word(size_t i, const char* what) {
    if (i >= toks_.size()) fail(std::string("missing ") + what);
    return toks_[i].text;
}

// Returns a copy, so the result survives a later nextLine(). Quoted tokens are accepted as well;
// that is how an empty string can get here and why it is tested for.
std::string Parser::name(size_t i, const char* what) {
    const std::string& s = word(i, what);
    if (s.empty() || s.size() > 200) fail(std::string("bad ") + what + " " + quotedToken(s));
    // Iterating as unsigned char keeps isalnum within its defined range for bytes above 127.
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_'))
            fail(std::string("bad ") + what + " " + quotedToken(s) +
                 ": only letters, digits and _ are allowed");
    return s;
}

// Reads an optional sign and 1 to 12 decimal digits, then checks the inclusive range lo..hi. "-42"
// sets neg, builds 4 then 42, and yields -42; "+", "4.5" and "0x10" are refused.
int Parser::integer(size_t i, const char* what, long long lo, long long hi) {
    const std::string& s = word(i, what);
    size_t k = 0;
    bool neg = false;
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) neg = s[k++] == '-';
    // Twelve digits reach at most 999999999999, which long long holds, so the loop below can't
    // overflow. Leading zeros count towards the limit.
    if (k == s.size() || s.size() - k > 12) fail(std::string("bad ") + what + " " + quotedToken(s));
    long long v = 0;
    for (; k < s.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(s[k])))
            fail(std::string("bad ") + what + " " + quotedToken(s));
        v = v * 10 + (s[k] - '0');
    }
    if (neg) v = -v;
    if (v < lo || v > hi)
        fail(std::string(what) + " " + s + " out of range " + std::to_string(lo) + ".." +
             std::to_string(hi));
    // The narrowing loses nothing as long as callers pass bounds that fit an int; keep to that
    // when adding a call.
    return static_cast<int>(v);
}

// Accepts what strtod accepts, exponents included, provided it consumes the entire token: "1.5x"
// stops before the x and is refused. Both bounds are inclusive.
double Parser::number(size_t i, const char* what, double lo, double hi) {
    const std::string& s = word(i, what);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // isfinite turns away "inf", "nan" and overflow such as 1e999. NaN has to be caught here,
    // since both comparisons of the range check below would be false for it.
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v))
        fail(std::string("bad ") + what + " " + quotedToken(s));
    if (v < lo || v > hi)
        fail(std::string(what) + " " + (s.size() > kShownTokenBytes ? quotedToken(s) : s) +
             " out of range");
    return v;
}

// Written as 0 or 1 in the data; words such as "true" fail in integer().
bool Parser::flag(size_t i, const char* what) { return integer(i, what, 0, 1) != 0; }

void Parser::expectCount(size_t n, const char* form) {
    if (toks_.size() != n) fail(std::string("expected: ") + form);
}

void Parser::header() {
    if (!nextLine()) failAt(1, "empty file: expected the line \"ios 1\"");
    if (toks_.size() != 2 || toks_[0].text != "ios") fail("expected the line \"ios 1\" first");
    // Compared as text, so "01" is refused too.
    if (toks_[1].text != "1")
        fail("unsupported format version " + toks_[1].text + " (this engine reads 1)");
}

// Reads key and value pairs in free order. A bare "game" line passes here, and finish() then
// rejects it for lacking a first room.
void Parser::game() {
    if (sawGame_) fail("a second \"game\" line");
    sawGame_ = true;
    gameLine_ = line_;
    for (size_t i = 1; i < toks_.size(); i += 2) {
        const std::string& k = toks_[i].text;
        if (i + 1 >= toks_.size()) fail("missing value after " + k);
        if (k == "speed")
            g_.speed = integer(i + 1, "game speed", 1, 1000);
        else if (k == "first_room") {
            firstRoomName_ = name(i + 1, "room name");
            firstRoomLine_ = line_;
        } else
            fail("unknown game setting " + quotedToken(k));
    }
}

void Parser::extension() {
    // An empty name doubles as "no extension yet"; this works because name() refuses empty names.
    if (!g_.extensionName.empty()) fail("a second extension");
    if (toks_.size() < 3 || toks_[2].text != "functions")
        fail("expected: extension NAME functions F1 F2 ...");
    g_.extensionName = name(1, "extension name");
    std::set<std::string> seen;
    // The list may be empty: "extension NAME functions" alone is accepted. Order of declaration is
    // kept in extensionFunctions.
    for (size_t i = 3; i < toks_.size(); ++i) {
        std::string f = name(i, "extension function name");
        if (!seen.insert(f).second) fail("extension function " + f + " declared twice");
        g_.extensionFunctions.push_back(f);
    }
}

void Parser::code() {
    expectCount(3, "code INDEX NAME");
    int idx = integer(1, "code index", 0, 1000000);
    // Indices must run 0, 1, 2 and so on without gaps, because each one is the entry's position in
    // codeNames. Later range checks against codeNames.size() then prove that a code index has a
    // line, and this is why code lines must precede the events and rooms that use them.
    if (idx != static_cast<int>(g_.codeNames.size()))
        fail("code index " + std::to_string(idx) + " out of order: expected " +
             std::to_string(g_.codeNames.size()));
    g_.codeNames.push_back(name(2, "code entry name"));
}

// Properties may stand in any order and a repeated one overwrites the earlier value, so checks
// that combine several of them wait until the loop is done.
void Parser::sprite() {
    SpriteDef s;
    s.line = line_;
    s.name = name(1, "sprite name");
    if (spriteByName_.count(s.name)) fail("sprite " + s.name + " defined twice");
    bool haveBbox = false, haveFrames = false, haveSize = false;
    for (size_t i = 2; i < toks_.size();) {
        // A copy taken per property; need() captures it and i by reference to word its message and
        // to test the position current at the call.
        const std::string k = toks_[i].text;
        auto need = [&](size_t n) {
            // n values after the key occupy i + 1 to i + n, so the last of them must still be a
            // valid index. "size 32" fails need(2) here, before any value is read.
            if (i + n >= toks_.size()) fail("sprite " + s.name + ": missing value after " + k);
        };
        if (k == "frames") {
            need(1);
            s.frames = integer(i + 1, "frame count", 1, 10000);
            haveFrames = true;
            i += 2;
        } else if (k == "size") {
            need(2);
            s.width = integer(i + 1, "sprite width", 1, 8192);
            s.height = integer(i + 2, "sprite height", 1, 8192);
            haveSize = true;
            i += 3;
        } else if (k == "origin") {
            need(2);
            s.originX = integer(i + 1, "origin x", -8192, 8192);
            s.originY = integer(i + 2, "origin y", -8192, 8192);
            i += 3;
        } else if (k == "bbox") {
            need(4);
            s.bboxLeft = integer(i + 1, "bbox left", 0, 8191);
            s.bboxTop = integer(i + 2, "bbox top", 0, 8191);
            s.bboxRight = integer(i + 3, "bbox right", 0, 8191);
            s.bboxBottom = integer(i + 4, "bbox bottom", 0, 8191);
            haveBbox = true;
            i += 5;
        } else if (k == "speed") {
            need(1);
            s.speed = number(i + 1, "playback speed", 0, 1000);
            i += 2;
        } else if (k == "group") {
            need(1);
            s.framesPerPicture = integer(i + 1, "frames per picture", 1, 100000);
            i += 2;
        } else if (k == "picture") {
            need(1);
            if (!toks_[i + 1].quoted)
                fail("sprite " + s.name + ": the picture path must be quoted");
            s.picture = toks_[i + 1].text;
            const std::string& p = s.picture;
            bool bad =
                p.empty() || p[0] == '/' || p.find('\\') != std::string::npos || p.size() > 400;
            // Judges the path part by part, so "a..b/c.png" is allowed while "a/../c.png" and
            // "a//c.png" are refused.
            std::stringstream parts(p);
            std::string part;
            while (!bad && std::getline(parts, part, '/'))
                if (part.empty() || part == "." || part == "..") bad = true;
            if (bad)
                fail("sprite " + s.name + ": picture path " + quotedToken(p) +
                     " must be a relative path inside the game data folder");
            i += 2;
        } else
            fail("sprite " + s.name + ": unknown property " + quotedToken(k));
    }
    if (!haveFrames || !haveSize) fail("sprite " + s.name + ": needs frames and size");
    // pictureFileName() inserts a number before the last four characters, so a grouped picture
    // must end in a four-character extension. Without this check its subtraction could wrap around
    // on a short name.
    if (s.framesPerPicture > 0) {
        const std::string& p = s.picture;
        if (p.empty()) fail("sprite " + s.name + ": group needs a picture");
        if (p.size() < 4 ||
            (p.compare(p.size() - 4, 4, ".png") != 0 && p.compare(p.size() - 4, 4, ".pix") != 0))
            fail("sprite " + s.name + ": a picture in groups must be named NAME.png or NAME.pix");
    }
    // Right and bottom are inclusive pixel positions: a 32 x 48 sprite without a bbox gets right
    // 31 and bottom 47.
    if (!haveBbox) {
        s.bboxRight = s.width - 1;
        s.bboxBottom = s.height - 1;
    }
    // Also covers a given bbox, which could not be compared earlier because size may follow it on
    // the line. For width 32, a right edge of 31 passes and 32 fails.
    if (s.bboxLeft > s.bboxRight || s.bboxTop > s.bboxBottom || s.bboxRight >= s.width ||
        s.bboxBottom >= s.height)
        fail("sprite " + s.name + ": bbox lies outside the sprite's " + std::to_string(s.width) +
             " x " + std::to_string(s.height) + " pixels");
    // The index is taken before the push, when size() still equals the slot the new sprite will
    // get. The name is registered first too, since the move below may empty it.
    spriteByName_[s.name] = static_cast<int>(g_.sprites.size());
    // emplace keeps the first entry, so when two kinds of asset share a name, a clash with a room
    // reports the line of the earlier one.
    assetLine_.emplace(s.name, line_);
    g_.sprites.push_back(std::move(s));
}

void Parser::font() {
    FontDef f;
    f.line = line_;
    f.name = name(1, "font name");
    if (fontByName_.count(f.name)) fail("font " + f.name + " defined twice");
    for (size_t i = 2; i < toks_.size(); i += 2) {
        const std::string k = toks_[i].text;
        if (i + 1 >= toks_.size()) fail("font " + f.name + ": missing value after " + k);
        if (k == "size")
            f.size = integer(i + 1, "font size", 4, 512);
        else if (k == "file") {
            f.path = toks_[i + 1].text;
            // Refuses ".." anywhere in the text, which is stricter than the part-by-part test for
            // sprites: "a..b.ttf" fails here.
            if (f.path.empty() || f.path[0] == '/' || f.path.find("..") != std::string::npos)
                fail("font " + f.name +
                     ": file must be a relative path inside the game data folder");
        } else
            fail("font " + f.name + ": unknown property " + quotedToken(k));
    }
    fontByName_[f.name] = static_cast<int>(g_.fonts.size());
    assetLine_.emplace(f.name, line_);
    g_.fonts.push_back(std::move(f));
}

// Reads the object line and then consumes further lines up to "end", so toks_ no longer holds the
// object line when this returns.
void Parser::object() {
    ObjectDef o;
    o.line = line_;
    o.name = name(1, "object name");
    if (objectByName_.count(o.name)) fail("object " + o.name + " defined twice");
    bool haveIndex = false;
    std::string parentName;  // resolved once every object is known
    for (size_t i = 2; i < toks_.size(); i += 2) {
        const std::string k = toks_[i].text;
        if (i + 1 >= toks_.size()) fail("object " + o.name + ": missing value after " + k);
        if (k == "index") {
            o.index = integer(i + 1, "object index", 0, 9999);
            haveIndex = true;
        } else if (k == "parent") {
            parentName = name(i + 1, "parent object name");
        } else if (k == "sprite" || k == "mask") {
            std::string sn = name(i + 1, "sprite name");
            // Sprites are resolved at once and must already be defined; a mask names a sprite in
            // the same way.
            auto it = spriteByName_.find(sn);
            if (it == spriteByName_.end()) fail("object " + o.name + ": unknown sprite " + sn);
            (k == "sprite" ? o.sprite : o.mask) = it->second;
        } else if (k == "visible")
            o.visible = flag(i + 1, "visible");
        else
            fail("object " + o.name + ": unknown property " + quotedToken(k));
    }
    if (!haveIndex) fail("object " + o.name + ": needs an index");
    // A slot with an empty name is a gap left by resize, not an object. With indices 0 and 3
    // declared, slots 1 and 2 stay free and a later object may still claim them.
    if (o.index < static_cast<int>(g_.objects.size()) && !g_.objects[o.index].name.empty())
        fail("object " + o.name + ": index " + std::to_string(o.index) + " already belongs to " +
             g_.objects[o.index].name);
    // Stored by index rather than by pointer, because growing g_.objects moves its elements.
    if (!parentName.empty()) parents_.emplace_back(o.index, parentName);
    // Events until "end".
    std::set<std::pair<int, int>> seen;
    for (;;) {
        if (!nextLine()) fail("object " + o.name + ": missing \"end\"");
        const std::string& k = toks_[0].text;
        if (k == "end") {
            expectCount(1, "end");
            break;
        }
        if (k != "event")
            fail("object " + o.name + ": expected \"event\" or \"end\", got " + quotedToken(k));
        if (toks_.size() != 4) fail("expected: event KIND NUMBER CODE_INDEX");
        auto kind = eventKindFromName(toks_[1].text);
        if (!kind) fail("object " + o.name + ": unknown event kind " + quotedToken(toks_[1].text));
        EventDef e;
        e.kind = *kind;
        e.number = integer(2, "event number", 0, 1000);
        e.code = integer(3, "code index", 0, 1000000);
        if (e.code >= static_cast<int>(g_.codeNames.size()))
            fail("object " + o.name + ": code index " + std::to_string(e.code) +
                 " has no code line");
        // The number still has to be written for the other kinds, as 0, since the line must have
        // four tokens.
        if (e.kind != EventKind::KeyPress && e.number != 0)
            fail("object " + o.name + ": only KeyPress events take a number");
        if (!seen.insert({static_cast<int>(e.kind), e.number}).second)
            fail("object " + o.name + ": event " + toks_[1].text + " " + toks_[2].text +
                 " given twice");
        o.events.push_back(e);
    }
    // Grows just when needed: index 3 on an empty vector makes four slots, and a later index 1
    // fills one of them without resizing. Objects can thus be declared in any index order.
    if (static_cast<int>(g_.objects.size()) <= o.index) g_.objects.resize(o.index + 1);
    objectByName_[o.name] = o.index;
    assetLine_.emplace(o.name, o.line);
    g_.objects[o.index] = std::move(o);
}

// Reads the room line, then its layer and instance lines up to "end". The room enters g_ and
// roomByName_ at the very end, once its contents have passed.
void Parser::room() {
    RoomDef r;
    r.line = line_;
    r.name = name(1, "room name");
    if (roomByName_.count(r.name)) fail("room " + r.name + " defined twice");
    for (size_t i = 2; i < toks_.size();) {
        const std::string k = toks_[i].text;
        auto need = [&](size_t n) {
            if (i + n >= toks_.size()) fail("room " + r.name + ": missing value after " + k);
        };
        if (k == "size") {
            need(2);
            r.width = integer(i + 1, "room width", 1, 16384);
            r.height = integer(i + 2, "room height", 1, 16384);
            i += 3;
        } else if (k == "creation") {
            need(1);
            r.creationCode = integer(i + 1, "code index", 0, 1000000);
            if (r.creationCode >= static_cast<int>(g_.codeNames.size()))
                fail("room " + r.name + ": code index " + std::to_string(r.creationCode) +
                     " has no code line");
            i += 2;
        } else if (k == "view") {
            need(4);
            r.viewX = number(i + 1, "view x");
            r.viewY = number(i + 2, "view y");
            r.viewW = number(i + 3, "view width", 1, 16384);
            r.viewH = number(i + 4, "view height", 1, 16384);
            i += 5;
        } else
            fail("room " + r.name + ": unknown property " + quotedToken(k));
    }
    // Lower-cased layer name to position in r.layers. It is local because layer names need to be
    // unique within one room alone.
    std::unordered_map<std::string, int> layerByName;
    for (;;) {
        if (!nextLine()) fail("room " + r.name + ": missing \"end\"");
        const std::string k = toks_[0].text;
        if (k == "end") {
            expectCount(1, "end");
            break;
        }
        if (k == "layer") {
            LayerDef l;
            l.line = line_;
            // The name must be quoted, unlike asset names, and may hold spaces and punctuation
            // because it does not go through name().
            if (toks_.size() < 2 || !toks_[1].quoted) fail("expected: layer \"NAME\" depth D ...");
            l.name = toks_[1].text;
            if (l.name.empty() || l.name.size() > 200) fail("room " + r.name + ": bad layer name");
            std::string key = lower(l.name);
            if (layerByName.count(key))
                fail("room " + r.name + ": layer " + quotedToken(l.name) +
                     " defined twice (names ignore case)");
            bool haveDepth = false;
            for (size_t i = 2; i < toks_.size();) {
                const std::string lk = toks_[i].text;
                auto need = [&](size_t n) {
                    if (i + n >= toks_.size())
                        fail("layer " + quotedToken(l.name) + ": missing value after " + lk);
                };
                if (lk == "depth") {
                    need(1);
                    l.depth = integer(i + 1, "layer depth", -1000000, 1000000);
                    haveDepth = true;
                    i += 2;
                } else if (lk == "visible") {
                    need(1);
                    l.visible = flag(i + 1, "visible");
                    i += 2;
                } else if (lk == "background") {
                    need(1);
                    std::string sn = name(i + 1, "sprite name");
                    auto it = spriteByName_.find(sn);
                    if (it == spriteByName_.end())
                        fail("layer " + quotedToken(l.name) + ": unknown sprite " + sn);
                    l.bgSprite = it->second;
                    i += 2;
                } else if (lk == "frame") {
                    need(1);
                    l.bgFrame = integer(i + 1, "background frame", 0, 10000);
                    i += 2;
                } else if (lk == "at") {
                    need(2);
                    l.bgX = number(i + 1, "background x");
                    l.bgY = number(i + 2, "background y");
                    i += 3;
                } else if (lk == "stretch") {
                    l.bgStretch = true;
                    i += 1;
                } else
                    fail("layer " + quotedToken(l.name) + ": unknown property " + quotedToken(lk));
            }
            if (!haveDepth) fail("layer " + quotedToken(l.name) + ": needs a depth");
            // Checked after the loop because frame and stretch may be written before background. A
            // negative bgSprite means no background.
            if (l.bgSprite < 0 && (l.bgFrame != 0 || l.bgStretch))
                fail("layer " + quotedToken(l.name) + ": frame and stretch need a background");
            // Frames count from 0: a sprite with 4 frames accepts 0 to 3.
            if (l.bgSprite >= 0 && l.bgFrame >= g_.sprites[l.bgSprite].frames)
                fail("layer " + quotedToken(l.name) + ": background frame " +
                     std::to_string(l.bgFrame) + " but sprite " + g_.sprites[l.bgSprite].name +
                     " has " + std::to_string(g_.sprites[l.bgSprite].frames));
            layerByName[key] = static_cast<int>(r.layers.size());
            r.layers.push_back(std::move(l));
        } else if (k == "instance") {
            InstanceDef in;
            in.line = line_;
            if (toks_.size() < 7) fail("expected: instance ID OBJECT layer \"NAME\" at X Y ...");
            in.id = integer(1, "instance id", 100000, 99999999);
            // insert() both tests and records the id, so a duplicate is caught whichever room used
            // it first.
            if (!instanceIds_.insert(in.id).second)
                fail("instance id " + std::to_string(in.id) + " used twice");
            std::string on = name(2, "object name");
            auto it = objectByName_.find(on);
            if (it == objectByName_.end())
                fail("instance " + std::to_string(in.id) + ": unknown object " + on);
            in.object = it->second;
            bool haveLayer = false, haveAt = false;
            for (size_t i = 3; i < toks_.size();) {
                const std::string ik = toks_[i].text;
                auto need = [&](size_t n) {
                    if (i + n >= toks_.size())
                        fail("instance " + std::to_string(in.id) + ": missing value after " + ik);
                };
                if (ik == "layer") {
                    need(1);
                    // Folded like the key stored by the layer branch, so "Walls" and "walls" name
                    // the same layer. Just layers already read in this room are found.
                    auto lt = layerByName.find(lower(toks_[i + 1].text));
                    if (lt == layerByName.end())
                        fail("instance " + std::to_string(in.id) + ": room " + r.name +
                             " has no layer " + quotedToken(toks_[i + 1].text) +
                             " (layers come before the instances on them)");
                    in.layer = lt->second;
                    haveLayer = true;
                    i += 2;
                } else if (ik == "at") {
                    need(2);
                    in.x = number(i + 1, "x");
                    in.y = number(i + 2, "y");
                    haveAt = true;
                    i += 3;
                } else if (ik == "scale") {
                    need(2);
                    in.xscale = number(i + 1, "x scale", -1000, 1000);
                    in.yscale = number(i + 2, "y scale", -1000, 1000);
                    i += 3;
                } else if (ik == "frame") {
                    need(1);
                    in.frame = number(i + 1, "frame", 0, 100000);
                    i += 2;
                } else if (ik == "visible") {
                    need(1);
                    in.visible = flag(i + 1, "visible");
                    i += 2;
                } else if (ik == "depth") {
                    need(1);
                    in.depth = number(i + 1, "depth");
                    i += 2;
                } else
                    fail("instance " + std::to_string(in.id) + ": unknown property " +
                         quotedToken(ik));
            }
            // The properties come in free order, so these two flags are what proves that a layer
            // and a position were given.
            if (!haveLayer || !haveAt)
                fail("instance " + std::to_string(in.id) + ": needs a layer and a position");
            r.instances.push_back(in);
        } else
            fail("room " + r.name + ": expected \"layer\", \"instance\" or \"end\", got " +
                 quotedToken(k));
    }
    roomByName_[r.name] = static_cast<int>(g_.rooms.size());
    g_.rooms.push_back(std::move(r));
}

// Settles what needs the whole text: the first room, clashes between rooms and other assets, and
// parents. Errors go through failAt with stored lines, as line_ now stands at the end.
void Parser::finish() {
    if (!sawGame_) failAt(1, "no \"game\" line");
    if (firstRoomName_.empty()) failAt(gameLine_, "the game line names no first_room");
    auto it = roomByName_.find(firstRoomName_);
    if (it == roomByName_.end())
        failAt(firstRoomLine_, "first room " + firstRoomName_ + " is not defined");
    g_.firstRoom = it->second;
    // Done late because an asset may be defined after the room whose name it shares. Rooms
    // themselves are not in assetLine_, so a room can't clash with its own entry.
    for (const RoomDef& r : g_.rooms) {
        auto a = assetLine_.find(r.name);
        if (a != assetLine_.end())
            failAt(r.line, "room " + r.name + " has the name of another asset (line " +
                               std::to_string(a->second) + "): rooms must be found by name");
    }
    // All parents are linked before the loop check below, which follows these links and would miss
    // a cycle through one not yet set.
    for (auto& [idx, pn] : parents_) {
        auto p = objectByName_.find(pn);
        ObjectDef& o = g_.objects[idx];
        if (p == objectByName_.end()) failAt(o.line, "object " + o.name + ": unknown parent " + pn);
        o.parent = p->second;
    }
    // Follows each object's parents up to a negative index, the end of a chain. Slots without a
    // name are gaps in the index range and have no parent to follow.
    for (const ObjectDef& o : g_.objects) {  // no cycles
        if (o.name.empty()) continue;
        int p = o.parent;
        for (size_t steps = 0; p >= 0; ++steps) {
            // Two tests are needed. If A and B are each other's parent, the walk from A returns to
            // A and the first test stops it. If C's parent is A, the walk from C circles between A
            // and B without meeting C, and the step limit ends it. A valid chain has fewer
            // ancestors than there are slots, so it stays below the limit.
            if (p == o.index || steps > g_.objects.size())
                failAt(o.line, "object " + o.name + ": parent chain loops");
            p = g_.objects[p].parent;
        }
    }
}

GameData Parser::run() {
    g_.path = path_;
    header();
    while (nextLine()) {
        // A reference into toks_, fine for choosing the handler; object() and room() read more
        // lines, after which it must not be used.
        const std::string& k = toks_[0].text;
        if (k == "game")
            game();
        else if (k == "extension")
            extension();
        else if (k == "script") {
            expectCount(2, "script NAME");
            g_.scripts.push_back(name(1, "script name"));
            assetLine_.emplace(g_.scripts.back(), line_);
        } else if (k == "code")
            code();
        else if (k == "sprite")
            sprite();
        else if (k == "font")
            font();
        else if (k == "object")
            object();
        else if (k == "room")
            room();
        else
            fail("unknown item " + quotedToken(k));
    }
    finish();
    // g_ is a member, so without std::move the whole result would be copied.
    return std::move(g_);
}

}  // namespace

// Splits one line into tokens; file and line serve the error messages alone. Blanks separate
// tokens, and so does a quote: ab"c d" gives ab and a quoted c d. An empty result means a blank or
// comment-only line, while "" in quotes yields one empty token.
std::vector<DataToken> tokenizeDataLine(std::string_view ln, const std::string& file, int line) {
    auto fail = [&](const std::string& what) {
        throw LoadError(file + ":" + std::to_string(line) + ": " + what);
    };
    std::vector<DataToken> out;
    size_t i = 0;
    while (i < ln.size()) {
        char c = ln[i];
        // Treating a carriage return as a blank lets lines that end in CR LF read like the others.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Starts a comment wherever it stands outside quotes, even straight after a bare word: a#b
        // gives the token a and nothing more.
        if (c == '#') break;
        DataToken t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < ln.size()) {
                char d = ln[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\\') {
                    // A backslash as the very last character leaves the string open, so it ends in
                    // the "not closed" error below.
                    if (i >= ln.size()) break;
                    d = ln[i++];
                    if (d != '"' && d != '\\')
                        fail(std::string("unknown escape \\") + d + " in a string");
                }
                t.text.push_back(d);
            }
            if (!closed) fail("a string is not closed");
        } else {
            // The first character is none of the stop characters, so this takes at least one byte
            // and the outer loop moves forward.
            while (i < ln.size() && ln[i] != ' ' && ln[i] != '\t' && ln[i] != '\r' &&
                   ln[i] != '"' && ln[i] != '#')
                t.text.push_back(ln[i++]);
        }
        // Mainly concerns quoted text, where a tab or carriage return would otherwise be kept.
        // Bytes above 127 pass, so UTF-8 text is possible in strings.
        for (unsigned char u : t.text)
            if (u < 0x20) fail("control character in a token");
        out.push_back(std::move(t));
    }
    return out;
}

// The range check makes a value cast from a bad integer come out as "?" instead of reading past
// the table.
const char* eventKindName(EventKind k) {
    int i = static_cast<int>(k);
    return i >= 0 && i < kEventKindCount ? kEventNames[i] : "?";
}

// Relies on the table order: the position of the match is cast straight to the enum.
std::optional<EventKind> eventKindFromName(const std::string& s) {
    for (int i = 0; i < kEventKindCount; ++i)
        if (s == kEventNames[i]) return static_cast<EventKind>(i);
    return std::nullopt;
}

// Linear search returning the first match, or -1; the parser's own name maps are gone by the time
// this is used.
int GameData::findSprite(const std::string& n) const {
    for (size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i].name == n) return static_cast<int>(i);
    return -1;
}
// The result equals the object's declared index, since objects sit in the slot of that number.
int GameData::findObject(const std::string& n) const {
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].name == n) return static_cast<int>(i);
    return -1;
}
int GameData::findRoom(const std::string& n) const {
    for (size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].name == n) return static_cast<int>(i);
    return -1;
}
int GameData::findFont(const std::string& n) const {
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].name == n) return static_cast<int>(i);
    return -1;
}

// The parser lives just for this expression, so its reference to text stays valid throughout. path
// is used for messages and stored in the result; nothing is opened here.
GameData parseGameData(const std::string& text, const std::string& path) {
    return Parser(text, path).run();
}

GameData loadGameDataFile(const std::string& path) {
    // Its kind and size are checked before a byte is read: a directory, a
    // device or a FIFO named as the game data is refused, never read.
    return parseGameData(files::readRegular(path, "game data file"), path);
}

// Without groups one picture holds the whole sprite and k is ignored. With groups, "art/hero.png"
// and k = 2 give "art/hero-2.png". It needs a name of at least four characters, which the parser
// guarantees for grouped sprites.
std::string pictureFileName(const SpriteDef& s, int k) {
    if (s.framesPerPicture <= 0) return s.picture;
    const size_t stem = s.picture.size() - 4;
    return s.picture.substr(0, stem) + "-" + std::to_string(k) + s.picture.substr(stem);
}

// Returns an empty string when the picture fits, otherwise a phrase meant to follow the file's
// name in a message. It reads the header alone, so damage further into the image data goes
// unnoticed.
std::string pictureFault(const std::string& path, int frames, int w, int h, bool pngOnly) {
    if (std::string problem = files::readProblem(path); !problem.empty()) return problem;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "cannot be read (" + std::string(std::strerror(errno)) + ")";
    unsigned char head[plat::kPictureHeadBytes] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // n may be less than the buffer when the file is short; passing it on lets the header reader
    // tell real bytes from the zero filling.
    const plat::PictureHead ph = plat::pictureHead(head, n);
    if (pngOnly && ph.kind != plat::PictureKind::Png) return "is not a PNG file";
    if (ph.kind == plat::PictureKind::Unknown) return "is not a PNG file or a packed picture";
    if (!ph.sized)
        return ph.kind == plat::PictureKind::Png ? "is not a PNG file"
                                                 : "ends inside its packed picture header";
    // Frames lie side by side in one row: 4 frames of 32 x 48 need a picture of exactly 128 x 48.
    // The product is formed in uint32_t; the parser's limits of 10000 frames and 8192 pixels give
    // at most 81920000, well within range.
    if (ph.w != uint32_t(w) * uint32_t(frames) || ph.h != uint32_t(h))
        return "is " + std::to_string(ph.w) + " x " + std::to_string(ph.h) +
               ", expected a strip of " + std::to_string(frames) + " frames of " +
               std::to_string(w) + " x " + std::to_string(h);
    return "";
}

}  // namespace eng
