// Input scripts, the headless runner's timing of commands against frames, snapshots, the
// recorder and the command line.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <fstream>

#include "escape.h"
#include "headless.h"
#include "options.h"
#include "pc.h"
#include "recorder.h"
#include "script.h"
#include "support/support.h"

namespace pc = zv::pc;
using Op = pc::ScriptCommand::Op;

namespace {

// For scripts that must be valid. It uses EXPECT_TRUE because ASSERT_TRUE can't be used in a
// function that returns a value; a bad script is reported with its error and the test goes on.
pc::Script parse(const std::string& text) {
    pc::Script s;
    std::string err;
    EXPECT_TRUE(pc::parse_script(text, s, err)) << err;
    return s;
}

TEST(Script, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error_start;
    };
    const Case cases[] = {
        {"wait 1\nfrobnicate\n", "line 2: unknown command"},
        {"# comment\n\nwait x\n", "line 3: bad frame count"},
        {"wait -1\n", "line 1: bad frame count"},
        {"key 256\n", "line 1: bad key byte"},
        {"key 0x1g\n", "line 1: bad key byte"},
        {"press\n", "line 1: 'press' takes 1 argument"},
        {"press shift\n", "line 1: unknown key name"},
        {"release f13\n", "line 1: unknown key name"},
        {"move 10\n", "line 1: 'move' takes 2 arguments"},
        {"click 1 two\n", "line 1: bad position"},
        {"motion 40000 0\n", "line 1: bad motion"},
        {"down both\n", "line 1: unknown button"},
        {"snap\n", "line 1: 'snap' needs a file name"},
        {"clock -5\n", "line 1: bad time"},
        {"quit now\n", "line 1: 'quit' takes 0 arguments"},
        {"type a!\n", "line 1: no key types the character '!'"},
        {"\n\n\n   wait 2 3\n", "line 4: 'wait' takes 1 argument"},
    };
    for (const Case& c : cases) {
        pc::Script s;
        std::string err;
        EXPECT_FALSE(pc::parse_script(c.text, s, err)) << c.text;
        // rfind from position 0 can match at the start only, so this compares the beginning of the
        // message and leaves its tail open.
        EXPECT_EQ(err.rfind(c.error_start, 0), 0u) << c.text << " -> " << err;
    }
}

TEST(Script, ANulByteIsRefusedNeverCutOffTheWord) {
    // A word is read whole: a NUL byte in it must not end a number early (making "1\0" + "00"
    // a 1) nor a file name (making the snapshot's name another file's).
    using namespace std::string_literals;
    // The text is a std::string because a C string would end at the NUL byte under test; the s
    // suffix on the literals keeps the bytes after it.
    struct Case {
        std::string text;
        std::string error;
    };
    // The first text is joined from two pieces, since "\000" in one literal would be read as a
    // single octal escape. In its message \x00 is the escaped NUL and the 00 after it are the two
    // digits of the word.
    const Case cases[] = {
        {"wait 1\0"s + "00\n", "line 1: bad frame count '1\\x0000'"},
        {"wait 2\nkey 0x1\0\n"s, "line 2: bad key byte '0x1\\x00' (0..255 or 0x00..0xff)"},
        {"move 10\0 20\n"s, "line 1: bad position '10\\x00 20'"},
        {"clock 5\0\n"s, "line 1: bad time '5\\x00'"},
        {"snap a.pcx\0/../b.pcx\n"s,
         "line 1: bad file name 'a.pcx\\x00/../b.pcx' (no file name holds a NUL byte)"},
    };
    for (const Case& c : cases) {
        pc::Script s;
        std::string err;
        EXPECT_FALSE(pc::parse_script(c.text, s, err)) << pc::printable(c.text);
        EXPECT_EQ(err, c.error) << pc::printable(c.text);
        // The loader has to refuse the same text with the same message as the parser, or a script
        // could pass one way in and fail the other.
        EXPECT_FALSE(pc::load_script(c.text, s, err)) << pc::printable(c.text);
        EXPECT_EQ(err, c.error) << pc::printable(c.text);
    }
}

// A release is the make code with 0x80 added: f10 is 0x44 down and 0xC4 up. Extended keys send
// 0xE0 first and only the second byte changes, so "release right" is 0xE0, then 0x4D + 0x80 =
// 0xCD. `key` passes its number on as it is, in hex or decimal.
TEST(Script, KeysExpandToSetOneBytes) {
    struct Case {
        const char* line;
        std::vector<int64_t> bytes;
    };
    const Case cases[] = {
        {"press esc", {0x01}},
        {"release esc", {0x81}},
        {"press enter", {0x1C}},
        {"press kpenter", {0xE0, 0x1C}},
        {"release kpenter", {0xE0, 0x9C}},
        {"press up", {0xE0, 0x48}},
        {"release right", {0xE0, 0xCD}},
        {"press f10", {0x44}},
        {"release f10", {0xC4}},
        {"press f", {0x21}},
        {"press 0", {0x0B}},
        {"press period", {0x34}},
        {"press backspace", {0x0E}},
        {"press space", {0x39}},
        {"key 0xC4", {0xC4}},
        {"key 28", {28}},
    };
    for (const Case& c : cases) {
        const pc::Script s = parse(c.line);
        // One command per byte, so "press kpenter" makes two. This stops the test on a wrong
        // count, before the loop could index past the end of the list.
        ASSERT_EQ(s.commands.size(), c.bytes.size()) << c.line;
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            EXPECT_EQ(s.commands[i].op, Op::Key) << c.line;
            EXPECT_EQ(s.commands[i].a, c.bytes[i]) << c.line;
        }
    }
}

// A typed character becomes four commands: make code, a frame, break code, a frame. The frames
// between keep a program that looks at the keyboard once a frame from missing the key. A click
// becomes a move, then the left button down, a frame, and up.
TEST(Script, TypeAndClickExpand) {
    const pc::Script s = parse("type 9.8\nclick 100 50\n");
    const std::vector<std::pair<Op, int64_t>> want = {
        {Op::Key, 0x0A}, {Op::Wait, 1}, {Op::Key, 0x8A}, {Op::Wait, 1}, // 9
        {Op::Key, 0x34}, {Op::Wait, 1}, {Op::Key, 0xB4}, {Op::Wait, 1}, // .
        {Op::Key, 0x09}, {Op::Wait, 1}, {Op::Key, 0x89}, {Op::Wait, 1}, // 8
        {Op::Move, 100}, {Op::Down, 1}, {Op::Wait, 1},   {Op::Up, 1},
    };
    ASSERT_EQ(s.commands.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(s.commands[i].op, want[i].first) << i;
        EXPECT_EQ(s.commands[i].a, want[i].second) << i;
        EXPECT_EQ(s.commands[i].line, i < 12 ? 1 : 2) << i;
    }
    // The table above holds just the first operand, so the click's y is checked here, on the Move
    // at index 12.
    EXPECT_EQ(s.commands[12].b, 50);
}

// ---------------------------------------------------------------------------------------------
// The runner, driven as the program would drive the machine.

std::vector<std::string> g_errors;
// The error handler for the backends below. It is a plain function, so the messages go to a global
// that the tests clear before they count on it.
void collect(const std::string& m) {
    g_errors.push_back(m);
}

class Runner : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::config() = pc::Config{};
        pc::reset();
        g_errors.clear();
    }
    // The backend is detached before it is destroyed: set_backend() was given a raw pointer, which
    // would dangle if the order were turned round.
    void TearDown() override {
        pc::set_backend(nullptr);
        backend_.reset();
        pc::reset();
    }
    // Parses the script, makes a backend that runs it and attaches that to the machine. Errors go
    // to collect() and console output is kept for captured(). The reference returned is good until
    // the next start() or TearDown().
    pc::HeadlessBackend& start(const std::string& text, int fps = 70) {
        backend_ = std::make_unique<pc::HeadlessBackend>(parse(text), fps);
        backend_->set_error_handler(&collect);
        backend_->capture_output(true);
        pc::set_backend(backend_.get());
        return *backend_;
    }
    // Mouse function 3 of INT 33h, whose BX holds the buttons: bit 0 for the left, bit 1 for the
    // right, so 2 means the right one alone.
    static uint16_t buttons() {
        pc::MouseRegs r;
        r.ax = 3;
        pc::int33(r);
        return r.bx;
    }
    // Mouse function 0Bh, which gives the motion since it was last asked and starts counting
    // again. CX and DX are signed 16-bit counts: without the casts a motion of -4 would read as
    // 65532.
    static std::pair<int, int> motion() {
        pc::MouseRegs r;
        r.ax = 0x0B;
        pc::int33(r);
        return {int16_t(r.cx), int16_t(r.dx)};
    }
    std::unique_ptr<pc::HeadlessBackend> backend_;
};

TEST_F(Runner, PollsRunOneCommandEachThenWaitsCountPresents) {
    start("press enter\nrelease enter\nwait 3\npress esc\n");
    pc::idle_poll();
    EXPECT_EQ(pc::inp(0x60), 0x1C); // a polling loop sees the make code before the break
    pc::vertical_retrace(); // the first frame runs the release left over and is the wait's first
    EXPECT_EQ(pc::inp(0x60), 0x9C);
    pc::vertical_retrace();
    // The second of the three presents: no command runs, so the keyboard port still shows the last
    // byte.
    EXPECT_EQ(pc::inp(0x60), 0x9C);
    EXPECT_FALSE(pc::quit_requested());
    pc::vertical_retrace(); // the third present of the wait: the key follows at once
    EXPECT_EQ(pc::inp(0x60), 0x01);
    EXPECT_TRUE(pc::quit_requested()); // and the script has ended
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(Runner, WaitWhilePollingIsAnError) {
    start("key 5\n\nwait 2\npress enter\n");
    pc::idle_poll();
    EXPECT_TRUE(g_errors.empty());
    pc::idle_poll();
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(g_errors[0].rfind("script line 3: ", 0), 0u) << g_errors[0];
    EXPECT_TRUE(pc::quit_requested());
}

TEST_F(Runner, PollingDuringAnUnfinishedWaitIsAnError) {
    start("wait 5\nkey 1\n");
    pc::vertical_retrace();
    pc::idle_poll();
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_EQ(g_errors[0].rfind("script line 1: ", 0), 0u) << g_errors[0];
}

// Nothing before the last line waits, so one present runs the whole script. The pointer starts at
// the centre, 320,200, and `move` reports the way from where it was: to 330,190 is +10,-10.
// 1000,-50 is held at 639,0, which adds +309,-190, and `motion` adds -5,+3.
TEST_F(Runner, MouseMovesFromCentreAndHeldOnScreen) {
    start("move 330 190\nmove 1000 -50\nmotion -5 3\ndown left\ndown right\nup left\nwait 1\n");
    pc::vertical_retrace();
    EXPECT_EQ(motion(), std::make_pair(10 + 309 - 5, -10 - 190 + 3));
    // Left and right went down and left came up again, which leaves the right button's bit.
    EXPECT_EQ(buttons(), 2);
}

TEST_F(Runner, SimulatedClockAndClockCommand) {
    auto& b = start("wait 20\nclock 1000000123\nwait 5\n", 10);
    // The simulated clock starts at a fixed time, on a whole minute, so runs don't depend on the
    // day they are made and the seconds below can be worked out.
    EXPECT_EQ(pc::unix_time(), 946684800);
    for (int i = 0; i < 19; ++i) pc::vertical_retrace();
    EXPECT_EQ(pc::dos_get_time().second, 1); // 19 frames at 10 per second
    // The 20th present ends the wait, and the `clock` behind it runs within the same present.
    pc::vertical_retrace();
    EXPECT_EQ(pc::unix_time(), 1000000123);
    // 1000000123 is 43 seconds past a whole minute.
    EXPECT_EQ(pc::dos_get_time().second, 1000000123 % 60);
    for (int i = 0; i < 4; ++i) pc::vertical_retrace();
    EXPECT_EQ(pc::unix_time(), 1000000123); // no longer advances by itself
    EXPECT_EQ(b.presents(), 24);
}

TEST_F(Runner, ConsoleOutputAndDelays) {
    auto& b = start("wait 1\nkey 7\nkey 8\nwait 1\n");
    pc::con_printf("_init_mouse()      : %s", "found\n");
    EXPECT_EQ(b.captured(), "_init_mouse()      : found\n");
    pc::vertical_retrace();
    // One present ends the first wait and runs both keys up to the next wait, so the port shows
    // the later byte, 8.
    EXPECT_EQ(pc::inp(0x60), 8);
    pc::delay(10);
    // The delay leaves the last wait unfinished, so the script has not come to its end.
    EXPECT_FALSE(pc::quit_requested());
}

TEST_F(Runner, SnapWritesTheLastFrameOfThe480LineMode) {
    zv::test::TempDir d;
    const std::string file = d.file("shot.pcx");
    start("snap " + file + "\n");
    pc::idle_poll();
    ASSERT_EQ(g_errors.size(), 1u); // nothing has been presented yet
    EXPECT_NE(g_errors[0].find("line 1"), std::string::npos);

    // The second script presents a frame first, so its snap has a picture to write. g_errors is
    // not cleared in between, which is why the count must still be 1 at the end.
    start("wait 1\nsnap " + file + "\n");
    // Mode 101h is 640x480 in 256 colours. The 400-line picture sits in its middle, on display
    // rows 40 to 439.
    pc::vesa_set_mode(0x101);
    // The window shows the first 64 KB of the frame. The last byte touched, row 41 column 3, is at
    // 41 * 640 + 3 = 26243, so no bank has to be switched.
    uint8_t* v = pc::far_ptr(pc::kVideoWindow, 65536);
    v[40 * 640] = 0xC0; // display row 40 is virtual row 0
    v[40 * 640 + 639] = 0xFF;
    v[39 * 640] = 5; // above the virtual screen
    v[41 * 640 + 3] = 0x12;
    // The palette is set through the VGA ports: the colour's index to 3C8h, then red, green and
    // blue to 3C9h, from 0 to 63 each. The file holds them times four: 63, 1, 0 become 252, 4, 0.
    pc::outp(0x3C8, 0xC0);
    pc::outp(0x3C9, 63);
    pc::outp(0x3C9, 1);
    pc::outp(0x3C9, 0);
    pc::vertical_retrace();
    v[41 * 640 + 3] = 0x13; // drawn after the present: not in the snapshot
    const std::string raw = zv::test::read_file(file);
    // The header takes 128 bytes, the 640 * 400 = 256000 pixels a byte each, and the palette 1 +
    // 768. In PCX a byte of 0xC0 or more starts a run, so the two pixels 0xC0 and 0xFF need a run
    // byte in front, hence the 2.
    EXPECT_EQ(raw.size(), 128u + 256000u + 2u + 769u); // two pixels of 0xC0 and more
    ASSERT_GE(raw.size(), 132u);
    EXPECT_EQ(uint8_t(raw[0]), 10);
    EXPECT_EQ(uint8_t(raw[1]), 5);
    // 0xC1 is a run of one and the next byte its value, 0xC0. Written bare, that pixel would be
    // taken for a run length.
    EXPECT_EQ(uint8_t(raw[128]), 0xC1);
    EXPECT_EQ(uint8_t(raw[129]), 0xC0);
    const zv::test::Pcx p = zv::test::read_pcx(file);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 400);
    // Display row 40 has become row 0 of the picture. The 5 drawn on row 39 is outside it, and the
    // 0x13 drawn after the present must not have replaced 0x12.
    EXPECT_EQ(p.at(0, 0), 0xC0);
    EXPECT_EQ(p.at(639, 0), 0xFF);
    EXPECT_EQ(p.at(3, 1), 0x12);
    EXPECT_EQ(p.at(1, 0), 0);
    EXPECT_EQ(p.colour(0, 0), (std::array<uint8_t, 3>{252, 4, 0}));
    EXPECT_TRUE(g_errors.size() == 1u);
}

TEST_F(Runner, QuitCommand) {
    start("quit\nwait 100\n");
    // Attaching the script runs nothing; its first command waits for a poll or a present. The
    // `quit` then ends the run at once, with the 100 frames behind it left unplayed.
    EXPECT_FALSE(pc::quit_requested());
    pc::vertical_retrace();
    EXPECT_TRUE(pc::quit_requested());
}

// ---------------------------------------------------------------------------------------------
// The recorder writes what the runner replays.

TEST(Recorder, WritesAReplayableSession) {
    zv::test::TempDir d;
    const std::string file = d.file("session.txt");
    {
        // The inner block ends the recorder's life before the file is read: its destructor
        // finishes the recording, which is where the last wait and the `quit` have to be in the
        // file.
        pc::Recorder r;
        ASSERT_TRUE(r.open(file));
        // Times are in microseconds and the script's clock in whole seconds, so the quarter second
        // is dropped. The later reading at .900000 falls in the same second and adds no line.
        r.clock_read(1700000000'250000);
        r.key(0x1C);
        r.frame_presented();
        r.frame_presented();
        r.clock_read(1700000000'900000); // same second: nothing
        r.motion(3, -4);
        // No motion at all gives no command, as the expected list shows.
        r.motion(0, 0);
        r.buttons(1);
        r.frame_presented();
        // buttons() takes the whole state, not a change. From 1 to 2 the left button has come up
        // and the right gone down, which the recording has to say as `up` and then `down`.
        r.buttons(2);
        r.clock_read(1700000001'000000);
        r.frame_presented();
    }
    const std::string text = zv::test::read_file(file);
    pc::Script s;
    std::string err;
    ASSERT_TRUE(pc::parse_script(text, s, err)) << err;
    // Presents in a row are joined into one wait, so the first two give Wait 2. Input recorded
    // between presents comes before the wait that follows it, which puts it in the same frame on
    // replay.
    const std::vector<std::tuple<Op, int64_t, int64_t>> want = {
        {Op::Clock, 1700000000, 0}, {Op::Key, 0x1C, 0}, {Op::Wait, 2, 0}, {Op::Motion, 3, -4},
        {Op::Down, 1, 0},           {Op::Wait, 1, 0},   {Op::Up, 1, 0},   {Op::Down, 2, 0},
        {Op::Clock, 1700000001, 0}, {Op::Wait, 1, 0},   {Op::Quit, 0, 0},
    };
    ASSERT_EQ(s.commands.size(), want.size()) << text;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(s.commands[i].op, std::get<0>(want[i])) << i << "\n" << text;
        EXPECT_EQ(s.commands[i].a, std::get<1>(want[i])) << i;
        EXPECT_EQ(s.commands[i].b, std::get<2>(want[i])) << i;
    }
}

TEST(Recorder, ALostRecordingIsNamedAndReported) {
    // A file that may grow to 200 bytes only, in a child process: the recording outgrows it in
    // the middle of the session, as on a disk that fills up.
    zv::test::TempDir d;
    const std::string file = d.file("session.script"), err = d.file("err");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child carries the size limit, so the test program itself keeps writing freely. It
    // reports through exit codes, a different one for each step that can go wrong, and leaves by
    // _exit() so that none of the parent's clean-up, such as removing the folder, runs twice.
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        struct rlimit lim {
            200, 200
        };
        // The limit counts for any file this process writes, stderr's file too, so the message
        // itself must stay within 200 bytes.
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(10);
        if (!std::freopen(err.c_str(), "w", stderr)) ::_exit(11);
        bool ok = true;
        {
            pc::Recorder r;
            if (!r.open(file)) ::_exit(12);
            // recording_failed() speaks for the whole process, so it is checked to be false first;
            // otherwise the true at the end would prove nothing.
            if (pc::recording_failed()) ::_exit(13);
            // Each turn adds a key and a frame. The recording passes the limit early on, and the
            // many calls after that must not report the failure again.
            for (int i = 0; i < 100; ++i) {
                r.key(uint8_t(i));
                r.frame_presented();
            }
            ok = r.close();
            if (!r.failed()) ::_exit(14);
        }
        // _exit() does not flush the C streams, so the message is pushed out by hand. The recorder
        // is gone by now, so anything its destructor printed would be counted as well.
        std::fflush(stderr);
        ::_exit(!ok && pc::recording_failed() ? 0 : 15);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // The status holds an exit code only if the child ended by itself, which is why that is
    // asserted first.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string e = zv::test::read_file(err);
    // One line, at the first failure, naming the file and the reason.
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    EXPECT_EQ(e, "zelvora: the recording '" + file + "' could not be written: File too large\n");
    EXPECT_LE(zv::test::read_file(file).size(), 200u);

    // A file that takes nothing is refused at once, for the caller to report.
    if (::access("/dev/full", W_OK) == 0) {
        pc::Recorder full;
        EXPECT_FALSE(full.open("/dev/full"));
        // After a refusal the recorder is left closed, so the caller can ask it whether there is a
        // recording.
        EXPECT_FALSE(full.is_open());
    }

    // A recording that was written completely closes with success.
    pc::Recorder fine;
    // The size limit and the failure noted by recording_failed() belonged to the child, so this
    // recorder starts afresh.
    ASSERT_TRUE(fine.open(d.file("fine.script")));
    fine.key(0x1C);
    EXPECT_TRUE(fine.close());
    EXPECT_FALSE(fine.failed());
}

// ---------------------------------------------------------------------------------------------
// A loaded script runs line by line; it must give the machine exactly what its list of commands
// gives.

// What the machine saw at each present and poll: the keyboard byte, the buttons, the motion.
std::vector<std::array<int, 4>> trace(pc::Script script) {
    // The whole machine is put back first, so that two traces differ only by the script they were
    // given.
    pc::config() = pc::Config{};
    pc::reset();
    std::vector<std::array<int, 4>> t;
    {
        pc::HeadlessBackend b(std::move(script), 70);
        b.set_error_handler(&collect);
        b.capture_output(true);
        pc::set_backend(&b);
        pc::MouseRegs reset;
        pc::int33(reset);
        // Three polls use up the three commands before the script's first wait: the key, the
        // motion and the move.
        for (int i = 0; i < 3; ++i) {
            pc::idle_poll(); // the first commands, one per poll, as at the Enter prompt
            t.push_back({pc::inp(0x60), 0, 0, 0});
        }
        // The 40 is there for a script that fails to end. The one traced waits 2 + 6 + 1 + 1 + 3 =
        // 13 frames, the 6 being two for each of three typed characters.
        for (int i = 0; i < 40 && !pc::quit_requested(); ++i) {
            pc::vertical_retrace();
            pc::MouseRegs st, mv;
            st.ax = 3;
            mv.ax = 0x0B;
            pc::int33(st);
            pc::int33(mv);
            t.push_back({pc::inp(0x60), st.bx, int16_t(mv.cx), int16_t(mv.dx)});
        }
        // The last entry says whether the script ended and after how many presents, so two runs
        // that show the same input but stop at different frames still differ.
        t.push_back({pc::quit_requested() ? 1 : 0, int(b.presents()), 0, 0});
        // Detached while the backend still exists, as it is destroyed at the end of this block.
        pc::set_backend(nullptr);
    }
    pc::reset();
    return t;
}

TEST(Script, ALoadedScriptRunsAsItsListOfCommands) {
    // The text mixes what could set the two ways apart: a CRLF ending, a blank line, indents, a
    // wait of 0, and lines that expand to several commands (`type` to twelve, `click` to four, an
    // extended key to two).
    const std::string text = "# warm-up\r\nkey 5\n\nmotion 3 -2\nmove 100 100\nwait 0\nwait 2\n"
                             "type 9.8\n  press kpenter\n\trelease kpenter\nclick 400 300\n"
                             "down right\nwait 1\nup right\nwait 3\nkey 0x44\n";
    const pc::Script list = parse(text);
    pc::Script loaded;
    std::string err;
    ASSERT_TRUE(pc::load_script(text, loaded, err)) << err;
    EXPECT_TRUE(loaded.commands.empty()); // no list is made
    // This test has no fixture to clear the errors, and trace() adds to the same list.
    g_errors.clear();
    const auto a = trace(list), b = trace(loaded);
    EXPECT_TRUE(g_errors.empty());
    EXPECT_EQ(a, b);
    // The trace is not trivial: the type's keys and the click reached the machine.
    bool saw_nine = false, saw_left = false;
    // 0x0A is the make code of 9. A button state of 1 can only come from the click, since `down
    // right` shows as 2.
    for (const auto& e : a) {
        saw_nine |= e[0] == 0x0A;
        saw_left |= e[1] == 1;
    }
    EXPECT_TRUE(saw_nine && saw_left);

    // The same errors as the parser, and nothing kept.
    for (const char* bad : {"wait 1\nwiat 2\n", "type a!\n", "key 300\n"}) {
        pc::Script s1, s2;
        std::string e1, e2;
        EXPECT_FALSE(pc::parse_script(bad, s1, e1));
        EXPECT_FALSE(pc::load_script(bad, s2, e2));
        EXPECT_EQ(e1, e2);
        EXPECT_TRUE(s2.text.empty());
    }
}

TEST(Script, PrintableEscapesEveryByteThatIsNotPlainText) {
    // A backslash is doubled so that an escape can't be confused with text that was already
    // spelled that way. The NUL case gives its length, or the string would end after the a.
    const struct {
        std::string in, out;
    } cases[] = {
        {"wait 1", "wait 1"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J", "\\x1b[2J"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"tab\there", "tab\\x09here"},
        {"back\\slash", "back\\\\slash"},
        {"\x7f", "\\x7f"},
    };
    for (const auto& c : cases) EXPECT_EQ(pc::printable(c.in), c.out) << c.out;
}

// ---------------------------------------------------------------------------------------------
// Command line

bool parse_args(std::vector<const char*> args, pc::Options& o, std::string& err) {
    // Puts the program's name in front, as parse_options() takes an argv whose first entry is not
    // an option.
    args.insert(args.begin(), "zelvora");
    return pc::parse_options(int(args.size()), args.data(), o, err);
}

// Unlike printable(), which escapes the bytes 0xff and 0xfe one by one, this keeps whole UTF-8
// letters, so a path with accents stays readable. A byte that is no part of a valid letter is
// still escaped.
TEST(Script, ShownPathWritesOutControlsAndBrokenUtf8AndKeepsTheRest) {
    const std::string deep(300, 'd');
    // "\x9b" and "2J" are separate literals because a hex escape takes in all the hex digits that
    // follow, and the 2 would be one. The last three cases are '/' spelled in two bytes, U+D800
    // and U+110000.
    const struct {
        std::string in, out;
    } cases[] = {
        {"/home/guru/Pelajaran 1/snap.pcx", "/home/guru/Pelajaran 1/snap.pcx"},
        {"/tmp/" + deep, "/tmp/" + deep}, // whole, however long
        {"a\nb", "a\\x0ab"},
        {"\x1b]0;t\x07", "\\x1b]0;t\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x7f", "\\x7f"},
        {"back\\slash", "back\\\\slash"},
        // UTF-8 letters stay: e acute (2 bytes), the euro sign (3), an emoji (4).
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        // U+009B, the one-character CSI of the C1 controls, in UTF-8.
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b"
         "2J"},
        // Not UTF-8: a stray continuation byte, a cut sequence, an overlong '/', a surrogate,
        // a value past U+10FFFF.
        {"\x80", "\\x80"},
        {"x\xc3", "x\\xc3"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(pc::shown_path(c.in), c.out) << pc::printable(c.in);
}

TEST(Options, GoodCommandLines) {
    pc::Options o;
    std::string err;
    // Values are given both ways, after a space and after an equals sign, and the program's own
    // words stand between the options to show that they are picked out without upsetting what
    // follows.
    ASSERT_TRUE(parse_args({"--vesa", "1.2", "--xms-kb=300", "--no-mouse", "--far-heap-kb", "100",
                            "--fps", "35", "--data", "/d", "-xyz", "word", "--script", "s.txt"},
                           o, err))
        << err;
    EXPECT_EQ(o.machine.vesa_major, 1);
    EXPECT_EQ(o.machine.vesa_minor, 2);
    EXPECT_EQ(o.machine.xms_kb, 300u);
    EXPECT_FALSE(o.machine.mouse_present);
    EXPECT_TRUE(o.machine.xms_present);
    EXPECT_EQ(o.machine.far_heap_kb, 100u);
    EXPECT_EQ(o.fps, 35);
    EXPECT_EQ(o.machine.data_dir, "/d");
    // --headless was not given: naming a script is enough to run without a display.
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.program_args, (std::vector<std::string>{"zelvora", "-xyz", "word"}));

    // A fresh set of options, so that what is not given shows its default, such as 70 frames per
    // second.
    pc::Options w;
    ASSERT_TRUE(parse_args({"--no-xms", "--no-vesa", "--fullscreen", "--record=s.txt"}, w, err))
        << err;
    EXPECT_FALSE(w.machine.xms_present);
    EXPECT_FALSE(w.machine.vesa_present);
    EXPECT_TRUE(w.fullscreen);
    // Recording needs a live session, so --record leaves headless off; the two together are
    // refused in the next test.
    EXPECT_FALSE(w.headless);
    EXPECT_EQ(w.record, "s.txt");
    EXPECT_EQ(w.fps, 70);
    EXPECT_EQ(w.program_args, (std::vector<std::string>{"zelvora"}));
}

TEST(Options, BadCommandLines) {
    // Two dashes make a word ours, so --x is an error where -x would go to the program. The rest
    // are a value left out, out of range, not a plain number or empty, a value given to --help,
    // and two options that exclude each other.
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},
        {"--x"},
        {"--bogus=1"},
        {"--fps"},
        {"--fps", "0"},
        {"--fps", "1e3"},
        {"--vesa", "2"},
        {"--vesa", "2.x"},
        {"--vesa", "256.0"},
        {"--xms-kb", "-1"},
        {"--far-heap-kb", "901"},
        {"--help=yes"},
        {"--headless", "--record", "r.txt"},
        {"--data", ""},
    };
    for (const auto& c : cases) {
        pc::Options o;
        std::string err;
        EXPECT_FALSE(parse_args(c, o, err)) << c[0];
        EXPECT_FALSE(err.empty());
    }
}

// One dash, a lone dash, an empty word and a plain word go to the program. The first -- ends our
// options and is dropped; whatever follows is passed on unread, a second -- included.
TEST(Options, ArgumentsThatAreNotOursGoToTheProgramInOrder) {
    const struct {
        std::vector<const char*> args;
        std::vector<std::string> program; // after argv[0]
    } cases[] = {
        {{"-X"}, {"-X"}},
        {{"-y", "-x"}, {"-y", "-x"}},
        {{"-xyz", "--fps", "35", "word"}, {"-xyz", "word"}},
        {{"-h"}, {"-h"}},
        {{"-"}, {"-"}},
        {{""}, {""}},
        {{"--no-mouse", "--", "--fps", "-x"}, {"--fps", "-x"}},
        {{"--", "--"}, {"--"}},
    };
    for (const auto& c : cases) {
        pc::Options o;
        std::string err;
        ASSERT_TRUE(parse_args(c.args, o, err)) << c.args[0] << ": " << err;
        std::vector<std::string> want = {"zelvora"};
        want.insert(want.end(), c.program.begin(), c.program.end());
        EXPECT_EQ(o.program_args, want) << c.args[0];
        // Just one case has --fps as its second word, with 35 after it. Where --fps stands behind
        // -- it belongs to the program, and ours stays at 70. The size is tested first, so that
        // the short lists are not read past their end.
        EXPECT_EQ(o.fps, c.args.size() > 2 && std::string(c.args[1]) == "--fps" ? 35 : 70);
    }
}

TEST(Options, HelpListsEveryOptionWithItsDefault) {
    const std::string help = pc::usage_text();
    // The line of an option in the help, from its name to the end of that line.
    auto line_of = [&help](const std::string& name) {
        // The two spaces in front and the space behind make this match an option's own line, not a
        // mention in another's text or a longer name. The match starts at the newline before the
        // line, so the text begins at at + 1 and the search for its end does too.
        const size_t at = help.find("\n  " + name + " ");
        if (at == std::string::npos) return std::string();
        const size_t end = help.find('\n', at + 1);
        return help.substr(at + 1, end - at - 1);
    };
    const struct {
        const char* option;
        const char* default_text; // nullptr: no default to state
    } options[] = {
        {"--help", nullptr},       {"--version", nullptr},  {"--headless", nullptr},
        {"--script", nullptr},     {"--record", nullptr},   {"--fps", "70"},
        {"--fullscreen", nullptr}, {"--scale", "sharp"},    {"--aspect", "4:3"},
        {"--vesa", "2.0"},         {"--no-vesa", nullptr},  {"--xms-kb", "16384"},
        {"--no-xms", nullptr},     {"--no-mouse", nullptr}, {"--far-heap-kb", "600"},
        {"--data", nullptr},
    };
    for (const auto& o : options) {
        const std::string line = line_of(o.option);
        EXPECT_FALSE(line.empty()) << o.option << " is missing from:\n" << help;
        // Options with nothing to state are only checked to be listed.
        if (!o.default_text) continue;
        // The default may close a continuation line: look up to the next option.
        const size_t at = help.find(line);
        // After the last option there is no next one: find() then gives npos, and substr() takes
        // the rest of the help.
        const size_t next = help.find("\n  --", at + 1);
        const std::string entry = help.substr(at, next - at);
        EXPECT_NE(entry.find(std::string("(default: ") + o.default_text + ")"), std::string::npos)
            << entry;
    }
    // Our options only: no short help switch, since -h belongs to the program.
    EXPECT_EQ(help.find("\n  -h"), std::string::npos);
    // The program's arguments, the first-argument rule of -x, and the keys.
    EXPECT_NE(help.find("Arguments that do not start with -- go to the program itself, in order"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("-x"), std::string::npos);
    // Keys are looked for at the start of a line, behind two spaces, so a key named in a sentence
    // elsewhere doesn't count as listed.
    for (const char* key : {"Enter", "Esc", "F10", "Alt+Enter", "mouse", "right-drag"})
        EXPECT_NE(help.find(std::string("\n  ") + key + " "), std::string::npos) << key;
    EXPECT_NE(help.find("\n  F "), std::string::npos);
}

} // namespace
