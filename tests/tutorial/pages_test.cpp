// The tutorial's screens called frame by frame on a machine with stand-in pictures: where the
// diagrams land, how they move, when the buttons show, and what the palette does.
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "fixture.h"
#include "fonts.h"

namespace zv::test {
namespace {

constexpr uint8_t kInk = 190;

bool ink_near(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && px < 640 && py >= 0 && py < 400 && vpixel(px, py) == kInk) return true;
        }
    return false;
}

using TutorialEntry = TutorialTest;

// Entry i of palette p at fade level `level`, as the colour table holds it.
std::array<uint8_t, 3> at_level(const palette_t p, int i, int level) {
    std::array<uint8_t, 3> c{};
    for (int k = 0; k < 3; ++k) c[size_t(k)] = static_cast<uint8_t>(p[i][k] * level / 64);
    return c;
}
std::array<uint8_t, 3> table_entry(int i) {
    const uint8_t(*t)[3] = pc::dac();
    return {t[i][0], t[i][1], t[i][2]};
}

// From the click in the menu: 64 frames of menu fade-out, then the title card (fade-in with a
// hold of _wait(200), 51 frames breaking apart, 65 frames of scatter-out beginning in the frame
// the breaking apart completes), then on the first visit page 1 in the very frame the card ends.
TEST_F(TutorialEntry, MenuFadeTitleCardThenPageOneOnFirstVisit) {
    _tutorial = 1;
    _options = 1;
    _myblend = 64;
    // Colours the menu fade must leave alone, and a picture on the card that the black frame
    // presented at the end of the fade has to replace.
    for (int i : {193, 207, 240, 255}) _setpal(static_cast<unsigned char>(i), 11, 22, 33);
    _flush_virtual(5);
    _send_virtual();
    frames(32);
    for (int i : {0, 100, 192, 208, 239})
        EXPECT_EQ(table_entry(i), at_level(_master, i, 32)) << "menu entry " << i;
    for (int i : {193, 207, 240, 255})
        EXPECT_EQ(table_entry(i), (std::array<uint8_t, 3>{11, 22, 33})) << "entry " << i;
    frames(31);
    EXPECT_EQ(_options, 1);
    EXPECT_EQ(table_entry(100), at_level(_master, 100, 1)) << "menu colours at level 1";
    EXPECT_EQ(pc::video_memory()[1000], 5);
    frame();
    EXPECT_EQ(_options, 0);
    for (int i : {0, 100, 193, 200, 255}) EXPECT_EQ(pc::dac()[i][1], _sec_master[i][1]) << i;
    int on_card = 0;
    for (uint32_t a = 0; a < 256000; ++a) on_card += pc::video_memory()[a] != 0;
    EXPECT_EQ(on_card, 0) << "the black screen goes to the card at once";

    // The card's level: up from 0 by one a frame to 64, held through the hold and the breaking
    // apart, then down again over the 65 frames of the scatter, which begins in card frame 252.
    // Only 176..191 follow it.
    auto card_level = [](int f) { return f <= 65 ? f - 1 : f <= 252 ? 64 : 64 - (f - 252); };
    Rect spread_start, spread_end;
    for (int f = 1; f <= 315; ++f) {
        if (f <= 201) mytexti = 7;
        frame();
        for (int i : {176, 183, 191})
            ASSERT_EQ(table_entry(i), at_level(_sec_master, i, card_level(f)))
                << "entry " << i << ", card frame " << f;
        for (int i : {175, 192, 208})
            ASSERT_EQ(table_entry(i), at_level(_sec_master, i, 64)) << "entry " << i;
        if (f <= 201) {
            // The title stands plain at (250, 188) while the hold runs.
            ASSERT_TRUE(plain_at(_img_kezelvoraan, 250, 188)) << "card frame " << f;
            ASSERT_EQ(mytexti, 0);
        } else {
            ASSERT_FALSE(find_img(_img_kezelvoraan).empty()) << "card frame " << f;
        }
        if (f == 203) {
            EXPECT_FALSE(plain_at(_img_kezelvoraan, 250, 188)) << "breaking apart";
        }
        if (f == 253) spread_start = find_img(_img_kezelvoraan);
        if (f == 315) spread_end = find_img(_img_kezelvoraan);
        ASSERT_EQ(_inpage, 0) << "card frame " << f << ": still on the card";
        ASSERT_EQ(_mytutorial, 0);
    }
    // The pixels are thrown up and down, further on every frame of the scatter.
    EXPECT_GT(spread_end.y1 - spread_end.y0, spread_start.y1 - spread_start.y0 + 50)
        << "the held scatter grows";
    frame(); // card frame 316: b falls below 0 and the dispatch runs at once
    EXPECT_EQ(_inpage, 1);
    EXPECT_EQ(_mytutorial, 1);
    EXPECT_FALSE(find_img(_img_moon).empty());
    EXPECT_FALSE(find_img(_img_kezelvoraan).empty()) << "the scatter's last step";
    EXPECT_EQ(table_entry(180), at_level(_sec_master, 180, 1)) << "page 1's fade-in begins";
    frame();
    EXPECT_TRUE(find_img(_img_kezelvoraan).empty()) << "the card is over";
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

// Per page: the palette faded in over 64 frames, the last entry E of 0..E it covers, and whether
// a page switch under way holds the fade. Page 0 is the index, 10 the end page.
struct FrameCase {
    int page;
    int e;
    palette_t* pal;
    bool held;
};

TEST_F(PageFrame, FadeInRangesHeldDuringSwitchAndNothingDrawnWhileTheMenuReturns) {
    const FrameCase cases[] = {
        {0, 64, &_sec_master, false}, {1, 64, &_sec_master, true},  {2, 111, &_3_master, true},
        {3, 92, &_4_master, true},    {4, 143, &_sec_master, true}, {5, 143, &_sec_master, true},
        {6, 143, &_sec_master, true}, {7, 143, &_sec_master, true}, {8, 143, &_sec_master, true},
        {9, 143, &_sec_master, true}, {10, 143, &_sec_master, true}};
    for (const FrameCase& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        TearDown();
        SetUp();
        // Read up to the page before (the index needs one page read), so that the page has to
        // raise the furthest page itself; the end page leaves it alone.
        const int before = c.page == 0 ? 1 : c.page - 1;
        open_page(c.page, before);
        palette_t black{};
        _set_palette(black);
        frames(10);
        EXPECT_EQ(_mypageblend, 10);
        _switching = 1; // a page change fading out holds the page's own fade-in
        _topage = c.page;
        frame();
        EXPECT_EQ(_mypageblend, c.held ? 10 : 11);
        _switching = 0;
        _set_palette(black);
        _mypageblend = 10;
        frames(54);
        EXPECT_EQ(_mypageblend, 64);
        const uint8_t(*dac)[3] = pc::dac();
        for (int i : {0, c.e, 176, 191}) EXPECT_EQ(dac[i][0], (*c.pal)[i][0]) << "entry " << i;
        EXPECT_EQ(dac[c.e + 1][0], 0) << "entries above E are left alone";
        EXPECT_EQ(dac[175][0], 0);
        EXPECT_EQ(dac[192][0], 0);
        EXPECT_EQ(_mytutorial, c.page == 0 || c.page == 10 ? before : c.page);
        if (c.page == 0) continue; // the index's return to the menu: PageIndex

        // The menu fading back in: nothing drawn, the captions cleared on every frame.
        ASSERT_TRUE(frames_until([] { return _myk[0] != 0; }, 3000));
        _doneswitchfadeout = 1;
        _selected = c.page; // the index entry that led here: forgotten for the next visit
        frame();
        EXPECT_EQ(_selected, 0);
        EXPECT_EQ(_myk[0], 0);
        EXPECT_EQ(app.first, 1);
        EXPECT_FALSE(main_shown());
        EXPECT_FALSE(next_shown());
        EXPECT_FALSE(back_shown());
        for (unsigned int img = 0; img < 53; ++img)
            EXPECT_TRUE(find_img(img).empty()) << "picture " << img;
        EXPECT_TRUE(find(190).empty()) << "no lines or labels";
        _doneswitchfadeout = 0;
    }
}

using PageDiagrams = TutorialTest;

// A picture of a page: from the frame in which caption k completes (k = 0: from the page's
// first frame), with its top-left corner where it appears and where it stands once the page's
// movements are over. x0 < 0: not on the screen yet when it appears.
struct Placed {
    int page;
    const unsigned char* img;
    int k;
    int x0, y0;
    int x1, y1;
};

TEST_F(PageDiagrams, PicturesAppearAfterTheirCaptionWhereThePageDrawsThem) {
    const int captions[10] = {0, 5, 6, 6, 7, 2, 5, 4, 2, 2};
    // Stand-ins: moon 41 x 41, rock 20, earth 120 x 110, sun 60, rock2 16, table 300 x 150,
    // kepler 200 x 80, surface 440 x 60, the rest 10 x 10. Centred pictures are placed at
    // (x - (w >> 1), y - (h >> 1)).
    const Placed placed[] = {
        {1, &_img_moon, 0, 300, 180, 380, 180}, // the diagram drifts from x 320 to 400
        {1, &_img_force, 4, 40, 90, 40, 90},
        {2, &_img_rock, 0, 272, 200, 272, 362},  // falls to 362
        {2, &_img_surface, 1, -1, -1, 100, 340}, // rises from 400 to 340
        {2, &_img_gravity, 4, 45, 90, 45, 90},
        {3, &_img_earth, 0, 260, 145, 260, 145},
        {3, &_img_gravity_small, 1, 10, 90, 10, 90},
        {3, &_img_gravityr, 3, 500, 90, 500, 90},
        {3, &_img_grafg, 4, 10, 265, 10, 265},
        {4, &_img_sun, 0, 290, 170, 370, 170},   // slides from x 320 to 400
        {4, &_img_rock2, 0, 412, 192, 592, 192}, // and is moved 100 further out
        {4, &_img_potential_energy, 5, 10, 90, 10, 90},
        {4, &_img_potential_gravity, 6, 10, 250, 10, 250},
        {5, &_img_grafg, 0, 10, 86, 10, 86},
        {5, &_img_grafv1, 1, 305, 86, 305, 86},
        {5, &_img_grafv2, 1, 318, 201, 318, 201},
        {6, &_img_hle, 4, 230, 90, 230, 90},
        {7, &_img_radius, 2, 30, 90, 30, 90},
        {8, &_img_gorbit, 1, 30, 90, 30, 90},
        {9, &_img_kepler, 0, 250, 75, 250, 75},
        {9, &_img_table, 1, 250, 180, 250, 180},
    };
    auto at = [](const Placed& p, int x, int y) {
        const Rect r = find_img(*p.img);
        const int w = _objlist[*p.img].x, h = _objlist[*p.img].y;
        return !r.empty() && r.x0 == x && r.y0 == y && r.x1 == x + w - 1 && r.y1 == y + h - 1;
    };
    // Checks the rows of `page` at the frame in which caption `done` completed.
    auto check = [&](int page, int done) {
        for (const Placed& p : placed) {
            if (p.page != page) continue;
            SCOPED_TRACE("picture " + std::to_string(*p.img) + ", caption " + std::to_string(done) +
                         " done");
            if (p.k > done) {
                EXPECT_TRUE(find_img(*p.img).empty()) << "drawn too early";
            } else if (p.k == done && p.x0 >= 0) {
                EXPECT_TRUE(at(p, p.x0, p.y0)) << "not at (" << p.x0 << ", " << p.y0 << ")";
            }
        }
    };
    for (int page = 1; page <= 9; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        TearDown();
        SetUp();
        open_page(page, page - 1);
        frame();
        check(page, 0);
        for (int k = 1; k <= captions[page]; ++k) {
            ASSERT_TRUE(frames_until([k] { return _myk[k - 1] != 0; }, 3000)) << "caption " << k;
            check(page, k);
        }
        frames(800); // every movement has ended
        for (const Placed& p : placed)
            if (p.page == page) {
                EXPECT_TRUE(at(p, p.x1, p.y1))
                    << "picture " << int(*p.img) << " not at (" << p.x1 << ", " << p.y1 << ")";
            }
    }
}

// The lines, circles and labels of a page (colours 176..191) against the same figures drawn
// from the page's own coordinates on a blank screen: every drawn pixel is one of the figure's,
// in the figure's colour, and every pixel of the figure shows unless a picture covers it.
struct Figure {
    const char* what;
    int page;
    int frames; // frames the page has run
    std::function<void(int)> draw;
    int angles = 1; // the figure is drawn for one of the angles 0..angles - 1
};

TEST_F(PageDiagrams, LinesCirclesAndLabelsLandOnTheirPixels) {
    constexpr unsigned char ink = 190;
    const int earth_h = 110, earth_w = 120; // the stand-in earth
    const Figure figures[] = {
        {"page 1, frame 120: the ring and its label at radius e, colour trunc(191 - 15 e / l)", 1,
         120,
         [](int) {
             // The orbit angle has moved on 120 degrees; the ring's pulse takes half of it.
             const int e = 75 - static_cast<int>(75 * _ct[60]);
             const auto c = static_cast<unsigned char>(191.0 - 15.0 * e / 150);
             _print("m1: jasad", 290, 200, ink);
             _circle(320, 200, e, c);
             _print("medan zelvora", 287, 200 - e - 6, c);
         }},
        {"page 2, first frame: the falling body's label", 2, 1,
         [](int) { _print("m2: jasad lain", 292, 205, ink); }},
        {"page 3: radii inside and outside the body", 3, 1,
         [=](int) {
             const int R = earth_w >> 1, R1 = R - 30;
             _print("M1: jasad", 320, 200 - (earth_h >> 1) - 10, ink);
             _print("R", 320 + R + 5, 197, ink);
             _line(320, 200, 320 + R, 200, ink);
             _print("R1", int(325 + R1 * _ct[45]), int(197 + R1 * _st[45]), ink);
             _line(320, 200, int(325 + R1 * _ct[45]), int(200 + R1 * _st[45]), ink);
             _circle(320, 200, R1, ink);
             _line(320, 200, int(320 + 150 * _ct[45]), int(200 - 150 * _st[45]), ink);
             _print("R2", int(325 + 150 * _ct[45]), int(197 - 150 * _st[45]), ink);
             _circle(320, 200, 150, ink);
         }},
        {"page 4, first frame: the label placed by the earth's height, the two radii", 4, 1,
         [=](int) {
             _print("M1: jasad", 320, 200 - (earth_h >> 1) - 10, ink);
             _circle(320, 200, 100, ink);
             _circle(320, 200, 170, ink);
             _print("R1", 425, 197, ink);
             _print("R2", 495, 197, ink);
         }},
        {"page 5, first frame: the first graph's title", 5, 1,
         [](int) { _print("graf g melawan r", 10, 70, ink); }},
        {"page 8, frame 150: the satellite, its radius, velocity and labels at angle d", 8, 150,
         [](int d) {
             const int x2 = int(320 + 100 * _ct[d]), y2 = int(200 + 100 * _st[d]);
             const int x3 = int(x2 - 50 * _st[d]), y3 = int(y2 + 50 * _ct[d]);
             _circle(320, 200, 100, ink);
             _line(320, 200, x2, y2, ink);
             _circle(x2, y2, 10, ink);
             _line(x2, y2, x3, y3, ink);
             _print("v", x3 + 5, y3 + 5, ink);
             _print("r", (320 + x2 + 7) >> 1, (200 + y2) >> 1, ink);
             _print("m2", x2 + 15, y2, ink);
         },
         360},
    };
    std::vector<uint8_t> page(256000), want(256000);
    auto grab = [](std::vector<uint8_t>& v) {
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) v[size_t(640 * y + x)] = vpixel(x, y);
    };
    auto drawing = [](uint8_t c) { return c >= 176 && c <= 191; };
    auto picture = [](uint8_t c) { return c >= 60 && c < 60 + 53; };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.what);
        TearDown();
        SetUp();
        open_page(f.page, f.page - 1);
        frames(f.frames);
        ASSERT_EQ(_myk[0], 0) << "the figure is taken before the first caption completes";
        grab(page);
        // The angle (if any) the page drew: the one whose figure fits.
        int found = -1, stray = 0, missing = 0, n = 0;
        for (int d = 0; d < f.angles && found < 0; ++d) {
            _flush_virtual(0);
            f.draw(d);
            grab(want);
            stray = missing = n = 0;
            for (size_t i = 0; i < page.size(); ++i) {
                n += want[i] != 0;
                if (drawing(page[i]) && page[i] != want[i]) ++stray;
                if (want[i] != 0 && page[i] != want[i] && !picture(page[i])) ++missing;
            }
            if (n > 0 && stray == 0 && missing == 0) found = d;
        }
        if (f.angles == 1) {
            EXPECT_GT(n, 0);
            EXPECT_EQ(stray, 0) << "pixels drawn off the figure or in another colour";
            EXPECT_EQ(missing, 0) << "pixels of the figure not drawn";
        } else {
            ASSERT_GE(found, 0) << "no angle fits the drawing";
            // It moves on one degree per firing of _wait(2), never on two frames in a row.
            EXPECT_GE(found, 1);
            EXPECT_LE(found, (f.frames + 1) / 2);
        }
    }
}

} // namespace
} // namespace zv::test
