// The game executable, run headless as a player's session from the title
// screen into each hub in both languages: its trace, a dump and screenshots.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/hub_fixture.h"

namespace {

using hub::Scratch;

// A region of the room, [x1, x2) x [y1, y2).
struct Region {
    int x1, y1, x2, y2;
};

struct HubRun {
    const char* name;
    const char* room;
    hub::Point menuClick;  // the hub's area of the main menu
    std::string actions;   // from frame 16 on; the dump and screenshots are taken at 18 and 20
    std::vector<std::string> expectedTrace;  // "FRAME kind text" lines after the hub's entry
    void (*checkDump)(const std::string& dump, int lang);  // the dump of frame 20
    // Between the screenshots: what the action changed and what it left
    // alone; and what differs between the languages after it.
    Region changed, unchanged, byLanguage;
};
void PrintTo(const HubRun& h, std::ostream* o) { *o << h.name; }

std::string url(const char* file) { return hub::kServer + hub::kDocumentPath + file; }

std::string visible(const std::string& dump, int id) {
    return hub::field(hub::dumpLine(dump, id), "visible");
}
std::string frameOf(const std::string& dump, int id) {
    return hub::field(hub::dumpLine(dump, id), "image_index");
}
std::string layerField(const std::string& dump, const char* layer, const char* key) {
    return hub::field(hub::dumpLayerLine(dump, layer), key);
}

// House 4 hovered: its highlight and its caption.
void villageDump(const std::string& dump, int lang) {
    EXPECT_EQ(visible(dump, 100193), "true");
    EXPECT_EQ(frameOf(dump, 100193), "0");
    EXPECT_EQ(frameOf(dump, 100202), std::to_string(lang * 11 + 4));
    EXPECT_EQ(visible(dump, 100190), "false");
}

// The veterinary clinic hovered: its highlight and its caption only.
void townDump(const std::string& dump, int lang) {
    for (int id : {101302, 100384}) {
        EXPECT_EQ(visible(dump, id), "true") << id;
        EXPECT_EQ(frameOf(dump, id), std::to_string(lang)) << id;
    }
    for (int id : {101301, 101303, 101304, 100381, 100382, 100383, 100385})
        EXPECT_EQ(visible(dump, id), "false") << id;
    EXPECT_EQ(layerField(dump, "Background", "background_frame"), std::to_string(lang));
}

// The policy brief just opened: its page in the language, the counter at 1.
void cityDump(const std::string& dump, int lang) {
    EXPECT_EQ(layerField(dump, "Policy_brief", "visible"), "true");
    EXPECT_EQ(layerField(dump, "Policy_brief", "background_frame"), std::to_string(lang));
    EXPECT_EQ(layerField(dump, "Overlay", "visible"), "true");
    EXPECT_EQ(layerField(dump, "Information_sheet", "visible"), "false");
    EXPECT_EQ(hub::field(hub::dumpLine(dump, 100262), "layer_opened"), "1");
}

const HubRun kVillage{"village",
                      "r3_village",
                      hub::kMenuVillage,
                      "16 move 600 60\n20 move 705 230\n24 click 705 230\n",
                      {"25 room r304_school"},
                      villageDump,
                      {625, 150, 785, 310},   // house 4 and its rollover
                      {40, 150, 200, 310},    // house 1
                      {232, 700, 792, 750}};  // the caption
const HubRun kTown{"town",
                   "r4_town",
                   hub::kMenuTown,
                   "16 move 700 500\n20 move 390 300\n24 click 880 300\n",
                   {"25 room r44_book_store"},
                   townDump,
                   {280, 200, 500, 400},  // the veterinary clinic's highlight
                   {40, 200, 260, 400},   // the slaughter house
                   {300, 0, 1024, 60}};   // the town picture's label and language tag
const HubRun kCity{
    "city",
    "r5_city",
    hub::kMenuCity,
    "16 move 600 90\n19 click 360 50\n25 click 500 400\n30 click 620 50\n35 click 500 400\n"
    "40 click 880 50\n",
    {"26 url " + url("POLICY-BRIEF-T.-solium-cysticercosis.pdf"),
     "36 url " + url("INFORMATION-SHEET-T.-solium-cysticercosis.pdf"),
     "41 room r_further_information"},
    cityDump,
    {66, 102, 954, 725},   // the policy brief's page
    {0, 0, 0, 0},          // none: the overlay covers the whole room
    {66, 102, 954, 725}};  // the page

struct Session {
    hub::Exec exec;
    std::vector<std::string> trace;
    std::string dump;
    plat::Image before, after;
};

Session run(const Scratch& s, const HubRun& h, int lang) {
    std::string tag = std::string(h.name) + std::to_string(lang);
    std::ostringstream script;
    if (lang == 1)
        script << "1 click " << hub::kTitleLanguage.x << " " << hub::kTitleLanguage.y << "\n";
    script << "6 click " << hub::kTitleStart.x << " " << hub::kTitleStart.y << "\n"
           << "12 click " << h.menuClick.x << " " << h.menuClick.y << "\n"
           << h.actions;
    hub::writeFile(s.path(tag + ".input"), script.str());
    Session out;
    out.exec = hub::runGame(
        {"--headless", "--frames", "45", "--input", s.path(tag + ".input"), "--trace",
         s.path(tag + ".trace"), "--dump", "20:" + s.path(tag + ".json"), "--screenshot",
         "18:" + s.path(tag + "-18.png"), "--screenshot", "20:" + s.path(tag + "-20.png")});
    std::istringstream t(hub::readFile(s.path(tag + ".trace")));
    for (std::string line; std::getline(t, line);) out.trace.push_back(line);
    out.dump = hub::readFile(s.path(tag + ".json"));
    out.before = hub::readPng(s.path(tag + "-18.png"));
    out.after = hub::readPng(s.path(tag + "-20.png"));
    return out;
}

// The trace lines of one kind ("room", "url"), in order.
std::vector<std::string> ofKind(const std::vector<std::string>& trace, const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& l : trace) {
        std::istringstream ls(l);
        std::string frame, k;
        ls >> frame >> k;
        if (k == kind) out.push_back(l);
    }
    return out;
}

int count(const plat::Image& a, const plat::Image& b, const Region& r) {
    return hub::differing(a, b, r.x1, r.y1, r.x2, r.y2);
}

class HubSession : public testing::TestWithParam<HubRun> {};

TEST_P(HubSession, FromTheTitleIntoTheHubInBothLanguages) {
    const HubRun& h = GetParam();
    Scratch s;
    Session sessions[2] = {run(s, h, 0), run(s, h, 1)};
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        const Session& r = sessions[lang];
        ASSERT_EQ(r.exec.code, 0) << r.exec.err;

        std::vector<std::string> rooms = {"0 room r1_title"};
        if (lang == 1) rooms.push_back("2 room r1_title");
        rooms.push_back("7 room r2_main_menu");
        rooms.push_back(std::string("13 room ") + h.room);
        std::vector<std::string> urls;
        for (const std::string& l : h.expectedTrace)
            (l.find(" url ") != std::string::npos ? urls : rooms).push_back(l);
        EXPECT_EQ(ofKind(r.trace, "room"), rooms);
        EXPECT_EQ(ofKind(r.trace, "url"), urls);
        EXPECT_EQ(ofKind(r.trace, "error"), std::vector<std::string>{});

        EXPECT_EQ(hub::field(r.dump, "room"), std::string("\"") + h.room + "\"");
        EXPECT_EQ(hub::field(r.dump, "current_language"), std::to_string(lang));
        h.checkDump(r.dump, lang);

        EXPECT_GT(count(r.before, r.after, h.changed), 0);
        EXPECT_EQ(count(r.before, r.after, h.unchanged), 0);
    }
    EXPECT_GT(count(sessions[0].after, sessions[1].after, h.byLanguage), 0);
}

INSTANTIATE_TEST_SUITE_P(Hubs, HubSession, testing::Values(kVillage, kTown, kCity),
                         [](const testing::TestParamInfo<HubRun>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
