// Every start-up failure that comes from the machine rather than from a data file (no XMS
// driver, no mouse driver, too little far heap, too little extended memory) ends the program
// with exit code 255, the step's own console text exactly as it has always been printed, and
// one line on standard error that says what the machine lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend.h"
#include "main.h"
#include "pc.h"
#include "support/fake_backend.h"
#include "support/support.h"

namespace {

using zv::test::run_zelvora;
using zv::test::RunResult;

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(StartupFailureLines, EachMachineShortageSaysWhatIsMissing) {
    const struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string console_tail;      // the end of standard output, as the program prints it
        std::vector<std::string> said; // words the standard error line must hold
    } cases[] = {
        {"no XMS driver",
         {"--no-xms"},
         "_xms_detect()      : XMS driver not installed!",
         {"XMS driver", "extended memory"}},
        {"no mouse driver",
         {"--no-mouse"},
         "_init_mouse()      : no mouse driver found!",
         {"mouse driver"}},
        {"far heap too small for the work buffers",
         {"--far-heap-kb", "100"},
         "_init_buffers()    : not enough far heap!",
         {"far heap", "work buffers", "bytes free"}},
        {"extended memory too small for the screen store",
         {"--xms-kb", "100"},
         "_xms_alloc()       : allocation failed! code [160]",
         {"extended memory pool is too small", "screen store", "0xA0"}},
        {"extended memory too small for the pictures",
         {"--xms-kb", "300"},
         "error!\n",
         {"extended memory pool is too small", "pictures", "0xA0"}},
        {"far heap too small for the virtual screen",
         {"--far-heap-kb", "200"},
         "init 640x400 failed! possibly insufficient far heap.",
         {"far heap", "virtual screen", "640x400"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run_zelvora(c.args, "press enter\nrelease enter\nwait 5\n", 60);
        EXPECT_EQ(r.exit_code, 255);
        // Standard output keeps the program's text; an open last line is ended at exit.
        std::string out = r.out;
        if (ends_with(out, "\n") && !ends_with(c.console_tail, "\n")) out.pop_back();
        EXPECT_TRUE(ends_with(out, c.console_tail)) << r.out;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(ends_with(r.err, "\n")) << r.err;
        for (const std::string& w : c.said) EXPECT_NE(r.err.find(w), std::string::npos) << r.err;
        // None of these is the fault of a data file: the line does not begin with one's name.
        for (const char* f : {"data.vo", "fonts.dat", "sphere.dat"})
            EXPECT_NE(r.err.rfind(f, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("not found"), std::string::npos) << r.err;
    }
}

// A learner without a terminal reads the line on the text console: on a row of its own, under
// the step's message, which stays as it was printed.
TEST(StartupFailureLines, TheTextConsoleShowsTheLineOnARowOfItsOwn) {
    const struct {
        const char* what;
        void (*configure)();
        const char* message;
        const char* line_begins;
    } cases[] = {
        {"no XMS driver", [] { zv::pc::config().xms_present = false; },
         "_xms_detect()      : XMS driver not installed!", "no XMS driver"},
        {"no mouse driver", [] { zv::pc::config().mouse_present = false; },
         "_init_mouse()      : no mouse driver found!", "no mouse driver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zv::reset_all();
        zv::pc::config() = zv::pc::Config{};
        c.configure();
        // The machine alone, its text console kept as every refresh shows it; the Enter
        // prompt's poll (never reached here) would end the run.
        zv::test::FakeBackend con;
        con.quit_at_prompt = true;
        zv::pc::set_backend(&con);
        char arg0[] = "zelvora";
        char* argv[] = {arg0, nullptr};
        const int result = zv::zelvora_main(1, argv);
        zv::pc::set_backend(nullptr);
        zv::pc::config() = zv::pc::Config{};
        zv::reset_all();
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(ends_with(con.console, c.message)) << con.console;
        EXPECT_EQ(std::count(con.errors.begin(), con.errors.end(), '\n'), 1) << con.errors;
        ASSERT_FALSE(con.cells.empty());
        int r = 0;
        while (r < 25 && con.row(r).find(c.message) == std::string::npos) r++;
        ASSERT_LT(r, 24) << "the message is not on the console";
        EXPECT_EQ(con.row(r), c.message);
        EXPECT_EQ(con.row(r + 1).rfind(c.line_begins, 0), 0u) << con.row(r + 1);
        EXPECT_EQ(con.row(r + 1) + "\n", con.errors);
    }
}

} // namespace
