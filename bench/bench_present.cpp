// The window's present path: colour table expansion, the fused palette lookup with scaling into
// a 32-bit surface at the sizes a window commonly has, and the whole present of a frame (find
// the changed tiles, scale them): a full frame and a typical menu frame, beside the cheapest
// full-frame present (every pixel expanded and scaled nearest-neighbour, as the baseline
// window program does) in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/present.h"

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
    zv::pc::Screen s{};
    s.mode = 0x100;
    s.vram = f.data();
    s.width = 640;
    s.height = 400;
    s.frame_top = 0;
    s.frame_rows = 400;
    s.dac = dac;
    return s;
}

// The cheapest full-frame present: every pixel of the frame expanded and scaled.
void BM_PresentBaselineFull(benchmark::State& state) {
    MenuFrames f;
    zv::pc::ColourTable t;
    t.update(f.dac);
    std::vector<uint32_t> surface(1280 * 960);
    std::vector<uint16_t> xm(1280), ym(960);
    for (int x = 0; x < 1280; ++x) xm[size_t(x)] = uint16_t((2 * x + 1) * 640 / 2560);
    for (int y = 0; y < 960; ++y) ym[size_t(y)] = uint16_t((2 * y + 1) * 400 / 1920);
    for (auto _ : state) {
        const uint32_t* c = t.pixels();
        for (int y = 0; y < 960; ++y) {
            const uint8_t* src = f.a.data() + ym[size_t(y)] * 640;
            uint32_t* row = surface.data() + y * 1280;
            for (int x = 0; x < 1280; ++x) row[x] = c[src[xm[size_t(x)]]];
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentBaselineFull)->Unit(benchmark::kMicrosecond);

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
