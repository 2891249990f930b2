// Pictures drawn with shifted colours, a running wave, centred, and the three scatter stages.
#include <cmath>

#include "assets/assets_test.h"

namespace zv::test {
namespace {

// Checks how pictures land on the virtual screen when drawn with shifted colours, on a wave,
// centred or scattered: tiny pictures go into slot 0 and the pixels are read back. Repeated
// drawings need a flush to 0 before the read, because row_of turns to -2 once a column holds a
// second lit pixel. Expected rows depend on the number of calls made, since the wave keeps its
// phase and the scatter stages an amplitude and a running index. Breaking apart leaves 51 in
// _destroy_data_still, the held stage steps it, and assembling ends with it at 0.
class EffectsTest : public AssetsTest {
  protected:
    // The row of the one lit pixel in column x (-1 when none, -2 when several).
    static int row_of(int x) {
        // The second lit pixel turns the row into -2, and it stays -2 because only -1 lets a row
        // in.
        int row = -1;
        for (int y = 0; y < 400; ++y)
            if (vpixel(x, y)) row = row == -1 ? y : -2;
        return row;
    }
};

TEST_F(EffectsTest, BrightnessShiftsAndHoldsColoursInRange) {
    load_picture(0, 4, 2, Bytes{190, 177, 0, 250, 1, 2, 3, 255});
    _put_img(0, 10, 10);
    std::vector<uint8_t> plain;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) plain.push_back(vpixel(x, y));
    _flush_virtual(0);
    _put_img_brightness(0, 10, 10, 0, 0, 255);
    std::vector<uint8_t> same;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) same.push_back(vpixel(x, y));
    EXPECT_EQ(same, plain);

    struct Case {
        int b, ll, lh;
        uint8_t want[8]; // 0 where nothing is drawn
    };
    // The sum wraps to 8 bits first and is held between ll and lh afterwards: 255 + 3 becomes 2,
    // then 176. Transparency goes by the stored colour, so 3 - 3 = 0 is still drawn, as 176.
    const Case cases[] = {
        {3, 176, 191, {191, 180, 0, 191, 176, 176, 176, 176}},
        {-3, 176, 191, {187, 176, 0, 191, 191, 191, 176, 191}}, // 1 - 3 wraps to 254
        {10, 0, 255, {200, 187, 0, 4, 11, 12, 13, 9}},          // 250 + 10 wraps to 4
    };
    for (const Case& c : cases) {
        _flush_virtual(0);
        _put_img_brightness(0, 10, 10, c.b, c.ll, c.lh);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(vpixel(10 + i % 4, 10 + i / 4), c.want[i]) << c.b << " pixel " << i;
    }
}

TEST_F(EffectsTest, WavePhaseAdvancesInGroupsOfFiveCalls) {
    load_picture(0, 20, 1, Bytes(20, 9));
    // The phase each group of calls starts from, for calls 1 to 14.
    const int start[14] = {0, 0, 0, 0, 100, 100, 100, 100, 100, 200, 200, 200, 200, 200};
    // One call runs the phase up by 20 columns * 5 = 100, but only calls 5 and 10 start from a new
    // value. The largest phase is 200 + 100 = 300, so the wrap plays no part here.
    for (int call = 0; call < 14; ++call) {
        _flush_virtual(0);
        _put_img_wave(0, 50, 100, 5);
        for (int c = 0; c < 20; ++c) {
            const int phase = start[call] + 5 * (c + 1);
            // int() cuts toward zero, so the offset is 2 at phase 5 (2.99), not 3.
            const int dy = int(3.0 * std::cos(phase * 0.01746));
            EXPECT_EQ(row_of(50 + c), 100 + dy) << "call " << call + 1 << " column " << c;
        }
    }
}

TEST_F(EffectsTest, WavePhaseWrapsPast360) {
    // Phase 0 gives the full 3, so row 103 in column 36 shows a restart from 0; going on from 370
    // - 360 = 10 would give 2.95 and row 102.
    load_picture(0, 37, 1, Bytes(37, 9));
    _put_img_wave(0, 0, 100, 10);
    EXPECT_EQ(row_of(0), 100 + 2);  // phase 10: 2.95
    EXPECT_EQ(row_of(35), 100 + 2); // phase 360 is drawn as it is
    EXPECT_EQ(row_of(36), 100 + 3); // 370 is past 360: phase 0
    EXPECT_EQ(row_of(17), 100 - 2); // phase 180
}

TEST_F(EffectsTest, CentredDrawingRoundsTheHalvesDown) {
    // 41 / 2 = 20 and 7 / 2 = 3 are taken off the given point, which puts the first corner at 80,
    // 47.
    load_picture(0, 41, 7, Bytes(41 * 7, 5));
    _put_img_center(0, 100, 50);
    const auto px = lit();
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px.front(), std::make_pair(80, 47));
    EXPECT_EQ(px.back(), std::make_pair(120, 53));
    EXPECT_EQ(px.size(), 41u * 7u);
}

// One pixel, so that the running index b counts calls: b = call number (mod 91).
TEST_F(EffectsTest, BreakingApartRunsAmplitudes0To50) {
    load_picture(0, 1, 1, Bytes{7});
    for (int call = 1; call <= 51; ++call) {
        _flush_virtual(0);
        const int r = _put_img_destroy(0, 10, 200);
        const int amplitude = call - 1;
        EXPECT_EQ(row_of(10), int(200 - amplitude * std::cos(double(call)))) << call;
        EXPECT_EQ(r, call == 51 ? 1 : 0) << call;
    }
    EXPECT_EQ(_destroy_data_still, 51);
    // Rearmed: the next call draws undisplaced again.
    _flush_virtual(0);
    // The index has moved on to 52, but amplitude 0 cancels the cosine, so row 200 shows that the
    // amplitude restarted.
    EXPECT_EQ(_put_img_destroy(0, 10, 200), 0);
    EXPECT_EQ(row_of(10), 200);
}

TEST_F(EffectsTest, ScatterIndexRunsOverEveryPixelTransparentOnesToo) {
    // A column of 3 with a transparent middle: b advances by 3 per call; after 90 it is 0.
    load_picture(0, 1, 3, Bytes{4, 0, 6});
    // 30 calls of 3 pixels bring b to 90, so call 31 is the first to wrap. Counting only the two
    // drawn pixels would give 61 and 62 there.
    for (int call = 1; call <= 31; ++call) {
        _flush_virtual(0);
        _put_img_destroy(0, 10, 200);
    }
    // Call 31 draws with amplitude 30; its pixels use b = 91 -> 0 (top) and 93 -> 2 (bottom).
    int top = -1, bottom = -1;
    // Two pixels are lit in this column, where row_of would give -2, so they are told apart by
    // colour.
    for (int y = 0; y < 400; ++y) {
        if (vpixel(10, y) == 4) top = y;
        if (vpixel(10, y) == 6) bottom = y;
    }
    EXPECT_EQ(top, int(200 - 30 * std::cos(0.0)));
    EXPECT_EQ(bottom, int(202 - 30 * std::cos(2.0)));
}

TEST_F(EffectsTest, HeldStageGrowsShrinksAndStopsAtZero) {
    load_picture(0, 1, 1, Bytes{7});
    _put_img_destroy_still(0, 10, 200, -1);
    EXPECT_EQ(row_of(10), 200);
    EXPECT_EQ(_destroy_data_still, 0);
    for (int i = 0; i < 3; ++i) _put_img_destroy_still(0, 10, 200, 1);
    EXPECT_EQ(_destroy_data_still, 3);
    _put_img_destroy_still(0, 10, 200, 0);
    EXPECT_EQ(_destroy_data_still, 3);
    _flush_virtual(0);
    // The amplitude is used before it is stepped: 200 - 3 * cos(6) is 197.1, row 197, while the
    // new value 2 would give row 198.
    _put_img_destroy_still(0, 10, 200, -1); // the sixth call: b = 6, amplitude 3
    EXPECT_EQ(row_of(10), int(200 - 3 * std::cos(6.0)));
    EXPECT_EQ(_destroy_data_still, 2);
}

TEST_F(EffectsTest, AssemblingRunsAmplitudes50To1) {
    load_picture(0, 1, 1, Bytes{7});
    _destroy_data_still = 51;
    // The last call draws at amplitude 1 and returns 1; this stage does not draw amplitude 0
    // itself.
    for (int call = 1; call <= 50; ++call) {
        _flush_virtual(0);
        const int r = _put_img_dedestroy(0, 10, 200);
        EXPECT_EQ(row_of(10), int(200 - (51 - call) * std::cos(double(call)))) << call;
        EXPECT_EQ(r, call == 50 ? 1 : 0) << call;
    }
    EXPECT_EQ(_destroy_data_still, 0);
    _flush_virtual(0);
    EXPECT_EQ(_put_img_dedestroy(0, 10, 200), 0); // rearmed at 50
    // The index runs on to 51 while the amplitude starts again: 200 - 50 * cos(51) is 162.9, row
    // 162.
    EXPECT_EQ(row_of(10), int(200 - 50 * std::cos(51.0)));
}

TEST_F(EffectsTest, EmptyOrUnknownPicturesDrawNothing) {
    _put_img_brightness(5, 0, 0, 1, 0, 255);
    _put_img_wave(5, 0, 0, 5);
    _put_img_center(5, 100, 100);
    _put_img_center(1000, 100, 100);
    _put_img_destroy_still(7000, 0, 0, 1);
    EXPECT_EQ(_put_img_destroy(400, 0, 0), 0);
    EXPECT_EQ(_put_img_dedestroy(400, 0, 0), 0);
    EXPECT_TRUE(lit().empty());
}

TEST_F(EffectsTest, NothingWritesTheGlyphBufferAfterTheFontsLoad) {
    load_picture(0, 30, 20, Bytes(600, 3));
    write_fonts();
    ASSERT_EQ(_init_fonts(), 1);
    // The copy is taken after the picture and the fonts are loaded, so their own writes do not
    // count.
    const Bytes glyphs(_buf2, _buf2 + 65536);
    _xms_h = _xms_alloc(256012);
    _clear_xms();
    _send_xms_virtual();
    _put_img(0, 1, 1);
    _put_img_brightness(0, 1, 1, 2, 0, 255);
    _put_img_wave(0, 1, 1, 5);
    _put_img_center(0, 100, 100);
    _put_img_destroy(0, 1, 1);
    _put_img_destroy_still(0, 1, 1, 1);
    _put_img_dedestroy(0, 1, 1);
    _putstr("abc", 10, 10);
    _print("abc", 10, 10, 4);
    EXPECT_EQ(Bytes(_buf2, _buf2 + 65536), glyphs);
}

} // namespace
} // namespace zv::test
