// Every text the learner reads, one table per edition (the Malay one in texts_ms.cpp, the
// English one in texts_en.cpp), each entry named by what it is. The screens take their words
// from texts(), the table of the edition chosen at start (pc::config().lang); the layout, the
// timing and the effects around a text are the screens' own and the same in every edition.
// The start-up lines on the text console are not here: they name the machine's facilities.
#pragma once

namespace zv {

// The number of lines typed across the menu's sphere, and the sizes of the quiz's tables.
inline constexpr int kMenuLines = 47;
inline constexpr int kQuizBankSize = 15;
inline constexpr int kCommentCount = 14;

// One question of the bank as the learner reads it: the question ('~' ends a line) and its
// four answers a to d. The keys and weights are the bank's own, shared by every edition.
struct QuestionText {
    const char* text;
    const char* answer[4];
};

struct Texts {
    // Printed on the text console before the graphics start.
    const char* prompt_enter;
    // Typed one at a time across the menu's sphere; the empty ones are pauses.
    const char* menu_line[kMenuLines];

    // The tutorial's captions, page by page, in the order they are shown, and the labels drawn
    // in the 5x5 font beside the diagrams.
    const char* page1_caption[5];
    const char* page1_label_body;
    const char* page1_label_field;
    const char* page1_label_distance;
    const char* page1_label_other;
    const char* page2_caption[6];
    const char* page2_label_body;
    const char* page2_label_other;
    const char* page3_caption[6];
    const char* page3_label_body;
    const char* page3_label_radius;
    const char* page3_label_inside;
    const char* page3_label_outside;
    const char* page4_caption[7];
    const char* page4_label_body;
    const char* page4_label_inner;
    const char* page4_label_outer;
    const char* page5_caption[2];
    const char* page5_label_graf_g;
    const char* page5_label_graf_v;
    const char* page6_caption[5];
    const char* page7_caption[4];
    const char* page8_caption[2];
    const char* page8_label_v;
    const char* page8_label_r;
    const char* page8_label_m2;
    const char* page9_caption[2];
    // The end page's closing line (44 full stops lead up to the words).
    const char* end_line;

    // The simulation: its title, the three readouts' labels (each followed by its value), the
    // start button's caption stopped and running, the other two buttons, the gravity prompt.
    const char* sim_title;
    const char* sim_readout_vx;
    const char* sim_readout_vy;
    const char* sim_readout_g;
    const char* sim_button_mula;
    const char* sim_button_running;
    const char* sim_button_reset;
    const char* sim_button_zelvora;
    const char* sim_prompt_gravity;

    // The quiz: the bank in its order, the letters on the balls, the verdicts, the results
    // screen's heading, the pass and fail words of the mark line (with their leading blanks),
    // the comment's label and the comments by weighted score.
    QuestionText quiz[kQuizBankSize];
    const char* quiz_letter[4];
    const char* quiz_verdict_right;
    const char* quiz_verdict_wrong;
    const char* quiz_results_heading;
    const char* quiz_mark_pass;
    const char* quiz_mark_fail;
    const char* quiz_results_comment_label;
    const char* quiz_comment[kCommentCount];

    // The exit dialog's title bar and question.
    const char* dialog_title;
    const char* dialog_question;
};

extern const Texts kTextsMs;
extern const Texts kTextsEn;

// The table of the edition chosen at start.
const Texts& texts();

} // namespace zv
