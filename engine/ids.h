// Distinct id types. Instance ids, variable ids, object indexes and room
// indexes are all small whole numbers that overlap; the engine
// keeps them apart by type so one can never be passed for another.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace eng {

template <class Tag>
struct Id {
    int v = -1;
    constexpr Id() = default;
    constexpr explicit Id(int value) : v(value) {}
    constexpr bool valid() const { return v >= 0; }
    friend constexpr auto operator<=>(Id, Id) = default;
};

using InstanceId = Id<struct InstanceTag>;
using VarId = Id<struct VarTag>;
using ObjectIndex = Id<struct ObjectTag>;
using RoomIndex = Id<struct RoomTag>;

}  // namespace eng

template <class Tag>
struct std::hash<eng::Id<Tag>> {
    size_t operator()(eng::Id<Tag> id) const noexcept { return std::hash<int>()(id.v); }
};
