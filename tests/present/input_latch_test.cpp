// The input latch against a model of the program's readers: per frame the number entry reads the
// last keyboard byte when the previous frame's key-edge test saw a change, then the key-edge
// test runs (F toggles the overlay on a new event), F10 is tested as the last byte, and the
// mouse button word is read once by the driver call at the start of the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input_latch.h"

namespace {

using zv::pc::InputLatch;
using zv::pc::InputSink;

// The machine side: the last keyboard byte, the button word, the pointer.
struct Machine : InputSink {
    uint8_t p60 = 0;
    uint16_t buttons = 0;
    int x = 320, y = 200;
    std::vector<uint8_t> bytes;
    void key_byte(uint8_t b) override {
        p60 = b;
        bytes.push_back(b);
    }
    void mouse_motion(int dx, int dy) override {
        x += dx;
        y += dy;
    }
    void mouse_buttons(uint16_t b) override { buttons = b; }
};

// The program's readers, frame by frame, written from the frame loop's order.
struct Program {
    uint8_t op60 = 0;
    bool rec = false;
    bool overlay = false;
    int snapshots = 0;
    std::string typed;
    std::vector<uint16_t> buttons_seen; // the driver call of each frame
    std::vector<int> x_at_press;

    void frame(const Machine& m) {
        buttons_seen.push_back(m.buttons);
        if (m.buttons == 1 &&
            (buttons_seen.size() < 2 || buttons_seen[buttons_seen.size() - 2] != 1))
            x_at_press.push_back(m.x);
        // The number entry uses the previous frame's key-edge result.
        if (rec) {
            static const char digits[] = "1234567890";
            if (m.p60 >= 2 && m.p60 <= 11) typed += digits[m.p60 - 2];
        }
        rec = m.p60 != op60;
        op60 = m.p60;
        if (rec && m.p60 == 33) overlay = !overlay;
        if (m.p60 == 68) ++snapshots;
    }
};

// Runs `frames` frames: the program's frame, then the present where the latch delivers.
void run(InputLatch& latch, Machine& m, Program& p, int frames) {
    for (int i = 0; i < frames; ++i) {
        p.frame(m);
        latch.frame(m);
    }
}

TEST(InputLatch, QuickTapsTakeEffect) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes; // all arrive between two frames
        bool overlay;
        int snapshots_at_least;
        std::string typed;
    };
    const std::vector<Case> cases = {
        {"F tap", {0x21, 0xA1}, true, 0, ""},
        {"F tapped twice", {0x21, 0xA1, 0x21, 0xA1}, false, 0, ""},
        {"F10 tap", {0x44, 0xC4}, false, 1, ""},
        {"digit tap", {0x02, 0x82}, false, 0, "1"},
        {"two digits at once", {0x02, 0x82, 0x03, 0x83}, false, 0, "12"},
        {"same digit twice", {0x0A, 0x8A, 0x0A, 0x8A}, false, 0, "99"},
        {"press of the next before the release", {0x02, 0x03, 0x82, 0x83}, false, 0, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputLatch latch;
        Machine m;
        Program p;
        run(latch, m, p, 3);
        for (uint8_t b : c.bytes) latch.key_byte(b);
        run(latch, m, p, 20);
        EXPECT_EQ(p.overlay, c.overlay);
        EXPECT_GE(p.snapshots, c.snapshots_at_least);
        EXPECT_EQ(p.typed, c.typed);
        EXPECT_EQ(m.bytes, c.bytes); // every byte, in order, none invented
        EXPECT_FALSE(latch.keys_waiting());
    }
}

TEST(InputLatch, KeyBytesStayTheirFrames) {
    // Every byte stays two frames; the prefix of an extended key goes with its byte.
    InputLatch latch;
    Machine m;
    for (uint8_t b : {0x21, 0xA1, 0xE0, 0x48, 0xE0, 0xC8}) latch.key_byte(b);
    std::vector<uint8_t> seen;
    for (int i = 0; i < 8; ++i) {
        latch.frame(m);
        seen.push_back(m.p60);
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{0x21, 0x21, 0xA1, 0xA1, 0x48, 0x48, 0xC8, 0xC8}));
}

TEST(InputLatch, HeldKeyIsNotDelayed) {
    // A key held over many frames reaches the program at the first present and leaves it at the
    // first present after the release.
    InputLatch latch;
    Machine m;
    latch.key_byte(0x1C);
    latch.frame(m);
    EXPECT_EQ(m.p60, 0x1C);
    for (int i = 0; i < 5; ++i) latch.frame(m);
    latch.key_byte(0x9C);
    latch.frame(m);
    EXPECT_EQ(m.p60, 0x9C);
}

TEST(InputLatch, RepeatsAreDroppedOnlyWhileBytesWait) {
    InputLatch latch;
    Machine m;
    latch.key_byte(0x02);
    latch.key_byte(0x02, true); // behind the press: adds nothing
    latch.key_byte(0x82);
    for (int i = 0; i < 6; ++i) latch.frame(m);
    EXPECT_EQ(m.bytes, (std::vector<uint8_t>{0x02, 0x82}));
    latch.key_byte(0x02);
    latch.frame(m);
    latch.frame(m);
    latch.key_byte(0x02, true); // nothing waits: the repeat is the key's next make
    latch.frame(m);
    EXPECT_EQ(m.bytes, (std::vector<uint8_t>{0x02, 0x82, 0x02, 0x02}));
}

TEST(InputLatch, PollingLoopSeesEveryByte) {
    // A wait loop that looks at the byte after every poll: an Enter tap arriving with another
    // key's tap is seen, one byte per poll.
    InputLatch latch;
    Machine m;
    for (uint8_t b : {0x1E, 0x9E, 0x1C, 0x9C}) latch.key_byte(b);
    std::vector<uint8_t> seen;
    for (int i = 0; i < 5; ++i) {
        latch.poll(m);
        seen.push_back(m.p60);
    }
    EXPECT_EQ(seen, (std::vector<uint8_t>{0x1E, 0x9E, 0x1C, 0x9C, 0x9C}));
}

TEST(InputLatch, QuickClicks) {
    struct Case {
        const char* what;
        std::vector<uint16_t> states; // button states arriving between two frames
        std::vector<uint16_t> seen;   // the driver call of the following frames
    };
    const std::vector<Case> cases = {
        {"click", {1, 0}, {1, 0, 0}},       {"double click", {1, 0, 1, 0}, {1, 0, 1, 0, 0}},
        {"right click", {2, 0}, {2, 0, 0}}, {"left then both", {1, 3, 1, 0}, {1, 3, 1, 0, 0}},
        {"press held", {1}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputLatch latch;
        Machine m;
        Program p;
        run(latch, m, p, 2);
        for (uint16_t s : c.states) latch.mouse_buttons(s);
        p.buttons_seen.clear();
        run(latch, m, p, int(c.seen.size()) + 1);
        p.buttons_seen.erase(p.buttons_seen.begin()); // the frame before the events arrived
        EXPECT_EQ(p.buttons_seen, c.seen);
    }
}

TEST(InputLatch, ClickLandsWhereItWasMade) {
    // Moved onto an item, clicked and moved away within one frame: the press is seen on the item
    // and the pointer moves on afterwards.
    InputLatch latch;
    Machine m;
    Program p;
    run(latch, m, p, 1);
    latch.mouse_motion(-100, 0);
    latch.mouse_motion(-50, 0);
    latch.mouse_buttons(1);
    latch.mouse_buttons(0);
    latch.mouse_motion(200, 0);
    run(latch, m, p, 4);
    EXPECT_EQ(p.x_at_press, (std::vector<int>{170}));
    EXPECT_EQ(m.x, 370);
    EXPECT_EQ(m.buttons, 0);
}

TEST(InputLatch, SlowClickIsNotDelayed) {
    InputLatch latch;
    Machine m;
    latch.mouse_buttons(1);
    latch.frame(m);
    EXPECT_EQ(m.buttons, 1);
    latch.frame(m);
    latch.frame(m);
    latch.mouse_buttons(0);
    latch.frame(m);
    EXPECT_EQ(m.buttons, 0);
}

TEST(InputLatch, FullQueueKeepsTheNewestInOrder) {
    InputLatch latch;
    Machine m;
    const int n = InputLatch::kCapacity + 36;
    for (int i = 0; i < n; ++i)
        latch.key_byte(uint8_t(i % 2 ? 0x80 | (i / 2 % 50 + 2) : i / 2 % 50 + 2));
    for (int i = 0; i < 4 * n; ++i) latch.frame(m);
    ASSERT_EQ(m.bytes.size(), size_t(InputLatch::kCapacity));
    for (size_t k = 0; k < m.bytes.size(); ++k) {
        const int i = int(k) + n - InputLatch::kCapacity;
        EXPECT_EQ(m.bytes[k], uint8_t(i % 2 ? 0x80 | (i / 2 % 50 + 2) : i / 2 % 50 + 2));
    }
    // Clicks beyond the capacity: the final state is still the one given last.
    for (int i = 0; i < 3 * InputLatch::kCapacity; ++i)
        latch.mouse_buttons(uint16_t(i % 2 ? 0 : 1));
    latch.mouse_buttons(2);
    for (int i = 0; i < 8 * InputLatch::kCapacity; ++i) latch.frame(m);
    EXPECT_EQ(m.buttons, 2);
}

TEST(InputLatch, ClearForgetsWaitingEvents) {
    InputLatch latch;
    Machine m;
    latch.mouse_buttons(1);
    latch.frame(m);
    latch.mouse_buttons(0);
    latch.mouse_buttons(1); // equal to what the program has once the release is forgotten
    latch.key_byte(0x02);
    latch.clear();
    EXPECT_FALSE(latch.keys_waiting());
    EXPECT_FALSE(latch.mouse_waiting());
    latch.mouse_buttons(1); // no change from what the program has
    EXPECT_FALSE(latch.mouse_waiting());
    latch.mouse_buttons(0);
    latch.frame(m);
    latch.frame(m);
    EXPECT_EQ(m.buttons, 0);
    EXPECT_TRUE(m.bytes.empty());
}

} // namespace
