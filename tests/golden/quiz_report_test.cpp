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
#include "support/quiz_driver.h"

namespace zv::test {
namespace {

using Told = QuizResult;

class QuizReport : public QuizDriver {
  protected:
    QuizReport() : QuizDriver(pc::Lang::ms, golden::kQuiz) {}

    void SetUp() override {
        QuizDriver::SetUp();
        if (HasFatalFailure()) return;
        pc::set_backend(&reports_);
    }
    void TearDown() override {
        pc::set_backend(nullptr);
        QuizDriver::TearDown();
    }

    // Waits for the next question's four balls and clicks the right one or a wrong one.
    void choose(bool right) {
        int n = -1;
        wait_for_question(n);
        if (HasFatalFailure()) return;
        click(table().bank[size_t(n)], right);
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
        const std::string s =
            std::to_string(t.percent) + " %" +
            std::string(t.passed ? golden::kQuizWords.pass : golden::kQuizWords.fail);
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
            choose(i < right);
            if (HasFatalFailure()) return;
        }
        // Nothing is told while the last verdict stands; the report comes in the frame that
        // ends the run, before the results are drawn.
        ASSERT_TRUE(frames_until([&] { return reports_.quiz_results.size() > before; }, 1000));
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
            << "the results line does not read \"" << t.percent << " %"
            << (t.passed ? golden::kQuizWords.pass : golden::kQuizWords.fail) << "\"";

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
        choose(true);
        if (HasFatalFailure()) return;
    }
    for (int i = 0; i < 400; ++i) frame();
    EXPECT_TRUE(reports_.quiz_results.empty());
    start_run();
    for (int i = 0; i < 5; ++i) {
        choose(i == 0);
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(frames_until([&] { return !reports_.quiz_results.empty(); }, 1000));
    ASSERT_EQ(reports_.quiz_results.size(), 1u);
    EXPECT_EQ(reports_.quiz_results[0].percent, 20);
    EXPECT_FALSE(reports_.quiz_results[0].passed);
}

} // namespace
} // namespace zv::test
