// An instance's variables: the game's own by slot, the engine's built-in
// ones by name, each read and written through its bound id.
#include "engine/instance.h"

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/error.h"

namespace eng {

namespace {

// Indexed by Builtin's numeric value, so the order must match the enum exactly: entry 6 is "y"
// because Builtin::y is 6, after mouse_y.
const char* const kBuiltinNames[] = {
    "image_index", "x",          "image_number", "visible",      "mouse_x",
    "mouse_y",     "y",          "image_xscale", "image_yscale", "working_directory",
    "room",        "view_camera"};
// Catches a name added or dropped on one side only; two swapped names would still compile and bind
// to the wrong variable.
static_assert(sizeof(kBuiltinNames) / sizeof(kBuiltinNames[0]) ==
              static_cast<size_t>(Builtin::Count));

// Maps a game variable id to its slot in vars_: with own ids starting at 100000, 100003 gives slot
// 3. Engine ids come out negative, which is how callers tell the two ranges apart.
int ownIndex(VarId v) { return v.v - kFirstOwnVarId; }

}  // namespace

const char* builtinName(Builtin b) { return kBuiltinNames[static_cast<int>(b)]; }

// Returns a plain int rather than a Builtin so that -1 can report an unknown name. The match is
// exact, including case.
int builtinFromName(const char* name) {
    for (int i = 0; i < static_cast<int>(Builtin::Count); ++i)
        if (std::strcmp(kBuiltinNames[i], name) == 0) return i;
    return -1;
}

Value Instance::get(VarId v) const {
    Engine& e = Engine::current();
    int own = ownIndex(v);
    if (own >= 0) {
        if (own >= static_cast<int>(vars_.size()))
            fatal("variable id " + std::to_string(v.v) + " has no slot");
        const Value& val = vars_[static_cast<size_t>(own)];
        if (!val.isSet()) {
            // The global object has no valid object index, so it must be ruled out before objects
            // is indexed for the name.
            std::string who = isGlobal() ? "global"
                                         : "instance " + std::to_string(id_.v) + " (" +
                                               e.data().objects[object_.v].name + ")";
            fatal("variable " + e.varName(v) + " of " + who + " read before it was set");
        }
        return val;
    }
    if (v.v < 0 || v.v >= static_cast<int>(Builtin::Count))
        fatal("unknown variable id " + std::to_string(v.v));
    switch (static_cast<Builtin>(v.v)) {
        case Builtin::image_index: return imageIndex;
        case Builtin::x: return x;
        case Builtin::y: return y;
        case Builtin::visible: return visible;
        case Builtin::image_xscale: return xscale;
        case Builtin::image_yscale: return yscale;
        case Builtin::image_number:
            // An instance without a sprite has sprite -1 and reports 0 frames instead of indexing
            // the sprite list.
            return sprite >= 0 ? e.data().sprites[static_cast<size_t>(sprite)].frames : 0;
        case Builtin::mouse_x: return e.mouseX();
        case Builtin::mouse_y: return e.mouseY();
        case Builtin::working_directory: return e.workingDirectory();
        case Builtin::room: return e.room().v;
        // Without an index, the variable reads as element 0. getIndexed answers this id itself and
        // never calls back into get for it, so the two don't recurse.
        case Builtin::view_camera: return getIndexed(v, 0);
        case Builtin::Count: break;
    }
    fatal("unknown variable id " + std::to_string(v.v));
}

Value Instance::getIndexed(VarId v, int index) const {
    if (v.v == static_cast<int>(Builtin::view_camera)) {
        if (index < 0 || index > 7)
            fatal("view_camera[" + std::to_string(index) + "] is out of range");
        return index == 0 ? Engine::kCameraId : -1;
    }
    // An ordinary variable accepts index 0 as itself, so x[0] reads the same as x.
    if (index != 0) fatal(Engine::current().varName(v) + " is not an array");
    return get(v);
}

void Instance::set(VarId v, const Value& value) {
    int own = ownIndex(v);
    if (own >= 0) {
        if (own >= static_cast<int>(vars_.size()))
            fatal("variable id " + std::to_string(v.v) + " has no slot");
        // Because unset values are refused here, a slot that has been set once stays set, and
        // assigned() never goes back to false.
        if (!value.isSet()) fatal("assigning an unset value to " + Engine::current().varName(v));
        vars_[static_cast<size_t>(own)] = value;
        return;
    }
    if (isGlobal() && v.v >= 0 && v.v < static_cast<int>(Builtin::Count))
        fatal("the global object has no " + Engine::current().varName(v));
    switch (static_cast<Builtin>(v.v)) {
        case Builtin::image_index: imageIndex = value.num(); return;
        case Builtin::x: x = value.num(); return;
        case Builtin::y: y = value.num(); return;
        case Builtin::visible: visible = value.truth(); return;
        case Builtin::image_xscale: xscale = value.num(); return;
        case Builtin::image_yscale: yscale = value.num(); return;
        // Engine variables without a case above, such as image_number, mouse_x and room, are
        // read-only and end in the fatal error below.
        default: break;
    }
    fatal("variable " + Engine::current().varName(v) + " cannot be assigned");
}

// Lets a caller test a variable before get, which is fatal on an unset one. Engine ids and ids
// past the last slot yield false rather than an error.
bool Instance::assigned(VarId own) const {
    int i = ownIndex(own);
    return i >= 0 && i < static_cast<int>(vars_.size()) && vars_[static_cast<size_t>(i)].isSet();
}

}  // namespace eng
