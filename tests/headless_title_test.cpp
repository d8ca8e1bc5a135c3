// The game executable on the title screen, headless under scripted input:
// its trace, its state dumps and its screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

using gt::DataFolder;
using gt::dumpAt;
using gt::Json;
using gt::Lines;
using gt::linesOf;
using gt::play;
using gt::shotAt;
using gt::withWord;

// The pixels of a rectangle, to tell two pictures of it apart.
std::vector<gt::Rgb> area(const plat::Image& img, int x0, int y0, int x1, int y1) {
    // Walks the rectangle row by row, with x1 and y1 left out: (392, 330, 632, 390) gives 240 * 60
    // pixels. Two results are equal only when each pixel matches in order, so a single differing
    // pixel is enough for EXPECT_NE.
    std::vector<gt::Rgb> px;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) px.push_back(gt::pixel(img, x, y));
    return px;
}

// Each script line is a frame number, a command and its arguments. The two lists at the end of the
// play call name the frames to dump and the frames to photograph, so a frame asked for with dumpAt
// or shotAt further down has to stand in the matching list.
TEST(HeadlessTitle, LanguagePanelsAndStartAsTheTraceDumpsAndScreenshotsShowThem) {
    DataFolder folder;
    gt::Exec e = play(folder, 24,
                      "1 move 40 40\n"
                      "2 move 512 360     # over the start button\n"
                      "5 click 512 440    # language\n"
                      "9 move 40 40\n"
                      "12 click 512 520   # credits\n"
                      "16 click 800 176   # close\n"
                      "20 click 512 360   # start\n",
                      {3, 8, 14, 18}, {1, 3, 10});
    ASSERT_EQ(e.code, 0) << e.err;
    // A click takes effect on the room one frame later: the language click of frame 5 enters the
    // title again in frame 6, the start click of frame 20 enters the menu in frame 21. A run of 24
    // frames counts from 0 and so ends with frame 23.
    EXPECT_EQ(linesOf(gt::readText(folder.file("trace.txt"))),
              (Lines{"0 room r1_title", "6 room r1_title", "21 room r2_main_menu", "23 end"}));

    // The pointer reached the start button in frame 2 and nothing has been clicked yet, so this
    // dump shows language 0 with one button hovered.
    Json d3 = dumpAt(folder, 3);
    EXPECT_EQ(d3["frame"].num(), 3);
    EXPECT_EQ(d3["room"].str(), "r1_title");
    EXPECT_EQ(d3["globals"]["current_language"].num(), 0);
    EXPECT_EQ(d3["globals"]["num_languages"].num(), 2);
    EXPECT_FALSE(d3["globals"].has("previous_room"));
    EXPECT_EQ(d3["instances"].where("id", 101003)["image_index"].num(), 1) << "start hovered";
    EXPECT_EQ(d3["instances"].where("id", 101004)["image_index"].num(), 0);
    for (const char* l : {"Overlay", "Overlay_close_button", "Credits", "Video"})
        EXPECT_FALSE(d3["layers"].where("name", l)["visible"].boolean()) << l;

    // The pointer still rests on the language button, as it moves off only in frame 9. A button's
    // frame is 2 * language, plus 1 when hovered: in language 1 the start button has 2 and the
    // language button 3.
    Json d8 = dumpAt(folder, 8);
    EXPECT_EQ(d8["globals"]["current_language"].num(), 1);
    EXPECT_EQ(d8["instances"].where("id", 101001)["image_index"].num(), 1);
    EXPECT_EQ(d8["instances"].where("id", 101003)["image_index"].num(), 2);
    EXPECT_EQ(d8["instances"].where("id", 101004)["image_index"].num(), 3)
        << "language hovered, in language 1";

    // Frame 14 lies between the click that opens the credits (12) and the one that closes them
    // (16), and frame 18 lies after both. Video has to stay hidden here, since the overlay and its
    // close button come up for the credits alone.
    Json d14 = dumpAt(folder, 14);
    for (const char* l : {"Overlay", "Overlay_close_button", "Credits"})
        EXPECT_TRUE(d14["layers"].where("name", l)["visible"].boolean()) << l;
    EXPECT_FALSE(d14["layers"].where("name", "Video")["visible"].boolean());
    Json d18 = dumpAt(folder, 18);
    for (const char* l : {"Overlay", "Overlay_close_button", "Credits"})
        EXPECT_FALSE(d18["layers"].where("name", l)["visible"].boolean()) << l;

    // Shot 1 is language 0 with the pointer away from the buttons, shot 3 adds the hover on start,
    // and shot 10 is language 1 with the pointer away again since frame 9.
    plat::Image s1 = shotAt(folder, 1), s3 = shotAt(folder, 3), s10 = shotAt(folder, 10);
    ASSERT_EQ(s1.w, 1024);
    ASSERT_EQ(s1.h, 768);
    // The start button's face: its hovered frame is another colour.
    EXPECT_NE(gt::pixel(s3, 396, 384), gt::pixel(s1, 396, 384));
    // The language button is clicked 80 pixels below the start button (440 against 360), so 464 is
    // the same spot of its face as 384 was on the start button.
    EXPECT_EQ(gt::pixel(s3, 396, 464), gt::pixel(s1, 396, 464))
        << "the language button is not hovered";
    // The title and the start button in language 1 are other pictures.
    EXPECT_NE(area(s10, 162, 110, 862, 200), area(s1, 162, 110, 862, 200));
    // Neither shot has the start button hovered, so a difference here comes from the language and
    // not from the pointer.
    EXPECT_NE(area(s10, 392, 330, 632, 390), area(s1, 392, 330, 632, 390));
    EXPECT_EQ(gt::pixel(s10, 20, 20), gt::pixel(s1, 20, 20))
        << "the title's background has one picture";
}

TEST(HeadlessTitle, IntroVideoCallsAreTracedAndItsPictureShown) {
    // A non-empty whyNot is the reason the clips cannot be had; the test is then skipped with that
    // reason instead of failing.
    if (!gt::clips().whyNot.empty()) GTEST_SKIP() << gt::clips().whyNot;
    DataFolder folder;
    // The clip must be in the folder before the run starts, because the game adds the video in
    // frame 0, before the click that plays it.
    folder.copyIn(gt::clips().red, "media_intro.webm");
    gt::Exec e = play(folder, 20,
                      "2 click 512 600    # video\n"
                      "8 key space\n"
                      "10 key space\n"
                      "14 key escape\n",
                      {6, 16}, {6, 16});
    ASSERT_EQ(e.code, 0) << e.err;
    const std::string path = folder.file("media_intro.webm");
    // Playing starts one frame after the click of frame 2, while the keys act in their own frame.
    // Space switches between pause and play, and escape must stop the video before it deletes it.
    // The 1 is the video's number, the same in each call.
    EXPECT_EQ(withWord(linesOf(gt::readText(folder.file("trace.txt"))), "video"),
              (Lines{"0 video add \"" + path + "\" 1", "3 video play 1", "8 video pause 1",
                     "10 video play 1", "14 video stop 1", "14 video delete 1"}));

    const Json d6 = dumpAt(folder, 6);
    const Json& player6 = d6["instances"].where("id", 101008);
    EXPECT_EQ(player6["v"].num(), 1);
    EXPECT_EQ(player6["w"].num(), 320);
    EXPECT_EQ(player6["h"].num(), 240);
    EXPECT_EQ(player6["chan"].num(), 8);
    EXPECT_EQ(player6["is_playing"].num(), 1);
    EXPECT_TRUE(player6["visible"].boolean());
    EXPECT_EQ(player6["fname"].str(), path);
    // The instance keeps the number 1 in v although the video was deleted in frame 14, so v alone
    // does not tell that a video still exists.
    EXPECT_EQ(dumpAt(folder, 16)["instances"].where("id", 101008)["v"].num(), 1);

    // The point lies within the picture of the red clip. Frame 6 falls in the playing stretch from
    // 3 to 8, frame 16 two frames after escape.
    EXPECT_TRUE(gt::reddish(gt::pixel(shotAt(folder, 6), 300, 200)));
    EXPECT_FALSE(gt::reddish(gt::pixel(shotAt(folder, 16), 300, 200)))
        << "escape leaves the area empty";
}

TEST(HeadlessTitle, AFileThatIsNoVideoIsReportedOnTheConsoleAndTheGameGoesOn) {
    DataFolder folder;
    // The file exists under the expected name and only its content is wrong, so the failure comes
    // from opening it as a video and not from a missing file.
    folder.put("media_intro.webm", "not a video at all\n");
    gt::Exec e = play(folder, 6, "2 click 512 600\n", {}, {});
    ASSERT_EQ(e.code, 0) << e.err;
    Lines trace = linesOf(gt::readText(folder.file("trace.txt")));
    Lines console = withWord(trace, "console");
    // Has to stop the test on failure, since console[0] is read next. A non-empty console list
    // also means that trace.back() has a line to return.
    ASSERT_FALSE(console.empty());
    // The report comes in frame 0, when the video is added, and not after the click of frame 2.
    EXPECT_TRUE(console[0].starts_with("0 console ")) << console[0];
    EXPECT_NE(console[0].find(folder.file("media_intro.webm")), std::string::npos) << console[0];
    EXPECT_EQ(trace.back(), "5 end");
}

}  // namespace
