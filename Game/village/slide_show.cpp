/*
 * Runs two kinds of slide show with the same pair of arrows. One instance, the holder, keeps the
 * slide number in `current_frame` and the count in `no_frames`; the arrows change only that number
 * and their own visibility. The holder's Step then turns the number into a sprite frame or into
 * shown and hidden layers. Sprite shows count from 0 and layer shows from 1, which is why the
 * arrows work from `first`.
 */
#include "Game/village/slide_show.h"

namespace game::slides {

namespace {
using eng::EventKind;
using namespace var;

// The last slide's number: no_frames - 1 in a sprite show, no_frames in a layer show.
Value lastSlide(Instance& holder, const Arrows& a) { return holder[no_frames] - 1 + a.first; }

void placeByLanguage(Instance& self, const ArrowX& at) {
    self[image_index] = global(current_language) * 2;
    if (global(current_language) == 0) self[x] = at.language0;
    if (global(current_language) == 1) self[x] = at.language1;
}

void nextCreate(Instance& self, Instance&) { placeByLanguage(self, member<Arrows>(self).nextX); }
void previousCreate(Instance& self, Instance&) {
    placeByLanguage(self, member<Arrows>(self).previousX);
}

// A hidden arrow steps nowhere; either arrow then shows the other and hides
// itself on the slide at its end.
void nextReleased(Instance& self, Instance&) {
    // In a layer show of 5, a release on slide 4 moves to 5, shows the previous arrow and hides
    // this one. The end test must come after the step, or the arrow would stay visible on the last
    // slide.
    const Arrows& a = member<Arrows>(self);
    Instance& holder = inst(a.holder);
    if (self[visible] && holder[current_frame] < lastSlide(holder, a)) holder[current_frame] += 1;
    inst(a.previous)[visible] = 1;
    self[visible] = holder[current_frame] != lastSlide(holder, a);
}

void previousReleased(Instance& self, Instance&) {
    const Arrows& a = member<Arrows>(self);
    Instance& holder = inst(a.holder);
    if (self[visible] && holder[current_frame] > a.first) holder[current_frame] -= 1;
    inst(a.next)[visible] = 1;
    self[visible] = holder[current_frame] != a.first;
}

void addArrows(std::vector<ObjectDecl>& out, Named next, Named previous, const Arrows& a) {
    ObjectDecl n =
        pattern::languageButton(next.name, next.index, nextReleased, pattern::FrameAt::Create, &a);
    out.push_back(pattern::with(n, EventKind::Create, nextCreate));
    ObjectDecl p = pattern::languageButton(previous.name, previous.index, previousReleased,
                                           pattern::FrameAt::Create, &a);
    out.push_back(pattern::with(p, EventKind::Create, previousCreate));
}

// ---- sprite slide show

void slidesCreate(Instance& self, Instance&) {
    // With 26 frames in 2 blocks, `no_frames` is 13, so slide 12 is drawn as frame 12 in language
    // 0 and 12 + 13 = 25 in language 1.
    self[no_frames] = self[image_number] / member<SpriteShow>(self).blocks;
    self[current_frame] = 0;
}

void slidesStep(Instance& self, Instance&) {
    self[image_index] = self[current_frame] + global(current_language) * self[no_frames];
}

void slidesReleased(Instance& self, Instance&) {
    // The documents pointer is not tested here: this handler is attached only when it is set.
    const SpriteShow& show = member<SpriteShow>(self);
    docs::openFirstMatch(self, *show.documents, show.shown);
}

// ---- layer slide show

void controlCreate(Instance& self, Instance&) {
    self[no_frames] = member<LayerShow>(self).slides;
    self[current_frame] = 1;
}

// Every Step names all 2N layers afresh and shows only the current slide's.
void controlStep(Instance& self, Instance&) {
    const LayerShow& show = member<LayerShow>(self);
    self[i] = 1;
    while (self[i] <= self[no_frames]) {
        Value pictures = Value(show.instancesPrefix) + game::string(self[i]);
        Value background = Value(show.backgroundsPrefix) + game::string(self[i]);
        self[is_visible] = self[i] == self[current_frame];
        layer_set_visible(pictures, self[is_visible]);
        layer_set_visible(background, self[is_visible]);
        self[i] += 1;
    }
}

}  // namespace

// Undoes the language offset from the frame being drawn, so it also serves slides that keep no
// `current_frame`. It assumes two halves: frame 25 of 26 in language 1 gives 25 - 13 = 12.
Value localSlide(Instance& slides) {
    return slides[image_index] - slides[image_number] / 2 * global(current_language);
}

bool onLocalSlide(Instance& slides, const docs::Hotspot& h) {
    const Value shown = localSlide(slides);
    return shown == h.number;
}

void addSpriteShow(std::vector<ObjectDecl>& out, Named slides, Named next, Named previous,
                   const SpriteShow& show) {
    ObjectDecl s = pattern::plain(slides.name, slides.index);
    // The declaration and both arrows keep pointers into `show`, so it must outlive them; callers
    // pass namespace-scope constants.
    s.member = &show;
    pattern::with(s, EventKind::Create, slidesCreate);
    pattern::with(s, EventKind::Step, slidesStep);
    if (show.documents) pattern::with(s, EventKind::MouseLeftReleased, slidesReleased);
    out.push_back(s);
    addArrows(out, next, previous, show.arrows);
}

void addLayerShow(std::vector<ObjectDecl>& out, Named control, Named next, Named previous,
                  const LayerShow& show) {
    ObjectDecl c = pattern::plain(control.name, control.index);
    c.member = &show;
    pattern::with(c, EventKind::Create, controlCreate);
    pattern::with(c, EventKind::Step, controlStep);
    out.push_back(c);
    addArrows(out, next, previous, show.arrows);
}

}  // namespace game::slides
