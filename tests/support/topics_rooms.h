// The town's topic rooms as the tests know them: the ids the code fixes, the
// ids and slide counts the game data gives, and the building's way in and
// back.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace topics {

struct Room {
    const char* name;
    const char* prefix;
    std::vector<int> slides;       // section j's slides at j - 1
    std::vector<int> perLanguage;  // section j's slides per language, as the game data holds them
    int hover, hoverObject, selected;
    int title, firstItem, next, previous, close;  // placed by the game data
    int entranceIcon;                             // the building's icon that enters the room
    const char* entrance;  // the building's room, where the close button goes
    int lateSection =
        0;  // a section whose previous arrow shows or hides itself a frame after the click
    int sections() const { return static_cast<int>(slides.size()); }
    int item(int j) const { return firstItem + j - 1; }  // section j's menu item
};
inline void PrintTo(const Room& r, std::ostream* o) { *o << r.name; }

inline const std::vector<Room>& rooms() {
    static const std::vector<Room> all = {
        {"r421_diagnosis",
         "o421",
         {100318, 100317, 100316, 100315, 100314},
         {3, 2, 4, 1, 2},
         100319,
         183,
         100320,
         104500,
         104501,
         104506,
         104507,
         104508,
         104011,
         "r42_veterinary_clinic"},
        {"r422_risk_factors",
         "o422",
         {100291, 100290},
         {3, 1},
         100292,
         96,
         100293,
         104520,
         104521,
         104523,
         104524,
         104525,
         104012,
         "r42_veterinary_clinic"},
        {"r423_treatment",
         "o423",
         {100010, 100009, 100008},
         {3, 3, 2},
         100011,
         54,
         100012,
         104560,
         104561,
         104564,
         104565,
         104566,
         104013,
         "r42_veterinary_clinic"},
        {"r424_prevention",
         "o424",
         {100061, 100060, 100059, 100058},
         {3, 1, 10, 9},
         100062,
         245,
         100063,
         104540,
         104541,
         104545,
         104546,
         104547,
         104014,
         "r42_veterinary_clinic"},
        {"r431_diagnosis",
         "o431",
         {100434, 100433, 100432, 100431, 100430, 100429, 100428, 100427, 100426, 100425},
         {3, 2, 4, 1, 2, 3, 2, 2, 3, 2},
         100435,
         239,
         100436,
         105000,
         105001,
         105011,
         105012,
         105013,
         104021,
         "r43_hospital",
         1},
        {"r432_risk_factors",
         "o432",
         {100332, 100331, 100330, 100329},
         {3, 2, 2, 1},
         100333,
         376,
         100334,
         105020,
         105021,
         105025,
         105026,
         105027,
         104022,
         "r43_hospital"},
        {"r433_treatment",
         "o433",
         {100177, 100176},
         {3, 2},
         100178,
         331,
         100179,
         105300,
         105301,
         105303,
         105304,
         105305,
         104023,
         "r43_hospital"},
        {"r434_prevention",
         "o434",
         {100374, 100372},
         {3, 4},
         100375,
         84,
         100376,
         105310,
         105311,
         105313,
         105314,
         105315,
         104024,
         "r43_hospital"},
        {"r412_meat_inspection",
         "o412",
         {100403, 100402, 100401, 100400, 100399, 100398},
         {3, 2, 4, 10, 3, 1},
         100404,
         294,
         100405,
         105600,
         105601,
         105607,
         105608,
         105609,
         104002,
         "r41_slaughter_house"},
    };
    return all;
}

inline const Room& room(const std::string& name) {
    for (const Room& r : rooms())
        if (name == r.name) return r;
    throw std::out_of_range("no topic room " + name);
}

inline std::string layer(int j) { return "Menu_" + std::to_string(j); }

}  // namespace topics
