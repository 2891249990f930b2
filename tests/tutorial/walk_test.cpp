// A learner reading the whole tutorial on a first visit: each page's captions to the end, then
// the next button, up to the end page. The frames are kept as PNG pictures to be looked at
// (folder tutorial_walk beside the tests, or $TUTORIAL_WALK_DIR).
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "session.h"

namespace zv::test {
namespace {

// ---- A small PNG writer: 8-bit RGB, zlib stream of stored (uncompressed) blocks ----------

uint32_t crc32(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    // Bitwise CRC-32 with the low bit first: `0u - (c & 1u)` is all ones when the bit about to be
    // shifted out is set and zero otherwise, so the polynomial is mixed in without a branch. The
    // result lacks the final inversion, which the caller applies.
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c;
}

// High byte first, as PNG and the zlib trailer want it: 0x01020304 is appended as 1, 2, 3, 4.
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

// The length counts the data alone, while the CRC covers the four type letters as well.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

bool write_png(const std::string& path, const Pcx& p) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < p.height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < p.width; ++x) {
            const auto c = p.colour(x, y);
            raw.insert(raw.end(), c.begin(), c.end());
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // Adler-32 of the unpacked bytes; reducing both sums at each step keeps them within 16 bits,
    // so they pack into one word after the blocks.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length field has 16 bits, hence pieces of at most 65535 bytes. A 640 x 400
    // picture gives 400 x 1921 = 768400 bytes, so 12 blocks, the last of 47515. With no rows, `at
    // == 0` still lets one empty final block through.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        // The length is repeated inverted, low byte first; decoders reject a block where the two
        // disagree.
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        if (n == 0) break;
    }
    put32(z, (b << 16) | a);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    put32(ihdr, uint32_t(p.width));
    put32(ihdr, uint32_t(p.height));
    // 8 bits a channel, colour type 2 (RGB), then the standard compression and filter methods and
    // no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(f);
}

// Frames a page needs for its captions: at most about 70 characters typed at one per 4 frames,
// then 302 frames of hold and 64 of fade, for each caption.
constexpr int kPerCaption = 650;
// Indexed by page number, so entry 0 is only a filler.
constexpr int kCaptions[10] = {0, 5, 6, 6, 7, 2, 5, 4, 2, 2};

TEST(TutorialWalk, EveryPageToTheEndPage) {
    Session s = Session::at_menu();
    int start = s.enter_tutorial();
    std::vector<std::string> names;
    for (int n = 1; n <= 9; ++n) {
        // Page 1 has 5 x 650 = 3250 frames, with snapshots at 812, 1625, 2437 and 3250 from its
        // start.
        const int len = kCaptions[n] * kPerCaption;
        for (int part : {1, 2, 3}) {
            s.at(start + len * part / 4);
            names.push_back("page" + std::to_string(n) + "_" + std::to_string(part));
            s.snap(names.back());
        }
        s.at(start + len);
        names.push_back("page" + std::to_string(n) + "_end");
        s.snap(names.back());
        s.click(kNextX, kNextY);
        start = s.frame() + 65;
    }
    s.at(start + 300);
    names.push_back("end_line");
    s.snap(names.back());
    s.at(start + 1700);
    names.push_back("end_faded");
    s.snap(names.back());

    const RunResult r = run_session(s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const char* env = std::getenv("TUTORIAL_WALK_DIR");
    // `mkdir` creates only the last folder of the path and its result is ignored, since the folder
    // may already exist; a folder that can't be made shows up as `write_png` returning false.
    const std::string dir = env ? env : "tutorial_walk";
    ::mkdir(dir.c_str(), 0755);
    std::vector<Pcx> f;
    for (size_t i = 0; i < names.size(); ++i) {
        f.push_back(read_pcx(r.dir.file(names[i] + ".pcx")));
        ASSERT_TRUE(f.back().ok) << names[i];
        char num[24];
        // The number keeps the pictures in reading order when sorted by name: 9 x 4 + 2 frames, 00
        // to 37.
        std::snprintf(num, sizeof num, "%02zu_", i);
        EXPECT_TRUE(write_png(dir + "/" + num + names[i] + ".png", f.back()));
    }

    for (int n = 1; n <= 9; ++n) {
        // Four snapshots a page, in the order they were queued: page 2 has indices 4 to 7, its end
        // at 7.
        const Pcx& end = f[size_t(4 * (n - 1) + 3)];
        const Pcx& first_quarter = f[size_t(4 * (n - 1))];
        SCOPED_TRACE("page " + std::to_string(n));
        EXPECT_FALSE(next_shown(first_quarter)) << "a first reading: next only at the end";
        EXPECT_TRUE(next_shown(end));
        EXPECT_EQ(back_shown(end), n > 1);
        EXPECT_TRUE(main_shown(end));
        if (n > 1) {
            // Rows 40 to 370 leave out the caption line above and the buttons below, so the
            // difference must come from the page's own pictures.
            const Pcx& before = f[size_t(4 * (n - 2) + 3)];
            EXPECT_GT(differ(before, end, 0, 40, 639, 370), 500) << "a new page each time";
        }
    }
    const Pcx& line = f[f.size() - 2];
    const Pcx& faded = f.back();
    EXPECT_GT(content(line, 0, 5, 639, 30), 0);
    EXPECT_EQ(content(line, 0, 40, 639, 370), 0);
    EXPECT_FALSE(next_shown(line));
    EXPECT_FALSE(back_shown(line));
    EXPECT_EQ(content(faded, 0, 0, 639, 376), 0);
    EXPECT_TRUE(main_shown(faded));
}

} // namespace
} // namespace zv::test
