// The English edition (--lang en) held to the English column of the translation table, copied
// into golden_en.h: the captions of the nine pages and the end line, the menu's typed lines, the
// quiz as a learner takes it, the diagrams' labels, frame by frame on the machine of the test
// fixtures with the real glyphs of fonts.dat; then whole runs of the program with --lang en
// (the console's prompt, the simulation's words, the exit dialog), the refusal of an unknown
// edition, and where the English edition finds its data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "effects.h"
#include "english/golden_en.h"
#include "fonts.h"
#include "images.h"
#include "menu.h"
#include "quiz.h"
#include "support/support.h"
#include "text.h"
#include "tutorial/fixture.h"

namespace zv::test {
namespace {

namespace fs = std::filesystem;

// Pixels of a rectangle of the virtual screen (edges included), row by row.
std::vector<uint8_t> area(int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> v;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) v.push_back(vpixel(x, y));
    return v;
}

int lit(const std::vector<uint8_t>& v) {
    return int(std::count_if(v.begin(), v.end(), [](uint8_t c) { return c != 0; }));
}

// ---------------------------------------------------------------------------------------------
// The tutorial's captions and labels.

constexpr int kCaptionBottom = 29;

class EnglishPages : public TutorialTest {
  protected:
    void SetUp() override {
        TutorialTest::SetUp();
        if (HasFatalFailure()) return;
        pc::config().data_dir = ZV_DATA_DIR;
        pc::config().lang = pc::Lang::en;
        ASSERT_EQ(_init_fonts(), 1) << load_error();
    }

    // Each caption in turn must stand whole in the caption area on some frame.
    void expect_captions(const std::vector<std::string_view>& captions, const char* where) {
        for (size_t i = 0; i < captions.size(); ++i) {
            _flush_virtual(0);
            const std::string s(captions[i]);
            _putstr(s.c_str(), 10, 10);
            const auto want = area(0, 0, 639, kCaptionBottom);
            ASSERT_GT(lit(want), 0) << "the font draws nothing";
            bool seen = false;
            for (int f = 0; f < 3000 && !seen; ++f) {
                frame();
                seen = area(0, 0, 639, kCaptionBottom) == want;
            }
            EXPECT_TRUE(seen) << where << ", caption " << i + 1 << " never shown as \""
                              << captions[i] << "\"";
            if (!seen) return;
        }
    }
};

class EnglishPageCaptions : public EnglishPages, public ::testing::WithParamInterface<int> {};

TEST_P(EnglishPageCaptions, ShownInOrder) {
    ASSERT_EQ(golden_en::kCaptions.size(), 9u);
    const int n = GetParam();
    open_page(n, n);
    expect_captions(golden_en::kCaptions[size_t(n - 1)], "page");
}

INSTANTIATE_TEST_SUITE_P(English, EnglishPageCaptions, ::testing::Range(1, 10),
                         [](const auto& page) { return "page" + std::to_string(page.param); });

TEST_F(EnglishPages, EndPageTypesItsClosingLine) {
    open_page(10, 9);
    expect_captions({golden_en::kEndLine}, "end page");
}

std::string_view label(std::string_view key) {
    for (const golden_en::Label& l : golden_en::kLabels)
        if (l.key == key) return l.text;
    ADD_FAILURE() << "no label " << key;
    return {};
}

TEST_F(EnglishPages, GraphLabelsStandOverTheirGraphs) {
    // Page 5: the graph of g from the first frame, that of V once the first caption has run;
    // their labels at y 70, over the graphs at x 10 and 305.
    open_page(5, 5);
    ASSERT_TRUE(frames_until([] { return _myk[0] != 0; }, 3000));
    frame();
    const auto shown = area(0, 66, 639, 78);
    _flush_virtual(0);
    _print(std::string(label("page5.label.graf_g")).c_str(), 10, 70, 190);
    _print(std::string(label("page5.label.graf_v")).c_str(), 305, 70, 190);
    EXPECT_TRUE(shown == area(0, 66, 639, 78)) << "the graph labels are not the English ones";
}

TEST_F(EnglishPages, TheBodyOfPageThreeIsNamedOverIt) {
    // Page 3's body stands still, centred at (320, 200): its label 10 rows above its top.
    open_page(3, 3);
    frame();
    const int y = 200 - (img_h(_img_earth) >> 1) - 10;
    const int x1 = 320 + 6 * int(label("page3.label.body").size()) - 1;
    const auto shown = area(320, y - 1, x1, y + 5);
    _flush_virtual(0);
    _print(std::string(label("page3.label.body")).c_str(), 320, int16_t(y), 190);
    const auto want = area(320, y - 1, x1, y + 5);
    ASSERT_GT(lit(want), 0);
    EXPECT_TRUE(shown == want) << "not \"" << label("page3.label.body") << "\"";
}

// ---------------------------------------------------------------------------------------------
// The menu's typed lines.

class EnglishMenu : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        if (HasFatalFailure()) return;
        pc::config().lang = pc::Lang::en;
    }
};

TEST_F(EnglishMenu, EveryLineIsTypedInTurn) {
    std::vector<std::vector<uint8_t>> want;
    for (std::string_view l : golden_en::kMenuLines) {
        _flush_virtual(0);
        const std::string s(l);
        _print(s.c_str(), int16_t(380 - 6 * int(s.size()) / 2), 110, 239);
        want.push_back(area(0, 105, 639, 119));
    }
    size_t done = 0;
    const size_t lines = golden_en::kMenuLines.size();
    for (int f = 0; f < 60000 && done < lines; ++f) {
        const int before = _mysel;
        _flush_virtual(0);
        _environment_effect();
        if (_mysel == before) continue;
        ASSERT_EQ(before, int(done)) << "lines out of order";
        EXPECT_TRUE(area(0, 105, 639, 119) == want[done])
            << "menu line " << done << " is not \"" << golden_en::kMenuLines[done] << "\"";
        ++done;
    }
    EXPECT_EQ(done, lines);
}

// ---------------------------------------------------------------------------------------------
// The quiz.

constexpr int kRow0 = 180, kRowStep = 30, kBallX = 170, kBall = 16;

class EnglishQuiz : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        if (HasFatalFailure()) return;
        pc::config().lang = pc::Lang::en;
        _load_bank();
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

    // The question as the teletype leaves it: its lines from x 100, the last on row 150, each
    // earlier one 9 rows above; the cursor's cell after the last character cleared.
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
            for (int x = 100 + 6 * len; x < 100 + 6 * len + 5 && x < 640; ++x)
                a[size_t((y - 120) * 640 + x)] = 0;
    }

    void answer(bool right) {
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
        const golden_en::Question& q = golden_en::kBank[size_t(n)];
        SCOPED_TRACE("question " + std::to_string(n));
        asked_.insert(n);
        const auto answers = area(186, kRow0 - 4, 639, kRow0 + 3 * kRowStep + 4);
        const auto letters = area(160, kRow0 - 4, 176, kRow0 + 3 * kRowStep + 4);
        auto typed = area(0, 120, 639, 160);

        _flush_virtual(0);
        for (int m = 0; m < 4; ++m)
            _print(std::string(q.answers[size_t(m)]).c_str(), 190,
                   int16_t(kRow0 + kRowStep * m - 2), 188);
        EXPECT_TRUE(answers == area(186, kRow0 - 4, 639, kRow0 + 3 * kRowStep + 4))
            << "the answers are not the English ones";
        // The letters stand on the balls (pictures of colour colour_of(_img_cball) here).
        for (int m = 0; m < 4; ++m) {
            const int y = kRow0 + kRowStep * m;
            _put_img_center(_img_cball, kBallX, y);
            _print(std::string(golden_en::kLetters[size_t(m)]).c_str(), 168, int16_t(y - 2), 186);
        }
        EXPECT_TRUE(letters == area(160, kRow0 - 4, 176, kRow0 + 3 * kRowStep + 4))
            << "the letters on the balls";
        auto want = question_as_drawn(q.text);
        clear_cursor(typed, q.text);
        clear_cursor(want, q.text);
        EXPECT_GT(lit(want), 100);
        EXPECT_TRUE(typed == want) << "the question is not \"" << q.text << "\"";

        const int m = right ? q.right : (q.right + 1) % 4;
        const int y = kRow0 + kRowStep * m;
        pointer(kBallX, y, 1);
        frame();
        pointer(0, 0, 0);
        EXPECT_EQ(latihan_state().betul, right ? 1 : 0) << "the right answer is not the key's";
        score_ += right ? q.weight : 0;
        frame();
        const auto shown = area(100, y - 4, 160, y + 4);
        _flush_virtual(0);
        _print(std::string(right ? golden_en::kRight : golden_en::kWrong).c_str(), 120,
               int16_t(y - 2), right ? 239 : 174);
        EXPECT_TRUE(shown == area(100, y - 4, 160, y + 4))
            << (right ? golden_en::kRight : golden_en::kWrong);
    }

    void run(int right, int mark, bool pass) {
        SCOPED_TRACE(std::to_string(right) + " right");
        score_ = 0;
        _myblend = 1;
        frame();
        for (int i = 0; i < 5; ++i) {
            answer(i < right);
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(frames_until([] { return latihan_state().selesai != 0; }, 1000));
        frame();
        const auto shown = area(0, 95, 639, 160);
        const std::string verdict =
            std::to_string(mark) + " %" + std::string(pass ? golden_en::kPass : golden_en::kFail);
        const std::string comment(golden_en::kComments[size_t(std::min(score_, 13))]);
        _flush_virtual(0);
        _print(std::string(golden_en::kHeading).c_str(), 150, 100, 186);
        _print(verdict.c_str(), 160, 115, pass ? 239 : 174);
        _print(std::string(golden_en::kCommentLabel).c_str(), 150, 140, 186);
        _print(comment.c_str(), 160, 147, 139);
        EXPECT_TRUE(shown == area(0, 95, 639, 160))
            << "the results are not \"" << verdict << "\" with \"" << comment << "\"";
    }

    int score_ = 0;
    std::set<int> asked_;
};

TEST_F(EnglishQuiz, RunsShowTheEnglishBankVerdictsAndResults) {
    // Three runs ask all fifteen questions once.
    run(5, 100, true);
    run(2, 40, true);
    run(0, 0, false);
    EXPECT_EQ(asked_.size(), 15u) << "three runs did not ask every question";
}

TEST(EnglishBank, HoldsTheTranslationWithTheSharedKeysAndWeights) {
    pc::config() = pc::Config{};
    pc::config().lang = pc::Lang::en;
    reset_all(); // loads the bank in the edition's words
    ASSERT_EQ(golden_en::kBank.size(), 15u);
    for (size_t n = 0; n < golden_en::kBank.size(); ++n) {
        const golden_en::Question& g = golden_en::kBank[n];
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
    for (size_t i = 0; i < golden_en::kComments.size(); ++i)
        EXPECT_EQ(std::string_view(_komen(int(i))), golden_en::kComments[i]) << "score " << i;
    EXPECT_EQ(std::string_view(_komen(14)), golden_en::kComments[13]);
    // Back to the default edition: the Malay bank again.
    pc::config() = pc::Config{};
    reset_all();
    EXPECT_EQ(std::string_view(soalan[9].text).substr(0, 7), "mengapa");
}

// ---------------------------------------------------------------------------------------------
// Whole runs with --lang en.

// Does the snapped frame show `text` as the dot font draws it at (x, y)? Every pixel of the
// glyphs must be there in one colour, and no other pixel of the text's box in that colour (the
// stars and the pointer may pass through the rest).
void expect_dots(const Pcx& f, std::string_view text, int x, int y, const char* what) {
    SCOPED_TRACE(what);
    _flush_virtual(0);
    _print(std::string(text).c_str(), int16_t(x), int16_t(y), 255);
    int colour = -1, bad = 0, ink = 0;
    const int x1 = std::min(639, x + 6 * int(text.size()) - 1);
    for (int yy = y; yy < y + 6; ++yy)
        for (int xx = x; xx <= x1; ++xx) {
            const bool on = vpixel(xx, yy) == 255;
            if (on) {
                ++ink;
                if (colour < 0) colour = f.at(xx, yy);
                bad += f.at(xx, yy) != colour;
            } else {
                bad += colour >= 0 && f.at(xx, yy) == colour;
            }
        }
    ASSERT_GT(ink, 0);
    EXPECT_EQ(bad, 0) << "\"" << text << "\" is not drawn at (" << x << ", " << y << ")";
}

class EnglishRun : public MachineTest {}; // the font routines draw the expected text

const std::string kToSimulation = "move 70 188\nwait 2\nclick 62 188\nmove 630 60\nwait 140\n";

TEST_F(EnglishRun, TheConsoleAsksForEnterInEnglish) {
    const RunResult r = run_zelvora({"--lang", "en"}, enter_and_wait(10));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(std::string(golden_en::kPrompt)), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("tekan"), std::string::npos) << r.out;
}

TEST_F(EnglishRun, TheSimulationSpeaksEnglish) {
    const RunResult r =
        run_zelvora({"--lang", "en", "--no-intro", "--fps", "80"},
                    kToSimulation + "snap sim.pcx\nmove 290 382\ndown left\nwait 1\nup left\n"
                                    "wait 1\nmove 630 60\nwait 5\nsnap entry.pcx\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx sim = read_pcx(r.dir.file("sim.pcx"));
    ASSERT_TRUE(sim.ok);
    pc::config().data_dir = ZV_DATA_DIR;
    ASSERT_EQ(_init_fonts(), 1) << load_error();
    // The title in the caption font at (140, 10): its glyphs' own colours.
    _flush_virtual(0);
    _putstr(std::string(golden_en::kSimTitle).c_str(), 140, 10);
    int ink = 0, bad = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 640; ++x)
            if (vpixel(x, y)) {
                ++ink;
                bad += sim.at(x, y) != vpixel(x, y);
            }
    EXPECT_GT(ink, 200);
    EXPECT_EQ(bad, 0) << "the title is not \"" << golden_en::kSimTitle << "\"";
    expect_dots(sim, golden_en::kReadouts[0], 10, 50, "velocity x");
    expect_dots(sim, golden_en::kReadouts[1], 10, 60, "velocity y");
    expect_dots(sim, golden_en::kReadouts[2], 10, 75, "gravity");
    expect_dots(sim, golden_en::kButtonStart, 323, 380, "start button");
    expect_dots(sim, golden_en::kButtonReset, 358, 380, "reset button");
    expect_dots(sim, golden_en::kButtonGravity, 272, 380, "gravity button");
    const Pcx entry = read_pcx(r.dir.file("entry.pcx"));
    ASSERT_TRUE(entry.ok);
    expect_dots(entry, golden_en::kGravityPrompt, 25, 155, "gravity prompt");
}

TEST_F(EnglishRun, TheRunningParticleShowsTheStopSign) {
    const RunResult r =
        run_zelvora({"--lang", "en", "--no-intro", "--fps", "80"},
                    kToSimulation + "move 330 382\ndown left\nwait 1\nup left\nwait 1\n"
                                    "move 630 60\nwait 5\nsnap run.pcx\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx run = read_pcx(r.dir.file("run.pcx"));
    ASSERT_TRUE(run.ok);
    expect_dots(run, golden_en::kButtonRunning, 323, 380, "start button while running");
}

TEST_F(EnglishRun, TheExitDialogAsksInEnglish) {
    const RunResult r = run_zelvora({"--lang", "en", "--no-intro", "--fps", "80"},
                                    "wait 100\nmove 600 385\nwait 2\nclick 600 385\nwait 80\n"
                                    "snap dialog.pcx\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx d = read_pcx(r.dir.file("dialog.pcx"));
    ASSERT_TRUE(d.ok);
    // Open, the panel stands at x 200: the title in its bar, the question under it.
    expect_dots(d, golden_en::kDialogTitle, 215, 146, "title");
    expect_dots(d, golden_en::kDialogQuestion, 207, 160, "question");
}

// ---------------------------------------------------------------------------------------------
// The command line and the data files.

TEST(EnglishOption, AnUnknownEditionIsRefused) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--lang", "xx"}, {"--lang=EN"}, {"--lang="}}) {
        const RunResult r = run_zelvora_raw(args);
        EXPECT_EQ(r.exit_code, 2) << args[0];
        EXPECT_NE(r.err.find("--lang"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("ms or en"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const RunResult missing = run_zelvora_raw({"--lang"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_NE(missing.err.find("--lang"), std::string::npos) << missing.err;
}

TEST(EnglishOption, HelpListsIt) {
    const RunResult r = run_zelvora_raw({"--help"});
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("--lang LANG"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(default: ms)"), std::string::npos) << r.out;
}

void copy(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// A data folder made of the given files of data/ (names relative to it).
std::string data_folder(const TempDir& d, const std::vector<std::string>& files) {
    const std::string dir = d.file("data");
    fs::create_directories(dir);
    for (const std::string& f : files) copy(std::string(ZV_DATA_DIR) + "/" + f, dir + "/" + f);
    return dir;
}

// The title's rows of the menu's background, snapped once the menu is in.
std::vector<uint8_t> title_rows(const RunResult& r) {
    const Pcx f = read_pcx(r.dir.file("menu.pcx"));
    std::vector<uint8_t> v;
    if (!f.ok) return v;
    for (int y = 25; y < 65; ++y)
        for (int x = 40; x < 320; ++x) v.push_back(f.at(x, y));
    return v;
}

TEST(EnglishData, TheEditionsFolderComesFirstAndTheSharedFilesAfterIt) {
    const std::string snap = "wait 70\nsnap menu.pcx\n";
    // en/ holds only the English pictures; the fonts and the sphere are the shared ones.
    TempDir d;
    const std::string dir = data_folder(d, {"fonts.dat", "sphere.dat", "en/data.vo"});
    const RunResult en = run_zelvora({"--lang", "en", "--no-intro", "--data", dir}, snap);
    ASSERT_EQ(en.exit_code, 0) << en.out << en.err;
    // Without en/data.vo beside it the Malay edition finds no pictures at all.
    const RunResult ms = run_zelvora({"--no-intro", "--data", dir}, snap);
    EXPECT_NE(ms.exit_code, 0);
    EXPECT_NE((ms.out + ms.err).find("data.vo"), std::string::npos) << ms.out << ms.err;

    // The English menu's title comes from en/data.vo: its rows differ from the Malay ones, and
    // a data folder without en/ gives the English edition the Malay pictures.
    const RunResult ms_full = run_zelvora({"--no-intro"}, snap);
    ASSERT_EQ(ms_full.exit_code, 0) << ms_full.err;
    const RunResult en_full = run_zelvora({"--lang", "en", "--no-intro"}, snap);
    ASSERT_EQ(en_full.exit_code, 0) << en_full.err;
    EXPECT_EQ(title_rows(en), title_rows(en_full));
    EXPECT_NE(title_rows(en_full), title_rows(ms_full)) << "the English title is the Malay one";
    TempDir shared;
    const std::string plain = data_folder(shared, {"fonts.dat", "sphere.dat", "data.vo"});
    const RunResult en_plain = run_zelvora({"--lang", "en", "--no-intro", "--data", plain}, snap);
    ASSERT_EQ(en_plain.exit_code, 0) << en_plain.err;
    EXPECT_EQ(title_rows(en_plain), title_rows(ms_full));
    ASSERT_FALSE(title_rows(ms_full).empty());
}

} // namespace
} // namespace zv::test
