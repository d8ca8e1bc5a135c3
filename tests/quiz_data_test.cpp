// What the quiz's code requires of the packed game data: every instance it
// names in r_quiz with its object and layer, the intro page as the room's
// first state, the frames its sprites hold, and buttons that stand apart.
#include <gtest/gtest.h>

#include <string>

#include "engine/gamedata.h"
#include "tests/support/built_data.h"

namespace {

using built::data;
using built::spriteOf;

const eng::RoomDef& quizRoom() { return built::room("r_quiz"); }

const eng::InstanceDef& placed(int id) { return built::placed(quizRoom(), id); }

const eng::ObjectDef& objectOf(const eng::InstanceDef& i) {
    return data().objects.at(static_cast<size_t>(i.object));
}

const eng::LayerDef& layerOf(const eng::InstanceDef& i) {
    return quizRoom().layers.at(static_cast<size_t>(i.layer));
}

struct Placed {
    int id;
    const char* object;
    const char* layer;
    int frames;  // the frames its sprite holds; 0: no sprite
    bool visible;
};

// The layer names as the control shows and hides them, case included.
const Placed kPlaced[] = {
    {100441, "ox_quiz_control", "Controls", 0, true},
    {100452, "ox_quiz_questions", "Quiz", 28, true},
    {100448, "ox_quiz_answers_a", "Quiz", 56, true},
    {100449, "ox_quiz_answers_b", "Quiz", 56, true},
    {100450, "ox_quiz_answers_c", "Quiz", 56, true},
    {100451, "ox_quiz_answers_d", "Quiz", 56, true},
    {100446, "ox_quiz_explanations", "Explanation", 28, true},
    {100447, "ox_quiz_correct_wrong", "Explanation", 4, true},
    {100445, "ox_quiz_checkmark", "Explanation", 2, true},
    {100443, "ox_quiz_numbers", "Results", 15, true},
    {103001, "ox_quiz_intro", "Intro", 2, true},
    {103002, "ox_quiz_you_answered", "Results", 2, true},
    {103003, "ox_quiz_questions_correctly", "Results", 2, true},
    {103000, "ox_quiz_header", "Controls", 2, true},
    {100453, "ox_quiz_click_on_answer", "Controls", 2, false},
    {100438, "ox_quiz_button_previous", "Controls", 4, false},
    {100440, "ox_quiz_button_next", "Controls", 4, true},
    {103004, "ox_quiz_button_back", "Controls", 4, true},
};

TEST(QuizData, EveryNamedInstanceOnItsLayerWithItsFrames) {
    for (const Placed& p : kPlaced) {
        SCOPED_TRACE("instance " + std::to_string(p.id));
        const eng::InstanceDef& i = placed(p.id);
        EXPECT_EQ(objectOf(i).name, p.object);
        EXPECT_EQ(layerOf(i).name, p.layer);
        EXPECT_EQ(built::placedVisible(i), p.visible);
        if (p.frames == 0)
            EXPECT_LT(objectOf(i).sprite, 0);
        else
            EXPECT_EQ(spriteOf(i).frames, p.frames);
    }
}

TEST(QuizData, TheRoomOpensOnTheIntroPage) {
    EXPECT_LT(quizRoom().creationCode, 0);
    struct Layer {
        const char* name;
        bool visible;
    };
    for (Layer l : {Layer{"Intro", true}, Layer{"Quiz", false}, Layer{"Explanation", false},
                    Layer{"Results", false}, Layer{"Controls", true}}) {
        bool found = false;
        for (const eng::LayerDef& d : quizRoom().layers)
            if (d.name == l.name) {
                found = true;
                EXPECT_EQ(d.visible, l.visible) << l.name;
            }
        EXPECT_TRUE(found) << "r_quiz has no layer " << l.name;
    }
}

TEST(QuizData, ButtonsStandApart) {
    // A release over two of them would run both: each click moves one page.
    const int buttons[] = {100448, 100449, 100450, 100451, 100438, 100440, 103004};
    for (int a : buttons)
        for (int b : buttons)
            if (a < b) {
                EXPECT_FALSE(built::overlap(built::maskOf(placed(a)), built::maskOf(placed(b))))
                    << a << " and " << b;
            }
}

}  // namespace
