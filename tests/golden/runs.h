// Whole runs of the program in one edition, read on their snapped frames: the simulation's
// words and the exit dialog's, each drawn again here by the font routines from the edition's
// golden table and found in the frame. The calling test derives from MachineTest (the font
// routines draw the expected text on its virtual screen).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fonts.h"
#include "images.h"
#include "pc.h"
#include "support/golden_types.h"
#include "support/screen.h"
#include "support/support.h"

namespace zv::test {

// Does the snapped frame show `text` as the dot font draws it at (x, y)? Every pixel of the
// glyphs must be there in one colour, and no other pixel of the text's box in that colour (the
// stars and the pointer may pass through the rest). For a word that stands alone the box
// reaches one character cell past its end, so that a longer word that begins the same way is no
// match; a label that its value follows (`alone` false) is read up to its end.
inline void expect_dots(const Pcx& f, std::string_view text, int x, int y, const char* what,
                        bool alone = true) {
    SCOPED_TRACE(what);
    _flush_virtual(0);
    _print(std::string(text).c_str(), int16_t(x), int16_t(y), 255);
    int colour = -1, bad = 0, ink = 0;
    const int x1 = std::min(639, x + 6 * int(text.size() + (alone ? 1 : 0)) - 1);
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

// A run of the edition that `edition` names on the command line (nothing for the default),
// taken from the menu into the simulation, then `then`.
inline RunResult simulation_run(const std::vector<std::string>& edition, const std::string& then) {
    std::vector<std::string> args = edition;
    for (const char* a : {"--no-intro", "--fps", "80"}) args.emplace_back(a);
    return run_zelvora(args, "move 70 188\nwait 2\nclick 62 188\nmove 630 60\nwait 140\n" + then);
}

// The simulation's title in the caption font at (140, 10), its readouts, its buttons, and the
// gravity entry's prompt once the gravity button is pressed.
inline void expect_simulation_words(const std::vector<std::string>& edition,
                                    const golden_types::SimWords& w) {
    const RunResult r =
        simulation_run(edition, "snap sim.pcx\nmove 290 382\ndown left\nwait 1\nup left\n"
                                "wait 1\nmove 630 60\nwait 5\nsnap entry.pcx\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx sim = read_pcx(r.dir.file("sim.pcx"));
    ASSERT_TRUE(sim.ok);
    pc::config().data_dir = ZV_DATA_DIR;
    ASSERT_EQ(_init_fonts(), 1) << load_error();
    // The title in its glyphs' own colours.
    _flush_virtual(0);
    _putstr(std::string(w.title).c_str(), 140, 10);
    int ink = 0, bad = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 640; ++x)
            if (vpixel(x, y)) {
                ++ink;
                bad += sim.at(x, y) != vpixel(x, y);
            }
    EXPECT_GT(ink, 200);
    EXPECT_EQ(bad, 0) << "the title is not \"" << w.title << "\"";
    expect_dots(sim, w.readouts[0], 10, 50, "velocity x", false);
    expect_dots(sim, w.readouts[1], 10, 60, "velocity y", false);
    expect_dots(sim, w.readouts[2], 10, 75, "gravity", false);
    expect_dots(sim, w.start, 323, 380, "start button");
    expect_dots(sim, w.reset, 358, 380, "reset button");
    expect_dots(sim, w.gravity, 272, 380, "gravity button");
    const Pcx entry = read_pcx(r.dir.file("entry.pcx"));
    ASSERT_TRUE(entry.ok);
    expect_dots(entry, w.prompt, 25, 155, "gravity prompt", false);
}

// The start button's sign while the particle runs.
inline void expect_running_sign(const std::vector<std::string>& edition,
                                const golden_types::SimWords& w) {
    const RunResult r = simulation_run(edition, "move 330 382\ndown left\nwait 1\nup left\nwait 1\n"
                                                "move 630 60\nwait 5\nsnap run.pcx\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx run = read_pcx(r.dir.file("run.pcx"));
    ASSERT_TRUE(run.ok);
    expect_dots(run, w.running, 323, 380, "start button while running");
}

// The exit dialog asked for from the menu; open, its panel stands at x 200: the title in its
// bar, the question under it.
inline void expect_exit_dialog(const std::vector<std::string>& edition,
                               const golden_types::DialogWords& w) {
    std::vector<std::string> args = edition;
    for (const char* a : {"--no-intro", "--fps", "80"}) args.emplace_back(a);
    const RunResult r = run_zelvora(
        args, "wait 100\nmove 600 385\nwait 2\nclick 600 385\nwait 80\nsnap dialog.pcx\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx d = read_pcx(r.dir.file("dialog.pcx"));
    ASSERT_TRUE(d.ok);
    expect_dots(d, w.title, 215, 146, "title");
    expect_dots(d, w.question, 207, 160, "question");
}

} // namespace zv::test
