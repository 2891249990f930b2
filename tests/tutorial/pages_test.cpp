// The tutorial's screens called frame by frame on a machine with stand-in pictures: where the
// diagrams land, how they move, when the buttons show, and what the palette does.
#include <cmath>
#include <vector>

#include "fixture.h"

namespace zv::test {
namespace {

constexpr uint8_t kInk = 190;

// A copy of part of the virtual screen, to tell whether anything moved between two frames.
std::vector<uint8_t> grab(int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> v;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint32_t l = 640u * uint32_t(y) + uint32_t(x);
            v.push_back(static_cast<uint8_t>(_bk[l >> 16].bk[l & 0xFFFF]));
        }
    return v;
}

bool ink_near(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && px < 640 && py >= 0 && py < 400) {
                const uint32_t l = 640u * uint32_t(py) + uint32_t(px);
                if (static_cast<uint8_t>(_bk[l >> 16].bk[l & 0xFFFF]) == kInk) return true;
            }
        }
    return false;
}

using TutorialEntry = TutorialTest;

// From the click in the menu: 64 frames of menu fade-out, then the title card (fade-in with a
// hold of _wait(200), 51 frames breaking apart, 65 frames of scatter-out), then on the first
// visit page 1 in the very frame the card ends.
TEST_F(TutorialEntry, MenuFadeTitleCardThenPageOneOnFirstVisit) {
    _tutorial = 1;
    _options = 1;
    _myblend = 64;
    frames(63);
    EXPECT_EQ(_options, 1);
    EXPECT_EQ(pc::dac()[100][0], _master[100][0] / 64) << "menu colours at level 1";
    frame();
    EXPECT_EQ(_options, 0);
    for (int i : {0, 100, 200, 255}) EXPECT_EQ(pc::dac()[i][1], _sec_master[i][1]) << i;

    // Card frames 1..201: the title stands plain at (250, 188) while the hold runs.
    for (int f = 1; f <= 201; ++f) {
        mytexti = 7;
        frame();
        ASSERT_TRUE(plain_at(_img_kezelvoraan, 250, 188)) << "card frame " << f;
        ASSERT_EQ(mytexti, 0);
    }
    frame(); // card frame 202: the hold is over, the breaking apart begins undisplaced
    frame();
    EXPECT_FALSE(plain_at(_img_kezelvoraan, 250, 188));
    EXPECT_EQ(_mytutorial, 0);
    frames(317 - 204);
    EXPECT_EQ(_inpage, 0) << "card frame 316: still scattering";
    EXPECT_EQ(_mytutorial, 0);
    frame(); // card frame 317: b falls below 0 and the dispatch runs at once
    EXPECT_EQ(_inpage, 1);
    EXPECT_EQ(_mytutorial, 1);
    EXPECT_FALSE(find_img(_img_moon).empty());
}

using PageOne = TutorialTest;

TEST_F(PageOne, SpiralsInFromTwoFiftyToOneFiftyAndDriftsToFourHundred) {
    open_page(1, 0);
    auto moon_x = [] {
        const Rect m = find_img(_img_moon);
        return (m.x0 + m.x1) / 2;
    };
    // The second body waits for the first caption.
    while (_myk[0] == 0) {
        frame();
        if (_myk[0] == 0) {
            ASSERT_TRUE(find_img(_img_asteroid).empty());
        }
        ASSERT_EQ(moon_x(), 320);
    }
    double first_r = -1, last_r = 1e9, r = 0;
    bool line_before = false, line_after = false;
    for (int f = 0; f < 1200; ++f) {
        frame();
        const Rect a = find_img(_img_asteroid);
        // Partly or wholly off the screen (radius 250 > 200)? The radius line, once drawn, ends
        // on the body's centre, so the body is measured by its outline.
        if (a.empty() || a.x1 - a.x0 != 20 || a.y1 - a.y0 != 20) continue;
        const int cx = (a.x0 + a.x1) / 2, cy = (a.y0 + a.y1) / 2, mx = moon_x();
        r = std::hypot(cx - mx, cy - 200);
        if (first_r < 0) first_r = r;
        EXPECT_LE(r, last_r + 1.5) << "the orbit never widens";
        last_r = r;
        // The radius line, sampled between half and most of the way to the body.
        bool on_line = true;
        for (double t : {0.5, 0.6, 0.7, 0.8})
            on_line = on_line && ink_near(mx + int(t * (cx - mx)), 200 + int(t * (cy - 200)));
        if (r > 160) line_before = line_before || on_line;
        if (f > 800) line_after = line_after || on_line;
        if (f > 800 && !on_line) {
            ADD_FAILURE() << "radius line missing at frame " << f;
        }
    }
    EXPECT_GE(first_r, 245);
    EXPECT_NEAR(r, 150, 1.5);
    EXPECT_FALSE(line_before);
    EXPECT_TRUE(line_after);

    // After caption 3 the diagram drifts right and stops at x 400.
    ASSERT_TRUE(frames_until([] { return _myk[2] != 0; }));
    ASSERT_TRUE(frames_until([&] { return moon_x() == 400; }, 2000));
    frames(50);
    EXPECT_EQ(moon_x(), 400);
}

TEST_F(PageOne, RevisitRestartsSpiralAndCentreButNotTheOrbitAngle) {
    open_page(1, 1);
    // The ring's top point gives its radius e = 75 - trunc(75 cos((j >> 1) degrees)), with j
    // the orbit angle after this frame's step: j counts the frames page 1 has run.
    auto ring_radius = [] {
        const Rect m = find_img(_img_moon);
        const int cx = (m.x0 + m.x1) / 2;
        // (The row of the centre carries "m1: jasad"; the ring label sits above the top point.)
        for (int y = 199; y >= 0; --y) {
            const uint8_t c = vpixel(cx, y);
            if (c >= 176 && c <= 191) return 200 - y;
        }
        return -1;
    };
    auto expected_ring = [](int ran) { return 75 - static_cast<int>(75 * _ct[(ran % 360) >> 1]); };
    frame();
    int ran = 1;
    // Stay until the diagram has drifted to the right, then leave and come back.
    while (_myk[3] == 0 || find_img(_img_moon).x0 != 400 - 20) {
        ASSERT_LT(ran, 20000);
        frame();
        ++ran;
    }
    ASSERT_NE(expected_ring(ran), 0);
    EXPECT_EQ(ring_radius(), expected_ring(ran));
    _clear_myk(); // what every page change and the return to the menu do
    frame();
    ++ran;
    ASSERT_NE(expected_ring(ran), 0) << "pick another stay: the check needs a visible ring";
    EXPECT_EQ(ring_radius(), expected_ring(ran)) << "the orbit angle goes on";
    const Rect m = find_img(_img_moon);
    EXPECT_EQ((m.x0 + m.x1) / 2, 320) << "the centre starts again at x 320";
    ASSERT_TRUE(frames_until([] { return _myk[0] != 0; }));
    frame();
    const Rect a = find_img(_img_asteroid);
    ASSERT_FALSE(a.empty());
    const double r = std::hypot((a.x0 + a.x1) / 2 - 320, (a.y0 + a.y1) / 2 - 200);
    if (a.x1 - a.x0 == 20 && a.y1 - a.y0 == 20) {
        EXPECT_GE(r, 245) << "the spiral starts again at radius 250";
    }
}

} // namespace
} // namespace zv::test
