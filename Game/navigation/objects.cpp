/*
 * Gathers the object and room-code declarations of the start-up and hub screens into two lists.
 * Both are filled together on the first request for either.
 */
#include "Game/navigation/navigation.h"

namespace game {

namespace {
struct Navigation {
    std::vector<ObjectDecl> objects;
    std::vector<RoomCodeDecl> rooms;
    Navigation() {
        nav::addStartup(objects);
        nav::addTitle(objects, rooms);
        nav::addVideoPlayers(objects);
        nav::addNavigationButtons(objects);
        nav::addCameraZoom(objects);
        nav::addMainMenu(objects);
        nav::addVillageHub(objects);
        nav::addTownHub(objects, rooms);
        nav::addCity(objects, rooms);
    }
};
const Navigation& navigation() {
    static const Navigation n;
    return n;
}
}  // namespace

// Returns a copy, so a caller may change its list without touching the shared one.
std::vector<ObjectDecl> navigationObjects() { return navigation().objects; }
std::vector<RoomCodeDecl> navigationRoomCodes() { return navigation().rooms; }

}  // namespace game
