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
#include "tests/support/hub_fixture.h"

namespace {

// Checks the packed game data without running the game. The lookups below turn room and object
// names into definitions inside the one loaded copy, and the tests compare those with the topic
// table and with the counts and indexes the town needs. A missing room or sprite throws and so
// fails the test with its name, while a missing placement comes back as an empty list or a null
// that the test itself checks.
const eng::GameData& data() {
    static const eng::GameData d = eng::loadGameDataFile(hub::kGameFile);
    return d;
}

const eng::RoomDef& room(const std::string& name) {
    int r = data().findRoom(name);
    if (r < 0) throw std::runtime_error("the game data has no room " + name);
    return data().rooms[static_cast<size_t>(r)];
}

// An unknown object does not throw here: its negative index matches no instance, the list stays
// empty and the caller's size check fails. The pointers lead into the loaded data and stay valid.
std::vector<const eng::InstanceDef*> placedOf(const std::string& roomName,
                                              const std::string& object) {
    int o = data().findObject(object);
    std::vector<const eng::InstanceDef*> out;
    for (const eng::InstanceDef& i : room(roomName).instances)
        if (i.object == o) out.push_back(&i);
    return out;
}

// Searches the named room only, so an id placed in some other room gives null. That is how the
// test ties a caption to the room of its icon.
const eng::InstanceDef* placed(const std::string& roomName, int id) {
    for (const eng::InstanceDef& i : room(roomName).instances)
        if (i.id == id) return &i;
    return nullptr;
}

// Both steps can come out negative, for an unknown object and for one without a sprite. Each
// throws its own message before the number is used as an index.
const eng::SpriteDef& spriteOf(const std::string& object) {
    int o = data().findObject(object);
    if (o < 0) throw std::runtime_error("the game data has no object " + object);
    int s = data().objects[static_cast<size_t>(o)].sprite;
    if (s < 0) throw std::runtime_error("object " + object + " has no sprite");
    return data().sprites[static_cast<size_t>(s)];
}

// A topic as the data must hold it: the icon and text fields are object names, caption is the
// instance id of the placed text, and enters is the room behind the icon.
struct Topic {
    const char* room;
    const char* icon;
    const char* text;
    int caption;
    const char* enters;
};
void PrintTo(const Topic& t, std::ostream* o) { *o << t.icon; }

// The hospital's caption ids do not follow the order of its topics: prevention has 100212, between
// diagnosis with 100211 and risk factors with 100213.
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
    const eng::InstanceDef* caption = placed(t.room, t.caption);
    // Must stop the test here, since the next line reads through the pointer.
    ASSERT_NE(caption, nullptr) << t.room << " places no caption " << t.caption;
    EXPECT_EQ(data().objects[static_cast<size_t>(caption->object)].name, t.text);
    // The lookup by id finds one caption; this makes sure that the room holds no second one.
    EXPECT_EQ(placedOf(t.room, t.text).size(), 1u);
    auto icons = placedOf(t.room, t.icon);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->frame, 0) << "an icon is placed in its normal look";
    EXPECT_EQ(spriteOf(t.icon).frames, 2);
    // An icon has a normal and a highlighted frame. A caption has that pair for each of the two
    // languages, which makes four.
    EXPECT_EQ(spriteOf(t.text).frames, 4);
    EXPECT_EQ(spriteOf(t.icon).speed, 0);
    EXPECT_EQ(spriteOf(t.text).speed, 0);
    // The room it enters exists under its name alone, with a way out.
    ASSERT_GE(data().findRoom(t.enters), 0);
    // The name must belong to a room only, not to an object or a sprite as well.
    EXPECT_LT(data().findObject(t.enters), 0);
    EXPECT_LT(data().findSprite(t.enters), 0);
    // The video room is left by its own close button, the other topic rooms by the town button.
    // The name is made a std::string because comparing two char pointers would compare addresses.
    const char* wayOut = std::string(t.enters) == "r411_humane_killing_of_a_pig"
                             ? "o411_button_close"
                             : "o400_button_town";
    EXPECT_EQ(placedOf(t.enters, wayOut).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Topics, TownTopicData, testing::ValuesIn(kTopics));

TEST(TownData, EachEntranceRoomHasItsTitleAndTheWayToTheTown) {
    for (const char* r : {"r41_slaughter_house", "r42_veterinary_clinic", "r43_hospital"}) {
        SCOPED_TRACE(r);
        // The third character of the room's name is the building's digit: "r42_veterinary_clinic"
        // gives "o42_title".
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
    // The index is fixed at 111, and the visibility check below reads the object by that number.
    EXPECT_EQ(data().findObject("o411_video"), 111);
    auto players = placedOf(r.name, "o411_video");
    ASSERT_EQ(players.size(), 1u);
    // A visibility set on the placed instance wins; without one the object's own setting counts.
    EXPECT_EQ(players[0]->visible.value_or(data().objects[111].visible), true);
    // The player must also stand on a visible layer.
    EXPECT_TRUE(r.layers[static_cast<size_t>(players[0]->layer)].visible);
    EXPECT_EQ(placedOf(r.name, "o411_button_close").size(), 1u);
    EXPECT_EQ(spriteOf("o411_button_close").frames, 2);
}

TEST(TownData, OnlyTheVideoPlayerHasARoomEndEvent) {
    std::vector<std::string> withRoomEnd;
    // Some entries may belong to no object, so the pointer is tested before the name is read.
    for (const game::EntryInfo& e : game::entries())
        if (e.object && e.kind == eng::EventKind::RoomEnd) withRoomEnd.push_back(e.object->name);
    // The whole list is compared, so a room end event added to any other object fails here, and so
    // does losing the player's.
    EXPECT_EQ(withRoomEnd, std::vector<std::string>{"o411_video"});
}

}  // namespace
