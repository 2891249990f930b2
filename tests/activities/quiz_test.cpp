// The quiz run end to end from the menu: the questions each run asks, the verdicts and the
// results as the frames show them, with the button held on the right ball or a wrong one.
#include "activities/scripted.h"

namespace {

using namespace zv::test::activities;

constexpr int kShotEvery = 20; // the answers stay on the screen 47 frames after a click

// The question whose four answers the frame shows, or -1.
// The quiz bank and the comments as the learner must see them (tests/golden/golden.h).
using zv::golden::Question;
const Question& bank(int n) {
    return zv::golden::kBank.at(size_t(n));
}
std::string comment(int score) {
    return std::string(zv::golden::kComments.at(size_t(score < 13 ? score : 13)));
}

int question_in(const Pcx& f) {
    static std::vector<std::vector<Glyphs>> answers;
    if (answers.empty())
        for (const auto& q : zv::golden::kBank) {
            std::vector<Glyphs> a;
            for (int m = 0; m < 4; m++)
                a.emplace_back(std::string(q.answers[size_t(m)]), 190, 178 + 30 * m);
            answers.push_back(std::move(a));
        }
    for (size_t i = 0; i < answers.size(); i++) {
        bool all = true;
        for (const auto& g : answers[i]) all = all && g.in(f, 188);
        if (all) return int(i);
    }
    return -1;
}

bool shows_results(const Pcx& f) {
    return Glyphs("markah yang anda perolehi ialah:", 150, 100).in(f, 186) &&
           Glyphs("komen:", 150, 140).in(f, 186);
}

// One question as a run showed it: which, and the first shot that showed its answers.
struct Asked {
    int q;
    int shot;
};

// A run of the quiz with the left button held on ball `ball` and a shot every kShotEvery
// frames; returns the questions in the order they came.
constexpr int kShotsPerRun = 150;
std::string held_run(const std::string& prefix, int ball) {
    std::string s = "move 170 " + std::to_string(180 + 30 * ball) + "\ndown left\n";
    for (int i = 0; i < kShotsPerRun; i++)
        s += "wait " + std::to_string(kShotEvery) + "\n" + snap(numbered(prefix, i));
    return s + "up left\n";
}

std::vector<Asked> questions_of(const RunResult& r, const std::string& prefix, bool* results) {
    std::vector<Asked> out;
    *results = false;
    for (int i = 0; i < kShotsPerRun; i++) {
        const Pcx f = read_pcx(r.dir.file(numbered(prefix, i)));
        if (!f.ok) break;
        const int q = question_in(f);
        if (q >= 0 && (out.empty() || out.back().q != q)) out.push_back({q, i});
        if (shows_results(f)) *results = true;
    }
    return out;
}

// The file names of run `run`'s shots start with this.
std::string run_prefix(int run) {
    std::string s = "r";
    s += std::to_string(run);
    s += "_";
    return s;
}

// From a results screen back to the menu (129 frames), then into the quiz again.
const std::string kAgain = click(560, 385) + "move 630 60\nwait 200\n" + click(62, kLatihanY + 8) +
                           "move 630 60\nwait 130\n";

TEST_F(Activities, ThreeRunsAskEveryQuestionOnceThenTheBankStartsAgain) {
    std::string s = start_in(kLatihanY);
    for (int run = 0; run < 4; run++) {
        if (run) s += kAgain;
        s += held_run(run_prefix(run), 0);
    }
    const RunResult r = run_zelvora(kArgs, s, 300);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::set<int> seen;
    for (int run = 0; run < 4; run++) {
        bool results = false;
        const auto asked = questions_of(r, run_prefix(run), &results);
        EXPECT_TRUE(results) << "run " << run;
        ASSERT_EQ(asked.size(), 5u) << "run " << run;
        if (run == 3) break; // the fourth run draws from the whole bank again
        for (const auto& a : asked) EXPECT_TRUE(seen.insert(a.q).second) << "question " << a.q;
    }
    EXPECT_EQ(seen.size(), 15u);
}

// The first run of the quiz, with the left button held on the right ball (or a wrong one) of
// each question: the questions come the same in every run of the same script, so a first run
// tells which they are and when they come.
class QuizAnswers : public Activities {
  protected:
    static void SetUpTestSuite() {
        Activities::SetUpTestSuite();
        probe_ =
            std::make_unique<RunResult>(run_zelvora(kArgs, start_in(kLatihanY) + held_run("p", 0)));
        ASSERT_EQ(probe_->exit_code, 0) << probe_->err;
        bool results = false;
        asked_ = questions_of(*probe_, "p", &results);
        ASSERT_TRUE(results);
    }
    static void TearDownTestSuite() { probe_.reset(); }
    // Holds the button on ball pick(q) of every question, moving on once the question before
    // has been answered; returns the results screen.
    template <class Pick> Pcx run_answering(Pick pick) {
        std::string s = start_in(kLatihanY);
        int t = 0;
        for (size_t i = 0; i < asked_.size(); i++) {
            const int at = i == 0 ? 0 : asked_[i - 1].shot * kShotEvery + kShotEvery + 10;
            if (at > t) s += "wait " + std::to_string(at - t) + "\n";
            t = at;
            s += "move 170 " + std::to_string(180 + 30 * pick(bank(asked_[i].q))) + "\n";
            if (i == 0) s += "down left\n";
        }
        s += "wait " + std::to_string(kShotsPerRun * kShotEvery - t) + "\n" + snap("res.pcx");
        const RunResult r = run_zelvora(kArgs, s);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return read_pcx(r.dir.file("res.pcx"));
    }
    static std::vector<Asked> asked_;
    static std::unique_ptr<RunResult> probe_; // the first run, its shots kept
};
std::vector<Asked> QuizAnswers::asked_;
std::unique_ptr<RunResult> QuizAnswers::probe_;

TEST_F(QuizAnswers, HeldButtonAnswersTheFirstBallWithItsVerdictBesideIt) {
    // In the first run the button is held on ball a from the start, so every question is
    // answered a as soon as its answers are out; the verdict stands beside that ball.
    ASSERT_EQ(asked_.size(), 5u);
    const Glyphs betul("betul", 120, 178), salah("salah", 120, 178);
    int right = 0;
    for (size_t i = 0; i < asked_.size(); i++) {
        const bool ok = bank(asked_[i].q).right == 0;
        right += ok;
        int shown = 0;
        for (int k = asked_[i].shot; k < kShotsPerRun; k++) {
            const Pcx f = read_pcx(probe_->dir.file(numbered("p", k)));
            if (question_in(f) != asked_[i].q) break;
            shown += ok ? betul.in(f, 239) : salah.in(f, 174);
            EXPECT_FALSE(ok ? salah.in(f, 174) : betul.in(f, 239)) << "question " << asked_[i].q;
            // Nothing beside the other balls.
            for (int m = 1; m < 4; m++)
                for (int x = 120; x < 160; x++)
                    EXPECT_NE(f.at(x, 178 + 30 * m), ok ? 239 : 174) << "ball " << m;
        }
        EXPECT_GT(shown, 0) << "question " << asked_[i].q;
    }
    // The results of that run count the answers that were right.
    const Pcx res = read_pcx(probe_->dir.file(numbered("p", kShotsPerRun - 1)));
    ASSERT_TRUE(shows_results(res));
    const std::string mark = std::to_string(right * 20) + (right >= 2 ? " %  lulus" : " %  gagal");
    EXPECT_TRUE(Glyphs(mark, 160, 115).in(res, right >= 2 ? 239 : 174)) << mark;
}

TEST_F(QuizAnswers, EveryAnswerRightPasses) {
    ASSERT_EQ(asked_.size(), 5u);
    int weight = 0;
    for (const auto& a : asked_) weight += bank(a.q).weight;
    const Pcx f = run_answering([](const Question& q) { return q.right; });
    ASSERT_TRUE(shows_results(f));
    EXPECT_TRUE(Glyphs("100 %  lulus", 160, 115).in(f, 239));
    EXPECT_TRUE(Glyphs(comment(weight), 160, 147).in(f, 139)) << weight;
}

TEST_F(QuizAnswers, NoAnswerRightFails) {
    ASSERT_EQ(asked_.size(), 5u);
    const Pcx f = run_answering([](const Question& q) { return (q.right + 1) % 4; });
    ASSERT_TRUE(shows_results(f));
    EXPECT_TRUE(Glyphs("0 %  gagal", 160, 115).in(f, 174));
    EXPECT_TRUE(Glyphs("anda memang sangat b***h", 160, 147).in(f, 139));
}

TEST_F(QuizAnswers, OneRightFailsAndItsWeightPicksTheComment) {
    ASSERT_EQ(asked_.size(), 5u);
    const int first = asked_[0].q;
    const Pcx f = run_answering(
        [first](const Question& q) { return &q == &bank(first) ? q.right : (q.right + 1) % 4; });
    ASSERT_TRUE(shows_results(f));
    EXPECT_TRUE(Glyphs("20 %  gagal", 160, 115).in(f, 174));
    EXPECT_TRUE(Glyphs(comment(bank(first).weight), 160, 147).in(f, 139));
}

TEST_F(Activities, QuizVerdictStaysForItsWaitOf180) {
    // The verdict is drawn from the frame after the answer until the frame in which
    // _wait3(180) fires: at 20 frames a second the wait's limit is trunc(180 x 20 / 80) = 45,
    // and it fires on its 47th call. The question's typist shares that counter and may leave
    // one count on it after the pause of its last line break, so 46 or 47 frames.
    constexpr int kLimit = 180 * kFps / 80;
    constexpr int kShots = 900;
    std::string s = start_in(kLatihanY) + "move 170 180\ndown left\n";
    for (int i = 0; i < kShots; i++) s += "wait 1\n" + snap(numbered("q", i));
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Glyphs betul("betul", 120, 178), salah("salah", 120, 178);
    std::vector<bool> verdict;
    for (int i = 0; i < kShots; i++) {
        const Pcx f = frame(r, numbered("q", i));
        verdict.push_back(betul.in(f, 239) || salah.in(f, 174));
    }
    // Every whole run of verdict frames in the window (the held button answers each question as
    // soon as its answers are out).
    int runs = 0;
    for (int i = 1; i < kShots; i++) {
        if (!verdict[size_t(i)] || verdict[size_t(i - 1)]) continue;
        int n = 0;
        while (i + n < kShots && verdict[size_t(i + n)]) n++;
        if (i + n == kShots) break;
        runs++;
        EXPECT_GE(n, kLimit + 1) << "verdict from shot " << i;
        EXPECT_LE(n, kLimit + 2) << "verdict from shot " << i;
        // Then the frame that draws the next question: nothing of the old one is left.
        EXPECT_EQ(question_in(frame(r, numbered("q", i + n))), -1) << "after shot " << i;
    }
    EXPECT_GE(runs, 1);
}

// The two mended keys, as a learner meets them: question 3 (the moon's gravity, 9.81 / 6 = 1.635,
// answer b) and question 14 (the escape velocity of a black hole of the earth's mass and 9.5 mm
// radius: the speed of light, "3.0 x 10^8", answer a). Three runs ask the whole bank; a probe of
// three runs holding the button on ball a tells when each question comes, and the same three
// runs are then taken again with the button held on the ball that the hand-written bank names,
// or on 1.763, the answer question 3 once took for right.
class MendedKeys : public Activities {
  protected:
    static constexpr int kRuns = 3;
    // Run by each test (a failure here fails the test, where one in SetUpTestSuite would only
    // skip it).
    static void probe() {
        std::string s = start_in(kLatihanY);
        for (int run = 0; run < kRuns; run++) {
            if (run) s += kAgain;
            s += held_run(run_prefix(run), 0);
        }
        const RunResult probe = run_zelvora(kArgs, s, 300);
        ASSERT_EQ(probe.exit_code, 0) << probe.err;
        for (int run = 0; run < kRuns; run++) {
            bool results = false;
            asked_[run] = questions_of(probe, run_prefix(run), &results);
            ASSERT_TRUE(results) << "run " << run;
            ASSERT_EQ(asked_[run].size(), 5u) << "run " << run;
        }
    }

    // Where question q came: its run and its place in that run (run -1 when it never came).
    static std::pair<int, size_t> find(int q) {
        for (int run = 0; run < kRuns; run++)
            for (size_t i = 0; i < asked_[run].size(); i++)
                if (asked_[run][i].q == q) return {run, i};
        return {-1, 0};
    }

    // The probe's three runs again, the button held on ball pick(q) of every question, with a
    // shot of every kShotEvery-th frame while question `watch` shows (named w0, w1, ...).
    template <class Pick> RunResult answer_all(Pick pick, int watch) {
        const auto [wrun, wi] = find(watch);
        std::string s = start_in(kLatihanY);
        for (int run = 0; run < kRuns; run++) {
            if (run) s += kAgain;
            const auto& asked = asked_[run];
            // What happens when, in frames since the run began: pointer moves and shots.
            std::vector<std::pair<int, std::string>> at;
            for (size_t i = 0; i < asked.size(); i++) {
                const int t = i == 0 ? 0 : asked[i - 1].shot * kShotEvery + kShotEvery + 10;
                at.emplace_back(t, "move 170 " + std::to_string(180 + 30 * pick(asked[i].q)) +
                                       "\n" + (i == 0 ? "down left\n" : ""));
            }
            if (run == wrun) {
                const int last = wi + 1 < asked.size() ? asked[wi + 1].shot : kShotsPerRun;
                for (int k = asked[wi].shot; k < last; k++)
                    at.emplace_back((k + 1) * kShotEvery, snap(numbered("w", k - asked[wi].shot)));
            }
            std::stable_sort(at.begin(), at.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            int t = 0;
            for (const auto& [when, what] : at) {
                if (when > t) s += "wait " + std::to_string(when - t) + "\n";
                t = std::max(t, when);
                s += what;
            }
            s += "wait " + std::to_string(kShotsPerRun * kShotEvery - t) + "\nup left\n";
        }
        return run_zelvora(kArgs, s, 300);
    }

    // The verdicts the shots of question q show beside ball m: how many "betul" (colour 239)
    // and how many "salah" (colour 174); and whether the first shot shows question q.
    struct Verdicts {
        int betul = 0, salah = 0;
        bool shown = false;
    };
    static Verdicts verdicts(const RunResult& r, int q, int m) {
        const Glyphs betul("betul", 120, 178 + 30 * m), salah("salah", 120, 178 + 30 * m);
        Verdicts v;
        for (int k = 0;; k++) {
            const Pcx f = read_pcx(r.dir.file(numbered("w", k)));
            if (!f.ok) break;
            if (k == 0) v.shown = question_in(f) == q;
            v.betul += betul.in(f, 239);
            v.salah += salah.in(f, 174);
        }
        return v;
    }

    static std::vector<Asked> asked_[kRuns];
};
std::vector<Asked> MendedKeys::asked_[MendedKeys::kRuns];

TEST_F(MendedKeys, TheRightAnswersToQuestions3And14AreMarkedRight) {
    ASSERT_NO_FATAL_FAILURE(probe());
    // The hand-written bank: b (1.635) for question 3, a (3.0 x 10^8) for question 14.
    ASSERT_EQ(bank(3).right, 1);
    ASSERT_EQ(bank(3).answers[1], "1.635");
    ASSERT_EQ(bank(14).right, 0);
    ASSERT_EQ(bank(14).answers[0], "3.0 x 10^8");
    for (const int q : {3, 14}) {
        SCOPED_TRACE("question " + std::to_string(q));
        ASSERT_GE(find(q).first, 0) << "three runs did not ask it";
        const RunResult r = answer_all([](int n) { return bank(n).right; }, q);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        // The frames show the question with its answers as the bank has them (question 14's
        // "3.0 x 10^8" included), then "betul" beside the ball clicked, never "salah".
        const Verdicts v = verdicts(r, q, bank(q).right);
        EXPECT_TRUE(v.shown);
        EXPECT_GT(v.betul, 0);
        EXPECT_EQ(v.salah, 0);
    }
}

TEST_F(MendedKeys, Question3MarksItsOldKeyWrong) {
    ASSERT_NO_FATAL_FAILURE(probe());
    // 1.763 (c) is not the moon's gravity: it is marked "salah" beside its ball.
    ASSERT_EQ(bank(3).answers[2], "1.763");
    ASSERT_GE(find(3).first, 0) << "three runs did not ask question 3";
    const RunResult r = answer_all([](int n) { return n == 3 ? 2 : bank(n).right; }, 3);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Verdicts v = verdicts(r, 3, 2);
    EXPECT_TRUE(v.shown);
    EXPECT_GT(v.salah, 0);
    EXPECT_EQ(v.betul, 0);
}

} // namespace
