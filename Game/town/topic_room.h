// Topic rooms: one topic of a town building in k sections. A menu of k items
// down the left chooses the section; section j's slides are the frames of
// one sprite (language 0's slides in its first half, language 1's in its
// second) on the room layer "Menu_<j>". A next and a previous arrow step
// through the section in view (the lowest-numbered section whose layer is
// shown), hiding themselves at its ends; a close button goes back to the
// building's entrance room; a title shows the topic's name.
//
// The room's objects are named by its prefix and a role: _title, _menu,
// _menu_hover, _menu_selected, _slides_01 to _slides_<k>, _button_next,
// _button_previous and _button_close.
//
// A room may have section 1's slides keep the slide shown in their own
// `current_slide` and copy it into their frame in every Step; the arrows then
// step that variable for section 1 and still test the frame in their Step, so
// an arrow whose Step runs before the copy (a lower object index) follows
// section 1 a frame late.
#pragma once

#include <vector>

#include "Game/binding/registry.h"
#include "Game/common/documents.h"
#include "Game/common/patterns.h"

namespace game::town {

inline constexpr int kMaxSections = 10;

// The object indexes of a topic room's objects (the hover highlight's is
// the room's `hoverObject`).
struct TopicIndexes {
    int title, menu, selected, next, previous, close;
    int slides[kMaxSections];  // section j's at j - 1
};

struct TopicRoom {
    const char* prefix;         // "o421"
    int sections;               // k, 2 to 10
    int slides[kMaxSections];   // instance id of section j's slides at j - 1
    int hover;                  // instance id of the hover highlight, which the menu moves
    int hoverObject;            // its object, through which every highlight is shown and hidden
    int selected;               // instance id of the selection highlight
    pattern::RoomTarget close;  // the building's entrance room
    TopicIndexes indexes;
    bool firstKeepsSlide = false;  // section 1's slides keep their slide in `current_slide`
};

// Declares the objects of one topic room.
void addTopicRoom(std::vector<ObjectDecl>& out, const TopicRoom& room);

// A document control on one section's slides: every Step it keeps the
// section's local slide in its current_frame; on a release it opens the
// first document whose section layer is shown, whose slide (`number`) is
// the one kept and whose rectangle holds the pointer.
struct SectionDocuments {
    int slides;  // instance id of the section's slides
    std::vector<docs::Hotspot> documents;
};
ObjectDecl sectionDownloadControl(const char* name, int index, const SectionDocuments& documents);

// The veterinary clinic's topic rooms, with the prevention room's documents.
void addVeterinaryTopics(std::vector<ObjectDecl>& out);

}  // namespace game::town
