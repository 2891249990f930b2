// Speed of the per-frame video work: clearing the virtual screen, presenting it in both modes,
// drawing pixel by pixel, and a palette blend of all 256 entries.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "backend.h"
#include "grafik.h"
#include "pc.h"

namespace {

// A machine at power-on with the screen of the given mode set up.
void init_screen(bool mode480) {
    zv::pc::set_backend(nullptr); // the silent backend: presents never wait
    zv::pc::reset();
    zv::reset_grafik();
    if ((mode480 ? zv::_init_640x480() : zv::_init_640x400()) != 0) std::abort();
}

void BM_FlushVirtual(benchmark::State& state) {
    init_screen(false);
    unsigned char c = 0;
    for (auto _ : state) {
        zv::_flush_virtual(c++);
        benchmark::DoNotOptimize(zv::_bk[3].bk[59391]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256000);
}
BENCHMARK(BM_FlushVirtual);

void BM_SendVirtual(benchmark::State& state) {
    init_screen(false);
    zv::_flush_virtual(7);
    for (auto _ : state) zv::_send_virtual();
    state.SetBytesProcessed(int64_t(state.iterations()) * 256000);
}
BENCHMARK(BM_SendVirtual);

void BM_SendVirtual480(benchmark::State& state) {
    init_screen(true);
    zv::_flush_virtual(7);
    for (auto _ : state) zv::_send_virtual_480();
    state.SetBytesProcessed(int64_t(state.iterations()) * 256000);
}
BENCHMARK(BM_SendVirtual480);

// A full-screen bar: 256000 calls of the clipped pixel store.
void BM_BarFullScreen(benchmark::State& state) {
    init_screen(false);
    unsigned char c = 0;
    for (auto _ : state) {
        zv::_bar(0, 0, 640, 400, c++);
        benchmark::DoNotOptimize(zv::_bk[0].bk[0]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 256000);
}
BENCHMARK(BM_BarFullScreen);

// Lines and circles as the diagrams draw them, partly off the screen.
void BM_LinesAndCircles(benchmark::State& state) {
    init_screen(false);
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            zv::_line(-50 + i * 11, -20, 700 - i * 7, 420, static_cast<unsigned char>(i));
            zv::_circle(320, 200, 5 + i * 5, static_cast<unsigned char>(i));
        }
        benchmark::DoNotOptimize(zv::_bk[1].bk[0]);
    }
}
BENCHMARK(BM_LinesAndCircles);

void BM_Blend256(benchmark::State& state) {
    init_screen(false);
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            zv::_master[i][k] = static_cast<unsigned char>((i + k * 21) % 64);
    unsigned char level = 0;
    for (auto _ : state) {
        zv::_blend(0, 255, level);
        level = static_cast<unsigned char>((level + 1) % 65);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 256);
}
BENCHMARK(BM_Blend256);

} // namespace
