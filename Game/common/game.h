// What the game's code is written with: its variables by id, the engine
// variables through the ids bound at load, and the engine's functions
// through the indexes bound at load.
#pragma once

#include <initializer_list>
#include <string>

#include "Game/common/names.h"
#include "engine/binding_record.h"
#include "engine/engine.h"
#include "engine/instance.h"
#include "engine/value.h"

// The binding record's tables (Game/binding/record.cpp).
extern eng::VarNameRecord* g_Vars[];
extern eng::FuncNameRecord* g_Funcs[];

namespace game {

using eng::Instance;
using eng::Value;
using eng::VarRef;

// ---- the game's own variables: fixed ids 100000 + position

enum class OwnVar : int {
#define X(n) n,
    GAME_OWN_VARIABLES(X)
#undef X
        Count
};
inline constexpr int kOwnVarCount = static_cast<int>(OwnVar::Count);

namespace var {
#define X(n) inline constexpr eng::VarId n{eng::kFirstOwnVarId + static_cast<int>(OwnVar::n)};
GAME_OWN_VARIABLES(X)
#undef X
}  // namespace var

// ---- engine variables: ids bound at load, read from the record

enum class EngineVar : int {
#define X(n) n,
    GAME_ENGINE_VARIABLES(X)
#undef X
        Count
};

struct BoundVar {
    int record;  // position in g_Vars
    eng::VarId varId() const { return eng::VarId(g_Vars[record]->id); }
};

namespace var {
#define X(n) inline constexpr BoundVar n{kOwnVarCount + static_cast<int>(EngineVar::n)};
GAME_ENGINE_VARIABLES(X)
#undef X
}  // namespace var

// ---- engine and extension functions: indexes bound at load

enum class Fn : int {
#define X(n) n,
    GAME_FUNCTIONS(X)
#undef X
        Count
};

inline Value callBound(Fn f, std::initializer_list<Value> args) {
    return eng::Engine::current().callFunction(g_Funcs[static_cast<int>(f)]->index,
                                               static_cast<int>(args.size()), args.begin());
}

// Engine functions the record does not list (drawing state, keys, ending),
// called by their position in the engine's table, looked up once.
int engineFunction(const char* name);
inline Value callEngine(int index, std::initializer_list<Value> args) {
    return eng::Engine::current().callFunction(index, static_cast<int>(args.size()), args.begin());
}
#define GAME_ENGINE_CALL(name, ...)                                    \
    do {                                                               \
        static const int game_fn_index = ::game::engineFunction(name); \
        ::game::callEngine(game_fn_index, {__VA_ARGS__});              \
    } while (0)

#define X(n)                                    \
    template <class... A>                       \
    inline Value n(A&&... a) {                  \
        return callBound(Fn::n, {Value(a)...}); \
    }
GAME_FUNCTIONS(X)
#undef X

inline Value keyboard_check(int k) {
    static const int f = engineFunction("keyboard_check");
    return callEngine(f, {k});
}
inline void game_end() { GAME_ENGINE_CALL("game_end"); }
inline void surface_set_target(const Value& s) { GAME_ENGINE_CALL("surface_set_target", s); }
inline void surface_reset_target() { GAME_ENGINE_CALL("surface_reset_target"); }
inline void draw_set_colour(double c) { GAME_ENGINE_CALL("draw_set_colour", c); }
inline void draw_set_alpha(double a) { GAME_ENGINE_CALL("draw_set_alpha", a); }
inline void draw_set_font(const Value& f) { GAME_ENGINE_CALL("draw_set_font", f); }
inline void draw_set_halign(int h) { GAME_ENGINE_CALL("draw_set_halign", h); }
inline void draw_set_valign(int v) { GAME_ENGINE_CALL("draw_set_valign", v); }
inline void draw_rectangle(const Value& x1, const Value& y1, const Value& x2, const Value& y2,
                           bool outline) {
    GAME_ENGINE_CALL("draw_rectangle", x1, y1, x2, y2, outline);
}

// ---- instances, globals, objects

inline eng::Engine& engine() { return eng::Engine::current(); }
inline VarRef global(eng::VarId v) { return engine().global()[v]; }
inline Instance& inst(int id) { return engine().instance(eng::InstanceId(id)); }
inline Value objGet(int object, eng::VarId v) {
    return engine().getObjectVar(eng::ObjectIndex(object), v);
}
template <class V>
inline Value objGet(int object, const V& v) {
    return objGet(object, v.varId());
}
inline void objSet(int object, eng::VarId v, const Value& value) {
    engine().setObjectVar(eng::ObjectIndex(object), v, value);
}
template <class V>
inline void objSet(int object, const V& v, const Value& value) {
    objSet(object, v.varId(), value);
}
inline void event_inherited(Instance& self, Instance& other) {
    engine().eventInherited(self, other);
}

// A room's index by name, the way the game changes rooms.
inline Value roomNamed(const char* name) { return asset_get_index(name); }

}  // namespace game
