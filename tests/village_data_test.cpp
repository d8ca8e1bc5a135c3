// What the village's code requires of the packed game data: the instance ids
// it names in their rooms, slide sprites of two equal language blocks, every
// slide layer by its exact name, the arrows' starting visibility, and the
// buttons kept off the slides and out of the handbook's rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "Game/binding/registry.h"
#include "engine/gamedata.h"
#include "tests/support/built_data.h"

namespace {

using built::Box;
using built::data;
using built::room;

// The bounds-checked at() makes a bad object index throw and fail the running test instead of
// reading past the list.
const std::string& objectName(int index) {
    return data().objects.at(static_cast<size_t>(index)).name;
}

// One slide show: the room, the instance ids of its slide holder and two arrows, and the object
// name each id must resolve to. Checking the name as well as the id catches an id that still
// exists but now belongs to another object.
struct Show {
    const char* room;
    int holder, next, previous;
    const char* holderObject;
    const char* nextObject;
    const char* previousObject;
};

// The ids follow no common order: in r305_bbq the holder comes before its arrows (100465, then
// 100466 and 100467), in r302_cooking after them (100099, after 100097 and 100098). Each row
// therefore spells out all three. The button test walks the same rooms, so a new row is covered
// there too.
const Show kShows[] = {
    {"r301_pig_keeping", 100026, 100024, 100025, "o31_slide_control", "o31_button_next",
     "o31_button_previous"},
    {"r302_cooking", 100099, 100097, 100098, "o32_slide_control", "o32_button_next",
     "o32_button_previous"},
    {"r303_open_defecation", 100354, 100352, 100353, "o33_slides", "o33_button_next",
     "o33_button_previous"},
    {"r305_bbq", 100465, 100466, 100467, "o35_slide_control", "o35_button_next",
     "o35_button_previous"},
    {"r306_pork_market", 100232, 100230, 100231, "o36_slide_control", "o36_button_next",
     "o36_button_previous"},
    {"r307_slaughtery", 100282, 100280, 100281, "o307_slides", "o307_button_next",
     "o307_button_previous"},
    {"r308_pig_trading", 100143, 100141, 100142, "o38_slide_control", "o38_button_next",
     "o38_button_previous"},
    {"r310_health_facility", 100067, 100065, 100066, "o310_slide_control", "o310_button_next",
     "o310_button_previous"},
    {"r3041_life_cycle", 100301, 100302, 100303, "s3041_slides", "o3041_button_next",
     "o3041_button_previous"},
    {"r3091_feed_and_water_requirements", 100016, 100014, 100015, "o391_slides",
     "o3091_button_next", "o3091_button_previous"},
    {"r3092_how_to_construct_a_pig_pen", 100020, 100018, 100019, "o392_slides", "o3092_button_next",
     "o3092_button_previous"},
};

TEST(VillageData, EveryNamedInstanceStandsInItsRoom) {
    for (const Show& s : kShows) {
        const eng::RoomDef& r = room(s.room);
        for (auto [id, object] :
             {std::pair{s.holder, s.holderObject}, std::pair{s.next, s.nextObject},
              std::pair{s.previous, s.previousObject}}) {
            const eng::InstanceDef* i = built::findPlaced(r, id);
            // A failed ASSERT leaves the whole test, so the arrow lookups after this loop can
            // dereference their results without a null check of their own.
            ASSERT_NE(i, nullptr) << s.room << " lacks instance " << id;
            EXPECT_EQ(objectName(i->object), object) << s.room << ", instance " << id;
        }
        // The story starts on its first slide: next arrow shown, previous hidden.
        EXPECT_TRUE(built::findPlaced(r, s.next)->visible.value_or(true)) << s.room;
        // An instance without a visibility setting counts as visible, so the previous arrow passes
        // only when the data hides it explicitly.
        EXPECT_FALSE(built::findPlaced(r, s.previous)->visible.value_or(true)) << s.room;
    }
}

TEST(VillageData, SlideSpritesHoldTwoEqualLanguageBlocks) {
    struct Slides {
        const char* object;
        int atLeast;  // slides per language
    };
    const Slides slides[] = {{"o33_slides", 2},
                             {"o307_slides", 2},
                             {"s3041_slides", 2},
                             {"o391_slides", 2},
                             {"o392_slides", 14}};
    for (const Slides& s : slides) {
        const eng::SpriteDef& sprite = built::spriteOf(s.object);
        // An odd count cannot split into two equal blocks. With the minimum below, o392_slides
        // needs at least 2 * 14 = 28 frames.
        EXPECT_EQ(sprite.frames % 2, 0) << sprite.name;
        EXPECT_GE(sprite.frames / 2, s.atLeast) << sprite.name;
    }
}

TEST(VillageData, VillageSpritesNeverAdvanceByThemselves) {
    for (const game::ObjectDecl& d : game::villageObjects()) {
        const eng::ObjectDef& o = data().objects.at(static_cast<size_t>(d.index));
        // A negative index means the object has no sprite; it must be skipped before the cast,
        // which would turn it into a huge position in the unchecked lookup below.
        if (o.sprite < 0) continue;
        EXPECT_EQ(data().sprites[static_cast<size_t>(o.sprite)].speed, 0) << o.name;
    }
}

TEST(VillageData, VillageObjectsKeepOffTheReservedIndexes) {
    const int reserved[] = {54,  59,  80,  84,  96,  111, 116, 134,
                            153, 183, 239, 245, 249, 294, 331, 376};
    for (const game::ObjectDecl& d : game::villageObjects()) {
        EXPECT_GE(d.index, 62) << d.name;
        EXPECT_EQ(std::count(std::begin(reserved), std::end(reserved), d.index), 0) << d.name;
    }
}

struct LayerRoom {
    const char* room;
    int slides;
    const char* pictures;
    const char* backgrounds;
};

// Layer names are built as prefix plus slide number. The prefix ending in 0 gives Instances_01 to
// Instances_09 and works only because that room stops at 9 slides: a tenth would become
// Instances_010. The other rooms number without padding, as in Instances_1 and Instances_10.
const LayerRoom kLayerRooms[] = {
    {"r301_pig_keeping", 9, "Instances_0", "Backgrounds_0"},
    {"r302_cooking", 10, "Instances_", "Backgrounds_"},
    {"r305_bbq", 5, "Instances_", "Backgrounds_"},
    {"r306_pork_market", 8, "Instances_", "Backgrounds_"},
    {"r308_pig_trading", 12, "Instances_", "Backgrounds_"},
    {"r310_health_facility", 16, "Instances_", "Backgrounds_"},
};

// Compares the full name, so Instances_1 never matches Instances_10 or Instances_01. Returns null
// when no layer has the name.
const eng::LayerDef* layerNamed(const eng::RoomDef& r, const std::string& name) {
    for (const eng::LayerDef& l : r.layers)
        if (l.name == name) return &l;
    return nullptr;
}

bool isSlideLayer(const eng::RoomDef& r, int layer) {
    const std::string& n = r.layers.at(static_cast<size_t>(layer)).name;
    return n.rfind("Instances_", 0) == 0 || n.rfind("Backgrounds_", 0) == 0;
}

// The slides a picture's name numbers: o31_04_05_good_farmer stands on 4
// and 5, o310_11_15_slides on 11 to 15.
bool standsOn(const std::string& object, int slide) {
    // The general scan below would find just 11 and 15 in this name and miss slides 12 to 14, so
    // the range is handled first.
    if (object == "o310_11_15_slides") return slide >= 11 && slide <= 15;
    std::vector<int> numbers;
    // Each underscore is tried as the start of _NN_, and the closing one may open the next number:
    // o31_04_05_good_farmer yields 4 at the second field, 5 at the third, and nothing from "good".
    // Two digits at the very end of a name do not count, as no underscore follows them.
    for (size_t at = object.find('_'); at != std::string::npos; at = object.find('_', at + 1))
        if (at + 3 < object.size() && std::isdigit(object[at + 1]) &&
            std::isdigit(object[at + 2]) && object[at + 3] == '_')
            numbers.push_back(std::stoi(object.substr(at + 1, 2)));
    // A name without such a number stands on no slide, so placing that object on a slide layer
    // fails the layer test.
    return std::count(numbers.begin(), numbers.end(), slide) > 0;
}

TEST(VillageData, EverySlideLayerExistsWithABackgroundOnItsBackgroundLayer) {
    for (const LayerRoom& lr : kLayerRooms) {
        const eng::RoomDef& r = room(lr.room);
        for (int i = 1; i <= lr.slides; ++i) {
            const eng::LayerDef* pictures = layerNamed(r, lr.pictures + std::to_string(i));
            const eng::LayerDef* background = layerNamed(r, lr.backgrounds + std::to_string(i));
            ASSERT_NE(pictures, nullptr) << lr.room << " slide " << i;
            ASSERT_NE(background, nullptr) << lr.room << " slide " << i;
            EXPECT_GE(background->bgSprite, 0) << background->name;
        }
        // Every picture of the house stands on the slide layer its name numbers.
        for (const eng::InstanceDef& in : r.instances) {
            const std::string& object = objectName(in.object);
            const std::string& layer = r.layers.at(static_cast<size_t>(in.layer)).name;
            // Other layers must be passed over before the number is parsed, since stoi throws on
            // text that does not start with one.
            if (!isSlideLayer(r, in.layer)) continue;
            // Leading zeros do no harm: both Instances_04 and Instances_4 give 4.
            int slide = std::stoi(layer.substr(layer.find('_') + 1));
            EXPECT_TRUE(standsOn(object, slide)) << object << " on " << layer;
        }
    }
    // The health facility's nine backgrounds hold a picture per language.
    for (int i : {3, 4, 5, 6, 7, 8, 9, 10, 16}) {
        // The pointer needs no check: the loop above has already asserted layers 1 to 16 of this
        // room.
        const eng::LayerDef* l =
            layerNamed(room("r310_health_facility"), "Backgrounds_" + std::to_string(i));
        EXPECT_EQ(data().sprites.at(static_cast<size_t>(l->bgSprite)).frames, 2) << l->name;
    }
}

// The pixels an instance's picture covers at x.
Box boxAt(const eng::InstanceDef& in, double x) {
    // Takes x separately from the instance, so a button can be measured at positions other than
    // its placed one.
    return built::maskOf(in.object, x, in.y, in.xscale, in.yscale);
}

bool isButton(const std::string& object) { return object.find("_button_") != std::string::npos; }

TEST(VillageData, ButtonsStandOffTheSlidesAndOutOfTheHandbook) {
    for (const Show& s : kShows) {
        const eng::RoomDef& r = room(s.room);
        for (const eng::InstanceDef& in : r.instances) {
            if (!isButton(objectName(in.object))) continue;
            EXPECT_FALSE(isSlideLayer(r, in.layer)) << objectName(in.object) << " in " << s.room;
        }
    }
    const eng::RoomDef& pen = room("r3092_how_to_construct_a_pig_pen");
    const Box handbook{410, 283, 625, 576};  // all four edges belong to it
    for (const eng::InstanceDef& in : pen.instances) {
        if (!isButton(objectName(in.object))) continue;
        // A button is measured where it is placed, unless its id is one of the two arrows below,
        // whose listed positions replace the placed x.
        std::vector<double> xs{in.x};
        if (in.id == 100018) xs = {481, 516};
        if (in.id == 100019) xs = {422, 387};
        for (double x : xs) {
            Box b = boxAt(in, x);
            // The button's right and bottom edges are exclusive, the handbook's inclusive, hence
            // the mixed comparisons. A button with r = 410 covers pixels up to 409 and passes; one
            // with l = 625 shares the last column and overlaps.
            bool overlaps =
                b.l <= handbook.r && b.r > handbook.l && b.t <= handbook.b && b.b > handbook.t;
            EXPECT_FALSE(overlaps) << objectName(in.object) << " at x " << x;
        }
    }
}

TEST(VillageData, HandbookRectangleLiesOnThePigPenSlides) {
    const eng::InstanceDef* slides =
        built::findPlaced(room("r3092_how_to_construct_a_pig_pen"), 100020);
    ASSERT_NE(slides, nullptr);
    Box b = boxAt(*slides, slides->x);
    EXPECT_LE(b.l, 410);
    EXPECT_LE(b.t, 283);
    // Strictly greater, because the box's right edge is exclusive: covering pixel column 625 takes
    // at least 626.
    EXPECT_GT(b.r, 625);
    EXPECT_GT(b.b, 576);
}

}  // namespace
