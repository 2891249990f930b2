// Damaged installs: each data file cut short at every boundary between its records, every 4 KiB
// and at every byte of its first 512, and with the length and size fields of every record
// flipped. Every run either starts (and draws the menu with what it loaded) or ends at the
// step's "error!" with exit code 255 and exactly one line on the error console that names the
// file and what is wrong with it. The runs are made inside the test, spread over a few processes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "main.h"
#include "pc.h"

namespace zv::rel {
namespace {

struct Damage {
    std::string file;  // "data.vo", "fonts.dat" or "sphere.dat"
    std::string bytes; // its damaged content
    std::string what;  // for the report
    bool must_fail;    // the step cannot succeed (cut inside the records it needs)
    bool run_menu;     // after a start, draw the menu for a while with what was loaded
};

// Record boundaries from the formats: archive entries are a 32-bit length and that many bytes;
// glyph records a 16-bit length and that many bytes.
std::vector<size_t> boundaries(const std::string& f, int records, int len_bytes) {
    std::vector<size_t> at{0};
    size_t p = 0;
    for (int i = 0; i < records && p + size_t(len_bytes) <= f.size(); ++i) {
        uint32_t n = 0;
        for (int k = len_bytes - 1; k >= 0; --k) n = n << 8 | uint8_t(f[p + size_t(k)]);
        p += size_t(len_bytes) + n;
        at.push_back(p);
    }
    return at;
}

std::vector<size_t> cut_points(const std::string& f, const std::vector<size_t>& bounds) {
    std::vector<size_t> cuts(bounds.begin(), bounds.end());
    for (size_t p = 0; p < f.size(); p += 4096) cuts.push_back(p);
    for (size_t p = 0; p < 512 && p < f.size(); ++p) cuts.push_back(p);
    cuts.push_back(f.size() - 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    while (!cuts.empty() && cuts.back() >= f.size()) cuts.pop_back();
    return cuts;
}

std::vector<Damage> all_damage(int& cuts_tried, int& flips_tried) {
    std::vector<Damage> d;
    const std::string vo = read_file(data_dir() + "/data.vo");
    const std::string fo = read_file(data_dir() + "/fonts.dat");
    const std::string sp = read_file(data_dir() + "/sphere.dat");
    const std::vector<size_t> entries = boundaries(vo, 53, 4);
    const std::vector<size_t> glyphs = boundaries(fo, 64, 2);
    EXPECT_EQ(entries.size(), 54u);
    EXPECT_EQ(glyphs.size(), 65u);
    EXPECT_EQ(glyphs.back(), fo.size()) << "fonts.dat is its 64 glyph records";
    EXPECT_EQ(sp.size(), 800u * 24) << "sphere.dat is 800 points of three doubles";
    cuts_tried = flips_tried = 0;

    for (size_t c : cut_points(vo, entries))
        d.push_back({"data.vo", vo.substr(0, c), "data.vo cut at " + std::to_string(c),
                     c < entries.back(), false});
    for (size_t c : cut_points(fo, glyphs))
        d.push_back(
            {"fonts.dat", fo.substr(0, c), "fonts.dat cut at " + std::to_string(c), true, false});
    for (size_t c : cut_points(sp, {}))
        d.push_back({"sphere.dat", sp.substr(0, c), "sphere.dat cut at " + std::to_string(c), false,
                     false});
    cuts_tried = int(d.size());

    // Flipped fields: the length, the right and bottom edges and the bytes per line of every
    // record (offsets within the PCX header: x2 8, y2 10, bpl 66).
    auto flip = [&](const std::string& file, const std::string& f, size_t at, const char* field,
                    int record) {
        std::string b = f;
        b[at] = char(b[at] ^ 0xFF);
        d.push_back({file, b,
                     file + " record " + std::to_string(record) + " " + field + " flipped at " +
                         std::to_string(at),
                     false, true});
    };
    for (int i = 0; i < 53; ++i) {
        const size_t e = entries[size_t(i)];
        for (int k = 0; k < 4; ++k) flip("data.vo", vo, e + size_t(k), "length", i);
        for (int k : {8, 9, 10, 11, 66, 67}) flip("data.vo", vo, e + 4 + size_t(k), "header", i);
    }
    for (int i = 0; i < 64; ++i) {
        const size_t g = glyphs[size_t(i)];
        for (int k = 0; k < 2; ++k) flip("fonts.dat", fo, g + size_t(k), "length", i);
        for (int k : {8, 9, 10, 11, 66, 67}) flip("fonts.dat", fo, g + 2 + size_t(k), "header", i);
    }
    // Points whose coordinates become huge, infinite or not numbers: the top byte of doubles.
    for (int i = 0; i < 64; ++i)
        flip("sphere.dat", sp, size_t(i) * 24 + 8 * size_t(i % 3) + 7, "point", i);
    flips_tried = int(d.size()) - cuts_tried;
    return d;
}

// One damaged install, run inside this process. "" when it behaved, else what went wrong.
std::string try_one(const Damage& dm, const std::string& folder) {
    for (const char* f : {"data.vo", "fonts.dat", "sphere.dat"}) {
        const std::string p = folder + "/" + f;
        ::unlink(p.c_str());
        if (dm.file == f)
            write_file(p, dm.bytes);
        else if (::symlink((data_dir() + "/" + f).c_str(), p.c_str()) != 0)
            return "cannot link " + p;
    }
    LearnerBackend b;
    b.max_frames = 1000;
    if (!dm.run_menu) b.on_prompt = [] { pc::request_quit(); };
    const int result = run_inside(b, folder);
    pc::config() = pc::Config{};
    reset_all();

    const size_t lines = size_t(std::count(b.errors.begin(), b.errors.end(), '\n'));
    if (result == 0) {
        if (dm.must_fail) return "started although " + dm.file + " lacks what it needs";
        if (b.console.find("tekan ENTER") == std::string::npos) return "ended 0 before the prompt";
        if (!b.errors.empty()) return "started, but said: " + b.errors;
        return "";
    }
    if (result != -1) return "result " + std::to_string(result);
    // The step that reads the damaged file says "error!" after its label.
    const char* label = dm.file == "data.vo"     ? "_load_myobj()      : "
                        : dm.file == "fonts.dat" ? "_init_fonts()      : "
                                                 : "_load_polygon()    : ";
    const size_t at = b.console.find(label);
    if (at == std::string::npos) return "no step label " + std::string(label);
    if (b.console.find("error!\n", at) == std::string::npos)
        return "no error! after the label; console: " + b.console.substr(at, 200);
    if (lines != 1) return "not one error line: '" + b.errors + "'";
    if (b.errors.find(dm.file) == std::string::npos)
        return "the error line does not name " + dm.file + ": " + b.errors;
    if (b.errors.size() < dm.file.size() + 8) return "the error line names no fault: " + b.errors;
    return "";
}

TEST(DamagedInstalls, EveryCutAndFlipStartsOrEndsWithOneLine) {
    int cuts = 0, flips = 0;
    const std::vector<Damage> all = all_damage(cuts, flips);
    std::printf("damaged installs: %d cuts, %d flipped fields\n", cuts, flips);
    RecordProperty("cuts", std::to_string(cuts));
    RecordProperty("flips", std::to_string(flips));

    // Workers, each a copy of this process running every n-th case; a worker writes "start i"
    // before a case and "fail i why" after a bad one, so that even a crash names its case.
    constexpr int kWorkers = 8;
    std::vector<pid_t> pids;
    std::vector<int> fds;
    for (int w = 0; w < kWorkers; ++w) {
        int p[2];
        ASSERT_EQ(::pipe(p), 0);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(p[0]);
            Folder folder;
            FILE* out = ::fdopen(p[1], "w");
            for (size_t i = size_t(w); i < all.size(); i += kWorkers) {
                std::fprintf(out, "start %zu\n", i);
                std::fflush(out);
                std::string why = try_one(all[i], folder.path());
                for (char& ch : why)
                    if (ch == '\n') ch = '|';
                if (!why.empty()) std::fprintf(out, "fail %zu %s\n", i, why.c_str());
            }
            std::fclose(out);
            folder.~Folder();
            ::_exit(0);
        }
        ::close(p[1]);
        pids.push_back(pid);
        fds.push_back(p[0]);
    }
    int failures = 0;
    for (int w = 0; w < kWorkers; ++w) {
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[size_t(w)], buf, sizeof buf)) > 0) text.append(buf, size_t(n));
        ::close(fds[size_t(w)]);
        int status = 0;
        ::waitpid(pids[size_t(w)], &status, 0);
        size_t last_started = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t end = text.find('\n', pos);
            const std::string line = text.substr(pos, end - pos);
            pos = end == std::string::npos ? text.size() : end + 1;
            size_t i = 0;
            if (std::sscanf(line.c_str(), "start %zu", &i) == 1) last_started = i;
            if (line.rfind("fail ", 0) == 0 && ++failures <= 20) {
                std::sscanf(line.c_str(), "fail %zu", &i);
                ADD_FAILURE() << all[i].what << ": " << line.substr(line.find(' ', 5) + 1);
            }
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ADD_FAILURE() << all[last_started].what << ": the run crashed (status " << status
                          << ")";
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace zv::rel
