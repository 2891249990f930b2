// The fuzz target of the window's events (targets.h): keys, pointer and focus through the input
// latch, checked against what the machine side receives.
#include "targets.h"

#include <vector>

#include "input_latch.h"
#include "script.h"

#include "target_machine.h"

namespace zv::fuzz {

namespace {

// The latch's promises, checked against what was given. Key events are given whole (a byte, or
// the 0xE0 prefix and a byte) and numbered; the machine side records what it receives and when.
struct LatchCheck : pc::InputSink {
    struct KeyEvent {
        uint8_t b[2];
        int n;
    };
    std::vector<KeyEvent> given_keys;
    std::vector<uint8_t> got; // key bytes as delivered
    std::vector<long> got_at; // the delivery round of each
    long round = 0;           // frames and polls so far
    bool polled_since_key = false;
    long last_key_round = -100, last_button_round = -100;
    long dx = 0, dy = 0, gx = 0, gy = 0; // motion delivered and given
    long moved = 0; // all motion given, both axes, as distance: while it stays below the
                    // latch's bound of a million on a merged move, no move can be clamped
    uint16_t last_buttons = 0, given_buttons = 0;

    void key_byte(uint8_t b) override {
        if (b != 0xE0) {
            // A byte stays the last one for two frames before the next is given, unless a
            // polling loop has looked at it since.
            if (!polled_since_key && round - last_key_round < pc::InputLatch::kKeyFrames &&
                last_key_round >= 0)
                broken("a key byte was replaced before its two frames", nullptr);
            last_key_round = round;
            polled_since_key = false;
        }
        got.push_back(b);
        got_at.push_back(round);
    }
    void mouse_motion(int x, int y) override {
        dx += x;
        dy += y;
    }
    void mouse_buttons(uint16_t b) override {
        if (round == last_button_round) broken("two button changes in one frame", nullptr);
        last_button_round = round;
        last_buttons = b;
    }
};

} // namespace

int latch(const uint8_t* data, size_t size) {
    pc::InputLatch latch;
    LatchCheck c;
    bool cleared = false;
    size_t i = 0;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        const uint8_t op = next();
        switch (op % 8) {
        case 0:
        case 1: { // a key event, or its repeat (op 1)
            const uint8_t b0 = next();
            const bool extended = b0 & 0x80;
            uint8_t code = next();
            if (code == 0xE0) code = 0x48;
            LatchCheck::KeyEvent e{{0, 0}, 0};
            if (extended) e.b[e.n++] = 0xE0;
            e.b[e.n++] = code;
            for (int k = 0; k < e.n; ++k) latch.key_byte(e.b[k], op % 8 == 1);
            c.given_keys.push_back(e);
            break;
        }
        case 2:
        case 3: { // motion
            const int x = int8_t(next()) * (op & 0x10 ? 1000 : 1);
            const int y = int8_t(next()) * (op & 0x20 ? 1000 : 1);
            latch.mouse_motion(x, y);
            c.gx += x;
            c.gy += y;
            c.moved += std::abs(x) + std::abs(y);
            break;
        }
        case 4: // buttons
            c.given_buttons = uint16_t(next() & 7);
            latch.mouse_buttons(c.given_buttons);
            break;
        case 5:
        case 6: // a frame, or a poll of a polling loop
            ++c.round;
            if (op % 8 == 5) {
                latch.frame(c);
            } else {
                c.polled_since_key = true;
                latch.poll(c);
            }
            break;
        case 7: // the window lost the keyboard: rarely
            if (next() == 0x5A) {
                latch.clear();
                cleared = true;
                c.polled_since_key = true; // nothing is held after a clear
            }
            break;
        }
    }
    // Whatever waits is delivered in the frames that follow.
    for (int k = 0; k < 4 * pc::InputLatch::kCapacity + 4; ++k) {
        ++c.round;
        latch.frame(c);
    }
    if (latch.keys_waiting() || latch.mouse_waiting()) broken("input left waiting", nullptr);
    // The key bytes delivered are whole events, in the order given, none invented: each prefix
    // comes in the same round as its byte, and the events are a subsequence of those given
    // (repeats and the oldest of a full queue may be left out).
    size_t g = 0;
    for (size_t k = 0; k < c.got.size();) {
        uint8_t ev[2];
        int n = 0;
        ev[n++] = c.got[k];
        if (c.got[k] == 0xE0) {
            if (k + 1 == c.got.size() || c.got[k + 1] == 0xE0 || c.got_at[k + 1] != c.got_at[k])
                broken("an extended key's prefix came without its byte", nullptr);
            ev[n++] = c.got[k + 1];
        }
        k += size_t(n);
        while (g < c.given_keys.size() &&
               !(c.given_keys[g].n == n && c.given_keys[g].b[0] == ev[0] &&
                 (n == 1 || c.given_keys[g].b[1] == ev[1])))
            ++g;
        if (g == c.given_keys.size())
            broken("a key event was delivered that was not given, or out of order", nullptr);
        ++g;
    }
    if (!cleared) {
        if (c.moved <= 1000000 && (c.dx != c.gx || c.dy != c.gy))
            broken("pointer motion was lost", nullptr);
        if (c.last_buttons != c.given_buttons) broken("the buttons end in another state", nullptr);
    }
    return 0;
}

} // namespace zv::fuzz
