// The executable's front end, run as a process: help, version, the program's own arguments,
// command line errors, script errors, the console's bytes and the missing display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/support.h"

namespace {

using zv::test::read_file;
using zv::test::run_zelvora;
using zv::test::run_zelvora_raw;
using zv::test::TempDir;

// Enter at the prompt, then a few frames of the first splash; the end of the script ends the run.
const char* kEnterAndAFewFrames = "press enter\nrelease enter\nwait 3\n";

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
        {"--bogus"},       {"--x"},      {"--fps", "0"},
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

TEST(Cli, ArgumentsThatAreNotOptionsReachTheProgram) {
    // Only a first program argument starting with -x forces the 640x480 mode; every other word
    // is the program's to ignore, so it starts in 640x400.
    const struct {
        std::vector<std::string> args;
        const char* mode_line;
    } cases[] = {
        {{"-X"}, "_init_640x400(): "},       {{"-y", "-x"}, "_init_640x400(): "},
        {{"-xyz"}, "_init_640x480(): "},     {{"-h"}, "_init_640x400(): "},
        {{"--", "-x"}, "_init_640x480(): "}, {{"word", "-x"}, "_init_640x400(): "},
        {{"-x", "-X"}, "_init_640x480(): "},
    };
    for (const auto& c : cases) {
        const auto r = run_zelvora(c.args, kEnterAndAFewFrames);
        EXPECT_EQ(r.exit_code, 0) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.args[0];
        EXPECT_NE(r.out.find(c.mode_line), std::string::npos) << c.args[0] << ":\n" << r.out;
        const bool forced = std::string(c.mode_line) == "_init_640x480(): ";
        EXPECT_EQ(r.out.find("\n * force compatibility mode (640x480 * \n") != std::string::npos,
                  forced)
            << c.args[0];
    }
}

TEST(Cli, WithoutVesaTheFourNulCharactersOfTheSignatureReachStandardOutput) {
    // "%c%c%c%c %d.%d\n" of a zeroed information block: four NULs, " 0.0", the line break, then
    // the next label on its own line.
    const auto r = run_zelvora({"--no-vesa"}, kEnterAndAFewFrames);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string want = std::string("_get_vesa_info()   : ") + std::string(4, '\0') +
                             " 0.0\n_xms_detect()      : version 3.0\n";
    EXPECT_EQ(r.out.compare(0, want.size(), want), 0) << r.out.substr(0, 80);
    // Below VESA 2 the program warns, then uses the 640x480 mode.
    EXPECT_NE(r.out.find("        VESA 2.0 recommended        \n"), std::string::npos);
    EXPECT_NE(r.out.find("_init_640x480(): "), std::string::npos);
}

TEST(Cli, TheLastConsoleLineEndsWithALineBreakAtExit) {
    // "_init_640x400(): " is the last text before graphics; at exit the shell prompt must not run
    // on after it.
    const auto r = run_zelvora({}, kEnterAndAFewFrames);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string tail = "\n--------[ tekan ENTER ]--------\n_init_640x400(): \n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    // A run that ends at the prompt already ended its line: nothing is added.
    const auto at_prompt = run_zelvora({}, "");
    const std::string prompt = "\n--------[ tekan ENTER ]--------\n";
    ASSERT_GE(at_prompt.out.size(), prompt.size());
    EXPECT_EQ(at_prompt.out.substr(at_prompt.out.size() - prompt.size()), prompt);
}

TEST(Cli, VersionNamesTheProgramAndTheCommitItWasBuiltFrom) {
    const auto r = run_zelvora_raw({"--version"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(std::string("zelvora ") + ZV_PROJECT_VERSION, 0), 0u) << r.out;
    EXPECT_EQ(lines(r.out), 1) << r.out;
    // In a git checkout the build knows its commit: the hash in the line is one git knows.
    const std::string git = "git -C '" + std::string(ZV_SOURCE_DIR) + "' ";
    if (std::system((git + "rev-parse --git-dir >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "not a git checkout: no commit to name";
    const size_t at = r.out.find(" (commit ");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string described = r.out.substr(at + 9, r.out.find(')', at) - at - 9);
    // "v1.0-3-gabc1234-dirty", or a bare "abc1234" without tags: the hash is the last hex word.
    if (described.size() > 6 && described.compare(described.size() - 6, 6, "-dirty") == 0)
        described.resize(described.size() - 6);
    const size_t g = described.rfind("-g");
    const std::string hash = g == std::string::npos ? described : described.substr(g + 2);
    ASSERT_GE(hash.size(), 4u) << r.out;
    EXPECT_EQ(std::system((git + "cat-file -e " + hash + "^{commit} 2>/dev/null").c_str()), 0)
        << hash;
}

TEST(Cli, HelpOrVersionIntoAFullOutputIsAFailure) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    for (const char* option : {"--help", "--version"}) {
        TempDir dir;
        const std::string err = dir.file("err");
        const std::string cmd =
            std::string("'") + ZV_BIN + "' " + option + " >/dev/full 2>'" + err + "'";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << option;
        EXPECT_EQ(WEXITSTATUS(status), 1) << option;
        const std::string e = read_file(err);
        EXPECT_EQ(e.rfind("zelvora: ", 0), 0u) << e;
        EXPECT_NE(e.find("No space left on device"), std::string::npos) << e;
    }
}

TEST(Cli, AScriptThatIsAFolderIsRefused) {
    TempDir dir;
    const auto r = run_zelvora_raw({"--headless", "--script", dir.path(), "--data", ZV_DATA_DIR});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, ""); // refused before the program starts
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("cannot read the script '" + dir.path() + "': it is a folder"),
              std::string::npos)
        << r.err;
    const auto missing = run_zelvora_raw({"--script", dir.file("none"), "--data", ZV_DATA_DIR});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
}

TEST(Cli, AScriptFromADeviceThatNeverEndsIsRefused) {
    const auto r = run_zelvora_raw({"--headless", "--script", "/dev/zero", "--data", ZV_DATA_DIR});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot read the script '/dev/zero': it is longer than 256 MiB"),
              std::string::npos)
        << r.err;
}

TEST(Cli, AScriptErrorShowsTheBytesOfABinaryLineEscaped) {
    const auto r = run_zelvora({}, std::string("wait 1\n\x01\x1b[2J\xff wait\n"));
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("line 2: unknown command '\\x01\\x1b[2J\\xff'"), std::string::npos)
        << r.err;
    for (const char c : r.err)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(static_cast<unsigned char>(c));

    // A file name that cannot be written is quoted the same way, with the reason.
    const auto snap =
        run_zelvora({}, "press enter\nrelease enter\nwait 2\nsnap no/such/\x1b\xff.pcx\n");
    EXPECT_EQ(snap.exit_code, 2);
    EXPECT_NE(snap.err.find("script line 4: cannot write 'no/such/\\x1b\\xff.pcx': No such file or "
                            "directory"),
              std::string::npos)
        << snap.err;
}

// Runs the program with `args` (standard input empty) and returns its peak resident memory in
// KiB, or -1 when it could not be started.
long peak_kib(const std::vector<std::string>& args, int& exit_code) {
    const auto r = run_zelvora_raw(args);
    exit_code = r.exit_code;
    return r.exit_code == 127 ? -1 : r.max_rss_kb;
}

TEST(Cli, ALongScriptTakesLittleMoreMemoryThanItsText) {
    // About 24 MB of valid commands, all of which run at the Enter prompt (one per poll; a
    // `wait 0` costs no frame), against a one-line script in the same build.
    TempDir dir;
    const std::string big = dir.file("big.script"), small = dir.file("small.script");
    {
        std::ofstream f(big, std::ios::binary);
        const std::string block = "wait 0\nkey 0\nmove 10 20\nmotion -3 4\ndown left\nup left\n"
                                  "clock 1000\n# a comment\nwait 0\n";
        for (int i = 0; i < 300000; ++i) f << block;
        std::ofstream(small, std::ios::binary) << "key 0\n";
    }
    const long size_kib = long(read_file(big).size() / 1024);
    int code_small = -1, code_big = -1;
    const long base = peak_kib({"--script", small, "--data", ZV_DATA_DIR}, code_small);
    const long peak = peak_kib({"--script", big, "--data", ZV_DATA_DIR}, code_big);
    ASSERT_GT(base, 0);
    ASSERT_GT(peak, 0);
    EXPECT_EQ(code_small, 0);
    EXPECT_EQ(code_big, 0);
    // The text once, with room for a second copy; a list of commands would take several times it.
    EXPECT_LT(peak - base, 2 * size_kib)
        << "script " << size_kib << " KiB, base " << base << " KiB, peak " << peak << " KiB";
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
