// The buttons that lead from the places' rooms back to the hubs.
#include "Game/common/patterns.h"
#include "Game/navigation/navigation.h"

namespace game::nav {

namespace {
// The buttons keep pointers to these targets, so they live at namespace scope and remain valid
// after addNavigationButtons returns.
const pattern::RoomTarget kMainMenu{"r2_main_menu"};
const pattern::RoomTarget kVillage{"r3_village"};
const pattern::RoomTarget kTown{"r4_town"};
}  // namespace

// The three buttons share one handler and differ only in name, index and the target passed last,
// so a button's destination is changed in its constant above.
void addNavigationButtons(std::vector<ObjectDecl>& out) {
    using pattern::FrameAt;
    out.push_back(pattern::languageButton("o0_button_main_menu", 2, pattern::gotoMemberRoom,
                                          FrameAt::Create, &kMainMenu));
    out.push_back(pattern::languageButton("o30_button_back_to_village", 3, pattern::gotoMemberRoom,
                                          FrameAt::Create, &kVillage));
    out.push_back(pattern::languageButton("o400_button_town", 4, pattern::gotoMemberRoom,
                                          FrameAt::Create, &kTown));
}

}  // namespace game::nav
