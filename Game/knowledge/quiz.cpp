#include "Game/knowledge/knowledge.h"

namespace game::knowledge {

void addQuiz(std::vector<ObjectDecl>&, std::vector<RoomCodeDecl>&) {}

}  // namespace game::knowledge
