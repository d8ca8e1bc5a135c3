// Values, variables and object-qualified access, as the game's code sees them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/error.h"
#include "tests/support/engine_fixture.h"

namespace {

using eng::Value;
using fx::EventKind;
using fx::Instance;
using fx::Log;
using fx::TestGame;

// Runs tables of cases through eng::Value on its own, then starts small games with TestGame to
// check variables, object-wide reads and writes, and the errors that end a frame. Tests that need
// a game declare their objects and room first and call start() before they touch an instance,
// which they find by the id written in the room text. A refused operation shows as
// eng::FatalError, and where the wording matters its text is compared too. The last suite plants a
// failing action in a Step event and checks which code entry the error names.
struct TruthCase {
    double v;
    bool truth;
};

TEST(EngineValues, TruthIsANumberAboveHalf) {
    // The bound is exclusive: 0.5 itself is false. 0.500001 is true although it lies within the
    // epsilon that comparisons allow, so truth is a plain test without that tolerance.
    for (TruthCase c : {TruthCase{1, true}, TruthCase{0.6, true}, TruthCase{0.500001, true},
                        TruthCase{0.5, false}, TruthCase{0.4999, false}, TruthCase{0, false},
                        TruthCase{-1, false}})
        EXPECT_EQ(Value(c.v).truth(), c.truth) << c.v;
    // Neither a string nor an unset value is converted to a truth; both throw.
    EXPECT_THROW(Value("yes").truth(), eng::FatalError);
    EXPECT_THROW(Value().truth(), eng::FatalError);
}

// Expected outcome for one ordered pair. The other three operators are derived from these flags,
// and all three may be false at once.
struct CompareCase {
    Value a, b;
    bool eq, lt, gt;
};

TEST(EngineValues, NumbersCompareWithinEpsilonStringsExactly) {
    // The pairs 1.000009 and 1.000011 bracket the epsilon: a difference of 0.000009 is still
    // equal, 0.000011 is not. 0.1 + 0.2 differs from 0.3 in its last bits and must count as equal.
    // Strings get no such leeway: case and a trailing space both matter.
    const CompareCase cases[] = {
        {1.0, 1.0, true, false, false},
        {1.0, 1.000009, true, false, false},
        {1.000009, 1.0, true, false, false},
        {0.1 + 0.2, 0.3, true, false, false},
        {1.0, 1.000011, false, true, false},
        {2.0, 1.0, false, false, true},
        {-1.0, 1.0, false, true, false},
        {"a", "a", true, false, false},
        {"a", "A", false, false, true},
        {"a", "a ", false, true, false},
        {"abc", "abd", false, true, false},
        {"1", 1.0, false, false, false},  // different kinds: unequal, unordered
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.a.debugString() + " vs " + c.b.debugString());
        EXPECT_EQ(c.a == c.b, c.eq);
        EXPECT_EQ(c.a != c.b, !c.eq);
        EXPECT_EQ(c.a < c.b, c.lt);
        EXPECT_EQ(c.a > c.b, c.gt);
        // Not the same as !(a > b): for "1" and 1.0 nothing is greater, yet <= must be false as
        // well. For 1.0 and 1.000009 both <= and >= hold.
        EXPECT_EQ(c.a <= c.b, c.lt || c.eq);
        EXPECT_EQ(c.a >= c.b, c.gt || c.eq);
    }
    // Comparing with an unset value throws instead of giving false, even for ==, and whichever
    // side it is on.
    EXPECT_THROW((void)(Value() == Value(1.0)), eng::FatalError);
    EXPECT_THROW((void)(Value(1.0) < Value()), eng::FatalError);
}

TEST(EngineValues, StringOfANumber) {
    // Whole numbers print without a fraction or exponent, others with two decimals, so 1.0 / 3
    // becomes "0.33" and 4.5 keeps its padding as "4.50". Strings pass through unchanged.
    const std::pair<Value, const char*> cases[] = {{4.0, "4"},
                                                   {-3.0, "-3"},
                                                   {0.0, "0"},
                                                   {4.5, "4.50"},
                                                   {1.0 / 3, "0.33"},
                                                   {-2.25, "-2.25"},
                                                   {100000000.0, "100000000"},
                                                   {0.1 + 0.2, "0.30"},
                                                   {"text", "text"},
                                                   {"", ""}};
    for (const auto& [v, s] : cases) EXPECT_EQ(eng::toString(v), s) << v.debugString();
}

TEST(EngineValues, StringFunctionGivesWholeNumbersWithoutFraction) {
    TestGame g;
    g.room("r1", "layer \"L\" depth 0");
    g.start();
    EXPECT_EQ(fx::call("string", {4}).str(), "4");
    EXPECT_EQ(fx::call("string", {2.0 + 2.0}).str(), "4");
    EXPECT_EQ(fx::call("string", {4.25}).str(), "4.25");
}

TEST(EngineValues, OperatorsOnTheWrongKindsAreFatal) {
    // Each operation sits in a lambda so that it throws inside EXPECT_THROW and not while the
    // table is being built.
    const std::pair<const char*, std::function<Value()>> cases[] = {
        {"string - number", [] { return Value("a") - Value(1.0); }},
        {"string + number", [] { return Value("a") + Value(1.0); }},
        {"number + string", [] { return Value(1.0) + Value("a"); }},
        {"number * string", [] { return Value(2.0) * Value("b"); }},
        {"string / string", [] { return Value("a") / Value("b"); }},
        {"- string", [] { return -Value("a"); }},
        {"unset + number", [] { return Value() + Value(1.0); }},
        {"number of a string", [] { return Value(Value("3").num()); }},
        {"string of a number", [] { return Value(Value(3.0).str()); }},
    };
    for (const auto& [what, op] : cases) EXPECT_THROW(op(), eng::FatalError) << what;
    // The same operators on matching kinds: + joins two strings.
    EXPECT_EQ((Value("ab") + Value("cd")).str(), "abcd");
    EXPECT_EQ((Value(2.0) * Value(3.0)).num(), 6.0);
}

// A whole number is one an int holds, within the usual epsilon of a whole.
TEST(EngineValues, WholeNumbersAreThoseAnIntHolds) {
    // 3.000001 is close enough to a whole to be taken as 3, and negative zero gives plain 0.
    const std::pair<double, int> held[] = {
        {2147483647.0, 2147483647}, {-2147483647.0, -2147483647}, {3.000001, 3}, {-0.0, 0}};
    for (const auto& [d, i] : held) EXPECT_EQ(Value(d).whole(), i) << d;
    // The first two lie just outside the int range, the third is too far from any whole number.
    const std::pair<double, const char*> refused[] = {
        {2147483648.0, "expected a whole number, got 2147483648"},
        {-2147483649.0, "expected a whole number, got -2147483649"},
        {2.5, "expected a whole number, got 2.5"}};
    for (const auto& [d, says] : refused) {
        // Caught by hand because the text is compared. ADD_FAILURE lets the remaining cases run,
        // where FAIL would leave the test.
        try {
            (void)Value(d).whole();
            ADD_FAILURE() << d << " was taken";
        } catch (const eng::FatalError& e) {
            EXPECT_STREQ(e.what(), says);
        }
    }
}

// --- variables of instances and the global object

TEST(EngineVariables, AGlobalNeverAssignedDoesNotExistEvenAfterAFailedRead) {
    TestGame g;
    g.room("r1", "layer \"L\" depth 0");
    g.start();
    eng::Instance& global = g.engine().global();
    EXPECT_FALSE(fx::call("variable_global_exists", {"never"}).truth());
    // The failed read must not create the variable as a side effect; the repeated check after it
    // would notice.
    EXPECT_THROW(global.get(fx::var("never")), eng::FatalError);
    EXPECT_FALSE(fx::call("variable_global_exists", {"never"}).truth());
    EXPECT_FALSE(fx::call("variable_global_exists", {"no_such_name"}).truth());

    // Zero is assigned on purpose: existence depends on the assignment, not on the value being
    // true.
    global[fx::var("value")] = 0;
    EXPECT_TRUE(fx::call("variable_global_exists", {"value"}).truth());
}

TEST(EngineVariables, ReadingAnUnsetVariableIsFatalAndSaysWhich) {
    TestGame g;
    g.object("a", {});
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0");
    g.start();
    try {
        fx::inst(100001).get(fx::var("count"));
        FAIL() << "no error";
    } catch (const eng::FatalError& e) {
        EXPECT_STREQ(e.what(), "variable count of instance 100001 (a) read before it was set");
    }
}

// --- object-qualified access

class EngineObjectAccess : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture, so one test's writes never reach another. The
    // objects alternate in the room, which puts the first a second in the list, and none gets no
    // instance.
    void SetUp() override {
        g.object("a", {});
        g.object("b", {});
        g.object("none", {});
        g.room("r1", R"(layer "L" depth 0
instance 100001 b layer "L" at 0 0
instance 100002 a layer "L" at 0 0
instance 100003 b layer "L" at 0 0
instance 100004 a layer "L" at 0 0)");
        g.start();
        // Each count holds its instance's own id, so a value read back tells which instance it
        // came from.
        for (int id : {100001, 100002, 100003, 100004}) fx::inst(id)[fx::var("count")] = id;
    }
    eng::ObjectIndex object(const char* name) {
        return eng::ObjectIndex(g.engine().data().findObject(name));
    }
    TestGame g;
};

TEST_F(EngineObjectAccess, ReadsTheFirstInstanceWritesEveryInstance) {
    EXPECT_EQ(g.engine().getObjectVar(object("a"), fx::var("count")).num(), 100002);
    EXPECT_EQ(g.engine().getObjectVar(object("b"), fx::var("count")).num(), 100001);

    // Both instances of a change to 5, while those of b keep their ids.
    g.engine().setObjectVar(object("a"), fx::var("count"), 5);
    for (auto [id, count] : std::initializer_list<std::pair<int, int>>{
             {100001, 100001}, {100002, 5}, {100003, 100003}, {100004, 5}})
        EXPECT_EQ(fx::inst(id)[fx::var("count")].num(), count) << id;
}

TEST_F(EngineObjectAccess, AnObjectWithoutInstancesIsFatal) {
    // The unary plus turns both lambdas into the same function pointer type; without it the list
    // would have no common element type.
    for (auto access :
         {+[](eng::Engine&e, eng::ObjectIndex o) { e.getObjectVar(o, fx::var("count")); },
          +[](eng::Engine&e, eng::ObjectIndex o) { e.setObjectVar(o, fx::var("count"), 1); }}) {
        try {
            access(g.engine(), object("none"));
            ADD_FAILURE() << "no error";
        } catch (const eng::FatalError& e) {
            EXPECT_STREQ(e.what(), "no instance of object none in room r1");
        }
    }
}

// --- fatal errors name the code that was running

struct FatalCase {
    // Also becomes the test's name suffix, so it must hold only characters that googletest accepts
    // there.
    const char* name;
    eng::EventFn action;
    // Looked for as a part of the error's text, not as the whole of it.
    const char* message;
};
// Found by googletest when it prints a parameter; it shows the case's name instead of raw bytes.
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class EngineFatal : public ::testing::TestWithParam<FatalCase> {};

TEST_P(EngineFatal, TheErrorNamesTheRunningCodeEntry) {
    const FatalCase& c = GetParam();
    TestGame g;
    // Has no action of its own, so its Step only leaves a log entry, which shows that the frame
    // was under way before a failed.
    g.object("quiet", {{EventKind::Step}});
    g.object("a", {{EventKind::Step, c.action}});
    // Declared third, hence index 2, which the ObjectWithoutInstances case relies on. Keep the
    // order of these declarations.
    g.object("b", {});
    g.room("r1", R"(layer "L" depth 0
instance 100001 quiet layer "L" at 0 0
instance 100002 a layer "L" at 0 0)");
    g.start();
    try {
        g.frame();
        FAIL() << "no error";
    } catch (const eng::FatalError& e) {
        EXPECT_EQ(e.where, "a_Step");
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Only quiet's step was logged before the error ended the frame.
    EXPECT_EQ(fx::takeLog(), Log{"quiet:Step:100001"});
}

INSTANTIATE_TEST_SUITE_P(
    Errors, EngineFatal,
    ::testing::Values(
        FatalCase{"UnsetVariable", [](Instance& s, Instance&) { s.get(fx::var("never")); },
                  "variable never of instance 100002 (a) read before it was set"},
        FatalCase{"WrongKinds", [](Instance&, Instance&) { (void)(Value("a") - Value(1.0)); },
                  "cannot apply '-' to a string and a number"},
        FatalCase{"StringAsTruth", [](Instance&, Instance&) { (void)Value("a").truth(); },
                  "expected a number"},
        FatalCase{"MissingInstance", [](Instance&, Instance&) { fx::inst(123456); },
                  "instance 123456 does not exist in room r1"},
        FatalCase{"ObjectWithoutInstances",
                  [](Instance&, Instance&) {
                      // The index is written as a number because the action receives only
                      // instances; it must match the place of b among the test's objects.
                      fx::engine().getObjectVar(eng::ObjectIndex(2), fx::var("count"));
                  },
                  "no instance of object b in room r1"},
        FatalCase{"NoSuchRoom", [](Instance&, Instance&) { fx::call("room_goto", {42}); },
                  "room_goto: there is no room with index 42"},
        FatalCase{"UnsetArgument", [](Instance&, Instance&) { fx::call("string", {Value()}); },
                  "string: argument 1 is unset"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
