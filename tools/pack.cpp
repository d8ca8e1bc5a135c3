// Packs the game data: reads the readable sources in data/, adds the objects
// and code entries from the game's own object list, generates a placeholder
// picture for every sprite without real art, writes game.ios and checks it
// with the engine's own loader.
//
//   ios_pack SOURCE_DIR OUT_FILE [FILE_BYTES [png]]
//
// Sources: every *.ios file under SOURCE_DIR, in name order. Real art:
// SOURCE_DIR/art/SPRITE.png (a strip of the sprite's frames) replaces the
// placeholder without any code change. The pictures are written as packed
// pictures (platform/picture_file.h), or as PNG files with "png" (the
// benchmarks measure both).
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Game/binding/registry.h"
#include "engine/error.h"
#include "engine/files.h"
#include "engine/gamedata.h"
#include "platform/picture_file.h"
#include "platform/png.h"
#include "platform/render.h"
#include "tools/placeholder_art.h"

namespace fs = std::filesystem;

namespace {

using Tok = eng::DataToken;

// Turns the text sources into one data file plus a folder of sprite pictures. Each source line is
// tokenized and sorted into header lines, sprites, object properties and rooms, which are held in
// memory until all files are read. Checks across files follow, then the pictures are copied or
// drawn, and last the text is put together with the objects, events and code entries from the
// game's registry. Faults found on the way are thrown as Failure and end in the handlers at the
// bottom of main, which print one message and return 1.
struct Failure {
    std::string msg;
};

// Gives the message as FILE:LINE: what. It does not return, so callers can use the checked value
// straight after.
[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
    throw Failure{file + ":" + std::to_string(line) + ": " + what};
}

// Puts a backslash before each quote and backslash, so the closing quote stays the only bare one.
// The text a"b comes out as "a\"b".
std::string quote(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') o.push_back('\\');
        o.push_back(c);
    }
    return o + "\"";
}

// Writes tokens back as one line with single spaces. Tokens that were quoted in the source are
// quoted again, so a text with spaces stays one token when the engine reads it.
std::string join(const std::vector<Tok>& t, size_t from = 0) {
    std::string o;
    for (size_t i = from; i < t.size(); ++i) {
        if (!o.empty()) o += ' ';
        o += t[i].quoted ? quote(t[i].text) : t[i].text;
    }
    return o;
}

// A sprite's frames are packed in picture files of at most this many bytes
// of decoded pixels (a frame larger than that has a file of its own), so that
// entering a room decodes little more than the frames it shows. The
// benchmarks pack with other sizes to measure it.
constexpr size_t kPictureFileBytes = size_t(256) << 10;

// Frames per picture file for frames of w x h, or 0 when one file holds
// them all (always with fileBytes 0).
int framesPerFile(int frames, int w, int h, size_t fileBytes) {
    if (fileBytes == 0) return 0;
    size_t frame = size_t(w) * size_t(h) * 4;
    int per = int(std::max<size_t>(1, fileBytes / std::max<size_t>(frame, 1)));
    return per >= frames ? 0 : per;
}

// Frames [first, first + count) of a strip of frames w pixels wide.
plat::Image framesOf(const plat::Image& strip, int w, int first, int count) {
    plat::Image out;
    out.w = w * count;
    out.h = strip.h;
    out.rgba.resize(size_t(out.w) * size_t(out.h) * 4);
    for (int y = 0; y < strip.h; ++y)
        std::copy_n(strip.rgba.begin() + (ptrdiff_t(y) * strip.w + ptrdiff_t(first) * w) * 4,
                    size_t(out.w) * 4, out.rgba.begin() + ptrdiff_t(y) * out.w * 4);
    return out;
}

// One sprite line split by use: props go on to the packed file, while art and row only steer the
// drawing of a placeholder. file and line are kept for faults that show up after reading, such as
// a picture of the wrong size.
struct SpriteSrc {
    std::string name;
    std::vector<Tok> props;  // what the engine reads
    art::PlaceholderStrip art;
    std::string row;  // placeholders of one row print their captions at one size
    std::string file;
    int line;
};

struct ObjectSrc {
    std::vector<Tok> props;
    std::string file;
    int line;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5 || (argc == 5 && std::string(argv[4]) != "png")) {
        std::cerr << "usage: ios_pack SOURCE_DIR OUT_FILE [FILE_BYTES [png]]\n";
        return 2;
    }
    // FILE_BYTES: the most pixel bytes a picture file holds (0: one strip
    // a sprite); png: PNG picture files, a drop-in alone in its file copied
    // as it is. The game's data uses the defaults.
    size_t fileBytes = kPictureFileBytes;
    const bool png = argc == 5;
    const std::string ext = png ? ".png" : ".pix";
    if (argc >= 4) {
        char* end = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(argv[3], &end, 10);
        if (errno != 0 || end == argv[3] || *end != '\0' || v > (1ull << 30)) {
            std::cerr << "ios_pack: FILE_BYTES must be a number of bytes from 0 to 2^30, not '"
                      << argv[3] << "'\n";
            return 2;
        }
        fileBytes = size_t(v);
    }
    fs::path src = argv[1], outFile = argv[2];
    fs::path outDir = outFile.parent_path();
    try {
        std::vector<fs::path> files;
        // Only the sources' own kind is looked at here: a drop-in is judged below.
        for (auto& e : fs::recursive_directory_iterator(src))
            if (e.path().extension() == ".ios" && e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());

        std::vector<std::string> header, rooms;
        std::vector<SpriteSrc> sprites;
        std::map<std::string, ObjectSrc> objectProps;
        std::set<std::string> roomNames;
        for (const fs::path& p : files) {
            std::ifstream in(p);
            std::string ln, file = p.string();
            int line = 0;
            bool inRoom = false;
            while (std::getline(in, ln)) {
                ++line;
                std::vector<Tok> t = eng::tokenizeDataLine(ln, file, line);
                if (t.empty()) continue;
                const std::string& k = t[0].text;
                if (inRoom) {
                    rooms.push_back(join(t));
                    if (k == "end") inRoom = false;
                    continue;
                }
                if (k == "game" || k == "extension" || k == "font") {
                    header.push_back(join(t));
                } else if (k == "sprite") {
                    if (t.size() < 2) fail(file, line, "sprite needs a name");
                    SpriteSrc s{t[1].text, {}, {}, {}, file, line};
                    s.art.sprite = s.name;
                    for (size_t i = 2; i < t.size(); ++i) {
                        const std::string& w = t[i].text;
                        if (w == "lang" && i + 1 < t.size()) {
                            s.art.framesPerLanguage = std::stoi(t[++i].text);
                        } else if (w == "button") {
                            s.art.button = true;
                        } else if (w == "empty") {
                            // empty F...: local frames left transparent
                            while (i + 1 < t.size() && !t[i + 1].quoted && !t[i + 1].text.empty() &&
                                   t[i + 1].text.size() <= 5 &&
                                   t[i + 1].text.find_first_not_of("0123456789") ==
                                       std::string::npos)
                                s.art.emptyFrames.push_back(std::stoi(t[++i].text));
                            if (s.art.emptyFrames.empty())
                                fail(file, line,
                                     "sprite " + s.name +
                                         ": empty needs the frames it leaves empty");
                        } else if (w == "caption" && i + 1 < t.size()) {
                            s.art.caption = t[++i].text;
                        } else if (w == "colours") {
                            if (i + 1 >= t.size() ||
                                !art::coloursNamed(t[i + 1].text, s.art.colours))
                                fail(file, line,
                                     "sprite " + s.name +
                                         ": colours needs \"#RRGGBB|#RRGGBB...\", one colour "
                                         "a caption part");
                            ++i;
                        } else if (w == "row" && i + 1 < t.size()) {
                            s.row = t[++i].text;
                        } else if (w == "area") {
                            if (i + 5 >= t.size() || !t[i + 5].quoted)
                                fail(file, line,
                                     "sprite " + s.name + ": area needs X Y W H and a quoted name");
                            art::PlaceholderArea a;
                            int* v[4] = {&a.x, &a.y, &a.w, &a.h};
                            for (int k = 0; k < 4; ++k) {
                                const std::string& n = t[i + 1 + size_t(k)].text;
                                if (n.empty() || n.size() > 5 ||
                                    n.find_first_not_of("0123456789") != std::string::npos)
                                    fail(file, line,
                                         "sprite " + s.name + ": area position \"" + n +
                                             "\" is not a whole number from 0 to 99999");
                                *v[k] = std::stoi(n);
                            }
                            a.name = t[i + 5].text;
                            s.art.areas.push_back(a);
                            i += 5;
                        } else if (w == "look") {
                            if (i + 1 >= t.size() || !art::lookNamed(t[i + 1].text, s.art.look))
                                fail(file, line,
                                     "sprite " + s.name +
                                         ": look must be one of box, outline, tint");
                            ++i;
                        } else {
                            if (w == "frames" && i + 1 < t.size())
                                s.art.frames = std::stoi(t[i + 1].text);
                            if (w == "size" && i + 2 < t.size()) {
                                s.art.w = std::stoi(t[i + 1].text);
                                s.art.h = std::stoi(t[i + 2].text);
                            }
                            s.props.push_back(t[i]);
                        }
                    }
                    sprites.push_back(std::move(s));
                } else if (k == "object") {
                    if (t.size() < 2) fail(file, line, "object needs a name");
                    if (!game::objectNamed(t[1].text))
                        fail(file, line,
                             "object " + t[1].text + " is not one of the game's objects");
                    if (objectProps.count(t[1].text))
                        fail(file, line, "object " + t[1].text + " described twice");
                    objectProps[t[1].text] =
                        ObjectSrc{std::vector<Tok>(t.begin() + 2, t.end()), file, line};
                } else if (k == "room") {
                    if (t.size() < 2) fail(file, line, "room needs a name");
                    roomNames.insert(t[1].text);
                    std::string r = join(t);
                    for (const game::RoomCodeDecl& rc : game::roomCodes())
                        if (t[1].text == rc.room)
                            r += " creation " +
                                 std::to_string(game::entryIndex(game::roomEntryName(rc.room)));
                    rooms.push_back(r);
                    inRoom = true;
                } else {
                    fail(file, line, "unknown item \"" + k + "\"");
                }
            }
            if (inRoom) fail(file, line, "a room is missing its \"end\"");
        }
        for (const game::RoomCodeDecl& rc : game::roomCodes())
            if (!roomNames.count(rc.room))
                throw Failure{std::string("the game has creation code for room ") + rc.room +
                              ", which no source defines"};

        // Drop-in art, checked first with the loader's own rule, so a bad
        // picture fails the build with the message the game would give.
        // Anything by a drop-in's name counts, a link to nothing or a loop
        // of links too: it is refused for what it is, never passed over.
        auto hasDropIn = [&](const fs::path& real) {
            std::error_code ec;
            return fs::symlink_status(real, ec).type() != fs::file_type::not_found && !ec;
        };
        std::set<std::string> spriteNames;
        for (const SpriteSrc& s : sprites) {
            spriteNames.insert(s.name);
            fs::path real = src / "art" / (s.name + ".png");
            if (!hasDropIn(real)) continue;
            std::string fault =
                eng::pictureFault(real.string(), s.art.frames, s.art.w, s.art.h, true);
            if (!fault.empty())
                fail(s.file, s.line,
                     "sprite " + s.name + ": picture " + real.string() + " " + fault);
        }
        if (fs::is_directory(src / "art"))
            for (auto& e : fs::directory_iterator(src / "art"))
                if (e.path().extension() == ".png" && !spriteNames.count(e.path().stem().string()))
                    throw Failure{e.path().string() + ": no sprite is named " +
                                  e.path().stem().string() +
                                  " (a drop-in picture is named after its sprite)"};

        // Pictures: each sprite's picture files, named as the loader names
        // them.
        std::map<std::string, int> perFile;  // by sprite: frames per file, 0 one file
        std::set<std::string> packed;        // every file name written
        for (const SpriteSrc& s : sprites) {
            eng::SpriteDef d;
            d.picture = "sprites/" + s.name + ext;
            d.framesPerPicture = framesPerFile(s.art.frames, s.art.w, s.art.h, fileBytes);
            perFile[s.name] = d.framesPerPicture;
            for (int k = 0; k == 0 || k * d.framesPerPicture < s.art.frames; ++k) {
                packed.insert(fs::path(eng::pictureFileName(d, k)).filename().string());
                if (d.framesPerPicture == 0) break;
            }
        }
        fs::create_directories(outDir / "sprites");
        // Nothing stale: pictures of sprites that are gone, or packed in
        // other files before, go.
        for (auto& e : fs::directory_iterator(outDir / "sprites"))
            if ((e.path().extension() == ".png" || e.path().extension() == ".pix") &&
                !packed.count(e.path().filename().string()))
                fs::remove(e.path());
        std::string err;
        auto renderer =
            plat::Renderer::create(plat::Renderer::Mode::Offscreen, "pack", 64, 64, err);
        if (!renderer) throw Failure{"cannot draw placeholders: " + err};
        // A row of like buttons shares the largest caption size that fits
        // every member.
        std::map<std::string, int> rowSize;
        for (int pass = 0; pass < 3; ++pass) {
            std::map<std::string, int> least;
            for (SpriteSrc& s : sprites) {
                if (s.row.empty()) continue;
                auto it = rowSize.find(s.row);
                s.art.captionSizeLimit = it == rowSize.end() ? 0 : it->second;
                int size = art::placeholderLabel(*renderer, s.art, 0).captionSize;
                auto [at, fresh] = least.emplace(s.row, size);
                if (!fresh) at->second = std::min(at->second, size);
            }
            if (least == rowSize) break;
            rowSize = least;
        }
        for (SpriteSrc& s : sprites)
            if (!s.row.empty()) s.art.captionSizeLimit = rowSize[s.row];
        for (const SpriteSrc& s : sprites) {
            fs::path real = src / "art" / (s.name + ".png");
            const int per = perFile[s.name];
            if (png && per == 0 && hasDropIn(real)) {  // as it is
                fs::copy_file(real, outDir / "sprites" / (s.name + ".png"),
                              fs::copy_options::overwrite_existing);
                continue;
            }
            plat::Image img;
            if (hasDropIn(real)) {
                std::string bytes = eng::files::readRegular(real.string(), "picture");
                if (!plat::decodePng(bytes.data(), bytes.size(), img, err))
                    fail(s.file, s.line,
                         "sprite " + s.name + ": picture " + real.string() + " " + err);
            } else if (!art::makePlaceholderStrip(*renderer, s.art, img, err)) {
                fail(s.file, s.line, err);
            }
            eng::SpriteDef d;
            d.picture = "sprites/" + s.name + ext;
            d.framesPerPicture = per;
            for (int k = 0, first = 0; first < s.art.frames; ++k, first += per) {
                fs::path dst = outDir / eng::pictureFileName(d, k);
                plat::Image part =
                    per == 0 ? std::move(img)
                             : framesOf(img, s.art.w, first, std::min(per, s.art.frames - first));
                std::vector<uint8_t> file;
                if (png ? !plat::savePng(part, dst.string(), err)
                        : !plat::encodePackedPicture(part, file, err) ||
                              !eng::files::writeWhole(dst.string(),
                                                      std::string(file.begin(), file.end()), err))
                    throw Failure{dst.string() + ": " + err};
                if (per == 0) break;
            }
        }

        // The file.
        std::ostringstream o;
        o << "ios 1\n# Packed from " << src.string()
          << "; the objects and code entries come from the game's code.\n";
        for (const std::string& h : header) o << h << "\n";
        const auto& entries = game::entries();
        for (size_t i = 0; i < entries.size(); ++i)
            o << "code " << i << " " << entries[i].name << "\n";
        for (const SpriteSrc& s : sprites) {
            o << "sprite " << s.name << " " << join(s.props) << " picture "
              << quote("sprites/" + s.name + ext);
            if (perFile[s.name] > 0) o << " group " << perFile[s.name];
            o << "\n";
        }
        for (const game::ObjectDecl& d : game::objects()) {
            o << "object " << d.name << " index " << d.index;
            if (d.parent) o << " parent " << d.parent;
            auto it = objectProps.find(d.name);
            if (it != objectProps.end() && !it->second.props.empty())
                o << " " << join(it->second.props);
            o << "\n";
            for (const game::EventDecl& ev : d.events)
                o << "  event " << eng::eventKindName(ev.kind) << " " << ev.number << " "
                  << game::entryIndex(game::eventEntryName(d.name, ev.kind, ev.number)) << "\n";
            o << "end\n";
        }
        for (const std::string& r : rooms) o << r << "\n";
        std::string text = o.str();
        eng::parseGameData(text, outFile.string());  // the engine's own checks
        std::ofstream out(outFile);
        out << text;
        if (!out) throw Failure{outFile.string() + ": cannot write"};
    } catch (const Failure& f) {
        std::cerr << "ios_pack: " << f.msg << "\n";
        return 1;
    } catch (const eng::LoadError& e) {
        std::cerr << "ios_pack: the packed data does not load: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "ios_pack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
