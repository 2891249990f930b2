// The quiz as a learner takes it, frame by frame on the machine of the test fixtures, held to
// one edition's golden table: the question typed out, the four answers beside their balls and
// the letters on them, the right ball taken from the table, the verdict beside the answer, and
// the results (mark, pass or fail, comment) after five questions. The Malay and the English
// quiz tests are this one fixture given their edition and its table.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app.h"
#include "effects.h"
#include "fonts.h"
#include "images.h"
#include "pc.h"
#include "quiz.h"
#include "support/drawn.h"
#include "support/fixture.h"
#include "support/golden_types.h"

namespace zv::test {

class QuizDriver : public MachineTest {
  protected:
    // The answers' lines, their balls centred on x 170.
    static constexpr int kRow0 = 180, kRowStep = 30, kBallX = 170, kBall = 16;

    QuizDriver(pc::Lang lang, const golden_types::QuizTable& table) : lang_(lang), table_(table) {}

    void SetUp() override {
        MachineTest::SetUp();
        if (HasFatalFailure()) return;
        pc::config().lang = lang_;
        _load_bank(); // in the edition's words
        make_picture(_img_cball, kBall, kBall);
        make_picture(_img_gball, kBall, kBall);
        make_picture(_img_rball, kBall, kBall);
        make_picture(_img_main_off, 60, 20);
        make_picture(_img_main_on, 60, 20);
        _options = 0;
        _latihan = 1;
    }

    static void frame() {
        _flush_virtual(0);
        _goto_latihan();
    }

    template <class P> static bool frames_until(P pred, int limit = 5000) {
        return zv::test::frames_until(frame, pred, limit);
    }

    // A new run, as the menu starts one: the last frame of the menu's fade-out, then the quiz's
    // own fade-in.
    static void start_run() {
        _myblend = 1;
        frame();
    }

    static std::vector<uint8_t> answers_area() {
        return area(186, kRow0 - 4, 639, kRow0 + 3 * kRowStep + 4);
    }
    static std::vector<uint8_t> letters_area() {
        return area(160, kRow0 - 4, 176, kRow0 + 3 * kRowStep + 4);
    }

    // The question's four answers as the dot font draws them at x 190 in colour 188.
    static std::vector<uint8_t> answers_as_drawn(const golden_types::Question& q) {
        _flush_virtual(0);
        for (int m = 0; m < 4; ++m) {
            const std::string s(q.answers[size_t(m)]);
            _print(s.c_str(), 190, int16_t(kRow0 + kRowStep * m - 2), 188);
        }
        return answers_area();
    }

    // The letters on the balls (pictures of colour colour_of(_img_cball) here), in the dot font
    // at x 168 in colour 186.
    std::vector<uint8_t> letters_as_drawn() const {
        _flush_virtual(0);
        for (int m = 0; m < 4; ++m) {
            const int y = kRow0 + kRowStep * m;
            _put_img_center(_img_cball, kBallX, int16_t(y));
            const std::string s(table_.words.letters[size_t(m)]);
            _print(s.c_str(), 168, int16_t(y - 2), 186);
        }
        return letters_area();
    }

    // The question as the teletype leaves it once it is out: its lines in the dot font from
    // x 100 in colour 186, the last on row 150 and each earlier one 9 rows above the next. The
    // blinking cursor's cell after the last character is left out (cleared in both).
    static std::vector<uint8_t> question_area() { return area(0, 120, 639, 160); }
    static std::vector<uint8_t> question_as_drawn(std::string_view text) {
        std::vector<std::string> lines(1);
        for (char c : text) {
            if (c == '~')
                lines.emplace_back();
            else
                lines.back() += c;
        }
        _flush_virtual(0);
        const int n = int(lines.size());
        for (int i = 0; i < n; ++i)
            _print(lines[size_t(i)].c_str(), 100, int16_t(150 - 9 * (n - 1 - i)), 186);
        return question_area();
    }
    static void clear_cursor(std::vector<uint8_t>& a, std::string_view text) {
        const size_t last = text.rfind('~');
        const int len = int(last == std::string_view::npos ? text.size() : text.size() - last - 1);
        for (int y = 150; y < 155; ++y)
            for (int x = 100 + 6 * len; x < 100 + 6 * len + 5 && x < 640; ++x)
                a[size_t((y - 120) * 640 + x)] = 0;
    }

    // Waits for the next question to be out, that is for its four balls to stand beside the
    // answers (each with its letter drawn over it), and gives its number in the bank.
    static void wait_for_question(int& n) {
        n = -1;
        ASSERT_TRUE(frames_until([] {
            if (latihan_state().k != 1 || latihan_state().jawab != 0) return false;
            for (int m = 0; m < 4; ++m)
                if (vpixel(kBallX - kBall / 2, kRow0 + kRowStep * m - kBall / 2) !=
                    colour_of(_img_cball))
                    return false;
            return true;
        })) << "no question came";
        n = latihan_state().nombor;
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 15);
    }

    // Clicks the ball of question q's right answer, or of the one after it; gives that
    // answer's row.
    static int click(const golden_types::Question& q, bool right) {
        const int m = right ? q.right : (q.right + 1) % 4;
        const int y = kRow0 + kRowStep * m;
        pointer(kBallX, y, 1);
        frame();
        pointer(0, 0, 0);
        return y;
    }

    const golden_types::QuizTable& table() const { return table_; }

    // One question: waits for its answers, checks them, the letters and the question, clicks
    // the right ball or a wrong one, and checks the verdict and the score.
    void answer(bool right) {
        int n = -1;
        wait_for_question(n);
        if (HasFatalFailure()) return;
        const golden_types::Question& q = table_.bank[size_t(n)];
        SCOPED_TRACE("question " + std::to_string(n));
        asked_.insert(n);
        const auto drawn = answers_area();
        const auto letters = letters_area();
        auto typed = question_area();
        EXPECT_TRUE(drawn == answers_as_drawn(q)) << "the answers are not those of the bank";
        EXPECT_TRUE(letters == letters_as_drawn()) << "the letters on the balls";
        auto want = question_as_drawn(q.text);
        clear_cursor(typed, q.text);
        clear_cursor(want, q.text);
        EXPECT_GT(std::count(want.begin(), want.end(), 186), 100);
        EXPECT_TRUE(typed == want) << "the question is not \"" << q.text << "\"";

        const auto before = latihan_state();
        const int y = click(q, right);
        const auto& after = latihan_state();
        EXPECT_EQ(after.jawab, 1);
        EXPECT_EQ(after.betul, right ? 1 : 0) << "the right answer is not the key's";
        EXPECT_EQ(after.markah, before.markah + (right ? 1 : 0));
        EXPECT_EQ(after.penilaian, before.penilaian + (right ? q.weight : 0));
        score_ += right ? q.weight : 0;

        // The verdict stands at x 120 on the chosen answer's line from the next frame on.
        frame();
        const auto shown = area(100, y - 4, 160, y + 4);
        const std::string verdict(right ? table_.words.right : table_.words.wrong);
        _flush_virtual(0);
        _print(verdict.c_str(), 120, int16_t(y - 2), right ? 239 : 174);
        EXPECT_TRUE(shown == area(100, y - 4, 160, y + 4)) << verdict;
    }

    // Five questions, the first `right` of them answered right; then the results: the heading,
    // the mark in per cent with the pass or fail word, the comment's label and the comment of
    // the weighted score.
    void run(int right, int mark, bool pass) {
        SCOPED_TRACE(std::to_string(right) + " right");
        score_ = 0;
        start_run();
        for (int i = 0; i < 5; ++i) {
            answer(i < right);
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(frames_until([] { return latihan_state().selesai != 0; }, 1000));
        frame();
        const auto shown = area(0, 95, 639, 160);
        const golden_types::QuizWords& w = table_.words;
        const std::string verdict =
            std::to_string(mark) + " %" + std::string(pass ? w.pass : w.fail);
        const std::string comment(table_.comments[size_t(std::min(score_, 13))]);
        _flush_virtual(0);
        _print(std::string(w.heading).c_str(), 150, 100, 186);
        _print(verdict.c_str(), 160, 115, pass ? 239 : 174);
        _print(std::string(w.comment_label).c_str(), 150, 140, 186);
        _print(comment.c_str(), 160, 147, 139);
        EXPECT_TRUE(shown == area(0, 95, 639, 160))
            << "the results are not \"" << verdict << "\" with \"" << comment << "\"";
    }

    int score_ = 0;
    std::set<int> asked_;

  private:
    pc::Lang lang_;
    const golden_types::QuizTable& table_;
};

// The program's bank, once loaded in an edition, held to that edition's table: every question,
// its answers, its right answer and its weight.
inline void expect_bank(const golden_types::Bank& bank) {
    for (size_t n = 0; n < bank.size(); ++n) {
        const golden_types::Question& g = bank[n];
        const _soalan_tag& q = soalan[n];
        SCOPED_TRACE("question " + std::to_string(n));
        EXPECT_EQ(std::string_view(q.text), g.text);
        EXPECT_EQ(std::string_view(q.a), g.answers[0]);
        EXPECT_EQ(std::string_view(q.b), g.answers[1]);
        EXPECT_EQ(std::string_view(q.c), g.answers[2]);
        EXPECT_EQ(std::string_view(q.d), g.answers[3]);
        EXPECT_EQ(int(q.jawapan), g.right);
        EXPECT_EQ(int(q.pts), g.weight);
    }
}

// The comment of each weighted score; four questions of weight 3 and one of weight 2 make 14,
// beyond the table: the top comment.
inline void expect_comments(const golden_types::Comments& comments) {
    for (size_t i = 0; i < comments.size(); ++i)
        EXPECT_EQ(std::string_view(_komen(int(i))), comments[i]) << "score " << i;
    EXPECT_EQ(std::string_view(_komen(14)), comments.back());
}

} // namespace zv::test
