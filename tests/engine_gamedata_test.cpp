// The game data loader refuses broken files, naming the file, the line, the
// item and what is wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/error.h"
#include "engine/gamedata.h"
#include "tests/support/engine_fixture.h"

namespace {

const std::string kHead = "ios 1\ngame speed 60 first_room r\n";  // lines 1-2

// One file text with a single fault and the refusal it should get. The name becomes part of the
// test's name, so it has to be unique and free of spaces and punctuation.
struct BrokenFile {
    const char* name;
    std::string text;
    std::string message;  // the whole message after "bad.ios:"
};

// GoogleTest finds this by its name and argument type when it prints a parameter. Without it, a
// failing case would be shown as the raw bytes of the struct. It has to stay in the same namespace
// as BrokenFile to be found.
void PrintTo(const BrokenFile& c, std::ostream* o) { *o << c.name; }

// The parameterised cases are registered under "Files/EngineGameData", while the plain tests
// further down use the bare name. A filter on one of the two names does not select the other
// group.
class EngineGameData : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(EngineGameData, RefusesWithFileLineItemAndFault) {
    const BrokenFile& c = GetParam();
    try {
        // The name given here is the one that messages begin with; the text itself comes from
        // memory, so no file is needed.
        eng::parseGameData(c.text, "bad.ios");
        // Reached when the loader takes the broken text. An exception of another type is not
        // caught here, and GoogleTest reports that as a failure too.
        FAIL() << "accepted:\n" << c.text;
    } catch (const eng::LoadError& e) {
        // Compares the whole message, not a part of it, so any change to the loader's wording, or
        // to the line it blames, has to be repeated in the table.
        EXPECT_EQ(std::string(e.what()), "bad.ios:" + c.message) << c.text;
    }
}

// The smallest complete room. Many cases end with it so that the missing first room is not a
// second fault beside the one under test.
const std::string kRoom = "room r\nend\n";
// Leaves the room open, so a case can add instances or layers and must then write its own "end".
// RoomWithoutEnd uses it exactly as it stands.
const std::string kLayered = "room r\nlayer \"L\" depth 0\n";  // lines 3-4 when it comes first

INSTANTIATE_TEST_SUITE_P(
    Files, EngineGameData,
    ::testing::Values(
        // The header and the game line.
        BrokenFile{"Empty", "", "1: empty file: expected the line \"ios 1\""},
        BrokenFile{"OnlyComments", "# nothing\n\n# here\n",
                   "1: empty file: expected the line \"ios 1\""},
        BrokenFile{"NoHeader", "game speed 60 first_room r\n",
                   "1: expected the line \"ios 1\" first"},
        BrokenFile{"NewerFormat", "ios 2\n",
                   "1: unsupported format version 2 (this engine reads 1)"},
        BrokenFile{"NoGameLine", "ios 1\n" + kRoom, "1: no \"game\" line"},
        BrokenFile{"NoFirstRoom", "ios 1\ngame speed 60\n" + kRoom,
                   "2: the game line names no first_room"},
        BrokenFile{"FirstRoomMissing", "ios 1\ngame speed 60 first_room nowhere\n" + kRoom,
                   "2: first room nowhere is not defined"},
        BrokenFile{"SpeedZero", "ios 1\ngame speed 0 first_room r\n",
                   "2: game speed 0 out of range 1..1000"},
        BrokenFile{"SpeedNotANumber", "ios 1\ngame speed fast first_room r\n",
                   "2: bad game speed \"fast\""},
        BrokenFile{"UnknownItem", kHead + "spirit s\n", "3: unknown item \"spirit\""},
        // A long token from the file is shown cut, with its length.
        BrokenFile{"LongUnknownItem", kHead + std::string(100000, 'x') + " s\n",
                   "3: unknown item \"" + std::string(64, 'x') + "...\" (100000 bytes)"},
        BrokenFile{"LongNumberOutOfRange",
                   kHead + "room r view " + std::string(100, '0') + "2000000000 0 8 8\nend\n",
                   "3: view x \"" + std::string(64, '0') + "...\" (110 bytes) out of range"},
        BrokenFile{"UnclosedString", kHead + "room r\nlayer \"L depth 0\n",
                   "4: a string is not closed"},
        // Code entries.
        BrokenFile{"CodeOutOfOrder", kHead + "code 0 a\ncode 2 b\n",
                   "4: code index 2 out of order: expected 1"},
        BrokenFile{"CodeNotFromZero", kHead + "code 1 a\n",
                   "3: code index 1 out of order: expected 0"},
        BrokenFile{"CodeBadName", kHead + "code 0 a-b\n",
                   "3: bad code entry name \"a-b\": only letters, digits and _ are allowed"},
        // Names.
        BrokenFile{"SpriteTwice",
                   kHead + "sprite s frames 1 size 4 4\nsprite s frames 1 size 4 4\n" + kRoom,
                   "4: sprite s defined twice"},
        BrokenFile{"ObjectTwice", kHead + "object o index 0\nend\nobject o index 1\nend\n" + kRoom,
                   "5: object o defined twice"},
        BrokenFile{"ObjectIndexShared",
                   kHead + "object o index 0\nend\nobject p index 0\nend\n" + kRoom,
                   "5: object p: index 0 already belongs to o"},
        BrokenFile{"RoomTwice", kHead + kRoom + kRoom, "5: room r defined twice"},
        BrokenFile{"RoomNamedLikeASprite", kHead + "sprite r frames 1 size 4 4\n" + kRoom,
                   "4: room r has the name of another asset (line 3): rooms must be found by name"},
        BrokenFile{"RoomNamedLikeAnObject", kHead + "object r index 0\nend\n" + kRoom,
                   "5: room r has the name of another asset (line 3): rooms must be found by name"},
        BrokenFile{"LayerTwiceIgnoringCase", kHead + kLayered + "layer \"l\" depth 1\nend\n",
                   "5: room r: layer \"l\" defined twice (names ignore case)"},
        BrokenFile{
            "InstanceIdTwice",
            kHead + "object o index 0\nend\n" + kLayered +
                "instance 100001 o layer \"L\" at 0 0\ninstance 100001 o layer \"L\" at 0 0\nend\n",
            "8: instance id 100001 used twice"},
        // Unknown references.
        BrokenFile{"UnknownObject",
                   kHead + kLayered + "instance 100001 ghost layer \"L\" at 0 0\nend\n",
                   "5: instance 100001: unknown object ghost"},
        BrokenFile{"UnknownSprite", kHead + "object o index 0 sprite ghost\nend\n" + kRoom,
                   "3: object o: unknown sprite ghost"},
        BrokenFile{"UnknownMask", kHead + "object o index 0 mask ghost\nend\n" + kRoom,
                   "3: object o: unknown sprite ghost"},
        BrokenFile{"UnknownLayer",
                   kHead + "object o index 0\nend\n" + kLayered +
                       "instance 100001 o layer \"Top\" at 0 0\nend\n",
                   "7: instance 100001: room r has no layer \"Top\" (layers come before the "
                   "instances on them)"},
        BrokenFile{"UnknownBackground",
                   kHead + "room r\nlayer \"B\" depth 0 background ghost\nend\n",
                   "4: layer \"B\": unknown sprite ghost"},
        BrokenFile{"UnknownParent", kHead + "object o index 0 parent ghost\nend\n" + kRoom,
                   "3: object o: unknown parent ghost"},
        BrokenFile{
            "ParentLoop",
            kHead + "object o index 0 parent p\nend\nobject p index 1 parent o\nend\n" + kRoom,
            "3: object o: parent chain loops"},
        BrokenFile{"EventWithoutCode",
                   kHead + "code 0 a\nobject o index 0\n  event Step 0 1\nend\n" + kRoom,
                   "5: object o: code index 1 has no code line"},
        BrokenFile{"CreationWithoutCode", kHead + "room r creation 0\nend\n",
                   "3: room r: code index 0 has no code line"},
        // Events.
        BrokenFile{"UnknownEvent",
                   kHead + "code 0 a\nobject o index 0\n  event Jump 0 0\nend\n" + kRoom,
                   "5: object o: unknown event kind \"Jump\""},
        BrokenFile{"NumberOnAStep",
                   kHead + "code 0 a\nobject o index 0\n  event Step 5 0\nend\n" + kRoom,
                   "5: object o: only KeyPress events take a number"},
        BrokenFile{
            "EventTwice",
            kHead + "code 0 a\nobject o index 0\n  event Step 0 0\n  event Step 0 0\nend\n" + kRoom,
            "6: object o: event Step 0 given twice"},
        BrokenFile{"SomethingElseInAnObject", kHead + "object o index 0\n  sprite s\nend\n" + kRoom,
                   "4: object o: expected \"event\" or \"end\", got \"sprite\""},
        // Missing ends.
        BrokenFile{"ObjectWithoutEnd", kHead + "code 0 a\nobject o index 0\n  event Step 0 0\n",
                   "5: object o: missing \"end\""},
        BrokenFile{"RoomWithoutEnd", kHead + kLayered, "4: room r: missing \"end\""},
        // Numbers.
        BrokenFile{"BadX",
                   kHead + "object o index 0\nend\n" + kLayered +
                       "instance 100001 o layer \"L\" at 1.5.2 0\nend\n",
                   "7: bad x \"1.5.2\""},
        BrokenFile{"InfiniteY",
                   kHead + "object o index 0\nend\n" + kLayered +
                       "instance 100001 o layer \"L\" at 0 inf\nend\n",
                   "7: bad y \"inf\""},
        BrokenFile{"BadFrameCount", kHead + "sprite s frames two size 4 4\n",
                   "3: bad frame count \"two\""},
        BrokenFile{"ZeroWidth", kHead + "sprite s frames 1 size 0 4\n",
                   "3: sprite width 0 out of range 1..8192"},
        BrokenFile{
            "InstanceIdTooSmall",
            kHead + "object o index 0\nend\n" + kLayered + "instance 5 o layer \"L\" at 0 0\nend\n",
            "7: instance id 5 out of range 100000..99999999"},
        BrokenFile{"LayerWithoutDepth", kHead + "room r\nlayer \"L\"\nend\n",
                   "4: layer \"L\": needs a depth"},
        BrokenFile{"BboxOutside", kHead + "sprite s frames 1 size 4 4 bbox 0 0 4 3\n",
                   "3: sprite s: bbox lies outside the sprite's 4 x 4 pixels"},
        BrokenFile{"BackgroundFramePastTheSprite",
                   kHead + "sprite s frames 2 size 4 4\nroom r\nlayer \"B\" depth 0 background s "
                           "frame 2\nend\n",
                   "5: layer \"B\": background frame 2 but sprite s has 2"},
        // Pictures stay inside the data folder.
        BrokenFile{"PictureUp", kHead + "sprite s frames 1 size 4 4 picture \"../s.png\"\n",
                   "3: sprite s: picture path \"../s.png\" must be a relative path inside the game "
                   "data folder"},
        BrokenFile{"PictureDeepUp",
                   kHead + "sprite s frames 1 size 4 4 picture \"a/../../s.png\"\n",
                   "3: sprite s: picture path \"a/../../s.png\" must be a relative path inside the "
                   "game data folder"},
        BrokenFile{"PictureAbsolute", kHead + "sprite s frames 1 size 4 4 picture \"/etc/s.png\"\n",
                   "3: sprite s: picture path \"/etc/s.png\" must be a relative path inside the "
                   "game data folder"},
        BrokenFile{"PictureBackslash",
                   kHead + "sprite s frames 1 size 4 4 picture \"a\\\\s.png\"\n",
                   "3: sprite s: picture path \"a\\s.png\" must be a relative path inside the game "
                   "data folder"},
        BrokenFile{"PictureDot", kHead + "sprite s frames 1 size 4 4 picture \"./s.png\"\n",
                   "3: sprite s: picture path \"./s.png\" must be a relative path inside the game "
                   "data folder"},
        BrokenFile{
            "PictureEmpty", kHead + "sprite s frames 1 size 4 4 picture \"\"\n",
            "3: sprite s: picture path \"\" must be a relative path inside the game data folder"},
        BrokenFile{"PictureUnquoted", kHead + "sprite s frames 1 size 4 4 picture s.png\n",
                   "3: sprite s: the picture path must be quoted"},
        BrokenFile{"GroupWithoutPicture", kHead + "sprite s frames 4 size 2 2 group 2\n",
                   "3: sprite s: group needs a picture"},
        BrokenFile{"GroupOfNoPng", kHead + "sprite s frames 4 size 2 2 picture \"s.gif\" group 2\n",
                   "3: sprite s: a picture in groups must be named NAME.png or NAME.pix"},
        BrokenFile{"GroupZero", kHead + "sprite s frames 4 size 2 2 picture \"s.png\" group 0\n",
                   "3: frames per picture 0 out of range 1..100000"},
        BrokenFile{"FontUp", kHead + "font f file \"../f.ttf\"\n",
                   "3: font f: file must be a relative path inside the game data folder"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the table: the same kinds of lines, well formed, must load. The bbox 0 0 3 3
// is the largest that fits a 4 x 4 sprite, as its corners are inclusive; the table refuses 4. The
// instance asks for layer "l" although the layer is called "L", since layer names ignore case.
// Step and KeyPress may share one code index.
TEST(EngineGameData, AcceptsWhatTheBrokenFilesAreMadeFrom) {
    eng::GameData d = eng::parseGameData(
        kHead +
            "code 0 a\n"
            "sprite s frames 2 size 4 4 origin 2 2 bbox 0 0 3 3 picture \"pics/s.png\"\n"
            "object p index 1\nend\n"
            "object o index 0 sprite s parent p\n  event Step 0 0\n  event KeyPress 32 0\nend\n" +
            kLayered + "instance 100001 o layer \"l\" at 1.5 -2 scale -1 2\nend\n",
        "good.ios");
    // An ASSERT, because the checks below read the first room and would go out of range without
    // one.
    ASSERT_EQ(d.rooms.size(), 1u);
    // Object p is written first but has index 1, and o has index 0. Finding o's parent in
    // objects[0] shows that objects are placed by index and not by their order in the file, and
    // that the parent is kept as an index.
    EXPECT_EQ(d.objects[0].parent, 1);
    // 1.5 has an exact binary form, so comparing with plain equality is fine here.
    EXPECT_EQ(d.rooms[0].instances[0].x, 1.5);
    EXPECT_EQ(d.sprites[0].picture, "pics/s.png");
}

// What only the engine can check: the pictures themselves.
TEST(EngineGameData, PicturesMustExistAndMatchTheirStrip) {
    // Pairs a picture's file name with the part of the message that tells its fault from the other
    // two.
    struct Case {
        const char* picture;
        const char* message;
    };
    for (auto [picture, message] :
         {Case{"gone.png", " is missing"}, Case{"folder.png", " is a directory"},
          Case{"small.png", " is 8 x 8, expected a strip of 2 frames of 8 x 8"}}) {
        // A new game for each picture, so that no pass sees the sprite or room of the one before.
        fx::TestGame g;
        // Holds a single frame of 8 x 8 while the sprite line asks for two, so this file exists
        // and can be read but has the wrong size. No pass creates gone.png.
        g.writePng("small.png", fx::strip(8, 8, {{255, 0, 0}}));
        // A folder with a picture's name: something exists at that path, so a check for existence
        // alone would let it through.
        std::filesystem::create_directory(g.dir() + "/folder.png");
        g.sprite(std::string("s frames 2 size 8 8 picture \"") + picture + "\"");
        g.room("r1", "layer \"L\" depth 0");
        try {
            g.load();
            // Records the failure without leaving the test, so the remaining pictures are still
            // tried.
            ADD_FAILURE() << picture << " loaded";
        } catch (const eng::LoadError& e) {
            std::string m = e.what();
            EXPECT_EQ(m.rfind(g.dataFile() + ":3: ", 0), 0u) << m;
            EXPECT_NE(m.find(message), std::string::npos) << m;
            EXPECT_NE(m.find(picture), std::string::npos) << m;
        }
    }
}

// A sprite's frames kept in files of a few frames each (group N): every
// file must be there, holding its own frames, the last one the rest.
TEST(EngineGameData, PicturesInGroupsMustEachExistAndMatch) {
    struct Case {
        const char* name;
        const char* message;  // "" loads
    };
    for (auto [name, message] :
         {Case{"whole", ""}, Case{"lastMissing", "pics/s-2.png is missing"},
          Case{"lastTooWide", "pics/s-2.png is 16 x 8, expected a strip of 1 frames of 8 x 8"},
          Case{"middleTooNarrow",
               "pics/s-1.png is 8 x 8, expected a strip of 2 frames of 8 x 8"}}) {
        SCOPED_TRACE(name);
        const std::string n = name;
        fx::TestGame g;
        g.writePng("pics/s-0.png", fx::strip(8, 8, {{1, 0, 0}, {2, 0, 0}}));
        g.writePng("pics/s-1.png", n == "middleTooNarrow"
                                       ? fx::strip(8, 8, {{3, 0, 0}})
                                       : fx::strip(8, 8, {{3, 0, 0}, {4, 0, 0}}));
        if (n != "lastMissing")
            g.writePng("pics/s-2.png", n == "lastTooWide" ? fx::strip(8, 8, {{5, 0, 0}, {6, 0, 0}})
                                                          : fx::strip(8, 8, {{5, 0, 0}}));
        g.sprite("s frames 5 size 8 8 picture \"pics/s.png\" group 2");
        g.room("r1", "layer \"L\" depth 0");
        try {
            g.load();
            EXPECT_STREQ(message, "") << "loaded";
        } catch (const eng::LoadError& e) {
            std::string m = e.what();
            EXPECT_EQ(m.rfind(g.dataFile() + ":3: sprite s: picture ", 0), 0u) << m;
            EXPECT_NE(std::string(message), "") << m;
            EXPECT_NE(m.find(message), std::string::npos) << m;
        }
    }
}

}  // namespace
