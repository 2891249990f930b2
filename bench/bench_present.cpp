// The window's present path: colour table expansion and the fused palette lookup with nearest
// scaling into a 32-bit surface, at the sizes a window commonly has.
#include <benchmark/benchmark.h>

#include <cstdint>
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
    s.set_geometry(640, src_h, r.w, r.h);
    std::vector<uint32_t> surface(size_t(w) * size_t(h));
    for (auto _ : state) {
        s.scale(src.data(), 640, t.pixels(),
                reinterpret_cast<uint8_t*>(surface.data() + size_t(r.y) * size_t(w) + size_t(r.x)),
                w * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * r.w * r.h * 4);
}
BENCHMARK(BM_ScaleFrame)
    ->Args({400, 1280, 960})
    ->Args({480, 1280, 960})
    ->Args({400, 1920, 1080})
    ->Args({400, 2560, 1600})
    ->Unit(benchmark::kMicrosecond);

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
