// The tutorial's screens called frame by frame on a machine with stand-in pictures: where the
// diagrams land, how they move, when the buttons show, and what the palette does.
#include <cmath>
#include <vector>

#include "fixture.h"

namespace zv::test {
namespace {

constexpr uint8_t kInk = 190;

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
// hold of _wait(200), 51 frames breaking apart, 65 frames of scatter-out beginning in the frame
// the breaking apart completes), then on the first visit page 1 in the very frame the card ends.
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
    frames(316 - 204);
    EXPECT_EQ(_inpage, 0) << "card frame 315: still scattering";
    EXPECT_EQ(_mytutorial, 0);
    frame(); // card frame 316: b falls below 0 and the dispatch runs at once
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

namespace zv::test {
namespace {

class PageIndex : public TutorialTest {
  protected:
    // The index entry i's colour at its centre column, row 5 of the entry.
    static uint8_t entry_pixel(int i) { return vpixel(320, 70 + 30 * i + 5); }
};

TEST_F(PageIndex, EntriesSettleDimBrightenUnderThePointerAndTheFirstClickWins) {
    open_page(0, 1);
    _mx = 630; // nowhere near an entry
    _my = 390;
    const uint8_t settle[4] = {184, 183, 182, 182};
    for (uint8_t want : settle) {
        frame();
        for (int i = 0; i < 9; ++i) ASSERT_EQ(entry_pixel(i), want) << "entry " << i;
    }
    // Entry 2 (160 + 4 wide, rows 130..149) under the pointer: one step brighter per frame up
    // to +3; off again, one step back per frame.
    _mx = 320;
    _my = 135;
    for (uint8_t want : {183, 184, 185, 186, 187, 188, 188}) {
        frame();
        ASSERT_EQ(entry_pixel(2), want);
        ASSERT_EQ(entry_pixel(3), 182);
    }
    _mx = 630;
    frame();
    EXPECT_EQ(entry_pixel(2), 187);
    EXPECT_EQ(_selected, 0);

    // The picture's rectangle takes one more column and row: entry 0 spans x 240..399.
    _mx = 400;
    _my = 90;
    frame();
    EXPECT_EQ(entry_pixel(0), 183);
    _mx = 401;
    frame();
    EXPECT_EQ(entry_pixel(0), 182);

    // The button held while sliding from entry 4 onto entry 6: entry 4 is chosen.
    _mx = 320;
    _my = 70 + 30 * 4 + 3;
    _mb = 1;
    frame();
    EXPECT_EQ(_selected, 5);
    EXPECT_EQ(_switching, 1);
    EXPECT_EQ(_topage, 5);
    _my = 70 + 30 * 6 + 3;
    frame();
    EXPECT_EQ(_selected, 5);
    EXPECT_EQ(_topage, 5);
    EXPECT_EQ(entry_pixel(6), 183) << "entry 6 only brightens";
    _mb = 0;
    ASSERT_TRUE(frames_until([] { return _inpage == 5; }, 70));
}

TEST_F(PageIndex, ReturnToTheMenuDrawsNothingAndClearsTheChoice) {
    open_page(0, 1);
    frames(3);
    _selected = 4;
    _doneswitchfadeout = 1;
    _options = 0;
    frame();
    EXPECT_EQ(_options, 1);
    EXPECT_EQ(_selected, 0);
    EXPECT_TRUE(find(kIndexColour).empty());
    EXPECT_TRUE(find(kIndexColour - 3).empty());
    EXPECT_FALSE(main_shown()) << "buttons are not drawn while the menu fades in";
}

using PageFrame = TutorialTest;

// Per page: the palette faded in over 64 frames and the last entry E of 0..E it covers.
struct FrameCase {
    int page;
    int captions;
    int e;
    palette_t* pal;
};

TEST_F(PageFrame, FadeInRangesHeldDuringSwitchAndNothingDrawnWhileTheMenuReturns) {
    const FrameCase cases[] = {{1, 5, 64, &_sec_master},  {2, 6, 111, &_3_master},
                               {3, 6, 92, &_4_master},    {4, 7, 143, &_sec_master},
                               {5, 2, 143, &_sec_master}, {6, 5, 143, &_sec_master},
                               {7, 4, 143, &_sec_master}, {8, 2, 143, &_sec_master},
                               {9, 2, 143, &_sec_master}, {10, 1, 143, &_sec_master}};
    for (const FrameCase& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        TearDown();
        SetUp();
        open_page(c.page, c.page);
        palette_t black{};
        _set_palette(black);
        frames(10);
        EXPECT_EQ(_mypageblend, 10);
        _switching = 1; // a page change fading out holds the page's own fade-in
        _topage = c.page;
        frame();
        EXPECT_EQ(_mypageblend, 10);
        _switching = 0;
        _set_palette(black);
        _mypageblend = 10;
        frames(54);
        EXPECT_EQ(_mypageblend, 64);
        const uint8_t(*dac)[3] = pc::dac();
        for (int i : {0, c.e, 176, 191}) EXPECT_EQ(dac[i][0], (*c.pal)[i][0]) << "entry " << i;
        EXPECT_EQ(dac[c.e + 1][0], 0) << "entries above E are left alone";
        EXPECT_EQ(dac[175][0], 0);
        EXPECT_EQ(_mytutorial, c.page == 10 ? 10 : c.page);

        // The menu fading back in: nothing drawn, the captions cleared on every frame.
        ASSERT_TRUE(frames_until([] { return _myk[0] != 0; }, 3000));
        _doneswitchfadeout = 1;
        frame();
        EXPECT_EQ(_myk[0], 0);
        EXPECT_EQ(first, 1);
        EXPECT_FALSE(main_shown());
        EXPECT_FALSE(next_shown());
        EXPECT_FALSE(back_shown());
        for (unsigned int img = 0; img < 53; ++img)
            EXPECT_TRUE(find_img(img).empty()) << "picture " << img;
        EXPECT_TRUE(find(190).empty()) << "no lines or labels";
        _doneswitchfadeout = 0;
    }
}

} // namespace
} // namespace zv::test
