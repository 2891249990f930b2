// Whole sessions of a learner, kept as input scripts, with the hash of every 50th frame (its
// pixels and its colour table) recorded beside them: any change of what the learner sees in
// these sessions shows here as the first frame that differs.
//
// Re-recording after an intended change of the pictures or the screens:
//     cmake --build build --target record_sessions
// (runs this program with ZV_RECORD_SESSIONS=1, which writes tests/sessions/*.hashes).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zv::test::Pcx;
using zv::test::read_file;
using zv::test::read_pcx;
using zv::test::run_zelvora;
using zv::test::RunResult;

// Every session runs at 80 frames per second: a wait of t units of 1/80 second is then t + 2
// frames, so the scripts read in the program's own units.
const std::vector<std::string> kArgs = {"--fps", "80"};
constexpr int kEvery = 50;

std::string dir() {
    std::string d = ZV_SOURCE_DIR; // appended to, not joined to a temporary: g++ 12 warns wrongly
    d += "/tests/sessions/";
    return d;
}

// The session script with a snapshot after every 50th presented frame. Only `wait` and `click`
// (which holds the button for one frame) let frames pass; `type` would hide its frames inside
// one line and is refused, so that the frame count of a session is the sum of its waits.
bool expand(const std::string& script, std::string& out, std::vector<int>& frames,
            std::string& error) {
    std::istringstream in(script);
    std::string line;
    int frame = 0, next = kEvery, n = 0;
    auto wait = [&](int w) {
        while (w > 0) {
            const int step = w < next - frame ? w : next - frame;
            out += "wait " + std::to_string(step) + "\n";
            frame += step;
            w -= step;
            if (frame == next) {
                out += "snap f" + std::to_string(frame) + ".pcx\n";
                frames.push_back(frame);
                next += kEvery;
            }
        }
    };
    while (std::getline(in, line)) {
        ++n;
        std::istringstream words(line);
        std::string op;
        words >> op;
        if (op.empty() || op[0] == '#') continue;
        if (op == "wait") {
            int w = -1;
            words >> w;
            if (w < 0) {
                error = "line " + std::to_string(n) + ": wait needs a count";
                return false;
            }
            wait(w);
        } else if (op == "click") {
            int x = -1, y = -1;
            words >> x >> y;
            out += "move " + std::to_string(x) + " " + std::to_string(y) + "\ndown left\n";
            wait(1);
            out += "up left\n";
        } else if (op == "type" || op == "snap") {
            error = "line " + std::to_string(n) + ": '" + op + "' is not used in sessions";
            return false;
        } else {
            out += line + "\n";
        }
    }
    return true;
}

// FNV-1a over the frame's 256000 pixels, then its 768 colour components.
uint64_t frame_hash(const Pcx& p) {
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    for (uint8_t c : p.pixels) add(c);
    for (const auto& e : p.palette)
        for (uint8_t c : e) add(c);
    return h;
}

std::string hex(uint64_t h) {
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(h));
    return s;
}

struct Recorded {
    int frame;
    std::string hash;
};

std::vector<Recorded> read_hashes(const std::string& path) {
    std::vector<Recorded> v;
    std::istringstream in(read_file(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Recorded r{-1, ""};
        words >> r.frame >> r.hash;
        v.push_back(r);
    }
    return v;
}

class Sessions : public ::testing::TestWithParam<const char*> {};

TEST_P(Sessions, EveryFiftiethFrameAsRecorded) {
    const std::string name = GetParam();
    const std::string script = read_file(dir() + name + ".script");
    ASSERT_FALSE(script.empty()) << dir() + name + ".script";
    std::string expanded, error;
    std::vector<int> frames;
    ASSERT_TRUE(expand(script, expanded, frames, error)) << error;
    ASSERT_FALSE(frames.empty());

    const RunResult r = run_zelvora(kArgs, expanded, 600);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    std::vector<Recorded> seen;
    for (int f : frames) {
        const Pcx p = read_pcx(r.dir.file("f" + std::to_string(f) + ".pcx"));
        ASSERT_TRUE(p.ok) << "frame " << f << " was not written: the session ended early";
        ASSERT_EQ(p.width, 640);
        ASSERT_EQ(p.height, 400);
        seen.push_back({f, hex(frame_hash(p))});
    }

    const std::string hashes = dir() + name + ".hashes";
    if (std::getenv("ZV_RECORD_SESSIONS")) {
        std::ofstream out(hashes, std::ios::binary | std::ios::trunc);
        out << "# frame hash (FNV-1a of the 640x400 pixels and the 256 colours), every " << kEvery
            << "th frame of " << name << ".script at 80 frames per second\n";
        for (const Recorded& s : seen) out << s.frame << " " << s.hash << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << hashes;
        std::printf("recorded %zu frames of %s\n", seen.size(), name.c_str());
        return;
    }

    const std::vector<Recorded> want = read_hashes(hashes);
    ASSERT_FALSE(want.empty()) << hashes << " is missing: record it (see the top of this file)";
    ASSERT_EQ(want.size(), seen.size()) << "the session has another length than recorded";
    int differ = 0, first = -1;
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(want[i].frame, seen[i].frame) << hashes << " is not of this script";
        if (want[i].hash != seen[i].hash) {
            if (first < 0) first = seen[i].frame;
            ++differ;
        }
    }
    EXPECT_EQ(differ, 0) << differ << " of " << want.size() << " frames of " << name
                         << " differ from the recording, the first at frame " << first;
}

INSTANTIATE_TEST_SUITE_P(Recorded, Sessions,
                         ::testing::Values("menu_tutorial", "simulation_quiz", "tutorial_index"),
                         [](const auto& run) { return std::string(run.param); });

TEST(SessionScript, SnapshotsFallEveryFiftyFrames) {
    std::string out, error;
    std::vector<int> frames;
    ASSERT_TRUE(expand("press enter\nwait 70\nclick 10 20\nwait 29\n# note\nmove 1 2\nwait 1\n",
                       out, frames, error))
        << error;
    EXPECT_EQ(frames, (std::vector<int>{50, 100}));
    EXPECT_EQ(out, "press enter\nwait 50\nsnap f50.pcx\nwait 20\nmove 10 20\ndown left\nwait "
                   "1\nup left\nwait 29\nsnap f100.pcx\nmove 1 2\nwait 1\n");
    EXPECT_FALSE(expand("type 12\n", out, frames, error));
    EXPECT_EQ(error, "line 1: 'type' is not used in sessions");
}

} // namespace
