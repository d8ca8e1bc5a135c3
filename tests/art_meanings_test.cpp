// Placeholder frames that mean different things look different, seen in
// screenshots of the game executable as a player reaches them: the quiz's
// verdict and mark after a right and after a wrong answer, every score, a
// hovered answer against its normal picture, every row of every topic
// room's menu, and the glossary's empty places on its last page.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/built_data.h"
#include "tests/support/hub_fixture.h"

namespace {

struct Rect {
    int x1, y1, x2, y2;  // [x1, x2) x [y1, y2)
    int area() const { return (x2 - x1) * (y2 - y1); }
};

// Clicks at frames 2, 7, 12, ... (language 1 first when asked for), the
// pointer then out of the way; `extra` lines follow from frame `next`.
struct Script {
    std::string text;
    int next = 2;
    Script& click(int x, int y) {
        text +=
            std::to_string(next) + " click " + std::to_string(x) + " " + std::to_string(y) + "\n";
        next += 5;
        return *this;
    }
    Script& move(int x, int y) {
        text +=
            std::to_string(next) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n";
        next += 3;
        return *this;
    }
};

Script fromTitle(int language) {
    Script s;
    if (language == 1) s.click(512, 440);
    return s.click(512, 360);  // start
}

// The book store's quiz, on question 1.
Script quizQuestion1(int language) {
    return fromTitle(language).click(470, 270).click(870, 300).click(712, 360).click(662, 720);
}

// The answers' rows and letters; the right answer to questions 1 to 14.
int answerY(char letter) { return 300 + 90 * (letter - 'A'); }
const char kKey[] = "BBBAAABACAABAB";

// Screenshots of one scripted run, taken at the given frames.
std::map<int, plat::Image> shots(const Script& script, std::vector<int> frames) {
    hub::Scratch s;
    hub::writeFile(s.path("in.txt"), script.text);
    int last = 0;
    std::vector<std::string> args = {"--headless", "--input", s.path("in.txt")};
    for (int f : frames) {
        args.push_back("--screenshot");
        args.push_back(std::to_string(f) + ":" + s.path(std::to_string(f) + ".png"));
        last = std::max(last, f);
    }
    args.push_back("--frames");
    args.push_back(std::to_string(last + 2));
    hub::Exec e = hub::runGame(args);
    EXPECT_EQ(e.code, 0) << e.err;
    std::map<int, plat::Image> out;
    for (int f : frames) out[f] = hub::readPng(s.path(std::to_string(f) + ".png"));
    return out;
}

plat::Image shot(const Script& script) {
    Script s = script;
    s.move(1010, 760);
    return shots(s, {s.next})[s.next];
}

// How many pixels of rectangle a differ from those at the same places of
// rectangle b (of a's size) in one picture.
int differingRows(const plat::Image& img, const Rect& a, const Rect& b) {
    int n = 0;
    for (int y = 0; y < a.y2 - a.y1; ++y)
        for (int x = a.x1; x < a.x2; ++x) {
            const uint8_t* p = &img.rgba[(size_t(a.y1 + y) * size_t(img.w) + size_t(x)) * 4];
            const uint8_t* q =
                &img.rgba[(size_t(b.y1 + y) * size_t(img.w) + size_t(x - a.x1 + b.x1)) * 4];
            n += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    return n;
}

double share(const plat::Image& a, const plat::Image& b, const Rect& r) {
    return double(hub::differing(a, b, r.x1, r.y1, r.x2, r.y2)) / r.area();
}

// ---- the quiz

const Rect kVerdict{112, 120, 712, 200}, kMark{812, 110, 912, 210};

struct QuizCase {
    const char* name;
    Rect where;
    int language;
};
void PrintTo(const QuizCase& c, std::ostream* o) { *o << c.name; }

class QuizVerdict : public testing::TestWithParam<QuizCase> {};

// The explanation after question 1 answered right (B) or wrong (A), taken
// once per language and answer.
const plat::Image& explanation(int language, bool right) {
    static std::map<std::pair<int, bool>, plat::Image> taken;
    auto [at, fresh] = taken.try_emplace({language, right});
    if (fresh) at->second = shot(quizQuestion1(language).click(512, answerY(right ? 'B' : 'A')));
    return at->second;
}

// The share of the rectangle's pixels whose channel `main` (0 red, 1 green)
// stands clearly above both others.
double shareLedBy(const plat::Image& img, const Rect& r, int main) {
    int n = 0;
    for (int y = r.y1; y < r.y2; ++y)
        for (int x = r.x1; x < r.x2; ++x) {
            const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.w) + size_t(x)) * 4];
            n += p[main] > p[1 - main] + 40 && p[main] > p[2] + 40;
        }
    return double(n) / r.area();
}

// Question 1 answered right and wrong: the explanation's verdict and mark
// differ over most of their pictures.
TEST_P(QuizVerdict, ARightAndAWrongAnswerLookDifferent) {
    const QuizCase& c = GetParam();
    EXPECT_GT(share(explanation(c.language, true), explanation(c.language, false), c.where), 0.6)
        << c.name;
}

// The colours say it too: mostly green after a right answer, mostly red
// after a wrong one.
TEST_P(QuizVerdict, ARightAnswerShowsGreenAndAWrongOneRed) {
    const QuizCase& c = GetParam();
    EXPECT_GT(shareLedBy(explanation(c.language, true), c.where, 1), 0.6) << c.name << ", right";
    EXPECT_GT(shareLedBy(explanation(c.language, false), c.where, 0), 0.6) << c.name << ", wrong";
}

INSTANTIATE_TEST_SUITE_P(
    Explanation, QuizVerdict,
    testing::Values(QuizCase{"verdict_lang0", kVerdict, 0}, QuizCase{"verdict_lang1", kVerdict, 1},
                    QuizCase{"mark_lang0", kMark, 0}, QuizCase{"mark_lang1", kMark, 1}),
    [](const testing::TestParamInfo<QuizCase>& i) { return std::string(i.param.name); });

// A hovered answer lights up over most of its box, in both languages.
TEST(QuizAnswers, AHoveredAnswerDiffersFromItsNormalPictureOverMostOfItsBox) {
    for (int language : {0, 1})
        for (char letter : {'A', 'D'}) {
            Script s = quizQuestion1(language);
            s.move(512, answerY(letter));
            int hovered = s.next - 1;
            s.move(1010, 760);
            std::map<int, plat::Image> at = shots(s, {hovered, s.next});
            int top = answerY(letter) - 40;
            EXPECT_GT(share(at[hovered], at[s.next], {112, top, 912, top + 80}), 0.8)
                << "answer " << letter << ", language " << language;
        }
}

// Every score from 0 to 14 on the results page looks different from every
// other: questions 1 to k answered right, the rest wrong.
TEST(QuizScore, EveryScoreLooksDifferent) {
    const Rect number{462, 350, 562, 405};  // the box's upper part, where its number is
    std::vector<plat::Image> seen;
    for (int k = 0; k <= 14; ++k) {
        Script s = quizQuestion1(0);
        for (int q = 0; q < 14; ++q) s.click(512, answerY(q < k ? kKey[q] : 'D')).click(662, 720);
        seen.push_back(shot(s));
    }
    for (int a = 0; a < 15; ++a)
        for (int b = a + 1; b < 15; ++b)
            EXPECT_GT(share(seen[size_t(a)], seen[size_t(b)], number), 0.03)
                << "scores " << a << " and " << b;
}

// ---- the topic rooms' menus

struct MenuCase {
    const char* room;
    std::vector<int> clicks;  // x y pairs from the main menu
};
void PrintTo(const MenuCase& c, std::ostream* o) { *o << c.room; }

std::vector<int> topic(int building, int topicIndex) {
    return {470, 270, 150 + 240 * building, 300, 162 + 240 * topicIndex, 300};
}

const MenuCase kMenus[] = {
    {"r421_diagnosis", topic(1, 0)},
    {"r422_risk_factors", topic(1, 1)},
    {"r423_treatment", topic(1, 2)},
    {"r424_prevention", topic(1, 3)},
    {"r431_diagnosis", topic(2, 0)},
    {"r432_risk_factors", topic(2, 1)},
    {"r433_treatment", topic(2, 2)},
    {"r434_prevention", topic(2, 3)},
    {"r412_meat_inspection", {470, 270, 150, 300, 722, 320}},
};

class TopicMenuRows : public testing::TestWithParam<std::tuple<MenuCase, int>> {};

// The rows show their sections' numbers: no two rows look alike (row i is
// the band x 80 to 198, y 176 + 51 i to 225 + 51 i).
TEST_P(TopicMenuRows, EveryRowLooksDifferentFromEveryOther) {
    const auto& [c, language] = GetParam();
    Script s = fromTitle(language);
    for (size_t i = 0; i + 1 < c.clicks.size(); i += 2) s.click(c.clicks[i], c.clicks[i + 1]);
    plat::Image img = shot(s);
    int rows =
        built::spriteOf(std::string("o") + std::string(c.room).substr(1, 3) + "_menu").frames / 2;
    ASSERT_GE(rows, 2) << c.room;
    auto row = [](int i) { return Rect{80, 176 + 51 * i, 199, 226 + 51 * i}; };
    for (int a = 0; a < rows; ++a)
        for (int b = a + 1; b < rows; ++b)
            EXPECT_GT(differingRows(img, row(a), row(b)), 60)
                << c.room << " language " << language << ": rows " << a << " and " << b;
}

INSTANTIATE_TEST_SUITE_P(Rooms, TopicMenuRows,
                         testing::Combine(testing::ValuesIn(kMenus), testing::Values(0, 1)),
                         [](const testing::TestParamInfo<std::tuple<MenuCase, int>>& i) {
                             return std::string(std::get<0>(i.param).room) + "_lang" +
                                    std::to_string(std::get<1>(i.param));
                         });

// ---- the glossary

// On the last page, rows 8 and 9 add nothing to the picture: the screenshot
// is the same as one with those two rows taken away.
TEST(GlossaryLastPage, RowsEightAndNineDrawNothing) {
    for (int language : {0, 1}) {
        Script s = fromTitle(language).click(470, 270).click(870, 300).click(512, 360);
        for (int page = 1; page <= 8; ++page) s.click(281, 668);
        s.move(1010, 760);
        const Rect rows89{79, 583, 298, 685};
        hub::Scratch scratch;
        hub::writeFile(scratch.path("in.txt"), s.text);
        hub::EditedData without([](std::string text) {
            for (const char* id : {"100276", "100277"}) {
                std::string line = std::string("instance ") + id + " ox_glossary_menu_item";
                size_t at = text.find(line);
                size_t end = text.find('\n', at);
                text.insert(end, " visible 0");
            }
            return text;
        });
        std::vector<std::string> common = {"--headless", "--input", scratch.path("in.txt"),
                                           "--frames", std::to_string(s.next + 2)};
        auto run = [&](std::vector<std::string> args, const std::string& png) {
            args.insert(args.end(), common.begin(), common.end());
            args.push_back("--screenshot");
            args.push_back(std::to_string(s.next) + ":" + png);
            hub::Exec e = hub::runGame(args);
            EXPECT_EQ(e.code, 0) << e.err;
            return hub::readPng(png);
        };
        plat::Image shown = run({}, scratch.path("shown.png"));
        plat::Image away = run({"-game", without.gameFile()}, scratch.path("away.png"));
        EXPECT_EQ(hub::differing(shown, away, rows89.x1, rows89.y1, rows89.x2, rows89.y2), 0)
            << "language " << language;
    }
}

}  // namespace
