// The activities' pieces that need no frames: the readout text, the gravity entry, the quiz
// bank's weights, and the snapshot file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "grafik.h"
#include "images.h"
#include "main.h"
#include "pc.h"
#include "quiz.h"
#include "simulation.h"
#include "snapshot.h"
#include "support/screen.h"
#include "support/support.h"

namespace {

using namespace zv;

struct ReadoutCase {
    double v;
    const char* text;
};

TEST(Getstring, ShowsFiveDigitsAndFourDecimalsBelowOne) {
    const ReadoutCase cases[] = {
        {9.81, "9.8100"},     {1, "1.0000"},       {-12.5, "-12.500"},    {123.456, "123.45"},
        {12345.6, "12345."},  {0.0123, "0.0123"},  {0.0001, "0.0001"},    {0, "0.0000"},
        {-0.0, "0.0000"},     {0.5, "0.5000"},     {-0.25, "-0.2500"},    {0.00004, "0.0000"},
        {0.000096, "0.0001"}, {99999.4, "99999."}, {-99999.4, "-99999."}, {1234.5, "1234.5"},
        {9.999996, "10.000"}, {-3.0, "-3.0000"},
    };
    for (const auto& c : cases) {
        std::memset(_mystr, 'x', sizeof _mystr);
        getstring(c.v);
        EXPECT_STREQ(_mystr, c.text) << "v = " << c.v;
    }
}

TEST(Getstring, NeverWritesPastItsField) {
    // Values far beyond anything the screen produces still leave a terminated text that fits.
    const double cases[] = {1e8,       -1e8,       1e300,    -1e300, 1.7976931348623157e308,
                            1.0 / 0.0, -1.0 / 0.0, 0.0 / 0.0};
    for (double v : cases) {
        getstring(v);
        EXPECT_LT(std::strlen(_mystr), sizeof _mystr) << v;
    }
    getstring(-1e8); // ten characters would be "-100000000.": the field keeps the first nine
    EXPECT_STREQ(_mystr, "-10000000");
}

TEST(GravityValue, ReadsTheLeadingNumberAndClampsIt) {
    const struct {
        const char* text;
        double g;
    } cases[] = {
        {"12.5", 12.5},
        {"", 0},
        {".", 0},
        {"0", 0},
        {"0.00001", 0.0001},
        {"0.0001", 0.0001},
        {"0.00011", 0.00011},
        {"9999.9", 9999.9},
        {"10000", 9999.9},
        {"999999", 9999.9},
        {"1.2.3", 1.2},
        {"..5", 0},
        {"007", 7},
        {".5", 0.5},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(_gravity_value(c.text), c.g) << c.text;
    EXPECT_EQ(_gravity_value(nullptr), 0);
}

// Scan codes of the main row and the keys the entry knows.
constexpr uint8_t kDigit[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10}; // '0' .. '9'
constexpr uint8_t kDot = 52, kBack = 14, kEnter = 28;

class GravityEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_all();
        _open_gravity_entry();
    }
    void type(const char* keys) {
        for (const char* k = keys; *k; k++) {
            if (*k >= '0' && *k <= '9') _gravity_key(kDigit[*k - '0']);
            if (*k == '.') _gravity_key(kDot);
            if (*k == '<') _gravity_key(kBack);
            if (*k == '\n') _gravity_key(kEnter);
        }
    }
};

TEST_F(GravityEntry, TypedValueBecomesTheGravity) {
    type("12.5");
    EXPECT_STREQ(gtext, "12.5");
    EXPECT_EQ(interaktif_state().eg, 1);
    type("\n");
    EXPECT_DOUBLE_EQ(interaktif_state().g, 12.5);
    EXPECT_EQ(interaktif_state().eg, 0);
    EXPECT_EQ(interaktif_state().l, 0);
}

TEST_F(GravityEntry, TypedTextCases) {
    const struct {
        const char* keys;
        const char* text; // gtext before Enter
        double g;         // gravity after Enter
    } cases[] = {
        {"", "", 0},                   // nothing typed
        {"1234567", "123456", 9999.9}, // a seventh character is ignored; clamped at the top
        {"<<3", "3", 3},               // backspace on an empty field does nothing
        {"98<7", "97", 97},            // backspace takes the last character back
        {"1.2.3", "1.2.3", 1.2},       // a second full stop goes in; the number stops there
        {"0.00001", "0.0000", 0},      // six characters: 0.0000 reads as 0, which stays 0
        {"0.0009<5", "0.0005", 0.0005},
        {".00001", ".00001", 0.0001}, // above 0 but below 0.0001
        {"123456<<<<<<<<9", "9", 9},
    };
    for (const auto& c : cases) {
        SetUp();
        type(c.keys);
        EXPECT_STREQ(gtext, c.text) << c.keys;
        type("\n");
        EXPECT_DOUBLE_EQ(interaktif_state().g, c.g) << c.keys;
    }
}

TEST_F(GravityEntry, OtherKeysTypeNothing) {
    // Letters, the numeric pad (7 8 9 - 4 5 6 + 1 2 3 0 .), release codes and Esc.
    const uint8_t keys[] = {0x10, 0x1E, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E,
                            0x4F, 0x50, 0x51, 0x52, 0x53, 0x82, 0x8B, 0xB4, 1,    0x39};
    for (uint8_t k : keys) _gravity_key(k);
    EXPECT_STREQ(gtext, "");
    EXPECT_EQ(interaktif_state().l, 0);
    EXPECT_EQ(interaktif_state().eg, 1);
}

TEST(Soalan, BankWeightsAndAnswers) {
    int sum = 0, three = 0, two = 0;
    for (const auto& q : soalan) {
        sum += q.pts;
        three += q.pts == 3;
        two += q.pts == 2;
        EXPECT_GE(q.jawapan, 0);
        EXPECT_LE(q.jawapan, 3);
        EXPECT_EQ(q.lawat, 0);
    }
    EXPECT_EQ(sum, 27);
    EXPECT_EQ(three, 4);
    EXPECT_EQ(two, 4);
    // The one question whose text has two blanks in a row.
    EXPECT_STREQ(soalan[7].text, "apakah kekuatan zelvora di 50000 km dari pusat bumi?~(g = 6.7 x "
                                 "10^-11 ,  jisim bumi = 6.4 x 10^24)");
}

// The snapshot, written from a virtual screen and colour table set up here.
class Snapshot : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_all();
        ASSERT_EQ(_init_640x400(), 0);
        old_ = std::filesystem::current_path();
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    }
    void TearDown() override { std::filesystem::current_path(old_); }
    static void put(int x, int y, unsigned char c) { zv::test::set_vpixel(x, y, c); }
    std::string snap() { return zv::test::read_file(dir_.file("snap.pcx")); }

    zv::test::TempDir dir_;
    std::filesystem::path old_;
};

constexpr size_t kPlainSize = 128 + 256000 + 1 + 768;

TEST_F(Snapshot, PlainFrameHasTheBareSizeAndHeader) {
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++) put(x, y, static_cast<unsigned char>((x + y) % 0xC0));
    _snapshot();
    const std::string f = snap();
    ASSERT_EQ(f.size(), kPlainSize);
    auto u8 = [&](size_t i) { return uint8_t(f[i]); };
    auto u16 = [&](size_t i) { return u8(i) | u8(i + 1) << 8; };
    EXPECT_EQ(u8(0), 10); // manufacturer
    EXPECT_EQ(u8(1), 5);  // version
    EXPECT_EQ(u8(2), 1);  // run-length encoded
    EXPECT_EQ(u8(3), 8);  // bits per pixel
    EXPECT_EQ(u16(4), 0);
    EXPECT_EQ(u16(6), 0);
    EXPECT_EQ(u16(8), 639);
    EXPECT_EQ(u16(10), 399);
    EXPECT_EQ(u16(12), 640);
    EXPECT_EQ(u16(14), 400);
    EXPECT_EQ(u8(65), 1); // planes
    EXPECT_EQ(u16(66), 640);
    // Pixels one byte each, in row order.
    EXPECT_EQ(u8(128), 0);
    EXPECT_EQ(u8(128 + 1), 1);
    EXPECT_EQ(u8(128 + 640 * 399 + 639), (399 + 639) % 0xC0);
    EXPECT_EQ(u8(128 + 256000), 12);
    // The header record now describes the snapshot.
    EXPECT_EQ(_pinfo.x2, 639);
    EXPECT_EQ(_pinfo.y2, 399);
}

TEST_F(Snapshot, HighValuesGoAsRunsOfOneAndPaletteIsScaled) {
    // Bank edges: the last pixel of bank 0 (linear 65535) and of the screen.
    put(0, 0, 0xC0);
    put(1, 0, 0xFF);
    put(2, 0, 0xBF);
    put(65535 % 640, 65535 / 640, 0xC7);
    put(639, 399, 0xFE);
    _setpal(0, 63, 0, 1);
    _setpal(255, 32, 63, 63);
    _snapshot();
    const std::string f = snap();
    ASSERT_EQ(f.size(), kPlainSize + 4);
    auto u8 = [&](size_t i) { return uint8_t(f[i]); };
    EXPECT_EQ(u8(128), 0xC1);
    EXPECT_EQ(u8(129), 0xC0);
    EXPECT_EQ(u8(130), 0xC1);
    EXPECT_EQ(u8(131), 0xFF);
    EXPECT_EQ(u8(132), 0xBF);
    EXPECT_EQ(u8(133), 0);
    EXPECT_EQ(u8(128 + 65535 + 2), 0xC1);
    EXPECT_EQ(u8(128 + 65535 + 3), 0xC7);
    const size_t end = f.size() - 769;
    EXPECT_EQ(u8(end - 2), 0xC1);
    EXPECT_EQ(u8(end - 1), 0xFE);
    EXPECT_EQ(u8(end), 12);
    EXPECT_EQ(u8(end + 1), 252);
    EXPECT_EQ(u8(end + 2), 0);
    EXPECT_EQ(u8(end + 3), 4);
    EXPECT_EQ(u8(end + 1 + 255 * 3), 128);
    EXPECT_EQ(u8(end + 1 + 255 * 3 + 1), 252);

    // The file reads back as the same picture with the same colours.
    const auto pcx = zv::test::read_pcx(dir_.file("snap.pcx"));
    ASSERT_TRUE(pcx.ok);
    ASSERT_EQ(pcx.width, 640);
    ASSERT_EQ(pcx.height, 400);
    for (uint32_t l = 0; l < 256000; l++)
        ASSERT_EQ(pcx.pixels[l], uint8_t(_bk[l >> 16].bk[l & 0xFFFF])) << l;
    EXPECT_EQ(pcx.palette[0][0], 252);
}

TEST_F(Snapshot, ReplacesTheLastOne) {
    put(5, 5, 0xD0);
    _snapshot();
    EXPECT_EQ(snap().size(), kPlainSize + 1);
    put(5, 5, 0x10);
    _snapshot();
    EXPECT_EQ(snap().size(), kPlainSize);
}

TEST_F(Snapshot, UnwritableFileIsPassedOver) {
    // A folder in the way: the file cannot be created, and nothing else happens.
    std::filesystem::create_directory(dir_.file("snap.pcx"));
    _snapshot();
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("snap.pcx")));
    EXPECT_TRUE(std::filesystem::is_empty(dir_.file("snap.pcx")));
}

} // namespace
