// The entrance rooms of the slaughter house, the veterinary clinic and the
// hospital: a title and, per topic, an icon (the same picture in both
// languages) and its caption. Pointing at an icon highlights the icon and
// its caption; a release over either enters the topic's room.
#include <span>

#include "Game/common/patterns.h"
#include "Game/town/town.h"

namespace game::town {

namespace {
using eng::EventKind;
using namespace var;

struct Topic {
    const char* icon;
    int iconIndex;
    const char* text;
    int textIndex;
    int caption;  // the caption's placed instance id, which the icon highlights
    pattern::RoomTarget room;
};

const Topic kSlaughterHouse[] = {
    {"o41_button_humane_killing_of_a_pig",
     277,
     "o41_text_humane_killing_of_a_pig",
     278,
     100361,
     {"r411_humane_killing_of_a_pig"}},
    {"o41_button_meat_inspection",
     279,
     "o41_text_meat_inspection",
     280,
     100358,
     {"r412_meat_inspection"}},
};
const Topic kVeterinaryClinic[] = {
    {"o42_button_diagnosis", 282, "o42_text_diagnosis", 283, 100347, {"r421_diagnosis"}},
    {"o42_button_risk_factors", 284, "o42_text_risk_factors", 285, 100348, {"r422_risk_factors"}},
    {"o42_button_treatment", 286, "o42_text_treatment", 287, 100349, {"r423_treatment"}},
    {"o42_button_prevention", 288, "o42_text_prevention", 289, 100350, {"r424_prevention"}},
};
// The hospital's caption ids do not follow the order of its topics.
const Topic kHospital[] = {
    {"o43_button_diagnosis", 291, "o43_text_diagnosis", 292, 100211, {"r431_diagnosis"}},
    {"o43_button_risk_factors", 293, "o43_text_risk_factors", 266, 100213, {"r432_risk_factors"}},
    {"o43_button_treatment", 267, "o43_text_treatment", 268, 100214, {"r433_treatment"}},
    {"o43_button_prevention", 269, "o43_text_prevention", 270, 100212, {"r434_prevention"}},
};

struct Entrance {
    const char* title;
    int titleIndex;
    std::span<const Topic> topics;
};

const Entrance kEntrances[] = {
    {"o41_title", 276, kSlaughterHouse},
    {"o42_title", 281, kVeterinaryClinic},
    {"o43_title", 290, kHospital},
};

// The icon first, then its caption.
void iconEnter(Instance& self, Instance&) {
    self[image_index] = 1;
    inst(member<Topic>(self).caption)[image_index] = global(current_language) * 2 + 1;
}

void iconLeave(Instance& self, Instance&) {
    self[image_index] = 0;
    inst(member<Topic>(self).caption)[image_index] = global(current_language) * 2;
}

void iconReleased(Instance& self, Instance&) {
    room_goto(asset_get_index(member<Topic>(self).room.room));
}

}  // namespace

void addEntrances(std::vector<ObjectDecl>& out) {
    for (const Entrance& e : kEntrances) {
        out.push_back(pattern::languageText(e.title, e.titleIndex));
        for (const Topic& t : e.topics) {
            ObjectDecl icon = pattern::neutralButton(t.icon, t.iconIndex, iconReleased, &t);
            pattern::with(icon, EventKind::MouseEnter, iconEnter);
            pattern::with(icon, EventKind::MouseLeave, iconLeave);
            out.push_back(icon);

            ObjectDecl text = pattern::plain(t.text, t.textIndex);
            text.member = &t.room;
            text.events.push_back({EventKind::Create, 0, pattern::buttonNormal});
            text.events.push_back({EventKind::MouseLeftReleased, 0, pattern::gotoMemberRoom});
            out.push_back(text);
        }
    }
}

}  // namespace game::town
