// The simulation's box at its exact pixels: the walls at x 40 and 599, the top line at y 40 for a
// dragged ball and the floor at y 359, read from where a ball picture of a known size is drawn;
// and the motion followed frame by frame against a model of it written here from its rules
// (gravity per frame, elastic walls and floor, a ball too slow to leave the floor lies on it).
#include <gtest/gtest.h>

#include <algorithm>

#include "buttons.h"
#include "simulation.h"
#include "support/fixture.h"

namespace zv::test {
namespace {

// The ball stand-in: 21 x 21, so that it is centred on its position exactly (10 either side).
constexpr int kBall = 21, kHalf = kBall / 2;
constexpr uint8_t kBallColour = 77;

class Box : public MachineTest {
  public:
    void SetUp() override {
        MachineTest::SetUp();
        if (HasFatalFailure()) return;
        make_picture(_img_tball, kBall, kBall, kBallColour);
        make_picture(_img_rock2, kBall, kBall, 78); // the grab rectangle's size
        make_picture(_img_main_off, 60, 20);
        make_picture(_img_main_on, 60, 20);
        _options = 0;
        _interaktif = 1;
        // Past the menu's fade-out and the screen's own fade-in.
        _myblend = 1;
        frame();
        for (int i = 0; i < 63; ++i) frame();
    }

    static void frame() {
        _flush_virtual(0);
        _goto_interaktif();
    }

    // The drawn ball's centre, from its 21 x 21 pixels, looked for on the whole screen or, when
    // asked on every frame, around where it should be. The readouts at the top left are drawn
    // after the ball and cover a few of its pixels when it stands in their corner.
    static void expect_ball_at(int x, int y, const std::string& what, bool near = false) {
        const int m = near ? 2 * kBall : 1000;
        const Rect r = find(kBallColour, std::max(0, x - m), std::max(0, y - m),
                            std::min(639, x + m), std::min(399, y + m));
        if (x - kHalf < 200 && y - kHalf < 90)
            EXPECT_GT(r.n, kBall * kBall - 3 * kBall) << what;
        else
            EXPECT_EQ(r.n, kBall * kBall) << what;
        EXPECT_EQ(r.x0, x - kHalf) << what;
        EXPECT_EQ(r.y0, y - kHalf) << what;
        EXPECT_EQ(r.x1, x + kHalf) << what;
        EXPECT_EQ(r.y1, y + kHalf) << what;
    }

    // Left press on the ball, pointer moved to (x, y) while held, released there.
    static void drag(int from_x, int from_y, int x, int y) {
        pointer(from_x, from_y, 1);
        frame();
        pointer(x, y, 1);
        frame();
        pointer(x, y, 0);
        frame();
        pointer(0, 0, 0);
        frame();
    }

    // A click on a button of the bottom row: it acts when the button is released over it.
    static void press(int x, int y) {
        pointer(x, y, 1);
        frame();
        pointer(x, y, 0);
        frame();
        pointer(0, 0, 0);
    }
};

TEST_F(Box, DraggedBallIsHeldOnTheFieldsEdges) {
    expect_ball_at(320, 200, "start");
    const struct {
        int to_x, to_y, x, y;
    } cases[] = {
        {639, 399, 599, 359}, // the right wall and the floor
        {0, 0, 40, 40},       // the left wall and the top line
        {639, 0, 599, 40},    {0, 399, 40, 359}, {599, 359, 599, 359}, {40, 40, 40, 40},
        {600, 360, 599, 359}, {39, 39, 40, 40},  {320, 200, 320, 200},
    };
    int at_x = 320, at_y = 200;
    for (const auto& c : cases) {
        drag(at_x, at_y, c.to_x, c.to_y);
        expect_ball_at(c.x, c.y,
                       "dragged to " + std::to_string(c.to_x) + "," + std::to_string(c.to_y));
        EXPECT_EQ(interaktif_state().x, c.x);
        EXPECT_EQ(interaktif_state().y, c.y);
        at_x = c.x;
        at_y = c.y;
    }
}

// The motion of one frame as the simulation's rules give it, with the velocity in pixels per
// frame and gravity added as g / fps.
struct Model {
    double x, y, vx, vy, g;
    int j = 0, j2 = 0;
    void step(int fps_now) {
        vy = vy + g / fps_now;
        y = y + vy;
        x = x + vx;
        if (x > 599) vx = -vx;
        if (x < 40) vx = -vx;
        if (y > 359 && j == 0) {
            vy = -vy;
            j = 1;
        }
        if (j) {
            if (y + vy > 359) j2 = 1;
            if (y < 360) j = 0;
        }
        if (j2) {
            vy = 0;
            y = 359;
            j = 1;
        }
    }
    // Where the ball is drawn: held within the walls and never below the floor line.
    int drawn_x() const { return x < 40 ? 40 : (x > 599 ? 599 : int(x)); }
    int drawn_y() const { return y > 359 ? 359 : int(y); }
};

// Follows the motion for `frames` frames from the state the learner set up, every frame drawn
// where the model puts the ball and every step's position and velocity exactly the model's.
struct Walk {
    bool left_wall = false, right_wall = false, floor = false;
    int resting = 0;
};

Walk follow(Model m, int frames) {
    Walk w;
    for (int f = 0; f < frames; ++f) {
        const int x = m.drawn_x(), y = m.drawn_y();
        Box::frame(); // draws where the last step left the ball, then steps
        Box::expect_ball_at(x, y, "frame " + std::to_string(f), true);
        m.step(fps);
        const auto& s = interaktif_state();
        EXPECT_EQ(s.x, m.x) << "frame " << f;
        EXPECT_EQ(s.y, m.y) << "frame " << f;
        EXPECT_EQ(s.vx, m.vx) << "frame " << f;
        EXPECT_EQ(s.vy, m.vy) << "frame " << f;
        EXPECT_EQ(s.j2, m.j2) << "frame " << f;
        if (::testing::Test::HasFailure()) return w;
        w.left_wall |= x == 40;
        w.right_wall |= x == 599;
        w.floor |= y == 359;
        w.resting += m.j2;
    }
    return w;
}

TEST_F(Box, MotionBouncesOnTheWallsAndTheFloor) {
    // An arrow 40 pixels to the right and 30 up: (40 / 80 * 10, -30 / 80 * 10) per frame.
    pointer(360, 170, 2);
    frame();
    pointer(0, 0, 0);
    frame();
    EXPECT_DOUBLE_EQ(interaktif_state().vx, 5);
    EXPECT_DOUBLE_EQ(interaktif_state().vy, -3.75);
    Model m{320, 200, 5, -3.75, 9.81};
    // Start: the button acts on the release, and that frame takes the first step.
    press(330, 382);
    ASSERT_EQ(interaktif_state().move, 1);
    m.step(fps);
    const Walk w = follow(m, 1500);
    EXPECT_TRUE(w.left_wall);
    EXPECT_TRUE(w.right_wall);
    EXPECT_TRUE(w.floor);
}

TEST_F(Box, BallStartedOnTheFloorLiesThereAndSlides) {
    drag(320, 200, 320, 399);
    expect_ball_at(320, 359, "on the floor");
    Model m{320, 359, 1, 0, 9.81};
    press(330, 382);
    ASSERT_EQ(interaktif_state().move, 1);
    m.step(fps);
    const Walk w = follow(m, 800);
    EXPECT_GT(w.resting, 700) << "the ball does not lie on the floor";
    EXPECT_TRUE(w.right_wall);
}

} // namespace
} // namespace zv::test
