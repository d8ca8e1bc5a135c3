/*
 * Gathers the object and room code declarations of the knowledge rooms into two lists, built once
 * on the first call and handed to callers as copies.
 */
#include "Game/knowledge/knowledge.h"

namespace game {

namespace {
struct Knowledge {
    std::vector<ObjectDecl> objects;
    std::vector<RoomCodeDecl> rooms;
    Knowledge() {
        knowledge::addQuiz(objects, rooms);
        knowledge::addKnowledgeRooms(objects, rooms);
    }
};
const Knowledge& all() {
    static const Knowledge k;
    return k;
}
}  // namespace

std::vector<ObjectDecl> knowledgeObjects() { return all().objects; }
std::vector<RoomCodeDecl> knowledgeRoomCodes() { return all().rooms; }

}  // namespace game
