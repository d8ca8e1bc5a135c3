// The hospital's diagnosis and risk-factors topic rooms, each going back to
// the hospital.
#pragma once

#include <vector>

#include "Game/binding/registry.h"

namespace game::town {

void addHospitalDiagnosisAndRiskFactors(std::vector<ObjectDecl>& out);

}  // namespace game::town
