// The hospital's treatment and prevention topic rooms, each going back to
// the hospital; the prevention room also opens the guidelines from one slide.
#pragma once

#include <vector>

#include "Game/binding/registry.h"

namespace game::town {

void addHospitalTreatmentAndPrevention(std::vector<ObjectDecl>& out);

}  // namespace game::town
