// The window's present path: where the frame goes, the sharp filter against an exact area
// average, nearest neighbour against the pixel-centre rule, and drawing only what changed
// against a whole redraw, frame by frame through two long sessions of a learner.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "backend.h"
#include "headless.h"
#include "main.h"
#include "pc.h"
#include "present.h"
#include "script.h"
#include "support/fake_backend.h"
#include "support/support.h"

namespace {

using zv::pc::PixelFormat;
using zv::pc::place_frame;
using zv::pc::Presenter;
using zv::pc::Rect;
using zv::pc::Scaler;
using zv::pc::Surface;

TEST(PlaceFrame, SizesAndBorders) {
    struct Case {
        int w, h, src_h;
        bool square, whole;
        Rect want;
    };
    // Worked by hand: 4:3 fills the height of a wide surface; square pixels show 640x400 at
    // 16:10; whole multiples keep the tallest block whose nearest whole width fits (pixels of
    // 640x400 at 4:3 are 5/6 as wide as tall: 2 rows give 2 columns, 4 rows give 3).
    const std::vector<Case> cases = {
        {1280, 960, 400, false, false, {0, 0, 1280, 960}},
        {1920, 1080, 400, false, false, {240, 0, 1440, 1080}},
        {800, 600, 400, false, false, {0, 0, 800, 600}},
        {1000, 600, 480, false, false, {100, 0, 800, 600}},
        {1280, 960, 400, true, false, {0, 80, 1280, 800}},
        {1280, 960, 480, true, false, {0, 0, 1280, 960}},
        {1280, 960, 400, false, true, {0, 80, 1280, 800}},
        {1920, 1080, 400, false, true, {320, 140, 1280, 800}},
        {2560, 1600, 400, false, true, {320, 0, 1920, 1600}},
        {1280, 960, 480, false, true, {0, 0, 1280, 960}},
        {1920, 1080, 400, true, true, {320, 140, 1280, 800}},
        {800, 600, 400, false, true, {80, 100, 640, 400}},
        {400, 300, 400, false, true, {0, 0, 400, 300}}, // nothing whole fits: fitted instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " rows " +
                     std::to_string(c.src_h) + (c.square ? " square" : "") +
                     (c.whole ? " whole" : ""));
        const Rect r = place_frame(c.w, c.h, 640, c.src_h, c.square ? 640 : 4,
                                   c.square ? c.src_h : 3, c.whole);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
}

// A frame with detail at every scale: single-pixel dots, one-pixel lines, stripes, solid areas.
std::vector<uint8_t> test_frame(int h) {
    std::vector<uint8_t> f(size_t(640 * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 640; ++x)
            f[size_t(y * 640 + x)] = uint8_t((x / 7 + y / 5) % 3 == 0 ? (x * 3 + y) & 255
                                             : ((x ^ y) & 1)          ? 17
                                                                      : 200);
    return f;
}

// 256 distinct, spread colours, alpha on.
std::vector<uint32_t> test_colours() {
    std::vector<uint32_t> c(256);
    for (uint32_t i = 0; i < 256; ++i)
        c[i] = 0xFF000000u | ((i * 97 + 13) & 255) << 16 | ((i * 41 + 200) & 255) << 8 |
               ((255 - i) & 255);
    return c;
}

int channel(uint32_t p, int k) {
    return int((p >> (8 * k)) & 255);
}

// The exact area average: each output pixel is the mean of the frame over its footprint.
double area_average(const std::vector<uint8_t>& f, const std::vector<uint32_t>& col, int src_h,
                    int dw, int dh, int x, int y, int k) {
    const double sx = 640.0 / dw, sy = double(src_h) / dh;
    const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
    double sum = 0;
    for (int j = int(std::floor(y0)); j < int(std::ceil(y1)) && j < src_h; ++j) {
        const double oy = std::min(y1, j + 1.0) - std::max(y0, double(j));
        for (int i = int(std::floor(x0)); i < int(std::ceil(x1)) && i < 640; ++i) {
            const double ox = std::min(x1, i + 1.0) - std::max(x0, double(i));
            sum += ox * oy * channel(col[f[size_t(j * 640 + i)]], k);
        }
    }
    return sum / (sx * sy);
}

TEST(Scaler, SharpIsTheAreaAverage) {
    const auto col = test_colours();
    struct Size {
        int w, h, src_h;
    };
    for (const Size sz : {Size{1280, 960, 400}, Size{1024, 768, 400}, Size{800, 600, 400},
                          Size{1440, 1080, 400}, Size{1600, 1200, 480}, Size{640, 400, 400}}) {
        SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h));
        const auto f = test_frame(sz.src_h);
        Scaler s;
        s.set_geometry(640, sz.src_h, sz.w, sz.h, true);
        std::vector<uint32_t> out(size_t(sz.w * sz.h), 0);
        s.scale(f.data(), 640, col.data(), reinterpret_cast<uint8_t*>(out.data()), sz.w * 4);
        int worst = 0, blended_rows = 0;
        for (int y = 0; y < sz.h; ++y) {
            bool blended = false;
            for (int x = 0; x < sz.w; ++x) {
                for (int k = 0; k < 4; ++k) {
                    const double want = area_average(f, col, sz.src_h, sz.w, sz.h, x, y, k);
                    const int d = std::abs(channel(out[size_t(y * sz.w + x)], k) - int(want + 0.5));
                    worst = std::max(worst, d);
                }
            }
            // A row is blended where a frame row's edge falls inside it.
            const double e = (y + 1) * double(sz.src_h) / sz.h;
            blended = std::floor(e) != e && std::floor(e) > std::floor(y * double(sz.src_h) / sz.h);
            blended_rows += blended;
        }
        EXPECT_LE(worst, 2); // two 8-bit roundings (columns, then rows)
        // Only the rows on an edge blend: at most one per frame row.
        EXPECT_LE(blended_rows, sz.src_h);
    }
}

TEST(Scaler, NearestShowsThePixelUnderEachCentre) {
    const auto col = test_colours();
    const auto f = test_frame(400);
    for (const auto& [w, h] : {std::pair{1280, 960}, std::pair{1000, 700}, std::pair{320, 200}}) {
        Scaler s;
        s.set_geometry(640, 400, w, h, false);
        std::vector<uint32_t> out(size_t(w * h), 0);
        s.scale(f.data(), 640, col.data(), reinterpret_cast<uint8_t*>(out.data()), w * 4);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = int((x + 0.5) * 640 / w), sy = int((y + 0.5) * 400 / h);
                wrong += out[size_t(y * w + x)] != col[f[size_t(sy * 640 + sx)]];
            }
        EXPECT_EQ(wrong, 0) << w << "x" << h;
    }
}

zv::pc::Screen screen_of(const std::vector<uint8_t>& f, const uint8_t (*dac)[3]) {
    return zv::test::frame_screen(f.data(), dac);
}

TEST(Presenter, TinyAndOddSurfaces) {
    // Surfaces narrower than a tile's share of the frame, and odd sizes: a frame, then a
    // changed one (a dot, a line, a recoloured entry), against a fresh whole draw.
    auto a = test_frame(400);
    auto b = a;
    b[size_t(200 * 640 + 321)] ^= 1;
    for (int x = 0; x < 640; ++x) b[size_t(7 * 640 + x)] = 5;
    uint8_t dac_a[256][3], dac_b[256][3];
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) dac_a[i][k] = dac_b[i][k] = uint8_t((i * (k + 3)) & 63);
    dac_b[200][1] ^= 9;
    for (const auto& [w, h] : {std::pair{30, 20}, std::pair{1, 1}, std::pair{37, 500},
                               std::pair{641, 401}, std::pair{1283, 967}}) {
        for (const Presenter::Settings st :
             {Presenter::Settings{true, false, false}, Presenter::Settings{false, false, false},
              Presenter::Settings{true, true, false}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            std::vector<uint8_t> inc(size_t(w * 4 * h)), full(size_t(w * 4 * h));
            Presenter p, q;
            p.configure(st);
            q.configure(st);
            p.draw(screen_of(a, dac_a), Surface{inc.data(), w, h, w * 4});
            p.draw(screen_of(b, dac_b), Surface{inc.data(), w, h, w * 4});
            q.draw(screen_of(b, dac_b), Surface{full.data(), w, h, w * 4});
            EXPECT_EQ(inc, full);
        }
    }
}

// A presenter drawing into a surface, and the window it sends to: the window receives only the
// rectangles of each draw (everything after a whole draw), as SDL_UpdateWindowSurfaceRects
// sends them.
struct Window {
    int w, h;
    Presenter p;
    std::vector<uint8_t> surface, shown;
    std::vector<Rect> last;
    Window(int w_, int h_, Presenter::Settings st)
        : w(w_), h(h_), surface(size_t(w_ * h_ * 4)), shown(surface.size()) {
        p.configure(st);
    }
    int draw(const zv::pc::Screen& s) {
        const int n = p.draw(s, Surface{surface.data(), w, h, w * 4});
        last.assign(p.rects(), p.rects() + n);
        if (p.whole_surface()) {
            shown = surface;
            return n;
        }
        for (const Rect& r : last) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w &&
                        r.y + r.h <= h);
            for (int y = std::max(0, r.y); y < std::min(h, r.y + r.h); ++y)
                std::memcpy(&shown[size_t((y * w + r.x) * 4)], &surface[size_t((y * w + r.x) * 4)],
                            size_t(std::min(r.w, w - r.x)) * 4);
        }
        return n;
    }
};

// What a fresh presenter draws of `s`: the picture the window must show.
std::vector<uint8_t> whole_draw(const zv::pc::Screen& s, int w, int h, Presenter::Settings st) {
    Presenter q;
    q.configure(st);
    std::vector<uint8_t> out(size_t(w * h * 4));
    q.draw(s, Surface{out.data(), w, h, w * 4});
    return out;
}

bool same_rect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string rects_text(const std::vector<Rect>& rs) {
    std::string t;
    for (const Rect& r : rs)
        t += "{" + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) +
             "," + std::to_string(r.h) + "} ";
    return t;
}

TEST(Presenter, RectanglesCoverWhatChanged) {
    uint8_t dac[256][3];
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) dac[i][k] = uint8_t((i * (k + 5) + 3) & 63);
    const auto a = test_frame(400);
    // Changes: (tile columns, bands) blocks, written with colour 9 over the whole block, and
    // scattered single pixels.
    struct Block {
        int t0, t1, b0, b1;
    };
    struct Change {
        const char* name;
        std::vector<Block> blocks;
        int dots;
        // At 1280x960 sharp (2 columns and 2.4 rows a frame pixel), worked by hand: a block
        // covers output columns 32 t0 .. 32 (t1 + 1) and rows floor(19.2 b0) ..
        // ceil(19.2 (b1 + 1)), blended edge rows included; empty: not checked.
        std::vector<Rect> want;
    };
    const std::vector<Change> changes = {
        {"block on whole rows", {{5, 9, 10, 14}}, 0, {{160, 192, 160, 96}}},
        {"block with blended edges", {{5, 9, 3, 5}}, 0, {{160, 57, 160, 59}}},
        {"two far corners",
         {{0, 1, 0, 1}, {38, 39, 48, 49}},
         0,
         {{0, 0, 64, 39}, {1216, 921, 64, 39}}},
        {"stars", {}, 60, {}},
        {"stars and a block", {{20, 29, 12, 31}}, 60, {}},
    };
    struct Size {
        int w, h;
        Presenter::Settings st;
    };
    const std::vector<Size> sizes = {
        {1280, 960, {true, false, false}},  {1280, 960, {false, false, false}},
        {1920, 1080, {true, false, false}}, {3840, 2160, {true, false, false}},
        {1024, 768, {true, false, false}},  {1280, 960, {true, true, true}},
        {1283, 967, {false, false, false}},
    };
    for (const Change& c : changes) {
        auto b = a;
        for (const Block& k : c.blocks)
            for (int y = k.b0 * 8; y < (k.b1 + 1) * 8; ++y)
                for (int x = k.t0 * 16; x < (k.t1 + 1) * 16; ++x) b[size_t(y * 640 + x)] = 9;
        std::mt19937 rng(7);
        for (int i = 0; i < c.dots; ++i) b[size_t(rng() % 400 * 640 + rng() % 640)] ^= 0x40;
        for (const Size& sz : sizes) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(sz.w) + "x" +
                         std::to_string(sz.h) + (sz.st.sharp ? " sharp" : " nearest"));
            Window win(sz.w, sz.h, sz.st);
            win.draw(screen_of(a, dac));
            ASSERT_TRUE(win.p.whole_surface());
            const int n = win.draw(screen_of(b, dac));
            EXPECT_FALSE(win.p.whole_surface());
            EXPECT_GT(n, 0);
            const auto full = whole_draw(screen_of(b, dac), sz.w, sz.h, sz.st);
            EXPECT_TRUE(win.surface == full);
            EXPECT_TRUE(win.shown == full); // every changed pixel was in a rectangle
            if (sz.w == 1280 && sz.st.sharp && !sz.st.whole_multiples && !c.want.empty()) {
                ASSERT_EQ(win.last.size(), c.want.size()) << rects_text(win.last);
                for (const Rect& r : c.want) {
                    bool found = false;
                    for (const Rect& got : win.last) found |= same_rect(got, r);
                    EXPECT_TRUE(found) << rects_text({r}) << " not in " << rects_text(win.last);
                }
            }
            if (c.dots && c.blocks.empty()) {
                // Sixty single pixels: neighbours share rectangles, but far ones are not joined
                // into one box over the whole frame.
                int64_t area = 0;
                for (const Rect& r : win.last) area += int64_t(r.w) * r.h;
                EXPECT_LT(area, int64_t(sz.w) * sz.h / 2) << rects_text(win.last);
                EXPECT_LT(win.last.size(), 60u);
            }
        }
    }
}

TEST(Presenter, ColoursChangedWhereShownOnly) {
    // All colour 1, and colour 77 at two pixels: a change of entry 77 redraws the tiles that
    // show it, a change of an entry nobody shows redraws nothing. At 1280x960 sharp (2.4 output
    // rows a frame row), what shows the changed row of the tile of (5, 5) is output
    // {0, 12, 32, 3} (rows 5 * 2.4 = 12 .. ceil(6 * 2.4) = 15, the last one blended with row 6),
    // and that of (400, 300) (tile 25) is {800, 720, 32, 3} (rows 720 .. ceil(301 * 2.4)).
    const Presenter::Settings st{true, false, false};
    std::vector<uint8_t> f(640 * 400, 1);
    f[5 * 640 + 5] = 77;
    f[300 * 640 + 400] = 77;
    uint8_t dac[256][3];
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) dac[i][k] = uint8_t((i + k * 20) & 63);
    Window win(1280, 960, st);
    win.draw(screen_of(f, dac));
    const Rect first{0, 12, 32, 3}, second{800, 720, 32, 3};
    auto check = [&](const char* what, std::vector<Rect> want) {
        SCOPED_TRACE(what);
        const int n = win.draw(screen_of(f, dac));
        EXPECT_EQ(n, int(want.size())) << rects_text(win.last);
        for (const Rect& r : want) {
            bool found = false;
            for (const Rect& got : win.last) found |= same_rect(got, r);
            EXPECT_TRUE(found) << rects_text({r}) << " not in " << rects_text(win.last);
        }
        EXPECT_TRUE(win.shown == whole_draw(screen_of(f, dac), 1280, 960, st));
    };
    dac[200][0] ^= 5; // shown nowhere
    check("an unused colour changed", {});
    dac[77][1] ^= 7;
    check("a colour shown at two pixels changed", {first, second});
    f[5 * 640 + 5] = 1;
    check("one of them gone", {first});
    dac[77][2] ^= 9;
    check("the colour changed again, shown at one pixel", {second});
    f[300 * 640 + 400] = 1;
    check("the other gone too", {second});
    dac[77][0] ^= 3;
    check("the colour changed, shown nowhere now", {});
    f[5 * 640 + 5] = 77;
    dac[77][0] ^= 12;
    check("shown again, in its new value", {first});
    dac[77][1] ^= 1;
    check("changed again where it came back", {first});
    // The colour leaves the top band for the one of (400, 300) in one frame; then a change of
    // it is looked for where it went, not where it was.
    f[5 * 640 + 5] = 1;
    f[300 * 640 + 400] = 77;
    check("moved to another band", {first, second});
    dac[77][2] ^= 4;
    check("changed after the move", {second});
    // A whole band of one colour (5120 pixels, band 20: frame rows 160..167): its change
    // redraws the band's every tile and nothing else, here one rectangle over the band's output
    // rows (160 * 2.4 = 384 to ceil(168 * 2.4) = 404, both edges blended with the bands
    // beside).
    std::fill(f.begin() + 160 * 640, f.begin() + 168 * 640, uint8_t(99));
    win.draw(screen_of(f, dac));
    dac[99][1] ^= 2;
    check("a band of one colour changed", {Rect{0, 384, 1280, 20}});
    // A fade of the whole table over this screen: every tile.
    for (int i = 0; i < 256; ++i) dac[i][0] = uint8_t(dac[i][0] / 2);
    const int n = win.draw(screen_of(f, dac));
    EXPECT_GT(n, 0);
    EXPECT_TRUE(win.shown == whole_draw(screen_of(f, dac), 1280, 960, st));
}

// The machine's screens go to a Presenter drawing into memory, as the window draws into its
// surface, and to the headless runner that plays the script.
class PresentingBackend final : public zv::test::FakeBackend {
  public:
    PresentingBackend(zv::pc::Script script, int w, int h, Presenter::Settings st)
        : FakeBackend(std::move(script), 80), w_(w), h_(h), pitch_(w * 4 + 64), st_(st),
          surface_(size_t(pitch_) * size_t(h), 0x55), window_(surface_.size(), 0x55) {
        PixelFormat f;
        p_.set_format(f);
        p_.configure(st);
        on_present = [this](const zv::pc::Screen& s) {
            tall_ |= s.height == 480;
            draw(s);
            if (presents % 61 == 0) check(s);
        };
        on_refresh = [this](const zv::pc::Screen& s) { draw(s); };
        on_delay = [this](const zv::pc::Screen& s, unsigned) { draw(s); };
        on_idle = [this](const zv::pc::Screen& s) {
            draw(s);
            if (!idle_checked_) check(s); // the start-up console at the Enter prompt
            idle_checked_ = true;
        };
    }

    // A fresh presenter's whole draw of `s` against what the incremental draws left.
    void check(const zv::pc::Screen& s) {
        Presenter fresh;
        fresh.set_format(PixelFormat{});
        fresh.configure(st_);
        std::vector<uint8_t> full(surface_.size(), 0x55);
        fresh.draw(s, Surface{full.data(), w_, h_, pitch_});
        int differ = 0, unsent = 0;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_ * 4; ++x) {
                differ += full[size_t(y * pitch_ + x)] != surface_[size_t(y * pitch_ + x)];
                unsent += full[size_t(y * pitch_ + x)] != window_[size_t(y * pitch_ + x)];
            }
        ++checks_;
        if (differ || unsent) ++failed_;
        EXPECT_EQ(differ, 0) << "frame " << presents;
        // What the window shows: only the rectangles of each draw were sent to it.
        EXPECT_EQ(unsent, 0) << "frame " << presents;
    }
    int64_t drawn_ = 0, partial_pixels_ = 0, rects_ = 0;
    int checks_ = 0, failed_ = 0;
    bool idle_checked_ = false;
    bool tall_ = false; // a frame of the 640x480 mode was presented

  private:
    void draw(const zv::pc::Screen& s) {
        const int n = p_.draw(s, Surface{surface_.data(), w_, h_, pitch_});
        drawn_ += n > 0;
        if (p_.whole_surface()) {
            window_ = surface_;
            return;
        }
        rects_ += n;
        for (int i = 0; i < n; ++i) {
            const Rect r = p_.rects()[i];
            partial_pixels_ += int64_t(r.w) * r.h;
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w_ &&
                        r.y + r.h <= h_);
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(&window_[size_t(y * pitch_ + r.x * 4)],
                            &surface_[size_t(y * pitch_ + r.x * 4)], size_t(r.w) * 4);
        }
    }
    int w_, h_, pitch_;
    Presenter::Settings st_;
    Presenter p_;
    std::vector<uint8_t> surface_;
    std::vector<uint8_t> window_; // the surface as far as the rectangles sent it
};

// One case per session, surface size and filter, each its own test so that they run side by
// side.
struct RedrawCase {
    const char* name;
    const char* script;
    int w, h;
    Presenter::Settings st;
    bool mode_640x480; // the program's -x: the picture on rows 40..439 of 480
};

// (the case's name where GoogleTest would print its bytes)
void PrintTo(const RedrawCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangedTiles : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(ChangedTiles, GiveTheWholeRedraw) {
    const RedrawCase& c = GetParam();
    zv::pc::Script script;
    std::string error;
    const std::string text =
        zv::test::read_file(std::string(ZV_SOURCE_DIR) + "/tests/sessions/" + c.script);
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(zv::pc::parse_script(text, script, error)) << error;
    auto b = std::make_unique<PresentingBackend>(std::move(script), c.w, c.h, c.st);
    zv::pc::config().data_dir = ZV_DATA_DIR;
    zv::reset_all();
    zv::pc::set_backend(b.get());
    std::vector<std::string> args = {"zelvora"};
    if (c.mode_640x480) args.push_back("-x");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = zv::zelvora_main(int(args.size()), argv.data());
    zv::pc::set_backend(nullptr);
    zv::reset_all();
    EXPECT_EQ(rc, 0);
    EXPECT_GT(b->presents, 3000); // a long session
    EXPECT_GT(b->checks_, 50);
    EXPECT_EQ(b->failed_, 0);
    EXPECT_EQ(b->tall_, c.mode_640x480);
    // Drawing only the changes must save work: on average well under the whole frame.
    EXPECT_LT(double(b->partial_pixels_) / double(b->presents), 0.6 * c.w * c.h);
    std::printf("%s %dx%d: %.1f rectangles and %.0f pixels a partial draw\n", c.script, c.w, c.h,
                double(b->rects_) / double(std::max<int64_t>(1, b->drawn_)),
                double(b->partial_pixels_) / double(std::max<int64_t>(1, b->drawn_)));
}

INSTANTIATE_TEST_SUITE_P(Presenter, ChangedTiles,
                         ::testing::Values(RedrawCase{"MenuTutorialSharp1280x960",
                                                      "menu_tutorial.script",
                                                      1280,
                                                      960,
                                                      {true, false, false},
                                                      false},
                                           RedrawCase{"SimulationQuizSharp1024x768",
                                                      "simulation_quiz.script",
                                                      1024,
                                                      768,
                                                      {true, false, false},
                                                      false},
                                           RedrawCase{"MenuTutorialNearest1920x1080",
                                                      "menu_tutorial.script",
                                                      1920,
                                                      1080,
                                                      {false, false, false},
                                                      false},
                                           RedrawCase{"SimulationQuizSharpWholeSquare1280x960",
                                                      "simulation_quiz.script",
                                                      1280,
                                                      960,
                                                      {true, true, true},
                                                      false},
                                           RedrawCase{"SimulationQuiz640x480Sharp1000x700",
                                                      "simulation_quiz.script",
                                                      1000,
                                                      700,
                                                      {true, false, false},
                                                      true}),
                         [](const ::testing::TestParamInfo<RedrawCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
