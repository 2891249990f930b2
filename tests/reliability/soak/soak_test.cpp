// A long run as a restless learner gives it: a seeded random hand clicks and drags everywhere,
// right-drags in the simulation, types digits, full stops, backspace and Enter, toggles the
// overlay with F, takes snapshots with F10, opens the exit dialog and answers "tidak", and goes
// through every activity and back, for 200,000 frames (48 minutes of the courseware at 70 frames
// a second). It must end with exit code 0, give the same final frame for the same seed, and need
// no more memory at 200,000 frames than at 20,000.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "harness.h"
#include "support/session.h"

namespace zv::rel {
namespace {

// A small generator of our own (splitmix64), so that the learner is the same on every machine.
struct Rng {
    uint64_t s;
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int in(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
};

struct Rect {
    int x0, y0, x1, y1;
    bool has(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The learner's script for `frames` frames after the splashes, ending with a snap of the last
// frame. `yes` is the exit dialog's yes button (never pressed: it would end the run), `no` its
// "tidak" button. With `stop_at`, the run snaps and ends after about that many frames, the rest
// of the script unread, so that a shorter run holds the very same script in memory.
std::string learner(uint64_t seed, int64_t frames, const Rect& yes, const Rect& no,
                    int64_t stop_at = 0) {
    Rng r{seed};
    // A few frames into the menu's fade-in.
    std::string s = zv::test::Session::at_loop_start().wait(5).text();
    int64_t t = 0;
    auto wait = [&](int n) {
        s += "wait " + std::to_string(n) + "\n";
        t += n;
    };
    auto point = [&](int& x, int& y) {
        do {
            x = r.in(0, 639);
            y = r.in(0, 399);
        } while (yes.has(x, y));
    };
    auto move = [&](int x, int y) {
        s += "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    };
    auto click = [&](int x, int y) {
        move(x, y);
        s += "down left\n";
        wait(1);
        s += "up left\n";
    };
    // A drag with `button`: pressed at a point, moved through a few more, released.
    auto drag = [&](const char* button) {
        int x, y;
        point(x, y);
        move(x, y);
        s += std::string("down ") + button + "\n";
        for (int k = r.in(1, 6); k > 0; --k) {
            wait(r.in(1, 5));
            point(x, y);
            move(x, y);
        }
        wait(1);
        s += std::string("up ") + button + "\n";
        wait(r.in(1, 20));
    };
    static const char* const kKeys[] = {"1", "2", "3",      "4",         "5",     "6", "7",  "8",
                                        "9", "0", "period", "backspace", "enter", "f", "f10"};
    static const int kItems[][2] = {{62, 146}, {62, 188}, {62, 227}, {62, 268}};
    bool stopped = false;
    while (t < frames) {
        if (stop_at && !stopped && t >= stop_at) {
            s += "snap final.pcx\nquit\n";
            stopped = true;
        }
        const int what = r.in(0, 99);
        int x, y;
        if (what < 30) { // a click anywhere
            point(x, y);
            click(x, y);
            wait(r.in(1, 40));
        } else if (what < 40) { // a drag with the left button
            drag("left");
        } else if (what < 50) { // a drag with the right button (the simulation's velocity)
            drag("right");
        } else if (what < 75) { // a key, held as a hand holds it
            const char* k = kKeys[r.in(0, int(std::size(kKeys)) - 1)];
            s += std::string("press ") + k + "\n";
            wait(r.in(1, 3));
            s += std::string("release ") + k + "\n";
            wait(r.in(1, 10));
        } else if (what < 85) { // back to the menu and into an activity
            click(555, 385);
            wait(r.in(130, 200));
            const auto& item = kItems[r.in(0, 3)];
            click(item[0], item[1]);
            wait(r.in(70, 400));
            if (r.in(0, 1)) { // the simulation started
                click(333, 382);
                wait(r.in(1, 100));
            }
        } else if (what < 90) { // the exit item, then "tidak"
            click(600, 385);
            wait(r.in(45, 80));
            click((no.x0 + no.x1) / 2, (no.y0 + no.y1) / 2);
            wait(r.in(25, 60));
        } else {
            wait(r.in(1, 300));
        }
    }
    s += "snap final.pcx\n";
    return s;
}

struct SoakRun {
    ProcResult result;
    std::string final_frame;
    int snapshots_said = 0;
};

SoakRun soak(uint64_t seed, int64_t frames, const Rect& yes, const Rect& no, int64_t stop_at = 0) {
    Folder f;
    write_file(f / "learner.txt", learner(seed, frames, yes, no, stop_at));
    ProcRequest req;
    req.cwd = f.path();
    req.args = {"--headless", "--script", f / "learner.txt", "--data", data_dir()};
    req.timeout_s = 1500;
    SoakRun run;
    run.result = run_process(req);
    run.final_frame = read_file(f / "final.pcx");
    for (size_t at = 0; (at = run.result.err.find("snapshot written", at)) != std::string::npos;
         ++at)
        ++run.snapshots_said;
    return run;
}

constexpr uint64_t kSeed = 20261222;

// The three runs are tests of their own, so that ctest runs them side by side (and counts each
// as one job): two whole runs of the same learner and one that stops after about 20,000 frames.
// Each leaves its final frame and its peak memory in soak-results/ of the tests' folder, where
// Soak.SameFinalFrameAndFlatMemory, which ctest runs after all three, compares them.
struct RunKind {
    const char* name;
    int64_t stop_at;
};

void PrintTo(const RunKind& k, std::ostream* os) {
    *os << k.name;
}

std::string result_path(const std::string& run, const char* what) {
    return "soak-results/" + run + "." + what;
}

class SoakRuns : public ::testing::TestWithParam<RunKind> {};

TEST_P(SoakRuns, SeededLearner200000Frames) {
    const RunKind& k = GetParam();
    // What an earlier run left is gone before this one starts: a failed run leaves nothing to
    // compare.
    std::filesystem::create_directories("soak-results");
    std::filesystem::remove(result_path(k.name, "pcx"));
    std::filesystem::remove(result_path(k.name, "rss"));

    const Size ys = archive_picture_size(data_dir() + "/data.vo", 7);
    const Size ns = archive_picture_size(data_dir() + "/data.vo", 8);
    ASSERT_GT(ys.w, 0);
    ASSERT_GT(ns.w, 0);
    // The open panel's buttons (x = 200): yes at (424, 213), no at (456, 213), with a margin.
    const Rect yes{424 - 3, 213 - 3, 424 + ys.w + 3, 213 + ys.h + 3};
    const Rect no{456, 213, 456 + ns.w - 1, 213 + ns.h - 1};

    const SoakRun r = soak(kSeed, 200000, yes, no, k.stop_at);
    ASSERT_FALSE(r.result.timed_out);
    ASSERT_EQ(r.result.exit_code, 0) << r.result.err.substr(0, 4000);
    ASSERT_EQ(r.result.err.find("runtime error"), std::string::npos)
        << r.result.err.substr(0, 4000);
    ASSERT_EQ(r.result.err.find("Sanitizer"), std::string::npos) << r.result.err.substr(0, 4000);
    // The frame that the script snaps last: a whole picture.
    ASSERT_GE(r.final_frame.size(), size_t(128 + 256000 + 769));
    // F10 was pressed, and each press said where the picture went.
    if (!k.stop_at) {
        EXPECT_GT(r.snapshots_said, 10);
    }
    write_file(result_path(k.name, "pcx"), r.final_frame);
    write_file(result_path(k.name, "rss"), std::to_string(r.result.max_rss_kb));
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakRuns,
                         ::testing::Values(RunKind{"first", 0}, RunKind{"second", 0},
                                           RunKind{"stop20000", 20000}),
                         [](const ::testing::TestParamInfo<RunKind>& i) {
                             return std::string(i.param.name);
                         });

long rss_of(const std::string& run) {
    const std::string text = read_file(result_path(run, "rss"));
    return text.empty() ? -1 : std::stol(text);
}

TEST(Soak, SameFinalFrameAndFlatMemory) {
    const std::string a = read_file(result_path("first", "pcx"));
    const std::string b = read_file(result_path("second", "pcx"));
    const long rss_a = rss_of("first"), rss_b = rss_of("second"), rss_short = rss_of("stop20000");
    ASSERT_FALSE(a.empty()) << "no result of Soak/SoakRuns.SeededLearner200000Frames/first";
    ASSERT_FALSE(b.empty()) << "no result of Soak/SoakRuns.SeededLearner200000Frames/second";
    ASSERT_GT(rss_short, 0) << "no result of Soak/SoakRuns.SeededLearner200000Frames/stop20000";
    EXPECT_TRUE(a == b) << "the same learner gave two different final frames";

    // Peak memory: the same at 20,000 frames as at 200,000, within what the peak of resident
    // memory varies between two identical runs. Measured here: up to 0.36 MiB in an optimised
    // build on a loaded machine (under 40 KiB on a quiet one), and up to 0.55 MiB more at 200,000
    // frames under AddressSanitizer, whose allocator, shadow memory and quarantine add pages of
    // their own. A leak of a few bytes a frame would pass these bounds over the 180,000 frames;
    // that no frame allocates at all is shown exactly by the allocation count (test_alloc).
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kNoiseKib = 2048;
#else
    constexpr long kNoiseKib = 1024;
#endif
    EXPECT_LE(rss_a, rss_short + kNoiseKib);
    EXPECT_LE(rss_b, rss_short + kNoiseKib);
}

} // namespace
} // namespace zv::rel
