// What the scripted runs of the four activities share: the frame rate they run at, where the
// menu's items are, the script pieces they are written in, the 5x5 font's text to look for in
// frames, and the fixture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fonts.h"
#include "golden/golden.h"
#include "grafik.h"
#include "main.h"
#include "pc.h"
#include "support/archive.h"
#include "support/screen.h"
#include "support/session.h"
#include "support/support.h"

namespace zv::test::activities {

using zv::test::Pcx;
using zv::test::read_pcx;
using zv::test::run_zelvora;
using zv::test::RunResult;

// The simulated frame rate of every run: the waits of 1/80 second count a quarter of a frame,
// so the runs stay short, and the simulation's velocity (ten times the arrow per second) is half
// the arrow's length per frame.
inline constexpr int kFps = 20;
inline const std::vector<std::string> kArgs = {"--fps", std::to_string(kFps)};

// Menu items, by the top of their pictures; a click lands a little inside.
inline constexpr int kInteraktifY = 180, kLatihanY = 219, kRumusY = 260;

// The session builder's pieces as text, for scripts written as a sum of them
// (support/session.h).
inline std::string click(int x, int y) {
    // The pointer stays for a frame after the release: the simulation's buttons act then.
    return zv::test::Session::at_prompt().tap(x, y).text();
}

// A key held long enough for the simulation, which reads the key code of the frame after the
// one in which the change was seen.
inline std::string key(const std::string& name) {
    return zv::test::Session::at_prompt().key(name).text();
}

// From the start to the menu, then into the item at `item_y`: 64 frames of the menu fading out
// and 63 of the activity fading in. The pointer is parked in the top right corner.
inline std::string start_in(int item_y, int after = zv::test::kActivityEntry) {
    return zv::test::Session::in_activity({62, item_y + 8}, after).text();
}

inline std::string snap(const std::string& name) {
    return "snap " + name + "\n";
}

// A numbered file name, prefix and number and ".pcx", built by appending (g++ 12 warns wrongly
// about a literal joined to a temporary string).
inline std::string numbered(const std::string& prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    s += ".pcx";
    return s;
}

inline Pcx frame(const RunResult& r, const std::string& name) {
    return zv::test::snapped(r, name);
}

// Text in the 5x5 font as the program draws it, for comparison with frames: drawn by the
// program's own font routine on a cleared virtual screen of this process.
class Glyphs {
  public:
    static void init() {
        zv::reset_all();
        ASSERT_EQ(zv::_init_640x400(), 0);
    }
    Glyphs(const std::string& s, int x, int y) : x_(x), y_(y), w_(6 * int(s.size()) + 6) {
        zv::_flush_virtual(0);
        zv::_print(s.c_str(), int16_t(x), int16_t(y), 1);
        for (int r = 0; r < 5; r++)
            for (int k = 0; k < w_; k++) on_.push_back(zv::test::vpixel(x + k, y + r) == 1);
    }
    // The frame shows exactly this text in colour c: every dot of it in c, and no other pixel of
    // its cells (and the cell after it) in c.
    bool in(const Pcx& f, uint8_t c) const {
        if (!f.ok) return false;
        for (int r = 0; r < 5; r++)
            for (int k = 0; k < w_; k++) {
                const int x = x_ + k, y = y_ + r;
                if (x < 0 || x >= 640 || y < 0 || y >= 400) continue;
                if ((f.at(x, y) == c) != bool(on_[size_t(r * w_ + k)])) return false;
            }
        return true;
    }

  private:
    int x_, y_, w_;
    std::vector<bool> on_;
};

class Activities : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { Glyphs::init(); }
};

} // namespace zv::test::activities
