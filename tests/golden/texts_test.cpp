// What the learner reads, held to the hand-written copies of golden.h: the program's screens run
// frame by frame on the machine of the test fixtures, with the real glyphs of fonts.dat, and the
// pixels they draw are compared with the copy drawn by the font routines on an empty screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts.h"
#include "golden/golden.h"
#include "images.h"
#include "menu.h"
#include "quiz.h"
#include "support/session.h"
#include "support/support.h"
#include "text.h"
#include "tutorial/fixture.h"

namespace zv::test {
namespace {

// A band of rows of the virtual screen, copied out.
struct Band {
    int y0 = 0, y1 = -1, x0 = 0, x1 = 639;
    std::vector<uint8_t> px;
    int lit() const {
        int n = 0;
        for (uint8_t c : px) n += c != 0;
        return n;
    }
    bool operator==(const Band& o) const = default;
    // Does the virtual screen show exactly this band now? (Stops at the first difference, as it
    // is asked on every frame.)
    bool shown() const {
        size_t i = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (vpixel(x, y) != px[i++]) return false;
        return true;
    }
};

Band band(int y0, int y1, int x0 = 0, int x1 = 639) {
    Band b{y0, y1, x0, x1, {}};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) b.px.push_back(vpixel(x, y));
    return b;
}

// The caption area at the top left: the glyphs stand from row 10 down. Below it the diagrams
// begin (page 4's outer circle reaches up to row 30).
constexpr int kCaptionTop = 0, kCaptionBottom = 29;

// A caption as the proportional font draws it at (10, 10) on an empty screen.
Band caption_as_drawn(std::string_view text) {
    _flush_virtual(0);
    const std::string s(text);
    _putstr(s.c_str(), 10, 10);
    return band(kCaptionTop, kCaptionBottom);
}

class Captions : public TutorialTest {
  protected:
    void SetUp() override {
        TutorialTest::SetUp();
        if (HasFatalFailure()) return;
        pc::config().data_dir = ZV_DATA_DIR;
        ASSERT_EQ(_init_fonts(), 1) << load_error();
    }

    // Runs the page (or the end page) from its first frame and requires each caption in turn to
    // stand whole in the caption area on some frame, in the order given, then the caption area
    // to stay free of caption colours (208..239) once the last has gone.
    void expect_captions(const std::vector<std::string_view>& captions, const char* where) {
        for (size_t i = 0; i < captions.size(); ++i) {
            const Band want = caption_as_drawn(captions[i]);
            ASSERT_GT(want.lit(), 0) << "the font draws nothing";
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(want.px[size_t((kCaptionBottom - kCaptionTop) * 640 + x)], 0)
                    << "the caption reaches below the area compared";
            bool seen = false;
            for (int f = 0; f < 3000 && !seen; ++f) {
                frame();
                seen = want.shown();
            }
            EXPECT_TRUE(seen) << where << ", caption " << i + 1 << " never shown as \""
                              << captions[i] << "\"";
            if (!seen) return;
        }
        ASSERT_TRUE(frames_until([&] { return _myk[captions.size() - 1] != 0; }, 3000))
            << where << ": the last caption never ends";
        int stray = 0;
        for (int f = 0; f < 120; ++f) { // a further caption would begin typing at once
            frame();
            for (int y = kCaptionTop; y <= kCaptionBottom; ++y)
                for (int x = 0; x < 640; ++x) stray += vpixel(x, y) >= 208 && vpixel(x, y) <= 239;
        }
        EXPECT_EQ(stray, 0) << where << ": a caption after the last one";
    }
};

class PageCaptions : public Captions, public ::testing::WithParamInterface<int> {};

TEST_P(PageCaptions, ShownInOrder) {
    ASSERT_EQ(golden::kCaptions.size(), 9u);
    const int n = GetParam();
    // A first visit of the page: nothing after it has been read.
    open_page(n, n);
    expect_captions(golden::kCaptions[size_t(n - 1)], "page");
}

INSTANTIATE_TEST_SUITE_P(Tutorial, PageCaptions, ::testing::Range(1, 10),
                         [](const auto& page) { return "page" + std::to_string(page.param); });

TEST_F(Captions, EndPageTypesItsClosingLine) {
    static_assert(golden::kEndLine.find_first_not_of('.') == size_t(golden::kEndStops));
    open_page(10, 9);
    expect_captions({golden::kEndLine}, "end page");
}

// ---------------------------------------------------------------------------------------------
// The menu's text: each line typed at row 110, centred on x 380, in colour 239.

class MenuText : public MachineTest {};

Band menu_line_as_drawn(std::string_view text) {
    _flush_virtual(0);
    const std::string s(text);
    const int x0 = 380 - 6 * int(s.size()) / 2;
    _print(s.c_str(), int16_t(x0), 110, 239);
    return band(105, 119);
}

TEST_F(MenuText, EveryLineIsTypedInTurnAndTheTextStartsAgain) {
    // The line on the screen in the frame the menu moves on to the next one, that is once it has
    // been typed out and held; after the last line the first comes again.
    std::vector<Band> want;
    for (std::string_view l : golden::kMenuLines) want.push_back(menu_line_as_drawn(l));
    ASSERT_GT(want[0].lit(), 0);
    const size_t lines = golden::kMenuLines.size();
    size_t done = 0;
    for (int f = 0; f < 60000 && done <= lines; ++f) {
        const int before = _mysel;
        _flush_virtual(0);
        _environment_effect();
        if (_mysel == before) continue;
        const size_t i = done % lines;
        ASSERT_EQ(before, int(i)) << "lines out of order";
        EXPECT_TRUE(want[i].shown())
            << "menu line " << i << " is not \"" << golden::kMenuLines[i] << "\"";
        ++done;
    }
    EXPECT_EQ(done, lines + 1) << "the menu did not type all its lines and start again";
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
// The quiz.

TEST(QuizBank, HoldsTheQuestionsAnswersKeysAndWeights) {
    reset_all();
    for (size_t n = 0; n < golden::kBank.size(); ++n) {
        const golden::Question& g = golden::kBank[n];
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

TEST(QuizComments, OnePerWeightedScore) {
    for (size_t i = 0; i < golden::kComments.size(); ++i)
        EXPECT_EQ(std::string_view(_komen(int(i))), golden::kComments[i]) << "score " << i;
    // Four questions of weight 3 and one of weight 2 make 14, beyond the table: the top comment.
    EXPECT_EQ(std::string_view(_komen(14)), golden::kComments[13]);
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
