// The input latch when the program has not looked for a long time (a frame held up by a
// snapshot on a slow disk, a stopped process): what it forgets is whole key events, never the
// 0xE0 prefix of an extended key without its byte nor the byte without its prefix; a repeating
// extended key is kept or dropped whole; and no pointer motion is lost, however many button
// changes wait, since the window has already moved its own pointer by it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "input_latch.h"

namespace {

using zv::pc::InputLatch;

struct Sink : zv::pc::InputSink {
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> buttons;
    long x = 0, y = 0;
    void key_byte(uint8_t b) override { bytes.push_back(b); }
    void mouse_motion(int dx, int dy) override {
        x += dx;
        y += dy;
    }
    void mouse_buttons(uint16_t b) override { buttons.push_back(b); }
};

void drain(InputLatch& latch, Sink& s) {
    for (int i = 0; i < 4 * InputLatch::kCapacity + 8; ++i) latch.frame(s);
}

// The key events a byte stream holds: each 0xE0 with the byte after it, or a byte alone. False
// when a prefix has no byte after it or an arrow's byte comes without its prefix.
bool whole_events(const std::vector<uint8_t>& b, std::vector<std::vector<uint8_t>>& events) {
    for (size_t i = 0; i < b.size(); ++i) {
        if (b[i] == 0xE0) {
            if (i + 1 == b.size() || b[i + 1] == 0xE0) return false;
            events.push_back({b[i], b[i + 1]});
            ++i;
        } else {
            // In these streams the arrow keys' bytes are sent only with their prefix.
            if ((b[i] & 0x7F) == 0x48 || (b[i] & 0x7F) == 0x50) return false;
            events.push_back({b[i]});
        }
    }
    return true;
}

TEST(LatchQueue, AFullKeyQueueForgetsWholeKeyEvents) {
    // Arrows (two bytes each) among digits (one byte), far more than the queue holds, in every
    // alignment of the two-byte events against the capacity.
    for (int lead = 0; lead < 4; ++lead) {
        SCOPED_TRACE(lead);
        InputLatch latch;
        Sink s;
        std::vector<std::vector<uint8_t>> given;
        for (int i = 0; i < lead; ++i) given.push_back({uint8_t(0x02 + i)});
        for (int i = 0; i < 3 * InputLatch::kCapacity; ++i) {
            const uint8_t code = i % 2 ? 0x50 : 0x48;
            given.push_back({0xE0, code});
            given.push_back({0xE0, uint8_t(code | 0x80)});
            if (i % 5 == 0) given.push_back({uint8_t(0x02 + i % 10)});
        }
        for (const auto& e : given)
            for (const uint8_t b : e) latch.key_byte(b);
        drain(latch, s);
        std::vector<std::vector<uint8_t>> seen;
        ASSERT_TRUE(whole_events(s.bytes, seen)) << "half a key event was delivered";
        // The newest events, in order, as many as fit.
        ASSERT_FALSE(seen.empty());
        ASSERT_LE(seen.size(), given.size());
        const std::vector<std::vector<uint8_t>> tail(given.end() - ptrdiff_t(seen.size()),
                                                     given.end());
        EXPECT_EQ(seen, tail);
        EXPECT_GE(s.bytes.size(), size_t(InputLatch::kCapacity - 1));
    }
}

TEST(LatchQueue, AnExtendedKeysRepeatIsKeptOrDroppedWhole) {
    InputLatch latch;
    Sink s;
    // Up pressed and seen; its repeats come while nothing waits (kept, both bytes), then while
    // its release waits (dropped, both bytes).
    latch.key_byte(0xE0);
    latch.key_byte(0x48);
    drain(latch, s);
    latch.key_byte(0xE0, true);
    latch.key_byte(0x48, true);
    drain(latch, s);
    latch.key_byte(0x02);
    latch.key_byte(0xE0, true);
    latch.key_byte(0x48, true);
    latch.key_byte(0xE0);
    latch.key_byte(0xC8);
    drain(latch, s);
    EXPECT_EQ(s.bytes, (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0x48, 0x02, 0xE0, 0xC8}));
}

TEST(LatchQueue, MotionWhileButtonChangesFillTheQueueIsKept) {
    InputLatch latch;
    Sink s;
    // A press held by the program, then far more changes than the queue holds, with motion
    // between some of them and after all of them.
    long dx = 0, dy = 0;
    for (int i = 0; i < 3 * InputLatch::kCapacity; ++i) {
        latch.mouse_buttons(uint16_t(i % 2 ? 0 : 1));
        if (i % 7 == 3) {
            latch.mouse_motion(5, -2);
            dx += 5;
            dy -= 2;
        }
    }
    for (int i = 0; i < 10; ++i) {
        latch.mouse_motion(11, 3);
        dx += 11;
        dy += 3;
    }
    latch.mouse_buttons(2);
    drain(latch, s);
    EXPECT_EQ(s.x, dx);
    EXPECT_EQ(s.y, dy);
    ASSERT_FALSE(s.buttons.empty());
    EXPECT_EQ(s.buttons.back(), 2);
    EXPECT_FALSE(latch.mouse_waiting());
}

TEST(LatchQueue, MotionAfterAFullQueueOfClicksLandsAfterThem) {
    // The queue is full of button changes alone; the motion given next is not lost, and the
    // last click still lands where it was made (before the motion).
    InputLatch latch;
    Sink s;
    for (int i = 0; i < InputLatch::kCapacity; ++i) latch.mouse_buttons(uint16_t(i % 2 ? 0 : 1));
    latch.mouse_motion(40, 30);
    ASSERT_TRUE(latch.mouse_waiting());
    struct Logged : zv::pc::InputSink {
        long x = 0;
        std::vector<long> x_at_change;
        void key_byte(uint8_t) override {}
        void mouse_motion(int d, int) override { x += d; }
        void mouse_buttons(uint16_t) override { x_at_change.push_back(x); }
    } log;
    for (int i = 0; i < 4 * InputLatch::kCapacity; ++i) latch.frame(log);
    EXPECT_EQ(log.x, 40);
    ASSERT_FALSE(log.x_at_change.empty());
    EXPECT_EQ(log.x_at_change.back(), 0);
}

} // namespace
