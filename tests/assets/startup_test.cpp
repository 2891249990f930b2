// The program started headless on damaged data files and on a small XMS pool: start-up stops at
// the loader's step with its "error!", ends with 255 and names the file and the fault on
// standard error.
#include <filesystem>

#include "assets/assets_test.h"

namespace zv::test {
namespace {

namespace fs = std::filesystem;

// A data folder with the supplied files, one of them replaced.
struct DataDir {
    TempDir dir;
    DataDir() {
        for (const char* f : {"data.vo", "fonts.dat", "sphere.dat"})
            fs::copy_file(std::string(ZV_DATA_DIR) + "/" + f, dir.file(f));
    }
    void replace(const std::string& name, const Bytes& b) const {
        std::ofstream f(dir.file(name), std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
};

struct Case {
    const char* what;
    const char* file; // replaced by `content`, or nullptr
    Bytes content;
    std::vector<std::string> args;
    const char* step; // the label whose "error!" ends start-up
    const char* reason;
};

TEST(StartupRefusal, DamagedFilesAndShortXmsEndStartUp) {
    Bytes damaged_archive = entry(pcx_file(4, 4, solid(4, 4, 1)));
    append(damaged_archive, entry(pcx_file(4, 4, solid(4, 4, 1), 3))); // line narrower than 4
    Bytes damaged_fonts;
    for (int i = 0; i < 5; ++i) append(damaged_fonts, glyph_record(pcx_file(3, 5, solid(3, 5, 1))));
    append(damaged_fonts, Bytes{0x10, 0x00}); // a record length of 16
    const Case cases[] = {
        {"picture with a narrow scan line",
         "data.vo",
         damaged_archive,
         {},
         "_load_myobj()      : ",
         "shorter than the width"},
        {"font record length",
         "fonts.dat",
         damaged_fonts,
         {},
         "_init_fonts()      : ",
         "length of 16"},
        {"pool too small for the banks",
         nullptr,
         {},
         {"--xms-kb", "400"},
         "_load_myobj()      : ",
         "no XMS bank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDir data;
        if (c.file) data.replace(c.file, c.content);
        std::vector<std::string> args{"--data", data.dir.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = run_zelvora(args, "press enter\nwait 5\n", 60);
        EXPECT_EQ(r.exit_code, 255);
        const size_t at = r.out.find(c.step);
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::string rest = r.out.substr(at + std::strlen(c.step));
        // Progress dots, if any, then the step's own message, and nothing after it.
        const size_t dots = rest.find_first_not_of('.');
        EXPECT_EQ(rest.substr(dots), "error!\n") << r.out;
        EXPECT_NE(r.err.find(c.file ? c.file : "data.vo"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(StartupRefusal, SuppliedDataLoadsWithTheTotals) {
    const RunResult r = run_zelvora({}, "quit\n", 60);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("_load_myobj()      : " + std::string(53, '.') +
                         "\n\n     * total xms bank used = "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("_init_fonts()      : ok\n_load_background() : success\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "");
}

} // namespace
} // namespace zv::test
