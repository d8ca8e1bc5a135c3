// The state dumps as a standard JSON reader sees them: every dump is one
// valid document for the JSON library's strict parser, whatever the game's
// strings hold, and its numbers read back to the doubles the game holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runner.h"
#include "tests/support/game_fixture.h"

namespace {

using gt::Json;

// The run's dump as the strict parser reads it.
Json dumpOf(gt::GameRun& run) {
    return Json::parse(eng::dumpState(run.engine(), run.engine().frameNumber()));
}

struct StringCase {
    const char* what;
    std::string held;  // what the game holds
    std::string read;  // what the dump reads back as
};

TEST(DumpJson, AnyStringTheGameHoldsIsValidJsonAndReadsBack) {
    const std::vector<StringCase> cases = {
        {"plain", "r4_town", "r4_town"},
        {"non-ASCII UTF-8", "Schwein \xc3\xbc\xc3\xa9 \xe7\x8c\xaa \xf0\x9f\x90\x96",
         "Schwein \xc3\xbc\xc3\xa9 \xe7\x8c\xaa \xf0\x9f\x90\x96"},
        {"quotes, backslash, controls", "a\"b\\c\n\t\r\x01\x1f", "a\"b\\c\n\t\r\x01\x1f"},
        {"invalid byte",
         "a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},
        {"a lead byte without its continuation", "x\xc3", "x\xef\xbf\xbd"},
        {"a lone continuation byte", "\x80y", "\xef\xbf\xbdy"},
        {"an overlong encoding", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"empty", "", ""},
    };
    for (const StringCase& c : cases) {
        gt::GameRun run;
        run.idle();
        run.setGlobal("previous_room", eng::Value(c.held));
        Json d = dumpOf(run);
        EXPECT_EQ(d["globals"]["previous_room"].str(), c.read) << c.what;
    }
}

TEST(DumpJson, NumbersReadBackToTheSameDoubleAndWholeOnesHaveNoFraction) {
    const std::vector<double> numbers = {0.1,
                                         1.0 / 3.0,
                                         -2.5e-300,
                                         1e300,
                                         123456.78901234567,
                                         0.30000000000000004,
                                         std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::max(),
                                         4503599627370497.0,     // whole, above 2^52
                                         1152921504606846976.0,  // 2^60, whole, above 2^53
                                         -7,
                                         0,
                                         1024};
    for (double n : numbers) {
        gt::GameRun run;
        run.idle();
        run.setGlobal("previous_room", eng::Value(n));
        Json d = dumpOf(run);
        EXPECT_EQ(d["globals"]["previous_room"].num(), n) << "wrote " << d["globals"].raw().dump();
        if (n == std::trunc(n) && std::fabs(n) < 9e15) {
            EXPECT_TRUE(d["globals"]["previous_room"].raw().is_number_integer())
                << n << " is written " << d["globals"]["previous_room"].raw().dump();
        }
    }
    gt::GameRun run;
    run.idle();
    run.setGlobal("previous_room", eng::Value(std::nan("")));
    EXPECT_EQ(dumpOf(run)["globals"]["previous_room"].kind(), Json::Kind::Null)
        << "not a number has no JSON number: null";
}

// The game data may name a layer in any bytes: the executable's dump of a
// room whose layers are named in UTF-8 and in bytes that are not is one valid
// document, the UTF-8 kept and the bad bytes replaced.
TEST(DumpJson, TheGameExecutablesDumpOfNonAsciiNamesPassesTheStrictParser) {
    std::string data =
        gt::withRoom(gt::readText(gt::kGameFile), "r_names", {"instance 190001 Init at 0 0"});
    data = gt::replaceOnce(data, "room r_names size 1024 768 view 0 0 1024 768\n",
                           "room r_names size 1024 768 view 0 0 1024 768\n"
                           "  layer \"Stall \xc3\xbc \xe7\x8c\xaa\" depth 700\n"
                           "  layer \"bad \xff\xc3\" depth 600\n");
    gt::DataFolder folder(gt::withFirstRoom(data, "r_names"));
    gt::Exec e = gt::play(folder, 3, "", {2});
    ASSERT_EQ(e.code, 0) << e.err;
    const std::string text = gt::readText(folder.file("d2.json"));
    ASSERT_TRUE(nlohmann::json::accept(text)) << text;
    nlohmann::json d = nlohmann::json::parse(text);
    EXPECT_EQ(d["frame"], 2);
    EXPECT_EQ(d["room"], "r_names");
    ASSERT_EQ(d["layers"].size(), 3u) << text;
    EXPECT_EQ(d["layers"][0]["name"], "Stall \xc3\xbc \xe7\x8c\xaa");
    EXPECT_EQ(d["layers"][1]["name"], "bad \xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(d["instances"][0]["layer"], "Instances");
}

// Every room of the game, entered straight from the title with the globals
// the start-up object makes (and a room to return to): its dump is valid
// JSON and names the room and every instance of it.
TEST(DumpJson, TheDumpOfEveryRoomPassesTheStrictParser) {
    gt::GameRun probe;
    std::vector<std::string> rooms;
    for (const eng::RoomDef& r : probe.engine().data().rooms) rooms.push_back(r.name);
    ASSERT_GT(rooms.size(), 10u);
    const auto town = std::find(rooms.begin(), rooms.end(), "r4_town");
    ASSERT_NE(town, rooms.end());
    const double townIndex = static_cast<double>(town - rooms.begin());
    for (size_t i = 0; i < rooms.size(); ++i) {
        gt::GameRun run;
        run.idle();
        run.setGlobal("previous_room", eng::Value(townIndex));
        run.engine().roomGoto(eng::RoomIndex(static_cast<int>(i)));
        ASSERT_TRUE(run.idle(2)) << rooms[i];
        ASSERT_EQ(run.room(), rooms[i]);
        const std::string text = eng::dumpState(run.engine(), run.engine().frameNumber());
        ASSERT_TRUE(nlohmann::json::accept(text)) << rooms[i];
        Json d = Json::parse(text);
        EXPECT_EQ(d["room"].str(), rooms[i]);
        EXPECT_EQ(d["instances"].items().size(), run.engine().instances().size()) << rooms[i];
        EXPECT_EQ(d["layers"].items().size(), run.engine().layers().size()) << rooms[i];
    }
}

}  // namespace

namespace {

// The tests read every dump with the strict parser: what is not one valid
// JSON document is refused, naming the line and column.
TEST(DumpJson, TheTestsReaderRefusesWhatIsNotJson) {
    const std::vector<std::pair<const char*, std::string>> bad = {
        {"bytes that are not UTF-8 in a string", "{\"a\": \"\xff\"}"},
        {"a trailing comma", "[1, 2,]"},
        {"text after the document", "{} {}"},
        {"NaN", "[NaN]"},
        {"a control character in a string", "[\"a\x01\"]"},
        {"an unterminated string", "[\"abc"},
        {"a single-quoted string", "['a']"},
    };
    for (const auto& [what, text] : bad) {
        try {
            Json::parse(text);
            ADD_FAILURE() << what << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("line 1, column"), std::string::npos)
                << what << ": " << e.what();
        }
    }
}

}  // namespace
