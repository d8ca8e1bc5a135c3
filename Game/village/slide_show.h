// The two slide shows of the game, each written once; their members are
// declared as data.
//
// Sprite slide show: the slides are the frames of one sprite, language 0's
// slides in its first half and the same slides in language 1 in its second
// half (or one set of pages for both languages). The slides object keeps
// `no_frames` (slides per language) and `current_frame` (0-based) and shows
// frame current_frame + current_language * no_frames every Step.
//
// Layer slide show: slide i (1 to N) is the pair of room layers PREFIX + i,
// one for the slide's pictures and one for its background; the slide control
// keeps `no_frames` (N) and `current_frame` (1-based) and shows that slide's
// two layers alone every Step.
//
// Both are stepped by a next and a previous arrow: language-framed buttons
// with an x by language that act only while visible, stop at the ends and
// show or hide each other there.
#pragma once

#include <vector>

#include "Game/common/documents.h"
#include "Game/common/patterns.h"

namespace game::slides {

// An object's name and its object index.
struct Named {
    const char* name;
    int index;
};

// The arrows' x in language 0 and in language 1.
struct ArrowX {
    double language0, language1;
};
inline constexpr ArrowX kNextX{481, 516};
inline constexpr ArrowX kPreviousX{422, 387};

// What both arrows of a show know: the instance that holds the show's
// position, each other, where they stand and the first slide's number
// (0 in a sprite show, 1 in a layer show).
struct Arrows {
    int holder;          // instance id of the slides object or slide control
    int next, previous;  // instance ids of the arrows
    int first;
    ArrowX nextX = kNextX, previousX = kPreviousX;
};

struct SpriteShow {
    Arrows arrows;  // holder: the slides instance; first: 0
    // Language blocks in the slide sprite: 2, or 1 for one set of pages
    // shown in both languages.
    int blocks = 2;
    // Documents opened by a release over the slides, tested in order, each
    // while `shown` holds for it (null: the slides open nothing).
    const std::vector<docs::Hotspot>* documents = nullptr;
    docs::Condition shown = nullptr;
};

struct LayerShow {
    Arrows arrows;  // holder: the slide control; first: 1
    int slides;     // N
    const char* instancesPrefix = "Instances_";
    const char* backgroundsPrefix = "Backgrounds_";
};

// The shown slide within the current language's block of a slides
// instance: image_index - (image_number / 2) * current_language.
Value localSlide(Instance& slides);
// Document condition: the slides instance's local slide is the hotspot's number.
bool onLocalSlide(Instance& slides, const docs::Hotspot& h);

// Declares the slides object and the arrows of a sprite slide show.
void addSpriteShow(std::vector<ObjectDecl>& out, Named slides, Named next, Named previous,
                   const SpriteShow& show);
// Declares the slide control and the arrows of a layer slide show.
void addLayerShow(std::vector<ObjectDecl>& out, Named control, Named next, Named previous,
                  const LayerShow& show);

}  // namespace game::slides
