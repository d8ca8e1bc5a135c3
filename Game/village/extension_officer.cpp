// The extension officer: three pictures lead to slides on feed and water,
// slides on building a pig pen (one of which opens a handbook) and a single
// slide on why pigs should be confined; each sub-room closes back here.
#include "Game/common/patterns.h"
#include "Game/village/slide_show.h"
#include "Game/village/village.h"

namespace game::village {

namespace {
using pattern::RoomTarget;

const RoomTarget kFeedAndWater{"r3091_feed_and_water_requirements"};
const RoomTarget kPigPen{"r3092_how_to_construct_a_pig_pen"};
const RoomTarget kConfinePigs{"r3093_why_confine_pigs"};
const RoomTarget kOfficer{"r309_extension_officer"};

// The handbook lies on the 13th slide of either language's block. The
// slides compare the slide they show; they never write their own position.
const std::vector<docs::Hotspot> kHandbook = {
    {nullptr, 12, 410, 283, 625, 576,
     "Farmers-Hand-Book-on-Pig-Production-For-the-small-holders-at-village-level-FAO-Nepal-2009."
     "pdf"},
};

const slides::SpriteShow kFeedAndWaterSlides{{100016, 100014, 100015, 0}};
const slides::SpriteShow kPigPenSlides{
    {100020, 100018, 100019, 0}, 2, &kHandbook, slides::onLocalSlide};

ObjectDecl pictureFrame(const char* name, int index, const RoomTarget& to) {
    return pattern::languageButton(name, index, pattern::gotoMemberRoom, pattern::FrameAt::Create,
                                   &to);
}

ObjectDecl closeButton(const char* name, int index) {
    return pattern::neutralButton(name, index, pattern::gotoMemberRoom, &kOfficer);
}

}  // namespace

void addExtensionOfficer(std::vector<ObjectDecl>& out) {
    out.push_back(pattern::languageText("o39_title", 187));
    out.push_back(pictureFrame("o39_frame_1", 188, kFeedAndWater));
    out.push_back(pictureFrame("o39_frame_2", 189, kPigPen));
    out.push_back(pictureFrame("o39_frame_3", 190, kConfinePigs));

    slides::addSpriteShow(out, {"o391_slides", 191}, {"o3091_button_next", 192},
                          {"o3091_button_previous", 193}, kFeedAndWaterSlides);
    out.push_back(closeButton("o3091_button_close", 194));

    slides::addSpriteShow(out, {"o392_slides", 195}, {"o3092_button_next", 196},
                          {"o3092_button_previous", 197}, kPigPenSlides);
    out.push_back(closeButton("o3092_button_close", 198));

    out.push_back(pattern::languageText("o393_slides", 199));
    out.push_back(closeButton("o3093_button_close", 200));
}

}  // namespace game::village
