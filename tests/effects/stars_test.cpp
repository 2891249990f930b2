// The starfield: placement from the generator, drift away from the pointer, wrap, twinkle.
#include "assets/assets_test.h"

namespace zv::test {
namespace {

using StarsTest = AssetsTest;

// Checks the 200 stars in _star: how _init_stars fills them from the generator, and how
// _star_effect moves, colours and draws them frame by frame. The pointer in _mx and _my picks the
// direction, while a star's k and t decide in which frames it steps. Twinkling follows the count
// of calls and goes on when the field stands still. Tests that need exact frames call reset_stars
// and then write single entries by hand.
TEST_F(StarsTest, PlacementDrawsTheGeneratorInOrder) {
    _init_stars();
    // Rewinding the generator lets the test draw the same numbers again. They must be asked for in
    // the order x, y, c, a, k, because each call changes what the next one returns.
    reset_random();
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        const int x = random(640), y = random(400), c = 192 + random(5);
        const int a = random(3) == 2 ? -1 : 1;
        const int k = 1 + random(5);
        EXPECT_EQ(int(_star[i].x), x);
        EXPECT_EQ(int(_star[i].y), y);
        EXPECT_EQ(int(_star[i].c), c);
        EXPECT_EQ(int(_star[i].a), a);
        EXPECT_EQ(int(_star[i].k), k);
        EXPECT_EQ(int(_star[i].t), 0);
    }
    // The field is varied: every slowness and colour occurs, and about a third twinkle down.
    int down = 0, slow[6] = {}, colour[256] = {};
    for (const _star_& s : _star) {
        down += s.a == -1;
        slow[s.k]++;
        colour[s.c]++;
    }
    for (int k = 1; k <= 5; ++k) EXPECT_GT(slow[k], 0);
    for (int c = 192; c <= 196; ++c) EXPECT_GT(colour[c], 0);
    // random(3) is 2 about one time in three, some 67 stars of 200, so 41 to 94 leaves a wide
    // margin.
    EXPECT_GT(down, 40);
    EXPECT_LT(down, 95);
}

TEST_F(StarsTest, DriftFollowsThePointerSide) {
    struct Case {
        int mx, my, dx, dy;
    };
    // The field stands still while the pointer's x is 289 to 320 and its y 169 to 200. The cases
    // take both sides of each edge, and the axes are judged separately: 288, 200 drifts in x only.
    const Case cases[] = {{320, 200, 0, 0}, {289, 169, 0, 0},  {0, 0, 1, 1},     {639, 399, -1, -1},
                          {288, 200, 1, 0}, {321, 200, -1, 0}, {300, 168, 0, 1}, {300, 201, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "," << c.my);
        reset_stars();
        reset_random();
        _init_stars();
        _mx = int16_t(c.mx);
        _my = int16_t(c.my);
        // Each frame a star steps by 0 or by the drift (a wrap adds or takes 639 or 399); by
        // frame 7 every star (k <= 5) has stepped.
        bool stepped[200] = {};
        for (int f = 0; f < 7; ++f) {
            _star_ before[200];
            std::memcpy(before, _star, sizeof before);
            _star_effect();
            for (int i = 0; i < 200; ++i) {
                int dx = _star[i].x - before[i].x, dy = _star[i].y - before[i].y;
                // Undo a wrap before comparing: a star going right from 639 lands on 1, a
                // difference of -638, and adding 639 gives back the step of 1.
                if (dx > 1) dx -= 639;
                if (dx < -1) dx += 639;
                if (dy > 1) dy -= 399;
                if (dy < -1) dy += 399;
                ASSERT_TRUE(dx == 0 || dx == c.dx) << i << " dx " << dx;
                ASSERT_TRUE(dy == 0 || dy == c.dy) << i << " dy " << dy;
                // In a diagonal drift both axes must step in the same frame, as a star has one t
                // for both.
                if (c.dx != 0 && c.dy != 0) {
                    ASSERT_EQ(dx != 0, dy != 0) << i;
                }
                stepped[i] = stepped[i] || dx != 0 || dy != 0;
            }
        }
        for (int i = 0; i < 200; ++i) EXPECT_EQ(stepped[i], c.dx != 0 || c.dy != 0) << i;
    }
}

TEST_F(StarsTest, StarsMoveEveryKPlusOneFrames) {
    for (int k : {1, 5}) {
        reset_stars();
        // The fields are x, y, a, k, t, c. From t = 0 the first step comes in frame k + 2 and the
        // next ones k + 1 frames apart: 7, 13, 19 for k = 5.
        _star[0] = _star_{100, 100, 1, k, 0, 192};
        _mx = 0;
        _my = 200;
        std::vector<int> moved;
        int x = 100;
        for (int frame = 1; frame <= 20; ++frame) {
            _star_effect();
            if (_star[0].x != x) moved.push_back(frame);
            x = _star[0].x;
        }
        const std::vector<int> want =
            k == 1 ? std::vector<int>{3, 5, 7, 9, 11, 13, 15, 17, 19} : std::vector<int>{7, 13, 19};
        EXPECT_EQ(moved, want) << k;
    }
}

TEST_F(StarsTest, WrapStepsAre639And399) {
    struct Case {
        int x, y, mx, my, wx, wy;
    };
    // The step is taken first and then wrapped: 639 + 1 = 640 less 639 is 1, and 0 - 1 = -1 plus
    // 639 is 638. A star leaving on the right therefore comes back in column 1, not 0.
    const Case cases[] = {{639, 50, 0, 200, 1, 50},
                          {0, 50, 639, 200, 638, 50},
                          {50, 399, 300, 0, 50, 1},
                          {50, 0, 300, 399, 50, 398}};
    for (const Case& c : cases) {
        reset_stars();
        _star[0] = _star_{c.x, c.y, 1, 1, 2, 192}; // moves in this frame
        _mx = int16_t(c.mx);
        _my = int16_t(c.my);
        _flush_virtual(0);
        _star_effect();
        EXPECT_EQ(int(_star[0].x), c.wx) << c.x << "," << c.y;
        EXPECT_EQ(int(_star[0].y), c.wy) << c.x << "," << c.y;
        // The star is drawn at its new place in the same call, still in colour 192 because no
        // seventh call has come yet.
        EXPECT_EQ(vpixel(c.wx, c.wy), 192);
    }
}

TEST_F(StarsTest, TwinkleEverySeventhCallWithinTheBand) {
    reset_stars();
    // 192 lies below the band of 195 to 197, so the first twinkle, 192 - 1 = 191, is held at 195
    // and turns a to 1.
    _star[0] = _star_{10, 10, -1, 1, 0, 192};
    _star[1] = _star_{20, 20, 1, 1, 0, 196};
    _mx = 320;
    _my = 200;
    std::vector<int> c0, c1;
    for (int frame = 1; frame <= 7 * 8; ++frame) {
        _flush_virtual(0);
        _star_effect();
        c0.push_back(vpixel(10, 10));
        c1.push_back(_star[1].c);
    }
    for (int f = 0; f < 6; ++f) EXPECT_EQ(c0[size_t(f)], 192) << f;
    EXPECT_EQ(c0[6], 195);
    EXPECT_EQ(int(_star[0].x), 10); // the pointer in the still zone: no move
    // At the twinkles (every seventh frame): 195, 195, 196, 197, 197, 196, 195, 195.
    std::vector<int> at_twinkles;
    // Index 6 is frame 7. After 195, 196, 197 the next step, 198, is held at 197 and turns a
    // round, so each end of the band shows twice in a row.
    for (size_t f = 6; f < c0.size(); f += 7) at_twinkles.push_back(c0[f]);
    EXPECT_EQ(at_twinkles, (std::vector<int>{195, 196, 197, 197, 196, 195, 195, 196}));
    std::vector<int> second;
    // Star 1 starts at 196 going up, so it reaches 197 at once and is held there at the second
    // twinkle.
    for (size_t f = 6; f < c1.size(); f += 7) second.push_back(c1[f]);
    EXPECT_EQ(second, (std::vector<int>{197, 197, 196, 195, 195, 196, 197, 197}));
}

} // namespace
} // namespace zv::test
