// The window's keyboard: SDL scancodes (USB HID usage numbers) to PC scan code set 1.
#ifdef ZV_WITH_SDL
#include <gtest/gtest.h>

#include "sdl_keys.h"

namespace {

TEST(KeyMap, MakeAndBreakCodes) {
    struct Case {
        int hid;
        bool release;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {41, false, {0x01}},       // Escape
        {41, true, {0x81}},        //
        {40, false, {0x1C}},       // Enter
        {42, false, {0x0E}},       // Backspace
        {9, false, {0x21}},        // F
        {67, false, {0x44}},       // F10
        {67, true, {0xC4}},        //
        {30, false, {0x02}},       // 1
        {39, false, {0x0B}},       // 0
        {55, false, {0x34}},       // full stop
        {44, false, {0x39}},       // space
        {88, false, {0xE0, 0x1C}}, // keypad Enter
        {88, true, {0xE0, 0x9C}},  //
        {82, false, {0xE0, 0x48}}, // up
        {81, true, {0xE0, 0xD0}},  // down, released
        {80, false, {0xE0, 0x4B}}, // left
        {79, false, {0xE0, 0x4D}}, // right
        {99, false, {0x53}},       // keypad full stop, not extended
    };
    for (const Case& c : cases) {
        uint8_t out[2] = {0, 0};
        const int n = zv::pc::set1_bytes(c.hid, c.release, out);
        ASSERT_EQ(n, int(c.bytes.size())) << c.hid;
        for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], c.bytes[size_t(i)]) << c.hid << " byte " << i;
    }
    uint8_t out[2];
    EXPECT_EQ(zv::pc::set1_bytes(0, false, out), 0);   // no key
    EXPECT_EQ(zv::pc::set1_bytes(127, false, out), 0); // mute: not on a PC keyboard
}

} // namespace
#endif
