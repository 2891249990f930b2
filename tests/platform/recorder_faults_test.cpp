// A recording (--record) is always a script the headless runner replays: written a whole line at
// a time, cut back to its last whole line when the disk fills up in the middle of one, and ended
// with `quit` when there is still room for it. A file that cannot be a recording at all is
// refused at the start with the reason, and its name written as the other messages write names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "recorder.h"
#include "script.h"
#include "support/support.h"

namespace {

namespace pc = zv::pc;

// A session's worth of input, the same every time: keys, motion, clicks and frames.
void play_session(pc::Recorder& r) {
    for (int i = 0; i < 300; ++i) {
        r.clock_read(1700000000'000000 + int64_t(i) * 400000);
        r.key(uint8_t(0x02 + i % 10));
        r.frame_presented();
        r.motion(i * 7 - 200, 3 - i);
        r.buttons(uint16_t(i % 3 == 0 ? 1 : 0));
        for (int k = 0; k < i % 4; ++k) r.frame_presented();
    }
}

// The recording of play_session() made in a child process whose files may grow to `limit`
// bytes (0: no limit), as on a disk that is full at that size. Returns the file's content.
std::string record_with_limit(const std::string& file, long limit) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        if (limit > 0) {
            const rlimit lim{rlim_t(limit), rlim_t(limit)};
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(10);
        }
        if (!std::freopen("/dev/null", "w", stderr)) ::_exit(11);
        {
            pc::Recorder r;
            if (!r.open(file)) ::_exit(12);
            play_session(r);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return zv::test::read_file(file);
}

TEST(RecordingOnAFullDisk, KeepsWholeLinesAndEndsWithQuitWhenThereIsRoom) {
    zv::test::TempDir d;
    const std::string whole = record_with_limit(d.file("whole.txt"), 0);
    ASSERT_GT(whole.size(), 8000u);
    ASSERT_EQ(whole.substr(whole.size() - 5), "quit\n");
    // The file may grow to every size from the first line's end to a few lines later: each cut
    // falls somewhere else in a line (or on its end).
    const size_t first_line = whole.find('\n') + 1;
    for (size_t limit = first_line + 1; limit < first_line + 120; ++limit) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        const std::string got = record_with_limit(d.file("cut.txt"), long(limit));
        // What is expected, from the whole recording: its longest run of whole lines that fits,
        // then "quit" if that still fits too.
        size_t kept = 0;
        for (size_t at = 0; at < whole.size();) {
            const size_t end = whole.find('\n', at) + 1;
            if (end > limit) break;
            kept = at = end;
        }
        std::string want = whole.substr(0, kept);
        if (kept + 5 <= limit) want += "quit\n";
        EXPECT_EQ(got, want);
        pc::Script s;
        std::string error;
        EXPECT_TRUE(pc::load_script(got, s, error)) << error;
    }
}

TEST(RecordingOnAFullDisk, TmpfsThatFillsUp) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
    zv::test::TempDir d;
    const std::string mnt = d.file("small");
    ASSERT_EQ(::mkdir(mnt.c_str(), 0755), 0);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=8k") != 0) GTEST_SKIP() << "no mount";
    // The disk holds two blocks: the recording fills the second one in the middle of a line.
    const std::string filler(4096, 'x');
    if (std::FILE* f = std::fopen((mnt + "/filler").c_str(), "wb")) {
        std::fwrite(filler.data(), 1, filler.size(), f);
        std::fclose(f);
    }
    const std::string got = record_with_limit(mnt + "/session.txt", 0);
    ::umount2(mnt.c_str(), MNT_DETACH);
    ASSERT_FALSE(got.empty());
    ASSERT_LT(got.size(), record_with_limit(d.file("whole.txt"), 0).size())
        << "the disk took it all";
    EXPECT_EQ(got.back(), '\n') << "cut in the middle of a line";
    pc::Script s;
    std::string error;
    EXPECT_TRUE(pc::load_script(got, s, error)) << error;
}

TEST(RecordingIntoAPipe, AReaderThatLeavesStopsTheRecordingNotTheProgram) {
    // --record into a named pipe (or `>(gzip > s.gz)`) whose reader goes away: the next line
    // finds no reader. That must stop the recording with its message, as a full disk does, not
    // end the learner's session by SIGPIPE.
    zv::test::TempDir d;
    const std::string fifo = d.file("pipe"), err = d.file("stderr.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        if (!std::freopen(err.c_str(), "w", stderr)) ::_exit(11);
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader < 0) ::_exit(12);
        pc::Recorder r;
        if (!r.open(fifo)) ::_exit(13);
        ::close(reader);
        play_session(r);
        const bool closed = r.close();
        std::fflush(stderr);
        ::_exit(!closed && r.failed() && pc::recording_failed() ? 0 : 14);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(zv::test::read_file(err),
              "zelvora: the recording '" + fifo + "' could not be written: Broken pipe\n");
}

TEST(RecordingRefused, NamesTheReasonAndQuotesTheName) {
    zv::test::TempDir d;
    struct Case {
        std::string path;
        std::string says; // in the message after the quoted name
    };
    std::vector<Case> cases = {
        {d.file("no such folder/session.txt"),
         "the folder '" + d.file("no such folder") + "' does not exist"},
        {d.path(), "it is a folder"},
        // A byte that would garble the terminal is written as \x1b.
        {d.file("gone\x1b[2J/s.txt"), "the folder '" + d.file("gone\\x1b[2J") + "' does not exist"},
    };
    if (::access("/dev/full", W_OK) == 0) cases.push_back({"/dev/full", "No space left on device"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        pc::Recorder r;
        std::string error;
        EXPECT_FALSE(r.open(c.path, error));
        EXPECT_FALSE(r.is_open());
        std::string quoted;
        for (const char ch : c.path) {
            if (ch == '\x1b') {
                quoted += "\\x1b";
            } else {
                quoted += ch;
            }
        }
        EXPECT_EQ(error, "cannot write the recording '" + quoted + "': " + c.says);
    }
}

TEST(RecordingRefused, AReadOnlyFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a read-only tmpfs";
    zv::test::TempDir d;
    const std::string mnt = d.file("ro");
    ASSERT_EQ(::mkdir(mnt.c_str(), 0755), 0);
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
        GTEST_SKIP() << "no mount";
    pc::Recorder r;
    std::string error;
    const bool opened = r.open(mnt + "/session.txt", error);
    ::umount2(mnt.c_str(), MNT_DETACH);
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, "cannot write the recording '" + mnt + "/session.txt': the folder '" + mnt +
                         "' is on a read-only file system");
}

} // namespace
