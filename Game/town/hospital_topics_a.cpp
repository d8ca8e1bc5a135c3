// The hospital's diagnosis room, ten sections, whose section 1 keeps its
// slide in its slides' own variable, and its risk-factors room, four
// sections on the plain topic-room pattern.
#include "Game/town/hospital_topics_a.h"

#include "Game/town/topic_room.h"

namespace game::town {

namespace {

constexpr pattern::RoomTarget kHospital{"r43_hospital"};

// Prefix, k, the sections' slides (section j's id is the hover highlight's
// minus j), the hover highlight and its object, the selection highlight, the
// way back; object indexes of the title, the menu, the selection highlight,
// the next, previous and close buttons, then of the sections' slides.
//
// The diagnosis room's Steps run in object index order: the previous arrow
// (59) before section 1's slides copy their slide (80), the next arrow (116)
// after, then the menu (134); so in section 1 the previous arrow shows or
// hides itself a frame after the click.
// clang-format off
const TopicRoom kDiagnosis{"o431", 10,
                           {100434, 100433, 100432, 100431, 100430, 100429, 100428, 100427, 100426, 100425},
                           100435, 239, 100436, kHospital,
                           {332, 134, 333, 116, 59, 343, {80, 334, 335, 336, 337, 338, 339, 340, 341, 342}},
                           true};
const TopicRoom kRiskFactors{"o432", 4, {100332, 100331, 100330, 100329}, 100333, 376, 100334, kHospital,
                             {344, 345, 346, 351, 352, 353, {347, 348, 349, 350}}};
// clang-format on

}  // namespace

void addHospitalDiagnosisAndRiskFactors(std::vector<ObjectDecl>& out) {
    addTopicRoom(out, kDiagnosis);
    addTopicRoom(out, kRiskFactors);
}

}  // namespace game::town
