// The starfield as the running program shows it: the first frames of the logo sequence hold
// nothing but the 200 stars, placed by the unseeded generator, so they are the same at every run;
// with the pointer in the top-left corner they drift right and down and twinkle every seventh
// frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/support.h"

namespace zv::test {
namespace {

// The generator, written out here so that the frames are checked against the rule itself:
// state from 1, state * 22695477 + 1, value (state >> 16) & 0x7FFF, value * n / 32768.
struct Lcg {
    uint32_t state = 1;
    int below(int n) {
        state = state * 22695477u + 1u;
        return int(((state >> 16) & 0x7FFF) * uint32_t(n) / 32768u);
    }
};

struct Star {
    int x, y, c, a, k;
};

std::vector<Star> placed() {
    Lcg g;
    std::vector<Star> v;
    for (int i = 0; i < 200; ++i) {
        Star s{};
        s.x = g.below(640);
        s.y = g.below(400);
        s.c = 192 + g.below(5);
        s.a = g.below(3) == 2 ? -1 : 1;
        s.k = 1 + g.below(5);
        v.push_back(s);
    }
    return v;
}

// The frame `frame` (1-based) of the logo's star-only opening with the pointer at (0, 0): every
// star has stepped right and down once in frame k + 2 and every k + 1 frames after, wrapping by
// 639 and 399, and its colour has twinkled in frames 7, 14, 21, ...; later stars cover earlier.
std::vector<uint8_t> expected_frame(int frame) {
    std::vector<uint8_t> px(640 * 400, 0);
    for (Star s : placed()) {
        const int moves = frame >= s.k + 2 ? (frame - (s.k + 2)) / (s.k + 1) + 1 : 0;
        s.x += moves;
        s.y += moves;
        if (s.x > 639) s.x -= 639;
        if (s.y > 399) s.y -= 399;
        for (int t = 7; t <= frame; t += 7) {
            s.c += s.a;
            if (s.c < 195) s.c = 195, s.a = -s.a;
            if (s.c > 197) s.c = 197, s.a = -s.a;
        }
        px[size_t(640 * s.y + s.x)] = uint8_t(s.c);
    }
    return px;
}

TEST(StarfieldRun, FirstFramesOfTheLogoShowTheSameDriftingField) {
    // One present at the mode switch, then the logo's frames 1, 6, 7 and 30.
    const RunResult r = run_zelvora({}, "press enter\nwait 1\nmove 0 0\nrelease enter\n"
                                        "wait 1\nsnap f1.pcx\nwait 5\nsnap f6.pcx\n"
                                        "wait 1\nsnap f7.pcx\nwait 23\nsnap f30.pcx\nquit\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    for (int frame : {1, 6, 7, 30}) {
        SCOPED_TRACE(frame);
        const Pcx f = read_pcx(r.dir.file("f" + std::to_string(frame) + ".pcx"));
        ASSERT_TRUE(f.ok);
        ASSERT_EQ(f.width, 640);
        ASSERT_EQ(f.height, 400);
        const std::vector<uint8_t> want = expected_frame(frame);
        int wrong = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (f.pixels[i] != want[i] && wrong++ < 5)
                ADD_FAILURE() << "pixel " << i % 640 << "," << i / 640 << ": " << int(f.pixels[i])
                              << " instead of " << int(want[i]);
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace zv::test
