// The six houses told as layer slide shows: pig keeping, cooking, barbecue,
// pork market, pig trading and the health facility.
#include "Game/village/slide_show.h"
#include "Game/village/village.h"

namespace game::village {

namespace {
using Look::Fixed;
using Look::Language;
using slides::LayerShow;

// House 1 writes a zero before the numbers of its slide layers.
const LayerShow kPigKeeping{{100026, 100024, 100025, 1}, 9, "Instances_0", "Backgrounds_0"};
// Ten slides, and the slide number is appended to the layer prefixes without padding, so slide 10
// asks for a name ending in 10. The zero in house 1's prefixes works only because that show stops
// at 9; a tenth slide there would look for Instances_010.
const LayerShow kCooking{{100099, 100097, 100098, 1}, 10};
// The three instance ids run upwards here, while in the other shows the second and third are the
// first minus 2 and minus 1. Do not derive ids from that pattern.
const LayerShow kBarbecue{{100465, 100466, 100467, 1}, 5};
const LayerShow kPorkMarket{{100232, 100230, 100231, 1}, 8};
const LayerShow kPigTrading{{100143, 100141, 100142, 1}, 12};
// The slide count must match the room's numbered layers, because the control names layers 1 to 16
// in every Step. With a first slide of 1, the last slide works out as 16 - 1 + 1 = 16, where the
// next arrow hides.
const LayerShow kHealthFacility{{100067, 100065, 100066, 1}, 16};

// The health facility's backgrounds with a picture per language.
void healthFacilityCreate(Instance&, Instance&) {
    // Sets these backgrounds to the language's frame once, when the room's code runs; the slide
    // control later changes only layer visibility, so the chosen frame stays. Backgrounds not
    // named here are left as the room has them. A new slide whose background differs by language
    // must be added by its exact layer name, without a leading zero.
    for (const char* name :
         {"Backgrounds_3", "Backgrounds_4", "Backgrounds_5", "Backgrounds_6", "Backgrounds_7",
          "Backgrounds_8", "Backgrounds_9", "Backgrounds_10", "Backgrounds_16"})
        layer_background_index(layer_background_get_id(layer_get_id(name)),
                               global(var::current_language));
}

}  // namespace

// Adds each house as a control with two arrows, followed by its pictures. Nothing here ties a
// picture to a slide: it is seen when the layer it lies on is shown, so the digits in an object's
// name have no effect. Object indexes are written out by hand, and the school's 110 to 120 and the
// extension officer's 187 to 200 lie inside the range used here, so check those before taking a
// free number.
void addLayerHouses(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms) {
    // 62 to 64 are object indexes, whereas the ids in the show's constant name instances in the
    // room; the arrows reach the control and each other through the latter.
    slides::addLayerShow(out, {"o31_slide_control", 62}, {"o31_button_next", 63},
                         {"o31_button_previous", 64}, kPigKeeping);
    // Pair starts its picture on frame 0 for language 0 and on frame 2 for language 1. Fixed
    // entries get no Create code from the list.
    addPictures(out, {
                         {"o31_01_title", 65, Language},
                         {"o31_01_good_farmer", 66, Fixed},
                         {"o31_01_bad_farmer", 67, Fixed},
                         {"o31_02_speech_bubble", 68, Language},
                         {"o31_02_good_farmer", 69, Fixed},
                         {"o31_04_speech_bubble", 70, Language},
                         {"o31_04_05_good_farmer", 71, Fixed},
                         {"o31_05_speech_bubble", 72, Language},
                         {"o31_06_speech_bubble", 73, Language},
                         {"o31_06_bad_farmer", 74, Look::Pair},
                         {"o31_07_speech_bubble", 75, Language},
                         {"o31_07_good_farmer", 76, Fixed},
                         {"o31_08_text", 77, Language},
                         {"o31_09_speech_bubble", 78, Language},
                         {"o31_09_bad_farmer", 79, Fixed},
                     });

    slides::addLayerShow(out, {"o32_slide_control", 81}, {"o32_button_next", 82},
                         {"o32_button_previous", 83}, kCooking);
    // Index 96 is skipped because the clinic's risk factors room uses it for its hover highlight's
    // object.
    addPictures(
        out, {
                 {"o32_01_title", 85, Language},          {"o32_01_text", 86, Language},
                 {"o32_02_text", 87, Language},           {"o32_02_point_1", 88, Fixed},
                 {"o32_03_text", 89, Language},           {"o32_03_point_2", 90, Fixed},
                 {"o32_04_text", 91, Language},           {"o32_04_point_3", 92, Fixed},
                 {"o32_05_text", 93, Language},           {"o32_05_point_4", 94, Fixed},
                 {"o32_06_text", 95, Language},           {"o32_06_point_5", 97, Fixed},
                 {"o32_07_slide", 98, Language},          {"o32_08_text", 99, Language},
                 {"o32_09_speech_bubble", 100, Language}, {"o32_09_cooking", 101, Fixed},
                 {"o32_09_bad_farmer", 102, Fixed},       {"o32_10_speech_bubble", 103, Language},
                 {"o32_10_cooking", 104, Fixed},          {"o32_10_bad_farmer", 105, Fixed},
             });

    slides::addLayerShow(out, {"o35_slide_control", 121}, {"o35_button_next", 122},
                         {"o35_button_previous", 123}, kBarbecue);
    addPictures(out, {
                         {"o35_01_title", 124, Language},
                         {"o35_01_speech_bubble", 125, Language},
                         {"o35_01_bbq", 126, Fixed},
                         {"o35_02_speech_bubble", 127, Language},
                         {"o35_02_bbq", 128, Fixed},
                         {"o35_04_speech_bubble", 129, Language},
                         {"o35_04_bbq", 130, Fixed},
                         {"o35_05_speech_bubble", 131, Language},
                         {"o35_05_bbq", 132, Fixed},
                     });

    // The arrows' indexes do not follow on from the control's: 134 is left out, so do not renumber
    // them into a run.
    slides::addLayerShow(out, {"o36_slide_control", 133}, {"o36_button_next", 135},
                         {"o36_button_previous", 136}, kPorkMarket);
    addPictures(out, {
                         {"o36_01_title", 137, Language},
                         {"o36_02_speech_bubble", 138, Language},
                         {"o36_03_speech_bubble", 139, Language},
                         {"o36_04_speech_bubble", 140, Language},
                         {"o36_04_butcher", 141, Fixed},
                         {"o36_04_man", 142, Fixed},
                         {"o36_04_woman", 143, Fixed},
                         {"o36_05_speech_bubble", 144, Language},
                         {"o36_05_butcher", 145, Fixed},
                         {"o36_05_man", 146, Fixed},
                         {"o36_06_speech_bubble", 147, Language},
                         {"o36_06_woman", 148, Fixed},
                         {"o36_07_speech_bubble_01", 149, Language},
                         // Language-neutral picture: the same frame in both languages.
                         {"o36_07_speech_bubble_02", 150, Fixed},
                         {"o36_07_man", 151, Fixed},
                         {"o36_07_woman", 152, Fixed},
                         {"o36_08_speech_bubble", 154, Language},
                     });

    slides::addLayerShow(out, {"o38_slide_control", 158}, {"o38_button_next", 159},
                         {"o38_button_previous", 160}, kPigTrading);
    // Index 183 is skipped because the clinic's diagnosis room uses it for its hover highlight's
    // object.
    addPictures(
        out, {
                 {"o38_01_title", 161, Language},         {"o38_01_text", 162, Language},
                 {"o38_02_speech_bubble", 163, Language}, {"o38_02_bad_farmer", 164, Fixed},
                 {"o38_02_trader", 165, Fixed},           {"o38_03_speech_bubble", 166, Language},
                 {"o38_03_trader", 167, Fixed},           {"o38_04_speech_bubble", 168, Language},
                 {"o38_04_people", 169, Fixed},           {"o38_05_speech_bubble", 170, Language},
                 {"o38_05_people", 171, Fixed},           {"o38_06_speech_bubble", 172, Language},
                 {"o38_06_bad_farmer", 173, Fixed},       {"o38_06_trader", 174, Fixed},
                 {"o38_07_speech_bubble", 175, Language}, {"o38_07_bad_farmer", 176, Fixed},
                 {"o38_07_trader", 177, Fixed},           {"o38_09_speech_bubble", 178, Language},
                 {"o38_09_good_farmer", 179, Fixed},      {"o38_09_trader", 180, Fixed},
                 {"o38_10_speech_bubble", 181, Language}, {"o38_10_good_farmer", 182, Fixed},
                 {"o38_10_trader", 184, Fixed},           {"o38_11_text", 185, Language},
                 {"o38_12_text", 186, Language},
             });

    // Backgrounds belong to layers, not to the objects in the picture list, so their language
    // frame is set by room code. No other house here registers any.
    rooms.push_back({"r310_health_facility", healthFacilityCreate});
    slides::addLayerShow(out, {"o310_slide_control", 201}, {"o310_button_next", 202},
                         {"o310_button_previous", 203}, kHealthFacility);
    // The Placed5 object can serve several instances: each adds 5 to its own frame in language 1,
    // so one on frame 2 moves to frame 7.
    addPictures(out, {
                         {"o310_01_title", 204, Language},
                         {"o310_02_text", 205, Language},
                         {"o310_03_poster", 206, Language},
                         {"o310_03_speech_bubble", 207, Language},
                         {"o310_04_speech_bubble", 208, Language},
                         {"o310_05_speech_bubble", 209, Language},
                         {"o310_06_speech_bubble_01", 210, Language},
                         {"o310_06_speech_bubble_02", 211, Language},
                         {"o310_07_speech_bubble", 212, Language},
                         {"o310_08_text", 213, Language},
                         {"o310_09_speech_bubble", 214, Language},
                         {"o310_10_speech_bubble", 215, Language},
                         {"o310_11_15_slides", 216, Look::Placed5},
                         {"o310_16_speech_bubble", 217, Language},
                     });
}

}  // namespace game::village
