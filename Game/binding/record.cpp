// The binding record: which code entries exist, the game's variable names
// with their fixed ids, and the functions it calls by name.
#include <string>
#include <vector>

#include "Game/binding/record.h"
#include "Game/binding/registry.h"
#include "Game/common/game.h"

namespace {

// Order matters: a BoundVar finds its entry at kOwnVarCount plus its EngineVar position, so the
// game's own variables must come first and both lists must expand as they do in game.h.
eng::VarNameRecord g_varRecords[] = {
#define X(n) {#n, eng::kFirstOwnVarId + static_cast<int>(game::OwnVar::n)},
    GAME_OWN_VARIABLES(X)
#undef X
#define X(n) {#n, -1},
        GAME_ENGINE_VARIABLES(X)
#undef X
};
constexpr int kVarRecords = sizeof(g_varRecords) / sizeof(g_varRecords[0]);

// callBound uses an Fn value as the position here, so updateZoom, which has no Fn, has to stay
// behind the listed functions.
eng::FuncNameRecord g_funcRecords[] = {
#define X(n) {#n, 0},
    GAME_FUNCTIONS(X)
#undef X
        {"updateZoom", 0},
};
constexpr int kFuncRecords = sizeof(g_funcRecords) / sizeof(g_funcRecords[0]);

eng::CallTrace* g_callTraceHead = nullptr;

struct Entries {
    std::vector<eng::CodeEntry> code;
    std::vector<eng::ScriptRecord> scripts;
};

Entries& codeEntries() {
    static Entries e = [] {
        Entries t;
        const auto& all = game::entries();
        // Both vectors get their full size before the loop because code[i] keeps a pointer to
        // scripts[i], which a later reallocation would leave dangling.
        t.scripts.resize(all.size());
        t.code.resize(all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            // The name is borrowed from entries(), whose strings must outlive the record. Entry 3
            // gets id 100003.
            t.scripts[i] = {all[i].name.c_str(), static_cast<int32_t>(100000 + i)};
            t.code[i] = {all[i].name.c_str(), all[i].fn, all[i].method, &t.scripts[i]};
        }
        return t;
    }();
    return e;
}

}  // namespace

// The extra slot holds the null that ends the list.
eng::VarNameRecord* g_Vars[kVarRecords + 1] = {};
eng::FuncNameRecord* g_Funcs[kFuncRecords + 1] = {};

void InitLLVM(eng::SLLVMVars* vars) {
    for (int i = 0; i < kVarRecords; ++i) {
        g_Vars[i] = &g_varRecords[i];
        // Engine variables are unbound until the engine binds this record.
        if (i >= game::kOwnVarCount) g_varRecords[i].id = -1;
    }
    g_Vars[kVarRecords] = nullptr;
    for (int i = 0; i < kFuncRecords; ++i) {
        g_Funcs[i] = &g_funcRecords[i];
        g_funcRecords[i].index = 0;
    }
    g_Funcs[kFuncRecords] = nullptr;
    Entries& e = codeEntries();
    vars->gameData = nullptr;
    vars->expectedGameDataLength = 120045484;
    vars->globalVarCount = game::kOwnVarCount;
    vars->instanceVarCount = game::kOwnVarCount;
    vars->codeEntryCount = static_cast<int32_t>(e.code.size());
    vars->vars = g_Vars;
    vars->funcs = g_Funcs;
    // The pointer stays valid after the return because the entries are static.
    vars->codeEntries = e.code.data();
    vars->callTraceHead = &g_callTraceHead;
}

namespace game {

// Gives the position of the first exact, case-sensitive match, or -1 if there is none. Callers
// such as GAME_ENGINE_CALL keep the result in a static, so the table must be filled before their
// first call.
int engineFunction(const char* name) {
    const auto& table = eng::Engine::functionTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (std::string(name) == table[i].name) return static_cast<int>(i);
    return -1;
}

}  // namespace game
