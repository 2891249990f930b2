// The run every front end shares (run_program): what reaches the front end's parts, in which
// order, and the exit codes HACKING.md promises (0 normal end, 255 start-up failure, 2 bad
// command line or script).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "headless.h"
#include "pc.h"
#include "run.h"

namespace pc = zv::pc;

namespace {

// What the parts of a test front end saw.
struct Seen {
    // Each part of the run appends its name here, so comparing the whole list checks both which
    // parts ran and in which order.
    std::vector<std::string> steps;
    std::vector<std::string> program_argv;
    // Copied while main runs, not after the run, so it proves the configuration was set before the
    // program started.
    std::string exe_dir_at_main;
    // -1000 is none of the exit codes expected below, so a run that skips `ended` can't pass for
    // one that ended with 0.
    int ended_code = -1000;
    std::string ended_err;
};
// Global because fake_main is a plain function with no object to carry state. SetUp clears it for
// each test, and ExitCodes clears it again for each of its cases.
Seen seen;
int program_result = 0;

int fake_main(int argc, char** argv) {
    seen.steps.push_back("main");
    for (int i = 0; i < argc; ++i) seen.program_argv.push_back(argv[i]);
    seen.exe_dir_at_main = pc::config().exe_dir;
    return program_result;
}

// A front end whose parts log themselves in `seen`. With with_backend false, open_backend gives a
// reason and a null pointer, which the run must turn into a start-up failure.
pc::FrontEnd front_end(bool with_backend = true) {
    pc::FrontEnd f;
    f.program_main = fake_main;
    f.configure = [](pc::Config& c) {
        seen.steps.push_back("configure");
        c.exe_dir = "/opt/zv/bin";
    };
    // with_backend is captured by value: the lambda is called after front_end() has returned, when
    // a reference to the parameter would dangle.
    f.open_backend = [with_backend](const pc::Options&, pc::Script* script,
                                    std::string& error) -> std::unique_ptr<pc::Backend> {
        seen.steps.push_back(script ? "open headless" : "open live");
        if (!with_backend) {
            error = "no display here";
            return nullptr;
        }
        // Even the "live" opening hands out a headless backend with an empty script, so the test
        // needs no display.
        return std::make_unique<pc::HeadlessBackend>(pc::Script{}, 70);
    };
    f.program_ended = [](pc::Backend&, int, int&, std::string&, std::string&) {
        seen.steps.push_back("program ended");
    };
    f.before_close = [](pc::Backend&, int) { seen.steps.push_back("before close"); };
    f.ended = [](int code, const std::string&, const std::string& err) {
        seen.steps.push_back("ended");
        seen.ended_code = code;
        seen.ended_err = err;
        return code;
    };
    return f;
}

// The argv pointers point into this function's own copy of the strings, hence the loop by
// reference. The closing null pointer is not counted: {"zelvora", "-x"} gives three entries and an
// argc of 2.
int run(std::vector<std::string> args, const pc::FrontEnd& f) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return pc::run_program(int(argv.size() - 1), argv.data(), f);
}

class Run : public ::testing::Test {
  protected:
    void SetUp() override {
        seen = {};
        program_result = 0;
        pc::config() = pc::Config{};
    }
    void TearDown() override {
        pc::set_backend(nullptr);
        pc::config() = pc::Config{};
    }
};

TEST_F(Run, TheProgramRunsWithItsArgumentsBetweenTheFrontEndsParts) {
    EXPECT_EQ(run({"zelvora", "-x"}, front_end()), 0);
    const std::vector<std::string> order = {"configure",     "open live",    "main",
                                            "program ended", "before close", "ended"};
    EXPECT_EQ(seen.steps, order);
    EXPECT_EQ(seen.program_argv, (std::vector<std::string>{"zelvora", "-x"}));
    EXPECT_EQ(seen.exe_dir_at_main, "/opt/zv/bin"); // the front end's configuration is in place
    EXPECT_EQ(seen.ended_code, 0);
}

TEST_F(Run, ExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int result; // what the program's main returns
        bool backend;
        int code;
        const char* err; // the start of what went to standard error ("" for nothing)
    } cases[] = {
        {{"zelvora"}, 0, true, 0, ""},
        {{"zelvora"}, -1, true, 255, ""}, // a start-up failure
        {{"zelvora", "--no-such-option"}, 0, true, 2, "zelvora: "},
        {{"zelvora"}, 0, false, 255, "zelvora: no display here\n"},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not once per case, so the log of the case before has to be
        // cleared here.
        seen = {};
        program_result = c.result;
        EXPECT_EQ(run(c.args, front_end(c.backend)), c.code) << c.args.back();
        EXPECT_EQ(seen.ended_code, c.code);
        EXPECT_EQ(seen.ended_err.rfind(c.err, 0), 0u) << seen.ended_err;
        // back() on an empty string is undefined, so the closing newline is looked at only where a
        // message is expected.
        if (*c.err) {
            EXPECT_EQ(seen.ended_err.back(), '\n');
        }
    }
}

TEST_F(Run, WhatTheFrontEndRefusesEndsTheRunBeforeTheMachineIsSetUp) {
    pc::FrontEnd f = front_end();
    f.refuse = [](const pc::Options&) { return std::string("not here"); };
    EXPECT_EQ(run({"zelvora"}, f), 2);
    // Neither "configure" nor "open live" is logged: the refusal comes before both, yet `ended`
    // still gets the code and the message, with "zelvora: " and a newline put around the refusal's
    // text.
    EXPECT_EQ(seen.steps, (std::vector<std::string>{"ended"}));
    EXPECT_EQ(seen.ended_err, "zelvora: not here\n");
}

} // namespace
