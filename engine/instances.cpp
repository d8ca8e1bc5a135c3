// The current room's instances: found by id or by object, and object
// variables read from the first instance and written to every one.
#include "engine/engine.h"

#include <string>
#include <vector>

#include "engine/error.h"

namespace eng {

Instance* Engine::findInstance(InstanceId id) {
    auto it = byId_.find(id.v);
    return it == byId_.end() ? nullptr : it->second;
}

Instance& Engine::instance(InstanceId id) {
    if (Instance* i = findInstance(id)) return *i;
    fatal("instance " + std::to_string(id.v) + " does not exist in room " +
          data_.rooms[room_.v].name);
}

const std::vector<Instance*>& Engine::instancesOf(ObjectIndex o) const {
    static const std::vector<Instance*> none;
    if (o.v < 0 || o.v >= static_cast<int>(byObject_.size())) return none;
    return byObject_[static_cast<size_t>(o.v)];
}

Instance& Engine::firstOf(ObjectIndex o) {
    const auto& list = instancesOf(o);
    if (list.empty()) {
        std::string name = o.v >= 0 && o.v < static_cast<int>(data_.objects.size())
                               ? data_.objects[o.v].name
                               : "#" + std::to_string(o.v);
        fatal("no instance of object " + name + " in room " + data_.rooms[room_.v].name);
    }
    return *list.front();
}

Value Engine::getObjectVar(ObjectIndex o, VarId v) { return firstOf(o).get(v); }

void Engine::setObjectVar(ObjectIndex o, VarId v, const Value& value) {
    firstOf(o);  // the object must have an instance here
    for (Instance* i : instancesOf(o)) i->set(v, value);
}

}  // namespace eng
