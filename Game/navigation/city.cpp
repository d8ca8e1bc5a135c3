// The city: a policy brief and an information sheet shown as overlay pages
// that open their document from the document server, and the way to the
// further-information room.
#include "Game/common/documents.h"
#include "Game/common/patterns.h"
#include "Game/navigation/navigation.h"

namespace game::nav {

namespace {
using eng::EventKind;
using namespace var;

constexpr int kDownloadControl = 100262;

void roomCreate(Instance&, Instance&) {
    for (const char* page : {"Policy_brief", "Information_sheet"})
        layer_background_index(layer_background_get_id(layer_get_id(page)),
                               global(current_language));
}

struct Page {
    const char* layer;
};
const Page kPolicyBrief{"Policy_brief"};
const Page kInformationSheet{"Information_sheet"};

void pageButtonReleased(Instance& self, Instance&) {
    layer_set_visible("Overlay", true);
    layer_set_visible("Overlay_close_button", true);
    layer_set_visible(member<Page>(self).layer, true);
    inst(kDownloadControl)[layer_opened] = 0;
}

void furtherInformationReleased(Instance& self, Instance&) {
    global(previous_room) = self[room];
    room_goto(asset_get_index("r_further_information"));
}

void closeReleased(Instance&, Instance&) {
    for (const char* layer : {"Overlay", "Overlay_close_button", "Information_sheet",
                              "Further_information", "Policy_brief"})
        layer_set_visible(layer, false);
}

void captionCreate(Instance& self, Instance&) { self[image_index] = global(current_language) * 2; }

// Both pages cover the same rectangle; the information sheet is tested first.
const std::vector<docs::Hotspot> kDocuments = {
    {"Information_sheet", 0, 66, 102, 953, 724, "INFORMATION-SHEET-T.-solium-cysticercosis.pdf"},
    {"Policy_brief", 0, 66, 102, 953, 724, "POLICY-BRIEF-T.-solium-cysticercosis.pdf"},
};

bool openedAndShown(Instance& self, const docs::Hotspot& h) {
    return self[layer_opened] >= 2 && docs::layerShown(self, h);
}

void controlPreCreate(Instance& self, Instance& other) {
    event_inherited(self, other);
    self[layer_opened] = 0;
}

// The release that opened a page raises the counter to 1 and opens
// nothing; from the next release on, a release on the page opens it.
void controlStep(Instance& self, Instance&) {
    if (!mouse_check_button_released(1)) return;
    self[layer_opened] = self[layer_opened] + 1;
    docs::openFirstMatch(self, kDocuments, openedAndShown);
}

}  // namespace

void addCity(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms) {
    rooms.push_back({"r5_city", roomCreate});
    out.push_back(pattern::languageButton("o5_button_policy_brief", 55, pageButtonReleased,
                                          pattern::FrameAt::Create, &kPolicyBrief));
    out.push_back(pattern::languageButton("o5_button_information_sheet", 56, pageButtonReleased,
                                          pattern::FrameAt::Create, &kInformationSheet));
    out.push_back(
        pattern::languageButton("o5_button_further_information", 57, furtherInformationReleased));
    out.push_back(pattern::neutralButton("o5_button_close", 58, closeReleased));
    ObjectDecl caption = pattern::plain("o5_bottom_text", 60);
    pattern::with(caption, EventKind::Create, captionCreate);
    out.push_back(caption);
    ObjectDecl control{"o5_download_control", 61, nullptr, {}, nullptr};
    control.events.push_back({EventKind::PreCreate, 0, controlPreCreate});
    control.events.push_back({EventKind::Step, 0, controlStep});
    out.push_back(control);
}

}  // namespace game::nav
