// Every way out of the program ends it the same orderly way: Esc and the exit dialog's yes in the
// frame loop; the window closed, SIGINT, SIGTERM and SIGHUP at the console prompt, during the
// splashes and in the frame loop. Each ends with exit code 0; where graphics were up the palette
// has faded to black before the switch back to text mode; the pictures, the screen store and the
// keyboard handler are still held at that switch and all given back by the end.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "harness.h"
#include "main.h"
#include "pc.h"
#include "signals.h"
#include "store.h"
#include "xms.h"

namespace zv::rel {
namespace {

enum class Way { esc, dialog_yes, window_closed, sigint, sigterm, sighup };
enum class When { prompt, splash, loop };

struct Case {
    const char* name;
    Way way;
    When when;
};

const Case kCases[] = {
    {"EscInTheLoop", Way::esc, When::loop},
    {"ExitDialogYes", Way::dialog_yes, When::loop},
    {"WindowClosedAtThePrompt", Way::window_closed, When::prompt},
    {"WindowClosedDuringTheSplash", Way::window_closed, When::splash},
    {"WindowClosedInTheLoop", Way::window_closed, When::loop},
    {"SigintAtThePrompt", Way::sigint, When::prompt},
    {"SigintDuringTheSplash", Way::sigint, When::splash},
    {"SigintInTheLoop", Way::sigint, When::loop},
    {"SigtermAtThePrompt", Way::sigterm, When::prompt},
    {"SigtermDuringTheSplash", Way::sigterm, When::splash},
    {"SigtermInTheLoop", Way::sigterm, When::loop},
    {"SighupAtThePrompt", Way::sighup, When::prompt},
    {"SighupDuringTheSplash", Way::sighup, When::splash},
    {"SighupInTheLoop", Way::sighup, When::loop},
};

// The logo is at full colour from frame 165 (101 frames of stars, 63 of fade-in); the frame
// loop starts after the 874 frames of the two splashes and the first black frame.
constexpr int64_t kSplashFrame = 200;
constexpr int64_t kLoopFrame = 1000;

class WaysOut : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // As a terminal starts the program (not under nohup, which would keep SIGHUP ignored).
        signal(SIGHUP, SIG_DFL);
        pc::install_quit_signals();
    }
    void TearDown() override {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        pc::clear_quit_signal();
        pc::config() = pc::Config{};
        reset_all();
    }
};

// The XMS driver as the program calls it, with every free (function 0x0A) written down: the
// handle, and whether the keyboard handler was still the program's at that moment.
struct Free {
    uint16_t handle;
    bool keyboard_ours;
};
pc::XmsEntry g_driver = nullptr;
pc::Isr g_keyboard_before = nullptr;
std::vector<Free> g_frees;
void logging_driver(pc::XmsRegs& r) {
    if ((r.ax >> 8) == 0x0A) g_frees.push_back({r.dx, pc::getvect(9) != g_keyboard_before});
    g_driver(r);
}

bool all_black(const uint8_t (*dac)[3]) {
    for (int i = 0; i < 256; ++i)
        if (dac[i][0] || dac[i][1] || dac[i][2]) return false;
    return true;
}

void leave(LearnerBackend& b, Way way) {
    switch (way) {
    case Way::esc:
        b.key(0x01);
        break;
    case Way::window_closed:
        pc::request_quit();
        break;
    case Way::sigint:
        raise(SIGINT);
        break;
    case Way::sigterm:
        raise(SIGTERM);
        break;
    case Way::sighup:
        raise(SIGHUP);
        break;
    case Way::dialog_yes:
        break;
    }
}

TEST_P(WaysOut, EndsInOrderWithExitCodeZero) {
    const Case c = GetParam();
    LearnerBackend b;
    // The yes button of the exit dialog: (424, 213) on the open panel, its size from the archive.
    const Size yes = archive_picture_size(data_dir() + "/data.vo", 7);
    ASSERT_GT(yes.w, 0);

    bool left = false;
    bool colours_before = false; // the colour table showed something when the way out was taken
    auto take = [&] {
        colours_before = !all_black(b.last_graphics_dac);
        leave(b, c.way);
        left = true;
    };
    // Once start-up has found the driver, its calls go through the logging one.
    g_frees.clear();
    g_driver = nullptr;
    auto hook_driver = [&] {
        if (g_driver || !xmm) return;
        g_driver = xmm;
        g_keyboard_before = b.keyboard_vector_before;
        xmm = logging_driver;
    };
    uint16_t store = 0;
    if (c.when == When::prompt) {
        b.on_prompt = [&] {
            hook_driver();
            store = _xms_h;
            if (b.polls == 3) take();
        };
    }
    b.on_frame = [&](int64_t f) {
        hook_driver();
        store = _xms_h;
        if (c.when == When::splash && f == kSplashFrame) take();
        if (c.when == When::loop && c.way != Way::dialog_yes && f == kLoopFrame) take();
        if (c.way == Way::dialog_yes) {
            // The exit item, then yes once the panel has slid in (42 frames).
            if (f == kLoopFrame) {
                b.move(600, 385);
                b.buttons(1);
            }
            if (f == kLoopFrame + 1) b.buttons(0);
            if (f == kLoopFrame + 60) {
                colours_before = !all_black(b.last_graphics_dac);
                b.move(424 + yes.w / 2, 213 + yes.h / 2);
                b.buttons(1);
                left = true;
            }
            if (f == kLoopFrame + 61) b.buttons(0);
        }
        // A way out that is not honoured would run on for ever.
        if (f > kLoopFrame + 2000) pc::request_quit();
    };
    // What is still held when the display goes back to text mode.
    bool saw_text_mode = false;
    int xms_at_text_mode = 0;
    bool keyboard_ours_at_text_mode = false;
    bool graphics_seen = false;
    b.on_refresh = [&](const pc::Screen& s) {
        if (s.mode != 3) graphics_seen = true;
        if (s.mode == 3 && left && !saw_text_mode) {
            saw_text_mode = true;
            xms_at_text_mode = pc::xms_blocks_in_use();
            keyboard_ours_at_text_mode = pc::getvect(9) != b.keyboard_vector_before;
        }
    };

    const int result = run_inside(b, data_dir());
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(left) << "the way out was never taken";
    EXPECT_LT(b.frames, kLoopFrame + 2000) << "the program did not end";
    if (c.when == When::prompt) {
        EXPECT_EQ(b.frames, 0) << "graphics started after leaving at the prompt";
    } else {
        EXPECT_TRUE(colours_before) << "nothing was on show to fade";
        EXPECT_TRUE(all_black(b.last_graphics_dac)) << "the palette was not faded out";
        EXPECT_TRUE(graphics_seen);
    }
    EXPECT_EQ(pc::video_mode(), 3);
    EXPECT_TRUE(saw_text_mode);
    // Text mode first, then the pictures and the screen store, the keyboard handler last.
    EXPECT_GE(xms_at_text_mode, 2) << "pictures and screen store released before text mode";
    EXPECT_TRUE(keyboard_ours_at_text_mode) << "the keyboard was given back before text mode";
    EXPECT_EQ(pc::xms_blocks_in_use(), 0);
    EXPECT_EQ(pc::getvect(9), b.keyboard_vector_before);
    // The picture banks first, then the screen store, all while the keyboard is still the
    // program's (it is given back last).
    ASSERT_GE(g_frees.size(), 2u);
    EXPECT_NE(store, 0);
    for (size_t i = 0; i + 1 < g_frees.size(); ++i)
        EXPECT_NE(g_frees[i].handle, store)
            << "the screen store went before picture bank " << i + 1;
    EXPECT_EQ(g_frees.back().handle, store);
    for (const Free& fr : g_frees) EXPECT_TRUE(fr.keyboard_ours) << "freed after the keyboard";
    xmm = g_driver;
}

INSTANTIATE_TEST_SUITE_P(Each, WaysOut, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace zv::rel
