// The frame-grab video player: while its video plays, each Step copies the
// current frame into a buffer; each Draw uploads the buffer into a surface
// and draws it stretched. Space pauses and resumes, escape releases it all.
#include "Game/navigation/video_player.h"
#include "Game/common/patterns.h"
#include "Game/navigation/navigation.h"

namespace game::nav {

namespace {
using eng::EventKind;
using namespace var;

constexpr int kBufferU8 = 1;
constexpr int kBufferU64 = 12;
constexpr int kBufferFixed = 0;
constexpr double kWhite = 16777215;
}  // namespace

void playerCreate(Instance& self, Instance&) {
    const VideoPlayer& m = member<VideoPlayer>(self);
    self[v] = -1;
    self[is_playing] = 0;
    self[fname] = self[working_directory].value() + m.file;
    if (!file_exists(self[fname])) {
        // No file: no video, and nothing to say. Something else by its name
        // (a directory, a FIFO, a dangling link) is said to be what it is.
        const std::string why = eng::VideoExtension::notARegularFile(self[fname].value().str());
        if (!why.empty()) engine().console(why + "; the player stays empty");
    } else {
        self[v] = video_add(self[fname]);
        // A file that is there but does not open as a video counts as missing.
        if (!video_exists(self[v])) {
            engine().console(engine().video().lastError() + "; the player stays empty");
        } else {
            if (m.playsAtOnce) video_play(self[v]);
            self[w] = video_get_width(self[v]);
            self[h] = video_get_height(self[v]);
            self[chan] = buffer_sizeof(kBufferU64);
            self[buff] = buffer_create(self[chan] * self[w] * self[h], kBufferFixed, self[chan]);
            self[surf] = -1;
            if (m.pokesLastByte)
                buffer_poke(self[buff], buffer_get_size(self[buff]) - 1, kBufferU8, 0);
        }
    }
    window_set_size(window_get_width(), window_get_height());
    if (m.stopsAfterOpen && video_exists(self[v])) video_stop(self[v]);
}

void playerStep(Instance& self, Instance&) {
    if (video_exists(self[v]) && video_is_playing(self[v])) {
        video_grab_frame_buffer(self[v], buffer_get_address(self[buff]));
        self[is_playing] = 1;
    }
}

namespace {
// Makes sure the frame surface exists (the first Draw, or after the graphics
// system lost it) and fills it from the frame buffer.
void uploadFrame(Instance& self) {
    if (!surface_exists(self[surf])) {
        self[surf] = surface_create(self[w], self[h]);
        surface_set_target(self[surf]);
        draw_clear_alpha(0, 0);
        surface_reset_target();
    }
    buffer_set_surface(self[buff], self[surf], 0);
}
}  // namespace

void playerDraw(Instance& self, Instance&) {
    display_set_gui_size(window_get_width(), window_get_height());
    if (!video_exists(self[v])) return;
    uploadFrame(self);
    draw_surface_stretched(self[surf], 192, 144, 640, 480);
}

void playerSpace(Instance& self, Instance&) {
    if (!video_exists(self[v])) return;
    if (video_is_paused(self[v]))
        video_play(self[v]);
    else
        video_pause(self[v]);
}

void playerRelease(Instance& self, Instance&) {
    if (!video_exists(self[v])) return;
    buffer_delete(self[buff]);
    surface_free(self[surf]);
    video_stop(self[v]);
    video_delete(self[v]);
}

namespace {

// The extension's demo: ends the game when its video has played to the end.
void exampleStep(Instance& self, Instance&) {
    if (video_exists(self[v])) {
        if (video_is_playing(self[v])) {
            video_grab_frame_buffer(self[v], buffer_get_address(self[buff]));
            self[is_playing] = 1;
        } else if (self[is_playing] && !video_is_paused(self[v])) {
            game_end();
        }
    } else if (self[is_playing]) {
        game_end();
    }
}

void exampleDraw(Instance& self, Instance&) {
    draw_set_colour(kWhite);
    display_set_gui_size(window_get_width(), window_get_height());
    if (!video_exists(self[v])) return;
    uploadFrame(self);
    Value ww = window_get_width(), wh = window_get_height();
    draw_surface_stretched(self[surf], 0, 0, ww, wh);
    draw_set_alpha(0.75);
    draw_set_colour(0);
    draw_rectangle(0, wh - string_height(filename_name(self[fname])), ww, wh, false);
    draw_set_alpha(1);
    // No code gives the caption font a value: until one does, the default font.
    draw_set_font(self.assigned(fnt_example) ? self[fnt_example].value() : Value(-1));
    draw_set_colour(kWhite);
    draw_set_halign(1);
    draw_set_valign(2);
    draw_text(ww / 2, wh, filename_name(self[fname]));
}

const VideoPlayer kIntro{"media_intro.webm", false, true, true};
const VideoPlayer kExample{"media_intro.webm", true, false, true};

}  // namespace

ObjectDecl videoPlayerDecl(const char* name, int index, const VideoPlayer* player) {
    ObjectDecl d = pattern::plain(name, index);
    d.member = player;
    d.events.push_back({EventKind::Create, 0, playerCreate});
    d.events.push_back({EventKind::Step, 0, playerStep});
    d.events.push_back({EventKind::Draw, 0, playerDraw});
    d.events.push_back({EventKind::KeyPress, eng::key::Space, playerSpace});
    d.events.push_back({EventKind::KeyPress, eng::key::Escape, playerRelease});
    d.events.push_back({EventKind::GameEnd, 0, playerRelease});
    return d;
}

void addVideoPlayers(std::vector<ObjectDecl>& out) {
    out.push_back(videoPlayerDecl("o1_video", kVideoPlayer, &kIntro));
    ObjectDecl ex = videoPlayerDecl("obj_example", kVideoExample, &kExample);
    pattern::with(ex, EventKind::Step, exampleStep);
    pattern::with(ex, EventKind::Draw, exampleDraw);
    out.push_back(ex);
}

}  // namespace game::nav
