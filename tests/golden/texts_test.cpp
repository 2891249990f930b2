// What the learner reads, held to the hand-written copies of golden.h: the program's screens run
// frame by frame on the machine of the test fixtures, with the real glyphs of fonts.dat, and the
// pixels they draw are compared with the copy drawn by the font routines on an empty screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts.h"
#include "golden/golden.h"
#include "golden/pages.h"
#include "golden/runs.h"
#include "images.h"
#include "menu.h"
#include "quiz.h"
#include "support/drawn.h"
#include "support/quiz_driver.h"
#include "support/session.h"
#include "support/support.h"
#include "text.h"
#include "tutorial/fixture.h"

namespace zv::test {
namespace {

class Captions : public EditionPages<pc::Lang::ms> {};

class PageCaptions : public Captions, public ::testing::WithParamInterface<int> {};

TEST_P(PageCaptions, ShownInOrder) {
    ASSERT_EQ(golden::kCaptions.size(), 9u);
    const int n = GetParam();
    // A first visit of the page: nothing after it has been read.
    open_page(n, n);
    expect_captions(frame, golden::kCaptions[size_t(n - 1)], "page");
}

INSTANTIATE_TEST_SUITE_P(Tutorial, PageCaptions, ::testing::Range(1, 10),
                         [](const auto& page) { return "page" + std::to_string(page.param); });

TEST_F(Captions, EndPageTypesItsClosingLine) {
    static_assert(golden::kEndLine.find_first_not_of('.') == size_t(golden::kEndStops));
    open_page(10, 9);
    expect_captions(frame, {golden::kEndLine}, "end page");
}

// ---------------------------------------------------------------------------------------------
// The menu's text: each line typed at row 110, centred on x 380, in colour 239.

class MenuText : public MachineTest {};

TEST_F(MenuText, EveryLineIsTypedInTurnAndTheTextStartsAgain) {
    // The line on the screen in the frame the menu moves on to the next one, that is once it has
    // been typed out and held; after the last line the first comes again.
    expect_menu_lines(golden::kMenuLines);
}

// The typed colour on the menu's text row of a frame, as (x, y) pairs.
using Dots = std::vector<std::pair<int, int>>;
Dots typed_row(const Pcx& f) {
    Dots v;
    for (int y = 105; y <= 119; ++y)
        for (int x = 0; x < 640; ++x)
            if (f.at(x, y) == 239) v.emplace_back(x, y);
    return v;
}

TEST_F(MenuText, ARunOfTheProgramHoldsEveryLineInTurn) {
    // At 20 frames a second a character comes every third frame and a line is held 77 frames, so
    // a snap every 30 frames sees every held line at least twice in a row.
    std::string script = zv::test::Session::at_loop_start().text();
    const int snaps = 340;
    for (int i = 0; i < snaps; ++i) script += "wait 30\nsnap t" + std::to_string(i) + ".pcx\n";
    const RunResult r = run_zelvora({"--fps", "20"}, script, 300);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<Dots> held;
    Dots last;
    for (int i = 0; i < snaps; ++i) {
        const Pcx f = read_pcx(r.dir.file("t" + std::to_string(i) + ".pcx"));
        ASSERT_TRUE(f.ok) << i;
        const Dots d = typed_row(f);
        if (i > 0 && d == last && !d.empty() && (held.empty() || held.back() != d))
            held.push_back(d);
        last = d;
    }
    // The lines with words, as the dot font draws them, from line 0 round to line 0 again.
    std::vector<Dots> want;
    std::vector<std::string_view> text;
    for (std::string_view l : golden::kMenuLines) {
        if (l.empty()) continue;
        menu_line_as_drawn(l);
        Dots d;
        for (int y = 105; y <= 119; ++y)
            for (int x = 0; x < 640; ++x)
                if (vpixel(x, y) == 239) d.emplace_back(x, y);
        want.push_back(d);
        text.push_back(l);
    }
    want.push_back(want.front());
    text.push_back(text.front());
    size_t start = 0;
    while (start < held.size() && held[start] != want.front()) ++start;
    ASSERT_LT(start, held.size()) << "line 0 never held";
    ASSERT_GE(held.size() - start, want.size()) << "the run held too few lines";
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(held[start + i] == want[i])
            << "held line " << i << " is not \"" << text[i] << "\"";
}

// ---------------------------------------------------------------------------------------------
// The simulation's words and the exit dialog's, in whole runs of the program.

class Words : public MachineTest {}; // the font routines draw the expected text

TEST_F(Words, TheSimulationShowsItsTitleReadoutsButtonsAndPrompt) {
    expect_simulation_words({}, golden::kSim);
}

TEST_F(Words, TheRunningParticleShowsTheStopSign) {
    expect_running_sign({}, golden::kSim);
}

TEST_F(Words, TheExitDialogAsksBeforeLeaving) {
    expect_exit_dialog({}, golden::kDialog);
}

// ---------------------------------------------------------------------------------------------
// The quiz.

TEST(QuizBank, HoldsTheQuestionsAnswersKeysAndWeights) {
    reset_all();
    expect_bank(golden::kBank);
}

TEST(QuizComments, OnePerWeightedScore) {
    expect_comments(golden::kComments);
}

TEST(QuizPassMark, FortyPercentPasses) {
    // The mark of a run is a multiple of 20; the marks between are asked of the verdict itself.
    const struct {
        double mark;
        bool pass;
    } cases[] = {{0, false},
                 {20, false},
                 {golden::kPassMark - 1, false},
                 {golden::kPassMark - 0.01, false},
                 {golden::kPassMark, true},
                 {golden::kPassMark + 1, true},
                 {60, true},
                 {100, true}};
    for (const auto& c : cases) EXPECT_EQ(_lulus(c.mark) != 0, c.pass) << c.mark << " %";
}

} // namespace
} // namespace zv::test
