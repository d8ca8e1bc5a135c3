// The school: three doors into the knowledge rooms, which come back to the
// school, and a door to the slides of the parasite's life cycle.
#include "Game/common/patterns.h"
#include "Game/village/slide_show.h"
#include "Game/village/village.h"

namespace game::village {

namespace {
using pattern::RoomTarget;

const RoomTarget kQuiz{"r_quiz"};
const RoomTarget kGlossary{"r_glossary"};
const RoomTarget kFactBox{"r_fact_box"};
const RoomTarget kLifeCycle{"r3041_life_cycle"};
const RoomTarget kSchool{"r304_school"};

const slides::SpriteShow kLifeCycleSlides{{100301, 100302, 100303, 0}};

// The knowledge room returns to the room recorded here.
void knowledgeDoorReleased(Instance& self, Instance&) {
    global(var::previous_room) = asset_get_index("r304_school");
    room_goto(asset_get_index(member<RoomTarget>(self).room));
}

ObjectDecl door(const char* name, int index, eng::EventFn onRelease, const RoomTarget& to) {
    return pattern::languageButton(name, index, onRelease, pattern::FrameAt::Create, &to);
}

}  // namespace

void addSchool(std::vector<ObjectDecl>& out) {
    out.push_back(pattern::languageText("o34_title", 110));
    out.push_back(door("o34_quiz", 112, knowledgeDoorReleased, kQuiz));
    out.push_back(door("o34_glossary", 113, knowledgeDoorReleased, kGlossary));
    out.push_back(door("o34_facts_box", 114, knowledgeDoorReleased, kFactBox));
    out.push_back(door("o34_life_cycle", 115, pattern::gotoMemberRoom, kLifeCycle));

    slides::addSpriteShow(out, {"s3041_slides", 117}, {"o3041_button_next", 118},
                          {"o3041_button_previous", 119}, kLifeCycleSlides);
    out.push_back(
        pattern::neutralButton("o3041_button_close", 120, pattern::gotoMemberRoom, &kSchool));
}

}  // namespace game::village
