#include "Game/binding/registry.h"

namespace game {

std::vector<ObjectDecl> villageObjects() { return {}; }
std::vector<RoomCodeDecl> villageRoomCodes() { return {}; }

}  // namespace game
