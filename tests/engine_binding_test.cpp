// Binding the game's record at load: variable ids, function indexes, code entries.
#include <gtest/gtest.h>

#include <functional>

#include "engine/error.h"
#include "tests/support/engine_fixture.h"

namespace {

using fx::EventKind;
using fx::TestGame;

// The smallest game the cases below need. The order of its lines matters: video_add is declared
// before video_get_width, which fixes their indexes, and the two events give code entries 0
// (a_Step) and 1 (b_Create), which the broken texts refer to by number.
void smallGame(TestGame& g) {
    g.line("extension video functions video_add video_get_width");
    g.object("a", {{EventKind::Step}});
    g.object("b", {{EventKind::Create}});
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0");
}

// Walks the record's list of pointers up to its null end. -999 stands for a name that is not in
// the record.
int boundId(TestGame& g, const std::string& name) {
    for (eng::VarNameRecord** v = g.engine().record().vars; *v; ++v)
        if (name == (*v)->name) return (*v)->id;
    return -999;
}

// The same walk over the functions. The result for a missing name must differ from -1, because -1
// is a proper answer here for names that hold methods.
int boundIndex(TestGame& g, const std::string& name) {
    for (eng::FuncNameRecord** f = g.engine().record().funcs; *f; ++f)
        if (name == (*f)->name) return (*f)->index;
    return -999;
}

TEST(EngineBinding, OwnVariablesKeepTheirIdsEngineVariablesAreBound) {
    TestGame g;
    smallGame(g);
    g.load();
    // The expected id of an own variable counts its position in the whole list, engine variables
    // included: the entry at position 1 must have id 100001. An id below kFirstOwnVarId marks an
    // engine variable, whose id is looked up by name instead.
    for (size_t i = 0; i < g.vars.size(); ++i) {
        const TestGame::RecordVar& v = g.vars[i];
        if (v.id >= eng::kFirstOwnVarId)
            EXPECT_EQ(boundId(g, v.name), eng::kFirstOwnVarId + static_cast<int>(i)) << v.name;
        else
            EXPECT_EQ(boundId(g, v.name), eng::builtinFromName(v.name.c_str())) << v.name;
    }
    EXPECT_EQ(boundId(g, "x"), static_cast<int>(eng::Builtin::x));
    EXPECT_EQ(boundId(g, "mouse_y"), static_cast<int>(eng::Builtin::mouse_y));
}

TEST(EngineBinding, FunctionIndexes) {
    TestGame g;
    smallGame(g);
    // Lists video_get_width before video_add, the reverse of the declaration. The indexes expected
    // below can thus only come from the declaration's order, not from the record's. The last two
    // names are also variables of the record.
    g.funcs = {"room_goto", "video_get_width", "layer_get_id", "video_add", "count", "x"};
    g.load();
    EXPECT_EQ(boundIndex(g, "room_goto"), g.engine().functionIndex("room_goto"));
    EXPECT_EQ(boundIndex(g, "layer_get_id"), g.engine().functionIndex("layer_get_id"));
    // The comparisons above would also hold if both sides gave the same negative value, so this
    // shows that the function really was found.
    EXPECT_GE(g.engine().functionIndex("layer_get_id"), 0);
    // Extension functions by their place in the game data's declaration.
    EXPECT_EQ(boundIndex(g, "video_add"), 500000);
    EXPECT_EQ(boundIndex(g, "video_get_width"), 500001);
    // Names of record variables hold methods.
    EXPECT_EQ(boundIndex(g, "count"), -1);
    EXPECT_EQ(boundIndex(g, "x"), -1);
}

// Goes one step past the numbers: the bound index is handed to callFunction and the answer shows
// which function ran. string turns 7 into "7", and an index bound to something else would not.
TEST(EngineBinding, BoundIndexesCallTheirFunctions) {
    TestGame g;
    smallGame(g);
    g.funcs = {"video_get_width", "string"};
    g.start();
    EXPECT_EQ(g.engine()
                  .callFunction(boundIndex(g, "string"), 1, std::vector<eng::Value>{7}.data())
                  .str(),
              "7");
    // No video 99: the extension's answer, reached through 500001.
    EXPECT_EQ(
        g.engine()
            .callFunction(boundIndex(g, "video_get_width"), 1, std::vector<eng::Value>{99}.data())
            .num(),
        0);
}

// The load fails with a message that holds every fragment.
void expectRefused(const std::function<void()>& load, const std::vector<std::string>& message) {
    // Only a LoadError counts as a refusal; a different exception leaves this function and fails
    // the test by itself. FAIL returns from this helper alone, not from the calling test. Each
    // fragment is checked separately, so one run reports all that are missing.
    try {
        load();
        FAIL() << "loaded";
    } catch (const eng::LoadError& e) {
        for (const std::string& part : message)
            EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
                << e.what() << "\nlacks: " << part;
    }
}

// One way to spoil the small game. breakIt runs after smallGame and before the load, so it may
// change the record's lists or append lines to the data. The name becomes part of the test's name,
// where GoogleTest allows only letters, digits and underscores.
struct BrokenRecord {
    const char* name;
    std::function<void(TestGame&)> breakIt;  // on the record or on the game data text
    std::vector<std::string> message;        // fragments
};

class EngineBindingRefuses : public ::testing::TestWithParam<BrokenRecord> {};

TEST_P(EngineBindingRefuses, WithAClearMessage) {
    TestGame g;
    smallGame(g);
    const BrokenRecord& c = GetParam();
    c.breakIt(g);
    expectRefused([&] { g.load(); }, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineBindingRefuses,
    ::testing::Values(BrokenRecord{"OwnIdOutOfPlace",
                                   [](TestGame& g) { g.vars[1].id = 100005; },
                                   {"variable count has id 100005, expected 100001"}},
                      BrokenRecord{"UnknownEngineVariable",
                                   [](TestGame& g) {
                                       // The id -1 lies below the own ids, so the variable is
                                       // taken for one of the engine's and looked up by name,
                                       // which fails.
                                       g.vars.push_back({"gravity", -1});
                                   },
                                   {"the engine has no variable gravity"}},
                      BrokenRecord{
                          "UnknownFunction",
                          [](TestGame& g) { g.funcs.push_back("fly_away"); },
                          {"game.ios", "fly_away",
                           "neither a script, an extension function nor an engine function"}},
                      BrokenRecord{"UndeclaredExtensionFunction",
                                   [](TestGame& g) { g.funcs.push_back("video_play"); },
                                   {"video_play", "neither"}},
                      BrokenRecord{"ScriptWithoutCode",
                                   [](TestGame& g) {
                                       // Declares the script in the data, so the name is known and
                                       // the load gets as far as asking for its code.
                                       g.line("script helper");
                                       g.funcs.push_back("helper");
                                   },
                                   {"script helper has no code in this game"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The engine names no game: without the function that fills the record
// it refuses to load, and says why.
TEST(EngineBinding, NoRecordToFillRefusesTheLoad) {
    TestGame g;
    smallGame(g);
    // The data file is written in full first, so the load cannot fail for want of it. The engine
    // is then built directly from options instead of through the fixture, which leaves it without
    // the function that fills the record.
    g.write(g.text());
    eng::Options opts;
    opts.headless = true;
    opts.gameFile = g.dataFile();
    eng::Engine e(opts);
    expectRefused([&] { e.load(); }, {"no binding record"});
}

// Here the record stays as it is and the data text is changed. The edits apply in turn to the same
// text, each to the first place where its fragment occurs.
struct BrokenText {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;  // text replaced in the game data
    std::vector<std::string> message;
};

class EngineBindingRefusesData : public ::testing::TestWithParam<BrokenText> {};

TEST_P(EngineBindingRefusesData, WithAClearMessage) {
    TestGame g;
    smallGame(g);
    const BrokenText& c = GetParam();
    std::string t = g.text();
    for (const auto& [from, to] : c.edits) {
        size_t at = t.find(from);
        // A fragment that no longer occurs must stop the test, since the text would otherwise be
        // loaded unbroken and the failure would point at the wrong cause.
        ASSERT_NE(at, std::string::npos) << from;
        t.replace(at, from.size(), to);
    }
    expectRefused([&] { g.load(t); }, c.message);
}

// The small game has two code entries, so adding c_Step makes the data list 3 and dropping
// b_Create makes it list 1, each against 2 in the game. Dropping it takes two edits, as the Create
// event's line goes too. The fragments follow the exact layout of the fixture's text, line ends
// and indentation included.
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineBindingRefusesData,
    ::testing::Values(
        BrokenText{
            "EntryNamedOtherwise",
            {{"code 0 a_Step", "code 0 a_Draw"}},
            {"game.ios", "code entry 0 is \"a_Draw\" in the game data but \"a_Step\" in the game"}},
        BrokenText{"OneCodeEntryMore",
                   {{"code 1 b_Create\n", "code 1 b_Create\ncode 2 c_Step\n"}},
                   {"game.ios", "lists 3 code entries, the game has 2"}},
        BrokenText{"OneCodeEntryFewer",
                   {{"code 1 b_Create\n", ""}, {"  event Create 0 1\n", ""}},
                   {"game.ios", "lists 1 code entries, the game has 2"}},
        BrokenText{
            "ExtensionTheProgramLacks",
            {{"video_get_width\n", "video_teleport\n"}},
            {"extension video declares video_teleport, which this program does not provide"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
