// The title screen: title and subtitle, start, language, credits and video
// buttons, and the overlay panel that the credits and the video open.
#include "Game/common/patterns.h"
#include "Game/navigation/navigation.h"

namespace game::nav {

namespace {

using pattern::FrameAt;

// The credits and the video share the overlay and its close button, so each opener shows those two
// layers plus its own.
void roomCreate(Instance&, Instance&) {
    for (const char* layer : {"Overlay", "Overlay_close_button", "Credits", "Video"})
        layer_set_visible(layer, false);
}

void startReleased(Instance&, Instance&) { room_goto(asset_get_index("r2_main_menu")); }

void languageReleased(Instance&, Instance&) {
    // Any language that is not below 1 (or is no number at all) wraps to 0.
    if (global(var::current_language).value() < Value(1))
        global(var::current_language) = global(var::current_language) + 1;
    else
        global(var::current_language) = 0;
    // The texts and buttons declared with FrameAt::RoomStart take their language frame when the
    // room starts, so the restart is what makes them show the new language.
    room_restart();
}

void creditsReleased(Instance&, Instance&) {
    for (const char* layer : {"Overlay", "Overlay_close_button", "Credits"})
        layer_set_visible(layer, true);
}

void videoReleased(Instance&, Instance&) {
    for (const char* layer : {"Overlay", "Overlay_close_button", "Video"})
        layer_set_visible(layer, true);
    // closeReleased hides the player, so it has to be shown again at each opening.
    objSet(kVideoPlayer, var::visible, true);
    // The player's Create leaves -1 in v when the file is absent; the panel then opens with
    // nothing to play.
    if (video_exists(objGet(kVideoPlayer, var::v))) video_play(objGet(kVideoPlayer, var::v));
}

// Serves both panels without asking which one is open, so closing the credits also stops and hides
// an existing video player.
void closeReleased(Instance&, Instance&) {
    for (const char* layer : {"Overlay", "Overlay_close_button", "Credits"})
        layer_set_visible(layer, false);
    // Escape deletes the video but leaves the old handle in v, so the handle is tested before it
    // is used.
    if (video_exists(objGet(kVideoPlayer, var::v))) {
        video_stop(objGet(kVideoPlayer, var::v));
        objSet(kVideoPlayer, var::visible, false);
    }
}

}  // namespace

void addTitle(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms) {
    rooms.push_back({"r1_title", roomCreate});
    out.push_back(pattern::languageText("o1_title_text_title", 5, FrameAt::RoomStart));
    out.push_back(pattern::languageText("o1_title_text_subtitle", 6, FrameAt::RoomStart));
    out.push_back(
        pattern::languageButton("o1_title_button_start", 7, startReleased, FrameAt::RoomStart));
    out.push_back(pattern::languageButton("o1_title_button_language", 8, languageReleased,
                                          FrameAt::RoomStart));
    out.push_back(
        pattern::languageButton("o1_title_button_credits", 9, creditsReleased, FrameAt::RoomStart));
    out.push_back(pattern::languageButton("o1_title_button_video", 10, videoReleased));
    out.push_back(pattern::neutralButton("o1_button_close", 11, closeReleased));
}

}  // namespace game::nav
