// Typing a gravity into the simulation's entry, as a hand types it: each key held for any time
// from one frame to a second (with the keyboard's own repeat once it is held long), released,
// and the next pressed at once or a few frames later. In the window and the page every event
// goes through the input latch, and each key must type its character once. In a script, the
// way script.h advises holding keys types each character once too.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backend.h"
#include "headless.h"
#include "input_latch.h"
#include "main.h"
#include "pc.h"
#include "script.h"
#include "simulation.h"
#include "support/fake_backend.h"
#include "support/session.h"
#include "support/support.h"

namespace {

namespace pc = zv::pc;

// The make code of a key that types `c` on the PC's keyboard ('1'..'9' are 2..10, '0' is 11).
uint8_t make_code(char c) {
    if (c == '.') return 0x34;
    if (c == '0') return 0x0B;
    return uint8_t(0x02 + (c - '1'));
}

// A window as the latch sees it: a hand's events at the frames it chooses, handed to the machine
// at the end of each present and at each poll of the Enter prompt, as the window does.
class LatchedHand final : public zv::test::FakeBackend, private pc::InputSink {
  public:
    std::map<int64_t, std::vector<std::function<void()>>> at; // actions by frame

    LatchedHand() { clock_fps = 70; }

    void present(const pc::Screen& s) override {
        FakeBackend::present(s);
        auto it = at.find(presents);
        if (it != at.end())
            for (auto& f : it->second) f();
        latch_.frame(*this);
        if (presents > last_) pc::request_quit();
    }
    void idle(const pc::Screen& s) override {
        FakeBackend::idle(s);
        // Enter tapped quickly at the prompt: press and release together.
        if (++polls_ == 1) {
            latch_.key_byte(0x1C);
            latch_.key_byte(0x9C);
        }
        latch_.poll(*this);
    }

    void key(uint8_t b, bool repeat = false) { latch_.key_byte(b, repeat); }
    void move(int x, int y) {
        latch_.mouse_motion(x - x_, y - y_);
        x_ = x;
        y_ = y;
    }
    void buttons(uint16_t b) { latch_.mouse_buttons(b); }
    void end_after(int64_t f) { last_ = f; }

  private:
    void key_byte(uint8_t b) override { pc::keyboard_byte(b); }
    void mouse_motion(int dx, int dy) override { pc::mouse_motion(dx, dy); }
    void mouse_buttons(uint16_t b) override { pc::mouse_buttons(b); }

    pc::InputLatch latch_;
    int polls_ = 0;
    int x_ = 320, y_ = 200;
    int64_t last_ = 1 << 30;
};

// A left click at (x, y) from frame f: pressed for one frame.
void click(LatchedHand& h, int64_t f, int x, int y) {
    h.at[f].push_back([&h, x, y] {
        h.move(x, y);
        h.buttons(1);
    });
    h.at[f + 1].push_back([&h] { h.buttons(0); });
    h.at[f + 3].push_back([&h] { h.move(630, 60); });
}

// `text` typed from frame f, each key held `hold` frames and the next pressed `gap` frames after
// the release. A key held 35 frames (half a second) and longer repeats its make code every 2
// frames, as the keyboard's typematic repeat does. Returns the frame after the last release.
int64_t type(LatchedHand& h, int64_t f, const std::string& text, int hold, int gap) {
    for (const char c : text) {
        const uint8_t code = make_code(c);
        h.at[f].push_back([&h, code] { h.key(code); });
        for (int r = 35; r < hold; r += 2) h.at[f + r].push_back([&h, code] { h.key(code, true); });
        h.at[f + hold].push_back([&h, code] { h.key(uint8_t(code | 0x80)); });
        f += hold + gap;
    }
    return f + 1;
}

struct Typed {
    int hold, gap;
    std::string text, got;
};

TEST(Typing, EveryHoldFromOneFrameToASecondTypesOnceThroughTheLatch) {
    LatchedHand h;
    // Past the splashes, into the simulation (its menu item), and its gravity entry opened.
    click(h, zv::test::kMenuReady, zv::test::kMenuSimulation.x, zv::test::kMenuSimulation.y);
    int64_t f = zv::test::kMenuReady + 160; // the simulation faded in

    std::vector<Typed> cases;
    for (const int hold : {1, 2, 3, 7, 20, 35, 36, 50, 70})
        for (const int gap : {0, 1, 2, 5})
            cases.push_back({hold, gap, hold % 2 ? "1.25" : "907.", ""});
    for (Typed& c : cases) {
        click(h, f, zv::test::kGravityButton.x,
              zv::test::kGravityButton.y); // the entry opens, empty, as the button is let go
        f = type(h, f + 8, c.text, c.hold, c.gap);
        // What the entry holds once every byte has reached the program.
        h.at[f + 20].push_back([&c] { c.got = zv::gtext; });
        f = type(h, f + 22, ".", 3, 0); // then Enter: the entry closes
        h.at[f - 4].push_back([&h] { h.key(0x1C); });
        h.at[f + 1].push_back([&h] { h.key(0x9C); });
        f += 12;
    }
    h.end_after(f + 10);
    zv::reset_all();
    zv::test::TempDir dir;
    EXPECT_EQ(zv::test::run_main_in(h, dir.path()), 0);
    EXPECT_GT(h.presents, f) << "the program ended before the last key";
    for (const Typed& c : cases)
        EXPECT_EQ(c.got, c.text) << "held " << c.hold << " frames, next after " << c.gap;
    zv::reset_all();
}

TEST(Typing, TheScriptLanguagesAdviceTypesEachCharacterOnce) {
    // script.h: hold a key two frames, and leave the release two frames before the next key.
    zv::test::Session s = zv::test::Session::with_gravity_entry_open();
    for (const char* k : {"9", "period", "8", "1", "0", "6"}) s.key(k);
    s.wait(5).raw("quit");
    pc::Script script;
    std::string error;
    ASSERT_TRUE(pc::load_script(s.text(), script, error)) << error;
    zv::reset_all();
    {
        zv::test::FakeBackend b(std::move(script), 70);
        zv::test::TempDir dir;
        EXPECT_EQ(zv::test::run_main_in(b, dir.path()), 0);
    }
    EXPECT_STREQ(zv::gtext, "9.8106");
    zv::reset_all();
}

} // namespace
