// Start-up and navigation: start-up, title screen, video players, navigation
// buttons, camera zoom, main menu.
#pragma once

#include <vector>

#include "Game/binding/registry.h"

namespace game::nav {

// Object indexes the code names.
inline constexpr int kVideoPlayer = 153;   // o1_video
inline constexpr int kVideoExample = 249;  // obj_example

// Placed instances the main menu's code names.
inline constexpr int kManAndPig = 100227;
inline constexpr int kSpeechBubble = 100228;

void addStartup(std::vector<ObjectDecl>& out);
void addTitle(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms);
void addVideoPlayers(std::vector<ObjectDecl>& out);
void addNavigationButtons(std::vector<ObjectDecl>& out);
void addCameraZoom(std::vector<ObjectDecl>& out);
void addMainMenu(std::vector<ObjectDecl>& out);
void addVillageHub(std::vector<ObjectDecl>& out);
void addTownHub(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms);
void addCity(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms);

}  // namespace game::nav
