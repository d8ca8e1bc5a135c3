// The slaughter house's video room: the video on the humane killing of a pig
// plays as soon as the room starts; space pauses and resumes it, escape
// releases it in place, and the close button stops it and goes back to the
// slaughter house. Leaving the room by any way releases it too.
#include "Game/common/patterns.h"
#include "Game/navigation/video_player.h"
#include "Game/town/town.h"

namespace game::town {

namespace {
using eng::EventKind;

const nav::VideoPlayer kSlaughterVideo{"proper_slaughtering_of_a_pig.webm", true, false, false};

void closeReleased(Instance&, Instance&) {
    Value handle = objGet(kSlaughterVideoPlayer, var::v);
    if (video_exists(handle)) video_stop(handle);
    room_goto(asset_get_index("r41_slaughter_house"));
}

}  // namespace

void addSlaughterVideo(std::vector<ObjectDecl>& out) {
    ObjectDecl player = nav::videoPlayerDecl("o411_video", kSlaughterVideoPlayer, &kSlaughterVideo);
    pattern::with(player, EventKind::RoomEnd, nav::playerRelease);
    out.push_back(player);
    out.push_back(pattern::neutralButton("o411_button_close", 271, closeReleased));
}

}  // namespace game::town
