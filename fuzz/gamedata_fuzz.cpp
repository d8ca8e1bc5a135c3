// Fuzzes the game data loader: any bytes either load or are refused with a
// LoadError; nothing else may escape and nothing may crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/error.h"
#include "engine/gamedata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        eng::GameData g = eng::parseGameData(text, "fuzz.ios");
        // What the engine relies on once a file has loaded.
        if (g.firstRoom < 0 || g.firstRoom >= static_cast<int>(g.rooms.size())) __builtin_trap();
        for (const eng::ObjectDef& o : g.objects)
            if (!o.name.empty() && o.parent >= static_cast<int>(g.objects.size())) __builtin_trap();
    } catch (const eng::LoadError&) {}
    return 0;
}
