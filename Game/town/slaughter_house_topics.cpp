// The meat-inspection room: six sections on the topic-room pattern and a
// document control that opens the meat-inspection manual from the seventh
// slide of section 4.
#include "Game/town/slaughter_house_topics.h"

#include "Game/town/topic_room.h"

namespace game::town {

namespace {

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

// Section 4's seventh slide of the language (section 4's slides are 100400).
const SectionDocuments kManual{
    100400,
    {{"Menu_4", 6, 716, 338, 850, 568,
      "Manual-on-meat-inspection-for-developing-countries-Tolvask-2000.pdf"}}};

}  // namespace

void addMeatInspection(std::vector<ObjectDecl>& out) {
    addTopicRoom(out, kMeatInspection);
    out.push_back(sectionDownloadControl("o412_download_control", kDownloadControl, kManual));
}

}  // namespace game::town
