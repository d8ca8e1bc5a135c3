// The shared knowledge rooms the school, the book store and the city open:
// each returns to the room it was entered from (previous_room, set by the
// button that opened it) and shows that room's background. Here: the fact
// box and the further-information room; the glossary and the book store
// have files of their own.
#include "Game/knowledge/rooms.h"
#include "Game/common/documents.h"
#include "Game/common/patterns.h"
#include "Game/knowledge/knowledge.h"

namespace game::knowledge {

using eng::EventKind;
using namespace var;

void returnToOrigin(Instance&, Instance&) { room_goto(global(previous_room)); }

// School first; any other origin leaves both layers as the room data has them.
void originBackground(Instance& self, Instance&) {
    self[room_name] = room_get_name(global(previous_room));
    if (self[room_name] == Value("r304_school")) {
        layer_set_visible("Background_book_store", false);
        layer_set_visible("Background_school", true);
    } else if (self[room_name] == Value("r44_book_store")) {
        layer_set_visible("Background_book_store", true);
        layer_set_visible("Background_school", false);
    }
}

namespace {

// ---- further information: three slides of document covers, the frames of
// the background of the layer "Slides" (a language block per language).
// The shown slide lives in that background's frame alone; every piece of
// code reads it back into its own variables before it uses it.

constexpr int kNextArrow = 100363;
constexpr int kPreviousArrow = 100364;

void readSlide(Instance& self) {
    self[background_id] = layer_background_get_id(layer_get_id("Slides"));
    self[background_sprite] = layer_background_get_sprite(self[background_id]);
    self[frames] = sprite_get_number(self[background_sprite]) / global(num_languages);
    self[current_frame] =
        layer_background_get_index(self[background_id]) - global(current_language) * self[frames];
}

void showSlide(Instance& self) {
    layer_background_index(self[background_id],
                           global(current_language) * self[frames] + self[new_frame]);
}

// City and book store are two separate tests; any other origin changes
// neither layer. Then the language's first slide.
void furtherInformationCreate(Instance& self, Instance&) {
    if (room_get_name(global(previous_room)) == Value("r5_city")) {
        layer_set_visible("Background_city", true);
        layer_set_visible("Background_book_store", false);
    }
    if (room_get_name(global(previous_room)) == Value("r44_book_store")) {
        layer_set_visible("Background_city", false);
        layer_set_visible("Background_book_store", true);
    }
    self[background_id] = layer_background_get_id(layer_get_id("Slides"));
    self[background_sprite] = layer_background_get_sprite(self[background_id]);
    self[frames] = sprite_get_number(self[background_sprite]) / global(num_languages);
    layer_background_index(layer_background_get_id(layer_get_id("Slides")),
                           global(current_language) * self[frames]);
}

// The arrows test no visibility: each hides itself on reaching its end and
// shows the other only when it leaves the other's end.
void nextReleased(Instance& self, Instance&) {
    readSlide(self);
    self[new_frame] = self[current_frame] + 1;
    if (self[new_frame] < self[frames]) showSlide(self);
    if (self[new_frame] == self[frames] - 1) self[visible] = 0;
    if (self[new_frame] == 1) inst(kPreviousArrow)[visible] = 1;
}

void previousReleased(Instance& self, Instance&) {
    readSlide(self);
    self[new_frame] = self[current_frame] - 1;
    if (self[new_frame] >= 0) showSlide(self);
    if (self[new_frame] == 0) self[visible] = 0;
    if (self[new_frame] == self[frames] - 2) inst(kNextArrow)[visible] = 1;
}

// The covers on each slide, row by row and left to right. The sixth place
// of slide 2's grid holds no cover and opens nothing.
const std::vector<docs::Hotspot> kCovers = {
    {nullptr, 0, 298, 158, 483, 408,
     "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-control-of-taeniosis-cysticecosis-"
     "Kez.pdf"},
    {nullptr, 0, 540, 158, 715, 408,
     "Manual-on-meat-inspection-for-developing-countries-Tolvask-2000.pdf"},
    {nullptr, 0, 294, 436, 488, 679, "Good-practices-for-the-meat-industry-FAO-2004.pdf"},
    {nullptr, 0, 546, 436, 724, 679,
     "Training-Manual-on-hygienic-pork-production-and-marketing-ILRI-2011.pdf"},
    {nullptr, 1, 291, 156, 482, 404,
     "Farmers-Hand-Book-on-Pig-Production-For-the-small-holders-at-village-level-FAO-Nepal-2009."
     "pdf"},
    {nullptr, 1, 540, 158, 720, 403,
     "Small-scale-pig-production-handbook-for-eastern-and-southern-Africa-SLIPP-2012.pdf"},
    {nullptr, 1, 297, 424, 484, 679,
     "Traning-Manual-on-Small-holders-pig-management-ILRI-2011.pdf"},
    {nullptr, 1, 541, 446, 720, 679, "Pigs-for-prosperity-FAO-2011.pdf"},
    {nullptr, 2, 207, 179, 381, 415, "First-report-on-Neglected-Zoonotic-Diseases-WHO-2005.pdf"},
    {nullptr, 2, 423, 162, 602, 412, "Second-report-on-Neglected-Zoonotic-Diseases-WHO-2007.pdf"},
    {nullptr, 2, 638, 160, 817, 415, "Third-report-on-Neglected-Zoonotic-Diseases-WHO-2010.pdf"},
    {nullptr, 2, 202, 434, 386, 680, "A-roadmap-for-implementation-WHO-2012.pdf"},
    {nullptr, 2, 426, 437, 602, 680, "First-WHO-report-on-Neglected-Tropical-Diseases.pdf"},
};

bool onSlide(Instance& self, const docs::Hotspot& h) { return self[current_frame] == h.number; }

// Polled: the release is judged after the arrows of the same frame moved the slide.
void downloadStep(Instance& self, Instance&) {
    readSlide(self);
    if (!mouse_check_button_released(1)) return;
    docs::openFirstMatch(self, kCovers, onSlide);
}

}  // namespace

void addKnowledgeRooms(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>& rooms) {
    rooms.push_back({"r_fact_box", originBackground});
    rooms.push_back({"r_glossary", originBackground});
    rooms.push_back({"r_further_information", furtherInformationCreate});

    out.push_back(pattern::languageText("ox_fact_box_slide", 240));
    out.push_back(pattern::neutralButton("ox_fact_box_button_close", 241, returnToOrigin));

    addGlossary(out);

    out.push_back(pattern::languageButton("ox_further_information_button_next", 252, nextReleased));
    out.push_back(
        pattern::languageButton("ox_further_information_button_previous", 253, previousReleased));
    ObjectDecl control = pattern::plain("ox_further_information_download_control", 254);
    out.push_back(pattern::with(control, EventKind::Step, downloadStep));
    out.push_back(
        pattern::neutralButton("ox_further_information_button_close", 255, returnToOrigin));

    addBookStore(out);
}

}  // namespace game::knowledge
