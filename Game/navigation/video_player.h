// The frame-grab video player, shared by every room that plays a video.
#pragma once

#include "Game/binding/registry.h"
#include "Game/common/game.h"

namespace game::nav {

struct VideoPlayer {
    const char* file;     // in working_directory
    bool playsAtOnce;     // video_play right after video_add, before the size is read
    bool stopsAfterOpen;  // Create ends with video_stop: the video waits for a button
    bool pokesLastByte;   // Create writes a zero into the buffer's last byte
};

void playerCreate(Instance& self, Instance& other);
void playerStep(Instance& self, Instance& other);
void playerDraw(Instance& self, Instance& other);
void playerSpace(Instance& self, Instance& other);
void playerRelease(Instance& self, Instance& other);  // escape and Game End

ObjectDecl videoPlayerDecl(const char* name, int index, const VideoPlayer* player);

}  // namespace game::nav
