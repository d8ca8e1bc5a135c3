// The hospital's treatment room and prevention room, two sections each on the
// plain topic-room pattern. The prevention room's download control opens the
// guidelines from section 2's third slide.
#include "Game/town/hospital_topics_b.h"

#include "Game/town/topic_room.h"

namespace game::town {

namespace {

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

// Section 2's third slide of the language; all four edges belong to it.
const SectionDocuments kGuidelines{100372,
                                   {{"Menu_2", 2, 752, 390, 892, 622,
                                     "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-"
                                     "control-of-taeniosis-cysticecosis-Kez.pdf"}}};

}  // namespace

void addHospitalTreatmentAndPrevention(std::vector<ObjectDecl>& out) {
    addTopicRoom(out, kTreatment);
    addTopicRoom(out, kPrevention);
    out.push_back(sectionDownloadControl("o434_download_control", kDownloadControl, kGuidelines));
}

}  // namespace game::town
