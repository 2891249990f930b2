// The PNG encoder, read back by Pillow (Debian's /usr/bin/python3, whose PNG reader checks every
// chunk's CRC and inflates with zlib, which checks the Adler-32): pictures that make every kind
// of deflate block content (one pixel, odd widths, noise that does not compress, one colour, a
// pattern repeating just inside the 32 KiB window, a very wide picture) come back pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "png_write.h"
#include "support/support.h"

namespace zv::test {
namespace {

bool to_file(void* ctx, const uint8_t* bytes, size_t n) {
    return std::fwrite(bytes, 1, n, static_cast<std::FILE*>(ctx)) == n;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px; // 0x00RRGGBB
};

// What Pillow reads from `path`: "MODE W H" and the RGB bytes, or "" when it cannot.
std::string pillow_reads(const TempDir& dir, const std::string& path) {
    const std::string out = dir.file("decoded.bin"), py = dir.file("decode.py");
    std::FILE* f = std::fopen(py.c_str(), "w");
    if (!f) return "";
    std::fputs("import sys\n"
               "from PIL import Image\n"
               "im = Image.open(sys.argv[1])\n"
               "im.load()\n"
               "head = ('%s %s %d %d\\n' % (im.format, im.mode, im.size[0], im.size[1]))\n"
               "open(sys.argv[2], 'wb').write(head.encode() + im.tobytes())\n",
               f);
    std::fclose(f);
    const std::string cmd = "/usr/bin/python3 " + py + " " + path + " " + out + " 2>&1";
    if (std::system(cmd.c_str()) != 0) return "";
    return read_file(out);
}

std::string expected(const Picture& p) {
    std::string s = "PNG RGB " + std::to_string(p.w) + " " + std::to_string(p.h) + "\n";
    for (uint32_t c : p.px) {
        s += char(c >> 16);
        s += char(c >> 8);
        s += char(c);
    }
    return s;
}

Picture make(int w, int h, uint32_t (*f)(int x, int y, std::mt19937& rng)) {
    Picture p{w, h, {}};
    std::mt19937 rng(12345);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.px.push_back(f(x, y, rng) & 0xFFFFFFu);
    return p;
}

struct Case {
    const char* name;
    Picture pic;
};

TEST(Png, PillowReadsEveryPictureBackPixelForPixel) {
    const Case cases[] = {
        {"one pixel", make(1, 1, [](int, int, std::mt19937&) { return 0xC0FFEEu; })},
        {"odd width", make(3, 2,
                           [](int x, int y, std::mt19937&) {
                               return uint32_t(x * 80) << 16 | uint32_t(y * 200) << 8 |
                                      uint32_t(x + y);
                           })},
        {"noise", make(640, 480, [](int, int, std::mt19937& r) { return uint32_t(r()); })},
        {"one colour", make(640, 480, [](int, int, std::mt19937&) { return 0x102030u; })},
        // Rows of 1921 filtered bytes; a band of 17 rows (32657 bytes) repeats just inside the
        // window, with noise in between that no shorter match can stand in for.
        {"far repeats", make(640, 120,
                             [](int x, int y, std::mt19937&) {
                                 std::mt19937 band(uint32_t(y % 17) * 7919u + uint32_t(x));
                                 return uint32_t(band());
                             })},
        {"gradients and edges", make(300, 200,
                                     [](int x, int y, std::mt19937& r) {
                                         const uint32_t g = uint32_t(x * 255 / 299);
                                         return (x / 37 + y / 23) % 3 == 0
                                                    ? (g << 16 | uint32_t(y) << 8 | 0x40u)
                                                    : (r() % 7 == 0 ? uint32_t(r()) : 0u);
                                     })},
        {"very wide", make(pc::kPngMaxSide, 2,
                           [](int x, int y, std::mt19937&) { return uint32_t(x * 31 + y); })},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("p.png");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const bool ok = pc::write_png_rgb(c.pic.px.data(), c.pic.w, c.pic.h, c.pic.w, to_file, f);
        std::fclose(f);
        ASSERT_TRUE(ok);
        const std::string got = pillow_reads(dir, path);
        ASSERT_FALSE(got.empty()) << "Pillow could not read it";
        EXPECT_TRUE(got == expected(c.pic)) << got.substr(0, got.find('\n'));
    }
}

TEST(Png, AUniformPictureIsSmallAndNoiseCostsLittleMoreThanItsBytes) {
    auto size_of = [](const Picture& p) {
        std::string bytes;
        auto sink = [](void* ctx, const uint8_t* b, size_t n) {
            static_cast<std::string*>(ctx)->append(reinterpret_cast<const char*>(b), n);
            return true;
        };
        EXPECT_TRUE(pc::write_png_rgb(p.px.data(), p.w, p.h, p.w, sink, &bytes));
        return bytes.size();
    };
    EXPECT_LT(size_of(make(640, 480, [](int, int, std::mt19937&) { return 0x336699u; })), 4096u);
    const size_t raw = 640 * 480 * 3;
    EXPECT_LT(size_of(make(640, 480, [](int, int, std::mt19937& r) { return uint32_t(r()); })),
              raw + raw / 50);
}

TEST(Png, RefusesSizesOutOfRangeAndStopsWhenTheSinkRefuses) {
    const std::vector<uint32_t> px(size_t(pc::kPngMaxSide) + 1, 0);
    auto any = [](void*, const uint8_t*, size_t) { return true; };
    EXPECT_FALSE(pc::write_png_rgb(px.data(), 0, 1, 1, any, nullptr));
    EXPECT_FALSE(pc::write_png_rgb(px.data(), 1, 0, 1, any, nullptr));
    EXPECT_FALSE(
        pc::write_png_rgb(px.data(), pc::kPngMaxSide + 1, 1, pc::kPngMaxSide + 1, any, nullptr));
    EXPECT_FALSE(pc::write_png_rgb(px.data(), 4, 1, 3, any, nullptr)); // rows overlap
    EXPECT_FALSE(pc::write_png_rgb(nullptr, 1, 1, 1, any, nullptr));
    EXPECT_TRUE(pc::write_png_rgb(px.data(), 1, 1, 1, any, nullptr));
    // A sink that fails after its third piece: the encoder stops there.
    int pieces = 0;
    auto third = [](void* ctx, const uint8_t*, size_t) { return ++*static_cast<int*>(ctx) < 3; };
    EXPECT_FALSE(pc::write_png_rgb(px.data(), 64, 1, 64, third, &pieces));
    EXPECT_EQ(pieces, 3);
}

} // namespace
} // namespace zv::test
