// The fact box, the glossary, the further-information room, the book store
// and its references: how their parts are declared to each other.
#pragma once

#include <vector>

#include "Game/binding/registry.h"
#include "Game/common/game.h"

namespace game::knowledge {

void addGlossary(std::vector<ObjectDecl>& out);
void addBookStore(std::vector<ObjectDecl>& out);

// A knowledge room's way out: back to the room that opened it.
void returnToOrigin(Instance& self, Instance& other);
// The room creation code of the fact box and of the glossary: shows the
// background of the room that opened them.
void originBackground(Instance& self, Instance& other);

}  // namespace game::knowledge
