// The main menu's and the town's pictures show, without any hovering, where
// each place and building is: every hover area carries a marked, named
// patch of its own in both languages.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "tests/support/hub_fixture.h"

namespace {

struct Area {
    const char* name;
    int x1, y1, x2, y2;  // the hover area, [x1, x2) x [y1, y2)
};

struct Map {
    const char* name;
    const char* script;  // from the title in language 0; the pointer ends away from every area
    int shot;
    std::vector<Area> areas;
};

void PrintTo(const Map& m, std::ostream* o) { *o << m.name; }

const Map kMaps[] = {
    {"main_menu",
     "8 click 512 360\n12 move 600 680\n",
     20,
     {{"village", 199, 406, 468, 634}, {"town", 340, 213, 602, 329}, {"city", 632, 64, 855, 182}}},
    {"town",
     "8 click 512 360\n12 click 470 270\n16 move 600 660\n",
     24,
     {{"slaughter house", 40, 200, 260, 400},
      {"veterinary clinic", 280, 200, 500, 400},
      {"hospital", 520, 200, 740, 400},
      {"book store", 780, 200, 980, 400}}},
};

uint32_t rgb(const plat::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.w) + size_t(x)) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

uint32_t commonest(const plat::Image& img, int x1, int y1, int x2, int y2) {
    std::map<uint32_t, int> n;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) ++n[rgb(img, x, y)];
    uint32_t best = 0;
    int most = -1;
    for (auto [c, k] : n)
        if (k > most) best = c, most = k;
    return best;
}

class MapPlaces : public testing::TestWithParam<Map> {};

TEST_P(MapPlaces, EveryPlaceIsShownBeforeHovering) {
    const Map& m = GetParam();
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        hub::Scratch s;
        // Language 1: the title's language button first (the room restarts).
        hub::writeFile(s.path("in.txt"), std::string(lang ? "2 click 512 440\n" : "") + m.script);
        std::string shot = s.path("shot.png");
        hub::Exec e =
            hub::runGame({"--headless", "--frames", std::to_string(m.shot + 2), "--input",
                          s.path("in.txt"), "--screenshot", std::to_string(m.shot) + ":" + shot});
        ASSERT_EQ(e.code, 0) << e.err;
        plat::Image img = hub::readPng(shot);
        uint32_t ground = commonest(img, 0, 0, img.w, img.h);
        for (const Area& a : m.areas) {
            // Inside the area a patch of its own colour, with its name on it.
            int in = 8;
            uint32_t patch = commonest(img, a.x1 + in, a.y1 + in, a.x2 - in, a.y2 - in);
            EXPECT_NE(patch, ground) << a.name << ": the area looks like the rest of the map";
            int area = (a.x2 - a.x1 - 2 * in) * (a.y2 - a.y1 - 2 * in), ink = 0;
            for (int y = a.y1 + in; y < a.y2 - in; ++y)
                for (int x = a.x1 + in; x < a.x2 - in; ++x)
                    if (rgb(img, x, y) != patch) ++ink;
            EXPECT_GT(ink, area / 100) << a.name << ": no name on the area";
            EXPECT_LT(ink, area / 2) << a.name << ": the area is not one patch";
            // Its edges are marked: just inside and just outside differ.
            int midY = (a.y1 + a.y2) / 2;
            EXPECT_NE(rgb(img, a.x1 + 1, midY), rgb(img, a.x1 - 2, midY)) << a.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, MapPlaces, testing::ValuesIn(kMaps),
                         [](const testing::TestParamInfo<Map>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
