// What the quiz tells the platform when a run ends (a learning platform's grade book takes it):
// the mark in percent and the verdict, told once a run, at the frame before the results appear,
// and the same mark and verdict that the results line then shows the learner. The line is read
// as the quiz's screen tests read it: drawn again here from the told values in the dot font and
// compared pixel for pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts.h"
#include "golden/golden.h"
#include "headless.h"
#include "quiz.h"
#include "support/fake_backend.h"
#include "support/fixture.h"

namespace zv::test {
namespace {

constexpr int kRow0 = 180, kRowStep = 30, kBallX = 170, kBall = 16;

using Told = QuizResult;

class QuizReport : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        if (HasFatalFailure()) return;
        for (unsigned img : {_img_cball, _img_gball, _img_rball}) make_picture(img, kBall, kBall);
        make_picture(_img_main_off, 60, 20);
        make_picture(_img_main_on, 60, 20);
        _options = 0;
        _latihan = 1;
        pc::set_backend(&reports_);
    }
    void TearDown() override {
        pc::set_backend(nullptr);
        MachineTest::TearDown();
    }

    static void frame() {
        _flush_virtual(0);
        _goto_latihan();
    }

    static void start_run() {
        _myblend = 1;
        frame();
    }

    // Waits for the next question's four balls and clicks the right one or a wrong one.
    static void answer(bool right) {
        ASSERT_TRUE(frames_until(frame, [] {
            if (latihan_state().k != 1 || latihan_state().jawab != 0) return false;
            for (int m = 0; m < 4; ++m)
                if (vpixel(kBallX, kRow0 + kRowStep * m - kBall / 2) != colour_of(_img_cball))
                    return false;
            return true;
        })) << "no question came";
        const golden::Question& q = golden::kBank[size_t(latihan_state().nombor)];
        const int m = right ? q.right : (q.right + 1) % 4;
        pointer(kBallX, kRow0 + kRowStep * m, 1);
        frame();
        pointer(0, 0, 0);
        ASSERT_EQ(latihan_state().jawab, 1);
    }

    static std::vector<uint8_t> verdict_line() {
        std::vector<uint8_t> v;
        for (int y = 110; y <= 125; ++y)
            for (int x = 100; x < 640; ++x) v.push_back(vpixel(x, y));
        return v;
    }

    // The results line the learner would read for a told mark and verdict.
    static std::vector<uint8_t> verdict_line_for(const Told& t) {
        _flush_virtual(0);
        const std::string s = std::to_string(t.percent) + " %  " + (t.passed ? "lulus" : "gagal");
        _print(s.c_str(), 160, 115, t.passed ? 239 : 174);
        return verdict_line();
    }

    // A silent headless machine that keeps the quiz's reports.
    FakeBackend reports_{pc::Script{}, 80};
};

TEST_F(QuizReport, EachFinishedRunTellsTheMarkAndVerdictItShows) {
    for (int right : {2, 0, 5, 1, 3, 4}) {
        SCOPED_TRACE(std::to_string(right) + " right");
        const size_t before = reports_.quiz_results.size();
        start_run();
        for (int i = 0; i < 5; ++i) {
            answer(i < right);
            if (HasFatalFailure()) return;
        }
        // Nothing is told while the last verdict stands; the report comes in the frame that
        // ends the run, before the results are drawn.
        ASSERT_TRUE(frames_until(
            frame, [&] { return reports_.quiz_results.size() > before; }, 1000));
        ASSERT_EQ(reports_.quiz_results.size(), before + 1);
        EXPECT_EQ(latihan_state().selesai, 1);
        const std::vector<uint8_t> blank(verdict_line().size(), 0);
        EXPECT_TRUE(verdict_line() == blank) << "the results were shown before the report";

        const Told t = reports_.quiz_results.back();
        EXPECT_EQ(t.percent, right * 20);
        EXPECT_EQ(t.passed, t.percent >= golden::kPassMark);
        frame();
        const auto shown = verdict_line();
        EXPECT_TRUE(shown == verdict_line_for(t))
            << "the results line does not read \"" << t.percent << " %  "
            << (t.passed ? "lulus" : "gagal") << "\"";

        // The results stay on the screen; the run is told once.
        for (int i = 0; i < 300; ++i) frame();
        EXPECT_EQ(reports_.quiz_results.size(), before + 1);
    }
}

TEST_F(QuizReport, AnAbandonedRunTellsNothing) {
    // Four questions answered, then the learner leaves (the next visit starts a new run): no
    // mark reaches the platform for the run left unfinished; the new run's does.
    start_run();
    for (int i = 0; i < 4; ++i) {
        answer(true);
        if (HasFatalFailure()) return;
    }
    for (int i = 0; i < 400; ++i) frame();
    EXPECT_TRUE(reports_.quiz_results.empty());
    start_run();
    for (int i = 0; i < 5; ++i) {
        answer(i == 0);
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(frames_until(
        frame, [&] { return !reports_.quiz_results.empty(); }, 1000));
    ASSERT_EQ(reports_.quiz_results.size(), 1u);
    EXPECT_EQ(reports_.quiz_results[0].percent, 20);
    EXPECT_FALSE(reports_.quiz_results[0].passed);
}

} // namespace
} // namespace zv::test
