// The quiz as a player goes through it: every page in both languages, the
// answer key and the score, going back and answering again, the buttons that
// act while hidden and those that do not, and the way back to the room that
// opened the quiz.
#include <gtest/gtest.h>

#include <string>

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
    explicit Quiz(int lang, const std::string& from = "r304_school") : lang(lang) { enter(from); }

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

TEST(QuizPlay, AnswerPlacesMoveOnFromEveryPage) {
    Quiz q(0);
    q.answer('C');  // the intro page: to question 1, nothing recorded
    q.expectPage(1, kKey);
    EXPECT_EQ(q.answered(1), 0);
    q.answer('B');
    q.expectPage(2, kKey);
    q.answer('D');  // explanation 1: to question 2, nothing recorded
    q.expectPage(3, kKey);
    EXPECT_EQ(q.answered(1), 1);
    EXPECT_EQ(q.answered(2), 0);

    for (int k = 2; k <= 14; ++k) {
        q.answer(kKey[k - 1]);
        q.answer('A');
    }
    q.expectPage(29, kKey);
    // Past the results the screen stays; each extra step costs one previous.
    q.answer('A');
    q.answer('B');
    EXPECT_EQ(q.step(), 31);
    EXPECT_EQ(q.shownPage(), "Results");
    q.previous();
    EXPECT_EQ(q.step(), 30);
    EXPECT_EQ(q.shownPage(), "Results");
    q.g.layer("Results").visible = false;  // the next page set-up shows it again
    q.previous();
    q.expectPage(29, kKey);
    q.previous();
    q.expectPage(28, kKey);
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

TEST(QuizPlay, AnswersHoverOneFrameUpFromWhatThePageSet) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lang));
        Quiz q(lang);
        q.next();
        q.answer('A');
        q.next();  // question 2: answers at 28 lang + 2
        eng::Instance& b = q.g.inst(kAnswers[1]);
        const double cx = b.x + 400, cy = b.y + 40;
        q.g.move(cx, cy);
        EXPECT_EQ(b.imageIndex, 28 * lang + 3);
        q.g.move(10, 10);
        EXPECT_EQ(b.imageIndex, 28 * lang + 2);
        // The page set-up writes the normal frame under a resting pointer;
        // leaving then takes one away from it.
        q.g.move(cx, cy);
        q.g.release(cx, cy);  // question 2 answered: explanation 2
        q.g.release(cx, cy);  // the answer's place moves on: question 3
        EXPECT_EQ(b.imageIndex, 28 * lang + 4);
        q.g.move(10, 10);
        EXPECT_EQ(b.imageIndex, 28 * lang + 3);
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
