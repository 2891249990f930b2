// Every English text drawn with the program's own fonts where the screens draw it, and held to
// the room the layout gives it: the screen from where it starts, the frame of its button or
// entry, the dialog's title bar and panel, the space left of the answer balls, the graph under
// it, or the width of its Malay twin for the labels that move with their diagrams.
#include <gtest/gtest.h>

#include <string>

#include "fonts.h"
#include "images.h"
#include "myobj.h"
#include "support/fixture.h"
#include "texts.h"

namespace zv::test {
namespace {

// Where the drawn pixels lie (x1 < x0 when nothing was drawn).
struct Ink {
    int x0 = 640, y0 = 400, x1 = -1, y1 = -1;
};

Ink ink() {
    Ink k;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            if (vpixel(x, y)) {
                k.x0 = std::min(k.x0, x);
                k.x1 = std::max(k.x1, x);
                k.y0 = std::min(k.y0, y);
                k.y1 = std::max(k.y1, y);
            }
    return k;
}

Ink dots(const std::string& s, int x, int y) {
    _flush_virtual(0);
    _print(s.c_str(), int16_t(x), int16_t(y), 255);
    return ink();
}

Ink caption(const char* s, int x, int y) {
    _flush_virtual(0);
    _putstr(s, x, y);
    return ink();
}

class EnglishFit : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        if (HasFatalFailure()) return;
        pc::config().data_dir = ZV_DATA_DIR;
        pc::config().lang = pc::Lang::en;
        // In the order start-up loads them (the fonts after the pictures).
        ASSERT_EQ(_load_myobj(), 1) << load_error();
        ASSERT_EQ(_init_fonts(), 1) << load_error();
    }

    // The text's ink must lie within columns left..right (and be there at all).
    static void within(const Ink& k, int left, int right, const std::string& what) {
        EXPECT_LE(k.x0, k.x1) << what << ": nothing drawn";
        EXPECT_GE(k.x0, left) << what;
        EXPECT_LE(k.x1, right) << what << ": runs to x " << k.x1 << ", past " << right;
    }

    const Texts& en = kTextsEn;
    const Texts& ms = kTextsMs;
};

TEST_F(EnglishFit, CaptionsAndTitlesStayOnTheScreenAboveTheDiagrams) {
    const auto page = [&](const char* const* caps, int n, int p) {
        for (int i = 0; i < n; ++i) {
            const Ink k = caption(caps[i], 10, 10);
            within(k, 10, 639, "page " + std::to_string(p) + " caption " + std::to_string(i + 1));
            // Rows 10 to 29 hold no diagram on any page.
            EXPECT_LE(k.y1, 29) << caps[i];
        }
    };
    page(en.page1_caption, 5, 1);
    page(en.page2_caption, 6, 2);
    page(en.page3_caption, 6, 3);
    page(en.page4_caption, 7, 4);
    page(en.page5_caption, 2, 5);
    page(en.page6_caption, 5, 6);
    page(en.page7_caption, 4, 7);
    page(en.page8_caption, 2, 8);
    page(en.page9_caption, 2, 9);
    page(&en.end_line, 1, 10);
    within(caption(en.sim_title, 140, 10), 140, 639, "simulation title");
}

TEST_F(EnglishFit, MenuLinesStayOnTheScreenCentredOn380) {
    for (int i = 0; i < kMenuLines; ++i) {
        const std::string s = en.menu_line[i];
        if (s.empty()) continue;
        within(dots(s, 380 - 6 * int(s.size()) / 2, 110), 0, 639, "menu line " + s);
    }
}

TEST_F(EnglishFit, TheSimulationsWordsStayInTheirFrames) {
    // The readouts: the label, then a value of at most 9 characters; their colons in one column.
    const char* readouts[3] = {en.sim_readout_vx, en.sim_readout_vy, en.sim_readout_g};
    const size_t colon = std::string(readouts[0]).find(':');
    for (const char* r : readouts) {
        within(dots(std::string(r) + "-12345.67", 10, 50), 10, 639, r);
        EXPECT_EQ(std::string(r).find(':'), colon) << r;
    }
    // The buttons' frames: start (320..349), reset (354..390), gravity (268..315).
    within(dots(en.sim_button_mula, 323, 380), 321, 348, en.sim_button_mula);
    within(dots(en.sim_button_running, 323, 380), 321, 348, en.sim_button_running);
    within(dots(en.sim_button_reset, 358, 380), 355, 389, en.sim_button_reset);
    within(dots(en.sim_button_zelvora, 272, 380), 269, 314, en.sim_button_zelvora);
    // The gravity entry's frame, 20..160.
    within(dots(en.sim_prompt_gravity, 25, 155), 21, 159, en.sim_prompt_gravity);
}

TEST_F(EnglishFit, TheQuizStaysOnTheScreenAndLeftOfItsBalls) {
    for (int n = 0; n < kQuizBankSize; ++n) {
        const std::string q = en.quiz[n].text, qm = ms.quiz[n].text;
        EXPECT_EQ(std::count(q.begin(), q.end(), '~'), std::count(qm.begin(), qm.end(), '~'))
            << "question " << n << " has another number of lines than its Malay twin";
        size_t start = 0;
        while (true) {
            const size_t end = q.find('~', start);
            const std::string line = q.substr(start, end == std::string::npos ? end : end - start);
            within(dots(line, 100, 150), 100, 639, "question " + std::to_string(n));
            // The cursor, 5 pixels wide: after the last character while the line is typed, one
            // column further while a line break pauses the typing.
            const int cursor = 100 + 6 * int(line.size()) + (end == std::string::npos ? 0 : 6);
            EXPECT_LE(cursor + 4, 639) << "question " << n << ": no room for the cursor";
            if (end == std::string::npos) break;
            start = end + 1;
        }
        for (const char* a : en.quiz[n].answer) within(dots(a, 190, 178), 190, 639, a);
    }
    const int ball_w = img_w(_img_cball);
    ASSERT_GT(ball_w, 0);
    const int ball_left = 170 - ball_w / 2;
    for (const char* l : en.quiz_letter)
        within(dots(l, 168, 178), ball_left, ball_left + ball_w - 1, l);
    within(dots(en.quiz_verdict_right, 120, 178), 120, ball_left - 1, en.quiz_verdict_right);
    within(dots(en.quiz_verdict_wrong, 120, 178), 120, ball_left - 1, en.quiz_verdict_wrong);
    within(dots(en.quiz_results_heading, 150, 100), 150, 639, en.quiz_results_heading);
    within(dots(en.quiz_results_comment_label, 150, 140), 150, 639, "comment label");
    within(dots(std::string("100 %") + en.quiz_mark_pass, 160, 115), 160, 639, "mark, pass");
    within(dots(std::string("100 %") + en.quiz_mark_fail, 160, 115), 160, 639, "mark, fail");
    for (const char* c : en.quiz_comment) within(dots(c, 160, 147), 160, 639, c);
}

TEST_F(EnglishFit, TheExitDialogsWordsStayInItsPanel) {
    // Open, the panel stands at x 200: its title bar spans 205..490, its rule 208..487.
    within(dots(en.dialog_title, 215, 146), 205, 490, en.dialog_title);
    within(dots(en.dialog_question, 207, 160), 207, 487, en.dialog_question);
}

TEST_F(EnglishFit, LabelsAreNoWiderThanTheirMalayTwinsOrTheirGraphs) {
    const struct {
        const char* en;
        const char* ms;
    } twins[] = {
        {en.page1_label_body, ms.page1_label_body},
        {en.page1_label_field, ms.page1_label_field},
        {en.page1_label_distance, ms.page1_label_distance},
        {en.page1_label_other, ms.page1_label_other},
        {en.page2_label_body, ms.page2_label_body},
        {en.page2_label_other, ms.page2_label_other},
        {en.page3_label_body, ms.page3_label_body},
        {en.page3_label_radius, ms.page3_label_radius},
        {en.page3_label_inside, ms.page3_label_inside},
        {en.page3_label_outside, ms.page3_label_outside},
        {en.page4_label_body, ms.page4_label_body},
        {en.page4_label_inner, ms.page4_label_inner},
        {en.page4_label_outer, ms.page4_label_outer},
        {en.page8_label_v, ms.page8_label_v},
        {en.page8_label_r, ms.page8_label_r},
        {en.page8_label_m2, ms.page8_label_m2},
    };
    for (const auto& t : twins) {
        const Ink e = dots(t.en, 200, 200), m = dots(t.ms, 200, 200);
        EXPECT_LE(e.x1 - e.x0, m.x1 - m.x0) << t.en << " is wider than " << t.ms;
    }
    // Page 5's labels stand over their graphs.
    within(dots(en.page5_label_graf_g, 10, 70), 10, 10 + img_w(_img_grafg) - 1,
           en.page5_label_graf_g);
    within(dots(en.page5_label_graf_v, 305, 70), 305, 305 + img_w(_img_grafv1) - 1,
           en.page5_label_graf_v);
}

} // namespace
} // namespace zv::test
