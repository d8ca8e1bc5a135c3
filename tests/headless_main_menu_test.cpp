// The game executable through the main menu, headless under scripted input:
// hover areas, the figure, the city and back, as the trace, the dumps and the
// screenshots show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using gt::dumpAt;
using gt::Json;
using gt::Lines;

TEST(HeadlessMainMenu, AreasFigureCityAndBack) {
    gt::DataFolder folder;
    // The two lists at the end are the frames to dump and the frames to take screenshots of. Each
    // comes after the input it looks at has acted, as frame 7 does after the move in frame 6.
    gt::Exec e = gt::play(folder, 28,
                          "2 click 512 360    # title: start\n"
                          "6 move 470 270     # into the town area\n"
                          "9 move 100 100     # into no area\n"
                          "12 click 900 577   # the figure\n"
                          "16 click 743 122   # the city area\n"
                          "20 click 120 50    # the city's main menu button\n"
                          "24 click 120 730   # back to the title\n",
                          {7, 10, 14, 22}, {5, 7});
    ASSERT_EQ(e.code, 0) << e.err;
    Lines trace = gt::linesOf(gt::readText(folder.file("trace.txt")));
    Lines rooms = gt::withWord(trace, "room");
    // A click changes the room in the following frame: the click in frame 2 gives "3 room
    // r2_main_menu". The click on the figure in frame 12 changes no room.
    EXPECT_EQ(rooms, (Lines{"0 room r1_title", "3 room r2_main_menu", "17 room r5_city",
                            "21 room r2_main_menu", "25 room r1_title"}));
    EXPECT_EQ(trace.back(), "27 end");

    auto visible = [](const Json& d, int id) {
        return d["instances"].where("id", id)["visible"].boolean();
    };
    Json d7 = dumpAt(folder, 7);
    EXPECT_EQ(d7["room"].str(), "r2_main_menu");
    EXPECT_TRUE(visible(d7, 101101)) << "town rollover";
    EXPECT_TRUE(visible(d7, 101104)) << "town caption";
    // The welcome caption, 101106, must give way while an area is hovered, along with the
    // rollovers and captions of the other areas.
    for (int id : {101100, 101102, 101103, 101105, 101106}) EXPECT_FALSE(visible(d7, id)) << id;
    EXPECT_EQ(d7["globals"]["man_and_pig_seen"].num(), 1);

    Json d10 = dumpAt(folder, 10);
    for (int id : {101100, 101101, 101102, 101103, 101104, 101105})
        EXPECT_FALSE(visible(d10, id)) << id;
    EXPECT_TRUE(visible(d10, 101106)) << "welcome caption";

    // Frame 14 is two frames after the click on the figure and frame 22 is one frame after the
    // return from the city. Place, size and hidden bubble must be the same in both.
    for (int f : {14, 22}) {
        SCOPED_TRACE("frame " + std::to_string(f));
        Json d = dumpAt(folder, f);
        const Json& figure = d["instances"].where("id", 100227);
        EXPECT_EQ(figure["x"].num(), 826);
        EXPECT_EQ(figure["y"].num(), 487);
        EXPECT_EQ(figure["image_xscale"].num(), 0.5);
        EXPECT_EQ(figure["image_yscale"].num(), 0.5);
        EXPECT_FALSE(visible(d, 100228)) << "speech bubble";
    }

    // The town rollover, drawn over its area while the pointer is in it.
    plat::Image s5 = gt::shotAt(folder, 5), s7 = gt::shotAt(folder, 7);
    // Frame 5 comes before the pointer enters the town and frame 7 after it, so the same pixel
    // must differ. The second pixel must not change, which shows that only the hovered area was
    // redrawn.
    EXPECT_NE(gt::pixel(s7, 346, 322), gt::pixel(s5, 346, 322));
    EXPECT_EQ(gt::pixel(s7, 250, 500), gt::pixel(s5, 250, 500))
        << "the village area is not hovered";
}

}  // namespace
