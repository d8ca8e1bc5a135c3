// The knowledge rooms and the book store: quiz, glossary, fact box,
// further information, the book store and its references.
#pragma once

#include <vector>

#include "Game/binding/registry.h"

namespace game::knowledge {

void addQuiz(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms);
void addKnowledgeRooms(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms);

}  // namespace game::knowledge
