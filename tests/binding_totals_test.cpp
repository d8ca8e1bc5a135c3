// The finished game's code entries: 1109 of them, by kind, as the engine's
// binding record counts them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Game/binding/record.h"
#include "Game/binding/registry.h"
#include "engine/binding_record.h"

namespace {

// Counts the registry's entries under one label each and compares the whole table, so a kind that
// is not listed fails as surely as a wrong count. Rooms and methods are told apart before the
// event kind is looked at, and key presses are split by key number. The table adds up to the 1109
// entries the record must report, and its 380 PreCreate entries match the 380 objects.
TEST(BindingTotals, TheWholeGameHasItsCodeEntriesByKind) {
    std::map<std::string, int> byKind;
    for (const game::EntryInfo& e : game::entries()) {
        std::string kind = e.room     ? "room creation code"
                           : e.method ? "method"
                                      : eng::eventKindName(e.kind);
        if (!e.room && !e.method && e.kind == eng::EventKind::KeyPress)
            kind += " " + std::to_string(e.number);
        ++byKind[kind];
    }
    const std::map<std::string, int> want = {
        {"PreCreate", 380},  {"Create", 258},    {"MouseLeftReleased", 144}, {"MouseEnter", 120},
        {"MouseLeave", 120}, {"Step", 60},       {"room creation code", 7},  {"RoomStart", 6},
        {"GameEnd", 3},      {"KeyPress 32", 3}, {"KeyPress 27", 3},         {"Draw", 3},
        {"method", 1},       {"RoomEnd", 1}};
    EXPECT_EQ(byKind, want);
    EXPECT_EQ(game::objects().size(), 380u);
    eng::SLLVMVars r{};
    InitLLVM(&r);
    EXPECT_EQ(r.codeEntryCount, 1109);
}

// The indexes must have no gap or repeat: if 5 were missing, object 6 would be compared with 5 and
// every later one would be off as well.
TEST(BindingTotals, ObjectIndexesRunFromZeroTo379) {
    int expected = 0;
    for (const game::ObjectDecl& d : game::objects()) EXPECT_EQ(d.index, expected++) << d.name;
}

}  // namespace
