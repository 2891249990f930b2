// The quiz as a learner takes it, frame by frame on the machine of the test fixtures: the four
// answers drawn beside their balls, the right ball taken from the hand-written bank, the verdict
// beside the answer, and the results (mark, pass or fail, comment) after five questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "buttons.h"
#include "fonts.h"
#include "golden/golden.h"
#include "quiz.h"
#include "support/fixture.h"

namespace zv::test {
namespace {

// The answers' lines, their balls centred on x 170.
constexpr int kRow0 = 180, kRowStep = 30, kBallX = 170, kBall = 16;

class Quiz : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        if (HasFatalFailure()) return;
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

    // Pixels of the rectangle (edges included), row by row.
    static std::vector<uint8_t> area(int x0, int y0, int x1, int y1) {
        std::vector<uint8_t> v;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) v.push_back(vpixel(x, y));
        return v;
    }

    // The question's four answers as the dot font draws them at x 190 in colour 188.
    static std::vector<uint8_t> answers_as_drawn(const golden::Question& q) {
        _flush_virtual(0);
        for (int m = 0; m < 4; ++m) {
            const std::string s(q.answers[size_t(m)]);
            _print(s.c_str(), 190, int16_t(kRow0 + kRowStep * m - 2), 188);
        }
        return area(186, kRow0 - 4, 639, kRow0 + 3 * kRowStep + 4);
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
        return area(0, 120, 639, 160);
    }
    static void clear_cursor(std::vector<uint8_t>& a, std::string_view text) {
        const size_t last = text.rfind('~');
        const int len = int(last == std::string_view::npos ? text.size() : text.size() - last - 1);
        for (int y = 150; y < 155; ++y)
            for (int x = 100 + 6 * len; x < 100 + 6 * len + 5; ++x)
                a[size_t((y - 120) * 640 + x)] = 0;
    }

    // One question: waits for its answers, checks them, clicks the right ball or a wrong one,
    // and checks the verdict and the score.
    void answer(bool right) {
        // The question is out once its four balls stand beside the answers (each with its
        // letter drawn over it).
        ASSERT_TRUE(frames_until([] {
            if (latihan_state().k != 1 || latihan_state().jawab != 0) return false;
            for (int m = 0; m < 4; ++m)
                if (vpixel(kBallX - kBall / 2, kRow0 + kRowStep * m - kBall / 2) !=
                    colour_of(_img_cball))
                    return false;
            return true;
        })) << "no question came";
        const int n = latihan_state().nombor;
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 15);
        const golden::Question& q = golden::kBank[size_t(n)];
        SCOPED_TRACE("question " + std::to_string(n));
        asked_.insert(n);
        const auto drawn = area(186, kRow0 - 4, 639, kRow0 + 3 * kRowStep + 4);
        auto typed = question_area();
        EXPECT_TRUE(drawn == answers_as_drawn(q)) << "the answers are not those of the bank";
        auto want = question_as_drawn(q.text);
        clear_cursor(typed, q.text);
        clear_cursor(want, q.text);
        EXPECT_GT(std::count(want.begin(), want.end(), 186), 100);
        EXPECT_TRUE(typed == want) << "the question is not \"" << q.text << "\"";

        const int m = right ? q.right : (q.right + 1) % 4;
        const int y = kRow0 + kRowStep * m;
        const auto before = latihan_state();
        pointer(kBallX, y, 1);
        frame();
        pointer(0, 0, 0);
        const auto& after = latihan_state();
        EXPECT_EQ(after.jawab, 1);
        EXPECT_EQ(after.betul, right ? 1 : 0);
        EXPECT_EQ(after.markah, before.markah + (right ? 1 : 0));
        EXPECT_EQ(after.penilaian, before.penilaian + (right ? q.weight : 0));
        score_ += right ? q.weight : 0;

        // The verdict stands at x 120 on the chosen answer's line from the next frame on.
        frame();
        const auto shown = area(100, y - 4, 160, y + 4);
        _flush_virtual(0);
        _print(right ? "betul" : "salah", 120, int16_t(y - 2), right ? 239 : 174);
        EXPECT_TRUE(shown == area(100, y - 4, 160, y + 4)) << (right ? "betul" : "salah");
    }

    // Five questions, the first `right` of them answered right; then the results.
    void run(int right, const std::string& verdict, uint8_t colour) {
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
        const std::string comment(golden::kComments[size_t(score_ < 13 ? score_ : 13)]);
        _flush_virtual(0);
        _print("markah yang anda perolehi ialah:", 150, 100, 186);
        _print(verdict.c_str(), 160, 115, colour);
        _print("komen:", 150, 140, 186);
        _print(comment.c_str(), 160, 147, 139);
        EXPECT_TRUE(shown == area(0, 95, 639, 160))
            << "the results are not \"" << verdict << "\" with \"" << comment << "\"";
    }

    int score_ = 0;
    std::set<int> asked_;
};

TEST_F(Quiz, RunsMarkTheRightBallsAndPassFromTwoOfFive) {
    // Three runs ask all fifteen questions once; a fourth starts the bank again.
    run(5, "100 %  lulus", 239);
    run(2, "40 %  lulus", 239);
    run(1, "20 %  gagal", 174);
    EXPECT_EQ(asked_.size(), 15u) << "three runs did not ask every question";
    run(0, "0 %  gagal", 174);
    run(3, "60 %  lulus", 239);
}

} // namespace
} // namespace zv::test
