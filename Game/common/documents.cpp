/*
 * Opens at most one reference document per call: openFirstMatch walks a chain of hotspots, asks
 * the caller's condition before testing the pointer, and passes the built address to url_open.
 */
#include "Game/common/documents.h"

#ifndef GAME_DOCUMENT_SERVER
#error "GAME_DOCUMENT_SERVER must name the document server (set DOCUMENT_SERVER when configuring)"
#endif

namespace game::docs {

const char* server() { return GAME_DOCUMENT_SERVER; }

std::string address(const char* file) {
    return std::string(server()) + "/wp-content/uploads/2021/05/" + file;
}

bool pointerIn(Instance& self, const Hotspot& h) {
    return self[var::mouse_x] >= h.x1 && self[var::mouse_y] >= h.y1 && self[var::mouse_x] <= h.x2 &&
           self[var::mouse_y] <= h.y2;
}

// Where rectangles overlap, the earlier hotspot wins, so the order of the chain matters. An empty
// chain returns false.
bool openFirstMatch(Instance& self, const std::vector<Hotspot>& chain, Condition cond) {
    for (const Hotspot& h : chain) {
        if (cond(self, h) && pointerIn(self, h)) {
            url_open(address(h.file));
            return true;
        }
    }
    return false;
}

bool layerShown(Instance&, const Hotspot& h) {
    return layer_get_visible(layer_get_id(h.layer)) == 1;
}

}  // namespace game::docs
