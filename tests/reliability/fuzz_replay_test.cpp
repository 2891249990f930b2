// Every committed fuzz input, replayed through the same targets the fuzzers run: the seed
// corpora (cut from the shipped data and the tests' scripts) and every input that once broke a
// reader or was made by hand to reach a case the fuzzers did not find alone. An input that makes
// a reader crash, overflow or break its promise about refused files aborts this test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "targets.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> bytes_of(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f),
                                std::istreambuf_iterator<char>());
}

// Runs every file under fuzz/<kind>/<target>/ through the target; returns how many there were.
int replay(const zv::fuzz::Target& t, const char* kind) {
    const fs::path dir = fs::path(ZV_FUZZ_DIR) / kind / t.name;
    if (!fs::is_directory(dir)) return 0;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        SCOPED_TRACE(p.string());
        const std::vector<uint8_t> b = bytes_of(p);
        EXPECT_EQ(t.run(b.data(), b.size()), 0);
    }
    return int(files.size());
}

class FuzzReplay : public ::testing::TestWithParam<zv::fuzz::Target> {};

TEST_P(FuzzReplay, SeedCorpusRunsClean) {
    // Every target has seeds; an empty folder would make this test pass without running.
    EXPECT_GT(replay(GetParam(), "corpus"), 0);
}

TEST_P(FuzzReplay, RegressionsRunClean) {
    // Every target keeps at least one regression (a past finding, or an edge case made by hand):
    // a target with none would pass here having run nothing of its own.
    EXPECT_GT(replay(GetParam(), "regressions"), 0)
        << "fuzz/regressions/" << GetParam().name << "/ holds no input";
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(zv::fuzz::kTargets),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
