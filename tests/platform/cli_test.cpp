// The executable's front end, run as a process: help, command line errors, script errors and the
// missing display.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/support.h"

namespace {

using zv::test::run_zelvora;
using zv::test::run_zelvora_raw;

int lines(const std::string& s) {
    return int(std::count(s.begin(), s.end(), '\n'));
}

TEST(Cli, HelpListsOptionsAndSucceeds) {
    const auto r = run_zelvora_raw({"--help"});
    EXPECT_EQ(r.exit_code, 0);
    for (const char* o :
         {"--help", "--headless", "--script", "--record", "--fps", "--fullscreen", "--vesa",
          "--no-vesa", "--xms-kb", "--no-xms", "--no-mouse", "--far-heap-kb", "--data", "-x"})
        EXPECT_NE(r.out.find(o), std::string::npos) << o;
}

TEST(Cli, BadCommandLinesExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},       {"-X"},       {"--fps", "0"},
        {"--vesa", "two"}, {"--xms-kb"}, {"--headless", "--record", "r"},
    };
    for (const auto& c : cases) {
        const auto r = run_zelvora_raw(c);
        EXPECT_EQ(r.exit_code, 2) << c[0];
        EXPECT_EQ(r.err.rfind("zelvora: ", 0), 0u) << r.err;
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(Cli, ScriptErrorsNameTheLineAndExitWithTwo) {
    const auto r = run_zelvora({}, "# a session\npress enter\nwiat 5\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("line 3: unknown command 'wiat'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, ""); // refused before the program starts
}

TEST(Cli, NoDisplayIsOneLineAndExit255) {
    // Display variables unset, or set but empty (a desktop session's leftovers): either way
    // there is nothing to open a window on, and no display library may add its own complaints.
    const std::vector<std::vector<std::string>> envs = {
        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"},
    };
    for (const auto& env : envs) {
        const auto r = run_zelvora_raw({"--data", ZV_DATA_DIR}, env);
        EXPECT_EQ(r.exit_code, 255) << env[0];
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("zelvora: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("display"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
