// Sessions of the whole program for the tutorial's tests (support/session.h builds them; the
// program runs headless at 80 frames per second, so every wait of t units is t + 2 frames), and
// what the tests read from the frames they snap.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/session.h"
#include "support/support.h"

namespace zv::test {

// The session builder and its spots (kMenuReady, kEntryFrames, the button spots and the parking
// corner) are the tests' shared ones; the tutorial's runs go at 80 frames per second.
inline RunResult run_session(const Session& s) {
    return s.run();
}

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
