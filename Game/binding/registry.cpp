/*
 * Gathers the object and room declarations of the four subsystems, checks them, and derives the
 * entry list and the lookups by name and index. Each list is built on first use: entries() pulls
 * in roomCodes() and objects(), and entryIndex() pulls in entries(). The lists are static and stay
 * unchanged afterwards, so pointers into them, such as EntryInfo::object, remain valid. A
 * declaration that fails a check ends the process through broken(), so callers do not see a
 * partial list.
 */
#include "Game/binding/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>

namespace game {

namespace {

// Does not return, so the code after a check can take the checked condition as given.
[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "the game's object list is broken: %s\n", what.c_str());
    std::abort();
}

std::vector<ObjectDecl> build() {
    std::vector<ObjectDecl> all;
    for (auto part : {navigationObjects, villageObjects, knowledgeObjects, townObjects}) {
        std::vector<ObjectDecl> decls = part();
        all.insert(all.end(), decls.begin(), decls.end());
    }
    // Sorting puts equal indexes side by side, which the comparison with the previous object below
    // depends on. It also fixes the object order that entries() follows.
    std::sort(all.begin(), all.end(),
              [](const ObjectDecl& a, const ObjectDecl& b) { return a.index < b.index; });
    std::set<std::string> names;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!names.insert(all[i].name).second)
            broken(std::string("object ") + all[i].name + " declared twice");
        if (i > 0 && all[i].index == all[i - 1].index)
            broken("objects " + std::string(all[i - 1].name) + " and " + all[i].name +
                   " share index " + std::to_string(all[i].index));
        // Kind and number together identify an event: two events of one kind with numbers 1 and 2
        // pass, two with number 0 abort.
        std::set<std::pair<int, int>> kinds;
        for (const EventDecl& e : all[i].events) {
            if (!e.fn) broken(std::string(all[i].name) + ": an event without code");
            if (!kinds.insert({static_cast<int>(e.kind), e.number}).second)
                broken(std::string(all[i].name) + ": event " + eng::eventKindName(e.kind) +
                       " declared twice");
        }
        // Declarations hold events in the order they were added; sorting by kind, then number,
        // makes the entry order independent of that.
        std::stable_sort(all[i].events.begin(), all[i].events.end(),
                         [](const EventDecl& a, const EventDecl& b) {
                             return a.kind != b.kind ? a.kind < b.kind : a.number < b.number;
                         });
    }
    // Parents are checked only after the loop has collected every name, because a parent may have
    // a higher index than its child.
    for (const ObjectDecl& o : all)
        if (o.parent && !names.count(o.parent))
            broken(std::string(o.name) + ": unknown parent " + o.parent);
    return all;
}

// The rooms whose creation code comes first among the entries, in this order.
const char* const kRoomCodeOrder[] = {"r_fact_box", "r310_health_facility",  "r5_city",
                                      "r_glossary", "r_further_information", "r4_town",
                                      "r1_title"};

// Walks the fixed order and picks the declarations for each room, so the order in which subsystems
// declare them does not matter. A listed room without a declaration is passed over.
std::vector<RoomCodeDecl> buildRooms() {
    std::vector<RoomCodeDecl> got = navigationRoomCodes();
    for (auto part : {villageRoomCodes, knowledgeRoomCodes, townRoomCodes})
        for (const RoomCodeDecl& d : part()) got.push_back(d);
    std::vector<RoomCodeDecl> ordered;
    for (const char* r : kRoomCodeOrder)
        for (const RoomCodeDecl& d : got)
            if (std::string(d.room) == r) ordered.push_back(d);
    // A declared room missing from the order list was not picked: with five declarations and one
    // unknown room, ordered holds four and the sizes differ.
    if (ordered.size() != got.size())
        broken("a room creation code for a room outside the known list");
    return ordered;
}

const char* const kPrefix = "tt_";

}  // namespace

const std::vector<ObjectDecl>& objects() {
    static const std::vector<ObjectDecl> all = build();
    return all;
}

const std::vector<RoomCodeDecl>& roomCodes() {
    static const std::vector<RoomCodeDecl> all = buildRooms();
    return all;
}

// The pointer leads into the static list and stays valid; null means no object has that name.
const ObjectDecl* objectNamed(const std::string& name) {
    for (const ObjectDecl& o : objects())
        if (name == o.name) return &o;
    return nullptr;
}

// For object "o44_title" and number 0 this gives "tt_o44_title_", the kind's name, then "_0".
std::string eventEntryName(const char* object, eng::EventKind kind, int number) {
    return std::string(kPrefix) + object + "_" + eng::eventKindName(kind) + "_" +
           std::to_string(number);
}

std::string methodEntryName(const char* object, eng::EventKind kind, int number,
                            const char* method) {
    return eventEntryName(object, kind, number) + "_method_" + method;
}

std::string roomEntryName(const char* room) { return std::string(kPrefix) + room + "_Create"; }

// An entry's position is its identity: entryIndex() returns it and the binding record derives
// script ids from it. Adding a room code or an event therefore shifts every entry after it.
const std::vector<EntryInfo>& entries() {
    static const std::vector<EntryInfo> all = [] {
        std::vector<EntryInfo> v;
        for (const RoomCodeDecl& r : roomCodes()) {
            EntryInfo e;
            e.name = roomEntryName(r.room);
            e.fn = r.fn;
            e.room = r.room;
            v.push_back(e);
        }
        for (const ObjectDecl& o : objects()) {
            for (const EventDecl& ev : o.events) {
                EntryInfo e;
                e.name = eventEntryName(o.name, ev.kind, ev.number);
                e.fn = ev.fn;
                e.object = &o;
                e.kind = ev.kind;
                e.number = ev.number;
                v.push_back(e);
                if (ev.method) {
                    // The copy keeps the event's object, kind and number; clearing fn leaves the
                    // entry with the method as its only code.
                    EntryInfo m = e;
                    m.name = methodEntryName(o.name, ev.kind, ev.number,
                                             ev.methodName ? ev.methodName : "method");
                    m.fn = nullptr;
                    m.method = ev.method;
                    v.push_back(m);
                }
            }
        }
        return v;
    }();
    return all;
}

// The map is built once from entries(); emplace keeps the first position if a name occurs twice.
int entryIndex(const std::string& name) {
    static const std::unordered_map<std::string, int> byName = [] {
        std::unordered_map<std::string, int> m;
        const auto& all = entries();
        for (size_t i = 0; i < all.size(); ++i) m.emplace(all[i].name, static_cast<int>(i));
        return m;
    }();
    auto it = byName.find(name);
    return it == byName.end() ? -1 : it->second;
}

// The table is indexed directly by object index, with null for unused indexes and for objects
// without member data. Those and out-of-range indexes abort, so member() can dereference the
// result. Its cast to M is unchecked: the caller must ask for the type the object was declared
// with.
const void* memberOf(int objectIndex) {
    static const std::vector<const void*> table = [] {
        std::vector<const void*> t;
        for (const ObjectDecl& o : objects()) {
            // Grows the table just far enough: an object with index 5 needs size 6, and the slots
            // skipped over become null.
            if (static_cast<int>(t.size()) <= o.index)
                t.resize(static_cast<size_t>(o.index) + 1, nullptr);
            t[static_cast<size_t>(o.index)] = o.member;
        }
        return t;
    }();
    if (objectIndex < 0 || objectIndex >= static_cast<int>(table.size()) ||
        !table[static_cast<size_t>(objectIndex)]) {
        std::fprintf(stderr, "object %d has no member data\n", objectIndex);
        std::abort();
    }
    return table[static_cast<size_t>(objectIndex)];
}

}  // namespace game
