// The emulated PC: colour table ports, far heap, video window, keyboard, mouse and XMS drivers,
// clock and text console.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "backend.h"
#include "console_font.h"
#include "data_search.h"
#include "pc.h"
#include "platform/machine_fixture.h"
#include "support/fake_backend.h"
#include "support/support.h"

namespace pc = zv::pc;

namespace {

using zv::test::Machine;

// ---------------------------------------------------------------------------------------------
// VGA colour table

TEST_F(Machine, DacWriteAutoIncrementsAndKeepsSixBits) {
    // Port 0x3C8 sets the write index once; the bytes then sent to 0x3C9 are taken as red, green
    // and blue in turn. The nine bytes are three whole entries: 254, 255 and 0.
    pc::outp(0x3C8, 254);
    const uint8_t comps[] = {1, 2, 3, 0xFF, 0x40, 0x3F, 7, 8, 9};
    for (uint8_t c : comps) pc::outp(0x3C9, c);
    const auto* d = pc::dac();
    EXPECT_EQ(d[254][0], 1);
    EXPECT_EQ(d[254][1], 2);
    EXPECT_EQ(d[254][2], 3);
    EXPECT_EQ(d[255][0], 0x3F); // 0xFF keeps its low six bits
    EXPECT_EQ(d[255][1], 0x00); // 0x40 has none
    EXPECT_EQ(d[255][2], 0x3F);
    // The index wraps from 255 to 0.
    EXPECT_EQ(d[0][0], 7);
    EXPECT_EQ(d[0][1], 8);
    EXPECT_EQ(d[0][2], 9);
}

// The components are gathered until blue arrives and are then stored together, so a half-written
// colour is not seen. Entry 10 still reads 0 after 33 and 34, and the 35 makes all three visible.
TEST_F(Machine, DacEntryChangesOnlyAfterThirdComponent) {
    pc::outp(0x3C8, 10);
    pc::outp(0x3C9, 33);
    pc::outp(0x3C9, 34);
    EXPECT_EQ(pc::dac()[10][0], 0);
    pc::outp(0x3C9, 35);
    EXPECT_EQ(pc::dac()[10][0], 33);
    EXPECT_EQ(pc::dac()[11][0], 0);
}

TEST_F(Machine, DacReadBackThroughReadIndex) {
    pc::outp(0x3C8, 100);
    // Entry 100 becomes 10, 11, 12 and entry 101 becomes 13, 14, 15, so six reads from index 100
    // give the same run back.
    for (int i = 0; i < 6; ++i) pc::outp(0x3C9, uint8_t(10 + i));
    pc::outp(0x3C7, 100);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pc::inp(0x3C9), 10 + i) << i;
    // A new read index restarts at the red component.
    pc::outp(0x3C7, 101);
    EXPECT_EQ(pc::inp(0x3C9), 13);
    pc::outp(0x3C7, 100);
    // This read stops part way through entry 100, with green due next. Were the position kept
    // across the index write below, the last read would give 14, the green of entry 101, instead
    // of 13.
    pc::inp(0x3C9);
    pc::outp(0x3C7, 101);
    EXPECT_EQ(pc::inp(0x3C9), 13);
}

// ---------------------------------------------------------------------------------------------
// Far heap and far addresses

TEST_F(Machine, FarBlocksAreZeroFilledWithOwnSegments) {
    auto* a = static_cast<uint8_t*>(pc::farcalloc(65536));
    auto* b = static_cast<uint8_t*>(pc::farcalloc(59392));
    ASSERT_TRUE(a && b);
    // The step of 4097 samples a different place within each 4096-byte stretch. Its last sample is
    // at 61455, so the block's final byte is checked separately.
    for (int i = 0; i < 65536; i += 4097) EXPECT_EQ(a[i], 0);
    EXPECT_EQ(a[65535], 0);
    // A far address holds the segment in its high 16 bits and the offset in its low 16. A block
    // starts at offset 0, so even the largest one, 65536 bytes, can be walked without a carry into
    // the segment.
    const uint32_t wa = pc::far_address(a), wb = pc::far_address(b);
    EXPECT_EQ(wa & 0xFFFF, 0u);
    EXPECT_EQ(wb & 0xFFFF, 0u);
    EXPECT_NE(wa >> 16, wb >> 16);
    EXPECT_EQ(pc::far_address(a + 1234), wa + 1234);
    EXPECT_EQ(pc::far_ptr(wa + 1234, 1), a + 1234);
}

TEST_F(Machine, FarPtrRefusesRangesOutsideOneBlock) {
    auto* b = static_cast<uint8_t*>(pc::farcalloc(59392));
    ASSERT_TRUE(b);
    const uint32_t w = pc::far_address(b);
    EXPECT_EQ(pc::far_ptr(w, 59392), b);
    EXPECT_EQ(pc::far_ptr(w + 59391, 1), b + 59391);
    // The start is the block's last byte, so a length of 1 fits and a length of 2 runs one byte
    // past 59392.
    EXPECT_EQ(pc::far_ptr(w + 59391, 2), nullptr);
    EXPECT_EQ(pc::far_ptr(w, 59393), nullptr);
    // Adding this length to the address in 32 bits would wrap round to w - 1. A range check built
    // on such a sum would let it through.
    EXPECT_EQ(pc::far_ptr(w, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(pc::far_ptr(0x12340000u, 1), nullptr); // no block there
    EXPECT_EQ(pc::far_ptr(0, 1), nullptr);
}

TEST_F(Machine, FarHeapBudget) {
    pc::config().far_heap_kb = 200;
    pc::reset();
    EXPECT_EQ(pc::farcoreleft(), 200u * 1024);
    EXPECT_EQ(pc::farcalloc(0), nullptr);
    // Refused for its size, not for want of room: 204800 bytes are still free, but one block holds
    // at most 65536.
    EXPECT_EQ(pc::farcalloc(65537), nullptr);
    ASSERT_NE(pc::farcalloc(65536), nullptr);
    ASSERT_NE(pc::farcalloc(65536), nullptr);
    ASSERT_NE(pc::farcalloc(65536), nullptr);
    // 204800 less three blocks of 65536 leaves 8192. The refused request below takes nothing from
    // the budget, so a block of exactly 8192 still fits after it.
    EXPECT_EQ(pc::farcoreleft(), 8192u);
    EXPECT_EQ(pc::farcalloc(65536), nullptr);
    EXPECT_NE(pc::farcalloc(8192), nullptr);
    EXPECT_EQ(pc::farcoreleft(), 0u);
    pc::reset();
    EXPECT_EQ(pc::farcoreleft(), 200u * 1024);
}

TEST_F(Machine, VideoWindowMapsVideoMemoryByWindowPosition) {
    pc::vesa_set_mode(0x101);
    EXPECT_EQ(pc::video_mode(), 0x101);
    uint8_t* w0 = pc::far_ptr(pc::kVideoWindow, 65536);
    ASSERT_EQ(w0, pc::video_memory());
    pc::vesa_set_window(3);
    uint8_t* p = pc::far_ptr(pc::kVideoWindow + 100, 10);
    // One window position is a bank of 65536 bytes, so offset 100 at position 3 is byte 196708 of
    // video memory. The pointer goes straight into that memory, as the write of 9 below shows.
    ASSERT_EQ(p, pc::video_memory() + 3 * 65536 + 100);
    p[0] = 9;
    EXPECT_EQ(pc::video_memory()[3 * 65536 + 100], 9);
    EXPECT_EQ(pc::far_ptr(pc::kVideoWindow + 65535, 2), nullptr);
    pc::vesa_set_window(4);
    // The 640x480 picture is 307200 bytes and ends inside this bank, at offset 45056, yet the
    // whole bank can be mapped.
    EXPECT_NE(pc::far_ptr(pc::kVideoWindow, 65536), nullptr); // the last of five banks
    pc::vesa_set_window(5);
    EXPECT_EQ(pc::far_ptr(pc::kVideoWindow, 1), nullptr); // beyond video memory
    // Setting a mode clears video memory.
    pc::vesa_set_mode(0x100);
    EXPECT_EQ(pc::video_memory()[3 * 65536 + 100], 0);
}

TEST_F(Machine, VesaInfoFollowsConfig) {
    uint8_t block[256];
    // The filler differs from what a driver would write, so with no VESA present the loop below
    // can tell that the block was left alone.
    std::memset(block, 0x55, sizeof block);
    pc::config().vesa_major = 1;
    pc::config().vesa_minor = 2;
    pc::vesa_get_info(block);
    EXPECT_EQ(std::memcmp(block, "VESA", 4), 0);
    EXPECT_EQ(block[4], 2); // minor first
    EXPECT_EQ(block[5], 1);

    std::memset(block, 0x55, sizeof block);
    pc::config().vesa_present = false;
    pc::vesa_get_info(block);
    for (uint8_t b : block) ASSERT_EQ(b, 0x55);
    pc::vesa_set_mode(0x100); // no BIOS: nothing happens
    EXPECT_EQ(pc::video_mode(), 3);
}

// ---------------------------------------------------------------------------------------------
// Keyboard

uint8_t g_seen[8];
// An interrupt handler takes no arguments and returns nothing, so what it saw is passed to the
// test through globals. They outlive a test, which must therefore zero the count first.
int g_calls;
void isr() {
    // The mask keeps the index within the eight slots however often the handler is called, while
    // the count itself goes on rising.
    g_seen[g_calls++ & 7] = pc::inp(0x60);
}

TEST_F(Machine, KeyboardByteCallsInterrupt9) {
    g_calls = 0;
    pc::keyboard_byte(0x1C); // no handler: latched only
    EXPECT_EQ(pc::inp(0x60), 0x1C);
    EXPECT_EQ(g_calls, 0);
    pc::setvect(9, &isr);
    EXPECT_EQ(pc::getvect(9), &isr);
    pc::keyboard_byte(0xE0);
    pc::keyboard_byte(0x48);
    ASSERT_EQ(g_calls, 2);
    EXPECT_EQ(g_seen[0], 0xE0);
    EXPECT_EQ(g_seen[1], 0x48);
    // The acknowledge pulse on port 0x61 leaves the port as it was.
    const uint8_t v = pc::inp(0x61);
    pc::outp(0x61, v | 0x80);
    pc::outp(0x61, v);
    // The end-of-interrupt command to the interrupt controller, sent as a real keyboard handler
    // would; port 0x61 must not be changed by it.
    pc::outp(0x20, 0x20);
    EXPECT_EQ(pc::inp(0x61), v);
    pc::reset();
    EXPECT_EQ(pc::getvect(9), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Mouse driver

TEST_F(Machine, MouseResetReportsDriver) {
    pc::MouseRegs r;
    // A fresh register set has AX 0, the driver's reset and presence call. The reply is 0xFFFF
    // with a driver and 0 without one.
    pc::int33(r);
    EXPECT_EQ(r.ax, 0xFFFF);
    pc::config().mouse_present = false;
    pc::MouseRegs none;
    pc::int33(none);
    EXPECT_EQ(none.ax, 0);
}

TEST_F(Machine, MouseMotionCountersAreSignedAndZeroedOnRead) {
    pc::mouse_motion(5, -3);
    pc::mouse_motion(-12, -1);
    pc::MouseRegs r;
    r.ax = 0x0B;
    pc::int33(r);
    // Motion adds up between reads: 5 - 12 = -7 across and -3 - 1 = -4 down. The registers are
    // unsigned, hence the casts.
    EXPECT_EQ(int16_t(r.cx), -7);
    EXPECT_EQ(int16_t(r.dx), -4);
    r = {};
    r.ax = 0x0B;
    pc::int33(r);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    // Wrapped to 16 bits, 100000 would read as -31072, a jump the wrong way.
    pc::mouse_motion(100000, -100000); // a 16-bit counter saturates instead of wrapping
    r = {};
    r.ax = 0x0B;
    pc::int33(r);
    EXPECT_EQ(int16_t(r.cx), 32767);
    EXPECT_EQ(int16_t(r.dx), -32768);
}

TEST_F(Machine, MouseButtonsWord) {
    pc::mouse_buttons(3);
    pc::MouseRegs r;
    r.ax = 3;
    pc::int33(r);
    EXPECT_EQ(r.bx, 3);
    // Bit 8 does not reach the reply: 0x0104 is reported as 4.
    pc::mouse_buttons(0x0104);
    r.ax = 3;
    pc::int33(r);
    EXPECT_EQ(r.bx, 4);
}

// ---------------------------------------------------------------------------------------------
// XMS driver

pc::XmsEntry detect() {
    pc::MultiplexRegs m;
    m.ax = 0x4300;
    pc::int2f(m);
    if ((m.ax & 0xFF) != 0x80) return nullptr;
    m.ax = 0x4310;
    pc::int2f(m);
    return pc::xms_entry_point(m.es, m.bx);
}

// The function number goes in AH, so 0x09 is sent as 0x0900. On return AX is 1 for success or 0
// for failure, with the error code in the low byte of BX; function 0x00 returns the version in AX
// instead.
pc::XmsRegs call(pc::XmsEntry x, uint16_t fn, uint16_t dx = 0, const void* req = nullptr) {
    pc::XmsRegs r;
    r.ax = uint16_t(fn << 8);
    r.dx = dx;
    r.ds_si = req;
    x(r);
    return r;
}

// A move request in the order length, source handle, source offset, destination handle,
// destination offset. With handle 0 the offset beside it is a far address instead of a place in an
// XMS block.
struct Move {
    uint32_t l;
    uint16_t sh;
    uint32_t so;
    uint16_t dh;
    uint32_t dof;
};

// Writes the 16-byte request byte by byte, low byte first, with fields at 0, 4, 6, 10 and 12.
// Copying the struct itself would not do, since the compiler may pad after the 16-bit handles and
// shift the offsets.
void put_move(uint8_t* q, const Move& m) {
    auto p32 = [q](int o, uint32_t v) {
        for (int i = 0; i < 4; ++i) q[o + i] = uint8_t(v >> (8 * i));
    };
    p32(0, m.l);
    q[4] = uint8_t(m.sh);
    q[5] = uint8_t(m.sh >> 8);
    p32(6, m.so);
    q[10] = uint8_t(m.dh);
    q[11] = uint8_t(m.dh >> 8);
    p32(12, m.dof);
}

TEST_F(Machine, XmsDetectAndVersion) {
    pc::XmsEntry x = detect();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(call(x, 0x00).ax, 0x0300);
    pc::config().xms_present = false;
    EXPECT_EQ(detect(), nullptr);
}

TEST_F(Machine, XmsAllocatesKilobytesFromThePool) {
    pc::config().xms_kb = 300;
    pc::XmsEntry x = detect();
    ASSERT_NE(x, nullptr);
    auto a = call(x, 0x09, 251);
    ASSERT_EQ(a.ax, 1);
    EXPECT_NE(a.dx, 0);
    EXPECT_NE(pc::xms_block(a.dx, 251 * 1024 - 1, 1), nullptr);
    EXPECT_EQ(pc::xms_block(a.dx, 251 * 1024, 1), nullptr);
    // 300 - 251 leaves 49 KB, so 50 is refused and 49 then fits exactly.
    auto b = call(x, 0x09, 50);
    EXPECT_EQ(b.ax, 0);
    EXPECT_EQ(b.bx & 0xFF, 0xA0); // all extended memory is allocated
    auto c = call(x, 0x09, 49);
    ASSERT_EQ(c.ax, 1);
    EXPECT_NE(c.dx, a.dx);
    EXPECT_EQ(pc::xms_blocks_in_use(), 2);

    EXPECT_EQ(call(x, 0x0A, a.dx).ax, 1);
    // A handle is dead once freed. Freeing it again, or freeing 0, gives the invalid-handle code
    // 0xA2 and leaves the count of blocks alone.
    auto again = call(x, 0x0A, a.dx);
    EXPECT_EQ(again.ax, 0);
    EXPECT_EQ(again.bx & 0xFF, 0xA2);
    EXPECT_EQ(call(x, 0x0A, 0).bx & 0xFF, 0xA2);
    EXPECT_EQ(pc::xms_blocks_in_use(), 1);
    EXPECT_EQ(call(x, 0x09, 251).ax, 1); // the freed kilobytes are back in the pool
}

TEST_F(Machine, XmsMovesOddLengthsExactly) {
    pc::XmsEntry x = detect();
    const uint16_t h = call(x, 0x09, 2).dx;
    auto* buf = static_cast<uint8_t*>(pc::farcalloc(65536));
    ASSERT_TRUE(buf);
    const uint32_t wb = pc::far_address(buf);
    for (int i = 0; i < 16; ++i) buf[i] = uint8_t(0xA0 + i);
    uint8_t req[16];
    // Seven bytes from the far buffer to block offsets 1001..1007. The zeros checked at 1000 and
    // 1008 show that neither the odd start nor the odd length is rounded.
    put_move(req, {7, 0, wb, h, 1001});
    ASSERT_EQ(call(x, 0x0B, 0, req).ax, 1);
    const uint8_t* blk = pc::xms_block(h, 0, 2048);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(blk[1001 + i], 0xA0 + i);
    EXPECT_EQ(blk[1000], 0);
    EXPECT_EQ(blk[1008], 0);
    // Back into the buffer at another offset, from the block's first bytes.
    put_move(req, {3, h, 1002, 0, wb + 100});
    ASSERT_EQ(call(x, 0x0B, 0, req).ax, 1);
    // Block offset 1002 holds the second byte of the first move, 0xA1, so three bytes put
    // 0xA1..0xA3 at 100..102 and leave 99 and 103 untouched.
    EXPECT_EQ(buf[99], 0);
    EXPECT_EQ(buf[100], 0xA1);
    EXPECT_EQ(buf[102], 0xA3);
    EXPECT_EQ(buf[103], 0);
}

TEST_F(Machine, XmsMoveOutsideMemoryFailsWithoutTouchingIt) {
    pc::XmsEntry x = detect();
    const uint16_t h = call(x, 0x09, 1).dx;
    auto* buf = static_cast<uint8_t*>(pc::farcalloc(100));
    const uint32_t wb = pc::far_address(buf);
    // The buffer holds sevens and the block zeros, so a stray copy in either direction would show
    // in the checks at the end.
    std::memset(buf, 7, 100);
    struct Case {
        Move m;
        uint8_t code;
    };
    // The code tells where a range goes wrong. A start outside memory gives 0xA4 for the source or
    // 0xA6 for the destination; a start inside with an end outside gives 0xA7, as with 1023 + 2 =
    // 1025 in a block of 1024.
    const Case cases[] = {
        {{1, 99, 0, h, 0}, 0xA3},          // unknown source handle
        {{1, h, 0, 99, 0}, 0xA5},          // unknown destination handle
        {{1, h, 1025, 0, wb}, 0xA4},       // source offset past the block
        {{1, 0, wb, h, 1025}, 0xA6},       // destination offset past the block
        {{2, h, 1023, 0, wb}, 0xA7},       // runs off the end of the block
        {{101, 0, wb, h, 0}, 0xA7},        // runs off the end of the far buffer
        {{10, h, 0, 0, wb + 95}, 0xA7},    // into the far buffer, past its end
        {{1, 0, 0x12340000u, h, 0}, 0xA4}, // no far block at that address
    };
    for (const Case& c : cases) {
        uint8_t req[16];
        put_move(req, c.m);
        auto r = call(x, 0x0B, 0, req);
        EXPECT_EQ(r.ax, 0) << int(c.code);
        EXPECT_EQ(r.bx & 0xFF, c.code);
    }
    // Several of the refused moves had a valid first part, so this also shows that the whole range
    // is checked before a byte is copied.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(buf[i], 7);
    const uint8_t* blk = pc::xms_block(h, 0, 1024);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(blk[i], 0);
}

// ---------------------------------------------------------------------------------------------
// Clock and console

TEST_F(Machine, DefaultClockStartsAt2000AndAdvancesPerPresent) {
    // Midnight UTC on 1 January 2000, in seconds since 1970. A fixed start keeps the machine's
    // time the same from run to run.
    EXPECT_EQ(pc::unix_time(), 946684800);
    auto t = pc::dos_get_time();
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.second, 0);
    // Time moves with the retraces, 70 to the second, and not with the host's clock: 69 of them
    // still read as second 0, and the next one makes it 1.
    for (int i = 0; i < 69; ++i) pc::vertical_retrace();
    EXPECT_EQ(pc::dos_get_time().second, 0);
    pc::vertical_retrace();
    EXPECT_EQ(pc::dos_get_time().second, 1);
    pc::reset();
    EXPECT_EQ(pc::dos_get_time().second, 0);
}

// What the machine shows: the last screen presented or refreshed, and the console's bytes.
using ScreenCapture = zv::test::FakeBackend;
using zv::test::text_row;

TEST_F(Machine, ConsoleKeepsTextAndScrolls) {
    ScreenCapture cap;
    pc::set_backend(&cap);
    pc::con_printf("_xms_detect()      : version %d.%d\n", 3, 0);
    EXPECT_EQ(cap.console, "_xms_detect()      : version 3.0\n");
    ASSERT_EQ(cap.last.mode, 3);
    EXPECT_EQ(text_row(cap.last.text, 0), "_xms_detect()      : version 3.0");
    // A cell holds the character in its low byte and the colour in its high byte; 0x07 is light
    // grey on black.
    EXPECT_EQ(cap.last.text[0] >> 8, 0x07);
    EXPECT_EQ(cap.last.cursor_x, 0);
    EXPECT_EQ(cap.last.cursor_y, 1);
    for (int i = 1; i <= 30; ++i) pc::con_printf("line %d\n", i);
    EXPECT_EQ(text_row(cap.last.text, 23), "line 30");
    EXPECT_EQ(text_row(cap.last.text, 0), "line 7");
    EXPECT_EQ(cap.last.cursor_y, 24);
    pc::con_write(std::string(85, 'x').c_str()); // wraps at column 80
    EXPECT_EQ(cap.last.cursor_x, 5);
    pc::bios_text_mode();
    EXPECT_EQ(text_row(cap.last.text, 0), "");
    EXPECT_EQ(cap.last.cursor_y, 0);
    // The capture is a local that is gone before TearDown resets the machine, so the machine must
    // let go of it here.
    pc::set_backend(nullptr);
}

TEST_F(Machine, ConsoleTakesEveryPrintedByteNulIncluded) {
    ScreenCapture cap;
    pc::set_backend(&cap);
    pc::con_printf("%c%c%c%c %d.%d\n", 0, 0, 0, 0, 0, 0);
    // The length is given because a plain literal would end at its first NUL: four NULs, a space,
    // "0.0" and the newline make 9 bytes.
    EXPECT_EQ(cap.console, std::string("\0\0\0\0 0.0\n", 9));
    ASSERT_EQ(cap.last.mode, 3);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(cap.last.text[x], 0x0700) << x; // a cell, shown blank
    EXPECT_EQ(text_row(cap.last.text, 0), std::string("\0\0\0\0 0.0", 8));
    // The window draws such a cell with glyph 0, which is empty, like the space.
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(pc::kConsoleFont[0][y], 0) << y;
        EXPECT_EQ(pc::kConsoleFont[' '][y], 0) << y;
    }
    EXPECT_EQ(cap.last.cursor_y, 1);
    EXPECT_FALSE(pc::console_line_open());
    // A text longer than any formatting buffer arrives whole.
    cap.console.clear();
    const std::string long_text(3000, 'a');
    pc::con_printf("%s", long_text.c_str());
    EXPECT_EQ(cap.console, long_text);
    // The text ended without a newline, so the line counts as open; after the first print, which
    // ended with one, it did not.
    EXPECT_TRUE(pc::console_line_open());
    pc::set_backend(nullptr);
}

TEST_F(Machine, TheScreenNamesThePicturesRowsAndThePointersStart) {
    ScreenCapture cap;
    pc::set_backend(&cap);
    const struct {
        uint16_t mode;
        int height, frame_top;
    } cases[] = {{0x100, 400, 0}, {0x101, 480, 40}};
    for (const auto& c : cases) {
        pc::vesa_set_mode(c.mode);
        // The retrace presents the screen to the backend, which fills cap.last for the checks
        // below.
        pc::vertical_retrace();
        EXPECT_EQ(cap.last.mode, c.mode);
        EXPECT_EQ(cap.last.width, 640);
        EXPECT_EQ(cap.last.height, c.height);
        // The 640x400 picture, on rows 40..439 of the 480-line display.
        EXPECT_EQ(cap.last.frame_top, c.frame_top);
        EXPECT_EQ(cap.last.frame_rows, 400);
        // The centre of the picture, where the program starts its pointer.
        EXPECT_EQ(cap.last.pointer_x, 320);
        // The same 200 holds in both modes because it counts from the picture's top row; in mode
        // 0x101 that is display row 40 + 200 = 240.
        EXPECT_EQ(cap.last.pointer_y, 200);
    }
    pc::set_backend(nullptr);
}

} // namespace
