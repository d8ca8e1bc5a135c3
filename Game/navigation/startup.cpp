// Init: creates the game's globals once; every later Create keeps them.
#include "Game/common/patterns.h"
#include "Game/navigation/navigation.h"

namespace game::nav {

namespace {

struct FirstValue {
    const char* name;
    eng::VarId var;
    // Written only while the global does not exist yet.
    double value;
};

// The name and the id of an entry must mean the same global: initCreate tests by name but writes
// through the id.
const FirstValue kGlobals[] = {
    {"current_language", var::current_language, 0}, {"num_languages", var::num_languages, 2},
    {"man_and_pig_seen", var::man_and_pig_seen, 0}, {"house_01_visited", var::house_01_visited, 0},
    {"house_02_visited", var::house_02_visited, 0}, {"house_03_visited", var::house_03_visited, 0},
    {"house_04_visited", var::house_04_visited, 0}, {"house_05_visited", var::house_05_visited, 0},
    {"house_06_visited", var::house_06_visited, 0}, {"house_07_visited", var::house_07_visited, 0},
    {"house_08_visited", var::house_08_visited, 0}, {"house_09_visited", var::house_09_visited, 0},
    {"house_10_visited", var::house_10_visited, 0},
};

// Tests entry by entry, not once for the whole table, so a single absent global still gets its
// first value while the existing ones keep theirs, such as a visited mark of 1.
void initCreate(Instance&, Instance&) {
    for (const FirstValue& g : kGlobals)
        if (!variable_global_exists(g.name)) global(g.var) = g.value;
}

}  // namespace

void addStartup(std::vector<ObjectDecl>& out) {
    ObjectDecl d = pattern::plain("Init", 0);
    pattern::with(d, eng::EventKind::Create, initCreate);
    out.push_back(d);
}

}  // namespace game::nav
