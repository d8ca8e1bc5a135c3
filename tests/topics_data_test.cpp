// What the town's topic rooms need of the packed game data: the
// fixed instance ids on their section layers, the hover highlight's object
// index, one menu item per row placed with its section's frame, section 1
// alone shown at the start, and the frame counts the code relies on.
#include <gtest/gtest.h>

#include <string>

#include "Game/binding/registry.h"
#include "engine/gamedata.h"
#include "tests/support/built_data.h"
#include "tests/support/topics_rooms.h"

namespace {

using topics::Room;

using built::data;
using built::objectOf;
using built::placed;
using built::spriteOf;

// Section j's slides object: the prefix, "_slides_" and j in two digits.
std::string slidesOf(const std::string& prefix, int j) {
    // Pads by hand to two digits, so 9 gives "_slides_09" and 10 gives "_slides_10"; the names fit
    // this pattern for sections 1 to 99.
    return prefix + (j < 10 ? "_slides_0" : "_slides_") + std::to_string(j);
}

class TopicRoomData : public testing::TestWithParam<Room> {};

TEST_P(TopicRoomData, FixedIdsStandOnTheirLayersWithTheirObjects) {
    const Room& r = GetParam();
    const eng::RoomDef& room = built::room(r.name);
    const std::string p = r.prefix;
    for (int j = 1; j <= r.sections(); ++j) {
        // Sections count from 1 but `slides` counts from 0, so section j is entry j - 1.
        const eng::InstanceDef& s = placed(room, r.slides[static_cast<size_t>(j - 1)]);
        EXPECT_EQ(objectOf(s), slidesOf(p, j));
        EXPECT_EQ(room.layers[static_cast<size_t>(s.layer)].name, topics::layer(j));
        EXPECT_EQ(room.layers[static_cast<size_t>(s.layer)].visible, j == 1) << topics::layer(j);
    }
    EXPECT_EQ(objectOf(placed(room, r.hover)), p + "_menu_hover");
    // An instance's `object` is a position in the data's object list, while `index` is a field of
    // the entry found there. The next check asks the code's own registry for the same number, so
    // changing it on one side alone fails.
    EXPECT_EQ(data().objects[static_cast<size_t>(placed(room, r.hover).object)].index,
              r.hoverObject);
    EXPECT_EQ(game::objectNamed(p + "_menu_hover")->index, r.hoverObject);
    EXPECT_EQ(objectOf(placed(room, r.selected)), p + "_menu_selected");
    for (int j = 1; j <= r.sections(); ++j) {
        const eng::InstanceDef& item = placed(room, r.item(j));
        EXPECT_EQ(objectOf(item), p + "_menu");
        EXPECT_EQ(item.frame, j - 1);
        // Rows stand 51 pixels apart from y = 175: section 3's item is on frame 2 at y = 277.
        EXPECT_EQ(item.y, 175 + 51 * (j - 1));
    }
    EXPECT_EQ(objectOf(placed(room, r.next)), p + "_button_next");
    EXPECT_EQ(objectOf(placed(room, r.previous)), p + "_button_previous");
    EXPECT_EQ(objectOf(placed(room, r.close)), p + "_button_close");
    EXPECT_EQ(objectOf(placed(room, r.title)), p + "_title");
}

TEST_P(TopicRoomData, SpritesHoldTheFramesTheCodeExpects) {
    const Room& r = GetParam();
    const std::string p = r.prefix;
    // One frame per row and language, language 0's rows first: with four sections, row 0 is frame
    // 0 in language 0 and frame 4 in language 1.
    EXPECT_EQ(spriteOf(p + "_menu").frames, 2 * r.sections());
    EXPECT_EQ(spriteOf(p + "_title").frames, 2);
    // Each language has a plain and a hovered frame, 2 * language and 2 * language + 1. The close
    // button has the same pair once, for both languages.
    EXPECT_EQ(spriteOf(p + "_button_next").frames, 4);
    EXPECT_EQ(spriteOf(p + "_button_previous").frames, 4);
    EXPECT_EQ(spriteOf(p + "_button_close").frames, 2);
    for (int j = 1; j <= r.sections(); ++j) {
        const eng::SpriteDef& s = spriteOf(slidesOf(p, j));
        // Both languages' slides share one sprite: with three per language, frames 0 to 2 are
        // language 0's and 3 to 5 language 1's.
        EXPECT_EQ(s.frames, 2 * r.perLanguage[static_cast<size_t>(j - 1)]) << s.name;
        EXPECT_EQ(s.speed, 0) << s.name;
    }
    for (const char* role :
         {"_menu", "_title", "_button_next", "_button_previous", "_button_close"})
        EXPECT_EQ(spriteOf(p + role).speed, 0) << role;
}

INSTANTIATE_TEST_SUITE_P(Town, TopicRoomData, testing::ValuesIn(topics::rooms()),
                         [](const testing::TestParamInfo<Room>& i) {
                             // gtest appends this to the test's name, so each room name must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(i.param.name);
                         });

TEST(PreventionData, SectionsHoldTheDocumentSlidesAndTheRoomOneDownloadControl) {
    const Room& r = topics::room("r424_prevention");
    // Local slides count from 0, so a document on local slide 9 needs at least ten slides per
    // language, and a section without one needs a single slide.
    const int needed[] = {2, 1, 10, 9};  // a document on local slide 1, none, 9, 8
    for (int j = 1; j <= 4; ++j)
        EXPECT_GE(spriteOf("o424_slides_0" + std::to_string(j)).frames / 2, needed[j - 1])
            << "section " << j;
    int controls = 0;
    for (const eng::InstanceDef& i : built::room(r.name).instances)
        controls += objectOf(i) == "o424_download_control";
    EXPECT_EQ(controls, 1);
}

}  // namespace
