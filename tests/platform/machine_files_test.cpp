// The emulated PC's DOS files: data files opened read-only from the search path, the order of
// the search, an edition's folder, the installed layout, what stands where a file should be, and
// created files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "backend.h"
#include "console_font.h"
#include "data_search.h"
#include "pc.h"
#include "platform/machine_fixture.h"
#include "support/fake_backend.h"
#include "support/support.h"

namespace pc = zv::pc;

namespace {

using zv::test::Machine;

// ---------------------------------------------------------------------------------------------
// DOS files

TEST_F(Machine, DataFilesOpenReadOnlyFromTheSearchPath) {
    zv::test::TempDir d;
    std::ofstream(d.file("data.vo")) << "abcdef";
    pc::config().data_dir = d.path();
    EXPECT_EQ(pc::configured_search().resolve("data.vo"), d.file("data.vo"));
    EXPECT_EQ(pc::configured_search().resolve("missing.dat"), "");
    const int h = pc::dos_open("data.vo", pc::kOpenReadWrite);
    ASSERT_GE(h, 0);
    EXPECT_EQ(pc::dos_write(h, "x", 1), -1); // opened for reading only
    char buf[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
    pc::dos_seek(h, 4);
    EXPECT_EQ(pc::dos_tell(h), 4);
    EXPECT_EQ(pc::dos_read(h, buf, 8), 2); // short at the end of the file
    EXPECT_EQ(std::string(buf, 3), "ef-");
    EXPECT_EQ(pc::dos_read(h, buf, 8), 0);
    pc::dos_close(h);
    EXPECT_EQ(pc::dos_read(h, buf, 1), -1);
    EXPECT_EQ(pc::dos_open("missing.dat", pc::kOpenRead), -1);
    EXPECT_EQ(pc::dos_open(".", pc::kOpenRead), -1); // a folder is not a file
    EXPECT_EQ(zv::test::read_file(d.file("data.vo")), "abcdef");
}

// Without --data a data file is looked for in the current folder first, then beside the
// executable; --data names the only folder looked in.
TEST_F(Machine, DataSearchOrder) {
    zv::test::TempDir cwd, exe, data;
    std::ofstream(cwd.file("both.dat")) << "cwd";
    std::ofstream(exe.file("both.dat")) << "exe";
    std::ofstream(exe.file("exe.dat")) << "exe only";
    std::ofstream(data.file("data.dat")) << "data";
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(cwd.path().c_str()), 0);
    pc::config().exe_dir = exe.path();

    auto contents = [](const char* name) {
        const int h = pc::dos_open(name, pc::kOpenReadWrite);
        if (h < 0) return std::string("(none)");
        char buf[16];
        const int32_t n = pc::dos_read(h, buf, sizeof buf);
        pc::dos_close(h);
        return std::string(buf, size_t(n < 0 ? 0 : n));
    };
    EXPECT_EQ(contents("both.dat"), "cwd");
    EXPECT_EQ(contents("exe.dat"), "exe only");
    EXPECT_EQ(pc::configured_search().resolve("exe.dat"), exe.file("exe.dat"));
    EXPECT_EQ(contents("data.dat"), "(none)");

    pc::config().data_dir = data.path();
    EXPECT_EQ(contents("data.dat"), "data");
    EXPECT_EQ(contents("both.dat"), "(none)"); // neither the current folder nor the executable's
    EXPECT_EQ(contents("exe.dat"), "(none)");
    ASSERT_EQ(::chdir(old), 0);
}

// An edition's folder is one more entry of the ordered list, before the folder it overrides: its
// own files win, the others come from the folder after it, and a message names both folders.
TEST_F(Machine, AnEditionsFolderComesBeforeTheFolderItOverrides) {
    zv::test::TempDir d;
    std::filesystem::create_directory(d.file("en"));
    std::ofstream(d.file("en/data.vo")) << "english";
    std::ofstream(d.file("data.vo")) << "malay";
    std::ofstream(d.file("fonts.dat")) << "fonts";
    std::filesystem::create_directory(d.file("en/sphere.dat")); // not a file: passed over
    std::ofstream(d.file("sphere.dat")) << "sphere";
    const pc::FolderSearch search({d.file("en"), d.path()}, "");
    EXPECT_EQ(search.resolve("data.vo"), d.file("en/data.vo"));
    EXPECT_EQ(search.resolve("fonts.dat"), d.file("fonts.dat"));
    EXPECT_EQ(search.resolve("sphere.dat"), d.file("sphere.dat"));
    EXPECT_EQ(search.open_failure("other.dat"),
              "other.dat: not found (looked in " + d.file("en") + ", " + d.path() + ")");
}

// The machine opens what the installed search finds; with none installed, a name is opened as
// it is given, from the current folder.
TEST_F(Machine, TheDosOpensWhatTheInstalledSearchFinds) {
    zv::test::TempDir cwd, data;
    std::ofstream(cwd.file("here.dat")) << "here";
    std::ofstream(data.file("there.dat")) << "there";
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(cwd.path().c_str()), 0);
    pc::config().data_dir = data.path();
    const int h = pc::dos_open("there.dat", pc::kOpenRead);
    EXPECT_GE(h, 0);
    pc::dos_close(h);
    EXPECT_EQ(pc::dos_open("here.dat", pc::kOpenRead), -1); // --data is the only folder
    pc::set_data_file_search(nullptr);
    EXPECT_EQ(pc::dos_open("there.dat", pc::kOpenRead), -1);
    const int g = pc::dos_open("here.dat", pc::kOpenRead);
    EXPECT_GE(g, 0);
    pc::dos_close(g);
    pc::install_data_search();
    ASSERT_EQ(::chdir(old), 0);
}

// An installation whose prefix was chosen at install time: the program in PREFIX/bin, its data
// in PREFIX/share/zelvora, found after the configured install folder.
TEST_F(Machine, DataIsFoundInShareZelvoraBesideTheExecutablesFolder) {
    zv::test::TempDir prefix, cwd;
    std::filesystem::create_directories(prefix.file("bin"));
    std::filesystem::create_directories(prefix.file("share/zelvora"));
    std::ofstream(prefix.file("share/zelvora/sphere.dat")) << "installed";
    std::ofstream(cwd.file("fonts.dat")) << "cwd";
    std::ofstream(prefix.file("share/zelvora/fonts.dat")) << "installed";
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(cwd.path().c_str()), 0);
    pc::config().exe_dir = prefix.file("bin");
    EXPECT_EQ(pc::configured_search().resolve("sphere.dat"),
              prefix.file("share/zelvora/sphere.dat"));
    EXPECT_EQ(pc::configured_search().resolve("fonts.dat"),
              "fonts.dat"); // the current folder comes first
    const std::string where = pc::configured_search().described();
    EXPECT_NE(where.find(prefix.file("share/zelvora")), std::string::npos) << where;
    // Looked in last: after the configured install folder.
    ASSERT_NE(where.find(ZV_INSTALLED_DATA_DIR), std::string::npos) << where;
    EXPECT_GT(where.find(prefix.file("share/zelvora")), where.find(ZV_INSTALLED_DATA_DIR)) << where;
    const int h = pc::dos_open("sphere.dat", pc::kOpenRead);
    ASSERT_GE(h, 0);
    char buf[16];
    EXPECT_EQ(pc::dos_read(h, buf, sizeof buf), 9);
    EXPECT_EQ(std::string(buf, 9), "installed");
    pc::dos_close(h);
    ASSERT_EQ(::chdir(old), 0);
}

// What stands where a data file should be is said: a folder, a named pipe or a device is not
// "not found". Nothing hangs on a named pipe that no one writes to.
TEST_F(Machine, ADataFileThatIsNotAFileIsNamedForWhatItIs) {
    zv::test::TempDir d;
    std::filesystem::create_directory(d.file("data.vo"));
    ASSERT_EQ(::mkfifo(d.file("fonts.dat").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", d.file("sphere.dat"));
    pc::config().data_dir = d.path();
    const struct {
        const char* name;
        std::string message;
    } cases[] = {
        {"data.vo", d.file("data.vo") + ": is a folder, not a file"},
        {"fonts.dat", d.file("fonts.dat") + ": is a named pipe (FIFO), not a file"},
        {"sphere.dat", d.file("sphere.dat") + ": is a device, not a file"},
        {"other.dat", "other.dat: not found (looked in " + d.path() + ")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pc::dos_open(c.name, pc::kOpenRead), -1) << c.name;
        EXPECT_EQ(pc::data_open_failure(c.name), c.message);
    }
    // The folder given for the data is itself missing, or a file.
    pc::config().data_dir = d.file("none");
    EXPECT_EQ(pc::data_open_failure("data.vo"), d.file("none") + ": no such data folder");
    std::ofstream(d.file("plain")) << "x";
    pc::config().data_dir = d.file("plain");
    EXPECT_EQ(pc::data_open_failure("data.vo"),
              d.file("plain") + ": is not a folder (the data folder holds data.vo)");
}

TEST_F(Machine, ADataFolderThatCannotBeReadIsSaid) {
    zv::test::TempDir d;
    std::filesystem::create_directory(d.file("data"));
    std::ofstream(d.file("data/data.vo")) << "x";
    // The folder is closed to everyone but its owner; as root, the check runs as "nobody".
    ASSERT_EQ(::chmod(d.path().c_str(), 0700), 0);
    ASSERT_EQ(::chmod(d.file("data").c_str(), 0), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        pc::config().data_dir = d.file("data");
        if (pc::dos_open("data.vo", pc::kOpenRead) != -1) ::_exit(11);
        const std::string m = pc::data_open_failure("data.vo");
        ::_exit(m == d.file("data/data.vo") + ": cannot be reached: a folder on its way cannot be "
                                              "read (Permission denied)"
                    ? 0
                    : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::chmod(d.file("data").c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Machine, CreateTruncatesAndWrites) {
    zv::test::TempDir d;
    const std::string path = d.file("snap.pcx");
    std::ofstream(path) << "old contents";
    const int h = pc::dos_create(path.c_str());
    ASSERT_GE(h, 0);
    EXPECT_EQ(pc::dos_write(h, "new", 3), 3);
    pc::dos_close(h);
    EXPECT_EQ(zv::test::read_file(path), "new");
}

} // namespace
