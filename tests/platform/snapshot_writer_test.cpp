// The script's picture writer (`snap FILE`): a size the PCX header cannot describe is refused
// rather than written wrong, the widest ones it can describe read back whole, and a picture
// that cannot be written leaves nothing behind, under its name or beside it; a link stays a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "pcx_snap.h"
#include "support/support.h"

namespace {

using zv::pc::write_snapshot_pcx;

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> n;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

uint8_t g_dac[256][3];

TEST(SnapshotWriter, WidthsTheHeaderCannotHoldAreRefused) {
    // 65535 pixels would need 65536 bytes per line (lines are written even), which the 16-bit
    // field would hold as 0.
    zv::test::TempDir d;
    const std::vector<uint8_t> px(65536 * 2, 7);
    for (const int width : {65535, 65536, 0, -1}) {
        SCOPED_TRACE(width);
        errno = 0;
        EXPECT_FALSE(write_snapshot_pcx(d.file("w.pcx"), px.data(), width, 1, g_dac));
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_TRUE(names_in(d.path()).empty());
}

TEST(SnapshotWriter, TheWidestPicturesReadBackWhole) {
    zv::test::TempDir d;
    for (const int width : {65534, 65533, 1}) {
        SCOPED_TRACE(width);
        std::vector<uint8_t> px(size_t(width) * 2);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 37 + i / 251);
        ASSERT_TRUE(write_snapshot_pcx(d.file("w.pcx"), px.data(), width, 2, g_dac));
        const zv::test::Pcx p = zv::test::read_pcx(d.file("w.pcx"));
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.width, width);
        EXPECT_EQ(p.height, 2);
        EXPECT_TRUE(p.pixels == px);
    }
    EXPECT_EQ(names_in(d.path()), std::vector<std::string>{"w.pcx"});
}

TEST(SnapshotWriter, AFailureLeavesNothingBehind) {
    zv::test::TempDir d;
    const std::vector<uint8_t> px(640 * 400, 1);
    // A folder under the name.
    ASSERT_EQ(::mkdir(d.file("pic.pcx").c_str(), 0755), 0);
    errno = 0;
    EXPECT_FALSE(write_snapshot_pcx(d.file("pic.pcx"), px.data(), 640, 400, g_dac));
    EXPECT_EQ(errno, EISDIR);
    // A folder that is not there.
    errno = 0;
    EXPECT_FALSE(write_snapshot_pcx(d.file("none/pic.pcx"), px.data(), 640, 400, g_dac));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(names_in(d.path()), std::vector<std::string>{"pic.pcx"});

    // A link to a picture stays a link, and the picture it names is the one replaced.
    ASSERT_EQ(::mkdir(d.file("real").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("real/target.pcx", d.file("link.pcx").c_str()), 0);
    ASSERT_TRUE(write_snapshot_pcx(d.file("real/target.pcx"), px.data(), 640, 400, g_dac));
    EXPECT_TRUE(write_snapshot_pcx(d.file("link.pcx"), px.data(), 64, 4, g_dac));
    struct stat st {};
    ASSERT_EQ(::lstat(d.file("link.pcx").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(zv::test::read_pcx(d.file("real/target.pcx")).width, 64);
    EXPECT_EQ(names_in(d.file("real")), std::vector<std::string>{"target.pcx"});
    // A device takes the picture directly, and nothing is made beside it.
    EXPECT_TRUE(write_snapshot_pcx("/dev/null", px.data(), 640, 400, g_dac));
    EXPECT_FALSE(std::filesystem::exists("/dev/null.tmp"));
}

} // namespace
