// The menu's pieces one call at a time: the rectangle tests, the rotation of the sphere, the
// items with their hover and click, the typed text, the pointer and the return to the menu.
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "store.h"

namespace {

using namespace zv;
using zv::test::MenuTest;
using zv::test::Rect;

TEST(Isin, BothEndsIncluded) {
    const struct {
        int tx, ty, x, y, x2, y2, in;
    } cases[] = {
        {5, 5, 0, 0, 10, 10, 1},  {0, 0, 0, 0, 10, 10, 1},       {10, 10, 0, 0, 10, 10, 1},
        {11, 5, 0, 0, 10, 10, 0}, {5, 11, 0, 0, 10, 10, 0},      {-1, 5, 0, 0, 10, 10, 0},
        {5, -1, 0, 0, 10, 10, 0}, {-5, -5, -10, -10, -1, -1, 1}, {0, 0, -10, -10, -1, -1, 0},
        {3, 3, 3, 3, 3, 3, 1},    {3, 3, 5, 5, 1, 1, 0}, // reversed corners hold nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(isin(c.tx, c.ty, c.x, c.y, c.x2, c.y2), c.in)
            << c.tx << "," << c.ty << " in " << c.x << "," << c.y << ".." << c.x2 << "," << c.y2;
}

TEST_F(MenuTest, IsinobjTakesOneColumnAndOneRowBeyondThePicture) {
    make_picture(3, 10, 20);
    const struct {
        int tx, ty, in;
    } cases[] = {
        {5, 5, 1}, {15, 25, 1}, {16, 25, 0}, {15, 26, 0}, {4, 10, 0}, {10, 4, 0}, {14, 24, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isinobj(c.tx, c.ty, 5, 5, 3), c.in) << c.tx << "," << c.ty;
    // No picture behind an index outside the catalogue: nothing is ever inside it.
    EXPECT_EQ(isinobj(5, 5, 5, 5, 100), 0);
    EXPECT_EQ(isinobj(5, 5, 5, 5, 0xFFFFFFFFu), 0);
}

TEST_F(MenuTest, OptActCountsTheActivitiesAndTheDialogOnly) {
    EXPECT_EQ(_opt_act(), 0);
    for (int* f : {&_tutorial, &_interaktif, &_latihan, &_rumus, &_newconfirm}) {
        *f = 1;
        EXPECT_EQ(_opt_act(), 1);
        *f = 0;
    }
    _options = _goto_main = _switching = _doneswitchfadeout = 1;
    EXPECT_EQ(_opt_act(), 0);
}

// Points rotated by hand with sin and cos of angle x 0.01746 radians and truncated toward zero.
TEST_F(MenuTest, GxGyRotateAboutYThenZThenXAndTruncate) {
    const struct {
        _3dpixel p;
        int rx, ry, rz;
        long gx, gy;
    } cases[] = {
        {{10.7, -3.9, 5}, 0, 0, 0, 10, -3},
        {{0, 0, 100}, 0, 90, 0, -99, 0},        // sin 90 steps is 0.9999998: -99.99998
        {{0, 50, 0}, 0, 0, 90, 49, 0},          // gy is -0.03: toward zero, not down to -1
        {{0, 0, 100}, 90, 0, 0, 0, 99},         //
        {{0, 0, 100}, 0, 90, 90, 0, 99},        // y first: z would otherwise leave it on the x axis
        {{100, 0, 0}, 0, 30, 0, 86, 0},         // 86.592
        {{40, -20, 30}, 35, 200, 60, -30, -12}, // -30.95, -12.88
        {{-60, 25, -10}, 48, 359, 78, 11, 36},  // 11.98, 36.06
    };
    for (const auto& c : cases) {
        rotx = c.rx;
        roty = c.ry;
        rotz = c.rz;
        EXPECT_EQ(gx(c.p), c.gx) << c.rx << " " << c.ry << " " << c.rz;
        EXPECT_EQ(gy(c.p), c.gy) << c.rx << " " << c.ry << " " << c.rz;
    }
}

TEST_F(MenuTest, DrawpolyPutsEveryPointAroundTheCentre) {
    // The file read nothing: every point stands at the centre.
    drawpoly();
    auto r = find(186);
    EXPECT_EQ(r.n, 1);
    EXPECT_EQ(r.x0, 380);
    EXPECT_EQ(r.y0, 200);

    _flush_virtual(0);
    _poly[0] = {10, 0, 0};
    _poly[1] = {0, -30, 0};
    _poly[2] = {1e300, 0, 0}; // far off the screen: clipped
    _poly[3] = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
    _poly[4] = {-std::numeric_limits<double>::infinity(), 5, 0};
    rotx = roty = rotz = 0;
    EXPECT_EQ(drawpoly(), 0);
    EXPECT_EQ(vpixel(390, 200), 186);
    EXPECT_EQ(vpixel(380, 170), 186);
    EXPECT_EQ(vpixel(380, 200), 186);
    EXPECT_EQ(find(186).n, 3);
}

TEST_F(MenuTest, PointerSetsTiltAndTurnOnEachFiringOfTheWait) {
    const struct {
        int mx, my, rotx, rotz;
    } cases[] = {{0, 0, 20, 0}, {639, 399, 48, 78}, {320, 200, 34, 39}, {100, 13, 20, 12}};
    for (const auto& c : cases) {
        rotx = rotz = -7;
        pointer(c.mx, c.my, 0);
        // With 80 frames a second _wait(1) fires on every third call.
        _environment_effect();
        _environment_effect();
        EXPECT_EQ(rotx, 359); // not yet fired: only taken back into the table
        EXPECT_EQ(rotz, 359);
        _environment_effect();
        EXPECT_EQ(rotx, c.rotx) << c.mx << "," << c.my;
        EXPECT_EQ(rotz, c.rotz) << c.mx << "," << c.my;
    }
}

TEST_F(MenuTest, SpinFollowsTheSideOfThePointerAndWraps) {
    pointer(320, 200, 0); // the right half, from x 320 on, turns forwards
    roty = 357;
    int seen[6];
    for (int i = 0; i < 6; ++i) {
        for (int f = 0; f < 3; ++f) _environment_effect();
        seen[i] = roty;
    }
    EXPECT_EQ(seen[0], 358);
    EXPECT_EQ(seen[1], 359);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[3], 1);
    pointer(319, 200, 0);
    for (int i = 0; i < 3; ++i) _environment_effect();
    EXPECT_EQ(roty, seen[5] - 1);
    roty = 0;
    for (int i = 0; i < 3; ++i) _environment_effect();
    EXPECT_EQ(roty, 359);
}

TEST_F(MenuTest, TextIsTypedOnRow110AndWrapsAfterTheLastLine) {
    // Line 0 comes out character by character on row 110, centred on x 380.
    for (int i = 0; i < 400; ++i) {
        _flush_virtual(0);
        _environment_effect();
    }
    Rect t = find(239);
    ASSERT_FALSE(t.empty());
    EXPECT_GE(t.y0, 110);
    EXPECT_LE(t.y1, 114);
    EXPECT_NEAR((t.x0 + t.x1) / 2.0, 380, 6);
    EXPECT_EQ(_mysel, 0);

    // Each line is held, then the next follows; the last one hands over to line 0.
    _mysel = 45;
    _reset_text = 1;
    int changes = 0, last = _mysel;
    for (int i = 0; i < 2000 && changes < 2; ++i) {
        _environment_effect();
        if (_mysel != last) {
            ++changes;
            last = _mysel;
            EXPECT_EQ(_reset_text, 1);
        }
        ASSERT_GE(_mysel, 0);
        ASSERT_LT(_mysel, 47);
    }
    ASSERT_EQ(changes, 2);
    EXPECT_EQ(_mysel, 0);
}

TEST_F(MenuTest, AnEmptyLineIsHeldForWait2Of300) {
    // Line 11 is empty: typed at once on the first firing of the typing wait, then held for
    // 302 calls of _wait2 at 80 frames a second.
    _mysel = 11;
    int frames = 0;
    while (_mysel == 11 && frames < 1000) {
        _environment_effect();
        ++frames;
    }
    EXPECT_EQ(_mysel, 12);
    EXPECT_GE(frames, 302);
    EXPECT_LE(frames, 302 + 10);
}

void reset_all_flags() {
    _tutorial = _interaktif = _latihan = _rumus = _newconfirm = 0;
    _myblend = 0;
}

struct ItemCase {
    const unsigned char* img;
    int* x;
    int* y;
    int* flag;
};

std::array<ItemCase, 4> items() {
    return {{{&_img_tutor, &_tutor_x, &_tutor_y, &_tutorial},
             {&_img_inter, &_inter_x, &_inter_y, &_interaktif},
             {&_img_latih, &_latih_x, &_latih_y, &_latihan},
             {&_img_rumus, &_rumus_x, &_rumus_y, &_rumus}}};
}

TEST_F(MenuTest, ItemsStandAtTheirPlaces) {
    const int at[5][2] = {{55, 138}, {55, 180}, {55, 219}, {55, 260}, {586, 378}};
    _options_effect();
    int i = 0;
    for (const auto& it : items()) {
        EXPECT_EQ(*it.x, at[i][0]);
        EXPECT_EQ(*it.y, at[i][1]);
        EXPECT_TRUE(plain_at(*it.img, at[i][0], at[i][1])) << i;
        ++i;
    }
    EXPECT_TRUE(plain_at(_img_tamat_off, 586, 378));
    EXPECT_TRUE(find_img(_img_tamat_on).empty());

    // Nothing at all while the menu is not shown.
    _flush_virtual(0);
    _options = 0;
    _options_effect();
    EXPECT_TRUE(find_img(_img_tutor).empty());
    EXPECT_TRUE(find_img(_img_tamat_off).empty());
}

TEST_F(MenuTest, HoverWavesTheItemAndAClickChoosesIt) {
    for (const auto& it : items()) {
        reset_all_flags();
        const int w = _objlist[*it.img].x, h = _objlist[*it.img].y;
        // The right edge and the row below the picture still count.
        pointer(*it.x + w, *it.y + h, 0);
        _flush_virtual(0);
        _options_effect();
        const Rect r = find_img(*it.img);
        EXPECT_GT(r.height(), h) << "no wave";
        EXPECT_LE(r.height(), h + 6);
        EXPECT_EQ(*it.flag, 0);

        _myblend = 0;
        _doneswitchfadeout = 1;
        pointer(*it.x + w, *it.y + h, 1);
        _options_effect();
        EXPECT_EQ(*it.flag, 1);
        EXPECT_EQ(_myblend, 64);
        EXPECT_EQ(_doneswitchfadeout, 0);
        int set = 0;
        for (const auto& o : items()) set += *o.flag;
        EXPECT_EQ(set, 1);
        EXPECT_EQ(_newconfirm, 0);
    }
}

// How far the wave moves each column of a picture w columns wide on its calls 1 to n from the
// start state: each call runs the phase on by `sp` degrees a column (back to 0 past 360), the
// column drawn 3 cos(phase) rows down, truncated; the first four calls start from phase 0, then
// each group of five from where the last call before it ended.
std::vector<std::vector<int>> wave_rows(int w, int sp, int n) {
    std::vector<std::vector<int>> rows;
    int phase = 0, group_start = 0, calls_in_group = 0;
    for (int call = 0; call < n; ++call) {
        if (calls_in_group <= 3) {
            phase = group_start;
            ++calls_in_group;
        } else {
            group_start = phase;
            calls_in_group = 0;
        }
        std::vector<int> r;
        for (int c = 0; c < w; ++c) {
            phase += sp;
            if (phase > 360) phase = 0;
            r.push_back(int(3.0 * std::cos(phase * 0.01746)));
        }
        rows.push_back(r);
    }
    return rows;
}

TEST_F(MenuTest, EachActivityItemWavesAtItsOwnSpeed) {
    // Degrees per column: 5 for the tutorial and the simulation, 7 for the quiz and the formula
    // sheet.
    const int speeds[4] = {5, 5, 7, 7};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        TearDown();
        SetUp(); // the wave starts from its start state for each item
        const ItemCase it = items()[i];
        const int w = _objlist[*it.img].x, h = _objlist[*it.img].y;
        const uint8_t colour = colour_of(*it.img);
        const auto want = wave_rows(w, speeds[i], 12);
        pointer(*it.x + 5, *it.y + 5, 0);
        for (size_t call = 0; call < want.size(); ++call) {
            _flush_virtual(0);
            _options_effect();
            for (int c = 0; c < w; ++c) {
                const Rect col = find(colour, *it.x + c, *it.y - 6, *it.x + c, *it.y + h + 6);
                ASSERT_EQ(col.n, h) << "call " << call + 1 << " column " << c;
                ASSERT_EQ(col.y0, *it.y + want[call][size_t(c)])
                    << "call " << call + 1 << " column " << c;
            }
        }
    }
}

TEST_F(MenuTest, OnlyTheLeftButtonAloneChooses) {
    for (int b : {0, 2, 3, 4}) {
        pointer(_tutor_x + 5, _tutor_y + 5, b);
        _options_effect();
        EXPECT_EQ(_tutorial, 0) << "buttons " << b;
        EXPECT_EQ(_myblend, 0);
    }
    pointer(_tamat_x + 5, _tamat_y + 5, 3);
    _options_effect();
    EXPECT_EQ(_newconfirm, 0);
}

TEST_F(MenuTest, JustOutsideAnItemIsNotOnIt) {
    for (const auto& it : items()) {
        const int w = _objlist[*it.img].x, h = _objlist[*it.img].y;
        for (auto [x, y] : {std::pair{*it.x + w + 1, *it.y}, std::pair{*it.x - 1, *it.y},
                            std::pair{*it.x, *it.y + h + 1}, std::pair{*it.x, *it.y - 1}}) {
            _flush_virtual(0);
            pointer(x, y, 1);
            _options_effect();
            EXPECT_TRUE(plain_at(*it.img, *it.x, *it.y)) << x << "," << y;
            EXPECT_EQ(*it.flag, 0) << x << "," << y;
        }
    }
}

TEST_F(MenuTest, AClickSetsAtMostOneFlagPerFrame) {
    // Two items laid on each other: the first one tested takes the click and the second is
    // already inert in the same frame.
    _inter_x = _tutor_x;
    _inter_y = _tutor_y;
    pointer(_tutor_x + 3, _tutor_y + 3, 1);
    _options_effect();
    EXPECT_EQ(_tutorial, 1);
    EXPECT_EQ(_interaktif, 0);
}

TEST_F(MenuTest, ItemsAreInertWhileSomethingIsChosen) {
    for (int* f : {&_newconfirm, &_latihan}) {
        reset_all_flags();
        *f = 1;
        _flush_virtual(0);
        pointer(_tutor_x + 3, _tutor_y + 3, 1);
        _options_effect();
        EXPECT_TRUE(plain_at(_img_tutor, _tutor_x, _tutor_y));
        EXPECT_EQ(_tutorial, 0);
        pointer(_tamat_x + 3, _tamat_y + 3, 1);
        _flush_virtual(0);
        _options_effect();
        EXPECT_TRUE(plain_at(_img_tamat_off, _tamat_x, _tamat_y));
        EXPECT_TRUE(find_img(_img_tamat_on).empty());
    }
    EXPECT_EQ(_newconfirm, 0); // the quiz was chosen: the exit item did not react
}

TEST_F(MenuTest, ExitItemLightsUpAndOpensTheDialog) {
    const int w = _objlist[_img_tamat_off].x, h = _objlist[_img_tamat_off].y;
    pointer(586 + w, 378 + h, 0);
    _options_effect();
    EXPECT_TRUE(plain_at(_img_tamat_on, 586, 378));
    EXPECT_TRUE(find_img(_img_tamat_off).empty());
    EXPECT_EQ(_newconfirm, 0);
    _mb = 1;
    _options_effect();
    EXPECT_EQ(_newconfirm, 1);
    EXPECT_EQ(_myblend, 0);
    _flush_virtual(0);
    pointer(586 + w + 1, 378, 1);
    _newconfirm = 0;
    _options_effect();
    EXPECT_TRUE(plain_at(_img_tamat_off, 586, 378));
    EXPECT_EQ(_newconfirm, 0);
}

TEST_F(MenuTest, PointerIsDrawnAtItsPosition) {
    pointer(300, 250, 0);
    _mouse_effect();
    EXPECT_TRUE(plain_at(_img_pointer_arrow, 300, 250));
    _flush_virtual(0);
    pointer(636, 396, 0); // clipped at the screen's edges
    _mouse_effect();
    EXPECT_EQ(find_img(_img_pointer_arrow).n, 4 * 4);
}

TEST_F(MenuTest, ReturnToTheMenuTakes129Frames) {
    _latihan = 1;
    _options = 0;
    _goto_main = 1;
    _inpage = 5;
    _mypageblend = 40;
    _resettext = 0;
    const auto keep_low = dac(195), keep_high = dac(245);
    palette_t shown;
    _get_palette(shown);
    for (int f = 1; f <= 64; ++f) {
        _switch_main();
        ASSERT_TRUE(faded(shown, f));
        ASSERT_EQ(_options, 0);
        ASSERT_EQ(_goto_main, 1);
    }
    // The reload frame: the menu comes back and its palette starts at level 1.
    _switch_main();
    EXPECT_EQ(_options, 1);
    EXPECT_EQ(_doneswitchfadeout, 1);
    EXPECT_EQ(dac(100), scaled(_master, 100, 1));
    for (int f = 66; f <= 128; ++f) {
        _switch_main();
        const int level = f - 64;
        for (int i : {0, 100, 191, 208, 239})
            ASSERT_EQ(dac(i), scaled(_master, i, level)) << "frame " << f << " entry " << i;
        ASSERT_EQ(_latihan, 1);
        ASSERT_EQ(_goto_main, 1);
        ASSERT_EQ(_doneswitchfadeout, 1);
    }
    _switch_main(); // 129: the flags
    EXPECT_EQ(_goto_main, 0);
    EXPECT_EQ(_latihan, 0);
    EXPECT_EQ(_doneswitchfadeout, 0);
    EXPECT_EQ(_options, 1);
    EXPECT_EQ(_inpage, 0);
    EXPECT_EQ(_mypageblend, 0);
    EXPECT_EQ(_resettext, 1);
    // Stars and the colours above the captions were never touched.
    EXPECT_EQ(dac(195), keep_low);
    EXPECT_EQ(dac(245), keep_high);

    // The next return starts over from the fade-out, saving the palette afresh.
    _tutorial = _goto_main = 1;
    _switch_main();
    EXPECT_EQ(dac(100), scaled(_master, 100, 63));
    EXPECT_EQ(_doneswitchfadeout, 0);
}

TEST_F(MenuTest, ResetBringsBackStartPositionsAndStatics) {
    _tutor_x = 1;
    _tamat_y = 2;
    roty = 200;
    _goto_main = 1;
    for (int i = 0; i < 70; ++i) _switch_main(); // halfway in
    reset_menu();
    reset_handover();
    EXPECT_EQ(_tutor_x, 55);
    EXPECT_EQ(_tamat_y, 378);
    EXPECT_EQ(roty, 0);
    _goto_main = 1;
    _set_palette(_master);
    _switch_main(); // a fresh fade-out, not the rest of the old fade-in
    EXPECT_EQ(dac(100), scaled(_master, 100, 63));
}

} // namespace
