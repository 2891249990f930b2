// The rows of a picture as they are drawn: which pixels are found opaque, in which order, and
// where they land on the screen, checked against pixel-by-pixel models written out here, for
// pictures wide enough to be read eight pixels at a time, at every edge of the screen.
#include <random>
#include <utility>
#include <vector>

#include "assets/assets_test.h"
#include "effects.h"

namespace zv::test {
namespace {

// The columns a pixel-by-pixel scan finds opaque (not 0), left to right.
std::vector<int> model_opaque(const Bytes& row) {
    std::vector<int> out;
    for (size_t j = 0; j < row.size(); ++j)
        if (row[j] != 0) out.push_back(int(j));
    return out;
}

std::vector<int> scanned(const Bytes& row) {
    std::vector<int> out;
    for_each_opaque(row.data(), int(row.size()), [&](int j) { out.push_back(j); });
    return out;
}

std::vector<int> scanned_at(const Bytes& row, int x) {
    std::vector<int> out;
    for_each_opaque_at(row.data(), int(row.size()), x, [&](int j) { out.push_back(j); });
    return out;
}

// Rows of every width around the 8-byte groups, each in several fillings: every byte value
// (0x01, 0x7F, 0x80 and 0xFF among them) at every place, a single opaque pixel at each place,
// runs of zeros and opaque runs across group boundaries, and random rows of several densities.
std::vector<Bytes> sample_rows() {
    std::vector<Bytes> rows;
    std::mt19937 rng(20261222);
    const int widths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 63, 64, 65, 255, 256, 257, 700};
    for (int w : widths) {
        const size_t n = size_t(w);
        Bytes all(n);
        for (size_t j = 0; j < n; ++j) all[j] = uint8_t(j * 37 + 1); // every value, 0 included
        rows.push_back(all);
        rows.push_back(Bytes(n, 0));
        rows.push_back(Bytes(n, 0x80));
        rows.push_back(Bytes(n, 0xFF));
        for (size_t k = 0; k < n && k < 40; ++k) {
            Bytes one(n, 0);
            one[k] = uint8_t(k % 2 ? 0x80 : 0x01);
            rows.push_back(one);
            Bytes hole(n, 0x7F);
            hole[k] = 0;
            rows.push_back(hole);
        }
        for (int density : {10, 50, 90}) {
            Bytes r(n);
            for (auto& b : r) b = int(rng() % 100) < density ? uint8_t(1 + rng() % 255) : 0;
            rows.push_back(r);
        }
    }
    return rows;
}

TEST(PictureRows, TheOpaquePixelsOfARowAreFoundInOrder) {
    for (const Bytes& row : sample_rows()) {
        const std::vector<int> want = model_opaque(row);
        EXPECT_EQ(scanned(row), want) << "width " << row.size();
        // Wherever the row is drawn, on the screen, across its edges or off it, the same
        // columns are handed on (the pixel writer drops what falls off the screen).
        const int w = int(row.size());
        for (int x : {-700, -5, -1, 0, 1, 640 - w - 1, 640 - w, 641 - w, 639, 640, 5000})
            EXPECT_EQ(scanned_at(row, x), want) << "width " << w << " at x " << x;
    }
}

TEST(PictureRows, OpaquePixelsCopiedOverARowLeaveTheRest) {
    // Every sample row over a row of other colours: the opaque pixels replace what was there,
    // the transparent ones leave it, at every width (the 16- and 8-byte groups and the tail).
    for (const Bytes& row : sample_rows()) {
        const size_t n = row.size();
        Bytes out(n + 3), want(n + 3);
        for (size_t j = 0; j < out.size(); ++j) out[j] = want[j] = uint8_t(0xA0 + j % 50);
        for (const int j : model_opaque(row)) want[size_t(j)] = row[size_t(j)];
        copy_opaque(row.data(), int(n), out.data());
        EXPECT_EQ(out, want) << "width " << n;
    }
}

class PictureRowsOnScreen : public AssetsTest {
  protected:
    static constexpr int kW = 37, kH = 13;

    void SetUp() override {
        AssetsTest::SetUp();
        std::mt19937 rng(7);
        px.resize(size_t(kW) * kH);
        for (auto& b : px) b = rng() % 2 ? uint8_t(1 + rng() % 255) : 0;
        // A full row, an empty row and a row of 0x80 among the random ones.
        for (int j = 0; j < kW; ++j) {
            px[size_t(2 * kW + j)] = uint8_t(200 + j % 50);
            px[size_t(5 * kW + j)] = 0;
            px[size_t(9 * kW + j)] = 0x80;
        }
        load_picture(0, kW, kH, px);
    }

    // The screen a pixel-by-pixel drawing leaves over `under`: each opaque pixel, with its
    // colour passed through `shade`, set where it falls on the 640 x 400 screen, every other
    // pixel as it was (0 when no screen is given).
    template <class Shade>
    std::vector<uint8_t> model_screen(int x, int y, Shade shade,
                                      std::vector<uint8_t> under = {}) const {
        std::vector<uint8_t> s = under.empty() ? std::vector<uint8_t>(640 * 400, 0) : under;
        for (int i = 0; i < kH; ++i)
            for (int j = 0; j < kW; ++j) {
                const uint8_t v = px[size_t(i * kW + j)];
                const int sx = x + j, sy = y + i;
                if (v != 0 && sx >= 0 && sx < 640 && sy >= 0 && sy < 400)
                    s[size_t(sy * 640 + sx)] = shade(v);
            }
        return s;
    }
    static std::vector<uint8_t> screen() {
        std::vector<uint8_t> s;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) s.push_back(vpixel(x, y));
        return s;
    }

    Bytes px;
};

// Inside the screen; across the left, right, top and bottom edges and the corners; off it on
// every side; across the border of two banks of the virtual screen (rows 102 and 103).
const std::pair<int, int> kPlaces[] = {
    {100, 50},  {-1, 20},   {-36, 20},  {-37, 20},  {603, 20},  {604, 20},  {639, 20},  {640, 20},
    {200, -1},  {200, -12}, {200, -13}, {200, 387}, {200, 388}, {200, 399}, {200, 400}, {-5, -5},
    {620, 395}, {-20, 390}, {630, -6},  {300, 95},  {0, 0},     {603, 387}, {-9999, 0}, {0, 9999},
};

TEST_F(PictureRowsOnScreen, PicturesLandAsSinglePixelsWouldAtEveryEdge) {
    for (auto [x, y] : kPlaces) {
        _flush_virtual(0);
        _put_img(0, int16_t(x), int16_t(y));
        EXPECT_EQ(screen(), model_screen(x, y, [](uint8_t v) { return v; }))
            << "at " << x << ", " << y;
    }
}

TEST_F(PictureRowsOnScreen, TransparentPixelsLeaveWhatWasDrawnBefore) {
    // Over a screen of a different colour at every pixel of a row (and from row to row), each
    // place of a picture shows the screen through its transparent pixels, its full, empty and
    // mixed rows alike; a picture wider than the 16 pixels read at a time is drawn twice, the
    // second time over itself.
    std::vector<uint8_t> under(640 * 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            under[size_t(y * 640 + x)] = uint8_t(1 + (x * 7 + y * 3) % 251);
    for (auto [x, y] : kPlaces) {
        for (int y2 = 0; y2 < 400; ++y2)
            for (int x2 = 0; x2 < 640; ++x2) set_vpixel(x2, y2, under[size_t(y2 * 640 + x2)]);
        _put_img(0, int16_t(x), int16_t(y));
        const auto want = model_screen(
            x, y, [](uint8_t v) { return v; }, under);
        EXPECT_EQ(screen(), want) << "at " << x << ", " << y;
        _put_img(0, int16_t(x), int16_t(y));
        EXPECT_EQ(screen(), want) << "again at " << x << ", " << y;
    }
}

TEST_F(PictureRowsOnScreen, ShiftedColoursLandAsSinglePixelsWouldAtEveryEdge) {
    struct Shift {
        int b, ll, lh;
    };
    for (const Shift s : {Shift{3, 176, 191}, Shift{-3, 0, 255}, Shift{100, 10, 250}}) {
        // Each colour moved by b, modulo 256, then held within ll..lh.
        auto shade = [&](uint8_t v) {
            int c = (v + s.b) % 256;
            if (c < 0) c += 256;
            return uint8_t(c < s.ll ? s.ll : c > s.lh ? s.lh : c);
        };
        for (auto [x, y] : kPlaces) {
            _flush_virtual(0);
            _put_img_brightness(0, x, y, s.b, s.ll, s.lh);
            EXPECT_EQ(screen(), model_screen(x, y, shade))
                << "shift " << s.b << " at " << x << ", " << y;
        }
    }
}

} // namespace
} // namespace zv::test
