// The simulation's three text buttons as a learner presses them: which button is live under the
// pointer (its caption lit in 191, else 186), and the one press latch they share: a press acts
// when it is released on a live button, wherever it began, and a press let go away from every
// button is forgotten, so that merely passing over a button later does nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/session.h"
#include "support/support.h"

namespace {

using zv::test::Pcx;
using zv::test::read_pcx;
using zv::test::run_zelvora;
using zv::test::RunResult;

const std::vector<std::string> kArgs = {"--fps", "20"};

// The button row of the simulation: hot rectangles (edges included) and where a press lands.
struct Rect {
    int x, y, x2, y2;
};
constexpr Rect kMula = {320, 377, 349, 387};
constexpr Rect kReset = {354, 377, 390, 387};
constexpr Rect kGravity = {268, 377, 315, 387};
constexpr int kMulaX = 334, kMulaY = 382;
constexpr int kGravityX = 290, kGravityY = 382;
// The vertical velocity readout "halaju y : ..." at (10, 60) in the 5x5 font: it changes on
// every frame while the particle falls, and stays "0.0000" while it is stopped at the start.
constexpr Rect kVyReadout = {10, 60, 120, 64};
// The horizontal one, "halaju x : ..." at (10, 50).
constexpr Rect kVxReadout = {10, 50, 120, 54};
// The gravity entry's prompt frame (20, 150)-(160, 185), drawn while a value is being typed.
constexpr int kEntryFrameX = 20, kEntryFrameY = 150;
// Caption colours: a live button, any other.
constexpr uint8_t kLit = 191, kText = 186;

// Through the opening, into the simulation from the menu, and past its 63-frame fade-in, with
// the pointer parked in an empty corner of the field.
std::string into_simulation() {
    return zv::test::Session::in_simulation().text();
}

std::string move(int x, int y) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Pixels of colour c inside r (the caption cells lie inside the button frames, which are 180).
int count(const Pcx& f, const Rect& r, uint8_t c) {
    int n = 0;
    for (int y = r.y + 1; y < r.y2; y++)
        for (int x = r.x + 1; x < r.x2; x++) n += f.at(x, y) == c;
    return n;
}

// Where colour c is drawn inside r: the readout's dots, unaffected by the stars behind them.
std::vector<std::pair<int, int>> dots(const Pcx& f, const Rect& r, uint8_t c) {
    std::vector<std::pair<int, int>> v;
    for (int y = r.y; y <= r.y2; y++)
        for (int x = r.x; x <= r.x2; x++)
            if (f.at(x, y) == c) v.emplace_back(x, y);
    return v;
}

Pcx frame(const RunResult& r, const std::string& name) {
    return zv::test::snapped(r, name);
}

// The motion is running when the vertical readout differs on each of three following frames.
bool running(const RunResult& r, const std::string& prefix) {
    const Pcx a = frame(r, prefix + "0.pcx"), b = frame(r, prefix + "1.pcx"),
              c = frame(r, prefix + "2.pcx");
    if (!a.ok || !b.ok || !c.ok) return false;
    const auto da = dots(a, kVyReadout, kText), db = dots(b, kVyReadout, kText),
               dc = dots(c, kVyReadout, kText);
    return da != db && db != dc;
}

// The motion is stopped when the readout stays the same over the three frames.
bool stopped(const RunResult& r, const std::string& prefix) {
    const Pcx a = frame(r, prefix + "0.pcx"), b = frame(r, prefix + "1.pcx"),
              c = frame(r, prefix + "2.pcx");
    if (!a.ok || !b.ok || !c.ok) return false;
    const auto da = dots(a, kVyReadout, kText);
    return !da.empty() && da == dots(b, kVyReadout, kText) && da == dots(c, kVyReadout, kText);
}

std::string three_frames(const std::string& prefix) {
    std::string s;
    for (int i = 0; i < 3; i++) s += "wait 1\nsnap " + prefix + std::to_string(i) + ".pcx\n";
    return s;
}

// The gravity button is live only while no right button is down: with the left and the right
// button held together over it (button word 3) its caption stays in 186, and no entry opens when
// they are let go. With the left button alone it lights, as a contrast.
TEST(SimulationButtons, GravityCaptionUnlitWhileBothButtonsAreHeld) {
    const std::string s = into_simulation() + move(kGravityX, kGravityY) +
                          "wait 1\nsnap hover.pcx\n" + move(600, 300) + "wait 1\n" +
                          move(kGravityX, kGravityY) +
                          "down left\ndown right\nwait 1\nsnap both.pcx\nwait 1\nsnap both2.pcx\n" +
                          "up right\nup left\nwait 2\nsnap after.pcx\n";
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    const Pcx hover = frame(r, "hover.pcx");
    ASSERT_TRUE(hover.ok);
    const int caption = count(hover, kGravity, kLit);
    EXPECT_GT(caption, 20) << "the caption lights under the pointer with no button down";
    EXPECT_EQ(count(hover, kGravity, kText), 0);

    for (const char* name : {"both.pcx", "both2.pcx"}) {
        const Pcx f = frame(r, name);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(count(f, kGravity, kLit), 0) << name;
        EXPECT_EQ(count(f, kGravity, kText), caption) << name;
        // The other two captions are not under the pointer and stay unlit too.
        EXPECT_EQ(count(f, kMula, kLit), 0) << name;
        EXPECT_EQ(count(f, kReset, kLit), 0) << name;
    }
    // No press was taken: the entry's frame is not drawn after the release.
    const Pcx after = frame(r, "after.pcx");
    ASSERT_TRUE(after.ok);
    EXPECT_NE(after.at(kEntryFrameX, kEntryFrameY), 180);
}

// A press that begins on the empty field and is dragged onto "mula" starts the motion when it is
// released there.
TEST(SimulationButtons, PressDraggedOntoAButtonActsOnRelease) {
    const std::string s = into_simulation() + three_frames("before") + move(200, 300) +
                          "down left\nwait 2\n" + move(kMulaX, kMulaY) + "wait 2\n" +
                          three_frames("held") + "up left\nwait 1\n" + move(630, 60) +
                          three_frames("after");
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(stopped(r, "before"));
    // While the button is held nothing happens yet: the buttons act on release.
    EXPECT_TRUE(stopped(r, "held"));
    EXPECT_GT(count(frame(r, "held0.pcx"), kMula, kLit), 10) << "mula is live under the press";
    EXPECT_TRUE(running(r, "after"));
}

// A press on "mula" that is dragged off it and released away from every button acts nowhere,
// and leaves nothing behind: moving onto "mula" or "reset" later, with no button down, neither
// starts the motion nor throws the ball back (the velocity given with the right button stays).
// A real click on "mula" afterwards still starts it.
TEST(SimulationButtons, PressReleasedOffEveryButtonIsForgotten) {
    struct Case {
        const char* name;
        int later_x, later_y; // where the pointer goes with no button down
    };
    const Case cases[] = {{"onto mula", kMulaX, kMulaY}, {"onto reset", 372, 382}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An arrow 20 pixels long to the right: a horizontal velocity of 10.000, not the 1.0000
        // that reset gives back.
        const std::string s =
            into_simulation() + move(340, 200) + "down right\nwait 1\nup right\n" + move(630, 60) +
            "wait 1\nsnap set.pcx\n" + move(kMulaX, kMulaY) + "down left\nwait 2\n" +
            move(200, 300) + "wait 2\nup left\nwait 3\n" + move(c.later_x, c.later_y) + "wait 3\n" +
            three_frames("later") + move(kMulaX, kMulaY) + "down left\nwait 1\nup left\nwait 1\n" +
            move(630, 60) + three_frames("clicked");
        const RunResult r = run_zelvora(kArgs, s);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(stopped(r, "later")) << "a press let go off every button armed the next one";
        const auto vx_set = dots(frame(r, "set.pcx"), kVxReadout, kText);
        EXPECT_FALSE(vx_set.empty());
        EXPECT_EQ(dots(frame(r, "later2.pcx"), kVxReadout, kText), vx_set)
            << "the velocity was reset without a click";
        EXPECT_TRUE(running(r, "clicked"));
    }
}

} // namespace
