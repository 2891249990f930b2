// The menu, the exit dialog and the return to the menu as the learner meets them: the whole
// program run headless with an input script, checked on the frames it presents and on the
// colour table they were shown with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app.h"
#include "files.h"
#include "grafik.h"
#include "main.h"
#include "menu.h"
#include "support/session.h"
#include "support/support.h"

namespace {

using zv::test::Pcx;
using zv::test::read_pcx;
using zv::test::run_zelvora;
using zv::test::RunResult;

// Enter at the prompt and the two splash sequences (1 + 407 + 467 presents): the commands after
// this are seen in the first frame of the loop. Then the 63 frames of the menu's fade-in.
const std::string kToMenu = zv::test::Session::at_loop_start().wait(70).text();

std::string snaps_every(const std::string& prefix, int count, int step) {
    std::ostringstream s;
    for (int i = 0; i < count; ++i) s << "snap " << prefix << i << ".pcx\nwait " << step << "\n";
    return s.str();
}

std::string click(int x, int y) {
    return "move " + std::to_string(x) + " " + std::to_string(y) +
           "\nwait 1\ndown left\nwait 1\nup left\n";
}

Pcx snap(const RunResult& r, const std::string& name) {
    const Pcx p = read_pcx(r.dir.file(name));
    EXPECT_TRUE(p.ok) << name;
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 400);
    return p;
}

// Pixels that neither the drifting stars nor the turning sphere ever take.
bool steady(uint8_t c) {
    return c != 186 && !zv::test::star_colour(c);
}

// Pixels of the window (x0..x1, y0..y1) that differ between two frames, leaving out the stars
// and the sphere.
int differences(const Pcx& a, const Pcx& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (steady(a.at(x, y)) && steady(b.at(x, y)) && a.at(x, y) != b.at(x, y)) n++;
    return n;
}

// The left edge of the dialog's panel: the first column in which rows 150..200 differ from the
// frame without it; -1 when none of the panel is on the screen.
int panel_left(const Pcx& ref, const Pcx& f) {
    for (int x = 0; x < 640; ++x)
        if (differences(ref, f, x, 150, x, 200) > 0) return x;
    return -1;
}

TEST(MenuScript, HoverWavesOnlyTheItemUnderThePointer) {
    const RunResult r =
        run_zelvora({}, kToMenu + "move 20 390\nwait 2\nsnap a.pcx\nwait 7\nsnap b.pcx\n"
                                  "move 150 165\nwait 2\nsnap c.pcx\nwait 7\nsnap d.pcx\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx a = snap(r, "a.pcx"), b = snap(r, "b.pcx"), c = snap(r, "c.pcx"),
              d = snap(r, "d.pcx");
    // The tutorial item, above the pointer: still without it, waving under it, and the wave
    // runs on from frame to frame.
    EXPECT_EQ(differences(a, b, 50, 130, 300, 162), 0);
    EXPECT_GT(differences(a, c, 50, 130, 300, 162), 50);
    EXPECT_GT(differences(c, d, 50, 130, 300, 162), 50);
    // The other items stay as they are.
    EXPECT_EQ(differences(a, c, 50, 180, 140, 300), 0);
    EXPECT_EQ(differences(c, d, 50, 180, 140, 300), 0);
}

TEST(MenuScript, DialogSlidesInAndOutAndNoKeepsTheProgramRunning) {
    const RunResult r = run_zelvora(
        {}, kToMenu + "move 600 385\nwait 2\nsnap ref.pcx\ndown left\nwait 1\nup left\n" +
                snaps_every("in", 50, 1) + "move 459 216\nwait 1\ndown left\nwait 1\nup left\n" +
                snaps_every("out", 30, 1) + "wait 50\nsnap after.pcx\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx ref = snap(r, "ref.pcx");
    std::vector<int> in, out;
    for (int i = 0; i < 50; ++i)
        in.push_back(panel_left(ref, snap(r, "in" + std::to_string(i) + ".pcx")));
    for (int i = 0; i < 30; ++i)
        out.push_back(panel_left(ref, snap(r, "out" + std::to_string(i) + ".pcx")));

    // In: a quarter of the way and less each frame, from the right edge to x 200, where the
    // panel then stands (the first position, 640, shows nothing).
    const std::vector<int> slide_in = {585, 537, 495, 459, 427, 399, 375, 354, 335, 319, 305,
                                       292, 281, 271, 263, 256, 249, 243, 238, 234, 230, 227,
                                       224, 221, 219, 217, 215, 214, 213, 212, 211, 210, 209,
                                       208, 207, 206, 205, 204, 203, 202, 201, 200};
    size_t first = 0;
    while (first < in.size() && in[first] == -1) first++;
    ASSERT_LE(first, 2u) << "the dialog came late";
    ASSERT_GE(in.size() - first, slide_in.size());
    EXPECT_EQ(
        std::vector<int>(in.begin() + long(first), in.begin() + long(first + slide_in.size())),
        slide_in);
    for (size_t i = first + slide_in.size(); i < in.size(); ++i) EXPECT_EQ(in[i], 200) << i;

    // Out: from 200 to the right edge.
    const std::vector<int> slide_out = {310, 392, 454, 500, 535, 561, 580, 595, 606, 614,
                                        620, 625, 628, 631, 633, 634, 635, 636, 637};
    size_t start = 0;
    while (start < out.size() && out[start] == 200) start++;
    ASSERT_GE(start, 1u);
    ASSERT_LE(start, 3u);
    ASSERT_GE(out.size() - start, slide_out.size());
    EXPECT_EQ(
        std::vector<int>(out.begin() + long(start), out.begin() + long(start + slide_out.size())),
        slide_out);
    for (size_t i = start + slide_out.size(); i < out.size(); ++i) EXPECT_EQ(out[i], -1) << i;

    // "tidak": the menu goes on, with the dialog gone and the items alive again.
    const Pcx after = snap(r, "after.pcx");
    EXPECT_EQ(panel_left(ref, after), -1);
}

TEST(MenuScript, YesEndsTheProgramAfterTheSlideOut) {
    // A frame of every present around the click on "ya": the panel still stands at 200 in the
    // click frame and the next, slides out to 637, leaves the screen in the frame on which the
    // dialog answers, and that frame is the last one the program presents.
    const RunResult r =
        run_zelvora({}, kToMenu + "move 20 390\nwait 2\nsnap ref.pcx\n" + click(600, 385) +
                            "wait 60\nmove 427 216\nwait 1\ndown left\n" + snaps_every("y", 40, 1) +
                            "wait 100\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const Pcx ref = snap(r, "ref.pcx");
    std::vector<int> xs;
    for (int i = 0; i < 40; ++i) {
        const Pcx f = read_pcx(r.dir.file("y" + std::to_string(i) + ".pcx"));
        if (!f.ok) break;
        xs.push_back(panel_left(ref, f));
    }
    // The frame before the click, the click frame, then the 21 calls of the slide-out.
    const std::vector<int> expected = {200, 200, 200, 310, 392, 454, 500, 535, 561, 580, 595, 606,
                                       614, 620, 625, 628, 631, 633, 634, 635, 636, 637, -1};
    EXPECT_EQ(xs, expected);
}

TEST(MenuScript, EscEndsFromTheMenuAndFromTheOpenDialog) {
    for (const std::string& before : {std::string(), click(600, 385) + "wait 60\n"}) {
        const RunResult r = run_zelvora({}, kToMenu + before +
                                                "snap open.pcx\npress esc\nwait 1\nrelease esc\n"
                                                "wait 5\nsnap late.pcx\nwait 100\n");
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(read_pcx(r.dir.file("open.pcx")).ok);
        EXPECT_FALSE(read_pcx(r.dir.file("late.pcx")).ok) << "Esc did not end the program";
    }
}

// The colour table level a frame was shown at: the level L at which every entry of the fading
// ranges is the base colour scaled by L / 64; -1 when there is none.
int level_of(const Pcx& f, const Pcx& base) {
    for (int level = 0; level <= 64; ++level) {
        bool all = true;
        for (int i = 0; i < 240 && all; ++i) {
            if (i >= 192 && i < 208) continue;
            for (int k = 0; k < 3 && all; ++k) {
                const int b = base.palette[size_t(i)][size_t(k)] >> 2;
                all = (f.palette[size_t(i)][size_t(k)] >> 2) == b * level / 64;
            }
        }
        if (all) return level;
    }
    return -1;
}

TEST(MenuScript, ActivityChosenThenMainButtonReturnsIn129Frames) {
    // The quiz is chosen; once it shows, its main button brings the menu back.
    const RunResult r = run_zelvora(
        {}, kToMenu + "move 20 390\nwait 2\nsnap menu.pcx\n" + click(100, 235) +
                "wait 300\nmove 560 385\nwait 2\nsnap quiz.pcx\ndown left\nwait 1\nup left\n"
                "move 20 390\n" +
                snaps_every("r", 140, 1));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx menu = snap(r, "menu.pcx"), quiz = snap(r, "quiz.pcx");
    EXPECT_GT(differences(menu, quiz, 50, 130, 300, 300), 1000) << "the menu is still shown";

    // Out from the quiz's colours, then in to the menu's stored colours: the last frame holds
    // them at full level.
    const Pcx last = snap(r, "r139.pcx");
    // Levels 1 and 0 both show black (no stored component reaches 64), so the sequence is
    // expected as 63 down to 2, three black frames (1, 0 and the reload frame at 1), then 2 up
    // to 64 over the menu's colours; fade-in levels are marked by adding 100.
    std::vector<int> levels;
    bool black_seen = false;
    for (int i = 0; i < 140; ++i) {
        const Pcx f = snap(r, "r" + std::to_string(i) + ".pcx");
        const int out = level_of(f, quiz);
        if (out == 0) {
            black_seen = true;
            levels.push_back(0);
        } else {
            levels.push_back(black_seen ? 100 + level_of(f, last) : out);
        }
    }
    size_t s = 0;
    while (s < levels.size() && levels[s] == 64) s++;
    ASSERT_LE(s, 3u);
    std::vector<int> expected;
    for (int l = 63; l >= 2; --l) expected.push_back(l);
    for (int k = 0; k < 3; ++k) expected.push_back(0);
    for (int l = 2; l <= 64; ++l) expected.push_back(100 + l);
    ASSERT_GE(levels.size() - s, expected.size());
    EXPECT_EQ(
        std::vector<int>(levels.begin() + long(s), levels.begin() + long(s + expected.size())),
        expected);
    // 64 + 1 + 63 frames of changing colours; the 129th only clears the flags, and the menu's
    // colours stay.
    for (size_t i = s + expected.size(); i < levels.size(); ++i) EXPECT_EQ(levels[i], 164) << i;
    // Back on the menu: its items stand where they stood.
    EXPECT_EQ(differences(menu, last, 50, 130, 300, 300), 0);
    // The reload frame (the third black one) still shows the quiz; the background and the menu
    // are back from the very next frame, the first of the fade-in at level 2.
    const size_t reload = s + 64;
    EXPECT_GT(differences(menu, snap(r, "r" + std::to_string(reload) + ".pcx"), 50, 130, 300, 300),
              1000);
    EXPECT_EQ(
        differences(menu, snap(r, "r" + std::to_string(reload + 1) + ".pcx"), 50, 130, 300, 300),
        0);
}

// The level of the entries lo..hi against the same entries of base; -1 when none fits.
int level_on(const Pcx& f, const Pcx& base, int lo, int hi) {
    for (int level = 0; level <= 64; ++level) {
        bool all = true;
        for (int i = lo; i <= hi && all; ++i)
            for (int k = 0; k < 3 && all; ++k) {
                const int b = base.palette[size_t(i)][size_t(k)] >> 2;
                all = (f.palette[size_t(i)][size_t(k)] >> 2) == b * level / 64;
            }
        if (all) return level;
    }
    return -1;
}

bool black(const Pcx& f, int lo, int hi) {
    for (int i = lo; i <= hi; ++i)
        for (int k = 0; k < 3; ++k)
            if (f.palette[size_t(i)][size_t(k)] != 0) return false;
    return true;
}

TEST(MenuScript, NextButtonChangesThePageIn65Frames) {
    // The tutorial's first page, read to its end, offers its next button.
    const RunResult r = run_zelvora(
        {}, kToMenu + click(100, 150) + "move 300 390\nwait 3000\nmove 625 385\nwait 2\n" +
                "snap page.pcx\ndown left\nwait 1\nup left\nmove 300 390\n" +
                snaps_every("p", 70, 1));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx page = snap(r, "page.pcx");
    std::vector<Pcx> f;
    for (int i = 0; i < 70; ++i) f.push_back(snap(r, "p" + std::to_string(i) + ".pcx"));
    size_t s = 0;
    while (s < f.size() && level_on(f[s], page, 0, 191) == 64) s++;
    ASSERT_LE(s, 3u) << "the change did not start";
    ASSERT_GE(f.size(), s + 66);
    // The old page's colours fade one level a frame; levels 1 and 0 both show black.
    for (int l = 63; l >= 2; --l)
        EXPECT_EQ(level_on(f[s + size_t(63 - l)], page, 0, 191), l) << "level " << l;
    for (size_t i = s + 62; i <= s + 63; ++i) {
        EXPECT_TRUE(black(f[i], 0, 191)) << i;
        EXPECT_TRUE(black(f[i], 208, 239)) << i;
    }
    // The 65th frame changes the page: the captions' colours come back at once, the page's own
    // stay black for the new page to fade in.
    EXPECT_TRUE(black(f[s + 64], 0, 191));
    EXPECT_FALSE(black(f[s + 64], 208, 239));
    // Stars and the top colours are left alone throughout.
    for (size_t i = s; i <= s + 64; ++i)
        for (int c = 192; c <= 207; ++c)
            EXPECT_EQ(f[i].palette[size_t(c)], page.palette[size_t(c)]);
}

// Which turn about the y axis a frame shows the sphere at: the sphere is drawn in-process with
// the program's own points at every angle, and the angle whose points the frame holds best wins.
class SphereAngle {
  public:
    SphereAngle() {
        zv::reset_all();
        EXPECT_EQ(zv::_init_640x400(), 0);
        const std::string pts = zv::test::read_file(std::string(ZV_DATA_DIR) + "/sphere.dat");
        EXPECT_EQ(pts.size(), sizeof zv::_poly);
        std::memcpy(zv::_poly, pts.data(), std::min(pts.size(), sizeof zv::_poly));
    }
    ~SphereAngle() { zv::reset_all(); }

    int best(const Pcx& f, int rx, int rz) {
        int best = -1, score = -1;
        for (int ry = 0; ry < 360; ++ry) {
            zv::rotx = rx;
            zv::roty = ry;
            zv::rotz = rz;
            int s = 0;
            for (const zv::_3dpixel& t : zv::_poly) {
                const int x = int(zv::gx(t)) + 380, y = int(zv::gy(t)) + 200;
                if (x >= 0 && x < 640 && y >= 0 && y < 400 && f.at(x, y) == 186) s++;
            }
            if (s > score) score = s, best = ry;
        }
        return best;
    }
};

TEST(MenuScript, SphereSpinReversesWhenThePointerCrossesTheMiddle) {
    const RunResult r =
        run_zelvora({}, kToMenu + "move 400 200\nwait 4\n" + snaps_every("r", 8, 4) +
                            "move 200 200\nwait 4\n" + snaps_every("l", 8, 4));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    SphereAngle angle;
    // The pointer at (400, 200) tilts by 34 steps and turns by 49; at (200, 200) by 34 and 24.
    std::vector<int> right, left;
    for (int i = 0; i < 8; ++i)
        right.push_back(angle.best(snap(r, "r" + std::to_string(i) + ".pcx"), 34, 49));
    for (int i = 0; i < 8; ++i)
        left.push_back(angle.best(snap(r, "l" + std::to_string(i) + ".pcx"), 34, 24));
    for (size_t i = 1; i < right.size(); ++i) {
        const int step = (right[i] - right[i - 1] + 360) % 360;
        EXPECT_GE(step, 1) << "right half, snap " << i;
        EXPECT_LE(step, 3) << "right half, snap " << i;
    }
    for (size_t i = 1; i < left.size(); ++i) {
        const int step = (left[i - 1] - left[i] + 360) % 360;
        EXPECT_GE(step, 1) << "left half, snap " << i;
        EXPECT_LE(step, 3) << "left half, snap " << i;
    }
}

TEST(MenuScript, TypedTextRunsThroughAllLinesAndStartsAgain) {
    // At 20 frames a second a character comes every third frame and a line is held 77 frames;
    // a snap every 30 frames sees every held line at least twice in a row.
    const int kSnaps = 340;
    const RunResult r =
        run_zelvora({"--fps", "20"},
                    zv::test::Session::at_loop_start().text() + snaps_every("t", kSnaps, 30), 300);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The typed colour on the text row.
    auto text = [](const Pcx& f) {
        std::vector<std::pair<int, int>> v;
        for (int y = 106; y <= 118; ++y)
            for (int x = 0; x < 640; ++x)
                if (f.at(x, y) == 239) v.emplace_back(x, y);
        return v;
    };
    std::vector<std::vector<std::pair<int, int>>> t;
    for (int i = 0; i < kSnaps; ++i) t.push_back(text(snap(r, "t" + std::to_string(i) + ".pcx")));
    // Held lines, in the order they were held.
    std::vector<std::vector<std::pair<int, int>>> held;
    for (int i = 1; i < kSnaps; ++i)
        if (t[i] == t[i - 1] && (held.empty() || held.back() != t[i])) held.push_back(t[i]);
    ASSERT_FALSE(held.empty());
    const auto line0 = held.front();
    ASSERT_FALSE(line0.empty());
    size_t again = 0;
    for (size_t i = 1; i < held.size(); ++i)
        if (held[i] == line0) {
            again = i;
            break;
        }
    ASSERT_GT(again, 0u) << "line 0 never came back";
    // In between: the 37 other lines with words and the empty pauses.
    std::set<std::vector<std::pair<int, int>>> between(held.begin() + 1,
                                                       held.begin() + long(again));
    EXPECT_EQ(between.size(), 38u);
    EXPECT_EQ(between.count({}), 1u);
}

} // namespace
