// Binding the game's code to the engine: the binding record's variables
// and functions get their ids and indexes, its code entries are matched
// with the game data's, and each object's events are resolved.
#include "engine/engine.h"

#include <algorithm>
#include <string>

#include "engine/error.h"

namespace eng {

std::string Engine::varName(VarId v) const {
    if (v.v >= 0 && v.v < static_cast<int>(Builtin::Count))
        return builtinName(static_cast<Builtin>(v.v));
    if (record_.vars)
        for (VarNameRecord** r = record_.vars; *r; ++r)
            if ((*r)->id == v.v) return (*r)->name;
    return "#" + std::to_string(v.v);
}

VarId Engine::ownVarByName(const std::string& name) const {
    if (record_.vars)
        for (VarNameRecord** r = record_.vars; *r; ++r)
            if ((*r)->id >= kFirstOwnVarId && name == (*r)->name) return VarId((*r)->id);
    return VarId();
}

void Engine::bindRecord() {
    const SLLVMVars& r = record_;
    if (!r.vars || !r.funcs || (!r.codeEntries && r.codeEntryCount > 0))
        throw LoadError("the binding record is incomplete");
    // Variables: the game's own keep their ids; engine variables get theirs.
    int own = 0;
    for (VarNameRecord** v = r.vars; *v; ++v) {
        VarNameRecord& rec = **v;
        if (rec.id >= kFirstOwnVarId) {
            if (rec.id != kFirstOwnVarId + own)
                throw LoadError(std::string("binding record: variable ") + rec.name + " has id " +
                                std::to_string(rec.id) + ", expected " +
                                std::to_string(kFirstOwnVarId + own));
            ++own;
        } else {
            int b = builtinFromName(rec.name);
            if (b < 0)
                throw LoadError(std::string("binding record: the engine has no variable ") +
                                rec.name);
            rec.id = b;
        }
    }
    if (own > r.globalVarCount || own > r.instanceVarCount)
        throw LoadError("binding record: " + std::to_string(own) + " own variables but " +
                        std::to_string(r.instanceVarCount) + " slots");
    // Functions: a game data script, else an extension function, else an
    // engine function; a name that is one of the record's variables holds a
    // method and keeps -1. Anything else cannot run.
    for (FuncNameRecord** f = r.funcs; *f; ++f) {
        FuncNameRecord& rec = **f;
        std::string name = rec.name;
        rec.index = -1;
        auto s = std::find(data_.scripts.begin(), data_.scripts.end(), name);
        auto x = std::find(data_.extensionFunctions.begin(), data_.extensionFunctions.end(), name);
        if (s != data_.scripts.end()) {
            rec.index = kScriptIndexBase + static_cast<int>(s - data_.scripts.begin());
            throw LoadError(data_.path + ": script " + name + " has no code in this game");
        } else if (x != data_.extensionFunctions.end()) {
            rec.index =
                kExtensionIndexBase + static_cast<int>(x - data_.extensionFunctions.begin());
        } else if (int i = functionIndex(name); i >= 0) {
            rec.index = i;
        } else {
            bool isVar = false;
            for (VarNameRecord** v = r.vars; *v; ++v)
                if (name == (*v)->name) isVar = true;
            if (!isVar)
                throw LoadError(
                    data_.path + ": the game calls " + name +
                    ", which is neither a script, an extension function nor an engine function");
        }
    }
    // The declared extension's functions run on code linked into this
    // program; nothing is ever loaded from a path the data names.
    extensionImpl_.clear();
    for (const std::string& name : data_.extensionFunctions) {
        int i = extensionFunctionIndex(name);
        if (i < 0)
            throw LoadError(data_.path + ": extension " + data_.extensionName + " declares " +
                            name + ", which this program does not provide");
        extensionImpl_.push_back(i);
    }
    // Code entries: the game data lists each by the name the game gave it.
    if (static_cast<int>(data_.codeNames.size()) != r.codeEntryCount)
        throw LoadError(data_.path + ": the game data lists " +
                        std::to_string(data_.codeNames.size()) + " code entries, the game has " +
                        std::to_string(r.codeEntryCount) +
                        " (the game data does not belong to this build)");
    for (int i = 0; i < r.codeEntryCount; ++i) {
        const CodeEntry& c = r.codeEntries[i];
        if (!c.name || data_.codeNames[static_cast<size_t>(i)] != c.name)
            throw LoadError(data_.path + ": code entry " + std::to_string(i) + " is \"" +
                            data_.codeNames[static_cast<size_t>(i)] + "\" in the game data but \"" +
                            (c.name ? c.name : "") +
                            "\" in the game (the game data does not belong to this build)");
        if (!c.fn && !c.method)
            throw LoadError(std::string("code entry ") + c.name + " has no function");
    }
    for (const ObjectDef& o : data_.objects)
        for (const EventDef& ev : o.events)
            if (!r.codeEntries[ev.code].fn)
                throw LoadError(data_.path + ": object " + o.name + ": event " +
                                eventKindName(ev.kind) + " names code entry " +
                                r.codeEntries[ev.code].name + ", which is not an event");
    for (const RoomDef& rm : data_.rooms)
        if (rm.creationCode >= 0 && !r.codeEntries[rm.creationCode].fn)
            throw LoadError(data_.path + ": room " + rm.name + ": creation code is not an event");
}

// Each object's events: its own, and from its parents what it lacks.
void Engine::resolveEvents() {
    objects_.assign(data_.objects.size(), ObjectRt{});
    objectsWithEvent_.assign(kEventKindCount, {});
    for (size_t i = 0; i < data_.objects.size(); ++i) {
        ObjectRt& rt = objects_[i];
        rt.code.fill(-1);
        rt.codeObject.fill(-1);
        for (int o = static_cast<int>(i); o >= 0;
             o = data_.objects[static_cast<size_t>(o)].parent) {
            for (const EventDef& ev : data_.objects[static_cast<size_t>(o)].events) {
                int k = static_cast<int>(ev.kind);
                if (ev.kind == EventKind::KeyPress) {
                    rt.keys.emplace(ev.number, std::make_pair(ev.code, o));
                } else if (rt.code[k] < 0) {
                    rt.code[k] = ev.code;
                    rt.codeObject[k] = o;
                }
            }
        }
        for (int k = 0; k < kEventKindCount; ++k)
            if (rt.code[k] >= 0) objectsWithEvent_[k].push_back(static_cast<int>(i));
        if (!rt.keys.empty())
            objectsWithEvent_[static_cast<int>(EventKind::KeyPress)].push_back(static_cast<int>(i));
        for (auto& [key, c] : rt.keys) keysWithEvents_.insert(key);
    }
}

}  // namespace eng
