// What a player sees of a topic room's menu, room by room in both languages:
// the hover highlight drawn over the row under the pointer and the selection
// highlight over the row last chosen, each letting its item show through,
// and a release that selects exactly the row the hover highlight marks, at
// the rows' edges and on the one-pixel lines between them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/render.h"
#include "tests/support/topics_game.h"

namespace {

using topics::Room;
using village_test::Game;

// Row i of the menu as the pointer finds it, in whole pixels: x from 79 to
// 199 (80 to 198 on row 0), y from 176 + 51 i to 225 + 51 i.
struct Rect {
    int left, top, right, bottom;  // inclusive
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
Rect row(int i) { return {79, 176 + 51 * i, 199, 225 + 51 * i}; }

class Picture {
public:
    explicit Picture(Game& g) {
        if (!g.engine().renderer().readPixels(img_)) throw std::runtime_error("no picture");
    }
    uint32_t at(int x, int y) const {
        const uint8_t* p = &img_.rgba[(static_cast<size_t>(y) * img_.w + x) * 4];
        return p[0] << 16 | p[1] << 8 | p[2];
    }
    int w() const { return img_.w; }
    int h() const { return img_.h; }

private:
    plat::Image img_;
};

// Where two pictures differ.
struct Changes {
    int inside = 0, outside = 0;
    int firstOutsideX = -1, firstOutsideY = -1;
};
Changes compare(const Picture& a, const Picture& b, const Rect& where) {
    Changes c;
    for (int y = 0; y < a.h(); ++y)
        for (int x = 0; x < a.w(); ++x)
            if (a.at(x, y) != b.at(x, y)) {
                if (where.holds(x, y)) {
                    ++c.inside;
                } else if (c.outside++ == 0) {
                    c.firstOutsideX = x;
                    c.firstOutsideY = y;
                }
            }
    return c;
}

int distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0}) d += std::abs(int(a >> shift & 255) - int(b >> shift & 255));
    return d;
}

// The item still shows under a highlight: inside the row, below the
// highlight's corner tag and within its border, every pixel of the item's
// label that stands out from the item's fill in `plain` still stands out from
// the fill in `marked`.
void expectItemShowsThrough(const Picture& plain, const Picture& marked, const Rect& r) {
    const int x0 = r.left + 5, x1 = r.right - 5, y0 = r.top + 20, y1 = r.bottom - 5;
    auto mode = [&](auto colourAt, auto counts) {
        std::map<uint32_t, int> n;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (counts(x, y)) ++n[colourAt(x, y)];
        uint32_t best = 0;
        int most = -1;
        for (auto [c, k] : n)
            if (k > most) best = c, most = k;
        return best;
    };
    const uint32_t fill =
        mode([&](int x, int y) { return plain.at(x, y); }, [](int, int) { return true; });
    const uint32_t markedFill = mode([&](int x, int y) { return marked.at(x, y); },
                                     [&](int x, int y) { return plain.at(x, y) == fill; });
    int label = 0, lost = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (distance(plain.at(x, y), fill) < 96) continue;
            ++label;
            if (distance(marked.at(x, y), markedFill) < 24) ++lost;
        }
    EXPECT_GT(label, 20) << "the item's label lies in the row";
    EXPECT_EQ(lost, 0) << "of " << label << " label pixels, these vanished under the highlight";
}

class TopicMenu : public topics::RoomTest {
protected:
    // The row the selection highlight stands on, from its place.
    double selectedRowY() { return g.inst(r.selected).y; }
};

constexpr double kAway[2] = {600, 720};  // over nothing of the menu

// Enters the room and lets it settle (a previous arrow that follows its
// section a frame late has caught up).
void enterSettled(Game& g, const Room& r, int language) {
    g.enter(r.name, language);
    g.move(kAway[0], kAway[1]);
    g.move(kAway[0], kAway[1]);
}

TEST_P(TopicMenu, TheHoverHighlightShowsOverTheRowUnderThePointer) {
    for (int language : {0, 1}) {
        enterSettled(g, r, language);
        const Picture away(g);
        for (int i = 0; i < r.sections(); ++i) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", row " << i);
            g.move(139, 200 + 51 * i);
            ASSERT_TRUE(g.inst(r.hover).visible);
            const Picture over(g);
            const Changes c = compare(away, over, row(i));
            EXPECT_GT(c.inside, 200) << "the highlight is seen on its row";
            EXPECT_EQ(c.outside, 0) << "first change off the row at (" << c.firstOutsideX << ", "
                                    << c.firstOutsideY << ")";
            expectItemShowsThrough(away, over, row(i));
        }
        g.move(kAway[0], kAway[1]);
        const Picture back(g);
        EXPECT_EQ(compare(away, back, row(0)).inside + compare(away, back, row(0)).outside, 0)
            << "the highlight goes with the pointer";
    }
}

TEST_P(TopicMenu, TheSelectionHighlightShowsOverTheRowLastChosen) {
    for (int language : {0, 1}) {
        enterSettled(g, r, language);
        Picture before(g);
        int selected = 0;  // the start state: on row 0
        for (int i = r.sections() - 1; i >= 0; --i) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", row " << i);
            g.click(139, 200 + 51 * i);
            g.move(kAway[0], kAway[1]);
            const Picture after(g);
            // Only the menu's two rows change: the one left and the one chosen
            // (the section's slides change too, further right).
            const Rect menu{79, 176, 199, 225 + 51 * (r.sections() - 1)};
            const Changes c = compare(before, after, menu);
            EXPECT_GT(c.inside, 200);
            for (int other = 0; other < r.sections(); ++other) {
                if (other == i || other == selected) continue;
                const Changes o = compare(before, after, row(other));
                EXPECT_EQ(o.inside, 0) << "row " << other << " changed";
            }
            expectItemShowsThrough(before, after, row(i));
            // Pointed at, the chosen row shows both highlights, the item still under them.
            g.move(139, 200 + 51 * i);
            const Picture both(g);
            const Changes h = compare(after, both, row(i));
            EXPECT_GT(h.inside, 200);
            EXPECT_EQ(h.outside, 0);
            expectItemShowsThrough(before, both, row(i));
            g.move(kAway[0], kAway[1]);
            before = after;
            selected = i;
        }
    }
}

// A pointer position as an offset from row i's place (79, 175 + 51 i), and
// whether it lies in row i (row 0 leaves out x = 79 and x = 199).
struct Edge {
    double dx, dy;
    bool inRow, inRow0;
};

TEST_P(TopicMenu, AReleaseSelectsExactlyTheRowTheHoverHighlightMarks) {
    const Edge edges[] = {
        {60, 0, false, false},   // the line above the row
        {60, 1, true, true},     // its first line
        {60, 25, true, true},    // its middle
        {60, 50, true, true},    // its last line
        {60, 51, false, false},  // the line below it, above the next row
        {0, 25, true, false},   {1, 25, true, true},    {119, 25, true, true},
        {120, 25, true, false}, {-1, 25, false, false}, {121, 25, false, false},
        {0, 1, true, false},    {120, 50, true, false}, {1, 50, true, true},
    };
    for (int language : {0, 1}) {
        g.enter(r.name, language);
        int shown = 1;  // the section in view
        for (int i = 0; i < r.sections(); ++i) {
            // Start from another section, so that a selection shows.
            const int other = i == 0 ? 2 : 1;
            for (const Edge& e : edges) {
                const double x = 79 + e.dx, y = 175 + 51 * i + e.dy;
                SCOPED_TRACE(testing::Message() << "language " << language << ", row " << i
                                                << " at (" << x << ", " << y << ")");
                if (shown != other) {
                    g.release(139, 200 + 51 * (other - 1));
                    shown = other;
                }
                // The release runs before the Step that places the hover
                // highlight, which then marks the row under the pointer.
                g.release(x, y);
                const bool marked = g.inst(r.hover).visible;
                EXPECT_EQ(marked, i == 0 ? e.inRow0 : e.inRow);
                if (marked) {
                    EXPECT_EQ(g.inst(r.hover).y, 175 + 51 * i);
                    EXPECT_EQ(shownSections(), std::vector<int>{i + 1});
                    EXPECT_EQ(selectedRowY(), 175 + 51 * i);
                    shown = i + 1;
                } else {
                    EXPECT_EQ(shownSections(), std::vector<int>{other});
                    EXPECT_EQ(selectedRowY(), 175 + 51 * (other - 1));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Town, TopicMenu, testing::ValuesIn(topics::rooms()),
                         [](const testing::TestParamInfo<Room>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
