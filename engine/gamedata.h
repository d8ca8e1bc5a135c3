// The game data file: rooms, layers, placed instances, sprites, fonts,
// objects and the extension declaration, in the engine's own text format
// (docs/game-data.md). The loader validates everything and refuses a bad
// file with a message naming the file, the line, the item and the fault.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class EventKind : uint8_t {
    PreCreate,
    Create,
    Step,
    Draw,
    MouseLeftReleased,
    MouseEnter,
    MouseLeave,
    KeyPress,
    RoomStart,
    RoomEnd,
    GameEnd,
    Count
};
inline constexpr int kEventKindCount = static_cast<int>(EventKind::Count);
const char* eventKindName(EventKind k);
std::optional<EventKind> eventKindFromName(const std::string& s);

struct SpriteDef {
    std::string name;
    int frames = 1;
    int width = 1, height = 1;
    int originX = 0, originY = 0;
    int bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;  // inclusive pixels
    double speed = 0;                                              // frames per step
    std::string picture;  // path relative to the data file's folder; empty: none
    // Frames in each picture file (`group`); 0: all in the one file. With
    // groups, the files are the picture's path with "-0", "-1", ... before
    // its ".png" or ".pix" (see pictureFileName).
    int framesPerPicture = 0;
    int line = 0;
};

struct FontDef {
    std::string name;
    std::string path;  // relative to the data folder; empty: the default font
    int size = 16;
    int line = 0;
};

struct EventDef {
    EventKind kind = EventKind::Create;
    int number = 0;  // key number of a key press, else 0
    int code = -1;   // code entry index
};

struct ObjectDef {
    std::string name;
    int index = -1;
    int parent = -1;  // object index, -1: none
    int sprite = -1;  // sprite index
    int mask = -1;    // sprite index of the collision mask, -1: the sprite's
    bool visible = true;
    std::vector<EventDef> events;
    int line = 0;
};

struct LayerDef {
    std::string name;
    int depth = 0;
    bool visible = true;
    int bgSprite = -1;  // background element, -1: none
    int bgFrame = 0;
    double bgX = 0, bgY = 0;
    bool bgStretch = false;
    int line = 0;
};

struct InstanceDef {
    int id = -1;
    int object = -1;
    int layer = -1;  // index into the room's layers
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double frame = 0;
    std::optional<bool> visible;  // unset: the object's
    double depth = 0;
    int line = 0;
};

struct RoomDef {
    std::string name;
    int width = 1024, height = 768;
    int creationCode = -1;
    double viewX = 0, viewY = 0, viewW = 1024, viewH = 768;
    std::vector<LayerDef> layers;
    std::vector<InstanceDef> instances;  // in creation order
    int line = 0;
};

struct GameData {
    std::string path;  // the file it was read from
    int speed = 60;    // frames per second
    int firstRoom = -1;
    std::string extensionName;  // empty: no extension declared
    std::vector<std::string> extensionFunctions;
    std::vector<std::string> scripts;
    std::vector<std::string> codeNames;  // by code index
    std::vector<SpriteDef> sprites;
    std::vector<FontDef> fonts;
    std::vector<ObjectDef> objects;  // by object index (gaps: empty name)
    std::vector<RoomDef> rooms;

    int findSprite(const std::string& n) const;
    int findObject(const std::string& n) const;
    int findRoom(const std::string& n) const;
    int findFont(const std::string& n) const;
};

// One token of a game data line: a word, or a quoted string (with \" and
// \\ escapes). '#' starts a comment outside strings.
struct DataToken {
    std::string text;
    bool quoted = false;
};
// Splits one line; throws LoadError("FILE:LINE: what is wrong").
std::vector<DataToken> tokenizeDataLine(std::string_view line, const std::string& file, int lineNo);

// Parses and validates. Throws LoadError("FILE:LINE: what is wrong").
GameData parseGameData(const std::string& text, const std::string& path);
GameData loadGameDataFile(const std::string& path);

// The rule every sprite's picture is held to when the game data loads (read
// from the file's header only): a PNG file or a packed picture (only a PNG
// with pngOnly: a drop-in), a horizontal strip of `frames` frames of w x h
// pixels. Returns "" when the file keeps it, else what is wrong, to follow
// "picture PATH ": what keeps it from being read ("is missing", "is a
// directory", ...), "is not a PNG file or a packed picture" ("is not a PNG
// file"), or "is 10 x 10, expected a strip of 2 frames of 48 x 48".
std::string pictureFault(const std::string& path, int frames, int w, int h, bool pngOnly = false);

// The path, relative to the data folder, of the sprite's picture file that
// holds group k of its frames (k = 0 with no groups: the picture itself).
std::string pictureFileName(const SpriteDef& s, int k);

}  // namespace eng
