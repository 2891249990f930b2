// How a script's lines are read: the same script with LF or CRLF line endings (blank lines,
// comments, `type`, `snap`) gives the same commands, from the list and from the line reader, and
// a `snap` file name never keeps the white space at its ends.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "escape.h"
#include "script.h"
#include "support/support.h"

namespace {

namespace pc = zv::pc;
using Op = pc::ScriptCommand::Op;

// One command as a tuple, so that lists compare and print whole.
using Cmd = std::tuple<Op, int, int64_t, int64_t, std::string>;

std::vector<Cmd> listed(const pc::Script& s) {
    std::vector<Cmd> v;
    for (const auto& c : s.commands) v.emplace_back(c.op, c.line, c.a, c.b, c.file);
    return v;
}

// The commands as the runner reads a loaded script, a line at a time.
std::vector<Cmd> read_back(const pc::Script& s) {
    std::vector<Cmd> v;
    pc::ScriptReader r(s);
    while (const pc::ScriptCommand* c = r.peek()) {
        v.emplace_back(c->op, c->line, c->a, c->b, c->file);
        r.skip();
    }
    return v;
}

std::string with_crlf(const std::string& lf) {
    std::string s;
    for (const char c : lf) {
        if (c == '\n') s += '\r';
        s += c;
    }
    return s;
}

const std::string kScript = "# a session written on another system\n"
                            "press enter\n"
                            "\n"
                            "release enter\n"
                            "   # an indented comment\n"
                            "  \t\n"
                            "wait 3\n"
                            "type ab 9\n"
                            "snap first.pcx\n"
                            "click 100 50\n"
                            "\tkey 0x44\n"
                            "snap last.pcx\n";

// The commands of kScript, written out by hand from the script language: set-1 make codes, and
// their break codes (make + 0x80), each `type` character held for a frame.
std::vector<Cmd> expected_commands() {
    std::vector<Cmd> v = {
        {Op::Key, 2, 0x1C, 0, ""},
        {Op::Key, 4, 0x9C, 0, ""},
        {Op::Wait, 7, 3, 0, ""},
    };
    for (const int make : {0x1E, 0x30, 0x39, 0x0A}) { // a, b, space, 9
        v.emplace_back(Op::Key, 8, make, 0, "");
        v.emplace_back(Op::Wait, 8, 1, 0, "");
        v.emplace_back(Op::Key, 8, make | 0x80, 0, "");
        v.emplace_back(Op::Wait, 8, 1, 0, "");
    }
    const std::vector<Cmd> rest = {
        {Op::Snap, 9, 0, 0, "first.pcx"}, {Op::Move, 10, 100, 50, ""}, {Op::Down, 10, 1, 0, ""},
        {Op::Wait, 10, 1, 0, ""},         {Op::Up, 10, 1, 0, ""},      {Op::Key, 11, 0x44, 0, ""},
        {Op::Snap, 12, 0, 0, "last.pcx"},
    };
    v.insert(v.end(), rest.begin(), rest.end());
    return v;
}

TEST(ScriptLines, CrlfEndingsGiveTheSameCommandsAsLf) {
    const std::string crlf = with_crlf(kScript);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"LF", kScript},
        {"CRLF", crlf},
        {"CRLF, the last line without its ending", crlf.substr(0, crlf.size() - 2)},
        {"CRLF, the last line ending in a lone CR", crlf.substr(0, crlf.size() - 1)},
        {"LF, the last line without its ending", kScript.substr(0, kScript.size() - 1)},
    };
    const std::vector<Cmd> want = expected_commands();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pc::Script list, loaded;
        std::string err;
        ASSERT_TRUE(pc::parse_script(c.text, list, err)) << err;
        EXPECT_EQ(listed(list), want);
        ASSERT_TRUE(pc::load_script(c.text, loaded, err)) << err;
        EXPECT_EQ(read_back(loaded), want);
    }
    // A CRLF script's error still names the line and quotes the word without the CR.
    pc::Script s;
    std::string err;
    EXPECT_FALSE(pc::parse_script("wait 1\r\n\r\nwiat 2\r\n", s, err));
    EXPECT_EQ(err, "line 3: unknown command 'wiat'");
    EXPECT_FALSE(pc::parse_script("wait 1\r\nwait x\r\n", s, err));
    EXPECT_EQ(err, "line 2: bad frame count 'x'");
}

TEST(ScriptLines, SnapNameKeepsNoWhiteSpaceAtItsEnds) {
    const struct {
        std::string line;
        std::string file;
    } cases[] = {
        {"snap a.pcx", "a.pcx"},
        {"snap    a.pcx", "a.pcx"},
        {"snap a.pcx   ", "a.pcx"},
        {"snap\ta.pcx\t", "a.pcx"},
        {"snap a.pcx \t \r", "a.pcx"}, // blanks before a CRLF ending
        {"snap a.pcx\r\r", "a.pcx"},   // a CRLF file converted to CRLF once more
        {"snap a.pcx\v\f", "a.pcx"},
        {"snap my shot.pcx", "my shot.pcx"},
        {"snap  my  shot .pcx \t", "my  shot .pcx"},
    };
    for (const auto& c : cases) {
        for (const std::string& ending : {std::string("\n"), std::string("\r\n")}) {
            pc::Script s;
            std::string err;
            ASSERT_TRUE(pc::parse_script(c.line + ending, s, err)) << c.line << ": " << err;
            ASSERT_EQ(s.commands.size(), 1u) << c.line;
            EXPECT_EQ(s.commands[0].op, Op::Snap);
            EXPECT_EQ(s.commands[0].file, c.file) << pc::printable(c.line);
        }
    }
    for (const char* blank : {"snap\n", "snap   \n", "snap \t \r\n", "snap\r\r\n"}) {
        pc::Script s;
        std::string err;
        EXPECT_FALSE(pc::parse_script(blank, s, err)) << pc::printable(blank);
        EXPECT_EQ(err, "line 1: 'snap' needs a file name");
    }
}

TEST(ScriptLines, ACrlfScriptRunsAsItsLfTwinAndItsSnapshotsTakeTheNamesMeant) {
    // Two frames of the first splash, snapped by the LF script and by its CRLF copy (which also
    // has blanks after one name): the same pictures under the names without the line's ends.
    const std::string lf = "press enter\nrelease enter\nwait 40\nsnap one.pcx\n\n"
                           "# later\nwait 30\nsnap two.pcx\n";
    std::string crlf = with_crlf(lf);
    crlf.insert(crlf.find("two.pcx") + 7, "  \t");
    const auto a = zv::test::run_zelvora({}, lf);
    const auto b = zv::test::run_zelvora({}, crlf);
    ASSERT_EQ(a.exit_code, 0) << a.err;
    ASSERT_EQ(b.exit_code, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    for (const char* name : {"one.pcx", "two.pcx"}) {
        const std::string pa = zv::test::read_file(a.dir.file(name));
        const std::string pb = zv::test::read_file(b.dir.file(name));
        ASSERT_FALSE(pa.empty()) << name;
        EXPECT_TRUE(pa == pb) << name;
    }
    EXPECT_TRUE(zv::test::read_file(b.dir.file("two.pcx  \t")).empty());
    EXPECT_TRUE(zv::test::read_file(b.dir.file("one.pcx\r")).empty());
    // The stars have moved between the two frames: the runs did not just snap one frame twice.
    EXPECT_FALSE(zv::test::read_file(a.dir.file("one.pcx")) ==
                 zv::test::read_file(a.dir.file("two.pcx")));
}

} // namespace
