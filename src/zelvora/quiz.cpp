#include "quiz.h"

#include <cstdio>

#include "app.h"
#include "buttons.h"
#include "effects.h"
#include "fonts.h"
#include "grafik.h"
#include "menu.h"
#include "mouse.h"
#include "myobj.h"
#include "pc.h"
#include "random.h"
#include "store.h"
#include "text.h"
#include "texts.h"

namespace zv {

// Two keys differ from the bank as it first shipped, which taught wrong physics there: question
// 3's right answer is b, 1.635 (the moon's gravity is a sixth of the earth's, 9.81 / 6; the bank
// took 1.763), and question 14's answer a reads 3.0 x 10^8, sqrt(2GM / r) for its black hole, the
// speed of light (the bank printed 8.0 x 10^8, faster than light, and took it for right).
// The bank's keys and weights are shared by every edition; the words of each question come from
// the edition's table (_load_bank).
_soalan_tag soalan[15] = {
    {{}, {}, {}, {}, {}, 2, 0, 1}, // 0
    {{}, {}, {}, {}, {}, 3, 0, 3}, // 1
    {{}, {}, {}, {}, {}, 3, 0, 1}, // 2
    {{}, {}, {}, {}, {}, 1, 0, 2}, // 3
    {{}, {}, {}, {}, {}, 2, 0, 2}, // 4
    {{}, {}, {}, {}, {}, 3, 0, 1}, // 5
    {{}, {}, {}, {}, {}, 2, 0, 3}, // 6
    {{}, {}, {}, {}, {}, 1, 0, 2}, // 7
    {{}, {}, {}, {}, {}, 1, 0, 3}, // 8
    {{}, {}, {}, {}, {}, 1, 0, 1}, // 9
    {{}, {}, {}, {}, {}, 3, 0, 1}, // 10
    {{}, {}, {}, {}, {}, 0, 0, 1}, // 11
    {{}, {}, {}, {}, {}, 2, 0, 3}, // 12
    {{}, {}, {}, {}, {}, 2, 0, 1}, // 13
    {{}, {}, {}, {}, {}, 0, 0, 2}, // 14
};

namespace {

constexpr int kQuestions = kQuizBankSize;
constexpr int kPerRun = 5;
// Colours: labels and answer letters, a letter under the pointer, answer texts, pass, fail, and
// the comment.
constexpr char kLabel = quiz_state::label_colour, kLetterLit = char(191);
constexpr unsigned char kAnswer = 188, kPass = 239,
                        kFail = static_cast<unsigned char>(quiz_state::fail_colour), kComment = 139;
// The answers stand one under another, 30 rows apart, with their balls centred on x 170.
constexpr int kBallX = 170, kFirstRow = 180, kRowStep = 30;

// The comments by weighted score (texts().quiz_comment). The highest score reachable is 14 (the
// four questions of weight 3 and one of weight 2, all right); it shares the top comment.
constexpr int kKomenCount = kCommentCount;

quiz_state quiz_st;

// The four answers' balls, the colours of their letters, and their texts, a to d.
int quiz_state::*const kBalls[4] = {&quiz_state::img_a, &quiz_state::img_b, &quiz_state::img_c,
                                    &quiz_state::img_d};
char quiz_state::*const kLetterColours[4] = {&quiz_state::c1, &quiz_state::c2, &quiz_state::c3,
                                             &quiz_state::c4};
char (_soalan_tag::*const kAnswers[4])[50] = {&_soalan_tag::a, &_soalan_tag::b, &_soalan_tag::c,
                                              &_soalan_tag::d};

int& ball(int m) {
    return quiz_st.*kBalls[m];
}

char& letter_colour(int m) {
    return quiz_st.*kLetterColours[m];
}

const char* answer_text(const _soalan_tag& q, int m) {
    return q.*kAnswers[m];
}

// The next question: one not yet shown since the bank was last used up.
void draw_question() {
    bool all = true;
    for (const auto& q : soalan) all = all && q.lawat;
    if (all)
        for (auto& q : soalan) q.lawat = 0;
    do {
        quiz_st.nombor = random(kQuestions);
    } while (soalan[quiz_st.nombor].lawat);
    quiz_st.jumlah++;
    _new_text = 1;
    quiz_st.jawab = 0;
    for (int m = 0; m < 4; m++) {
        ball(m) = _img_cball;
        letter_colour(m) = kLabel;
    }
    quiz_st.k = 1;
}

// One frame of the current question: typed out first, then its answers; a click on a ball
// answers it, once.
void question_step() {
    _soalan_tag& q = soalan[quiz_st.nombor];
    if (!_printquestion(q.text)) return;
    q.lawat = 1;
    const int w = img_w(static_cast<unsigned>(quiz_st.img_a)) >> 1;

    for (int m = 0; m < 4; m++) {
        const int y = kFirstRow + kRowStep * m;
        _put_img_center(static_cast<unsigned>(ball(m)), kBallX, y);
        _print(texts().quiz_letter[m], 168, static_cast<int16_t>(y - 2),
               static_cast<unsigned char>(letter_colour(m)));
        _print(answer_text(q, m), 190, static_cast<int16_t>(y - 2), kAnswer);
    }

    if (quiz_st.jawab) {
        if (quiz_st.betul)
            _print(texts().quiz_verdict_right, 120, static_cast<int16_t>(quiz_st.y2), kPass);
        else
            _print(texts().quiz_verdict_wrong, 120, static_cast<int16_t>(quiz_st.y2), kFail);
        if (_wait3(180)) quiz_st.k = 0;
    }

    for (int m = 0; m < 4; m++) {
        const int y = kFirstRow + kRowStep * m;
        if (isinobj(_mx, _my, kBallX - w, y - w, static_cast<unsigned>(quiz_st.img_a))) {
            letter_colour(m) = kLetterLit;
            if (_mb == 1 && quiz_st.jawab == 0) {
                if (m == q.jawapan) {
                    ball(m) = _img_gball;
                    quiz_st.markah++;
                    quiz_st.penilaian += q.pts;
                    quiz_st.betul = 1;
                } else {
                    ball(m) = _img_rball;
                    quiz_st.betul = 0;
                }
                quiz_st.y2 = y - 2;
                quiz_st.jawab = 1;
            }
        } else {
            letter_colour(m) = kLabel;
        }
    }
}

// The run's mark in percent: 0, 20, 40, 60, 80 or 100.
double mark_percent() {
    return quiz_st.markah / 5.0 * 100;
}

void results() {
    const double result = mark_percent();
    _print(texts().quiz_results_heading, 150, 100, static_cast<unsigned char>(kLabel));
    const bool lulus = _lulus(result) != 0;
    quiz_st.c5 = static_cast<char>(lulus ? kPass : kFail);
    std::snprintf(app.ss, sizeof app.ss, "%d %%%s", static_cast<int>(result),
                  lulus ? texts().quiz_mark_pass : texts().quiz_mark_fail);
    _print(app.ss, 160, 115, static_cast<unsigned char>(quiz_st.c5));
    _print(texts().quiz_results_comment_label, 150, 140, static_cast<unsigned char>(kLabel));
    _print(_komen(quiz_st.penilaian), 160, 147, kComment);
}

// The fifth verdict has been shown: the results come from the next frame on. The platform
// hears of the run's mark and verdict now, once a run, whatever the learner does next.
void finish_run() {
    quiz_st.selesai = 1;
    const double result = mark_percent();
    pc::quiz_result(static_cast<int>(result), _lulus(result) != 0);
}

} // namespace

const quiz_state& latihan_state() {
    return quiz_st;
}

int _lulus(double result) {
    return result >= 40 ? 1 : 0;
}

const char* _komen(int penilaian) {
    if (penilaian < 0) penilaian = 0;
    if (penilaian >= kKomenCount) penilaian = kKomenCount - 1;
    return texts().quiz_comment[penilaian];
}

int _printquestion(const char* s) {
    return _pslow(s, 100);
}

int _goto_latihan() {
    // Entry: the menu fades out over 64 frames while it goes on drawing; a new run starts. On
    // the last of these frames the screen is handed over blank.
    if (_myblend > 0) {
        quiz_st.markah = quiz_st.jumlah = quiz_st.jawab = quiz_st.penilaian = quiz_st.k = 0;
        quiz_st.selesai = 0;
        _fade_menu_out();
        return 0;
    }

    _main_button();

    // Fade-in over 63 frames (levels 0 to 62), with nothing but the main button on the screen.
    if (_fade_activity_in(_blend_4)) return 0;

    // The generator starts from the clock's second on every frame, so the questions drawn
    // depend on the second in which each is drawn.
    srand_(static_cast<uint32_t>(pc::unix_time()));

    if (_doneswitchfadeout) return 0;

    if (!quiz_st.selesai) {
        if (quiz_st.k == 0) {
            // After the fifth verdict one empty frame, then the results.
            if (quiz_st.jumlah < kPerRun)
                draw_question();
            else
                finish_run();
        } else {
            question_step();
        }
    } else {
        results();
    }
    return 0;
}

namespace {

void fill_bank(const Texts& t) {
    for (int n = 0; n < kQuestions; n++) {
        _soalan_tag& q = soalan[n];
        std::snprintf(q.text, sizeof q.text, "%s", t.quiz[n].text);
        for (int m = 0; m < 4; m++)
            std::snprintf(q.*kAnswers[m], sizeof(q.*kAnswers[m]), "%s", t.quiz[n].answer[m]);
    }
}

// The process starts with the bank in the default edition's words (the table is constant data,
// ready before any code runs); start-up loads the edition chosen.
[[maybe_unused]] const bool bank_filled = (fill_bank(kTextsMs), true);

} // namespace

void _load_bank() {
    fill_bank(texts());
}

void reset_quiz() {
    quiz_st = {};
    for (auto& q : soalan) q.lawat = 0;
    _load_bank();
}

} // namespace zv
