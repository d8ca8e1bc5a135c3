// What the hubs' code takes for granted of the game data: the rooms it
// names, the instance ids it reaches, where the masks lie, and the document
// addresses it opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Game/common/documents.h"
#include "engine/gamedata.h"
#include "tests/support/built_data.h"
#include "tests/support/hub_fixture.h"

namespace {

using hub::Point;

using built::Box;
using built::data;
using built::maskOf;
using built::objectOf;
using built::overlap;
using built::placed;
using built::placedVisible;
using built::room;

// The first instance of `object` the room places.
const eng::InstanceDef& placedOf(const std::string& roomName, const std::string& object) {
    // Several instances may share an object, and the first in the room's list is taken. An object
    // that is unknown or not placed ends in the exception, which tests use as their check through
    // EXPECT_NO_THROW. The reference returned points into the loaded data and is not a copy.
    int o = data().findObject(object);
    for (const eng::InstanceDef& i : room(roomName).instances)
        if (i.object == o) return i;
    throw std::runtime_error("room " + roomName + " places no " + object);
}

// Shared edges count as covered, so a box covers itself.
bool covers(const Box& outer, const Box& inner) {
    return outer.l <= inner.l && outer.t <= inner.t && inner.r <= outer.r && inner.b <= outer.b;
}

int frames(const eng::InstanceDef& i) { return built::spriteOf(i).frames; }

// ---------------------------------------------------------------- documents

// Every document the game opens, with the releases that open it.
struct Document {
    const char* room;
    // Released in order: the first point is the button that shows the page, the second lies on the
    // page and opens the document.
    std::vector<Point> releases;
    const char* file;
};
void PrintTo(const Document& d, std::ostream* o) { *o << d.room << ": " << d.file; }

// The points and file names are written out here once more, apart from the city's own tests, so a
// button that moves in the data has to be followed in both places.
const Document kDocuments[] = {
    {"r5_city", {{360, 50}, {500, 400}}, "POLICY-BRIEF-T.-solium-cysticercosis.pdf"},
    {"r5_city", {{620, 50}, {500, 400}}, "INFORMATION-SHEET-T.-solium-cysticercosis.pdf"},
};

class DocumentAddress : public testing::TestWithParam<Document> {};

TEST_P(DocumentAddress, IsWellFormedAndNamesTheFileLetterForLetter) {
    const Document& d = GetParam();
    hub::Game g;
    g.goTo(d.room);
    g.frame();
    for (Point p : d.releases) g.release(p.x, p.y);
    std::vector<std::string> urls = g.traced("url");
    // Two releases must give exactly one address, as the first only shows the page. The check has
    // to stop the test, because urls[0] is read next.
    ASSERT_EQ(urls.size(), 1u);
    // An empty string from addressFault means that no fault was found. The comparison after it
    // pins the whole address, server and path included, and not just its form and file name.
    EXPECT_EQ(hub::addressFault(urls[0], d.file), "") << urls[0];
    EXPECT_EQ(urls[0], std::string(game::docs::server()) + hub::kDocumentPath + d.file);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentAddress, testing::ValuesIn(kDocuments));

// Addresses are made by joining server, path and file name directly, so a slash or a path at the
// end of the server would end up inside each address.
TEST(DocumentServer, IsASecureHostWithoutPathOrTrailingSlash) {
    const std::string s = game::docs::server();
    EXPECT_EQ(hub::addressFault(game::docs::address("x.pdf"), "x.pdf"), "");
    EXPECT_NE(s.back(), '/');
    EXPECT_EQ(s.find('/', std::string("https://").size()), std::string::npos) << s;
}

// ---------------------------------------------------------------- rooms

struct WayBack {
    const char* room;
    const char* button;  // the navigation button that leads back; nullptr: any, or a close button
};
void PrintTo(const WayBack& w, std::ostream* o) { *o << w.room; }

// The rooms entered from the village lead back with the village button, those from the town with
// the town button. The further-information room has no fixed button here and is held to the wider
// rule in the test.
const WayBack kEnteredRooms[] = {
    {"r301_pig_keeping", "o30_button_back_to_village"},
    {"r302_cooking", "o30_button_back_to_village"},
    {"r303_open_defecation", "o30_button_back_to_village"},
    {"r304_school", "o30_button_back_to_village"},
    {"r305_bbq", "o30_button_back_to_village"},
    {"r306_pork_market", "o30_button_back_to_village"},
    {"r307_slaughtery", "o30_button_back_to_village"},
    {"r308_pig_trading", "o30_button_back_to_village"},
    {"r309_extension_officer", "o30_button_back_to_village"},
    {"r310_health_facility", "o30_button_back_to_village"},
    {"r41_slaughter_house", "o400_button_town"},
    {"r42_veterinary_clinic", "o400_button_town"},
    {"r43_hospital", "o400_button_town"},
    {"r44_book_store", "o400_button_town"},
    {"r_further_information", nullptr},
};

class HubEnteredRoom : public testing::TestWithParam<WayBack> {};

TEST_P(HubEnteredRoom, ExistsUnderItsNameAloneAndHasAWayBack) {
    const WayBack& w = GetParam();
    // Stops the test if the room is missing, since the later checks look up what the room places.
    ASSERT_GE(data().findRoom(w.room), 0);
    // The name finds the room: no asset searched before rooms bears it.
    EXPECT_LT(data().findObject(w.room), 0);
    EXPECT_LT(data().findSprite(w.room), 0);
    EXPECT_LT(data().findFont(w.room), 0);
    // The scripts are searched as a plain list of names, so a count of 0 takes the place of the
    // negative index that the find functions give for an unknown name.
    EXPECT_EQ(std::count(data().scripts.begin(), data().scripts.end(), w.room), 0);
    if (w.button) {
        EXPECT_NO_THROW(placedOf(w.room, w.button));
    } else {
        EXPECT_TRUE(std::any_of(
            room(w.room).instances.begin(), room(w.room).instances.end(),
            [](auto& i) {
                // "_button_close" has 13 characters. Asking for more than 13 demands something in
                // front of it and keeps size() - 13 from wrapping below zero: "o5_button_close"
                // has 15, so the comparison starts at index 2.
                std::string o = objectOf(i);
                return o == "o0_button_main_menu" || o == "o30_button_back_to_village" ||
                       o == "o400_button_town" ||
                       (o.size() > 13 && o.compare(o.size() - 13, 13, "_button_close") == 0);
            }))
            << w.room << " places no button that leads out of it";
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, HubEnteredRoom, testing::ValuesIn(kEnteredRooms));

// ---------------------------------------------------------------- village

TEST(VillageHubData,
     TheTenRolloversArePlacedHiddenWithTwoFramesAndMasksThatCoverTheirHousesWithoutOverlapping) {
    // Collected in house order, so that index 0 is house 1 with instance 100190. The messages of
    // the overlap check below rely on this to name the right ids.
    std::vector<Box> masks;
    for (int house = 1; house <= 10; ++house) {
        char name[32];
        std::snprintf(name, sizeof name, "o3_rollover_%02d", house);
        // House 1 to 10 gives ids 100190 to 100199, and "%02d" gives the names 01 to 10. Id and
        // name must agree, so a rollover that was renumbered or swapped with its neighbour shows
        // up here.
        const eng::InstanceDef& r = placed("r3_village", 100189 + house);
        SCOPED_TRACE(name);
        EXPECT_EQ(objectOf(r), name);
        EXPECT_FALSE(placedVisible(r));
        EXPECT_EQ(frames(r), 2);
        // The buffer is used again for the house; the trace above has already taken its own copy
        // of the rollover's name.
        std::snprintf(name, sizeof name, "o3_house_%02d", house);
        EXPECT_TRUE(covers(maskOf(r), maskOf(placedOf("r3_village", name))));
        masks.push_back(maskOf(r));
    }
    // Starting b at a + 1 compares each pair once and no mask with itself: 45 pairs for the ten
    // rollovers.
    for (size_t a = 0; a < masks.size(); ++a)
        for (size_t b = a + 1; b < masks.size(); ++b)
            EXPECT_FALSE(overlap(masks[a], masks[b]))
                << "rollovers " << 100190 + a << " and " << 100190 + b;
}

// 22 frames are 11 for each of the two languages. The other object is looked up with exactly the
// spelling shown, since names are matched letter for letter.
TEST(VillageHubData, TheCaptionIsInstance100202With11FramesPerLanguage) {
    const eng::InstanceDef& c = placed("r3_village", 100202);
    EXPECT_EQ(objectOf(c), "o3_bottom_text");
    EXPECT_EQ(frames(c), 22);
    EXPECT_NO_THROW(placedOf("r3_village", "o3_bottom_text_show_deault"));
}

// ---------------------------------------------------------------- town

TEST(TownHubData, CaptionsHaveTheirIdsAndOnlyTheDefaultStartsShown) {
    // Each caption is tied to its id, because an exchange of two ids would show the wrong text
    // without any other error. Of the five, only 100385 may start visible.
    const std::pair<int, const char*> captions[] = {{100381, "o4_bottom_text_book_store"},
                                                    {100382, "o4_bottom_text_hospital"},
                                                    {100383, "o4_bottom_text_slaughter_house"},
                                                    {100384, "o4_bottom_text_veterinary_clinic"},
                                                    {100385, "o4_bottom_text_default"}};
    for (const auto& [id, object] : captions) {
        const eng::InstanceDef& c = placed("r4_town", id);
        EXPECT_EQ(objectOf(c), object);
        EXPECT_EQ(placedVisible(c), id == 100385) << object;
    }
}

const char* const kTownHotspots[] = {"o4_slaughter_house", "o4_veterinary_clinic", "o4_hospital",
                                     "o4_book_store"};

TEST(TownHubData, HotspotsStartHiddenAndTheBookStoreCaptionsAreaIsClearOfThem) {
    // Caption 100381 belongs to the book store; its mask is compared with each of the four
    // hotspots, the book store's own included.
    Box caption = maskOf(placed("r4_town", 100381));
    for (const char* h : kTownHotspots) {
        const eng::InstanceDef& i = placedOf("r4_town", h);
        EXPECT_FALSE(placedVisible(i)) << h;
        EXPECT_FALSE(overlap(maskOf(i), caption)) << h << " " << testing::PrintToString(maskOf(i));
    }
}

// ---------------------------------------------------------------- city

TEST(CityHubData, ButtonsLieOutsideThePagesAndClearOfTheCloseButton) {
    // The pages' rectangle, all edges included: x 66 to 953, y 102 to 724.
    const Box pages{66, 102, 954, 725};
    // A Box leaves out its right and bottom edge, which is why the last column 953 and the last
    // row 724 appear above as 954 and 725. If a button reached into that rectangle, a release on
    // it would also count as one on the page.
    const Box close = maskOf(placedOf("r5_city", "o5_button_close"));
    for (const char* b : {"o5_button_policy_brief", "o5_button_information_sheet",
                          "o5_button_further_information"}) {
        Box m = maskOf(placedOf("r5_city", b));
        EXPECT_FALSE(overlap(m, pages)) << b << " " << testing::PrintToString(m);
        EXPECT_FALSE(overlap(m, close)) << b << " " << testing::PrintToString(m);
    }
}

TEST(CityHubData, TheControlIs100262AndTheOverlayAndPagesStartHidden) {
    EXPECT_EQ(objectOf(placed("r5_city", 100262)), "o5_download_control");
    const eng::InstanceDef& close = placedOf("r5_city", "o5_button_close");
    // An instance stores its layer as an index into its own room's layer list, so the name has to
    // be read from r5_city. The close button must lie on the layer that is shown and hidden
    // together with the overlay.
    EXPECT_EQ(room("r5_city").layers[static_cast<size_t>(close.layer)].name,
              "Overlay_close_button");
    for (const char* name :
         {"Overlay", "Overlay_close_button", "Policy_brief", "Information_sheet"}) {
        auto& layers = room("r5_city").layers;
        auto it = std::find_if(layers.begin(), layers.end(),
                               [&](const eng::LayerDef& l) { return l.name == name; });
        // Must stop the test when the layer is missing, as the iterator is dereferenced right
        // after.
        ASSERT_NE(it, layers.end()) << name;
        EXPECT_FALSE(it->visible) << name;
    }
}

}  // namespace
