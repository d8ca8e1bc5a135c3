// The record through which the game's compiled code is bound to the engine.
// The game fills it (through the function the game hands the engine); the engine reads it once
// while it loads, binds variable ids, function indexes and code entries, and checks the game data
// against it.
#pragma once

#include <cstdint>

#include "engine/value.h"

namespace eng {

class Instance;

// An event or a room creation code: runs with the instance and the other
// instance of the event.
using EventFn = void (*)(Instance& self, Instance& other);

struct VarNameRecord {
    const char* name;
    int32_t id;  // the game's own: fixed; engine variables: -1 until bound
};

struct FuncNameRecord {
    const char* name;
    int32_t index;  // 0 until bound; -1 for a name that is a method variable
};

struct ScriptRecord {
    const char* name;  // the entry's name
    int32_t id;        // 100000 + the entry's position
};

struct CodeEntry {
    const char* name;
    EventFn fn;       // events and room creation codes
    MethodFn method;  // the one method; fn is null then
    ScriptRecord* script;
};

// Where running game code records what it is running, for error reports.
struct CallTrace {
    const char* entry = nullptr;
    int line = 0;
    CallTrace* next = nullptr;
};

struct SLLVMVars {
    const void* gameData;            // null: read the game data file
    int32_t expectedGameDataLength;  // read only when gameData is set
    int32_t globalVarCount;
    int32_t instanceVarCount;
    int32_t codeEntryCount;
    VarNameRecord** vars;    // null-terminated
    FuncNameRecord** funcs;  // null-terminated
    CodeEntry* codeEntries;  // codeEntryCount entries
    CallTrace** callTraceHead;
};

using InitRecordFn = void (*)(SLLVMVars*);

// Ids of the game's own variables start here.
inline constexpr int kFirstOwnVarId = 100000;
// Function indexes: game data scripts from 100000, extension functions from 500000.
inline constexpr int kScriptIndexBase = 100000;
inline constexpr int kExtensionIndexBase = 500000;

}  // namespace eng
