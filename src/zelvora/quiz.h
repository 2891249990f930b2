// The quiz: five questions drawn at random from a bank of fifteen, each typed out like a
// teletype and answered by clicking one of four balls; then the mark as a percentage, pass or
// fail, and a comment chosen by the weighted score. _goto_latihan() is one frame of the screen;
// the frame loop calls it while _latihan is set.
#pragma once

namespace zv {

// One question of the bank (459 bytes, no padding).
struct _soalan_tag {
    char text[256]; // '~' ends a line
    char a[50], b[50], c[50], d[50];
    char jawapan;    // the right answer: 0 a, 1 b, 2 c, 3 d
    char lawat;      // 1 once the question has been shown
    signed char pts; // weight, 1 to 3
};
static_assert(sizeof(_soalan_tag) == 459);

// The bank. Only lawat changes while the program runs; it lives as long as the process, so
// successive runs go through the whole bank before a question comes again.
extern _soalan_tag soalan[15];

// Writes the questions and answers of the edition's table into the bank (its keys, weights and
// lawat marks stay as they are). Start-up and reset_quiz() call it.
void _load_bank();

// One frame of the quiz; always returns 0.
int _goto_latihan();

// Types a question from x = 100; nonzero once it is all out.
int _printquestion(const char* s);

// The verdict for a mark in percent: 1 (pass) from 40 % up, else 0 (fail). Two right answers
// out of five pass.
int _lulus(double result);

// The comment for a weighted score (the sum of the weights of the questions answered right).
// Scores above the table's last entry take its comment.
const char* _komen(int penilaian);

// The run's progress, for inspection.
struct quiz_state {
    // Colours the statics start with: the answer letters unlit, the verdict as a fail.
    static constexpr char label_colour = char(186), fail_colour = char(174);

    int markah = 0;    // right answers so far
    int penilaian = 0; // weighted score: the sum of the weights of the right answers
    int jumlah = 0;    // questions asked so far
    int nombor = 0;    // the question shown, an index into the bank
    int k = 0;         // the question has been drawn from the bank
    int jawab = 0;     // the question shown has been answered
    int betul = 0;     // the answer given was right
    int img_a = 0, img_b = 0, img_c = 0, img_d = 0; // the four answer balls' pictures
    char c1 = label_colour, c2 = label_colour, c3 = label_colour, c4 = label_colour; // letters
    char c5 = fail_colour; // the verdict's colour
    int y2 = 0;            // row of the verdict beside the chosen ball
    int selesai = 0;       // the five questions are done: the results are shown
};
const quiz_state& latihan_state();

// Returns the run's statics and every lawat mark to their start values.
void reset_quiz();

} // namespace zv
