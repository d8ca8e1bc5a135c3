#include "Game/knowledge/knowledge.h"

namespace game::knowledge {

void addKnowledgeRooms(std::vector<ObjectDecl>&, std::vector<RoomCodeDecl>&) {}

}  // namespace game::knowledge
