// The town's entrance rooms on the real game data: the slaughter house, the
// veterinary clinic and the hospital, their titles, their topic icons with
// the captions they highlight in both languages, the rooms they lead to and
// the way back to the town.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/support/hub_fixture.h"

namespace {

using hub::Game;
using hub::Point;

// Plays the three entrance rooms through a Game, with pointer moves, presses and releases at fixed
// points. The kTopics table ties each icon and caption to its building, to a point on each of them
// and to the room they lead to. frames() reads the current room's icons and captions in table
// order and normal() builds the list expected when nothing is pointed at, so the two compare entry
// by entry. Changing the order of the table therefore changes what the tests that use its indexes
// refer to.
constexpr Point kNowhere{512, 650};     // over nothing of an entrance room
constexpr Point kTownButton{120, 730};  // the way back to the town

struct Entrance {
    const char* room;
    int title;  // instance ids
};
const Entrance kSlaughterHouse{"r41_slaughter_house", 104000};
const Entrance kVeterinaryClinic{"r42_veterinary_clinic", 104010};
const Entrance kHospital{"r43_hospital", 104020};
const Entrance kEntrances[] = {kSlaughterHouse, kVeterinaryClinic, kHospital};
void PrintTo(const Entrance& e, std::ostream* o) { *o << e.room; }

// The icon and caption are instance ids, and the two points lie on them, so a test can address
// each one separately.
struct Topic {
    const char* name;
    const Entrance* entrance;
    int icon, caption;  // instance ids
    Point onIcon, onCaption;
    const char* room;
};
void PrintTo(const Topic& t, std::ostream* o) { *o << t.entrance->room << " " << t.name; }

// Entries 0 and 1 belong to the slaughter house, 2 to 5 to the clinic and 6 to 9 to the hospital.
// Tests below pick topics by these numbers.
const Topic kTopics[] = {
    {"humane killing",
     &kSlaughterHouse,
     104001,
     100361,
     {302, 320},
     {302, 500},
     "r411_humane_killing_of_a_pig"},
    {"meat inspection",
     &kSlaughterHouse,
     104002,
     100358,
     {722, 320},
     {722, 500},
     "r412_meat_inspection"},
    {"diagnosis", &kVeterinaryClinic, 104011, 100347, {162, 300}, {162, 450}, "r421_diagnosis"},
    {"risk factors",
     &kVeterinaryClinic,
     104012,
     100348,
     {402, 300},
     {402, 450},
     "r422_risk_factors"},
    {"treatment", &kVeterinaryClinic, 104013, 100349, {642, 300}, {642, 450}, "r423_treatment"},
    {"prevention", &kVeterinaryClinic, 104014, 100350, {882, 300}, {882, 450}, "r424_prevention"},
    {"diagnosis", &kHospital, 104021, 100211, {162, 300}, {162, 450}, "r431_diagnosis"},
    {"risk factors", &kHospital, 104022, 100213, {402, 300}, {402, 450}, "r432_risk_factors"},
    {"treatment", &kHospital, 104023, 100214, {642, 300}, {642, 450}, "r433_treatment"},
    {"prevention", &kHospital, 104024, 100212, {882, 300}, {882, 450}, "r434_prevention"},
};

// Enters the room with the pointer over nothing and runs its first frame.
void enter(Game& g, const char* room, int language, Point pointer = kNowhere) {
    // The pointer leaves whatever it was over before the room changes, so nothing is highlighted
    // by a leftover position. The move after goTo then gives the new room its first frame with the
    // wanted pointer.
    g.move(kNowhere.x, kNowhere.y);
    g.goTo(room, language);
    g.move(pointer.x, pointer.y);
}

// Icon and caption frames of every topic of the current room, in table order.
std::vector<double> frames(Game& g) {
    // Two values for each topic, the icon's frame and then the caption's, so a room of four topics
    // gives eight.
    std::vector<double> out;
    for (const Topic& t : kTopics)
        if (g.room() == t.entrance->room) {
            out.push_back(g.frameOf(t.icon));
            out.push_back(g.frameOf(t.caption));
        }
    return out;
}
// The look of a room with nothing pointed at: each icon on frame 0, each caption on frame 0 in
// language 0 and on frame 2 in language 1.
std::vector<double> normal(Game& g, int language) {
    std::vector<double> out;
    for (const Topic& t : kTopics)
        if (g.room() == t.entrance->room) out.insert(out.end(), {0.0, 2.0 * language});
    return out;
}

class TopicInLanguage : public testing::TestWithParam<std::tuple<Topic, int>> {};

TEST_P(TopicInLanguage, TheIconHighlightsItselfAndItsCaptionOnlyWhilePointedAt) {
    const auto& [t, lang] = GetParam();
    Game g;
    enter(g, t.entrance->room, lang);
    EXPECT_EQ(g.frameOf(t.entrance->title), lang);
    EXPECT_EQ(frames(g), normal(g, lang));

    g.move(t.onIcon.x, t.onIcon.y);
    EXPECT_EQ(g.frameOf(t.icon), 1);
    // The highlighted caption is the frame after the normal one of its language: 1 in language 0,
    // 3 in language 1.
    EXPECT_EQ(g.frameOf(t.caption), 2 * lang + 1);
    // The title shows the language only and must not react to the pointer.
    EXPECT_EQ(g.frameOf(t.entrance->title), lang);

    g.move(t.onCaption.x, t.onCaption.y);  // the caption alone highlights nothing
    EXPECT_EQ(frames(g), normal(g, lang));
    g.move(kNowhere.x, kNowhere.y);
    EXPECT_EQ(frames(g), normal(g, lang));
}

TEST_P(TopicInLanguage, IconAndCaptionEachEnterTheTopicsRoomOnce) {
    const auto& [t, lang] = GetParam();
    // The click leaves the room, so the icon and the caption each need a new Game.
    for (Point at : {t.onIcon, t.onCaption}) {
        Game g;
        enter(g, t.entrance->room, lang);
        // Forgets the room changes made on the way in, so that the trace holds only what the
        // release causes.
        g.clearTrace();
        g.press(kNowhere.x, kNowhere.y);  // a press elsewhere, released over the topic
        g.release(at.x, at.y);
        EXPECT_EQ(g.room(), t.room);
        // One entry in the trace means that the room was entered once, even though icon and
        // caption both lead there.
        EXPECT_EQ(g.traced("room"), std::vector<std::string>{t.room});
    }
}

// Ten topics in two languages make twenty cases.
INSTANTIATE_TEST_SUITE_P(Topics, TopicInLanguage,
                         testing::Combine(testing::ValuesIn(kTopics), testing::Values(0, 1)));

TEST(TownEntrance, CrossingFromOneIconOntoTheNextMovesTheHighlight) {
    for (int lang : {0, 1}) {
        Game g;
        // Starts with the pointer already on the hospital's first icon, so no movement inside the
        // room brings on the highlight.
        enter(g, "r43_hospital", lang, kTopics[6].onIcon);
        EXPECT_EQ(frames(g), (std::vector<double>{1, 2.0 * lang + 1, 0, 2.0 * lang, 0, 2.0 * lang,
                                                  0, 2.0 * lang}))
            << "the pointer resting on an icon at the start highlights it at the first frame";
        // Goes straight from icon to icon with no stop over empty ground between them.
        for (size_t i = 7; i <= 9; ++i) {
            g.move(kTopics[i].onIcon.x, kTopics[i].onIcon.y);
            std::vector<double> want = normal(g, lang);
            // The hospital's topics start at entry 6 of the table. For i = 8 the icon's value is
            // at 4 and the caption's at 5. All others keep their normal frames, so the icon just
            // left must have gone back within the same move.
            want[2 * (i - 6)] = 1;
            want[2 * (i - 6) + 1] = 2.0 * lang + 1;
            EXPECT_EQ(frames(g), want) << kTopics[i].name;
        }
    }
}

TEST(TownEntrance, AHiddenIconStillHighlightsAndEnters) {
    const Topic& t = kTopics[4];
    Game g;
    enter(g, t.entrance->room, 0);
    // Hides the instances directly. Pointing and clicking must go by where the icon stands, not by
    // whether it is drawn.
    g.inst(t.icon).visible = false;
    g.inst(t.caption).visible = false;
    g.move(t.onIcon.x, t.onIcon.y);
    EXPECT_EQ(g.frameOf(t.icon), 1);
    // Language 0, so the highlighted caption is frame 1.
    EXPECT_EQ(g.frameOf(t.caption), 1);
    g.click(t.onIcon.x, t.onIcon.y);
    EXPECT_EQ(g.room(), t.room);
}

class EntranceRoom : public testing::TestWithParam<Entrance> {};

TEST_P(EntranceRoom, TheTownButtonLeadsBackToTheTown) {
    Game g;
    // Entered in language 1 with the pointer over nothing, so the click on the button is the first
    // thing to happen in the room.
    enter(g, GetParam().room, 1);
    g.click(kTownButton.x, kTownButton.y);
    EXPECT_EQ(g.room(), "r4_town");
}

TEST_P(EntranceRoom, ComingBackFromATopicRoomShowsEveryTopicInItsNormalLook) {
    const Entrance& e = GetParam();
    for (const Topic& t : kTopics) {
        if (t.entrance != &e || std::string(t.room) == "r411_humane_killing_of_a_pig") continue;
        SCOPED_TRACE(t.name);
        Game g;
        enter(g, e.room, 1);
        g.click(t.onIcon.x, t.onIcon.y);
        ASSERT_EQ(g.room(), t.room);
        g.move(kNowhere.x, kNowhere.y);
        g.click(kTownButton.x, kTownButton.y);  // until the topic rooms have their own way back
        ASSERT_EQ(g.room(), "r4_town");
        g.goTo(e.room);
        g.move(kNowhere.x, kNowhere.y);
        EXPECT_EQ(frames(g), normal(g, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, EntranceRoom, testing::ValuesIn(kEntrances));

TEST(TownEntrance, TheTownHubLeadsIntoEachBuilding) {
    // One point on each building as it stands in the town room, with the entrance room it leads
    // to.
    const std::pair<Point, const char*> buildings[] = {{{150, 300}, "r41_slaughter_house"},
                                                       {{390, 300}, "r42_veterinary_clinic"},
                                                       {{630, 300}, "r43_hospital"}};
    for (const auto& [at, room] : buildings) {
        // Each click leaves the town, so every building starts from a new Game.
        Game g;
        g.goTo("r4_town");
        g.click(at.x, at.y);
        EXPECT_EQ(g.room(), room);
    }
}

}  // namespace
