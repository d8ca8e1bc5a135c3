// The meat-inspection room: six sections on the topic-room pattern and a
// document control that opens the meat-inspection manual from the seventh
// slide of section 4.
#include "Game/town/slaughter_house_topics.h"

#include "Game/common/documents.h"
#include "Game/town/topic_room.h"
#include "Game/village/slide_show.h"

namespace game::town {

namespace {
using eng::EventKind;
using namespace var;

// Prefix, k, the sections' slides (section j's id is the hover highlight's
// minus j), the hover highlight and its object, the selection highlight, the
// way back; object indexes of the title, the menu, the selection highlight,
// the next, previous and close buttons, then of the sections' slides.
// clang-format off
const TopicRoom kMeatInspection{"o412", 6, {100403, 100402, 100401, 100400, 100399, 100398}, 100404, 294, 100405,
                                {"r41_slaughter_house"},
                                {53, 272, 273, 375, 377, 378, {274, 275, 371, 372, 373, 374}}};
// clang-format on

constexpr int kDownloadControl = 379;  // o412_download_control
constexpr int kSection4 = 100400;      // section 4's slides, on "Menu_4"

const std::vector<docs::Hotspot> kManual = {
    {"Menu_4", 6, 716, 338, 850, 568, "Manual-on-meat-inspection-for-developing-countries-Tolvask-2000.pdf"},
};

// Section 4 is shown and its slides stand on the manual's local slide.
bool onManualSlide(Instance& self, const docs::Hotspot& h) {
    return layer_get_visible(h.layer) == 1 && self[current_frame] == h.number;
}

// Section 4's local slide in every Step, then, on a release, the manual
// when its slide and rectangle hold.
void downloadStep(Instance& self, Instance&) {
    self[current_frame] = slides::localSlide(inst(kSection4));
    if (!mouse_check_button_released(1)) return;
    docs::openFirstMatch(self, kManual, onManualSlide);
}

}  // namespace

void addMeatInspection(std::vector<ObjectDecl>& out) {
    addTopicRoom(out, kMeatInspection);
    ObjectDecl control = pattern::plain("o412_download_control", kDownloadControl);
    out.push_back(pattern::with(control, EventKind::Step, downloadStep));
}

}  // namespace game::town
