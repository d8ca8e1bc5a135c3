// The village houses: eight story houses, the school with its life-cycle
// slides, the extension officer with its three sub-rooms.
#pragma once

#include <initializer_list>
#include <vector>

#include "Game/binding/registry.h"

namespace game::village {

// How a picture of a house chooses its frame at Create.
enum class Look {
    Fixed,     // no event of its own: the frame the game data gives it, in both languages
    Language,  // a language-framed text: current_language
    Pair,      // two frames per language: the first of the language's pair
    Placed5,   // five frames per language: the placed frame moved into the language's block
};

struct Picture {
    const char* name;
    int index;
    Look look;
};

void addPictures(std::vector<ObjectDecl>& out, std::initializer_list<Picture> pictures);

void addLayerHouses(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms);
void addSpriteHouses(std::vector<ObjectDecl>& out);
void addSchool(std::vector<ObjectDecl>& out);
void addExtensionOfficer(std::vector<ObjectDecl>& out);

}  // namespace game::village
