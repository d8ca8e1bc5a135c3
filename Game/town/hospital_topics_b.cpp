// The hospital's treatment room and prevention room, two sections each on the
// plain topic-room pattern. The prevention room's download control opens the
// guidelines from section 2's third slide.
#include "Game/town/hospital_topics_b.h"

#include "Game/common/documents.h"
#include "Game/town/topic_room.h"
#include "Game/village/slide_show.h"

namespace game::town {

namespace {
using eng::EventKind;
using namespace var;

constexpr pattern::RoomTarget kHospital{"r43_hospital"};

// Prefix, k, the sections' slides, the hover highlight and its object, the
// selection highlight, the way back; object indexes of the title, the menu,
// the selection highlight, the next, previous and close buttons, then of the
// sections' slides. The prevention room has no instance 100373: its section
// 2 is 100372.
// clang-format off
const TopicRoom kTreatment{"o433", 2, {100177, 100176}, 100178, 331, 100179, kHospital,
                           {354, 355, 356, 357, 358, 359, {360, 361}}};
const TopicRoom kPrevention{"o434", 2, {100374, 100372}, 100375, 84, 100376, kHospital,
                            {362, 363, 364, 365, 366, 367, {368, 369}}};
// clang-format on

constexpr int kDownloadControl = 370;  // o434_download_control
constexpr int kPreventionSection2 = 100372;

// Section 2's third slide of the language; all four edges belong to it.
const std::vector<docs::Hotspot> kGuidelines = {
    {"Menu_2", 2, 752, 390, 892, 622,
     "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-control-of-taeniosis-cysticecosis-Kez.pdf"}};

bool onGuidelinesSlide(Instance& self, const docs::Hotspot& h) {
    return docs::layerShown(self, h) && self[current_frame] == h.number;
}

// The local slide first, every Step; then a release over the guidelines
// opens them.
void downloadStep(Instance& self, Instance&) {
    self[current_frame] = slides::localSlide(inst(kPreventionSection2));
    if (!mouse_check_button_released(1)) return;
    docs::openFirstMatch(self, kGuidelines, onGuidelinesSlide);
}

}  // namespace

void addHospitalTreatmentAndPrevention(std::vector<ObjectDecl>& out) {
    addTopicRoom(out, kTreatment);
    addTopicRoom(out, kPrevention);
    ObjectDecl control = pattern::plain("o434_download_control", kDownloadControl);
    out.push_back(pattern::with(control, EventKind::Step, downloadStep));
}

}  // namespace game::town
