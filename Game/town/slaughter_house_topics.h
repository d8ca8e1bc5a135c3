// The slaughter house's meat-inspection topic room, going back to the
// slaughter house, with its manual on section 4's seventh slide.
#pragma once

#include <vector>

#include "Game/binding/registry.h"

namespace game::town {

void addMeatInspection(std::vector<ObjectDecl>& out);

}  // namespace game::town
