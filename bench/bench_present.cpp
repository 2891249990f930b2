// The window's present path: colour table expansion, the fused palette lookup with scaling into
// a 32-bit surface at the sizes a window commonly has, and the whole present of a frame (find
// the changed tiles, scale them, list the rectangles to send), beside the cheapest full-frame
// present in the same run: each frame row expanded once (one colour lookup per frame pixel,
// nearest neighbour across) into its first output row and copied with memcpy into the output
// rows that repeat it, as the baseline window program does.
//
// BM_PresentScreen/<screen>/<size>: the present of 70 consecutive frames of one of the
// program's screens (menu, tutorial page 1, simulation running), taken from a headless run
// driven as a learner drives it, presented back and forth (each present a real step between
// two frames); BM_PresentBaselineFull/<size> is the cheapest full-frame present at that size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "headless.h"
#include "main.h"
#include "pc.h"
#include "present.h"
#include "script.h"
#include "support/fake_backend.h"
#include "support/session.h"

namespace {

void BM_ColourTableAllChanged(benchmark::State& state) {
    zv::pc::ColourTable t;
    uint8_t dac[256][3];
    int level = 0;
    for (auto _ : state) {
        // A palette fade changes every entry each frame.
        level = (level + 1) & 63;
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k) dac[i][k] = uint8_t((i + k + level) & 63);
        benchmark::DoNotOptimize(t.update(dac));
    }
}
BENCHMARK(BM_ColourTableAllChanged);

void BM_ColourTableUnchanged(benchmark::State& state) {
    zv::pc::ColourTable t;
    uint8_t dac[256][3] = {};
    t.update(dac);
    for (auto _ : state) benchmark::DoNotOptimize(t.update(dac));
}
BENCHMARK(BM_ColourTableUnchanged);

// Args: source rows (400 or 480), destination width and height.
void BM_ScaleFrame(benchmark::State& state) {
    const int src_h = int(state.range(0)), w = int(state.range(1)), h = int(state.range(2));
    std::vector<uint8_t> src(size_t(640 * src_h));
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 7 + i / 640);
    zv::pc::ColourTable t;
    uint8_t dac[256][3];
    for (int i = 0; i < 256; ++i) dac[i][0] = dac[i][1] = dac[i][2] = uint8_t(i & 63);
    t.update(dac);
    const zv::pc::Rect r = zv::pc::fit_4_3(w, h);
    zv::pc::Scaler s;
    s.set_geometry(640, src_h, r.w, r.h, state.range(3) != 0);
    std::vector<uint32_t> surface(size_t(w) * size_t(h));
    for (auto _ : state) {
        s.scale(src.data(), 640, t.pixels(),
                reinterpret_cast<uint8_t*>(surface.data() + size_t(r.y) * size_t(w) + size_t(r.x)),
                w * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * r.w * r.h * 4);
}
// Args: source rows, width, height, sharp (1) or nearest (0).
BENCHMARK(BM_ScaleFrame)
    ->Args({400, 1280, 960, 0})
    ->Args({400, 1280, 960, 1})
    ->Args({480, 1280, 960, 1})
    ->Args({400, 1920, 1080, 1})
    ->Args({400, 1024, 768, 1})
    ->Args({400, 2560, 1600, 1})
    ->Unit(benchmark::kMicrosecond);

// A menu-like frame and the next one: the sphere's points move in its 150x150 box, a line of
// text is typed on, and 60 stars move by a pixel, as between two frames of the main menu (about
// 1100 pixels in 150 rows and 90 of the 500 tiles).
struct MenuFrames {
    std::vector<uint8_t> a = std::vector<uint8_t>(640 * 400), b;
    uint8_t dac[256][3];
    MenuFrames() {
        for (size_t i = 0; i < a.size(); ++i) a[i] = uint8_t(16 + (i * 7 + i / 640 * 3) % 160);
        for (int i = 0; i < 256; ++i)
            dac[i][0] = uint8_t(i & 63), dac[i][1] = uint8_t((i * 3) & 63), dac[i][2] = 40;
        b = a;
        std::mt19937 rng(1);
        for (int k = 0; k < 800; ++k)
            b[size_t((125 + rng() % 150) * 640 + 305 + rng() % 150)] = 200;
        for (int y = 108; y < 116; ++y)
            for (int x = 240; x < 300; ++x) b[size_t(y * 640 + x)] = uint8_t(208 + x % 7);
        for (int k = 0; k < 60; ++k) {
            const size_t at = size_t((rng() % 398) * 640 + rng() % 638);
            b[at] = 192;
            b[at + 641] = 193;
        }
    }
};

zv::pc::Screen screen_of(const std::vector<uint8_t>& f, const uint8_t (*dac)[3]) {
    return zv::test::frame_screen(f.data(), dac);
}

// The window sizes of the figures: the default window, a full HD display and a 4K one. The
// picture takes the largest 4:3 rectangle of each (1280x960, 1440x1080, 2880x2160).
constexpr int kSizes[3][2] = {{1280, 960}, {1920, 1080}, {3840, 2160}};

// In a window the present runs once every 14 ms, after the program's frame and a sleep in which
// other processes ran: its memory is no longer in the caches. The cold variants write 32 MiB
// elsewhere (untimed) before each present.
constexpr size_t kEvict = size_t(32) << 20;
void evict(benchmark::State& state, std::vector<uint8_t>& other) {
    state.PauseTiming();
    for (size_t q = 0; q < other.size(); q += 64) other[q] = uint8_t(other[q] + 1);
    benchmark::ClobberMemory();
    state.ResumeTiming();
}

// The cheapest full-frame present: each frame row expanded once into its first output row,
// then copied into the rows that repeat it.
void BM_PresentBaselineFull(benchmark::State& state) {
    const int w = kSizes[state.range(0)][0], h = kSizes[state.range(0)][1];
    const zv::pc::Rect r = zv::pc::fit_4_3(w, h);
    MenuFrames f;
    zv::pc::ColourTable t;
    t.update(f.dac);
    std::vector<uint32_t> surface(size_t(w) * size_t(h));
    // Output pixel i shows frame pixel (2i + 1) * n / 2m: frame pixel c covers the output
    // pixels from begin[c] to begin[c + 1] - 1.
    std::vector<int> col(641), row(401);
    for (int c = 0; c <= 640; ++c)
        col[size_t(c)] = std::min(r.w, int((int64_t(r.w) * c + 319) / 640));
    for (int y = 0; y <= 400; ++y)
        row[size_t(y)] = std::min(r.h, int((int64_t(r.h) * y + 199) / 400));
    uint32_t* base = surface.data() + size_t(r.y) * size_t(w) + size_t(r.x);
    std::vector<uint8_t> other(state.range(1) ? kEvict : 0);
    for (auto _ : state) {
        if (state.range(1)) evict(state, other);
        const uint32_t* c = t.pixels();
        for (int sy = 0; sy < 400; ++sy) {
            const int y0 = row[size_t(sy)], y1 = row[size_t(sy) + 1];
            if (y0 >= y1) continue;
            const uint8_t* src = f.a.data() + sy * 640;
            uint32_t* out = base + size_t(y0) * size_t(w);
            for (int sx = 0; sx < 640; ++sx) {
                const uint32_t v = c[src[sx]];
                for (int x = col[size_t(sx)]; x < col[size_t(sx) + 1]; ++x) out[x] = v;
            }
            for (int y = y0 + 1; y < y1; ++y)
                std::memcpy(base + size_t(y) * size_t(w), out, size_t(r.w) * 4);
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
// Args: size (kSizes), caches warm (0) or cold (1).
BENCHMARK(BM_PresentBaselineFull)->ArgsProduct({{0, 1, 2}, {0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentBaselineFull)
    ->ArgsProduct({{0, 1, 2}, {1}})
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// Frames of the program, as the window is given them: the pictures and colour tables of the
// frames presented from `first` on, `count` of them, in a headless run of `script`.
struct Recorded {
    std::vector<std::vector<uint8_t>> vram;
    std::vector<std::vector<uint8_t>> dac;
    std::vector<zv::pc::Screen> screens;
};

// The screens: how a learner reaches each, and from which present on its frames are taken.
struct ScreenRun {
    const char* name;
    std::string script;
    int64_t first;
};
const ScreenRun kScreenRuns[] = {
    // The menu with the pointer still, the sphere turning and its text typed.
    {"menu", zv::test::Session::at_prompt().enter().move(320, 200).wait(1500).text(), 1300},
    // Page 1 of the tutorial: captions typed, stars drifting.
    {"tutorial_page",
     zv::test::Session::at_menu().click(zv::test::kMenuTutorial).move(639, 140).wait(2000).text(),
     2100},
    // The simulation with the ball in flight.
    {"simulation",
     zv::test::Session::at_menu()
         .park_at(zv::test::kParkField)
         .click(zv::test::kMenuSimulation)
         .wait(200)
         .click(330, 382)
         .wait(800)
         .text(),
     1300},
};

const Recorded& recorded(int screen) {
    static std::unique_ptr<Recorded> cache[3];
    if (cache[screen]) return *cache[screen];
    cache[screen] = std::make_unique<Recorded>();
    Recorded& r = *cache[screen];
    zv::pc::Script script;
    std::string error;
    if (!zv::pc::parse_script(kScreenRuns[screen].script, script, error)) {
        std::fprintf(stderr, "bench_present: %s\n", error.c_str());
        std::exit(1);
    }
    // The headless runner, the frames from `first` on kept, and the run ended once 70 are.
    zv::test::FakeBackend b(std::move(script), 70);
    const int64_t first = kScreenRuns[screen].first;
    const int count = 70;
    b.on_present = [&](const zv::pc::Screen& s) {
        if (b.presents - 1 >= first && int(r.screens.size()) < count && s.vram && s.dac) {
            const size_t bytes = size_t(s.width) * size_t(s.height);
            r.vram.emplace_back(s.vram, s.vram + bytes);
            r.dac.emplace_back(&s.dac[0][0], &s.dac[0][0] + 768);
            r.screens.push_back(s);
        }
    };
    b.stop = [&] { return int(r.screens.size()) >= count; };
    zv::pc::config().data_dir = ZV_BENCH_DATA_DIR;
    zv::reset_all();
    zv::pc::set_backend(&b);
    char name[] = "zelvora";
    char* argv[] = {name, nullptr};
    zv::zelvora_main(1, argv);
    zv::pc::set_backend(nullptr);
    zv::reset_all();
    if (r.screens.size() < 70) {
        std::fprintf(stderr, "bench_present: the %s run gave %zu frames\n",
                     kScreenRuns[screen].name, r.screens.size());
        std::exit(1);
    }
    for (size_t i = 0; i < r.screens.size(); ++i) {
        r.screens[i].vram = r.vram[i].data();
        r.screens[i].dac = reinterpret_cast<const uint8_t(*)[3]>(r.dac[i].data());
    }
    return r;
}

// Args: screen (0 menu, 1 tutorial page, 2 simulation), size (kSizes), sharp (1) or nearest,
// caches warm (0) or cold (1).
void BM_PresentScreen(benchmark::State& state) {
    const Recorded& rec = recorded(int(state.range(0)));
    const int w = kSizes[state.range(1)][0], h = kSizes[state.range(1)][1];
    zv::pc::Presenter p;
    zv::pc::Presenter::Settings st;
    st.sharp = state.range(2) != 0;
    p.configure(st);
    p.set_format(zv::pc::PixelFormat{});
    std::vector<uint32_t> surface(size_t(w) * size_t(h));
    const zv::pc::Surface surf{reinterpret_cast<uint8_t*>(surface.data()), w, h, w * 4};
    p.draw(rec.screens[0], surf);
    const int n = int(rec.screens.size());
    int i = 0, step = 1;
    int64_t rects = 0, pixels = 0, draws = 0;
    std::vector<uint8_t> other(state.range(3) ? kEvict : 0);
    for (auto _ : state) {
        if (state.range(3)) evict(state, other);
        if (i + step < 0 || i + step >= n) step = -step; // back and forth
        i += step;
        const int k = p.draw(rec.screens[size_t(i)], surf);
        for (int j = 0; j < k; ++j) pixels += int64_t(p.rects()[j].w) * p.rects()[j].h;
        rects += k;
        ++draws;
        benchmark::ClobberMemory();
    }
    state.counters["rects"] =
        benchmark::Counter(double(rects) / double(std::max<int64_t>(1, draws)));
    state.counters["pixels"] =
        benchmark::Counter(double(pixels) / double(std::max<int64_t>(1, draws)));
    state.SetLabel(std::string(kScreenRuns[state.range(0)].name) + " " + std::to_string(w) + "x" +
                   std::to_string(h) + (st.sharp ? " sharp" : " nearest"));
}
BENCHMARK(BM_PresentScreen)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {1}, {0}})
    ->Args({1, 0, 0, 0})
    ->Unit(benchmark::kMicrosecond);
// Cold: a fixed number of presents (each eviction takes far longer than a present).
BENCHMARK(BM_PresentScreen)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {1}, {1}})
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// The window's present at 1280x960: arg 0 = a whole frame (the surface lost), 1 = the menu's
// next frame, 2 = the same frame again (nothing to send).
void BM_Present(benchmark::State& state) {
    MenuFrames f;
    zv::pc::Presenter p;
    p.set_format(zv::pc::PixelFormat{});
    std::vector<uint32_t> surface(1280 * 960);
    const zv::pc::Surface surf{reinterpret_cast<uint8_t*>(surface.data()), 1280, 960, 1280 * 4};
    const zv::pc::Screen sa = screen_of(f.a, f.dac), sb = screen_of(f.b, f.dac);
    p.draw(sa, surf);
    bool odd = false;
    for (auto _ : state) {
        if (state.range(0) == 0) p.invalidate();
        const bool flip = state.range(0) == 1 ? (odd = !odd) : false;
        benchmark::DoNotOptimize(p.draw(flip ? sb : sa, surf));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Present)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_TextConsole(benchmark::State& state) {
    std::vector<uint16_t> cells(80 * 25, 0x0741);
    std::vector<uint8_t> out(640 * 400);
    for (auto _ : state) {
        zv::pc::draw_text_console(cells.data(), 0, 5, true, out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextConsole)->Unit(benchmark::kMicrosecond);

} // namespace
