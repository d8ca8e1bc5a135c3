// A player's walk through the village, run by the game itself headless under
// scripted input: into every house and back, through the school's doors and
// the extension officer's sub-rooms, opening the pig-pen handbook.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sstream>

#include "tests/support/village_fixture.h"

namespace {

using village_test::kHandbook;
using village_test::readFile;
using village_test::Scratch;
using village_test::writeFile;

// Plays a scripted walk in the real game binary and compares what the game traced with what the
// walk expected. Walk builds two things together: the script of timed clicks and the list of rooms
// those clicks should enter. The test then writes the script to a scratch file, runs the game on
// it, and sorts the trace into rooms, opened addresses and errors. Clicks are stamped with a
// running frame number, so the order of the calls is the order of play.
struct Point {
    double x, y;
};

constexpr Point kTitleStart{512, 360};
constexpr Point kMenuVillage{300, 500};
constexpr Point kBack{120, 730};  // the way back to the village, or to the main menu
constexpr Point kNext{508, 727};  // the next arrow in language 0
constexpr Point kClose{974, 64};  // the sub-rooms' close buttons
constexpr Point kSchoolDoor[] = {
    {152, 340}, {402, 340}, {652, 340}, {902, 340}};  // quiz, glossary, facts, life cycle
constexpr Point kOfficerFrame[] = {{212, 360}, {512, 360}, {812, 360}};
constexpr Point kHandbookPage{500, 400};

// Houses stand five to a row, 195 apart, numbered from 1. House 7 has (7 - 1) % 5 = 1, so x = 315
// and, being past 5, y = 500.
Point house(int n) { return {120 + 195.0 * ((n - 1) % 5), n <= 5 ? 230.0 : 500.0}; }

class Walk {
public:
    // A click that leads into `room` (empty: one that stays).
    Walk& click(Point p, const std::string& room = "") {
        script_ << frame_ << " click " << p.x << " " << p.y << "\n";
        // Clicks fall on frames 2, 5, 8 and so on, leaving two frames without a click between them
        // for the game to act on the last one.
        frame_ += 3;
        if (!room.empty()) rooms_.push_back(room);
        return *this;
    }
    Walk& clicks(Point p, int times) {
        for (int i = 0; i < times; ++i) click(p);
        return *this;
    }
    Walk& toVillage() { return click(kMenuVillage, "r3_village"); }

    std::string script() const { return script_.str(); }
    // frame_ already stands three past the last click, and three more are added so its effect is
    // played out. One click at frame 2 gives 8 frames.
    long long frames() const { return frame_ + 3; }
    const std::vector<std::string>& rooms() const { return rooms_; }

private:
    std::ostringstream script_;
    long long frame_ = 2;
    // The title room is entered without a click, so it is on the list from the start.
    std::vector<std::string> rooms_{"r1_title"};
};

TEST(VillageWalk, ThroughEveryHouseAndBack) {
    Walk w;
    w.click(kTitleStart, "r2_main_menu").toVillage();
    const char* const stories[] = {
        "r301_pig_keeping", "r302_cooking",     "r303_open_defecation", nullptr,
        "r305_bbq",         "r306_pork_market", "r307_slaughtery",      "r308_pig_trading"};
    for (int n = 1; n <= 8; ++n) {
        // nullptr keeps house 4's place in the numbering; the school has doors of its own and is
        // walked separately below.
        if (!stories[n - 1]) continue;
        w.click(house(n), stories[n - 1]).clicks(kNext, 2).click(kBack, "r3_village");
    }
    w.click(house(10), "r310_health_facility").clicks(kNext, 15).click(kBack, "r3_village");

    w.click(house(4), "r304_school").click(kSchoolDoor[3], "r3041_life_cycle").clicks(kNext, 2);
    w.click(kClose, "r304_school");
    w.click(kSchoolDoor[0], "r_quiz").click(kBack, "r304_school");  // the quiz's back button
    w.click(kSchoolDoor[1], "r_glossary")
        .click(kClose, "r304_school");  // the glossary's close button
    w.click(kSchoolDoor[2], "r_fact_box")
        .click(kClose, "r304_school");  // the fact box's close button
    w.click(kBack, "r3_village");

    w.click(house(9), "r309_extension_officer");
    w.click(kOfficerFrame[0], "r3091_feed_and_water_requirements").clicks(kNext, 3);
    w.click(kClose, "r309_extension_officer");
    w.click(kOfficerFrame[1], "r3092_how_to_construct_a_pig_pen")
        .clicks(kNext, 12)
        .click(kHandbookPage);
    w.click(kClose, "r309_extension_officer");
    w.click(kOfficerFrame[2], "r3093_why_confine_pigs").click(kClose, "r309_extension_officer");
    w.click(kBack, "r3_village");

    Scratch scratch;
    writeFile(scratch.path("walk.txt"), w.script());
    const std::string command = std::string("'") + GAME_BINARY_DIR "/game' --headless --frames " +
                                std::to_string(w.frames()) + " --input '" +
                                scratch.path("walk.txt") + "' --trace '" +
                                scratch.path("trace.txt") + "' 2>'" + scratch.path("err.txt") + "'";
    int status = std::system(command.c_str());
    // An exit code can be read only from a process that ended by exiting, so the test stops here
    // otherwise.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(scratch.path("err.txt"));

    std::vector<std::string> rooms, urls, errors;
    std::istringstream trace(readFile(scratch.path("trace.txt")));
    for (std::string line; std::getline(trace, line);) {
        std::istringstream words(line);
        std::string frame, kind, text;
        words >> frame >> kind;
        // Takes the rest of the line, so text with spaces stays whole; std::ws drops the blank
        // before it.
        std::getline(words >> std::ws, text);
        if (kind == "room") rooms.push_back(text);
        if (kind == "url") urls.push_back(text);
        if (kind == "error") errors.push_back(text);
    }
    // Order and repeats count: each return to the village or the school is an entry of its own.
    EXPECT_EQ(rooms, w.rooms());
    EXPECT_EQ(urls, std::vector<std::string>{kHandbook});
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
