// The glossary: 88 terms in pages of ten rows on the left and a definition
// panel. A click on a row shows its term's definition; the page buttons turn
// the list while the selection keeps its row; a hover bar follows the
// pointer over the rows (a menu band) and a selection bar marks the row
// whose definition is shown.
#include <cmath>

#include "Game/common/patterns.h"
#include "Game/knowledge/menu_band.h"
#include "Game/knowledge/rooms.h"

namespace game {

namespace menu {

using namespace var;

bool pointerInRow(Instance& self, int row) {
    const Value top = 175 + 51 * row, bottom = 225 + 51 * row;
    const bool inX = row == 0 ? self[mouse_x] > 79 && self[mouse_x] < 199
                              : self[mouse_x] >= 79 && self[mouse_x] <= 199;
    return inX && self[mouse_y] > top && self[mouse_y] <= bottom;
}

void followPointer(Instance& self, int highlight, int rows, bool (*counts)(int row)) {
    Instance& bar = inst(highlight);
    bar[visible] = 1;
    for (int row = 0; row < rows; ++row) {
        if (pointerInRow(self, row) && (!counts || counts(row))) {
            bar[x] = 79;
            bar[y] = 175 + 51 * row;
            return;
        }
    }
    bar[visible] = 0;
}

}  // namespace menu

namespace knowledge {

namespace {
using eng::EventKind;
using namespace var;

constexpr int kSlides = 100267;
constexpr int kFirstRow = 100268;  // row i is kFirstRow + i
constexpr int kHoverBar = 100278;
constexpr int kSelectionBar = 100279;
constexpr int kDownButton = 100263;
constexpr int kUpButton = 100265;
constexpr int kRows = 10;
constexpr int kLabelsPerLanguage = 90;
// The last page holds entries 80 to 87: its rows 8 and 9 are empty.
constexpr int kLastPage = 8;

void slidesCreate(Instance& self, Instance&) {
    self[no_frames] = self[image_number] / 2;
    self[current_frame] = 0;
    self[items_per_page] = 10;
    self[no_pages] = game::ceil(self[image_number] / 2 / self[items_per_page]);
    self[current_page] = 0;
}

// The definition of the selected entry (never one of the two empty places),
// then the labels of the page shown.
void slidesStep(Instance& self, Instance&) {
    if (self[current_frame] != 88 && self[current_frame] != 89)
        self[image_index] = self[current_frame] + global(current_language) * self[no_frames];
    const Value base = self[current_page] * self[items_per_page];
    for (int row = 0; row < kRows; ++row)
        inst(kFirstRow + row)[current_index] =
            base + row + global(current_language) * kLabelsPerLanguage;
}

void rowPreCreate(Instance& self, Instance& other) {
    event_inherited(self, other);
    self[current_index] = 0;
}

bool rowHasEntry(int row) { return row < 8 || inst(kSlides)[current_page] != kLastPage; }

void rowStep(Instance& self, Instance&) {
    menu::followPointer(self, kHoverBar, kRows, rowHasEntry);
    self[image_index] = self[current_index];
}

bool pointerWithin(Instance& self, double x1, double y1, double x2, double y2) {
    return self[mouse_x] >= x1 && self[mouse_x] <= x2 && self[mouse_y] >= y1 && self[mouse_y] <= y2;
}

// The empty rows of the last page and the corner under the page-down button
// select nothing; otherwise the row's entry, in either language.
void rowReleased(Instance& self, Instance&) {
    Instance& slides = inst(kSlides);
    if (slides[current_page] == kLastPage && pointerWithin(self, 79, 583, 297, 684)) return;
    if (pointerWithin(self, 271, 658, 291, 678)) return;
    slides[current_frame] = std::fmod(self[current_index].num(), slides[no_frames].num());
    Instance& bar = inst(kSelectionBar);
    bar[x] = self[x];
    bar[y] = self[y];
}

// Entries 88 and 89 do not exist: turning onto the last page from row 8 or
// 9 selects entry 87 on row 7 instead.
void downReleased(Instance& self, Instance&) {
    Instance& slides = inst(kSlides);
    if (self[visible] && slides[current_page] < slides[no_pages] - 1) {
        slides[current_page] += 1;
        slides[current_frame] += 10;
        if (slides[current_frame] == 88 || slides[current_frame] == 89) {
            Instance& bar = inst(kSelectionBar);
            Instance& row7 = inst(kFirstRow + 7);
            bar[x] = row7[x];
            bar[y] = row7[y];
            slides[current_frame] = 87;
        }
    }
    inst(kUpButton)[visible] = 1;
    self[visible] = slides[current_page] != slides[no_pages] - 1;
}

void upReleased(Instance& self, Instance&) {
    Instance& slides = inst(kSlides);
    if (self[visible] && slides[current_page] > 0) {
        slides[current_page] -= 1;
        const Value back = slides[current_frame] - 10;
        slides[current_frame] = back > 0 ? back : Value(0);
    }
    inst(kDownButton)[visible] = 1;
    self[visible] = slides[current_page] != 0;
}

void hideHoverBar(Instance&, Instance&) { inst(kHoverBar)[visible] = 0; }
void showHoverBar(Instance&, Instance&) { inst(kHoverBar)[visible] = 1; }

}  // namespace

void addGlossary(std::vector<ObjectDecl>& out) {
    ObjectDecl slides = pattern::plain("ox_glossary_slides", 242);
    pattern::with(slides, EventKind::Create, slidesCreate);
    out.push_back(pattern::with(slides, EventKind::Step, slidesStep));

    ObjectDecl row = pattern::plain("ox_glossary_menu_item", 243);
    pattern::with(row, EventKind::PreCreate, rowPreCreate);
    pattern::with(row, EventKind::Step, rowStep);
    out.push_back(pattern::with(row, EventKind::MouseLeftReleased, rowReleased));

    out.push_back(pattern::plain("ox_glossary_menu_hover", 244));
    out.push_back(pattern::plain("ox_glossary_menu_selected", 246));

    ObjectDecl down = pattern::plain("ox_glossary_button_down", 247);
    pattern::with(down, EventKind::MouseLeftReleased, downReleased);
    pattern::with(down, EventKind::MouseEnter, hideHoverBar);
    out.push_back(pattern::with(down, EventKind::MouseLeave, showHoverBar));

    ObjectDecl up = pattern::plain("ox_glossary_button_up", 248);
    out.push_back(pattern::with(up, EventKind::MouseLeftReleased, upReleased));

    out.push_back(pattern::languageText("ox_glossary_title", 250));
    out.push_back(pattern::neutralButton("ox_glossary_button_close", 251, returnToOrigin));
}

}  // namespace knowledge

}  // namespace game
