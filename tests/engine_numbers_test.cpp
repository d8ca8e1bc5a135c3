// Numbers from the game's code where an engine function needs a whole
// number, a size, an offset or a colour: infinite, NaN, huge or out-of-range
// numbers end the game with an error naming the function and the number;
// numbers in range do what they say.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/error.h"
#include "tests/support/engine_fixture.h"

namespace {

using eng::Value;
using fx::EventKind;
using fx::Instance;
using fx::TestGame;

// Calls engine functions with extreme numbers from inside a Step event and checks either the exact
// fatal error or that the frame completes. The tables of Call records all pass through run(),
// which looks the function up by name and calls it through the engine's own function index. The
// last test covers accepted values instead, poking each into a fresh buffer and comparing the
// stored bytes.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Call {
    const char* fn;
    std::vector<Value> args;  // a "buffer" string stands for a fresh 16-byte buffer
    const char* message;      // the whole error; empty: no error
};
// gtest finds this by argument lookup, so it must stay in the same namespace as Call; a failing
// case is then shown by function and expected message.
void PrintTo(const Call& c, std::ostream* os) { *os << c.fn << " -> " << c.message; }

Value run(const Call& c) {
    // A copy, because the test parameter is const and the "buffer" placeholder has to be replaced
    // by a real buffer id. The buffer is made at call time, when a game is running.
    std::vector<Value> args = c.args;
    for (Value& a : args)
        if (a.isString() && a.str() == "buffer") a = fx::call("buffer_create", {16, 0, 1});
    eng::Engine& e = fx::engine();
    int index = e.functionIndex(c.fn);
    // A misspelt function name in a table fails as a logic_error, which the catch for FatalError
    // does not mistake for the expected error.
    if (index < 0) throw std::logic_error(std::string("no engine function ") + c.fn);
    return e.callFunction(index, static_cast<int>(args.size()), args.data());
}

class EngineNumbers : public ::testing::TestWithParam<Call> {};

TEST_P(EngineNumbers, AreCheckedBeforeTheyAreUsed) {
    // Static, so the lambda can use it without a capture. It is assigned on its own line because a
    // static initialiser runs only once and would keep the first case for all the later ones.
    static const Call* call;
    call = &GetParam();
    TestGame g;
    g.object("a", {{EventKind::Step, [](Instance&, Instance&) { run(*call); }}});
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0");
    g.start();
    if (std::string(call->message).empty()) {
        // A true result means the game goes on running after the call.
        EXPECT_TRUE(g.frame());
        return;
    }
    try {
        g.frame();
        FAIL() << "no error";
    } catch (const eng::FatalError& e) {
        EXPECT_STREQ(e.what(), call->message);
        // The error also names the event it came from, as object_event.
        EXPECT_EQ(e.where, "a_Step");
    }
}

// The size of buffer_create has its own message with the allowed range, while its other arguments
// get the general whole number message. 3e9 is a whole number but is refused with that same
// general message, being above 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Sizes, EngineNumbers,
    ::testing::Values(
        Call{"buffer_create",
             {kInf, 0, 1},
             "buffer_create: bad size inf (a whole number of 1..2147483648)"},
        Call{"buffer_create",
             {kNaN, 0, 1},
             "buffer_create: bad size NaN (a whole number of 1..2147483648)"},
        Call{"buffer_create",
             {1e300, 0, 1},
             "buffer_create: bad size 1e+300 (a whole number of 1..2147483648)"},
        Call{"buffer_create",
             {-kInf, 0, 1},
             "buffer_create: bad size -inf (a whole number of 1..2147483648)"},
        Call{"buffer_create", {16, 0, kNaN}, "buffer_create: expected a whole number, got NaN"},
        Call{"buffer_create", {16, 0, 1}, ""},
        Call{"surface_create", {kInf, 8}, "surface_create: expected a whole number, got inf"},
        Call{"surface_create", {8, kNaN}, "surface_create: expected a whole number, got NaN"},
        Call{"window_set_size",
             {3e9, 768},
             "window_set_size: expected a whole number, got "
             "3000000000"},
        Call{"room_goto", {kNaN}, "room_goto: expected a whole number, got NaN"},
        Call{"mouse_check_button", {kInf}, "mouse_check_button: expected a whole number, got inf"},
        Call{"draw_set_halign", {-kInf}, "draw_set_halign: expected a whole number, got -inf"},
        Call{"buffer_get_size", {kNaN}, "buffer_get_size: expected a whole number, got NaN"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The arguments are buffer, offset, type and value, and the type picks the range: 256 is one too
// many for type 1, and 128 for type 2. For type 12 the limit case is 2^64 itself, shown as
// 1.844674407e+19 because the message keeps ten digits. Type 8 refuses 1e39, which is finite but
// beyond the largest f32, yet it accepts NaN.
INSTANTIATE_TEST_SUITE_P(
    Pokes, EngineNumbers,
    ::testing::Values(
        Call{
            "buffer_poke", {"buffer", 0, 1, kInf}, "buffer_poke: value inf is not a finite number"},
        Call{
            "buffer_poke", {"buffer", 0, 1, kNaN}, "buffer_poke: value NaN is not a finite number"},
        Call{"buffer_poke", {"buffer", 0, 1, 256}, "buffer_poke: value 256 is outside 0..255"},
        Call{"buffer_poke", {"buffer", 0, 1, -1}, "buffer_poke: value -1 is outside 0..255"},
        Call{"buffer_poke", {"buffer", 0, 2, 128}, "buffer_poke: value 128 is outside -128..127"},
        Call{"buffer_poke",
             {"buffer", 0, 4, 1e10},
             "buffer_poke: value 10000000000 is outside -32768..32767"},
        Call{"buffer_poke",
             {"buffer", 0, 5, 4294967296.0},
             "buffer_poke: value 4294967296 is outside 0..4294967295"},
        Call{"buffer_poke",
             {"buffer", 0, 6, -1e300},
             "buffer_poke: value -1e+300 is outside -2147483648..2147483647"},
        Call{"buffer_poke",
             {"buffer", 0, 8, 1e39},
             "buffer_poke: value 1e+39 is outside the range of an f32"},
        Call{"buffer_poke",
             {"buffer", 0, 12, kInf},
             "buffer_poke: value inf is not a finite number"},
        Call{"buffer_poke",
             {"buffer", 0, 12, 18446744073709551616.0},
             "buffer_poke: value 1.844674407e+19 is outside 0..2^64-1"},
        Call{"buffer_poke", {"buffer", 0, 12, -1}, "buffer_poke: value -1 is outside 0..2^64-1"},
        // The offset lies outside the buffer: a console line, nothing written.
        Call{"buffer_poke", {"buffer", kInf, 1, 0}, ""},
        Call{"buffer_poke", {"buffer", kNaN, 1, 0}, ""},
        Call{"buffer_poke", {"buffer", 0, 9, kInf}, ""},  // an f64 holds any number
        Call{"buffer_poke", {"buffer", 0, 8, kNaN}, ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// 16777215 is 2^24 - 1, the highest colour taken, and the next number up is an error. Alpha is
// treated differently: a finite value outside the range, such as 7, is accepted, and only NaN or
// infinity ends the game. The drawing calls at the end accept huge and infinite coordinates.
INSTANTIATE_TEST_SUITE_P(
    Colours, EngineNumbers,
    ::testing::Values(
        Call{"draw_set_colour", {kNaN}, "draw_set_colour: colour NaN is not a finite number"},
        Call{"draw_set_colour", {kInf}, "draw_set_colour: colour inf is not a finite number"},
        Call{"draw_set_colour",
             {16777216},
             "draw_set_colour: colour 16777216 is outside 0..16777215"},
        Call{"draw_set_colour", {-1}, "draw_set_colour: colour -1 is outside 0..16777215"},
        Call{"draw_set_colour", {16777215}, ""},
        Call{
            "draw_clear_alpha", {1e20, 1}, "draw_clear_alpha: colour 1e+20 is outside 0..16777215"},
        Call{"draw_clear_alpha", {0, kNaN}, "draw_clear_alpha: alpha NaN is not a finite number"},
        Call{"draw_clear_alpha", {0, 7}, ""},  // an alpha is taken within 0..1
        Call{"draw_set_alpha", {kNaN}, "draw_set_alpha: alpha NaN is not a finite number"},
        Call{"draw_set_alpha", {-kInf}, "draw_set_alpha: alpha -inf is not a finite number"},
        Call{"camera_set_view_size",
             {0, kInf, 768},
             "camera_set_view_size: the view must have a finite size above 0, got inf x 768"},
        Call{"camera_set_view_pos",
             {0, kNaN, 0},
             "camera_set_view_pos: x NaN is not a finite number"},
        Call{"draw_rectangle", {0, 0, 1e300, 1e300, false}, ""},  // drawn, held at the edge
        Call{"draw_text", {-1e300, kInf, "far"}, ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Numbers in range go into the buffer as the type says, a fraction dropped.
TEST(EngineNumbers, BufferPokeWritesEachTypeInItsRange) {
    struct Poke {
        int type;
        double value;
        std::vector<uint8_t> bytes;  // little-endian, as the machine stores them
    };
    // Fractions are cut toward zero: -3.7 becomes -3, stored as 0xFD, where rounding down would
    // give 0xFC. 18446744073709549568 is 2^64 - 2048, the largest double below 2^64, hence the
    // bytes 00 F8 followed by FF. 1.5 as an f32 is 0x3FC00000, stored lowest byte first.
    const Poke pokes[] = {
        {1, 255, {0xFF}},
        {1, 7.9, {7}},
        {10, 1, {1}},
        {2, -128, {0x80}},
        {2, -3.7, {0xFD}},
        {3, 65535, {0xFF, 0xFF}},
        {4, -32768, {0x00, 0x80}},
        {5, 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {6, -2147483648.0, {0x00, 0x00, 0x00, 0x80}},
        {12, 18446744073709549568.0, {0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {8, 1.5, {0x00, 0x00, 0xC0, 0x3F}},
    };
    // Both are static so that the Step lambda can reach them without a capture; current is set
    // anew before each game is built.
    static const Poke* current;
    static std::vector<uint8_t> got;
    for (const Poke& p : pokes) {
        SCOPED_TRACE("type " + std::to_string(p.type) + " value " + eng::toString(p.value));
        current = &p;
        TestGame g;
        g.object("a", {{EventKind::Step, [](Instance&, Instance&) {
                            Value b = fx::call("buffer_create", {16, 0, 1});
                            // Offset 4 leaves room for the widest type: eight bytes end at 12,
                            // within the 16 of the buffer.
                            fx::call("buffer_poke", {b, 4, current->type, current->value});
                            const eng::Engine::Buffer* buf = fx::engine().buffer(b.whole());
                            // The bytes are copied out during the event, so the comparison below
                            // does not depend on the buffer still being there.
                            got.assign(buf->data + 4, buf->data + 4 + current->bytes.size());
                        }}});
        g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0");
        g.start();
        // If the frame fails, the test ends here, before got, which may still hold the previous
        // round's bytes, is compared.
        ASSERT_TRUE(g.frame());
        EXPECT_EQ(got, p.bytes);
    }
}

}  // namespace
