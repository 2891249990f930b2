// The text effects, call by call at 80 frames per second: the typed line, the flashing line,
// a caption's life with its palette fade, and the teletype.
#include "assets/assets_test.h"

namespace zv::test {
namespace {

class TextTest : public AssetsTest {
  protected:
    void SetUp() override {
        AssetsTest::SetUp();
        fps = 80;
    }
    static const uint8_t* dac(int i) { return pc::dac()[i]; }
};

TEST_F(TextTest, TypedLineIsCentredOn380AndGrowsOnEachTick) {
    // "B" has a dot at its top-left corner, so each character shows as the pixel of its cell.
    _reset_text = 1;
    for (int call = 1; call <= 40; ++call) {
        _flush_virtual(0);
        const int r = _ptext("BBB", 50);
        // _wait3(5) fires on calls 7, 14, 21, 28, ...: each firing shows one more character
        // from the next call on; at the fourth the line is complete.
        const int shown = call <= 7 ? 1 : call <= 14 ? 2 : 3;
        EXPECT_EQ(vpixel(371, 50), 239) << call;
        EXPECT_EQ(vpixel(377, 50), shown >= 2 ? 239 : 0) << call;
        EXPECT_EQ(vpixel(383, 50), shown >= 3 ? 239 : 0) << call;
        EXPECT_EQ(vpixel(389, 50), 0) << call;
        EXPECT_EQ(r, call == 28 || call == 35 ? 1 : 0) << call;
    }
    EXPECT_EQ(_reset_text, 0);
    // A reset starts the line over.
    _reset_text = 1;
    _flush_virtual(0);
    _ptext("BBB", 50);
    EXPECT_EQ(vpixel(377, 50), 0);
}

TEST_F(TextTest, FlashingLineSettlesOneIndexPerFrame) {
    write_fonts({{'a', Glyph{1, 1, Bytes{10}}},
                 {'b', Glyph{1, 1, Bytes{20}}},
                 {'c', Glyph{1, 1, Bytes{30}}}});
    ASSERT_EQ(_init_fonts(), 1);
    struct Step {
        int ret, a, b; // colours at the pixels of "a" and "b" (0: not drawn)
    };
    // _wait_text(2) fires on calls 4, 8, 12.
    const Step steps[12] = {{0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},
                            {0, 24, 0},  {0, 23, 0},  {0, 22, 0},  {0, 22, 0},
                            {0, 21, 34}, {0, 20, 33}, {0, 19, 32}, {1, 19, 32}};
    for (int call = 1; call <= 12; ++call) {
        _flush_virtual(0);
        const int r = _put_text("abc", 0, 0);
        const Step& s = steps[call - 1];
        EXPECT_EQ(r, s.ret) << call;
        EXPECT_EQ(vpixel(0, 15), s.a) << call;
        EXPECT_EQ(vpixel(2, 15), s.b) << call;
        EXPECT_EQ(vpixel(4, 15), 0) << call; // the last character is never drawn here
    }
    EXPECT_EQ(mytexti, 0);

    // The page switch's restart: nothing drawn in that call.
    for (int i = 0; i < 6; ++i) _put_text("abc", 0, 0);
    EXPECT_GT(mytexti, 0);
    _reset_gtext = 1;
    _flush_virtual(0);
    EXPECT_EQ(_put_text("abc", 0, 0), 0);
    EXPECT_EQ(mytexti, 0);
    EXPECT_EQ(_reset_gtext, 0);
    EXPECT_TRUE(lit().empty());
}

TEST_F(TextTest, FlashingLineKeepsToItsHundredCharacters) {
    write_fonts();
    ASSERT_EQ(_init_fonts(), 1);
    const std::string long_text(150, 'a');
    int calls = 0, r = 0;
    while (!r && calls < 1000) {
        r = _put_text(long_text.c_str(), 0, 0);
        ++calls;
    }
    EXPECT_EQ(r, 1);
    EXPECT_EQ(calls, 400); // 100 characters, one every fourth call
}

class CaptionTest : public TextTest {
  protected:
    void SetUp() override {
        TextTest::SetUp();
        write_fonts();
        ASSERT_EQ(_init_fonts(), 1);
        for (int i = 208; i <= 239; ++i) {
            _sec_master[i][0] = 63;
            _sec_master[i][1] = 32;
            _sec_master[i][2] = 0;
        }
    }
    // Runs the caption "a" with hold 0 until it ends; per call: drawn?, red of entry 208.
    void run(std::vector<int>& drawn, std::vector<int>& red, std::vector<int>& ret) {
        for (int call = 1; call <= 70; ++call) {
            _flush_virtual(0);
            ret.push_back(_done_text("a", 0));
            drawn.push_back(vpixel(10, 21) != 0);
            red.push_back(dac(208)[0]);
        }
    }
};

TEST_F(CaptionTest, TypedHeldFadedThenDone) {
    std::vector<int> drawn, red, ret;
    run(drawn, red, ret);
    // Typed by call 4, held one more call (hold 0), faded over 64 calls: levels 63..0.
    for (int call = 1; call <= 70; ++call) {
        SCOPED_TRACE(call);
        const size_t i = size_t(call - 1);
        EXPECT_EQ(ret[i], call == 68 ? 1 : 0);
        EXPECT_EQ(drawn[i], call >= 5 && call <= 66 ? 1 : 0);
        // Restored in full in the call that ends the caption.
        const int want = call < 5 ? 0 : call < 68 ? 63 * (63 - (call - 5)) / 64 : 63;
        EXPECT_EQ(red[i], want);
    }
    // Called again it starts over.
    EXPECT_EQ(drawn[68], 0);
}

TEST_F(CaptionTest, DuringATransitionThePaletteIsLeftAloneUntilTheRestore) {
    _switching = 1;
    std::vector<int> drawn, red, ret;
    run(drawn, red, ret);
    EXPECT_EQ(ret[67], 1);
    EXPECT_EQ(drawn[30], 1); // still drawn and counting down
    for (int call = 1; call < 68; ++call) EXPECT_EQ(red[size_t(call - 1)], 0) << call;
    EXPECT_EQ(red[67], 63);
}

TEST_F(CaptionTest, ResetReturnsZeroAndDrawsNothing) {
    for (int i = 0; i < 20; ++i) _done_text("a", 0);
    _resettext = 1;
    _flush_virtual(0);
    EXPECT_EQ(_done_text("a", 0), 0);
    EXPECT_TRUE(lit().empty());
    EXPECT_EQ(_resettext, 0);
    // It types in afresh.
    _flush_virtual(0);
    _done_text("a", 0);
    EXPECT_TRUE(lit().empty());
}

// The teletype at x 100 on "BD~EB": B, D and E have a dot at their top-left corner.
TEST_F(TextTest, TeletypeTypesPausesAndScrolls) {
    _new_text = 1;
    auto cell = [](int x, int y) { return vpixel(x, y) == 186; };
    for (int call = 1; call <= 100; ++call) {
        SCOPED_TRACE(call);
        _flush_virtual(0);
        const int r = _pslow("BD~EB", 100);
        // _wait(1) reveals on calls 3, 6, 9 (the "~"); the pause ends with the 52nd call of
        // _wait3(50) (call 60); nine steps of _wait3(1) scroll up to call 87; the next
        // reveals come on calls 90 and 93.
        EXPECT_EQ(r, call >= 93 ? 1 : 0);
        if (call == 6) {
            EXPECT_TRUE(cell(100, 150) && cell(106, 150));
            for (int y = 150; y < 155; ++y) // the cursor one cell after "D"
                for (int x = 112; x < 117; ++x) EXPECT_TRUE(cell(x, y)) << x << "," << y;
        }
        if (call == 40) { // pausing; the cursor two cells after "D"
            EXPECT_TRUE(cell(100, 150) && cell(106, 150));
            EXPECT_TRUE(cell(118, 150) && cell(122, 154));
            EXPECT_FALSE(cell(112, 150));
        }
        if (call == 75) { // halfway up: five steps done
            EXPECT_TRUE(cell(100, 145) && cell(106, 145));
            EXPECT_FALSE(cell(100, 150));
        }
        if (call == 93) {
            EXPECT_TRUE(cell(100, 141) && cell(106, 141));
            EXPECT_TRUE(cell(100, 150) && cell(106, 150));
            EXPECT_FALSE(cell(112, 141));
        }
    }
}

TEST_F(TextTest, TeletypeRestartsAtRow150InTheMiddleOfAScroll) {
    _new_text = 1;
    for (int call = 1; call <= 70; ++call) _pslow("BD~EB", 100);
    _new_text = 1;
    for (int call = 1; call <= 3; ++call) {
        _flush_virtual(0);
        _pslow("BD~EB", 100);
    }
    EXPECT_EQ(_new_text, 0);
    EXPECT_EQ(vpixel(100, 150), 186);
    for (const auto& [x, y] : lit()) EXPECT_GE(y, 150);
}

TEST_F(TextTest, TeletypeEndingWithALineBreakScrollsOnAndOn) {
    _new_text = 1;
    int row = -1;
    for (int call = 1; call <= 400; ++call) {
        _flush_virtual(0);
        EXPECT_EQ(_pslow("B~", 100), call >= 6 ? 1 : 0);
    }
    for (int y = 0; y < 400; ++y)
        if (vpixel(100, y) == 186) row = y;
    // Reveals on calls 3 and 6, then one line up every 52 + 27 calls.
    EXPECT_LT(row, 150 - 9 * 3);
}

} // namespace
} // namespace zv::test
