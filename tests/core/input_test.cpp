// The keyboard interrupt handler, the scan code table and the mouse pointer.
#include <climits>

#include "core_test.h"

namespace zv::test {
namespace {

using KeyboardTest = CoreTest;
using MouseTest = CoreTest;

int g_previous_calls = 0;
void previous_handler() {
    ++g_previous_calls;
}

TEST_F(KeyboardTest, HandlerIsInstalledAndPutBack) {
    g_previous_calls = 0;
    pc::setvect(9, previous_handler);
    _init_keyb();
    EXPECT_EQ(_keyb_old_handler, previous_handler);
    EXPECT_EQ(pc::getvect(9), _keyb_new_handler);

    pc::keyboard_byte(30);
    EXPECT_EQ(_p60, 30);
    EXPECT_EQ(g_previous_calls, 0) << "the previous handler is never chained to";

    _keyb_clear();
    EXPECT_EQ(pc::getvect(9), previous_handler);
    pc::keyboard_byte(31);
    EXPECT_EQ(_p60, 30) << "no longer ours";
    EXPECT_EQ(g_previous_calls, 1);
}

TEST_F(KeyboardTest, LastByteWinsAndBreakCodesReplaceMakeCodes) {
    EXPECT_EQ(_p60, 0) << "nothing before the first key";
    _init_keyb();
    const uint8_t port61 = pc::inp(0x61);
    // F10 held, then released: a test for 68 holds only while it is the latest event.
    struct Step {
        uint8_t byte;
        bool f10_down;
    };
    const Step steps[] = {{68, true},    {68, true}, {68 | 0x80, false}, {0xE0, false},
                          {0x48, false}, {68, true}, {30, false}};
    for (const Step& s : steps) {
        pc::keyboard_byte(s.byte);
        EXPECT_EQ(_p60, s.byte);
        EXPECT_EQ(_p60 == 68, s.f10_down) << int(s.byte);
        // The acknowledge pulse sets bit 7 of port 0x61 and puts the value back.
        EXPECT_EQ(_p61, port61);
        EXPECT_EQ(pc::inp(0x61), port61);
    }
}

TEST_F(KeyboardTest, ScanCodeTable) {
    char want[256] = {};
    auto put = [&](int from, const char* chars) {
        for (int i = 0; chars[i]; ++i) want[from + i] = chars[i];
    };
    want[1] = 27;
    put(2, "1234567890-=");
    put(16, "qwertyuiop[]");
    put(30, "asdfghjkl;'");
    want[43] = '\\';
    put(44, "zxcvbnm,./");
    want[57] = ' ';
    for (int i = 0; i < 256; ++i) EXPECT_EQ(_asci[i], want[i]) << "scan code " << i;
    // The keys the program reacts to by code carry no character of their own.
    for (int code : {14, 28, 0xE0, 68 | 0x80, 2 | 0x80}) EXPECT_EQ(_asci[code], 0) << code;
}

TEST_F(MouseTest, DriverPresence) {
    EXPECT_EQ(_init_mouse(), 255);
    pc::config().mouse_present = false;
    EXPECT_EQ(_init_mouse(), 0);
    pc::mouse_motion(10, 10);
    pc::mouse_buttons(1);
    _mx = 320;
    _my = 200;
    _track_mouse();
    EXPECT_EQ(_mx, 320);
    EXPECT_EQ(_my, 200);
    EXPECT_EQ(_mb, 0);
}

TEST_F(MouseTest, MotionMovesThePointerMickeyForPixelAndClamps) {
    ASSERT_EQ(_init_mouse(), 255);
    _mx = 320;
    _my = 200;
    struct Step {
        int dx, dy, x, y;
    };
    // 40000 mickeys is more than a 16-bit counter holds: still one edge.
    const Step steps[] = {
        {5, -7, 325, 193},    {0, 0, 325, 193},         {-1, 1, 324, 194},      {-5000, 0, 0, 194},
        {-1, -5000, 0, 0},    {639, 399, 639, 399},     {1, 1, 639, 399},       {-639, -399, 0, 0},
        {300, 150, 300, 150}, {40000, 40000, 639, 399}, {-70000, -70000, 0, 0},
    };
    for (const Step& s : steps) {
        pc::mouse_motion(s.dx, s.dy);
        _track_mouse();
        EXPECT_EQ(_mx, s.x) << s.dx << "," << s.dy;
        EXPECT_EQ(_my, s.y) << s.dx << "," << s.dy;
    }
    // Motion since the last call only: nothing new, nothing moves.
    _track_mouse();
    EXPECT_EQ(_mx, 0);
    EXPECT_EQ(_my, 0);
}

TEST_F(MouseTest, PointerMovesOnFromWhereTheProgramPutItNotFromTheDriversCursor) {
    // The driver's own cursor starts at the centre after the reset; the program's pointer is
    // wherever the program last put it, and only the motion counters move it.
    ASSERT_EQ(_init_mouse(), 255);
    _mx = 17;
    _my = 380;
    pc::mouse_motion(3, 12);
    _track_mouse();
    EXPECT_EQ(_mx, 20);
    EXPECT_EQ(_my, 392);
    _mx = 600;
    _my = 5;
    pc::mouse_motion(-2, -9);
    _track_mouse();
    EXPECT_EQ(_mx, 598);
    EXPECT_EQ(_my, 0);
}

TEST_F(MouseTest, FullCounterAtTheRightEdgeDoesNotWrapAround) {
    ASSERT_EQ(_init_mouse(), 255);
    _mx = 639;
    _my = 399;
    pc::mouse_motion(32767, 32767);
    _track_mouse();
    EXPECT_EQ(_mx, 639);
    EXPECT_EQ(_my, 399);
    _mx = 0;
    _my = 0;
    pc::mouse_motion(-32768, -32768);
    _track_mouse();
    EXPECT_EQ(_mx, 0);
    EXPECT_EQ(_my, 0);
}

TEST_F(MouseTest, ButtonWordAsTheDriverReportsIt) {
    ASSERT_EQ(_init_mouse(), 255);
    for (uint16_t b : {0, 1, 2, 3, 4, 7, 0}) {
        pc::mouse_buttons(b);
        _track_mouse();
        EXPECT_EQ(_mb, b);
    }
}

} // namespace
} // namespace zv::test
