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
#include "golden/pages.h"
#include "images.h"
#include "menu.h"
#include "quiz.h"
#include "support/drawn.h"
#include "support/quiz_driver.h"
#include "support/support.h"
#include "text.h"
#include "tutorial/fixture.h"

namespace zv::test {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// The tutorial's captions and labels.

class EnglishPages : public EditionPages<pc::Lang::en> {};

class EnglishPageCaptions : public EnglishPages, public ::testing::WithParamInterface<int> {};

TEST_P(EnglishPageCaptions, ShownInOrder) {
    ASSERT_EQ(golden_en::kCaptions.size(), 9u);
    const int n = GetParam();
    open_page(n, n);
    expect_captions(frame, golden_en::kCaptions[size_t(n - 1)], "page");
}

INSTANTIATE_TEST_SUITE_P(English, EnglishPageCaptions, ::testing::Range(1, 10),
                         [](const auto& page) { return "page" + std::to_string(page.param); });

TEST_F(EnglishPages, EndPageTypesItsClosingLine) {
    open_page(10, 9);
    expect_captions(frame, {golden_en::kEndLine}, "end page");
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
    expect_menu_lines(golden_en::kMenuLines);
}

// ---------------------------------------------------------------------------------------------
// The quiz.

class EnglishQuiz : public QuizDriver {
  protected:
    EnglishQuiz() : QuizDriver(pc::Lang::en, golden_en::kQuiz) {}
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
    expect_bank(golden_en::kBank);
    expect_comments(golden_en::kComments);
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

// A run of the English edition taken from the menu into the simulation, then `then`.
RunResult simulation_run(const std::string& then) {
    return run_zelvora({"--lang", "en", "--no-intro", "--fps", "80"},
                       "move 70 188\nwait 2\nclick 62 188\nmove 630 60\nwait 140\n" + then);
}

TEST_F(EnglishRun, TheConsoleAsksForEnterInEnglish) {
    const RunResult r = run_zelvora({"--lang", "en"}, enter_and_wait(10));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(std::string(golden_en::kPrompt)), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("tekan"), std::string::npos) << r.out;
}

TEST_F(EnglishRun, TheSimulationSpeaksEnglish) {
    const RunResult r = simulation_run("snap sim.pcx\nmove 290 382\ndown left\nwait 1\nup left\n"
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
    const RunResult r = simulation_run("move 330 382\ndown left\nwait 1\nup left\nwait 1\n"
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
