// The four activities run end to end: the program runs headless with an input script, and the
// frames it presents (or writes itself on F10) are checked on their pixels and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fonts.h"
#include "golden/golden.h"
#include "grafik.h"
#include "main.h"
#include "pc.h"
#include "support/archive.h"
#include "support/screen.h"
#include "support/session.h"
#include "support/support.h"

namespace {

using zv::test::Pcx;
using zv::test::read_pcx;
using zv::test::run_zelvora;
using zv::test::RunResult;

// The simulated frame rate of every run: the waits of 1/80 second count a quarter of a frame,
// so the runs stay short, and the simulation's velocity (ten times the arrow per second) is half
// the arrow's length per frame.
constexpr int kFps = 20;
const std::vector<std::string> kArgs = {"--fps", std::to_string(kFps)};

// Menu items, by the top of their pictures; a click lands a little inside.
constexpr int kInteraktifY = 180, kLatihanY = 219, kRumusY = 260;

// The session builder's pieces as text, for scripts written as a sum of them
// (support/session.h).
std::string click(int x, int y) {
    // The pointer stays for a frame after the release: the simulation's buttons act then.
    return zv::test::Session::at_prompt().tap(x, y).text();
}

// A key held long enough for the simulation, which reads the key code of the frame after the
// one in which the change was seen.
std::string key(const std::string& name) {
    return zv::test::Session::at_prompt().key(name).text();
}

// From the start to the menu, then into the item at `item_y`: 64 frames of the menu fading out
// and 63 of the activity fading in. The pointer is parked in the top right corner.
std::string start_in(int item_y, int after = zv::test::kActivityEntry) {
    return zv::test::Session::in_activity({62, item_y + 8}, after).text();
}

std::string snap(const std::string& name) {
    return "snap " + name + "\n";
}

// A numbered file name, prefix and number and ".pcx", built by appending (g++ 12 warns wrongly
// about a literal joined to a temporary string).
std::string numbered(const std::string& prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    s += ".pcx";
    return s;
}

Pcx frame(const RunResult& r, const std::string& name) {
    return zv::test::snapped(r, name);
}

// Text in the 5x5 font as the program draws it, for comparison with frames: drawn by the
// program's own font routine on a cleared virtual screen of this process.
class Glyphs {
  public:
    static void init() {
        zv::reset_all();
        ASSERT_EQ(zv::_init_640x400(), 0);
    }
    Glyphs(const std::string& s, int x, int y) : x_(x), y_(y), w_(6 * int(s.size()) + 6) {
        zv::_flush_virtual(0);
        zv::_print(s.c_str(), int16_t(x), int16_t(y), 1);
        for (int r = 0; r < 5; r++)
            for (int k = 0; k < w_; k++) on_.push_back(zv::test::vpixel(x + k, y + r) == 1);
    }
    // The frame shows exactly this text in colour c: every dot of it in c, and no other pixel of
    // its cells (and the cell after it) in c.
    bool in(const Pcx& f, uint8_t c) const {
        if (!f.ok) return false;
        for (int r = 0; r < 5; r++)
            for (int k = 0; k < w_; k++) {
                const int x = x_ + k, y = y_ + r;
                if (x < 0 || x >= 640 || y < 0 || y >= 400) continue;
                if ((f.at(x, y) == c) != bool(on_[size_t(r * w_ + k)])) return false;
            }
        return true;
    }

  private:
    int x_, y_, w_;
    std::vector<bool> on_;
};

class Activities : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { Glyphs::init(); }
};

// ---------------------------------------------------------------------------------------------
// The simulation.

// Where the ball is: the centre of the pixels drawn in its colours, which are taken from the
// first frame around the start position. The readouts, the title and the button row are left
// out.
struct Spot {
    int n = 0;
    double x = 0, y = 0;
};

std::set<uint8_t> ball_colours(const Pcx& f) {
    std::set<uint8_t> s;
    for (int y = 188; y <= 212; y++)
        for (int x = 308; x <= 332; x++)
            if (f.at(x, y) != 0 && !zv::test::star_colour(f.at(x, y))) s.insert(f.at(x, y));
    return s;
}

Spot find_ball(const Pcx& f, const std::set<uint8_t>& colours) {
    Spot s;
    for (int y = 34; y <= 372; y++)
        for (int x = 0; x < 640; x++) {
            if (x < 200 && y < 90) continue;
            if (colours.count(f.at(x, y))) {
                s.n++;
                s.x += x;
                s.y += y;
            }
        }
    if (s.n) {
        s.x /= s.n;
        s.y /= s.n;
    }
    return s;
}

TEST_F(Activities, SimulationStartsAtRestWithItsReadouts) {
    const RunResult r = run_zelvora(kArgs, start_in(kInteraktifY) + snap("s.pcx"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx f = frame(r, "s.pcx");
    EXPECT_TRUE(Glyphs("halaju x : 1.0000", 10, 50).in(f, 186));
    EXPECT_TRUE(Glyphs("halaju y : 0.0000", 10, 60).in(f, 186));
    EXPECT_TRUE(Glyphs("zelvora  : 9.8100", 10, 75).in(f, 186));
    EXPECT_TRUE(Glyphs("mula", 323, 380).in(f, 186));
    EXPECT_TRUE(Glyphs("reset", 358, 380).in(f, 186));
    EXPECT_TRUE(Glyphs("zelvora", 272, 380).in(f, 186));
    // The three button frames.
    EXPECT_EQ(f.at(268, 377), 180);
    EXPECT_EQ(f.at(349, 387), 180);
    EXPECT_EQ(f.at(390, 382), 180);
    const Spot b = find_ball(f, ball_colours(f));
    ASSERT_GT(b.n, 20);
    EXPECT_NEAR(b.x, 320, 1.5);
    EXPECT_NEAR(b.y, 200, 1.5);
    // The screen has faded in to level 62 of its palette.
    EXPECT_NE(f.palette[186], (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(Activities, BallGivenAVelocityBouncesAndComesBack) {
    // An arrow 20 pixels to the right: 10 pixels per frame. Then start, and watch.
    std::string s = start_in(kInteraktifY) + snap("s0.pcx") + "move 340 200\ndown right\nwait 1\n" +
                    snap("arrow.pcx") + "up right\n" + click(330, 382) + "move 630 60\n";
    const int shots = 110;
    for (int i = 0; i < shots; i++) s += "wait 1\n" + snap(numbered("b", i));
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx f0 = frame(r, "s0.pcx");
    const auto colours = ball_colours(f0);
    ASSERT_FALSE(colours.empty());

    const Pcx arrow = frame(r, "arrow.pcx");
    EXPECT_TRUE(Glyphs("halaju x : 10.000", 10, 50).in(arrow, 186));
    EXPECT_TRUE(Glyphs("halaju y : 0.0000", 10, 60).in(arrow, 186));
    EXPECT_EQ(arrow.at(335, 200), 186); // the arrow from the ball to the pointer

    std::vector<Spot> path;
    bool went_left = false;
    for (int i = 0; i < shots; i++) {
        const Pcx f = frame(r, numbered("b", i));
        path.push_back(find_ball(f, colours));
        ASSERT_GT(path.back().n, 10) << "frame " << i;
        // The drawn ball stays on the field.
        EXPECT_LE(path.back().y, 359.5) << i;
        EXPECT_GE(path.back().x, 39.5) << i;
        EXPECT_LE(path.back().x, 599.5) << i;
        went_left |= Glyphs("halaju x : -10.000", 10, 50).in(f, 186);
    }
    EXPECT_TRUE(went_left);
    // Right wall reached, then back towards the left.
    size_t right = 0;
    while (right < path.size() && path[right].x < 585) right++;
    ASSERT_LT(right, path.size());
    size_t back = right;
    while (back < path.size() && path[back].x > 400) back++;
    EXPECT_LT(back, path.size());
    // The floor reached, then up again: the bounce is elastic.
    size_t floor = 0;
    while (floor < path.size() && path[floor].y < 345) floor++;
    ASSERT_LT(floor, path.size());
    size_t up = floor;
    while (up < path.size() && path[up].y > 260) up++;
    EXPECT_LT(up, path.size());
}

TEST_F(Activities, NoGravityUpwardBallLeavesAndResetBringsItBack) {
    std::string s = start_in(kInteraktifY) + snap("s0.pcx") + click(290, 382) + "wait 2\n" +
                    snap("entry.pcx") + key("enter") + snap("g0.pcx") +
                    "move 320 180\ndown right\nwait 1\nup right\n" + click(330, 382) +
                    "move 630 60\nwait 5\n" + snap("rising.pcx") + "wait 40\n" + snap("gone.pcx") +
                    "wait 40\n" + snap("gone2.pcx") + click(372, 382) + "move 630 60\nwait 2\n" +
                    snap("back.pcx");
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto colours = ball_colours(frame(r, "s0.pcx"));

    const Pcx entry = frame(r, "entry.pcx");
    EXPECT_TRUE(Glyphs("Taipkan nilai zelvora: ", 25, 155).in(entry, 186));
    EXPECT_EQ(entry.at(20, 150), 180);
    EXPECT_EQ(entry.at(109, 179), 180);

    // Enter on an empty field: gravity 0, and the entry is gone.
    const Pcx g0 = frame(r, "g0.pcx");
    EXPECT_TRUE(Glyphs("zelvora  : 0.0000", 10, 75).in(g0, 186));
    EXPECT_NE(g0.at(20, 150), 180);

    const Pcx rising = frame(r, "rising.pcx");
    EXPECT_TRUE(Glyphs("halaju y : -10.000", 10, 60).in(rising, 186));
    EXPECT_TRUE(Glyphs("halaju x : 0.0000", 10, 50).in(rising, 186));
    EXPECT_LT(find_ball(rising, colours).y, 200);
    // Without gravity the velocity stays: the ball is gone for good.
    for (const char* name : {"gone.pcx", "gone2.pcx"}) {
        const Pcx f = frame(r, name);
        EXPECT_EQ(find_ball(f, colours).n, 0) << name;
        EXPECT_TRUE(Glyphs("halaju y : -10.000", 10, 60).in(f, 186)) << name;
    }

    const Pcx back = frame(r, "back.pcx");
    const Spot b = find_ball(back, colours);
    ASSERT_GT(b.n, 20);
    EXPECT_NEAR(b.x, 320, 1.5);
    EXPECT_NEAR(b.y, 200, 1.5);
    EXPECT_TRUE(Glyphs("halaju x : 1.0000", 10, 50).in(back, 186));
    EXPECT_TRUE(Glyphs("halaju y : 0.0000", 10, 60).in(back, 186));
    EXPECT_TRUE(Glyphs("zelvora  : 9.8100", 10, 75).in(back, 186));
    EXPECT_TRUE(Glyphs("mula", 323, 380).in(back, 186));
}

TEST_F(Activities, BallOnTheFloorRestsAndSlides) {
    // Dragged below the floor it is held on it; started there it lies still and slides.
    std::string s = start_in(kInteraktifY) + snap("s0.pcx") +
                    "move 320 200\ndown left\nwait 1\nmove 320 395\nwait 2\nup left\nwait 1\n" +
                    click(330, 382) + "move 630 60\n" + "wait 10\n" + snap("r1.pcx") + "wait 20\n" +
                    snap("r2.pcx");
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto colours = ball_colours(frame(r, "s0.pcx"));
    const Pcx r1 = frame(r, "r1.pcx"), r2 = frame(r, "r2.pcx");
    const Spot b1 = find_ball(r1, colours), b2 = find_ball(r2, colours);
    ASSERT_GT(b1.n, 10);
    ASSERT_GT(b2.n, 10);
    // Centred on the floor line (the part below it shows too).
    EXPECT_NEAR(b1.y, 359, 2);
    EXPECT_NEAR(b2.y, b1.y, 0.5);
    EXPECT_NEAR(b2.x - b1.x, 20, 1.5);
    for (const Pcx* f : {&r1, &r2}) {
        EXPECT_TRUE(Glyphs("halaju y : 0.0000", 10, 60).in(*f, 186));
        EXPECT_TRUE(Glyphs("halaju x : 1.0000", 10, 50).in(*f, 186));
        EXPECT_TRUE(Glyphs(" xx ", 323, 380).in(*f, 186));
    }
}

TEST_F(Activities, DraggedBallIsHeldOnTheField) {
    // Dragged past the left wall, above the top line and past the bottom right corner.
    const struct {
        int from_x, from_y, to_x, to_y;
        double x, y; // where it is held
    } drags[] = {
        {320, 200, 5, 200, 40, 200}, {40, 200, 320, 3, 320, 40}, {320, 40, 639, 399, 599, 359}};
    std::string s = start_in(kInteraktifY) + snap("s0.pcx");
    int n = 0;
    for (const auto& d : drags)
        s += "move " + std::to_string(d.from_x) + " " + std::to_string(d.from_y) +
             "\ndown left\nwait 1\nmove " + std::to_string(d.to_x) + " " + std::to_string(d.to_y) +
             "\nwait 2\nup left\nwait 1\nmove 630 60\nwait 1\n" + snap(numbered("d", n++));
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto colours = ball_colours(frame(r, "s0.pcx"));
    n = 0;
    for (const auto& d : drags) {
        const Pcx f = frame(r, numbered("d", n++));
        const Spot b = find_ball(f, colours);
        ASSERT_GT(b.n, 10) << d.to_x << "," << d.to_y;
        EXPECT_NEAR(b.x, d.x, 1.5) << d.to_x << "," << d.to_y;
        EXPECT_NEAR(b.y, d.y, 1.5) << d.to_x << "," << d.to_y;
    }
}

TEST_F(Activities, TypedGravityIsShownAndTaken) {
    std::string s = start_in(kInteraktifY) + click(290, 382) + "move 630 60\nwait 2\n" + key("1") +
                    key("2") + key("period") + key("5") + "key 76\nwait 2\nkey 204\nwait 2\n" +
                    snap("t.pcx") + key("enter") + snap("g.pcx");
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx t = frame(r, "t.pcx");
    EXPECT_TRUE(Glyphs("12.5", 71, 172).in(t, 186)); // the numeric pad typed nothing
    EXPECT_TRUE(Glyphs("zelvora  : 9.8100", 10, 75).in(t, 186));
    // Enter takes the value and closes the entry.
    const Pcx g = frame(r, "g.pcx");
    EXPECT_TRUE(Glyphs("zelvora  : 12.500", 10, 75).in(g, 186));
    EXPECT_NE(g.at(20, 150), 180);
}

// Pointer spots on the bottom edge of each button, below its caption, so that the pointer does
// not cover the caption it lights.
const std::string kOnMula = "move 340 387\n", kOnReset = "move 380 387\n",
                  kOnZelvora = "move 300 387\n";

TEST_F(Activities, WhileTypingStartAndResetAreDeadButTheArrowWorks) {
    std::string s = start_in(kInteraktifY) + snap("s0.pcx") + click(290, 382) + kOnMula +
                    "wait 2\n" + snap("on_mula.pcx") + "down left\nwait 1\nup left\nwait 2\n" +
                    kOnReset + "wait 2\n" + snap("on_reset.pcx") +
                    "down left\nwait 1\nup left\nwait 2\n" +
                    "move 360 200\ndown right\nwait 1\nup right\nmove 630 60\nwait 2\n" +
                    snap("arrow.pcx") + key("enter") +
                    // A press taken by a dead button must not linger: the pointer back on the
                    // start button with no button down starts nothing.
                    kOnMula + "wait 3\nmove 630 60\nwait 10\n" + snap("after.pcx");
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto colours = ball_colours(frame(r, "s0.pcx"));

    const Pcx on_mula = frame(r, "on_mula.pcx"), on_reset = frame(r, "on_reset.pcx");
    EXPECT_EQ(on_mula.at(20, 150), 180); // the entry is open
    EXPECT_TRUE(Glyphs("mula", 323, 380).in(on_mula, 186));
    EXPECT_TRUE(Glyphs("reset", 358, 380).in(on_reset, 186));
    EXPECT_TRUE(Glyphs("zelvora", 272, 380).in(on_reset, 186));

    // The arrow still sets the velocity while the entry stays open.
    const Pcx arrow = frame(r, "arrow.pcx");
    EXPECT_EQ(arrow.at(20, 150), 180);
    EXPECT_TRUE(Glyphs("halaju x : 20.000", 10, 50).in(arrow, 186));
    EXPECT_TRUE(Glyphs("mula", 323, 380).in(arrow, 186));

    // Neither click acted: the ball is where it was, stopped, with the arrow's velocity.
    const Pcx after = frame(r, "after.pcx");
    EXPECT_TRUE(Glyphs("mula", 323, 380).in(after, 186));
    EXPECT_TRUE(Glyphs("halaju x : 20.000", 10, 50).in(after, 186));
    EXPECT_TRUE(Glyphs("zelvora  : 0.0000", 10, 75).in(after, 186));
    const Spot b = find_ball(after, colours);
    ASSERT_GT(b.n, 20);
    EXPECT_NEAR(b.x, 320, 1.5);
    EXPECT_NEAR(b.y, 200, 1.5);
}

TEST_F(Activities, PressReleasedOffTheButtonsActsNowhere) {
    // A press begun on the start button and released elsewhere starts nothing, and is
    // forgotten: the reset button lights when the pointer reaches it, but does not act.
    std::string s = start_in(kInteraktifY) + snap("s0.pcx") +
                    "move 340 200\ndown right\nwait 1\nup right\n" + kOnMula + "wait 1\n" +
                    snap("lit.pcx") + "down left\nwait 1\nmove 500 300\nwait 1\nup left\nwait 3\n" +
                    snap("off.pcx") + kOnReset + "wait 2\n" + snap("reset.pcx");
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto colours = ball_colours(frame(r, "s0.pcx"));

    const Pcx lit = frame(r, "lit.pcx");
    EXPECT_TRUE(Glyphs("mula", 323, 380).in(lit, 191));
    EXPECT_TRUE(Glyphs("reset", 358, 380).in(lit, 186));

    const Pcx off = frame(r, "off.pcx");
    EXPECT_TRUE(Glyphs("mula", 323, 380).in(off, 186));
    EXPECT_TRUE(Glyphs("halaju x : 10.000", 10, 50).in(off, 186));
    const Spot b = find_ball(off, colours);
    ASSERT_GT(b.n, 20);
    EXPECT_NEAR(b.x, 320, 1.5);

    const Pcx rs = frame(r, "reset.pcx");
    EXPECT_TRUE(Glyphs("reset", 358, 380).in(rs, 191));
    EXPECT_TRUE(Glyphs("halaju x : 10.000", 10, 50).in(rs, 186));
    EXPECT_TRUE(Glyphs("mula", 323, 380).in(rs, 186));
}

TEST_F(Activities, WhileRunningTheArrowAndTheGravityButtonDoNothing) {
    std::string s = start_in(kInteraktifY) + click(330, 382) +
                    "move 600 100\ndown right\nwait 2\n" + snap("right.pcx") + "up right\n" +
                    kOnZelvora + "wait 1\n" + snap("on_g.pcx") +
                    "down left\nwait 1\nup left\nwait 3\n" + snap("after.pcx");
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx right = frame(r, "right.pcx");
    EXPECT_TRUE(Glyphs(" xx ", 323, 380).in(right, 186));
    EXPECT_TRUE(Glyphs("halaju x : 1.0000", 10, 50).in(right, 186));
    const Pcx on_g = frame(r, "on_g.pcx");
    EXPECT_TRUE(Glyphs("zelvora", 272, 380).in(on_g, 186));
    const Pcx after = frame(r, "after.pcx");
    EXPECT_NE(after.at(20, 150), 180); // no entry opened
    EXPECT_NE(after.at(69, 170), 180);
    EXPECT_TRUE(Glyphs(" xx ", 323, 380).in(after, 186));
}

// ---------------------------------------------------------------------------------------------
// The quiz.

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

// ---------------------------------------------------------------------------------------------
// The formula sheet.

TEST_F(Activities, FormulaSheetCompleteFromItsFirstFrame) {
    std::string s = start_in(kRumusY, 55);
    for (int i = 0; i < 20; i++) s += "wait 1\n" + snap(numbered("f", i));
    s += "wait 100\n" + snap("final.pcx");
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx fin = frame(r, "final.pcx");

    // The frames handed over blank (the cleared screen presented at once, then the rest of that
    // frame with the pointer), then the sheet.
    auto blank = [](const Pcx& f) {
        int lit = 0;
        for (uint8_t c : f.pixels) lit += c != 0 && !zv::test::star_colour(c);
        return lit < 1000;
    };
    int sheet = -1;
    bool seen_blank = false;
    for (int i = 0; i < 20 && sheet < 0; i++) {
        const bool b = blank(frame(r, numbered("f", i)));
        if (seen_blank && !b) sheet = i;
        seen_blank |= b;
    }
    ASSERT_GE(sheet, 0);
    const Pcx first = frame(r, numbered("f", sheet));
    int differ = 0;
    for (size_t i = 0; i < first.pixels.size(); i++) {
        const uint8_t a = first.pixels[i], b = fin.pixels[i];
        if (!zv::test::star_colour(a) && !zv::test::star_colour(b) && a != b) differ++;
    }
    EXPECT_EQ(differ, 0);
    // Only its brightness rises: black at first, level 62 at the end.
    bool black = true, lit = false;
    for (int c = 0; c <= 192; c++)
        for (int k = 0; k < 3; k++) {
            black = black && first.palette[size_t(c)][size_t(k)] == 0;
            lit = lit || fin.palette[size_t(c)][size_t(k)] != 0;
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(lit);
    // Six pictures in their places.
    const int cells[6][2] = {{10, 10}, {220, 10}, {440, 10}, {10, 200}, {220, 200}, {440, 200}};
    for (const auto& c : cells) {
        int n = 0;
        for (int y = c[1]; y < c[1] + 150; y++)
            for (int x = c[0]; x < c[0] + 190; x++)
                n += fin.at(x, y) != 0 && !zv::test::star_colour(fin.at(x, y));
        EXPECT_GT(n, 500) << c[0] << "," << c[1];
    }
}

TEST_F(Activities, FormulaSheetPicturesStandAtTheirCorners) {
    // The six pictures drawn in order with their top-left corners at (10, 10), (220, 10),
    // (440, 10), (10, 200), (220, 200) and (440, 200): every opaque pixel of each, where no
    // later one covers it, shows in its place; the pointer waits in the bottom left corner.
    const RunResult r =
        run_zelvora(kArgs, start_in(kRumusY, 200) + "move 0 399\nwait 2\n" + snap("sheet.pcx"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx f = frame(r, "sheet.pcx");
    const auto pictures = zv::test::archive_pictures();
    ASSERT_EQ(pictures.size(), 53u);
    // Archive positions 18 (force), 36 (escape velocity), 19 and 20 (potential energy and
    // potential), 38 (Kepler), 40 (orbit), in the order the sheet draws them.
    const struct {
        int position, x, y;
    } sheet[6] = {{18, 10, 10},  {19, 220, 10},  {20, 440, 10},
                  {36, 10, 200}, {38, 220, 200}, {40, 440, 200}};
    std::vector<int> want(640 * 400, -1);
    for (const auto& p : sheet) {
        const Pcx& pic = pictures[size_t(p.position - 1)];
        ASSERT_TRUE(pic.ok) << p.position;
        for (int y = 0; y < pic.height; y++)
            for (int x = 0; x < pic.width; x++)
                if (pic.at(x, y) && p.x + x < 640 && p.y + y < 400)
                    want[size_t((p.y + y) * 640 + p.x + x)] = pic.at(x, y);
    }
    const Pcx& pointer = pictures[9]; // archive position 10, drawn last at (0, 399)
    int compared = 0, wrong = 0;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++) {
            if (want[size_t(y * 640 + x)] < 0) continue;
            if (x < pointer.width && y >= 399) continue;
            compared++;
            wrong += f.at(x, y) != want[size_t(y * 640 + x)];
        }
    EXPECT_GT(compared, 6 * 500);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Activities, FadeInsStopAtTheirOwnLevels) {
    // The menu at start fades entries 0..192 and 208..255 of _master in to level 63; the
    // simulation and the formula sheet fade 0..192 and 208..239 of _sec_master, the quiz the
    // same of _4_master, in to level 62 (the last level applied is 62). Each stays there.
    const struct {
        const char* what;
        std::string to;
        int palette; // stored palette: 0 _master, 1 _sec_master, 3 _4_master
        int hi;      // last entry of the upper range
        int level;
    } cases[] = {
        {"menu", zv::test::Session::at_menu().text(), 0, 255, 63},
        {"simulation", start_in(kInteraktifY, 200), 1, 239, 62},
        {"quiz", start_in(kLatihanY, 200), 3, 239, 62},
        {"formula sheet", start_in(kRumusY, 200), 1, 239, 62},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run_zelvora(kArgs, c.to + snap("a.pcx") + "wait 300\n" + snap("b.pcx"));
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto pal = zv::test::archive_palette(c.palette);
        for (const char* name : {"a.pcx", "b.pcx"}) {
            const Pcx f = frame(r, name);
            EXPECT_TRUE(zv::test::at_level(f, pal, 0, 192, c.level)) << name;
            EXPECT_TRUE(zv::test::at_level(f, pal, 208, c.hi, c.level)) << name;
            EXPECT_FALSE(zv::test::at_level(f, pal, 0, 192, c.level + 1)) << name;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// F10.

TEST_F(Activities, F10WritesEveryFrameWhileHeld) {
    // The ball rolls on, so that every frame differs from the one before.
    std::string s = start_in(kInteraktifY) + click(330, 382) + "move 320 200\npress f10\nwait 1\n" +
                    snap("one.pcx") + "wait 2\n" + snap("three.pcx") + "release f10\nwait 3\n";
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string file = r.dir.file("snap.pcx");
    const Pcx own = read_pcx(file), three = frame(r, "three.pcx"), one = frame(r, "one.pcx");
    ASSERT_TRUE(own.ok);
    ASSERT_EQ(own.width, 640);
    ASSERT_EQ(own.height, 400);
    // The last frame before the release, pointer included; nothing after it.
    EXPECT_TRUE(own.pixels == three.pixels);
    EXPECT_TRUE(own.palette == three.palette);
    EXPECT_FALSE(one.pixels == three.pixels); // the stars moved: the file was written again
    size_t high = 0;
    for (uint8_t c : own.pixels) high += c >= 0xC0;
    EXPECT_EQ(zv::test::read_file(file).size(), 128 + 256000 + high + 1 + 768);

    // An independent reader sees the same picture and colours.
    const std::string dump = r.dir.file("dump.txt");
    const std::string py = "from PIL import Image\n"
                           "im = Image.open('" +
                           file +
                           "')\n"
                           "open('" +
                           dump +
                           "', 'w').write('%s %d %d\\n%s\\n%s\\n' % (im.mode, "
                           "im.size[0], im.size[1], ' '.join(map(str, im.getdata())), "
                           "' '.join(map(str, im.getpalette()[:768]))))\n";
    const std::string pyfile = r.dir.file("read.py");
    std::FILE* pf = std::fopen(pyfile.c_str(), "w");
    ASSERT_NE(pf, nullptr);
    std::fputs(py.c_str(), pf);
    std::fclose(pf);
    ASSERT_EQ(std::system(("/usr/bin/python3 " + pyfile).c_str()), 0);
    std::string expect = "P 640 400\n";
    for (size_t i = 0; i < three.pixels.size(); i++) {
        expect += i ? " " : "";
        expect += std::to_string(three.pixels[i]);
    }
    expect += "\n";
    for (int i = 0; i < 768; i++) {
        expect += i ? " " : "";
        expect += std::to_string(three.palette[size_t(i / 3)][size_t(i % 3)]);
    }
    expect += "\n";
    EXPECT_TRUE(zv::test::read_file(dump) == expect);
}

} // namespace
