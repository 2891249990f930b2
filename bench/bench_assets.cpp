// Speed of the per-frame asset work: restoring the virtual screen from the screen store, drawing
// a picture plainly and with the wave and scatter effects, the starfield, a line of the
// proportional font, and decoding a picture at start-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "buffers.h"
#include "effects.h"
#include "grafik.h"
#include "images.h"
#include "myobj.h"
#include "pc.h"
#include "random.h"
#include "stars.h"
#include "store.h"
#include "xms.h"

namespace {

constexpr int kW = 200, kH = 100; // about the size of a diagram of the tutorial

// Run-length encodes a w x h picture of diagonal stripes (every eighth pixel transparent) into
// _buf1 and sets _pinfo for it.
void encode_picture(int w, int h) {
    std::memset(&zv::_pinfo, 0, sizeof zv::_pinfo);
    zv::_pinfo.x2 = uint16_t(w - 1);
    zv::_pinfo.y2 = uint16_t(h - 1);
    zv::_pinfo.bpl = uint16_t(w);
    auto pixel = [](int x, int y) {
        return uint8_t((x + y) % 8 == 0 ? 0 : 176 + (x / 8 + y) % 16);
    };
    auto* out = reinterpret_cast<uint8_t*>(zv::_buf1);
    size_t n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            const uint8_t v = pixel(x, y);
            int r = 1;
            while (x + r < w && r < 63 && pixel(x + r, y) == v) ++r;
            out[n++] = uint8_t(0xC0 | r);
            out[n++] = v;
            x += r;
        }
}

// A machine with the screen, the work buffers, the screen store and one picture in entry 0.
void init_machine() {
    zv::pc::set_backend(nullptr);
    zv::pc::reset();
    zv::reset_grafik();
    zv::reset_xms();
    zv::reset_buffers();
    zv::reset_images();
    zv::reset_myobj();
    zv::reset_store();
    zv::reset_stars();
    zv::reset_effects();
    zv::reset_random();
    if (zv::_init_640x400() != 0 || !zv::_xms_detect() || !zv::_init_buffers()) std::abort();
    zv::_xms_h = zv::_xms_alloc(256012);
    encode_picture(kW, kH);
    zv::_objlist[0].x = kW;
    zv::_objlist[0].y = kH;
    zv::_objlist[0].sz = kW * kH;
    zv::_objlist[0].handle = zv::_read_pcx(0);
    if (zv::_objlist[0].handle == 0) std::abort();
}

void BM_SendXmsVirtual(benchmark::State& state) {
    init_machine();
    for (auto _ : state) {
        zv::_send_xms_virtual();
        benchmark::DoNotOptimize(zv::_bk[0].bk[65535]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256012);
}
BENCHMARK(BM_SendXmsVirtual);

void BM_PutImg(benchmark::State& state) {
    init_machine();
    for (auto _ : state) zv::_put_img(0, 220, 150);
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_PutImg);

void BM_PutImgWave(benchmark::State& state) {
    init_machine();
    for (auto _ : state) zv::_put_img_wave(0, 220, 150, 5);
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_PutImgWave);

void BM_PutImgDestroyStill(benchmark::State& state) {
    init_machine();
    for (auto _ : state) zv::_put_img_destroy_still(0, 220, 150, 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_PutImgDestroyStill);

void BM_StarEffect(benchmark::State& state) {
    init_machine();
    zv::_init_stars();
    for (auto _ : state) zv::_star_effect();
    state.SetItemsProcessed(int64_t(state.iterations()) * 200);
}
BENCHMARK(BM_StarEffect);

// A line of text over glyphs of 8 x 12 pixels placed straight into work buffer 2.
void BM_Putstr(benchmark::State& state) {
    init_machine();
    for (int c = 'a'; c <= 'z'; ++c) {
        zv::_fonts[c].x = 8;
        zv::_fonts[c].y = 12;
        zv::_fonts[c].sz = 96;
        zv::_fonts[c].handle = uint16_t(96 * (c - 'a'));
        zv::_fonts[c].locy = 4;
    }
    std::memset(zv::_buf2, 200, 96 * 26);
    const char* line = "perisian pendidikan fizik bab kezelvoraan";
    for (auto _ : state) zv::_putstr(line, 10, 10);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(std::strlen(line)));
}
BENCHMARK(BM_Putstr);

void BM_DecodePicture(benchmark::State& state) {
    init_machine();
    encode_picture(kW, kH);
    const zv::_pcx_info header = zv::_pinfo;
    for (auto _ : state) {
        zv::reset_images(); // a fresh bank each time, freed again below
        zv::_pinfo = header;
        zv::_objlist[1].sz = kW * kH;
        const uint16_t h = zv::_read_pcx(1);
        benchmark::DoNotOptimize(h);
        zv::_xms_dealloc(h);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_DecodePicture);

} // namespace
