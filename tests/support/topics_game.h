// The town's topic rooms played in this process: a test a room, the sections
// it shows, and the documents some slides open on a release over their
// rectangle.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/built_data.h"
#include "tests/support/topics_rooms.h"
#include "tests/support/village_fixture.h"

namespace topics {

using village_test::Game;

// One room's test: the game, not yet in the room.
class RoomTest : public testing::TestWithParam<Room> {
protected:
    const Room& r = GetParam();
    Game g;

    // The room's sections that are shown.
    std::vector<int> shownSections() {
        std::vector<int> out;
        for (int j = 1; j <= r.sections(); ++j)
            if (g.shown(layer(j))) out.push_back(j);
        return out;
    }
};

// Enters `r` in `language`, shows `section` and steps it to its local slide
// `slide` with the arrow, then forgets what those clicks opened.
inline void showSlide(Game& g, const Room& r, int language, int section, int slide) {
    g.enter(r.name, language);
    g.clickOn(r.item(section));
    for (int s = 0; s < slide; ++s) g.clickOn(r.next);
    const double shown = g.inst(r.slides[static_cast<size_t>(section - 1)]).imageIndex;
    ASSERT_EQ(shown, slide + r.perLanguage[static_cast<size_t>(section - 1)] * language);
    g.urls.clear();
}

// A release on a section's slide and the document it opens.
struct Release {
    int section, slide;
    double x, y;
    const std::string* opens;  // null: nothing
};
inline void PrintTo(const Release& r, std::ostream* o) {
    *o << "section " << r.section << " slide " << r.slide << " at (" << r.x << ", " << r.y << ")";
}

// In both languages, the release opens its document or nothing.
inline void expectReleaseOpens(const Room& r, const Release& c) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        Game g;
        showSlide(g, r, language, c.section, c.slide);
        g.release(c.x, c.y);
        if (c.opens)
            EXPECT_EQ(g.urls, std::vector<std::string>{*c.opens});
        else
            EXPECT_TRUE(g.urls.empty()) << g.urls.front();
    }
}

// Where a document lies on its section's slide.
struct DocumentSlide {
    int section, slide;
    double x, y;  // a point over the document
    const std::string& document;
};

// With the document's slide shown, only a release over it opens it, once a
// release, wherever the press began; the room stays.
inline void expectOnlyTheReleaseOverItCounts(const Room& r, int language, const DocumentSlide& d) {
    Game g;
    showSlide(g, r, language, d.section, d.slide);
    eng::FrameInput press;
    press.moved = true;
    press.windowX = 150;
    press.windowY = 600;
    press.pressedButtons = {1};
    g.frame(press);       // pressed outside ...
    g.release(d.x, d.y);  // ... released inside
    EXPECT_EQ(g.urls, std::vector<std::string>{d.document});

    g.urls.clear();
    press.windowX = d.x;
    press.windowY = d.y;
    g.frame(press);  // pressed inside, held, released outside
    g.move(d.x, d.y);
    g.move(d.x, d.y);
    EXPECT_TRUE(g.urls.empty());
    g.release(150, 600);
    EXPECT_TRUE(g.urls.empty());

    g.release(d.x, d.y);
    g.release(d.x, d.y);
    EXPECT_EQ(g.urls, (std::vector<std::string>{d.document, d.document}));
    EXPECT_EQ(g.roomName(), r.name) << "the room stays";
}

// With the document's slide shown, `other` shown instead hides it from
// releases until the document's section is shown again, on the slide it kept.
inline void expectHiddenUnderAnotherSection(const Room& r, int language, const DocumentSlide& d,
                                            int other) {
    Game g;
    showSlide(g, r, language, d.section, d.slide);
    g.clickOn(r.item(other));
    g.urls.clear();
    g.release(d.x, d.y);
    EXPECT_TRUE(g.urls.empty());
    g.clickOn(r.item(d.section));  // back on its document slide, which it kept
    EXPECT_EQ(g.inst(r.slides[static_cast<size_t>(d.section - 1)]).imageIndex,
              d.slide + r.perLanguage[static_cast<size_t>(d.section - 1)] * language);
    g.urls.clear();
    g.release(d.x, d.y);
    EXPECT_EQ(g.urls, std::vector<std::string>{d.document});
}

// With the document's slide shown in the first language and the lower section
// `lower` shown beside it, the arrows step `lower` and the document still opens.
inline void expectShownBesideALowerSection(const Room& r, const DocumentSlide& d, int lower) {
    Game g;
    showSlide(g, r, 0, d.section, d.slide);
    g.layer(layer(lower)).visible = true;  // the arrows now follow the lower section
    g.clickOn(r.next);
    EXPECT_EQ(g.inst(r.slides[static_cast<size_t>(lower - 1)]).imageIndex, 1);
    EXPECT_EQ(g.inst(r.slides[static_cast<size_t>(d.section - 1)]).imageIndex, d.slide);
    g.urls.clear();
    g.release(d.x, d.y);
    EXPECT_EQ(g.urls, std::vector<std::string>{d.document});
}

// In the second language, with the room's next arrow moved over the document
// (`gameFile`), the click that steps onto the document's slide opens it, and
// the one that steps on from it too.
inline void expectTheArrowOverItOpensIt(const std::string& gameFile, const Room& r,
                                        const DocumentSlide& d) {
    Game g(gameFile);
    g.enter(r.name, 1);
    g.clickOn(r.item(d.section));
    for (int s = 1; s < d.slide; ++s) g.clickOn(r.next);
    g.urls.clear();
    g.clickOn(r.next);  // onto the document's slide
    EXPECT_EQ(g.inst(r.slides[static_cast<size_t>(d.section - 1)]).imageIndex,
              r.perLanguage[static_cast<size_t>(d.section - 1)] + d.slide);
    EXPECT_EQ(g.urls, std::vector<std::string>{d.document});
    g.clickOn(r.next);  // on to the next
    EXPECT_EQ(g.urls, std::vector<std::string>{d.document});
}

// The room's download control, as the game data places it and the game's
// code gives it events: one instance, no sprite, a PreCreate and a Step.
inline void expectOneSpritelessDownloadControl(const Room& r) {
    const std::string control = std::string(r.prefix) + "_download_control";
    int controls = 0;
    for (const eng::InstanceDef& i : built::room(r.name).instances)
        controls += built::objectOf(i) == control;
    EXPECT_EQ(controls, 1);
    EXPECT_LT(built::object(control).sprite, 0);
    std::vector<eng::EventKind> kinds;
    for (const game::EventDecl& e : game::objectNamed(control)->events) kinds.push_back(e.kind);
    EXPECT_EQ(kinds,
              (std::vector<eng::EventKind>{eng::EventKind::PreCreate, eng::EventKind::Step}));
}

}  // namespace topics
