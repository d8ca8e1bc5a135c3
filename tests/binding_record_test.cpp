// The game's binding record: 80 variable names, 57 function names, and code
// entries derived from the one list of objects, in the order the engine
// relies on.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Game/binding/record.h"
#include "Game/binding/registry.h"
#include "Game/common/game.h"
#include "engine/binding_record.h"

namespace {

// Checks the record that InitLLVM fills against the numbering and order it must keep, and against
// the game's own registry of rooms, objects and code entries. Each test that reads the record gets
// its own struct, zeroed and then filled here. The variable and function lists end in a null
// pointer and are walked up to it, while the code entries are walked by the registry's count. The
// last two tests look at the registry alone: which object holds which index, and how entry names
// are built.
eng::SLLVMVars record() {
    eng::SLLVMVars r{};
    InitLLVM(&r);
    return r;
}

// A variable's slot decides its id: slots 0 to 67 hold the game's own names with id 100000 plus
// the slot, slots 68 to 79 the engine's. As the own names are sorted, a new one in the middle
// shifts the id of every own name after it.
TEST(BindingRecord, VariablesAreTheGamesOwnThenTheEngines) {
    eng::SLLVMVars r = record();
    EXPECT_EQ(r.globalVarCount, 68);
    EXPECT_EQ(r.instanceVarCount, 68);
    int n = 0;
    std::string previous;
    for (eng::VarNameRecord** v = r.vars; *v; ++v, ++n) {
        if (n < 68) {
            EXPECT_EQ((*v)->id, 100000 + n) << (*v)->name;
            // The comparison is strict, so a name listed twice fails too; the first name is
            // compared with the empty string, which sorts before it.
            EXPECT_LT(previous, std::string((*v)->name)) << "own names ascend in byte order";
            previous = (*v)->name;
        } else {
            EXPECT_EQ((*v)->id, -1) << (*v)->name << " is unbound until the engine binds it";
        }
    }
    EXPECT_EQ(n, 80);
    struct Known {
        const char* name;
        int id;
    } known[] = {{"current_language", 100012}, {"num_languages", 100040},
                 {"man_and_pig_seen", 100035}, {"house_01_visited", 100020},
                 {"house_10_visited", 100029}, {"previous_room", 100041}};
    // Looked up by name rather than by slot, so a failure tells a missing variable from one whose
    // id has moved.
    for (const Known& k : known) {
        bool found = false;
        for (eng::VarNameRecord** v = r.vars; *v; ++v)
            if (std::string((*v)->name) == k.name) {
                EXPECT_EQ((*v)->id, k.id) << k.name;
                found = true;
            }
        EXPECT_TRUE(found) << k.name;
    }
    const char* engineVars[] = {
        "image_index", "x",          "image_number", "visible",      "mouse_x",
        "mouse_y",     "y",          "image_xscale", "image_yscale", "working_directory",
        "room",        "view_camera"};
    for (int i = 0; i < 12; ++i) EXPECT_STREQ(r.vars[68 + i]->name, engineVars[i]);
}

TEST(BindingRecord, FunctionsInTheirListedOrder) {
    eng::SLLVMVars r = record();
    int n = 0;
    // Every function index is still 0 in a freshly filled record, whatever the function's place in
    // the list.
    for (eng::FuncNameRecord** f = r.funcs; *f; ++f, ++n) EXPECT_EQ((*f)->index, 0) << (*f)->name;
    EXPECT_EQ(n, 57);
    EXPECT_STREQ(r.funcs[0]->name, "room_get_name");
    EXPECT_STREQ(r.funcs[12]->name, "video_exists");
    EXPECT_STREQ(r.funcs[55]->name, "clamp");
    EXPECT_STREQ(r.funcs[56]->name, "updateZoom");
}

TEST(BindingRecord, CodeEntriesFollowRoomsThenObjectsByIndex) {
    eng::SLLVMVars r = record();
    const auto& entries = game::entries();
    // The loops below index the record's entries with positions from the registry, so unequal
    // sizes have to stop the test here.
    ASSERT_EQ(r.codeEntryCount, static_cast<int>(entries.size()));
    EXPECT_EQ(r.gameData, nullptr);
    EXPECT_NE(r.callTraceHead, nullptr);

    // Room creation codes first, in their fixed order.
    const std::string order[] = {"r_fact_box", "r310_health_facility",  "r5_city",
                                 "r_glossary", "r_further_information", "r4_town",
                                 "r1_title"};
    size_t k = 0, i = 0;
    // k only moves forward, so rooms may be absent but not swapped: r_fact_box followed by r5_city
    // takes k from 0 to 2, while an r_fact_box after that would run k to the end and fail.
    for (; i < entries.size() && entries[i].room; ++i) {
        while (k < std::size(order) && order[k] != entries[i].room) ++k;
        ASSERT_LT(k, std::size(order)) << entries[i].room << " is out of order";
        EXPECT_EQ(entries[i].name, game::roomEntryName(entries[i].room));
    }
    // Then every object's events together, objects in index order.
    int lastIndex = -1;
    std::set<int> seen;
    // i carries on from the room loop, so the objects' entries are checked at their true positions
    // in the whole list.
    for (; i < entries.size(); ++i) {
        const game::EntryInfo& e = entries[i];
        ASSERT_NE(e.object, nullptr) << e.name;
        // A changed index marks the start of the next object. Starting from -1 lets index 0 pass
        // as the first one.
        if (e.object->index != lastIndex) {
            EXPECT_GT(e.object->index, lastIndex) << e.name;
            EXPECT_TRUE(seen.insert(e.object->index).second)
                << e.object->name << "'s events are split";
            lastIndex = e.object->index;
            EXPECT_EQ(e.kind, eng::EventKind::PreCreate)
                << "every object starts with its PreCreate";
        }
        if (e.method) {
            // Guards the i - 1 below, which would wrap round for an unsigned 0.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(entries[i - 1].kind, eng::EventKind::Step)
                << "a method follows the Step that creates it";
            EXPECT_EQ(entries[i - 1].object, e.object);
        }
        EXPECT_EQ(std::string(r.codeEntries[i].name), e.name);
        // Script ids count rooms and objects together: the entry at position 7 has id 100007,
        // whichever kind it is.
        EXPECT_EQ(r.codeEntries[i].script->id, static_cast<int>(100000 + i));
        EXPECT_STREQ(r.codeEntries[i].script->name, r.codeEntries[i].name);
    }
}

TEST(BindingRecord, FixedObjectIndexes) {
    // The indexes the game's code and data give these objects. An object not
    // built yet leaves its index free.
    const std::map<int, std::string> fixed = {
        {54, "o423_menu_hover"},   {59, "o431_button_previous"}, {80, "o431_slides_01"},
        {84, "o434_menu_hover"},   {96, "o422_menu_hover"},      {111, "o411_video"},
        {116, "o431_button_next"}, {134, "o431_menu"},           {153, "o1_video"},
        {183, "o421_menu_hover"},  {239, "o431_menu_hover"},     {245, "o424_menu_hover"},
        {249, "obj_example"},      {294, "o412_menu_hover"},     {331, "o433_menu_hover"},
        {376, "o432_menu_hover"}};
    // Checked both ways: here no other object may take a reserved index, and in the next loop a
    // named object may not sit at another index. An object that is absent passes both.
    for (const game::ObjectDecl& d : game::objects()) {
        auto it = fixed.find(d.index);
        if (it != fixed.end()) {
            EXPECT_EQ(d.name, it->second) << "index " << d.index << " belongs to " << it->second;
        }
    }
    for (const auto& [index, name] : fixed) {
        if (const game::ObjectDecl* d = game::objectNamed(name)) {
            EXPECT_EQ(d->index, index) << name;
        }
    }
    for (const char* built : {"o1_video", "obj_example", "o411_video"})
        EXPECT_NE(game::objectNamed(built), nullptr);
}

TEST(BindingRecord, EntryNamesFollowOneScheme) {
    EXPECT_EQ(game::eventEntryName("o1_video", eng::EventKind::KeyPress, 32),
              "tt_o1_video_KeyPress_32");
    EXPECT_EQ(game::roomEntryName("r1_title"), "tt_r1_title_Create");
    // A method's name extends that of the event that creates it, including the event number, here
    // 0.
    EXPECT_EQ(game::methodEntryName("oCameraZoom", eng::EventKind::Step, 0, "updateZoom"),
              "tt_oCameraZoom_Step_0_method_updateZoom");
    std::set<std::string> names;
    for (const game::EntryInfo& e : game::entries()) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(e.name.rfind("tt_", 0), 0u) << e.name;
        EXPECT_TRUE(names.insert(e.name).second) << e.name << " twice";
    }
}

}  // namespace
