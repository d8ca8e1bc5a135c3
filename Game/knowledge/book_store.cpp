// The book store: a title and five buttons that open the fact box, the
// further-information room, the glossary, the quiz and the references, each
// recording the book store as the room to come back to. The references are
// pages of one picture for both languages, stepped by arrows, with links to
// three documents.
#include "Game/common/documents.h"
#include "Game/common/patterns.h"
#include "Game/knowledge/rooms.h"
#include "Game/village/slide_show.h"

namespace game::knowledge {

namespace {
using pattern::RoomTarget;
using namespace var;

const RoomTarget kFactBox{"r_fact_box"};
const RoomTarget kFurtherInformation{"r_further_information"};
const RoomTarget kGlossary{"r_glossary"};
const RoomTarget kQuiz{"r_quiz"};
const RoomTarget kReferences{"r446_references"};
const RoomTarget kBookStore{"r44_book_store"};

// The references room does not read the origin; its button records it all the same.
void openerReleased(Instance& self, Instance&) {
    global(previous_room) = asset_get_index("r44_book_store");
    room_goto(asset_get_index(member<RoomTarget>(self).room));
}

ObjectDecl opener(const char* name, int index, const RoomTarget& to) {
    return pattern::languageButton(name, index, openerReleased, pattern::FrameAt::Create, &to);
}

// The links of the reference pages, tested in this order; the first whose
// page is shown and whose rectangle holds the pointer opens its document.
const std::vector<docs::Hotspot> kLinks = {
    {nullptr, 0, 221, 386, 782, 438, "EFSA-2011-Scientific-Report-of-EFSA.pdf"},
    {nullptr, 0, 221, 449, 728, 781, "Good-practices-for-the-meat-industry-FAO-2004.pdf"},
    // Page 0's third link spans y 286 to 502, its bounds in order, across
    // the first link's band and into the second's; tested after them, a
    // release there opens the manual wherever those two do not reach.
    {nullptr, 0, 221, 286, 783, 502,
     "Manual-on-meat-inspection-for-developing-countries-Tolvask-2000.pdf"},
    {nullptr, 2, 225, 243, 783, 286,
     "WHO-FAO-OIE-Guidelines-for-the-surveillance-prevention-and-control-of-taeniosis-cysticecosis-"
     "Kez.pdf"},
};

// The page shown is the slides object's current_frame itself.
bool onPage(Instance& self, const docs::Hotspot& h) { return self[current_frame] == h.number; }

const slides::SpriteShow kReferencePages{{100218, 100216, 100217, 0}, 1, &kLinks, onPage};

}  // namespace

void addBookStore(std::vector<ObjectDecl>& out) {
    out.push_back(pattern::languageText("o44_title", 256));
    out.push_back(opener("o44_facts_box", 257, kFactBox));
    out.push_back(opener("o44_further_information", 258, kFurtherInformation));
    out.push_back(opener("o44_glossary", 259, kGlossary));
    out.push_back(opener("o44_quiz", 260, kQuiz));
    out.push_back(opener("o44_references", 261, kReferences));

    slides::addSpriteShow(out, {"o446_slides", 262}, {"o446_button_next", 263},
                          {"o446_button_previous", 264}, kReferencePages);
    out.push_back(
        pattern::neutralButton("o446_button_close", 265, pattern::gotoMemberRoom, &kBookStore));
}

}  // namespace game::knowledge
