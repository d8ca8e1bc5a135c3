// The two houses told as sprite slide shows: open defecation and the slaughtery.
#include "Game/village/slide_show.h"
#include "Game/village/village.h"

namespace game::village {

namespace {
const slides::SpriteShow kOpenDefecation{{100354, 100352, 100353, 0}};
const slides::SpriteShow kSlaughtery{{100282, 100280, 100281, 0}};
}  // namespace

void addSpriteHouses(std::vector<ObjectDecl>& out) {
    slides::addSpriteShow(out, {"o33_slides", 106}, {"o33_button_next", 107},
                          {"o33_button_previous", 108}, kOpenDefecation);
    addPictures(out, {{"o33_finger", 109, Look::Fixed}});
    slides::addSpriteShow(out, {"o307_slides", 155}, {"o307_button_next", 156},
                          {"o307_button_previous", 157}, kSlaughtery);
}

}  // namespace game::village
