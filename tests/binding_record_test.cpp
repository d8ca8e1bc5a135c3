// The game's binding record: 80 variable names, 57 function names, and code
// entries derived from the one list of objects, in the order the engine
// relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Game/binding/registry.h"
#include "Game/common/game.h"
#include "engine/binding_record.h"

namespace {

eng::SLLVMVars record() {
    eng::SLLVMVars r{};
    InitLLVM(&r);
    return r;
}

TEST(BindingRecord, VariablesAreTheGamesOwnThenTheEngines) {
    eng::SLLVMVars r = record();
    EXPECT_EQ(r.globalVarCount, 68);
    EXPECT_EQ(r.instanceVarCount, 68);
    int n = 0;
    std::string previous;
    for (eng::VarNameRecord** v = r.vars; *v; ++v, ++n) {
        if (n < 68) {
            EXPECT_EQ((*v)->id, 100000 + n) << (*v)->name;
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
    } known[] = {{"current_language", 100012}, {"num_languages", 100040}, {"man_and_pig_seen", 100035},
                 {"house_01_visited", 100020}, {"house_10_visited", 100029}, {"previous_room", 100041}};
    for (const Known& k : known) {
        bool found = false;
        for (eng::VarNameRecord** v = r.vars; *v; ++v)
            if (std::string((*v)->name) == k.name) {
                EXPECT_EQ((*v)->id, k.id) << k.name;
                found = true;
            }
        EXPECT_TRUE(found) << k.name;
    }
    const char* engineVars[] = {"image_index", "x", "image_number", "visible", "mouse_x", "mouse_y",
                                "y", "image_xscale", "image_yscale", "working_directory", "room", "view_camera"};
    for (int i = 0; i < 12; ++i) EXPECT_STREQ(r.vars[68 + i]->name, engineVars[i]);
}

TEST(BindingRecord, FunctionsInTheirListedOrder) {
    eng::SLLVMVars r = record();
    int n = 0;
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
    ASSERT_EQ(r.codeEntryCount, static_cast<int>(entries.size()));
    EXPECT_EQ(r.gameData, nullptr);
    EXPECT_NE(r.callTraceHead, nullptr);

    // Room creation codes first, in their fixed order.
    const std::string order[] = {"r_fact_box", "r310_health_facility", "r5_city", "r_glossary",
                                 "r_further_information", "r4_town", "r1_title"};
    size_t k = 0, i = 0;
    for (; i < entries.size() && entries[i].room; ++i) {
        while (k < std::size(order) && order[k] != entries[i].room) ++k;
        ASSERT_LT(k, std::size(order)) << entries[i].room << " is out of order";
        EXPECT_EQ(entries[i].name, game::roomEntryName(entries[i].room));
    }
    // Then every object's events together, objects in index order.
    int lastIndex = -1;
    std::set<int> seen;
    for (; i < entries.size(); ++i) {
        const game::EntryInfo& e = entries[i];
        ASSERT_NE(e.object, nullptr) << e.name;
        if (e.object->index != lastIndex) {
            EXPECT_GT(e.object->index, lastIndex) << e.name;
            EXPECT_TRUE(seen.insert(e.object->index).second) << e.object->name << "'s events are split";
            lastIndex = e.object->index;
            EXPECT_EQ(e.kind, eng::EventKind::PreCreate) << "every object starts with its PreCreate";
        }
        if (e.method) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(entries[i - 1].kind, eng::EventKind::Step) << "a method follows the Step that creates it";
            EXPECT_EQ(entries[i - 1].object, e.object);
        }
        EXPECT_EQ(std::string(r.codeEntries[i].name), e.name);
        EXPECT_EQ(r.codeEntries[i].script->id, static_cast<int>(100000 + i));
        EXPECT_STREQ(r.codeEntries[i].script->name, r.codeEntries[i].name);
    }
}

TEST(BindingRecord, FixedObjectIndexes) {
    struct Fixed {
        const char* name;
        int index;
    } fixed[] = {{"o1_video", 153}, {"obj_example", 249}, {"o411_video", 111}};
    for (const Fixed& f : fixed) {
        const game::ObjectDecl* d = game::objectNamed(f.name);
        ASSERT_NE(d, nullptr) << f.name;
        EXPECT_EQ(d->index, f.index) << f.name;
    }
    // Indexes that later rooms' objects hold are free for them.
    for (int reserved : {54, 59, 80, 84, 96, 116, 134, 183, 239, 245, 294, 331, 376})
        for (const game::ObjectDecl& d : game::objects())
            EXPECT_NE(d.index, reserved) << d.name << " holds an index another object needs";
}

TEST(BindingRecord, EntryNamesFollowOneScheme) {
    EXPECT_EQ(game::eventEntryName("o1_video", eng::EventKind::KeyPress, 32), "tt_o1_video_KeyPress_32");
    EXPECT_EQ(game::roomEntryName("r1_title"), "tt_r1_title_Create");
    EXPECT_EQ(game::methodEntryName("oCameraZoom", eng::EventKind::Step, 0, "updateZoom"),
              "tt_oCameraZoom_Step_0_method_updateZoom");
    std::set<std::string> names;
    for (const game::EntryInfo& e : game::entries()) {
        EXPECT_EQ(e.name.rfind("tt_", 0), 0u) << e.name;
        EXPECT_TRUE(names.insert(e.name).second) << e.name << " twice";
    }
}

}  // namespace
