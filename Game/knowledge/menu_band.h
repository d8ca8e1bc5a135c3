// Menu bands: the rows of a left-hand menu, hit-tested by fixed bands of
// the pointer's room position, and the highlight that follows the pointer
// over them. Row i (from 0) is the band 175 + 51 i < y <= 225 + 51 i with
// 79 <= x <= 199; row 0 alone leaves out both x edges. The bands are 50 tall
// at a pitch of 51, so the line between two rows belongs to neither.
#pragma once

#include "Game/common/game.h"

namespace game::menu {

bool pointerInRow(Instance& self, int row);

// Every Step: shows the highlight (an instance id), then moves it to
// (79, 175 + 51 i) for the first row i of `rows` whose band holds the
// pointer and that `counts` (null: every row), or hides it again when none
// does.
void followPointer(Instance& self, int highlight, int rows, bool (*counts)(int row) = nullptr);

}  // namespace game::menu
