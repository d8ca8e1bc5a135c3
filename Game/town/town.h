// The town's services: the entrance rooms of the slaughter house, the
// veterinary clinic and the hospital, and the slaughter house's video room.
#pragma once

#include <vector>

#include "Game/binding/registry.h"

namespace game::town {

// The slaughter video room's player; its close button reads `v` through it.
inline constexpr int kSlaughterVideoPlayer = 111;  // o411_video

void addEntrances(std::vector<ObjectDecl>& out);
void addSlaughterVideo(std::vector<ObjectDecl>& out);

}  // namespace game::town
