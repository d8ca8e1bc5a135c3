#include "Game/binding/registry.h"

namespace game {

std::vector<ObjectDecl> townObjects() { return {}; }
std::vector<RoomCodeDecl> townRoomCodes() { return {}; }

}  // namespace game
