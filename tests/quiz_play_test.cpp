// The quiz as a player goes through it: every page in both languages, the
// answer key and the score, going back and answering again, the answers that
// act on question pages alone, their hover frames that follow the page, the
// buttons that act while hidden and those that do not, and the way back to
// the room that opened the quiz.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/village_fixture.h"

namespace {

using village_test::Game;
namespace var = game::var;

constexpr int kControl = 100441;
constexpr int kPrevious = 100438;
constexpr int kNext = 100440;
constexpr int kBack = 103004;
constexpr int kPrompt = 100453;
constexpr int kQuestion = 100452;
constexpr int kAnswers[] = {100448, 100449, 100450, 100451};  // A to D
constexpr int kExplanation = 100446;
constexpr int kVerdict = 100447;
constexpr int kMark = 100445;
constexpr int kScore = 100443;

const std::string kKey = "BBBAAABACAABAB";  // the right answer to questions 1 to 14
const char* const kPageLayers[] = {"Intro", "Quiz", "Explanation", "Results"};

const eng::VarId kAnswered[] = {var::quiz_question_1,  var::quiz_question_2,  var::quiz_question_3,
                                var::quiz_question_4,  var::quiz_question_5,  var::quiz_question_6,
                                var::quiz_question_7,  var::quiz_question_8,  var::quiz_question_9,
                                var::quiz_question_10, var::quiz_question_11, var::quiz_question_12,
                                var::quiz_question_13, var::quiz_question_14};

class Quiz {
public:
    // Enters the quiz from `from` in `lang` and runs its first frame.
    explicit Quiz(int lang, const std::string& from = "r304_school",
                  const std::string& gameFile = village_test::kGameFile)
        : g(gameFile), lang(lang) {
        enter(from);
    }

    void enter(const std::string& from) {
        g.engine().global()[var::previous_room] = g.roomIndex(from);
        g.enter("r_quiz", lang);
        g.frame();
    }

    double step() { return g.inst(kControl)[var::quiz_step].num(); }
    double answered(int k) { return g.inst(kControl)[kAnswered[k - 1]].num(); }
    double frame(int id) { return g.inst(id).imageIndex; }
    bool visible(int id) { return g.inst(id).visible; }
    // The page layer shown, or a note naming every shown one when not exactly one is.
    std::string shownPage() {
        std::string shown;
        for (const char* l : kPageLayers)
            if (g.shown(l)) shown += shown.empty() ? l : std::string(" and ") + l;
        return shown;
    }

    void answer(char letter) { g.clickOn(kAnswers[letter - 'A']); }
    void next() { g.clickOn(kNext); }
    void previous() { g.clickOn(kPrevious); }
    // Answers every question with the letter of `answers`, reading each
    // explanation, up to the results page.
    void play(const std::string& answers) {
        next();
        for (char a : answers) {
            answer(a);
            next();
        }
    }

    // From the intro page to `page`, answering question k with answers[k - 1].
    void goTo(int page, const std::string& answers) {
        if (page == 0) return;
        next();
        for (int k = 1; 2 * k - 1 < page; ++k) {
            answer(answers[k - 1]);
            if (2 * k < page) next();
        }
    }

    // What page `page` shows, given the last answers given (one letter per question).
    void expectPage(int page, const std::string& answers) {
        SCOPED_TRACE("page " + std::to_string(page) + " in language " + std::to_string(lang));
        EXPECT_EQ(step(), page);
        if (page == 0) {
            EXPECT_EQ(shownPage(), "Intro");
            EXPECT_FALSE(visible(kPrevious));
            EXPECT_TRUE(visible(kNext));
            EXPECT_FALSE(visible(kPrompt));
        } else if (page <= 28 && page % 2 == 1) {
            const int k = (page + 1) / 2;
            EXPECT_EQ(shownPage(), "Quiz");
            EXPECT_EQ(frame(kQuestion), 14 * lang + k - 1);
            for (int a : kAnswers) EXPECT_EQ(frame(a), 28 * lang + 2 * (k - 1)) << "answer " << a;
            EXPECT_TRUE(visible(kPrevious));
            EXPECT_FALSE(visible(kNext));
            EXPECT_TRUE(visible(kPrompt));
        } else if (page <= 28) {
            const int k = page / 2;
            const bool right = answers[k - 1] == kKey[k - 1];
            EXPECT_EQ(shownPage(), "Explanation");
            EXPECT_EQ(frame(kExplanation), 14 * lang + k - 1);
            EXPECT_EQ(frame(kMark), right ? 0 : 1);
            EXPECT_EQ(frame(kVerdict), 2 * lang + (right ? 0 : 1));
            EXPECT_TRUE(visible(kPrevious));
            EXPECT_TRUE(visible(kNext));
            EXPECT_FALSE(visible(kPrompt));
        } else {
            int right = 0;
            for (int k = 0; k < 14; ++k) right += answers[k] == kKey[k];
            EXPECT_EQ(shownPage(), "Results");
            EXPECT_EQ(g.inst(kControl)[var::correct_answers].num(), right);
            EXPECT_EQ(frame(kScore), right);
            EXPECT_TRUE(visible(kPrevious));
            EXPECT_FALSE(visible(kNext));
            EXPECT_FALSE(visible(kPrompt));
        }
    }

    Game g;
    int lang;
};

TEST(QuizPlay, EveryPageForwardAndBackInEitherLanguage) {
    const std::string answers = "BADCABCDCABDAB";
    for (int lang : {0, 1}) {
        Quiz q(lang);
        q.expectPage(0, answers);
        q.next();
        for (int k = 1; k <= 14; ++k) {
            q.expectPage(2 * k - 1, answers);
            q.answer(answers[k - 1]);
            q.expectPage(2 * k, answers);
            q.next();
        }
        q.expectPage(29, answers);
        for (int page = 28; page >= 0; --page) {
            q.previous();
            q.expectPage(page, answers);
        }
    }
}

TEST(QuizPlay, ScoreCountsTheAnswersThatMatchTheKey) {
    struct Round {
        std::string answers;
        int score;
    };
    const Round rounds[] = {
        {kKey, 14},
        {"DDDDDDDDDDDDDD", 0},
        {"AAAAAAAAAAAAAA", 7},
        {"BBBBBBBBBBBBBB", 6},
        {"CCCCCCCCCCCCCC", 1},
        {"BBBAAABACAABAA", 13},  // all but the last
    };
    for (int lang : {0, 1}) {
        for (const Round& r : rounds) {
            SCOPED_TRACE(r.answers + " in language " + std::to_string(lang));
            Quiz q(lang);
            q.play(r.answers);
            for (int k = 1; k <= 14; ++k)
                EXPECT_EQ(q.answered(k), r.answers[k - 1] == kKey[k - 1] ? 1 : 0)
                    << "question " << k;
            EXPECT_EQ(q.frame(kScore), r.score);
            q.expectPage(29, r.answers);
        }
    }
}

TEST(QuizPlay, AnsweringAgainReplacesTheEarlierAnswer) {
    Quiz q(1);
    q.play(kKey);
    q.expectPage(29, kKey);
    // Back to question 14, answer it wrongly: the explanation and the score follow.
    q.previous();
    q.previous();
    q.expectPage(27, kKey);
    std::string answers = kKey;
    answers[13] = 'C';
    q.answer('C');
    q.expectPage(28, answers);
    EXPECT_EQ(q.answered(14), 0);
    q.next();
    q.expectPage(29, answers);
    // And right again, from question 1's explanation backwards and forwards.
    for (int page = 29; page > 1; --page) q.previous();
    q.expectPage(1, answers);
    q.answer('D');
    answers[0] = 'D';
    q.expectPage(2, answers);
    q.next();
    q.expectPage(3, answers);
}

TEST(QuizPlay, HiddenNextAndPreviousDoNothing) {
    Quiz q(0);
    q.previous();  // on the intro page
    q.expectPage(0, kKey);
    q.next();
    q.next();  // on question 1
    q.expectPage(1, kKey);
    q.answer('B');
    q.next();
    q.next();  // on question 2
    q.expectPage(3, kKey);
    q.play(kKey.substr(1));
    q.expectPage(29, kKey);
    q.next();  // on the results page
    q.expectPage(29, kKey);
}

TEST(QuizPlay, AnswersDoNothingOffTheQuestionPages) {
    // Pages on which the four answers' places lie under the intro text, an
    // explanation or the score.
    const int pages[] = {0, 2, 14, 28, 29};
    const std::string answers = "ADCBABCDCABDAC";
    for (int lang : {0, 1}) {
        for (int page : pages) {
            Quiz q(lang);
            q.goTo(page, answers);
            q.expectPage(page, answers);
            std::vector<double> before;
            for (int k = 1; k <= 14; ++k) before.push_back(q.answered(k));
            for (char letter : {'A', 'B', 'C', 'D', 'B', 'B'}) {
                SCOPED_TRACE(std::string("answer ") + letter);
                q.answer(letter);
                q.expectPage(page, answers);
                for (int k = 1; k <= 14; ++k)
                    EXPECT_EQ(q.answered(k), before[k - 1]) << "question " << k;
            }
            // The buttons that are shown still move on from where the quiz stands.
            if (page != 0) {
                q.previous();
                q.expectPage(page - 1, answers);
            }
        }
    }
}

TEST(QuizPlay, ADoubleClickOnAnAnswerRecordsItAndStaysOnItsExplanation) {
    for (int lang : {0, 1}) {
        for (int k : {1, 7, 14}) {
            SCOPED_TRACE("question " + std::to_string(k) + " in language " + std::to_string(lang));
            Quiz q(lang);
            q.goTo(2 * k - 1, kKey);
            const char wrong = kKey[k - 1] == 'D' ? 'C' : 'D';
            std::string answers = kKey;
            answers[k - 1] = wrong;
            eng::Instance& a = q.g.inst(kAnswers[wrong - 'A']);
            const double cx = a.x + 400, cy = a.y + 40;
            q.g.click(cx, cy);
            q.g.click(cx, cy);
            q.expectPage(2 * k, answers);
            EXPECT_EQ(q.answered(k), 0);
        }
    }
}

TEST(QuizPlay, ADoubleClickOnTheBookStoresQuizButtonStaysOnTheIntro) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Game g;
        g.enter("r44_book_store", lang);
        const eng::Instance& button = g.only("o44_quiz");
        const double cx = button.x + 90, cy = button.y + 120;
        g.click(cx, cy);
        ASSERT_EQ(g.roomName(), "r_quiz");
        // The second click lands on answer B's place under the intro text.
        g.move(cx, cy);
        ASSERT_TRUE(g.inst(kAnswers[1]).mouseOver);
        g.click(cx, cy);
        EXPECT_EQ(g.inst(kControl)[var::quiz_step].num(), 0);
        EXPECT_TRUE(g.shown("Intro"));
        EXPECT_FALSE(g.shown("Quiz"));
        EXPECT_EQ(g.inst(kControl)[var::quiz_question_1].num(), 0);
    }
}

TEST(QuizPlay, TwoClicksOnTheScoreLeaveTheResultsOnePreviousAway) {
    for (int lang : {0, 1}) {
        Quiz q(lang);
        q.play(kKey);
        q.expectPage(29, kKey);
        eng::Instance& score = q.g.inst(kScore);
        q.g.click(score.x + 50, score.y + 50);
        q.g.click(score.x + 50, score.y + 50);
        q.expectPage(29, kKey);
        q.previous();
        q.expectPage(28, kKey);
    }
}

TEST(QuizPlay, EnteringShowsTheIntroAsPlacedUntilThePageChanges) {
    Quiz q(1);
    // The control lays nothing out while quiz_step stays 0.
    q.g.layer("Quiz").visible = true;
    q.g.frame();
    q.g.frame();
    EXPECT_TRUE(q.g.shown("Quiz"));
    EXPECT_TRUE(q.g.shown("Intro"));
    EXPECT_EQ(q.step(), 0);
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(q.answered(k), 0) << "question " << k;
    for (int a : kAnswers) EXPECT_EQ(q.frame(a), 28);
    // Back to the intro from question 1 lays it out.
    q.next();
    q.previous();
    q.expectPage(0, kKey);
}

TEST(QuizPlay, AnswersHoverOnTheFrameAboveThePagesNormalFrame) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Quiz q(lang);
        q.next();
        q.answer('A');
        q.next();  // question 2: answers at 28 lang + 2
        for (int id : kAnswers) {
            eng::Instance& a = q.g.inst(id);
            q.g.move(a.x + 400, a.y + 40);
            EXPECT_EQ(a.imageIndex, 28 * lang + 3) << "answer " << id;
            q.g.move(a.x + 10, a.y + 70);  // still over it
            EXPECT_EQ(a.imageIndex, 28 * lang + 3) << "answer " << id;
            q.g.move(10, 10);
            EXPECT_EQ(a.imageIndex, 28 * lang + 2) << "answer " << id;
        }
        // Answered while hovered: the explanation leaves the frames alone, and
        // leaving gives the normal frame of question 2 again.
        eng::Instance& b = q.g.inst(kAnswers[1]);
        q.g.move(b.x + 400, b.y + 40);
        q.g.release(b.x + 400, b.y + 40);
        q.expectPage(4, "AB");
        EXPECT_EQ(b.imageIndex, 28 * lang + 3);
        q.g.move(10, 10);
        EXPECT_EQ(b.imageIndex, 28 * lang + 2);
    }
}

// The page changes while the pointer rests on an answer: a copy of the game
// data whose next button lies on answer B, so that one click there is a
// click on both.
TEST(QuizPlay, AnswerHoverFramesFollowAPageChangedUnderThePointer) {
    const village_test::EditedData data(
        {{"instance 100440 ox_quiz_button_next layer \"Controls\" at 562 690",
          "instance 100440 ox_quiz_button_next layer \"Controls\" at 562 360"}});
    struct Case {
        int from;           // the page on which the pointer comes to rest on B
        int to;             // the page one click there leads to
        bool hoveredAfter;  // B still shows its hovered frame: the page set no answer frame
    };
    // Intro to question 1 (the next button), question 3 to its explanation
    // (answer B; next hidden), explanation 13 to question 14 (next; the
    // answer does nothing there).
    const Case cases[] = {{0, 1, false}, {5, 6, true}, {26, 27, false}};
    for (int lang : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("page " + std::to_string(c.from) + " in language " + std::to_string(lang));
            Quiz q(lang, "r304_school", data.gameFile());
            q.goTo(c.from, kKey);
            ASSERT_EQ(q.step(), c.from);
            eng::Instance& b = q.g.inst(kAnswers[1]);
            const double cx = 712, cy = 380;
            // What the page shown last set B to, as its even frame.
            const int question = c.from == 0 ? 1 : (c.from + 1) / 2;
            const double before = 28 * lang + 2 * (question - 1);
            q.g.move(10, 10);
            q.g.move(cx, cy);
            ASSERT_TRUE(b.mouseOver);
            ASSERT_TRUE(q.g.inst(kNext).mouseOver);
            EXPECT_EQ(b.imageIndex, before + 1);
            q.g.click(cx, cy);
            ASSERT_EQ(q.step(), c.to);
            const int k = (c.to + 1) / 2;  // the question the answers show now
            const double normal = 28 * lang + 2 * (k - 1);
            EXPECT_EQ(b.imageIndex, normal + (c.hoveredAfter ? 1 : 0));
            q.g.move(cx + 150, cy);  // still over it
            EXPECT_EQ(b.imageIndex, normal + (c.hoveredAfter ? 1 : 0));
            q.g.move(10, 10);
            EXPECT_EQ(b.imageIndex, normal);
            q.g.move(cx, cy);
            EXPECT_EQ(b.imageIndex, normal + 1);
            q.g.move(10, 10);
            EXPECT_EQ(b.imageIndex, normal);
        }
    }
}

TEST(QuizPlay, ButtonsShowTheirLanguageFrames) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Quiz q(lang);
        for (int id : {kNext, kBack}) {
            eng::Instance& b = q.g.inst(id);
            EXPECT_EQ(b.imageIndex, 2 * lang);
            q.g.move(b.x + 100, b.y + 30);
            EXPECT_EQ(b.imageIndex, 2 * lang + 1);
            q.g.move(512, 10);
            EXPECT_EQ(b.imageIndex, 2 * lang);
        }
        for (int id : {kPrompt, 103000, 103001, 103002, 103003})
            EXPECT_EQ(q.frame(id), lang) << "text " << id;
    }
}

TEST(QuizBack, LeavesForTheRoomThatOpenedItFromAnyPage) {
    struct Leave {
        const char* from;
        int page;
    };
    const Leave leaves[] = {
        {"r304_school", 0}, {"r44_book_store", 1}, {"r304_school", 2}, {"r44_book_store", 29}};
    for (const Leave& l : leaves) {
        SCOPED_TRACE(std::string(l.from) + ", page " + std::to_string(l.page));
        Quiz q(0, l.from);
        if (l.page > 0) q.next();
        if (l.page > 1) q.answer('B');
        if (l.page == 29) q.play(kKey.substr(1));
        ASSERT_EQ(q.step(), l.page);
        q.g.clickOn(kBack);
        EXPECT_EQ(q.g.roomName(), l.from);
    }
}

TEST(QuizBack, ActsWhileHiddenAndTheNextVisitStartsOver) {
    Quiz q(0);
    q.play("BBB");
    EXPECT_EQ(q.answered(3), 1);
    q.g.inst(kBack).visible = false;
    q.g.clickOn(kBack);
    ASSERT_EQ(q.g.roomName(), "r304_school");

    q.enter("r44_book_store");
    q.expectPage(0, kKey);
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(q.answered(k), 0) << "question " << k;
    q.g.clickOn(kBack);
    EXPECT_EQ(q.g.roomName(), "r44_book_store");
}

TEST(QuizBack, TheSchoolsDoorOpensTheQuizAndItsBackReturns) {
    Game g;
    g.enter("r304_school", 1);
    g.frame();
    g.clickOn(g.only("o34_quiz").id().v);
    ASSERT_EQ(g.roomName(), "r_quiz");
    g.frame();
    g.clickOn(kBack);
    EXPECT_EQ(g.roomName(), "r304_school");
}

}  // namespace
