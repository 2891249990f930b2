// Pixel, line, circle, bar and rectangle: the exact pixel sets, and clipping for any argument.
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "core_test.h"

namespace zv::test {
namespace {

using Pt = std::pair<int, int>;

// SetUp runs the CoreTest reset before it sets the mode, because that reset puts the drawing unit
// back to its start values. The ASSERT makes a failed mode end the test before its body runs.
class DrawTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_EQ(_init_640x400(), 0);
    }
    // The set drops the order in which pixels are reported, so expected pixels can be listed in
    // drawing order. It says where pixels are lit and not in which colour.
    static std::set<Pt> lit_set() {
        const auto v = lit();
        return {v.begin(), v.end()};
    }
};

// The line stepping written out plainly over unbounded integers, with the screen's clipping.
std::set<Pt> model_line(long long x, long long y, long long x2, long long y2) {
    // All arithmetic is in long long, so the differences of two int coordinates cannot overflow.
    auto sgn = [](long long a) { return a > 0 ? 1LL : a < 0 ? -1LL : 0LL; };
    const long long u = x2 - x, v = y2 - y;
    long long d1x = sgn(u), d1y = sgn(v), d2x = sgn(u), d2y = 0;
    long long m = std::llabs(u), n = std::llabs(v);
    // m is the longer extent and n the shorter. Equal extents also come here, which changes
    // nothing visible: with m equal to n the sum s reaches m on every pass, so each step is
    // diagonal.
    if (!(m > n)) {
        d2x = 0;
        d2y = sgn(v);
        m = std::llabs(v);
        n = std::llabs(u);
    }
    // The error term starts at half the long extent, which centres the short steps. From (0,0) to
    // (5,2), m is 5, n is 2 and s goes 2, 4, 1, 3, 0, 2, so y rises on leaving x = 1 and x = 3.
    long long s = m / 2;
    std::set<Pt> out;
    // The bound is inclusive, so both end points are plotted and a line of length zero still gives
    // one pixel.
    for (long long i = 0; i <= m; ++i) {
        // Clipping skips the plot but not the step. The error term keeps its history outside the
        // screen, so a line enters at the pixel the unclipped line would have reached.
        if (x >= 0 && x < 640 && y >= 0 && y < 400) out.insert({int(x), int(y)});
        s += n;
        if (s >= m) {
            s -= m;
            x += d1x;
            y += d1y;
        } else {
            x += d2x;
            y += d2y;
        }
    }
    return out;
}

TEST_F(DrawTest, Sgn) {
    // INT_MIN is included because it has no positive counterpart in int, so a sign worked out by
    // negating or dividing by the absolute value would overflow.
    const std::pair<int, int> cases[] = {{5, 1},   {1, 1},        {0, 0},
                                         {-1, -1}, {INT_MIN, -1}, {INT_MAX, 1}};
    for (auto [a, want] : cases) EXPECT_EQ(SGN(a), want) << a;
}

TEST_F(DrawTest, PixelsOffTheScreenChangeNothing) {
    // Each coordinate has to be checked on its own: (640,0) has linear offset 640, which is a
    // valid byte, but it belongs to (0,1).
    const Pt cases[] = {{640, 0},   {-1, 0},    {0, 400},           {0, -1},
                        {639, 400}, {640, 399}, {INT_MIN, INT_MAX}, {INT_MAX, 0}};
    for (auto [x, y] : cases) _putpixel(x, y, 9);
    EXPECT_TRUE(lit().empty());
    _putpixel(639, 399, 9);
    _putpixel(0, 0, 9);
    // The two opposite corners do light up, so the limits are 639 and 399 inclusive.
    EXPECT_EQ(lit_set(), (std::set<Pt>{{0, 0}, {639, 399}}));
}

TEST_F(DrawTest, LinePixelSets) {
    struct Case {
        int x, y, x2, y2;
        std::set<Pt> want;
    };
    // The first two cases are one line drawn from either end, and both give the same six pixels.
    const Case cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        // As steep as a diagonal: the diagonal branch, one pixel per row.
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {7, 7, 7, 7, {{7, 7}}},
        {10, 4, 6, 4, {{6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}}},
        {3, 9, 3, 6, {{3, 6}, {3, 7}, {3, 8}, {3, 9}}},
        // Running off the top-left: drawn up to the edge.
        {2, 1, -3, -4, {{2, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        // Without clearing, pixels of the earlier case would join this one's set.
        _flush_virtual(0);
        _line(c.x, c.y, c.x2, c.y2, 12);
        EXPECT_EQ(lit_set(), c.want) << c.x << "," << c.y << " -> " << c.x2 << "," << c.y2;
        for (auto [x, y] : c.want) EXPECT_EQ(vpixel(x, y), 12);
    }
}

TEST_F(DrawTest, LinesThatLeaveTheScreenMatchThePlainStepping) {
    struct Case {
        int x, y, x2, y2;
    };
    // Most of the steps fall outside the screen here. For (320,-90000) to (321,90000), m is 180000
    // and s starts at 90000, so x changes after 90000 steps, just as y reaches 0, and all 400
    // visible pixels have x = 321.
    const Case cases[] = {
        {-5000, -3000, 6000, 2500}, {6000, 2500, -5000, -3000}, {-100, 450, 700, -50},
        {320, -90000, 321, 90000},  {90000, 10, -90000, 390},   {-20000, 17, 300, 250},
        {700, 500, 100, 100},       {639, 0, 0, 399},           {-1, 200, 640, 201},
        {320, 200, 100000, 100001},
    };
    for (const Case& c : cases) {
        _flush_virtual(0);
        _line(c.x, c.y, c.x2, c.y2, 3);
        EXPECT_EQ(lit_set(), model_line(c.x, c.y, c.x2, c.y2))
            << c.x << "," << c.y << " -> " << c.x2 << "," << c.y2;
    }
}

TEST_F(DrawTest, LinesAcrossTheWholeIntRange) {
    // The extent is 4294967295, which an int cannot hold. The expected row is built directly
    // because model_line would step through every one of those pixels.
    _line(INT_MIN, 5, INT_MAX, 5, 4);
    std::set<Pt> row;
    for (int x = 0; x < 640; ++x) row.insert({x, 5});
    EXPECT_EQ(lit_set(), row);

    _flush_virtual(0);
    // Equal extents keep x equal to y on every step, so the visible part is (i,i) until the 400
    // rows run out.
    _line(INT_MAX, INT_MAX, INT_MIN, INT_MIN, 4);
    std::set<Pt> diagonal;
    for (int i = 0; i < 400; ++i) diagonal.insert({i, i});
    EXPECT_EQ(lit_set(), diagonal);

    _flush_virtual(0);
    // Neither line has a column on the screen: one is a vertical through every row, the other a
    // single point.
    _line(INT_MIN, INT_MIN, INT_MIN, INT_MAX, 4);
    _line(INT_MAX, 0, INT_MAX, 0, 4);
    EXPECT_TRUE(lit().empty());
}

TEST_F(DrawTest, CircleOfRadiusZeroIsItsCentre) {
    _circle(100, 50, 0, 8);
    EXPECT_EQ(lit_set(), (std::set<Pt>{{100, 50}}));
}

TEST_F(DrawTest, CircleOfRadiusTenWalksOneOctantMirroredEightWays) {
    // i = 0..7 (10 * 0.7071067812 truncated), c = truncated sqrt(100 - i * i).
    const int c_of_i[8] = {10, 9, 9, 9, 9, 8, 8, 7};
    std::set<Pt> want;
    const int x = 200, y = 150;
    for (int i = 0; i < 8; ++i) {
        const int c = c_of_i[i];
        // The offsets (i,c) are used both ways round and with each sign. At i = 0 and at i = c = 7
        // some of the eight points coincide and the set merges them, leaving 56 distinct pixels.
        for (Pt p : {Pt{x + i, y - c}, Pt{x + c, y - i}, Pt{x + i, y + c}, Pt{x + c, y + i},
                     Pt{x - i, y - c}, Pt{x - c, y - i}, Pt{x - i, y + c}, Pt{x - c, y + i}})
            want.insert(p);
    }
    _circle(x, y, 10, 6);
    EXPECT_EQ(lit_set(), want);
}

TEST_F(DrawTest, CircleOutsideItsTablesOrTheScreenIsSafe) {
    // The tables hold entries 0 to 999, so these radii would index outside them.
    const int radii[] = {-1, 1000, INT_MIN, INT_MAX};
    for (int r : radii) _circle(320, 200, r, 5);
    EXPECT_TRUE(lit().empty()) << "radii outside 0..999 draw nothing";

    // The radius is valid, but centre plus offset goes beyond int in these two calls.
    _circle(INT_MAX, INT_MAX, 999, 5);
    _circle(INT_MIN, INT_MIN, 999, 5);
    EXPECT_TRUE(lit().empty());

    // The largest radius, centred just off the corner: only the arc on the screen is drawn.
    _circle(-500, -500, 999, 5);
    const auto v = lit();
    ASSERT_FALSE(v.empty());
    // The screen's corner is about 707 from the centre and its far corner about 1451, so the arc
    // of 999 must cross it. The tolerance covers the truncation to whole pixels.
    for (auto [px, py] : v) {
        const double d = std::hypot(px + 500.0, py + 500.0);
        EXPECT_NEAR(d, 999.0, 1.5) << px << "," << py;
    }
}

TEST_F(DrawTest, BarPixelSets) {
    struct Case {
        int x, y, w, h;
        int x0, y0, x1, y1; // the lit rectangle, edges included; x1 < x0 for none
    };
    // The last lit column is x + w - 1, so x = 10 with w = 3 ends at 12, and x = -2 with w = 5 is
    // cut to 0..2. The cases with INT_MAX for both position and size make x + w exceed int.
    const Case cases[] = {
        {10, 20, 3, 2, 10, 20, 12, 21},
        {10, 20, 0, 5, 0, 0, -1, -1},
        {10, 20, 5, -1, 0, 0, -1, -1},
        {10, 20, INT_MIN, 4, 0, 0, -1, -1},
        {-2, -3, 5, 5, 0, 0, 2, 1},
        {637, 398, 10, 10, 637, 398, 639, 399},
        {-10, -10, INT_MAX, INT_MAX, 0, 0, 639, 399},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, -1, -1},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, -1, -1},
        {640, 0, 5, 5, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        _flush_virtual(0);
        _bar(c.x, c.y, c.w, c.h, 2);
        std::set<Pt> want;
        // The empty rectangle is written as 0, 0, -1, -1, for which neither loop runs and the
        // wanted set stays empty.
        for (int y = c.y0; y <= c.y1 && c.x1 >= c.x0; ++y)
            for (int x = c.x0; x <= c.x1; ++x) want.insert({x, y});
        EXPECT_EQ(lit_set(), want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST_F(DrawTest, RectOutlinesWhicheverCornersAreGiven) {
    std::set<Pt> want;
    // The sides share their corner pixels, and inserting those twice leaves the set unchanged.
    for (int x = 2; x <= 6; ++x) want.insert({x, 3}), want.insert({x, 5});
    for (int y = 3; y <= 5; ++y) want.insert({2, y}), want.insert({6, y});
    const int corners[][4] = {{2, 3, 6, 5}, {6, 5, 2, 3}, {2, 5, 6, 3}};
    for (auto& k : corners) {
        _flush_virtual(0);
        _rect(k[0], k[1], k[2], k[3], 1);
        EXPECT_EQ(lit_set(), want);
    }
    _flush_virtual(0);
    // All four sides lie outside the screen. Pulling the corners in to the edges would light the
    // border and fail here.
    _rect(-10, -10, 700, 500, 1);
    EXPECT_TRUE(lit().empty()) << "an outline around the screen touches none of it";
}

// This is a plain TEST because the DrawTest fixture would set the mode. The resets at the start
// stand in for the fixture's, and the one at the end leaves the machine at power-on for the next
// test.
TEST(DrawWithoutScreen, PrimitivesBeforeTheModeIsSetWriteNothing) {
    pc::reset();
    reset_grafik();
    _putpixel(0, 0, 1);
    _bar(0, 0, 640, 400, 1);
    _line(0, 0, 639, 399, 1);
    _circle(320, 200, 100, 1);
    _flush_virtual(1);
    _send_virtual();
    _send_virtual_480();
    // The banks are still null, so a primitive has to check for that before it writes.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(_bk[k].bk, nullptr);
    const uint8_t* vram = pc::video_memory();
    for (uint32_t i = 0; i < pc::kVideoMemorySize; ++i) ASSERT_EQ(vram[i], 0) << i;
    pc::reset();
}

} // namespace
} // namespace zv::test
