// The colour table through its ports, the stored palettes, the blends and the closing fade.
#include <cstring>

#include "core_test.h"

namespace zv::test {
namespace {

using PaletteTest = CoreTest;

// Distinct 6-bit colours for every entry of a palette, different for each seed.
void fill(palette_t p, int seed) {
    // The modulus keeps components within 0..63. Entry 2, component 1 with seed 1 gives (10 + 17 +
    // 11) % 64 = 38. Seeds 1 to 7 shift every component by different amounts, so no two of those
    // palettes agree in any component.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            p[i][k] = static_cast<unsigned char>((i * 5 + k * 17 + seed * 11) % 64);
}

// Paints the colour table with a marker that no blend produces from the palettes above.
void mark_dac() {
    // A first component of 63 can only come from a stored 63 at level 64, and fill() then gives 16
    // for the second, not 0. The marker therefore means that the entry was not written.
    for (int i = 0; i < 256; ++i) _setpal(static_cast<unsigned char>(i), 63, 0, 63);
}

// This reads the machine's table directly rather than through _getpal, so a mistake in reading
// cannot hide one in writing.
bool dac_is(int i, int r, int g, int b) {
    const auto* d = pc::dac();
    return d[i][0] == r && d[i][1] == g && d[i][2] == b;
}

TEST_F(PaletteTest, EntriesGoThroughTheColourTablePorts) {
    _setpal(5, 10, 20, 30);
    _setpal(255, 63, 62, 61);
    EXPECT_TRUE(dac_is(5, 10, 20, 30));
    EXPECT_TRUE(dac_is(255, 63, 62, 61));
    unsigned char r = 0, g = 0, b = 0;
    _getpal(5, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    _getpal(255, &r, nullptr, &b); // a missing destination is skipped
    EXPECT_EQ(r, 63);
    EXPECT_EQ(b, 61);
    // With all three destinations null the call still has to return normally.
    _getpal(6, nullptr, nullptr, nullptr);
    // Reading leaves the write side alone.
    _getpal(4, &r, &g, &b);
    EXPECT_TRUE(dac_is(5, 10, 20, 30));
}

TEST_F(PaletteTest, WholePaletteRoundTrip) {
    palette_t p, q;
    fill(p, 3);
    _set_palette(p);
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(dac_is(i, p[i][0], p[i][1], p[i][2])) << i;
    _get_palette(q);
    EXPECT_EQ(std::memcmp(p, q, sizeof p), 0);
    // Writing back what was read must leave the table as it was, so no component is scaled or
    // shifted on the way in either direction.
    _set_palette(q);
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(dac_is(i, p[i][0], p[i][1], p[i][2])) << i;
}

TEST_F(PaletteTest, BlendLevelsScaleEachComponentDownByIntegerDivision) {
    struct Case {
        unsigned char stored, level, shown;
    };
    // The shown value is stored * level / 64, rounded down: 63 at level 63 is 3969 / 64 = 62, and
    // 47 at level 48 is 2256 / 64 = 35. Only level 64 gives the stored colour back unchanged.
    const Case cases[] = {{40, 32, 20}, {40, 1, 0}, {63, 63, 62}, {1, 63, 0}, {63, 64, 63},
                          {1, 64, 1},   {63, 0, 0}, {33, 2, 1},   {63, 1, 0}, {47, 48, 35}};
    for (const Case& c : cases) {
        _master[100][0] = c.stored;
        _master[100][1] = 0;
        _master[100][2] = c.stored;
        // Both ends of the range are inclusive, so 100, 100 writes one entry.
        _blend(100, 100, c.level);
        EXPECT_TRUE(dac_is(100, c.shown, 0, c.shown))
            << int(c.stored) << " at level " << int(c.level);
    }
}

TEST_F(PaletteTest, BlendWritesExactlyItsRange) {
    fill(_master, 1);
    struct Case {
        unsigned char c1, c2, level;
    };
    // The range 10..5 is empty and must write nothing. The ranges ending at 255 need a loop
    // counter wider than unsigned char, which could never pass the end.
    const Case cases[] = {{0, 192, 64}, {0, 192, 63},   {208, 255, 40}, {10, 5, 64},
                          {7, 7, 20},   {255, 255, 64}, {0, 255, 1}};
    for (const Case& c : cases) {
        // Marking again for each case removes the entries written by the one before.
        mark_dac();
        _blend(c.c1, c.c2, c.level);
        for (int i = 0; i < 256; ++i) {
            if (i >= c.c1 && i <= c.c2) {
                ASSERT_TRUE(dac_is(i, _master[i][0] * c.level / 64, _master[i][1] * c.level / 64,
                                   _master[i][2] * c.level / 64))
                    << "entry " << i << " of " << int(c.c1) << ".." << int(c.c2);
            } else {
                ASSERT_TRUE(dac_is(i, 63, 0, 63))
                    << "entry " << i << " outside " << int(c.c1) << ".." << int(c.c2);
            }
        }
    }
}

TEST_F(PaletteTest, EachBlendReadsItsOwnPalette) {
    using Blend = void (*)(unsigned char, unsigned char, unsigned char);
    struct Case {
        Blend blend;
        palette_t* src;
    };
    const Case cases[] = {{_blend, &_master},         {_blend_switch, &_switch},
                          {_blend_sec, &_sec_master}, {_blend_3, &_3_master},
                          {_blend_4, &_4_master},     {_blend_5, &_5_master},
                          {_blend_6, &_6_master}};
    int seed = 0;
    // All seven palettes are filled before the first blend, so a blend that reads another's
    // palette shows different colours.
    for (const Case& c : cases) fill(*c.src, ++seed);
    for (const Case& c : cases) {
        mark_dac();
        // Level 64 multiplies and divides by the same number, so the table can be compared with
        // the stored palette directly.
        c.blend(0, 255, 64);
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE(dac_is(i, (*c.src)[i][0], (*c.src)[i][1], (*c.src)[i][2])) << i;
    }
}

TEST_F(PaletteTest, FadeOutTakes63StepsOf10MsDownToBlack) {
    palette_t live;
    fill(live, 7);
    // Entry 9 is at full brightness so that even the first step, a change of one part in 64, is
    // visible in it.
    live[9][0] = live[9][1] = live[9][2] = 63;
    _set_palette(live);
    fill(_master, 2); // overwritten by the live colours before the fade begins

    _fade_out();

    EXPECT_EQ(std::memcmp(_master, live, sizeof live), 0);
    for (int i = 0; i < 256; ++i) ASSERT_TRUE(dac_is(i, 0, 0, 0)) << i;
    // The count is asserted before the loop indexes both recordings with it.
    ASSERT_EQ(backend.delays.size(), 63u);
    for (size_t k = 0; k < 63; ++k) {
        EXPECT_EQ(backend.delays[k], 10u);
        // Delay k comes after the blend at level 63 - k, so the recorded table shows that level.
        // The last level is 1, where even 63 / 64 rounds down to 0, so the fade ends in black
        // without a step at level 0.
        const int n = 63 - int(k);
        const auto& d = backend.dac_at_delay[k];
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(d[size_t(i)][size_t(c)], live[i][c] * n / 64)
                    << "step " << n << " entry " << i;
    }
    EXPECT_EQ(backend.dac_at_delay[0][9][0], 62) << "the first step is already one down";
}

} // namespace
} // namespace zv::test
