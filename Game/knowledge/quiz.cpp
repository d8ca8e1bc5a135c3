// The quiz: an intro page, 14 questions of four answers each, after each
// question a page that explains it and tells whether the answer was right,
// and a results page with the score.
//
// The control keeps the page to show in `quiz_step` (0 intro, 2k - 1
// question k, 2k explanation k, 29 results) and sets that page up in its
// Step, once, in the frame in which `quiz_step` changes. On a question page
// the answer buttons record whether their answer was right and move on to
// its explanation; on every other page they do nothing. The next and
// previous buttons move one page while they are shown. The back button
// leaves for the room that opened the quiz from any page.
#include <cmath>

#include "Game/common/patterns.h"
#include "Game/knowledge/knowledge.h"

namespace game::knowledge {

namespace {
using eng::EventKind;
using namespace var;

constexpr int kQuestions = 14;
constexpr int kResultsPage = 2 * kQuestions + 1;

// Instances of the quiz room that the control and the buttons reach.
constexpr int kControl = 100441;
constexpr int kPrevious = 100438;
constexpr int kNext = 100440;
constexpr int kPrompt = 100453;
constexpr int kQuestionText = 100452;
constexpr int kAnswers[] = {100448, 100449, 100450, 100451};
constexpr int kExplanationText = 100446;
constexpr int kVerdict = 100447;
constexpr int kMark = 100445;
constexpr int kScore = 100443;

// Per question: 1 if its last answer was right, 0 if wrong or not given.
constexpr eng::VarId kAnswered[kQuestions] = {
    quiz_question_1,  quiz_question_2,  quiz_question_3,  quiz_question_4,  quiz_question_5,
    quiz_question_6,  quiz_question_7,  quiz_question_8,  quiz_question_9,  quiz_question_10,
    quiz_question_11, quiz_question_12, quiz_question_13, quiz_question_14,
};

// The right answer to questions 1 to 14.
constexpr char kAnswerKey[kQuestions + 1] = "BBBAAABACAABAB";

// An answer button's letter.
struct Answer {
    char letter;
};
const Answer kA{'A'}, kB{'B'}, kC{'C'}, kD{'D'};

// ---- the pages: each shows its own layer, hides the other three and sets
// the buttons and frames it needs

void introPage() {
    layer_set_visible("Intro", true);
    layer_set_visible("Quiz", false);
    inst(kPrevious)[visible] = 0;
    inst(kNext)[visible] = 1;
    inst(kPrompt)[visible] = 0;
    layer_set_visible("Explanation", false);
    layer_set_visible("Results", false);
}

void questionPage(int k, const Value& lang) {
    layer_set_visible("Intro", false);
    layer_set_visible("Quiz", true);
    inst(kQuestionText)[image_index] = lang * 14 + (k - 1);
    for (int answer : kAnswers) inst(answer)[image_index] = lang * 28 + 2 * (k - 1);
    inst(kPrevious)[visible] = 1;
    inst(kNext)[visible] = 0;
    inst(kPrompt)[visible] = 1;
    layer_set_visible("Explanation", false);
    layer_set_visible("Results", false);
}

void explanationPage(Instance& control, int k, const Value& lang) {
    layer_set_visible("Intro", false);
    layer_set_visible("Quiz", false);
    inst(kPrevious)[visible] = 1;
    inst(kNext)[visible] = 1;
    inst(kPrompt)[visible] = 0;
    layer_set_visible("Explanation", true);
    inst(kExplanationText)[image_index] = lang * 14 + (k - 1);
    if (control[kAnswered[k - 1]] == 1) {
        inst(kMark)[image_index] = 0;
        inst(kVerdict)[image_index] = lang * 2;
    } else {
        inst(kMark)[image_index] = 1;
        inst(kVerdict)[image_index] = lang * 2 + 1;
    }
    layer_set_visible("Results", false);
}

// Leaves the previous button and the prompt as the last explanation left them.
void resultsPage(Instance& control) {
    layer_set_visible("Intro", false);
    layer_set_visible("Quiz", false);
    layer_set_visible("Explanation", false);
    layer_set_visible("Results", true);
    inst(kNext)[visible] = 0;
    control[correct_answers] = 0;
    for (eng::VarId answered : kAnswered)
        if (control[answered] == 1) control[correct_answers] += 1;
    inst(kScore)[image_index] = control[correct_answers];
}

// ---- the control

void controlPreCreate(Instance& self, Instance& other) {
    event_inherited(self, other);
    self[quiz_step] = 0;
}

void controlCreate(Instance& self, Instance&) {
    self[quiz_step] = 0;
    self[quiz_prev_step] = 0;
    for (eng::VarId answered : kAnswered) self[answered] = 0;
}

// A value of quiz_step that is no page sets nothing up.
void controlStep(Instance& self, Instance&) {
    if (self[quiz_step] == self[quiz_prev_step]) return;
    self[quiz_prev_step] = self[quiz_step];
    const Value step = self[quiz_step];
    const Value lang = global(current_language);
    if (step == 0) introPage();
    for (int k = 1; k <= kQuestions; ++k) {
        if (step == 2 * k - 1) questionPage(k, lang);
        if (step == 2 * k) explanationPage(self, k, lang);
    }
    if (step == kResultsPage) resultsPage(self);
}

// ---- the buttons

void answerCreate(Instance& self, Instance&) { self[image_index] = global(current_language) * 28; }

// An answer's normal frame on the page shown: the even frame at or below the
// one it shows, whichever of its two frames that is. Hovering never reaches
// a frame of another question or language, even when the page changes under
// a resting pointer.
Value normalFrame(Instance& self) {
    return self[image_index] - std::fmod(self[image_index].num(), 2);
}
void answerEnter(Instance& self, Instance&) { self[image_index] = normalFrame(self) + 1; }
void answerLeave(Instance& self, Instance&) { self[image_index] = normalFrame(self); }

// On a question page: records whether this is the right answer to it and
// moves on to its explanation. On every other page the answers' places lie
// under the intro, the explanation or the score and do nothing.
void answerReleased(Instance& self, Instance&) {
    Instance& control = inst(kControl);
    const char letter = member<Answer>(self).letter;
    for (int k = 1; k <= kQuestions; ++k) {
        if (control[quiz_step] == 2 * k - 1) {
            control[kAnswered[k - 1]] = kAnswerKey[k - 1] == letter ? 1 : 0;
            control[quiz_step] = control[quiz_step] + 1;
            return;
        }
    }
}

void nextReleased(Instance& self, Instance&) {
    if (self[visible]) inst(kControl)[quiz_step] = inst(kControl)[quiz_step] + 1;
}

void previousReleased(Instance& self, Instance&) {
    if (self[visible]) inst(kControl)[quiz_step] = inst(kControl)[quiz_step] - 1;
}

void backReleased(Instance&, Instance&) { room_goto(global(previous_room)); }

ObjectDecl answer(const char* name, int index, const Answer& letter) {
    ObjectDecl d = pattern::plain(name, index);
    d.member = &letter;
    d.events.push_back({EventKind::Create, 0, answerCreate});
    d.events.push_back({EventKind::MouseEnter, 0, answerEnter});
    d.events.push_back({EventKind::MouseLeave, 0, answerLeave});
    d.events.push_back({EventKind::MouseLeftReleased, 0, answerReleased});
    return d;
}

}  // namespace

void addQuiz(std::vector<ObjectDecl>& out, std::vector<RoomCodeDecl>&) {
    ObjectDecl control = pattern::plain("ox_quiz_control", 218);
    pattern::with(control, EventKind::PreCreate, controlPreCreate);
    pattern::with(control, EventKind::Create, controlCreate);
    out.push_back(pattern::with(control, EventKind::Step, controlStep));

    out.push_back(pattern::languageText("ox_quiz_header", 219));
    out.push_back(pattern::languageText("ox_quiz_intro", 220));
    out.push_back(pattern::plain("ox_quiz_questions", 221));
    out.push_back(answer("ox_quiz_answers_a", 222, kA));
    out.push_back(answer("ox_quiz_answers_b", 223, kB));
    out.push_back(answer("ox_quiz_answers_c", 224, kC));
    out.push_back(answer("ox_quiz_answers_d", 225, kD));
    out.push_back(pattern::languageText("ox_quiz_click_on_answer", 226));
    out.push_back(pattern::plain("ox_quiz_explanations", 227));
    out.push_back(pattern::plain("ox_quiz_correct_wrong", 228));
    out.push_back(pattern::plain("ox_quiz_checkmark", 229));
    out.push_back(pattern::languageText("ox_quiz_you_answered", 230));
    out.push_back(pattern::plain("ox_quiz_numbers", 231));
    out.push_back(pattern::languageText("ox_quiz_questions_correctly", 232));
    out.push_back(pattern::languageButton("ox_quiz_button_previous", 233, previousReleased));
    out.push_back(pattern::languageButton("ox_quiz_button_next", 234, nextReleased));
    out.push_back(pattern::languageButton("ox_quiz_button_back", 235, backReleased));
}

}  // namespace game::knowledge
