// The veterinary clinic's topic rooms: diagnosis, risk factors, treatment
// and prevention, each going back to the clinic. The prevention room also opens
// two reference documents from three of its slides.
#include "Game/common/documents.h"
#include "Game/town/topic_room.h"
#include "Game/village/slide_show.h"

namespace game::town {

namespace {
using eng::EventKind;
using namespace var;

constexpr pattern::RoomTarget kClinic{"r42_veterinary_clinic"};

// Prefix, k, the sections' slides (section j's id is the hover highlight's
// minus j), the hover highlight and its object, the selection highlight, the
// way back; object indexes of the title, the menu, the selection highlight,
// the next, previous and close buttons, then of the sections' slides.
// clang-format off
const TopicRoom kDiagnosis{"o421", 5, {100318, 100317, 100316, 100315, 100314}, 100319, 183, 100320, kClinic,
                           {295, 296, 297, 303, 304, 305, {298, 299, 300, 301, 302}}};
const TopicRoom kRiskFactors{"o422", 2, {100291, 100290}, 100292, 96, 100293, kClinic,
                             {306, 307, 308, 311, 312, 313, {309, 310}}};
const TopicRoom kTreatment{"o423", 3, {100010, 100009, 100008}, 100011, 54, 100012, kClinic,
                           {325, 326, 327, 236, 237, 238, {328, 329, 330}}};
const TopicRoom kPrevention{"o424", 4, {100061, 100060, 100059, 100058}, 100062, 245, 100063, kClinic,
                            {314, 315, 316, 321, 322, 323, {317, 318, 319, 320}}};
// clang-format on

constexpr int kDownloadControl = 324;  // o424_download_control

// ---- the prevention room's documents

constexpr int kPreventionSection1 = 100061, kPreventionSection3 = 100059,
              kPreventionSection4 = 100058;

const char* const kGuidelines =
    "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-control-of-taeniosis-cysticecosis-"
    "Kez.pdf";
const char* const kHandbook =
    "Farmers-Hand-Book-on-Pig-Production-For-the-small-holders-at-village-level-FAO-Nepal-2009.pdf";

// Tested in this order; `number` is the local slide the section must show.
const std::vector<docs::Hotspot> kPreventionDocuments = {
    {"Menu_1", 1, 743, 382, 917, 623, kGuidelines},
    {"Menu_3", 9, 525, 336, 917, 623, kHandbook},
    {"Menu_4", 8, 525, 336, 917, 623, kHandbook},
};

// The section's layer is shown and its slides stood on the hotspot's local
// slide at this release.
bool onDocumentSlide(Instance& self, const docs::Hotspot& h) {
    if (!docs::layerShown(self, h)) return false;
    const std::string layer = h.layer;
    const Value shown = layer == "Menu_1"   ? self[current_frame_menu_1]
                        : layer == "Menu_3" ? self[current_frame_menu_3]
                                            : self[current_frame_menu_4];
    return shown == h.number;
}

// Polls the release: the sections' local slides, then the first hotspot
// that holds opens its document.
void downloadStep(Instance& self, Instance&) {
    if (!mouse_check_button_released(1)) return;
    self[current_frame_menu_1] = slides::localSlide(inst(kPreventionSection1));
    self[current_frame_menu_3] = slides::localSlide(inst(kPreventionSection3));
    self[current_frame_menu_4] = slides::localSlide(inst(kPreventionSection4));
    docs::openFirstMatch(self, kPreventionDocuments, onDocumentSlide);
}

}  // namespace

void addVeterinaryTopics(std::vector<ObjectDecl>& out) {
    for (const TopicRoom* r : {&kDiagnosis, &kRiskFactors, &kTreatment, &kPrevention})
        addTopicRoom(out, *r);
    ObjectDecl control = pattern::plain("o424_download_control", kDownloadControl);
    out.push_back(pattern::with(control, EventKind::Step, downloadStep));
}

}  // namespace game::town
