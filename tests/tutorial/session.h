// Sessions of the whole program for the tutorial's tests: an input script built frame by frame
// (the program runs headless at 80 frames per second, so every wait of t units is t + 2 frames),
// snapshots taken at chosen frames, and what the tests read from those frames.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/support.h"

namespace zv::test {

// Frames from the Enter key until the menu takes clicks (two splashes of about 450 frames).
constexpr int kMenuReady = 1000;
// Presents from the menu's click on the tutorial to the first frame of a page or the index: 64
// frames of menu fade-out, the black frame that the last of them sends to the card at once, and
// 316 frames of title card, the dispatch running in the last of them.
constexpr int kEntryFrames = 64 + 1 + 316;

// Where the learner parks the pointer between clicks: a corner that no page draws in.
constexpr int kParkX = 630, kParkY = 330;

// Button spots (inside their hot rectangles).
constexpr int kMainX = 560, kMainY = 386;
constexpr int kNextX = 618, kNextY = 385;
constexpr int kBackX = 508, kBackY = 385;

class Session {
  public:
    Session() {
        s_ = "press enter\nrelease enter\n";
        wait(kMenuReady);
    }
    int frame() const { return frame_; }
    void wait(int n) {
        if (n <= 0) return;
        s_ += "wait " + std::to_string(n) + "\n";
        frame_ += n;
    }
    void at(int f) { wait(f - frame_); }
    void move(int x, int y) { s_ += "move " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
    void park() { move(kParkX, kParkY); }
    // The button is down for one frame, then the pointer goes back to its corner.
    void click(int x, int y) {
        s_ += "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
        frame_ += 1;
        park();
    }
    void snap(const std::string& name) { s_ += "snap " + name + ".pcx\n"; }
    // Click the menu's tutorial item; returns the frame of the first page or index frame.
    int enter_tutorial() {
        move(70, 150);
        wait(2);
        click(70, 150);
        return frame_ + kEntryFrames - 1;
    }
    RunResult run() const { return run_zelvora({"--fps", "80"}, s_ + "wait 1\n"); }
    const std::string& text() const { return s_; }

  private:
    std::string s_;
    int frame_ = 0;
};

// Star colours: the starfield twinkles behind everything and is left out of every comparison.
inline bool star(uint8_t c) {
    return zv::test::star_colour(c);
}

// Pixels in the rectangle (edges included) that something other than the starfield drew, the
// parked pointer left out.
inline int content(const Pcx& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (x >= kParkX - 2 && y >= kParkY - 2 && y <= kParkY + 30) continue;
            const uint8_t c = p.at(x, y);
            if (c != 0 && !star(c)) ++n;
        }
    return n;
}

// The page buttons in a frame. They overlap (back 500..553, main 541..592, next 590..639), so
// each is looked for where the others do not reach.
inline bool back_shown(const Pcx& p) {
    return content(p, 500, 376, 539, 399) > 0;
}
inline bool next_shown(const Pcx& p) {
    return content(p, 594, 376, 639, 399) > 0;
}
inline bool main_shown(const Pcx& p) {
    return content(p, 556, 380, 588, 396) > 0;
}

// Pixels of the rectangle that differ between two frames (starfield left out).
inline int differ(const Pcx& a, const Pcx& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t ca = a.at(x, y), cb = b.at(x, y);
            if (star(ca) || star(cb)) continue;
            if (ca != cb) ++n;
        }
    return n;
}

} // namespace zv::test
