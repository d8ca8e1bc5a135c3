#include "Game/town/topic_room.h"

#include <cmath>
#include <deque>
#include <string>

#include "Game/knowledge/menu_band.h"
#include "Game/village/slide_show.h"

namespace game::town {

namespace {
using eng::EventKind;
using namespace var;

// Section j's layer, named whole: "Menu_1" never finds "Menu_10".
const char* const kSectionLayer[kMaxSections] = {"Menu_1", "Menu_2", "Menu_3", "Menu_4", "Menu_5",
                                                 "Menu_6", "Menu_7", "Menu_8", "Menu_9", "Menu_10"};

const TopicRoom& room(const Instance& self) { return member<TopicRoom>(self); }

Value language() { return global(current_language); }

// The section in view: the first of "Menu_1" ... "Menu_<k>" that is shown,
// 0 for none.
int sectionInView(const TopicRoom& r) {
    for (int j = 1; j <= r.sections; ++j)
        if (layer_get_visible(kSectionLayer[j - 1])) return j;
    return 0;
}

Instance& sectionSlides(const TopicRoom& r, int j) { return inst(r.slides[j - 1]); }

// ---- menu items

void menuCreate(Instance& self, Instance&) {
    self[image_index] = self[image_index] + self[image_number] / 2 * language();
}

// Every item shows the hover highlight on the first of the k menu bands
// under the pointer, or hides it; shown and hidden through its object.
void menuStep(Instance& self, Instance&) {
    const TopicRoom& r = room(self);
    objSet(r.hoverObject, visible, 1);
    for (int row = 0; row < r.sections; ++row) {
        if (menu::pointerInRow(self, row)) {
            inst(r.hover)[x] = 79;
            inst(r.hover)[y] = 175 + 51 * row;
            return;
        }
    }
    objSet(r.hoverObject, visible, 0);
}

// The item placed with frame f shows section f + 1 in either language: the
// language's offset of k frames drops out of the modulus.
void menuReleased(Instance& self, Instance&) {
    const TopicRoom& r = room(self);
    inst(r.selected)[x] = self[x];
    inst(r.selected)[y] = self[y];
    self[menu_item] = std::fmod((self[image_index] + 1).num(), r.sections);
    if (self[menu_item] == 0) self[menu_item] = r.sections;
    for (int j = 1; j <= r.sections; ++j) layer_set_visible(kSectionLayer[j - 1], false);
    layer_set_visible(Value("Menu_") + game::string(self[menu_item]), true);
}

// ---- section slides: the first slide of the language's block

void slidesCreate(Instance& self, Instance&) {
    self[image_index] = self[image_number] / 2 * language();
}

// Section 1's slides when they keep their slide: its frame follows
// `current_slide` from the first Step on.
void keptPreCreate(Instance& self, Instance& other) {
    event_inherited(self, other);
    self[current_slide] = 1;
}
void keptCreate(Instance& self, Instance&) {
    self[current_slide] = self[image_number] / 2 * language();
}
void keptStep(Instance& self, Instance&) { self[image_index] = self[current_slide]; }

// ---- arrows: they act on the section in view and never wrap

Value lastFrame(Instance& slides) { return slides[image_number] / 2 * (language() + 1) - 1; }
Value firstFrame(Instance& slides) { return slides[image_number] / 2 * language(); }

// What the arrows step in section j: its slides' frame, or the slide that
// section 1 keeps.
eng::VarId stepped(const TopicRoom& r, int j) {
    return r.firstKeepsSlide && j == 1 ? current_slide : image_index.varId();
}

void nextCreate(Instance& self, Instance&) {
    self[image_index] = language() * 2;
    if (sectionSlides(room(self), 1)[image_number] / 2 - 1 == 0) self[visible] = 0;
}

void nextStep(Instance& self, Instance&) {
    const TopicRoom& r = room(self);
    const int j = sectionInView(r);
    if (j == 0) return;
    Instance& slides = sectionSlides(r, j);
    self[end_frame] = lastFrame(slides);
    self[visible] = slides[image_index] == self[end_frame] ? 0 : 1;
}

void nextReleased(Instance& self, Instance&) {
    const TopicRoom& r = room(self);
    const int j = sectionInView(r);
    if (j == 0) return;
    Instance& slides = sectionSlides(r, j);
    const eng::VarId slide = stepped(r, j);
    self[end_frame] = lastFrame(slides);
    if (slides[slide] < self[end_frame]) slides[slide] = slides[slide] + 1;
}

void previousCreate(Instance& self, Instance&) {
    self[image_index] = language() * 2;
    self[x] = language() == 1 ? 664 : 764;
}

void previousStep(Instance& self, Instance&) {
    const TopicRoom& r = room(self);
    const int j = sectionInView(r);
    if (j == 0) return;
    Instance& slides = sectionSlides(r, j);
    self[start_frame] = firstFrame(slides);
    self[visible] = slides[image_index] == self[start_frame] ? 0 : 1;
}

void previousReleased(Instance& self, Instance&) {
    const TopicRoom& r = room(self);
    const int j = sectionInView(r);
    if (j == 0) return;
    Instance& slides = sectionSlides(r, j);
    const eng::VarId slide = stepped(r, j);
    self[start_frame] = firstFrame(slides);
    if (slides[slide] > self[start_frame]) slides[slide] = slides[slide] - 1;
}

// Object names live as long as the object list.
const char* named(const TopicRoom& r, const char* role) {
    static std::deque<std::string> names;
    return names.emplace_back(std::string(r.prefix) + role).c_str();
}

}  // namespace

void addTopicRoom(std::vector<ObjectDecl>& out, const TopicRoom& r) {
    const TopicIndexes& ix = r.indexes;
    out.push_back(pattern::languageText(named(r, "_title"), ix.title));

    ObjectDecl menu = pattern::plain(named(r, "_menu"), ix.menu);
    menu.member = &r;
    menu.events.push_back({EventKind::Create, 0, menuCreate});
    menu.events.push_back({EventKind::Step, 0, menuStep});
    menu.events.push_back({EventKind::MouseLeftReleased, 0, menuReleased});
    out.push_back(menu);

    out.push_back(pattern::plain(named(r, "_menu_hover"), r.hoverObject));
    out.push_back(pattern::plain(named(r, "_menu_selected"), ix.selected));

    for (int j = 1; j <= r.sections; ++j) {
        const std::string role = (j < 10 ? "_slides_0" : "_slides_") + std::to_string(j);
        ObjectDecl slides = pattern::plain(named(r, role.c_str()), ix.slides[j - 1]);
        if (j == 1 && r.firstKeepsSlide) {
            pattern::with(slides, EventKind::PreCreate, keptPreCreate);
            pattern::with(slides, EventKind::Create, keptCreate);
            pattern::with(slides, EventKind::Step, keptStep);
        } else {
            slides.events.push_back({EventKind::Create, 0, slidesCreate});
        }
        out.push_back(slides);
    }

    ObjectDecl next = pattern::languageButton(named(r, "_button_next"), ix.next, nextReleased,
                                              pattern::FrameAt::Create, &r);
    pattern::with(next, EventKind::Create, nextCreate);
    out.push_back(pattern::with(next, EventKind::Step, nextStep));

    ObjectDecl previous = pattern::languageButton(named(r, "_button_previous"), ix.previous,
                                                  previousReleased, pattern::FrameAt::Create, &r);
    pattern::with(previous, EventKind::Create, previousCreate);
    out.push_back(pattern::with(previous, EventKind::Step, previousStep));

    out.push_back(pattern::neutralButton(named(r, "_button_close"), ix.close,
                                         pattern::gotoMemberRoom, &r.close));
}

namespace {

bool onKeptSlide(Instance& self, const docs::Hotspot& h) {
    return docs::layerShown(self, h) && self[var::current_frame] == h.number;
}

void sectionDownloadStep(Instance& self, Instance&) {
    const SectionDocuments& d = member<SectionDocuments>(self);
    self[var::current_frame] = slides::localSlide(inst(d.slides));
    if (!mouse_check_button_released(1)) return;
    docs::openFirstMatch(self, d.documents, onKeptSlide);
}

}  // namespace

ObjectDecl sectionDownloadControl(const char* name, int index, const SectionDocuments& documents) {
    ObjectDecl d = pattern::plain(name, index);
    d.member = &documents;
    return pattern::with(d, eng::EventKind::Step, sectionDownloadStep);
}

}  // namespace game::town
