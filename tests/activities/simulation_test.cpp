// The simulation run end to end from the menu: the program runs headless with an input script,
// and its frames are checked on where the ball is, its readouts and its buttons.
#include "activities/scripted.h"

namespace {

using namespace zv::test::activities;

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

} // namespace
