// The camera zoom: keypad plus held zooms in, a minus key held zooms out,
// by 0.1 a frame between 1 and 5, keeping the room point under the pointer
// in place and the view inside the 1024 x 768 base area.
#include "Game/common/patterns.h"
#include "Game/navigation/navigation.h"

namespace game::nav {

namespace {
using eng::EventKind;
using namespace var;

void zoomPreCreate(Instance& self, Instance& other) {
    event_inherited(self, other);
    self[zoom_spd] = 0.1;
}

void zoomCreate(Instance& self, Instance&) {
    self[zoom] = 1;
    self[zoom_min] = 1;
    self[zoom_max] = 5;
    self[zoom_spd] = 0.1;
    self[base_width] = 1024;
    self[base_height] = 768;
}

// view_camera[0], read anew at each use.
Value camera(Instance& self) { return self.getIndexed(view_camera.varId(), 0); }

// The view update: the pointer keeps its place within the view.
void updateZoomMethod(Instance& self, Instance&, Value&, int, Value*) {
    Value mx = self[mouse_x], my = self[mouse_y];
    Value rx = (mx - camera_get_view_x(camera(self))) / camera_get_view_width(camera(self));
    Value ry = (my - camera_get_view_y(camera(self))) / camera_get_view_height(camera(self));
    Value vw = self[base_width].value() / self[zoom], vh = self[base_height].value() / self[zoom];
    camera_set_view_size(camera(self), vw, vh);
    Value nx = mx - vw * rx, ny = my - vh * ry;
    camera_set_view_pos(camera(self), clamp(nx, 0, self[base_width] - vw),
                        clamp(ny, 0, self[base_height] - vh));
}

int methodEntry() {
    static const int e =
        entryIndex(methodEntryName("oCameraZoom", EventKind::Step, 0, "updateZoom"));
    return e;
}

void zoomStep(Instance& self, Instance&) {
    self[updateZoom] = eng::Method{self.id(), updateZoomMethod, methodEntry()};
    if (keyboard_check(eng::key::KeypadPlus) && self[zoom] < self[zoom_max]) {
        self[zoom] += self[zoom_spd];
        engine().callMethod(self[updateZoom], 0, nullptr);
    }
    if (keyboard_check(eng::key::KeypadMinus) && self[zoom] > self[zoom_min]) {
        self[zoom] -= self[zoom_spd];
        engine().callMethod(self[updateZoom], 0, nullptr);
    }
}

}  // namespace

void addCameraZoom(std::vector<ObjectDecl>& out) {
    ObjectDecl d{"oCameraZoom", 1, nullptr, {}, nullptr};
    d.events.push_back({EventKind::PreCreate, 0, zoomPreCreate});
    d.events.push_back({EventKind::Create, 0, zoomCreate});
    d.events.push_back({EventKind::Step, 0, zoomStep, updateZoomMethod, "updateZoom"});
    out.push_back(d);
}

}  // namespace game::nav
