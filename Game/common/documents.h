// Document hotspots: fixed rectangles that open a reference document from
// the document server when the left button is released over them while
// their condition holds. A member tests its hotspots in order; the first
// match opens its document and the rest are not tested.
#pragma once

#include <string>
#include <vector>

#include "Game/common/game.h"

namespace game::docs {

// The document server's base address (scheme and host, no trailing slash),
// a setting of the build.
const char* server();
// The server, the documents' fixed path, then the file name as given.
std::string address(const char* file);

struct Hotspot {
    const char* layer;      // what the member's condition looks at, if anything
    int number;             // a slide or page number, if the condition needs one
    double x1, y1, x2, y2;  // room coordinates; all four edges belong to it
    const char* file;
};

// Whether the member's condition holds for one hotspot, at this moment.
using Condition = bool (*)(Instance& self, const Hotspot& h);

// The pointer within the rectangle, edges included, compared as the engine
// compares numbers: x >= x1, y >= y1, x <= x2, y <= y2, stopping at the
// first that fails.
bool pointerIn(Instance& self, const Hotspot& h);

// Runs the chain: opens the first hotspot whose condition and rectangle
// hold, and says whether one did.
bool openFirstMatch(Instance& self, const std::vector<Hotspot>& chain, Condition cond);

// Condition: the hotspot's layer is shown.
bool layerShown(Instance& self, const Hotspot& h);

}  // namespace game::docs
