// The program's main called directly, on a machine whose display is a small recording stand-in:
// the command-line switch, what every start-up failure gives back before it ends, and the
// shutdown after the frame loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "grafik.h"
#include "keyb.h"
#include "main.h"
#include "myobj.h"
#include "pc.h"
#include "support/fake_backend.h"
#include "support/support.h"

namespace zv::test {
namespace {

// Presses Enter the first time the program waits for a key, ends the run (as closing the window
// would) once `quit_after` frames were presented, and keeps the console text with the video mode
// each piece was written in; its clock moves on at 70 frames a second.
class Recorder final : public FakeBackend {
  public:
    struct Piece {
        uint16_t mode;
        std::string text;
    };
    std::vector<Piece> pieces;
    std::vector<uint16_t> delay_modes; // the video mode of each delay after the last present
    bool delays_ended_black = false;   // the colour table was all black at the last delay
    int64_t quit_after = 1 << 30;

    Recorder() {
        clock_fps = 70;
        on_present = [this](const pc::Screen&) { delay_modes.clear(); };
        on_delay = [this](const pc::Screen& s, unsigned) {
            delay_modes.push_back(s.mode);
            bool black = true;
            for (int i = 0; i < 256; ++i)
                for (int k = 0; k < 3; ++k) black = black && s.dac[i][k] == 0;
            delays_ended_black = black;
        };
        on_idle = [this](const pc::Screen&) {
            if (!entered_) {
                entered_ = true;
                pc::keyboard_byte(28);
            }
        };
        on_console = [this](std::string_view s) {
            pieces.push_back({pc::video_mode(), std::string(s)});
        };
        stop = [this] { return presents >= quit_after; };
    }

    std::string text() const { return console; }

  private:
    bool entered_ = false;
};

// Stands in for whatever owned the keyboard interrupt before the program.
void previous_keyboard_handler() {}

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::config() = pc::Config{};
        pc::config().data_dir = ZV_DATA_DIR;
        reset_all();
        pc::set_backend(&rec());
        pc::setvect(9, previous_keyboard_handler);
    }
    void TearDown() override {
        pc::set_backend(nullptr);
        pc::config() = pc::Config{};
        reset_all();
    }

    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "zelvora");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return zelvora_main(int(argv.size() - 1), argv.data());
    }

    // Everything start-up took is given back: the keyboard interrupt, every XMS block (screen
    // store and picture banks) and the archive.
    void expect_all_released(const std::string& what) {
        EXPECT_EQ(pc::getvect(9), &previous_keyboard_handler) << what << ": keyboard handler";
        EXPECT_EQ(pc::xms_blocks_in_use(), 0) << what << ": extended memory";
        EXPECT_EQ(pc::dos_tell(_big_h), -1) << what << ": archive left open";
    }

    Recorder& rec() { return *rec_; }
    // A fresh recorder, behind the machine.
    void new_recorder() {
        rec_ = std::make_unique<Recorder>();
        pc::set_backend(rec_.get());
    }

    std::unique_ptr<Recorder> rec_ = std::make_unique<Recorder>();
};

TEST_F(Lifecycle, OnlyAFirstArgumentStartingWithDashXForcesTheCompatibilityMode) {
    const struct {
        std::vector<std::string> args;
        int forced;
    } cases[] = {
        {{}, 0},    {{"-x"}, 1}, {{"-xanything"}, 1}, {{"-x", "more"}, 1}, {{"-X"}, 0},
        {{"x"}, 0}, {{"-"}, 0},  {{""}, 0},           {{"--x"}, 0},        {{"other", "-x"}, 0},
    };
    for (const auto& c : cases) {
        // No XMS driver: start-up stops right after the switch has been read.
        pc::config().xms_present = false;
        _force_mode = 1 - c.forced;
        EXPECT_EQ(run(c.args), -1);
        std::string shown;
        for (const std::string& a : c.args) shown += "'" + a + "' ";
        EXPECT_EQ(_force_mode, c.forced) << shown;
    }
}

TempDir data_without(const char* missing) {
    TempDir d;
    for (const char* f : {"data.vo", "fonts.dat", "sphere.dat"})
        if (std::string(f) != missing)
            std::filesystem::copy_file(std::string(ZV_DATA_DIR) + "/" + f, d.file(f));
    return d;
}

TEST_F(Lifecycle, EveryStartUpFailureGivesBackWhatItTook) {
    const TempDir no_archive = data_without("data.vo");
    const TempDir no_fonts = data_without("fonts.dat");
    const TempDir no_sphere = data_without("sphere.dat");
    const struct {
        const char* name;
        void (*configure)(const TempDir*);
        const TempDir* data;
        const char* message;
    } cases[] = {
        {"no XMS", [](const TempDir*) { pc::config().xms_present = false; }, nullptr,
         "XMS driver not installed!"},
        {"no mouse", [](const TempDir*) { pc::config().mouse_present = false; }, nullptr,
         "no mouse driver found!"},
        {"no far heap for the buffers", [](const TempDir*) { pc::config().far_heap_kb = 100; },
         nullptr, "not enough far heap!"},
        {"no XMS for the store", [](const TempDir*) { pc::config().xms_kb = 100; }, nullptr,
         "allocation failed! code [160]"},
        {"no XMS for the pictures", [](const TempDir*) { pc::config().xms_kb = 300; }, nullptr,
         "error!\n"},
        {"no archive", [](const TempDir* d) { pc::config().data_dir = d->path(); }, &no_archive,
         "_load_myobj()      : error!\n"},
        {"no fonts", [](const TempDir* d) { pc::config().data_dir = d->path(); }, &no_fonts,
         "_init_fonts()      : error!\n"},
        {"no sphere", [](const TempDir* d) { pc::config().data_dir = d->path(); }, &no_sphere,
         "_load_polygon()    : error!\n"},
        {"no far heap for the screen", [](const TempDir*) { pc::config().far_heap_kb = 200; },
         nullptr, "init 640x400 failed! possibly insufficient far heap."},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        new_recorder();
        c.configure(c.data);
        EXPECT_EQ(run({}), -1) << c.name;
        const std::string out = rec().text(), tail = c.message;
        EXPECT_TRUE(out.size() >= tail.size() && out.substr(out.size() - tail.size()) == tail)
            << c.name << "\n"
            << out;
        expect_all_released(c.name);
        // Whatever failed, the learner is left at the text console.
        EXPECT_EQ(pc::video_mode(), 3) << c.name;
    }
}

TEST_F(Lifecycle, AFailedModeSwitchReturnsToTextBeforeItSaysSo) {
    pc::config().far_heap_kb = 200;
    ASSERT_EQ(run({"-x"}), -1);
    ASSERT_FALSE(rec().pieces.empty());
    const Recorder::Piece& last = rec().pieces.back();
    EXPECT_EQ(last.text, "init 640x480 failed! possibly insufficient far heap.");
    EXPECT_EQ(last.mode, 3);
    expect_all_released("640x480");
}

TEST_F(Lifecycle, ShutdownFadesOutInGraphicsThenGivesEverythingBack) {
    // The mode switch, both splash sequences and a few frames of the loop.
    rec().quit_after = 1 + 407 + 467 + 5;
    ASSERT_EQ(run({}), 0) << rec().text();
    EXPECT_EQ(rec().presents, rec().quit_after);
    // The fade-out runs in the graphics mode and ends black; text mode comes after it.
    ASSERT_FALSE(rec().delay_modes.empty());
    for (uint16_t m : rec().delay_modes) EXPECT_EQ(m, 0x100);
    EXPECT_TRUE(rec().delays_ended_black);
    EXPECT_EQ(pc::video_mode(), 3);
    expect_all_released("shutdown");
}

TEST_F(Lifecycle, WithoutVesaTheSignatureTakesFourBlankCellsOnTheTextConsole) {
    // Start-up to the Enter prompt, the console kept as the prompt shows it.
    FakeBackend con;
    con.quit_at_prompt = true;
    pc::set_backend(&con);
    pc::config().vesa_present = false;
    EXPECT_EQ(run({}), 0);
    pc::set_backend(&rec());
    // Standard output: every byte as printed, the four NULs included.
    const std::string want = std::string("_get_vesa_info()   : ") + std::string(4, '\0') +
                             " 0.0\n_xms_detect()      : version 3.0\n";
    EXPECT_EQ(con.console.compare(0, want.size(), want), 0);
    // The console: the label, four cells holding character 0 (drawn blank, as the PC's text
    // mode shows it) in the grey-on-black attribute, " 0.0", and the next label on row 1.
    ASSERT_EQ(con.prompt_cells.size(), 80u * 25u);
    const std::string label = "_get_vesa_info()   : ";
    for (size_t x = 0; x < label.size(); ++x)
        EXPECT_EQ(con.prompt_cells[x], 0x0700 | uint8_t(label[x]));
    for (size_t x = label.size(); x < label.size() + 4; ++x)
        EXPECT_EQ(con.prompt_cells[x], 0x0700) << x;
    const std::string after = " 0.0";
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(con.prompt_cells[label.size() + 4 + i], 0x0700 | uint8_t(after[i])) << i;
    EXPECT_EQ(con.prompt_cells[label.size() + 8], 0x0720); // the rest of row 0 is untouched
    const std::string next = "_xms_detect()      : version 3.0";
    for (size_t x = 0; x < next.size(); ++x)
        EXPECT_EQ(con.prompt_cells[80 + x], 0x0700 | uint8_t(next[x])) << x;
}

} // namespace
} // namespace zv::test
