// The quiz as a learner takes it, frame by frame on the machine of the test fixtures: the four
// answers drawn beside their balls, the right ball taken from the hand-written bank, the verdict
// beside the answer, and the results (mark, pass or fail, comment) after five questions.
#include <gtest/gtest.h>

#include "golden/golden.h"
#include "support/quiz_driver.h"

namespace zv::test {
namespace {

class Quiz : public QuizDriver {
  protected:
    Quiz() : QuizDriver(pc::Lang::ms, golden::kQuiz) {}
};

TEST_F(Quiz, RunsMarkTheRightBallsAndPassFromTwoOfFive) {
    // Three runs ask all fifteen questions once; a fourth starts the bank again.
    run(5, 100, true);
    run(2, 40, true);
    run(1, 20, false);
    EXPECT_EQ(asked_.size(), 15u) << "three runs did not ask every question";
    run(0, 0, false);
    run(3, 60, true);
}

} // namespace
} // namespace zv::test
