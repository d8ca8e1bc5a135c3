// What the town's entrance rooms and the slaughter video room require of the
// packed game data: each caption id placed in its icon's room, the sprites'
// frame counts, the rooms the topics enter, the video player's object index,
// and the town's objects in their own indexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/binding/registry.h"
#include "engine/gamedata.h"
#include "tests/support/built_data.h"

namespace {

using built::data;
using built::placedOf;
using built::room;
using built::spriteOf;

// One entrance icon with its caption and the room it leads to. The caption is an instance id,
// while the other fields are names.
struct Topic {
    const char* room;
    const char* icon;
    const char* text;
    int caption;
    const char* enters;
};
void PrintTo(const Topic& t, std::ostream* o) { *o << t.icon; }

// The ids follow no order that could be computed: the hospital's prevention caption is 100212,
// between diagnosis at 100211 and risk factors at 100213. Copy them from the data when adding a
// row.
const Topic kTopics[] = {
    {"r41_slaughter_house", "o41_button_humane_killing_of_a_pig",
     "o41_text_humane_killing_of_a_pig", 100361, "r411_humane_killing_of_a_pig"},
    {"r41_slaughter_house", "o41_button_meat_inspection", "o41_text_meat_inspection", 100358,
     "r412_meat_inspection"},
    {"r42_veterinary_clinic", "o42_button_diagnosis", "o42_text_diagnosis", 100347,
     "r421_diagnosis"},
    {"r42_veterinary_clinic", "o42_button_risk_factors", "o42_text_risk_factors", 100348,
     "r422_risk_factors"},
    {"r42_veterinary_clinic", "o42_button_treatment", "o42_text_treatment", 100349,
     "r423_treatment"},
    {"r42_veterinary_clinic", "o42_button_prevention", "o42_text_prevention", 100350,
     "r424_prevention"},
    {"r43_hospital", "o43_button_diagnosis", "o43_text_diagnosis", 100211, "r431_diagnosis"},
    {"r43_hospital", "o43_button_risk_factors", "o43_text_risk_factors", 100213,
     "r432_risk_factors"},
    {"r43_hospital", "o43_button_treatment", "o43_text_treatment", 100214, "r433_treatment"},
    {"r43_hospital", "o43_button_prevention", "o43_text_prevention", 100212, "r434_prevention"},
};

class TownTopicData : public testing::TestWithParam<Topic> {};

TEST_P(TownTopicData, IconAndCaptionStandInTheirRoomWithTheirFrames) {
    const Topic& t = GetParam();
    const eng::InstanceDef* caption = built::findPlaced(t.room, t.caption);
    // Stops the test on a missing id, since the next line reads through the pointer.
    ASSERT_NE(caption, nullptr) << t.room << " places no caption " << t.caption;
    EXPECT_EQ(data().objects[static_cast<size_t>(caption->object)].name, t.text);
    // The id above and the name here must lead to the same single instance; a second copy of the
    // caption in the room would fail.
    EXPECT_EQ(placedOf(t.room, t.text).size(), 1u);
    auto icons = placedOf(t.room, t.icon);
    // An EXPECT would carry on and read icons[0] from an empty list.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->frame, 0) << "an icon is placed in its normal look";
    EXPECT_EQ(spriteOf(t.icon).frames, 2);
    EXPECT_EQ(spriteOf(t.text).frames, 4);
    EXPECT_EQ(spriteOf(t.icon).speed, 0);
    EXPECT_EQ(spriteOf(t.text).speed, 0);
    // The room it enters exists under its name alone, with a way out.
    ASSERT_GE(data().findRoom(t.enters), 0);
    // The find functions give a negative index for an unknown name, so these two lines require
    // that no object or sprite shares the room's name.
    EXPECT_LT(data().findObject(t.enters), 0);
    EXPECT_LT(data().findSprite(t.enters), 0);
    // The video room has a close button of its own; the other nine rooms leave by the town button.
    // The std::string makes == compare the text, where two char pointers would compare addresses.
    const char* wayOut = std::string(t.enters) == "r411_humane_killing_of_a_pig"
                             ? "o411_button_close"
                             : "o400_button_town";
    EXPECT_EQ(placedOf(t.enters, wayOut).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Topics, TownTopicData, testing::ValuesIn(kTopics));

TEST(TownData, EachEntranceRoomHasItsTitleAndTheWayToTheTown) {
    for (const char* r : {"r41_slaughter_house", "r42_veterinary_clinic", "r43_hospital"}) {
        SCOPED_TRACE(r);
        // The third character of the room's name is its digit: "r42_veterinary_clinic" gives '2'
        // and so "o42_title".
        std::string title = std::string("o4") + r[2] + "_title";
        EXPECT_EQ(placedOf(r, title).size(), 1u);
        EXPECT_EQ(spriteOf(title).frames, 2);
        EXPECT_EQ(placedOf(r, "o400_button_town").size(), 1u);
        EXPECT_EQ(room(r).creationCode, -1);
    }
}

TEST(TownData, TheVideoRoomHoldsOneVisiblePlayerOfIndex111) {
    const eng::RoomDef& r = room("r411_humane_killing_of_a_pig");
    EXPECT_EQ(r.width, 1024);
    EXPECT_EQ(r.height, 768);
    // The visibility check below reads objects[111] directly, so it describes the player only
    // while this index holds.
    EXPECT_EQ(data().findObject("o411_video"), 111);
    auto players = placedOf(r.name, "o411_video");
    ASSERT_EQ(players.size(), 1u);
    // A placed instance may carry its own visibility; when it has none, the object's default
    // counts.
    EXPECT_EQ(players[0]->visible.value_or(data().objects[111].visible), true);
    // The layer is checked separately because the instance's own flag says nothing about it.
    EXPECT_TRUE(r.layers[static_cast<size_t>(players[0]->layer)].visible);
    EXPECT_EQ(placedOf(r.name, "o411_button_close").size(), 1u);
    EXPECT_EQ(spriteOf("o411_button_close").frames, 2);
}

// The player's Room End is what releases its video, buffer and surface, so losing that entry
// matters as much as another object gaining one.
TEST(TownData, OnlyTheVideoPlayerHasARoomEndEvent) {
    std::vector<std::string> withRoomEnd;
    // Entries without an object are skipped before the name is read. The list keeps repeats, so
    // two Room End entries for the player would also fail the comparison.
    for (const game::EntryInfo& e : game::entries())
        if (e.object && e.kind == eng::EventKind::RoomEnd) withRoomEnd.push_back(e.object->name);
    EXPECT_EQ(withRoomEnd, std::vector<std::string>{"o411_video"});
}

}  // namespace
