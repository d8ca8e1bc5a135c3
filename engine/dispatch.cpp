// Running the game's code: an event of an instance, an event to every
// instance that has it, an inherited event, a method, and what code is
// running for the error reports.
#include "engine/engine.h"

#include <string>
#include <tuple>

#include "engine/error.h"

namespace eng {

std::string Engine::runningEntry() const {
    if (running_.empty()) return {};
    const Running& r = running_.back();
    return record_.codeEntries[r.code].name;
}

void Engine::call(int codeIndex, int objectOfCode, EventKind kind, Instance& self,
                  Instance& other) {
    const CodeEntry& entry = record_.codeEntries[codeIndex];
    running_.push_back({codeIndex, objectOfCode, kind});
    CallTrace node{entry.name, 0, record_.callTraceHead ? *record_.callTraceHead : nullptr};
    if (record_.callTraceHead) *record_.callTraceHead = &node;
    struct Pop {
        Engine& e;
        CallTrace* prev;
        ~Pop() {
            e.running_.pop_back();
            if (e.record_.callTraceHead) *e.record_.callTraceHead = prev;
        }
    } pop{*this, node.next};
    try {
        entry.fn(self, other);
    } catch (FatalError& e) {
        if (e.where.empty()) e.where = entry.name;
        throw;
    }
}

bool Engine::runEvent(Instance& inst, EventKind kind, int number, Instance* other) {
    const ObjectRt& rt = objects_[static_cast<size_t>(inst.object().v)];
    int code = -1, obj = -1;
    if (kind == EventKind::KeyPress) {
        auto it = rt.keys.find(number);
        if (it != rt.keys.end()) std::tie(code, obj) = it->second;
    } else {
        code = rt.code[static_cast<int>(kind)];
        obj = rt.codeObject[static_cast<int>(kind)];
    }
    if (code >= 0) call(code, obj, kind, inst, other ? *other : inst);
    return !changePending();
}

// Room End and Game End: every instance whose Create ran, in the usual
// order; a change asked for on the way stops none of them.
void Engine::dispatchToCreated(EventKind kind) {
    for (int o : objectsWithEvent_[static_cast<int>(kind)]) {
        const auto& list = byObject_[static_cast<size_t>(o)];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->created) runEvent(*list[i], kind, 0);
    }
}

bool Engine::dispatch(EventKind kind, int number) {
    for (int o : objectsWithEvent_[static_cast<int>(kind)]) {
        if (kind == EventKind::KeyPress && !objects_[static_cast<size_t>(o)].keys.count(number))
            continue;
        const auto& list = byObject_[static_cast<size_t>(o)];
        for (size_t i = 0; i < list.size(); ++i)
            if (!runEvent(*list[i], kind, number)) return false;
    }
    return true;
}

void Engine::eventInherited(Instance& self, Instance& other) {
    if (running_.empty()) fatal("event_inherited outside an event");
    Running r = running_.back();
    if (r.object < 0) return;  // a room creation code has no parent
    int parent = data_.objects[static_cast<size_t>(r.object)].parent;
    if (parent < 0) return;
    const ObjectRt& rt = objects_[static_cast<size_t>(parent)];
    if (r.kind == EventKind::KeyPress) {
        // The parent's event for the same key: the running code says which key it is.
        for (const EventDef& ev : data_.objects[static_cast<size_t>(r.object)].events) {
            if (ev.kind != EventKind::KeyPress || ev.code != r.code) continue;
            auto it = rt.keys.find(ev.number);
            if (it != rt.keys.end()) call(it->second.first, it->second.second, r.kind, self, other);
            return;
        }
        return;
    }
    int code = rt.code[static_cast<int>(r.kind)];
    if (code >= 0) call(code, rt.codeObject[static_cast<int>(r.kind)], r.kind, self, other);
}

Value Engine::callMethod(const Value& m, int argc, Value* args) {
    const Method& method = m.method();
    Instance* self = method.self.v == global_->id().v ? global_.get() : findInstance(method.self);
    if (!self)
        fatal("method called on instance " + std::to_string(method.self.v) +
              ", which no longer exists");
    Value result;
    if (method.entry >= 0) running_.push_back({method.entry, self->object().v, EventKind::Step});
    struct Pop {
        Engine& e;
        bool on;
        ~Pop() {
            if (on) e.running_.pop_back();
        }
    } pop{*this, method.entry >= 0};
    try {
        method.fn(*self, *self, result, argc, args);
    } catch (FatalError& e) {
        if (e.where.empty() && method.entry >= 0) e.where = record_.codeEntries[method.entry].name;
        throw;
    }
    return result;
}

}  // namespace eng
