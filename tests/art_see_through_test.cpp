// Highlights, rollovers, selection bars and overlay backdrops leave what lies
// under them readable: seen in screenshots of the game executable, the
// pixels under a mark are not the mark's own colour, and the picture under it
// still shows its text (its text pixels stand out from their surroundings as
// they do with the mark away).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/hub_fixture.h"

namespace {

struct Rect {
    int x1, y1, x2, y2;  // [x1, x2) x [y1, y2)
};

// What lies under the mark where no frame shows it unmarked: a picture's
// frame as placed (the room's view is 1:1, so the screen shows its pixels).
struct Under {
    const char* sprite = nullptr;
    int frame = 0, frames = 1, x = 0, y = 0;
};

struct Case {
    const char* name;
    const char* script;
    int marked, unmarked;  // screenshot frames with the mark shown and away
    Rect under;            // inside the mark, clear of its corner tags
    const char* sprite;    // the mark's sprite
    int frames;            // its frames
    Under picture = {};    // instead of the unmarked screenshot, when set
};

// House 3 visited and left, then hovered, seen in the screenshot `marked`
// over its visited picture.
Case house3Visited(const char* name, int marked) {
    return {
        name,
        "2 click 512 360\n8 click 300 500\n14 click 510 230\n20 click 120 730\n30 move 510 250\n",
        marked,
        0,
        {440, 172, 580, 300},
        "spr_village_rollover",
        2,
        {"spr_village_house_03", 1, 2, 430, 150}};
}

const Case kCases[] = {
    // House 4 hovered, then left.
    {"village_highlight",
     "2 click 512 360\n8 click 300 500\n14 move 705 250\n20 move 600 650\n",
     17,
     23,
     {635, 172, 775, 300},
     "spr_village_rollover",
     2},
    // House 3 visited: its visited mark over its visited picture, then its
    // highlight over it.
    house3Visited("village_visited_mark", 27),
    house3Visited("village_visited_hovered", 33),
    {"main_menu_rollover",
     "2 click 512 360\n8 move 470 290\n14 move 600 650\n",
     11,
     17,
     {350, 235, 592, 320},
     "spr_main_menu_town_rollover",
     2},
    {"town_highlight",
     "2 click 512 360\n8 click 470 270\n14 move 630 300\n20 move 630 600\n",
     17,
     23,
     {530, 225, 730, 390},
     "spr_town_hospital",
     2},
    // The selection bar starts on row 0, then moves to row 2.
    {"glossary_selection",
     "2 click 512 360\n8 click 470 270\n14 click 880 300\n20 click 512 360\n30 click 150 300\n",
     27,
     35,
     {140, 192, 290, 220},
     "spr_glossary_menu_selected",
     1},
    // The credits' backdrop over the title's text, beside the credits panel.
    {"credits_backdrop", "2 click 512 520\n", 6, 0, {170, 112, 860, 143}, "spr_overlay", 1},
};

void PrintTo(const Case& c, std::ostream* o) { *o << c.name; }

plat::Color at(const plat::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.w) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

int distance(plat::Color a, plat::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

plat::Color commonest(const plat::Image& img, const Rect& r) {
    std::map<uint32_t, int> n;
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x) {
            plat::Color c = at(img, x, y);
            ++n[(uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b];
        }
    uint32_t best = 0;
    int most = -1;
    for (auto [c, k] : n)
        if (k > most) best = c, most = k;
    return {uint8_t(best >> 16), uint8_t(best >> 8), uint8_t(best), 255};
}

class SeeThrough : public testing::TestWithParam<Case> {};

TEST_P(SeeThrough, WhatLiesUnderTheMarkStaysReadable) {
    const Case& c = GetParam();
    hub::Scratch s;
    hub::writeFile(s.path("in.txt"), c.script);
    std::string marked = s.path("marked.png"), unmarked = s.path("unmarked.png");
    hub::Exec e = hub::runGame({"--headless", "--frames", std::to_string(c.marked + c.unmarked + 4),
                                "--input", s.path("in.txt"), "--screenshot",
                                std::to_string(c.marked) + ":" + marked, "--screenshot",
                                std::to_string(c.unmarked) + ":" + unmarked});
    ASSERT_EQ(e.code, 0) << e.err;
    plat::Image a = hub::readPng(marked), b = hub::readPng(unmarked);
    ASSERT_EQ(a.w, 1024);
    ASSERT_EQ(b.w, 1024);
    if (c.picture.sprite) {
        plat::Image p = hub::packedStrip(GAME_BINARY_DIR "/sprites", c.picture.sprite);
        int fw = p.w / c.picture.frames;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < fw; ++x)
                for (int k = 0; k < 4; ++k)
                    b.rgba[(size_t(c.picture.y + y) * 1024 + size_t(c.picture.x + x)) * 4 +
                           size_t(k)] =
                        p.rgba[(size_t(y) * size_t(p.w) + size_t(c.picture.frame * fw + x)) * 4 +
                               size_t(k)];
    }

    // The mark is on screen: its border's colour at its edge, taken from its
    // picture (each frame's top left pixel).
    plat::Image mark = hub::packedStrip(GAME_BINARY_DIR "/sprites", c.sprite);
    std::vector<plat::Color> own;
    for (int f = 0; f < c.frames; ++f) own.push_back(at(mark, f * mark.w / c.frames, 0));

    // Under it, hardly a pixel has the mark's own colour.
    const Rect& r = c.under;
    int area = (r.x2 - r.x1) * (r.y2 - r.y1), markColoured = 0;
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x)
            for (plat::Color o : own)
                if (distance(at(a, x, y), o) <= 12) {
                    ++markColoured;
                    break;
                }
    EXPECT_LT(markColoured, area / 20) << c.name;

    // The text under it: where the unmarked picture has text, the marked one
    // still stands out from its surroundings.
    plat::Color ground = commonest(b, r);
    long textSum[3] = {}, groundSum[3] = {};
    int text = 0, rest = 0;
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x) {
            plat::Color p = at(a, x, y);
            bool isText = distance(at(b, x, y), ground) > 150;
            long* sum = isText ? textSum : groundSum;
            (isText ? text : rest) += 1;
            sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
        }
    ASSERT_GT(text, area / 200) << c.name << ": no text under the mark to read";
    ASSERT_GT(rest, 0) << c.name;
    long contrast = 0;
    for (int k = 0; k < 3; ++k) contrast += std::abs(textSum[k] / text - groundSum[k] / rest);
    EXPECT_GT(contrast, 90) << c.name << ": the text under the mark is lost";
}

INSTANTIATE_TEST_SUITE_P(Marks, SeeThrough, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
