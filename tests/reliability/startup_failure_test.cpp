// Every start-up failure of the machine, not only those of the data files, ends with exit code
// 255 after the step's own message on the console, and gives one line on standard error that
// says what is missing, pointing at the machine rather than at a data file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace zv::rel {
namespace {

struct Failure {
    const char* name;
    std::vector<std::string> options;
    const char* console; // the step's message, as the program prints it
    const char* says;    // what the line on standard error must say
};

const Failure kFailures[] = {
    {"NoXms", {"--no-xms"}, "XMS driver not installed!", "XMS"},
    {"NoMouse", {"--no-mouse"}, "no mouse driver found!", "mouse"},
    {"TinyFarHeap", {"--far-heap-kb", "100"}, "not enough far heap!", "far heap"},
    {"XmsTooSmallForTheStore", {"--xms-kb", "100"}, "allocation failed! code [160]", "too small"},
    {"XmsTooSmallForThePictures", {"--xms-kb", "600"}, "error!", "too small"},
    {"FarHeapTooSmallForTheScreen",
     {"--far-heap-kb", "300"},
     "init 640x400 failed! possibly insufficient far heap.",
     "far heap"},
};

class StartupFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(StartupFailure, OneLineOnStandardErrorAndExit255) {
    const Failure f = GetParam();
    Folder cwd;
    ProcRequest req;
    req.cwd = cwd.path();
    req.args = {"--headless", "--script", "-", "--data", data_dir()};
    req.args.insert(req.args.end(), f.options.begin(), f.options.end());
    req.stdin_text = "press enter\nrelease enter\nwait 3\n";
    const ProcResult r = run_process(req);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.out.find(f.console), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(f.says), std::string::npos) << r.err;
    // A machine that lacks memory is not a damaged data file.
    EXPECT_EQ(r.err.find("data.vo:"), r.err.find("data.vo: entry")) << r.err;
    EXPECT_EQ(r.err.find("not found"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Each, StartupFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace zv::rel
