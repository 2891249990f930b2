// The program as a hostile or unlucky user meets it, run as a process: data files missing or
// replaced by a folder, a named pipe, a device or a link to nothing, a data folder it may not
// read or 1,600 characters deep; snapshots into a folder it may not write, onto a full disk and
// under a file-size limit, read while they are written; signals while a snapshot is written, a
// hang-up with and without nohup; scripts that are empty, binary, a sparse terabyte, 100 MB long
// or have lines of a megabyte; --help into a full output.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "support/session.h"
#include "support/support.h"

namespace zv::rel {
namespace {

const char* const kDataFiles[] = {"data.vo", "fonts.dat", "sphere.dat"};

size_t lines_of(const std::string& s) {
    return size_t(std::count(s.begin(), s.end(), '\n'));
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A data folder with the shipped files, linked, except `name`, which the caller puts in place.
void data_folder_without(const std::string& dir, const std::string& name) {
    for (const char* d : kDataFiles) {
        if (name != d) {
            ASSERT_EQ(::symlink((data_dir() + "/" + d).c_str(), (dir + "/" + d).c_str()), 0);
        }
    }
}
void data_folder_without(const Folder& f, const std::string& name) {
    data_folder_without(f.path(), name);
}

ProcResult start_with_data(const std::string& dir, int timeout_s = 60) {
    Folder cwd;
    ProcRequest req;
    req.cwd = cwd.path();
    req.args = {"--headless", "--script", "-", "--data", dir};
    req.stdin_text = "press enter\nrelease enter\nwait 5\n";
    req.timeout_s = timeout_s;
    return run_process(req);
}

// ---------------------------------------------------------------------------------------------
// What stands where a data file should be.

struct Standin {
    const char* name;
    const char* says; // a word the one line must hold, lower case
    void (*make)(const std::string& path);
};

const Standin kStandins[] = {
    {"Missing", "not found", [](const std::string&) {}},
    {"Folder", "folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); }},
    {"NamedPipe", "pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
    {"Device", "device", [](const std::string& p) { (void)::symlink("/dev/zero", p.c_str()); }},
    // A link whose file has gone (an install moved, a data folder linked from a removed disk).
    {"DanglingLink", "link",
     [](const std::string& p) { (void)::symlink((p + ".gone").c_str(), p.c_str()); }},
};

class DataFileStandin : public ::testing::TestWithParam<std::tuple<const char*, Standin>> {};

TEST_P(DataFileStandin, RefusedWithOneLineSayingWhatItIs) {
    const std::string file = std::get<0>(GetParam());
    const Standin st = std::get<1>(GetParam());
    Folder data;
    data_folder_without(data, file);
    st.make(data / file);
    const ProcResult r = start_with_data(data.path());
    EXPECT_FALSE(r.timed_out) << "a " << st.name << " in the data folder held the program up";
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.out.find("error!"), std::string::npos) << r.out;
    EXPECT_EQ(lines_of(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    EXPECT_NE(lower(r.err).find(st.says), std::string::npos) << r.err;
    if (std::string(st.name) != "Missing") {
        EXPECT_EQ(r.err.find("not found"), std::string::npos)
            << "says 'not found' for a " << st.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Each, DataFileStandin,
                         ::testing::Combine(::testing::ValuesIn(kDataFiles),
                                            ::testing::ValuesIn(kStandins)),
                         [](const auto& param_info) {
                             std::string n = std::string(std::get<1>(param_info.param).name) + "_" +
                                             std::get<0>(param_info.param);
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(DataFolder, UnreadableFolderIsNamedNotMissing) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
    Folder data;
    for (const char* d : kDataFiles) write_file(data / d, read_file(data_dir() + "/" + d));
    ASSERT_EQ(::chmod(data.path().c_str(), 0), 0);
    Folder cwd;
    ProcRequest req;
    req.cwd = cwd.path();
    req.as_nobody = true;
    req.args = {"--headless", "--script", "-", "--data", data.path()};
    req.stdin_text = "press enter\nrelease enter\nwait 5\n";
    const ProcResult r = run_process(req);
    ::chmod(data.path().c_str(), 0755);
    if (r.exit_code == 126) GTEST_SKIP() << "the program cannot be run as user 65534 here";
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(lines_of(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("data.vo"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("not found"), std::string::npos) << r.err;
}

TEST(DataFolder, ADamagedFileIsNamedByThePathItWasReadFrom) {
    // The search has many places (with --lang en each folder's en/ first): the line about a
    // damaged file must say which of them the program read, not only the file's name.
    struct Case {
        const char* name;
        const char* file; // in the data folder, cut short
        std::vector<std::string> options;
        const char* says; // after the path and ": "
    };
    const Case cases[] = {
        {"pictures", "data.vo", {}, "entry "},
        {"glyphs", "fonts.dat", {}, "the glyph of "},
        {"English pictures", "en/data.vo", {"--lang", "en"}, "entry "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder data;
        data_folder_without(data, c.file);
        ASSERT_EQ(::mkdir((data / "en").c_str(), 0755), 0);
        const std::string whole = read_file(data_dir() + "/" + c.file);
        write_file(data / c.file, whole.substr(0, whole.size() / 3));
        Folder cwd;
        ProcRequest req;
        req.cwd = cwd.path();
        req.args = {"--headless", "--script", "-", "--data", data.path()};
        req.args.insert(req.args.end(), c.options.begin(), c.options.end());
        req.stdin_text = "press enter\nrelease enter\nwait 5\n";
        const ProcResult r = run_process(req);
        EXPECT_EQ(r.exit_code, 255);
        EXPECT_EQ(lines_of(r.err), 1u) << r.err;
        EXPECT_EQ(r.err.rfind(data / c.file + ": " + c.says, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(": the file ends early\n"), std::string::npos) << r.err;
    }
}

TEST(DataFolder, AFolderNameWithControlBytesStaysOnePrintableLine) {
    // A data folder named with a line break and a terminal's escape sequence: the one line
    // names it with those bytes written out, whether a file is missing there or damaged.
    struct Case {
        const char* name;
        const char* file;
        bool cut;          // the file cut short, else missing
        const char* after; // what the line says after the folder
    };
    const Case cases[] = {
        {"missing", "sphere.dat", false, ""},
        {"damaged", "fonts.dat", true, "/fonts.dat: the glyph of "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder base;
        const std::string dir = base / "data\n\x1b[2J";
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
        data_folder_without(dir, c.file);
        if (c.cut)
            write_file(dir + "/" + c.file, read_file(data_dir() + "/" + c.file).substr(0, 999));
        const ProcResult r = start_with_data(dir);
        EXPECT_EQ(r.exit_code, 255);
        EXPECT_EQ(lines_of(r.err), 1u) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(base / "data\\x0a\\x1b[2J" + c.after), std::string::npos) << r.err;
    }
}

TEST(DataFolder, ALongPathIsNamedWholeInItsOneLine) {
    // A data folder 1,600 characters deep, whose data.vo is a folder: the line names the whole
    // path and what stands there, however long.
    Folder base;
    std::string dir = base.path();
    for (int i = 0; i < 8; ++i) {
        dir += "/" + std::string(190, char('a' + i));
        ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    }
    ASSERT_GT(dir.size(), 1500u);
    data_folder_without(dir, "data.vo");
    ASSERT_EQ(::mkdir((dir + "/data.vo").c_str(), 0755), 0);
    const ProcResult r = start_with_data(dir);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(lines_of(r.err), 1u) << r.err;
    EXPECT_EQ(r.err, dir + "/data.vo: is a folder, not a file\n");
}

// ---------------------------------------------------------------------------------------------
// Snapshots that cannot be written, and snapshots cut by a signal.

const std::string kToLoop = zv::test::Session::at_menu().text();
const std::string kF10 = "press f10\nwait 2\nrelease f10\nwait 3\n";

ProcResult run_in(const std::string& cwd, const std::string& script, bool as_nobody = false) {
    ProcRequest req;
    req.cwd = cwd;
    req.as_nobody = as_nobody;
    req.args = {"--headless", "--script", "-", "--data", data_dir()};
    req.stdin_text = script;
    return run_process(req);
}

// A whole PNG file: its signature, a first chunk IHDR of a 640x480 picture, and IEND at the end.
bool whole_png(const std::string& path) {
    const std::string f = read_file(path);
    static const char kEnd[] = "\0\0\0\0IEND\xAE\x42\x60\x82";
    return f.size() > 33 && f.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0 &&
           f.compare(12, 4, "IHDR") == 0 &&
           f.compare(16, 8, std::string("\0\0\x02\x80\0\0\x01\xE0", 8)) == 0 &&
           f.compare(f.size() - 12, 12, std::string(kEnd, 12)) == 0;
}

TEST(Snapshot, WrittenWholeAndNamed) {
    Folder cwd;
    const ProcResult r = run_in(cwd.path(), kToLoop + kF10 + "wait 10\n" + kF10);
    EXPECT_EQ(r.exit_code, 0);
    // One line per press, naming snap.pcx and the press's PNG copy.
    EXPECT_EQ(lines_of(r.err), 2u) << r.err;
    for (const char* png : {"snap-0001.png", "snap-0002.png"}) {
        EXPECT_NE(
            r.err.find("snapshot written to " + (cwd / "snap.pcx") + " and " + (cwd / png) + "\n"),
            std::string::npos)
            << r.err;
        EXPECT_TRUE(whole_png(cwd / png)) << png;
    }
    const test::Pcx p = test::read_pcx(cwd / "snap.pcx");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 400);
    EXPECT_EQ(list_folder(cwd.path()),
              (std::vector<std::string>{"snap-0001.png", "snap-0002.png", "snap.pcx"}));
}

TEST(Snapshot, AFolderNameWithControlBytesStaysOnePrintableLine) {
    // A lesson's folder unpacked from elsewhere, named with a line break and a terminal's escape
    // sequence (one that would set the terminal's title): the press's line names the folder with
    // those bytes written out, and stays one line; a name in UTF-8 stays as it is.
    Folder base;
    const std::string odd = base / "lesson\n\x1b]0;owned\x07 \xc3\xa9t\xc3\xa9";
    ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);
    const ProcResult r = run_in(odd, kToLoop + kF10 + "wait 10\n");
    EXPECT_EQ(r.exit_code, 0);
    const std::string shown = base / "lesson\\x0a\\x1b]0;owned\\x07 \xc3\xa9t\xc3\xa9";
    EXPECT_EQ(r.err,
              "snapshot written to " + shown + "/snap.pcx and " + shown + "/snap-0001.png\n");
    EXPECT_TRUE(exists(odd + "/snap.pcx"));
}

TEST(Snapshot, PngNumbersInUseAreSkippedNeverReplaced) {
    // Copies of an earlier lesson, a folder and a link where the next numbers would go: each
    // press takes the first number free, and what stood there is left as it was.
    Folder cwd;
    write_file(cwd / "snap-0001.png", "an earlier lesson's picture");
    ASSERT_EQ(::mkdir((cwd / "snap-0002.png").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("nowhere", (cwd / "snap-0004.png").c_str()), 0);
    const ProcResult r = run_in(cwd.path(), kToLoop + kF10 + "wait 10\n" + kF10);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(lines_of(r.err), 2u) << r.err;
    EXPECT_EQ(read_file(cwd / "snap-0001.png"), "an earlier lesson's picture");
    struct stat st {};
    ASSERT_EQ(::lstat((cwd / "snap-0002.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ASSERT_EQ(::lstat((cwd / "snap-0004.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(whole_png(cwd / "snap-0003.png"));
    EXPECT_TRUE(whole_png(cwd / "snap-0005.png"));
    EXPECT_NE(r.err.find(" and " + (cwd / "snap-0003.png") + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" and " + (cwd / "snap-0005.png") + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(list_folder(cwd.path()),
              (std::vector<std::string>{"snap-0001.png", "snap-0002.png", "snap-0003.png",
                                        "snap-0004.png", "snap-0005.png", "snap.pcx"}));
}

TEST(Snapshot, FullDiskLeavesNoCutPictureAndSaysSo) {
    Folder base;
    const std::string mnt = base / "tiny";
    if (!mount_tmpfs(mnt, 64)) GTEST_SKIP() << "needs root to mount a small tmpfs";
    const ProcResult r = run_in(mnt, kToLoop + kF10 + "wait 10\n");
    const std::vector<std::string> left = list_folder(mnt);
    unmount(mnt);
    EXPECT_EQ(r.exit_code, 0) << "the loop must go on after a failed snapshot";
    EXPECT_EQ(lines_of(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("snap.pcx"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    // The PNG copy (over 64 KiB for the menu) does not fit either, and is named too.
    EXPECT_NE(r.err.find("nor to " + (mnt + "/snap-0001.png") + ": No space left on device"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(left.empty()) << "left behind: " << (left.empty() ? "" : left[0]);
}

TEST(Snapshot, FullDiskKeepsThePreviousPictureWhole) {
    Folder base;
    const std::string mnt = base / "small";
    if (!mount_tmpfs(mnt, 400)) GTEST_SKIP() << "needs root to mount a small tmpfs";
    // A previous snapshot of 300,000 bytes leaves too little room for the next one.
    const std::string before(300000, '\x2a');
    write_file(mnt + "/snap.pcx", before);
    const ProcResult r = run_in(mnt, kToLoop + kF10 + "wait 10\n");
    const std::string after = read_file(mnt + "/snap.pcx");
    const std::vector<std::string> left = list_folder(mnt);
    unmount(mnt);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_TRUE(after == before) << "the previous snapshot was damaged";
    EXPECT_EQ(left, std::vector<std::string>{"snap.pcx"});
}

TEST(Snapshot, RoomForThePcxOnlyLeavesNoCutPng) {
    Folder base;
    const std::string mnt = base / "pcx_only";
    if (!mount_tmpfs(mnt, 400)) GTEST_SKIP() << "needs root to mount a small tmpfs";
    // snap.pcx of the menu (about 257,000 bytes) fits, its PNG copy (over 200,000) then not. F10
    // is held for one frame (a second would find no room for the next snap.pcx beside this one).
    const ProcResult r = run_in(mnt, kToLoop + "press f10\nwait 1\nrelease f10\nwait 10\n");
    const std::vector<std::string> left = list_folder(mnt);
    const test::Pcx p = test::read_pcx(mnt + "/snap.pcx");
    unmount(mnt);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "snapshot written to " + mnt + "/snap.pcx, not to " + mnt +
                         "/snap-0001.png: No space left on device\n");
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(left, std::vector<std::string>{"snap.pcx"});
}

TEST(Snapshot, UnwritableFolderIsSaidAndTheLoopGoesOn) {
    Folder base;
    const std::string mnt = base / "ro";
    if (!mount_tmpfs(mnt, 1024, true)) GTEST_SKIP() << "needs root to mount a read-only tmpfs";
    const ProcResult r = run_in(mnt, kToLoop + kF10 + "wait 10\n" + kF10 + "wait 10\n");
    const std::vector<std::string> left = list_folder(mnt);
    unmount(mnt);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(lines_of(r.err), 2u) << r.err;
    EXPECT_NE(r.err.find("Read-only file system"), std::string::npos) << r.err;
    EXPECT_TRUE(left.empty());
}

TEST(Snapshot, AFileSizeLimitIsSaidAndTheLoopGoesOn) {
    // `ulimit -f 100` in the learner's shell: F10's pictures (over 100 KiB) cannot be written.
    // The session goes on, the press is named with the reason, the previous snap.pcx stays whole
    // and no part of a picture is left behind.
    Folder cwd;
    const std::string before = "the previous snapshot";
    write_file(cwd / "snap.pcx", before);
    ProcRequest req;
    req.cwd = cwd.path();
    req.args = {"--headless", "--script", "-", "--data", data_dir()};
    req.stdin_text = kToLoop + kF10 + "wait 10\n";
    req.file_size_limit = 100 * 1024;
    const ProcResult r = run_process(req);
    EXPECT_EQ(r.exit_code, 0) << "the loop must go on after a failed snapshot\n" << r.err;
    EXPECT_EQ(r.err, "snapshot not written to " + (cwd / "snap.pcx") + ": File too large, nor to " +
                         (cwd / "snap-0001.png") + ": File too large\n");
    EXPECT_EQ(read_file(cwd / "snap.pcx"), before) << "the previous snapshot was damaged";
    EXPECT_EQ(list_folder(cwd.path()), std::vector<std::string>{"snap.pcx"});
}

struct Sig {
    const char* name;
    int no;
};
const Sig kSignals[] = {{"Sigint", SIGINT}, {"Sigterm", SIGTERM}, {"Sighup", SIGHUP}};

class SignalWhileSnapping : public ::testing::TestWithParam<Sig> {};

TEST_P(SignalWhileSnapping, EndsCleanWithAWholePicture) {
    // F10 held: a snapshot in every frame until the signal comes.
    Folder cwd;
    ProcRequest req;
    req.cwd = cwd.path();
    req.args = {"--headless", "--script", "-", "--data", data_dir()};
    req.stdin_text = kToLoop + "press f10\nwait 100000000\n";
    req.signal_no = GetParam().no;
    req.signal_when_exists = cwd / "snap.pcx";
    req.timeout_s = 120;
    const ProcResult r = run_process(req);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 2000);
    const test::Pcx p = test::read_pcx(cwd / "snap.pcx");
    EXPECT_TRUE(p.ok) << "the snapshot under the real name is not a whole picture";
    // The press's PNG copy was written in the frame of the press, whole.
    EXPECT_TRUE(whole_png(cwd / "snap-0001.png"));
    EXPECT_EQ(list_folder(cwd.path()), (std::vector<std::string>{"snap-0001.png", "snap.pcx"}));
}

INSTANTIATE_TEST_SUITE_P(Each, SignalWhileSnapping, ::testing::ValuesIn(kSignals),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A hang-up (the terminal closed) ends the session at the next frame like the other signals;
// started under nohup, the program stays until its script ends.
TEST(Hangup, EndsTheLoopUnlessIgnoredFromTheStart) {
    for (const bool nohup : {false, true}) {
        SCOPED_TRACE(nohup ? "started with SIGHUP ignored" : "SIGHUP as it comes");
        Folder cwd;
        ProcRequest req;
        req.cwd = cwd.path();
        req.args = {"--headless", "--script", "-", "--data", data_dir()};
        // Long enough that the signal, sent within 20 ms of the first snapshot, comes first.
        req.stdin_text = kToLoop + kF10 + "wait 20000\nsnap late.pcx\n";
        req.signal_no = SIGHUP;
        req.signal_when_exists = cwd / "snap.pcx";
        req.ignore_hangup = nohup;
        const ProcResult r = run_process(req);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(exists(cwd / "late.pcx"), nohup) << "the script's end was reached or not";
        EXPECT_TRUE(test::read_pcx(cwd / "snap.pcx").ok);
    }
}

// ---------------------------------------------------------------------------------------------
// The script's own snapshots (`snap FILE`): written whole or not at all, never a cut picture
// under the name.

TEST(ScriptSnap, AFileSizeLimitKeepsThePreviousPictureWhole) {
    // A limit of 100,000 bytes: the picture (over 256,000) cannot be written, and the one
    // written before under the name must stay as it was.
    Folder cwd;
    const std::string before = "an older picture, kept whole";
    write_file(cwd / "old.pcx", before);
    ProcRequest req;
    req.cwd = cwd.path();
    req.args = {"--headless", "--script", "-", "--data", data_dir()};
    req.stdin_text = kToLoop + "snap old.pcx\nwait 5\n";
    req.file_size_limit = 100000;
    const ProcResult r = run_process(req);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(lines_of(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("'old.pcx'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(cwd / "old.pcx"), before) << "the previous picture was damaged";
    EXPECT_EQ(list_folder(cwd.path()), std::vector<std::string>{"old.pcx"});
}

TEST(ScriptSnap, AReaderMeanwhileSeesOnlyWholePictures) {
    // The script snaps the same file 400 times in a row while this test reads it: every read
    // finds the file absent (before the first) or a whole picture, never a cut one.
    Folder cwd;
    std::string script = kToLoop;
    for (int i = 0; i < 400; ++i) script += "snap a.pcx\nwait 1\n";
    ProcRequest req;
    req.cwd = cwd.path();
    req.args = {"--headless", "--script", "-", "--data", data_dir()};
    req.stdin_text = script;
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, cut{0};
    std::thread reader([&] {
        while (!done) {
            const std::string b = read_file(cwd / "a.pcx");
            if (b.empty()) continue;
            ++reads;
            // A whole snapshot ends with the palette marker 768 bytes before its end, and holds
            // at least one byte per pixel.
            if (b.size() < 128 + 256000 + 769 || b[b.size() - 769] != 12) ++cut;
        }
    });
    const ProcResult r = run_process(req);
    done = true;
    reader.join();
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_GT(reads.load(), 0) << "the reader never saw the file";
    EXPECT_EQ(cut.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_TRUE(test::read_pcx(cwd / "a.pcx").ok);
    EXPECT_EQ(list_folder(cwd.path()), std::vector<std::string>{"a.pcx"});
}

// ---------------------------------------------------------------------------------------------
// Scripts.

ProcResult run_script_file(const std::string& text, int timeout_s = 300) {
    Folder cwd;
    write_file(cwd / "s.txt", text);
    ProcRequest req;
    req.cwd = cwd.path();
    req.args = {"--headless", "--script", cwd / "s.txt", "--data", data_dir()};
    req.timeout_s = timeout_s;
    return run_process(req);
}

bool printable_lines(const std::string& s) {
    for (unsigned char c : s)
        if (c != '\n' && (c < 0x20 || c >= 0x7F)) return false;
    return true;
}

TEST(Scripts, EmptyEndsAtThePrompt) {
    const ProcResult r = run_script_file("");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("tekan ENTER"), std::string::npos);
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST(Scripts, BinaryIsRefusedWithOnePrintableLine) {
    std::string bin;
    uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1103515245u + 12345u;
        bin.push_back(char(x >> 24));
    }
    bin[1] = '\0';
    const ProcResult r = run_script_file(bin);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(lines_of(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find("line "), std::string::npos) << r.err;
    EXPECT_TRUE(printable_lines(r.err)) << "raw bytes on the terminal";
}

TEST(Scripts, MegabyteLines) {
    // A comment of a megabyte is a comment; a command of a megabyte is refused in one short line.
    const std::string comment = "# " + std::string(1 << 20, 'a') + "\n";
    const ProcResult ok = run_script_file(comment + "press enter\nrelease enter\nwait 5\n");
    EXPECT_EQ(ok.exit_code, 0) << ok.err.substr(0, 500);
    const ProcResult bad = run_script_file("move " + std::string(1 << 20, '7') + " 1\n");
    EXPECT_EQ(bad.exit_code, 2);
    EXPECT_EQ(lines_of(bad.err), 1u);
    EXPECT_LT(bad.err.size(), 1000u) << "the whole line was quoted back";
}

TEST(Scripts, HundredMegabytesStayWithinASmallMultipleInMemory) {
    // 100 MB of valid commands, each given to the program at the Enter prompt.
    std::string text = "press enter\nrelease enter\nwait 1\n";
    const std::string line = "move 100 100\n";
    text.reserve(100u << 20);
    while (text.size() < (100u << 20)) text += line;
    text += "quit\n";
    const ProcResult r = run_script_file(text, 600);
    EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 500);
    const long file_kb = long(text.size() / 1024);
    std::printf("100 MB script: peak memory %ld KiB for a file of %ld KiB (%.2f times)\n",
                r.max_rss_kb, file_kb, double(r.max_rss_kb) / double(file_kb));
    RecordProperty("script_peak_ratio", std::to_string(double(r.max_rss_kb) / double(file_kb)));
#if !defined(__SANITIZE_ADDRESS__)
    // (Under AddressSanitizer freed blocks are held back in its quarantine, up to 256 MB, so
    // the peak there says nothing about what the runner keeps.)
    EXPECT_LT(r.max_rss_kb, 3 * file_kb);
#endif
}

TEST(Scripts, AHugeFileIsRefusedWithoutBeingReadIntoMemory) {
    // Sparse files, which take no disk: a terabyte, and one just over the 256 MiB limit. Both
    // are refused with the limit's line before any of them is read.
    for (const long long size : {1LL << 40, (257LL << 20)}) {
        SCOPED_TRACE(size);
        Folder cwd;
        const std::string big = cwd / "big.txt";
        write_file(big, "");
        ASSERT_EQ(::truncate(big.c_str(), off_t(size)), 0);
        ProcRequest req;
        req.cwd = cwd.path();
        req.args = {"--headless", "--script", big, "--data", data_dir()};
        const ProcResult r = run_process(req);
        EXPECT_EQ(r.exit_code, 2) << r.err.substr(0, 500);
        EXPECT_EQ(lines_of(r.err), 1u) << r.err.substr(0, 500);
        EXPECT_NE(r.err.find("longer than 256 MiB"), std::string::npos) << r.err.substr(0, 500);
        EXPECT_EQ(r.out.find("tekan ENTER"), std::string::npos) << "the program ran";
        // Far below the 256 MiB a read up to the limit would take.
        EXPECT_LT(r.max_rss_kb, 128 * 1024);
    }
}

TEST(Scripts, FolderIsRefusedLikeAMissingFile) {
    Folder cwd;
    ProcRequest req;
    req.cwd = cwd.path();
    req.args = {"--headless", "--script", cwd.path(), "--data", data_dir()};
    const ProcResult r = run_process(req);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(lines_of(r.err), 1u) << r.err;
    EXPECT_EQ(r.out.find("tekan ENTER"), std::string::npos) << "the program ran";
}

TEST(Help, IntoAFullOutputFails) {
    ProcRequest req;
    req.args = {"--help"};
    req.stdout_path = "/dev/full";
    const ProcResult r = run_process(req);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_FALSE(r.err.empty()) << "the failure is not said";
}

TEST(Output, ARunIntoAFullOutputIsNotASuccess) {
    // `zelvora --headless --script s > log.txt` on a full disk: the session runs to its end, but
    // the start-up lines it was asked to keep are lost, which is said and is not exit code 0.
    Folder cwd;
    ProcRequest req;
    req.cwd = cwd.path();
    req.args = {"--headless", "--script", "-", "--data", data_dir()};
    req.stdin_text = "press enter\nrelease enter\nwait 5\n";
    req.stdout_path = "/dev/full";
    const ProcResult r = run_process(req);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.err.rfind("zelvora: the standard output could not be written completely", 0), 0u)
        << r.err;
    EXPECT_EQ(lines_of(r.err), 1u) << r.err;
}

} // namespace
} // namespace zv::rel
