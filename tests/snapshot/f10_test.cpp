// F10's PNG copies, as a learner makes them in the headless runner: one per press of F10 (not per
// frame it is held), numbered snap-0001.png, snap-0002.png, ... beside snap.pcx, each the frame of
// its press as a 4:3 monitor showed it, 640x480. Every PNG is read by Pillow and held to a model
// of the display of its own (shown_model.py) fed with the PCX of the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/support.h"

namespace zv::test {
namespace {

const std::string kModel = std::string(ZV_SOURCE_DIR) + "/tests/snapshot/shown_model.py";

// Straight into the menu (--no-intro), past its 63-frame fade-in.
const std::string kToMenu = "wait 1\nwait 80\n";
std::string tap() {
    return "press f10\nwait 1\nrelease f10\nwait 2\n";
}

// The files the program left in its folder (the runner's own start with a dot).
std::vector<std::string> files_in(const TempDir& d) {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(d.path()))
        if (e.path().filename().string()[0] != '.') v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

// shown_model.py's verdict on `png` against `pcx`, for a display of `rows` rows.
bool matches_model(const TempDir& d, const std::string& pcx, const std::string& png, int rows) {
    const std::string cmd = "/usr/bin/python3 " + kModel + " " + d.file(pcx) + " " + d.file(png) +
                            " " + std::to_string(rows);
    return std::system(cmd.c_str()) == 0;
}

size_t count_of(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

TEST(PngSnapshot, ATapWritesThePictureAsShownBesideThePcx) {
    // The 400-row mode is shown 1.2 times taller; the 480-row mode has its picture on rows
    // 40..439. The tap's frame is in snap.pcx and in snap-0001.png.
    for (const auto& [args, rows] : {std::pair<std::vector<std::string>, int>{{"--no-intro"}, 400},
                                     {{"-x", "--no-intro"}, 480}}) {
        SCOPED_TRACE(rows);
        const RunResult r = run_zelvora(args, kToMenu + tap());
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(files_in(r.dir), (std::vector<std::string>{"snap-0001.png", "snap.pcx"}));
        EXPECT_EQ(r.err, "snapshot written to " + r.dir.file("snap.pcx") + " and " +
                             r.dir.file("snap-0001.png") + "\n");
        EXPECT_TRUE(matches_model(r.dir, "snap.pcx", "snap-0001.png", rows));
    }
}

TEST(PngSnapshot, OnePerPressHoweverLongF10IsHeld) {
    // Held for 40 frames, then two taps: three PNGs. Each press's line names its PNG; the held
    // frames write snap.pcx again and say nothing more.
    const std::string s = kToMenu + "press f10\nwait 1\nsnap held_first.pcx\nwait 39\n" +
                          "release f10\nwait 5\n" + tap() + "wait 10\n" + tap();
    const RunResult r = run_zelvora({"--no-intro"}, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(files_in(r.dir),
              (std::vector<std::string>{"held_first.pcx", "snap-0001.png", "snap-0002.png",
                                        "snap-0003.png", "snap.pcx"}));
    EXPECT_EQ(count_of(r.err, "\n"), 3u) << r.err;
    for (const char* png : {"snap-0001.png", "snap-0002.png", "snap-0003.png"})
        EXPECT_EQ(count_of(r.err, " and " + r.dir.file(png) + "\n"), 1u) << png << "\n" << r.err;
    // The held press's PNG is the frame of the press, not a later one.
    EXPECT_TRUE(matches_model(r.dir, "held_first.pcx", "snap-0001.png", 400));
    EXPECT_FALSE(matches_model(r.dir, "snap.pcx", "snap-0001.png", 400));
    // The last tap's frame is the last snap.pcx.
    EXPECT_TRUE(matches_model(r.dir, "snap.pcx", "snap-0003.png", 400));
}

} // namespace
} // namespace zv::test
