// Instances and variable access by id.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ids.h"
#include "engine/value.h"

namespace eng {

// The engine variables the game reaches through the ids bound at load.
// Their ids are the engine's own: 0 .. Count-1, apart from the game's
// own ids (from 100000).
enum class Builtin : int {
    image_index,
    x,
    image_number,
    visible,
    mouse_x,
    mouse_y,
    y,
    image_xscale,
    image_yscale,
    working_directory,
    room,
    view_camera,
    Count
};
const char* builtinName(Builtin b);
int builtinFromName(const char* name);  // -1 if none

class VarRef;

class Instance {
public:
    Instance(InstanceId id, ObjectIndex object, uint64_t serial, int varCount)
        : id_(id), object_(object), serial_(serial), vars_(static_cast<size_t>(varCount)) {}

    InstanceId id() const { return id_; }
    ObjectIndex object() const { return object_; }
    uint64_t serial() const { return serial_; }  // creation order
    bool isGlobal() const { return !object_.valid(); }

    // Variables by id: the game's own ids or the bound engine ids. Reading a
    // variable that was never assigned is a fatal error.
    Value get(VarId v) const;
    void set(VarId v, const Value& value);
    Value getIndexed(VarId v, int index) const;  // engine arrays (view_camera)
    bool assigned(VarId own) const;              // own variables only
    VarRef operator[](VarId v);
    // Any handle that knows its bound id (the game's engine-variable names).
    template <class V>
    requires requires(const V& h) {
        { h.varId() } -> std::same_as<VarId>;
    }
    VarRef operator[](const V& h);

    // Engine state.
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double imageIndex = 0;
    bool visible = true;
    int sprite = -1;  // sprite index, -1: none
    int mask = -1;    // sprite index of the collision mask, -1: the sprite's
    int layer = -1;   // index into the room's layers
    double depth = 0;
    bool mouseOver = false;
    // Its Create ran: only such an instance receives Room End and Game End.
    bool created = false;

    // Own variable slots (index = id - 100000), for dumps.
    const std::vector<Value>& ownSlots() const { return vars_; }

private:
    InstanceId id_;
    ObjectIndex object_;
    uint64_t serial_;
    std::vector<Value> vars_;
};

// A variable of an instance, read and written like a value.
class VarRef {
public:
    VarRef(Instance& inst, VarId var) : inst_(inst), var_(var) {}
    operator Value() const { return inst_.get(var_); }
    Value value() const { return inst_.get(var_); }
    VarRef& operator=(const Value& v) {
        inst_.set(var_, v);
        return *this;
    }
    VarRef& operator=(const VarRef& o) { return *this = o.value(); }
    VarRef& operator+=(const Value& v) { return *this = value() + v; }
    VarRef& operator-=(const Value& v) { return *this = value() - v; }
    explicit operator bool() const { return value().truth(); }
    double num() const { return value().num(); }

private:
    Instance& inst_;
    VarId var_;
};

inline VarRef Instance::operator[](VarId v) { return VarRef(*this, v); }

template <class V>
requires requires(const V& h) {
    { h.varId() } -> std::same_as<VarId>;
}
VarRef Instance::operator[](const V& h) { return VarRef(*this, h.varId()); }

}  // namespace eng
