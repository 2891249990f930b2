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
#include "golden/runs.h"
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

class EnglishRun : public MachineTest {}; // the font routines draw the expected text

const std::vector<std::string> kEnglish = {"--lang", "en"};

TEST_F(EnglishRun, TheConsoleAsksForEnterInEnglish) {
    const RunResult r = run_zelvora({"--lang", "en"}, enter_and_wait(10));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(std::string(golden_en::kPrompt)), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("tekan"), std::string::npos) << r.out;
}

TEST_F(EnglishRun, TheSimulationSpeaksEnglish) {
    expect_simulation_words(kEnglish, golden_en::kSim);
}

TEST_F(EnglishRun, TheRunningParticleShowsTheStopSign) {
    expect_running_sign(kEnglish, golden_en::kSim);
}

TEST_F(EnglishRun, TheExitDialogAsksInEnglish) {
    expect_exit_dialog(kEnglish, golden_en::kDialog);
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
