// Operating-system services: documents opened in the system's browser and
// fatal error messages shown to the player.
#pragma once

#include <string>

namespace plat {

// Hands the address to xdg-open as its one argument (no shell), without
// waiting. Returns false and sets err when the opener cannot be started.
bool openUrl(const std::string& address, std::string& err);
// Collects openers that have finished; cheap, call it once a frame.
void reapOpeners();

// A message box over the game window (falls back to nothing without a display).
void showErrorBox(const std::string& title, const std::string& message);

}  // namespace plat
