#include "zelvora/effects.h"

#include <cmath>

#include "grafik.h"
#include "images.h"
#include "myobj.h"

namespace zv {

namespace {

auto& wave = effects_st.wave;
auto& destroy = effects_st.destroy;
auto& still = effects_st.still;
auto& dedestroy = effects_st.dedestroy;

// Draws picture h (already in _buf1 at p) with every pixel thrown up or down by
// amplitude * cos(b), b running 1..90, 0, 1, ... over the pixels, transparent ones included,
// column by column.
void scatter(const unsigned char* p, unsigned int h, int x, int y, int& b, int amplitude) {
    const _objitem& e = _objlist[h];
    for (int c = 0; c < e.x; ++c)
        for (int r = 0; r < e.y; ++r) {
            if (++b > 90) b = 0;
            const unsigned char v = p[c + r * e.x];
            if (v != 0) {
                const double row = (y + r) - amplitude * std::cos(double(b));
                _putpixel(x + c, int(row), v);
            }
        }
}

} // namespace

void _put_img_brightness(unsigned int h, int x, int y, int b, int ll, int lh) {
    const unsigned char* p = _fetch_img(h);
    if (!p) return;
    const int w = _objlist[h].x, hh = _objlist[h].y;
    for (int r = 0; r < hh; ++r) {
        const unsigned char* row = p + r * w;
        const int yy = y + r;
        for_each_opaque(row, w, [&](int c) {
            int v = (row[c] + b) & 0xFF;
            v = v < ll ? ll : v;
            v = v > lh ? lh : v;
            _putpixel(x + c, yy, static_cast<unsigned char>(v));
        });
    }
}

void _put_img_wave(unsigned int h, int x, int y, int sp) {
    // Groups of five calls start from one phase: the wave stands for five frames, then jumps on
    // to where the last call of the group ended.
    if (wave.k <= 3) {
        wave.o = wave.ol;
        wave.k++;
    } else {
        wave.ol = wave.o;
        wave.k = 0;
    }
    const unsigned char* p = _fetch_img(h);
    if (!p) return;
    const _objitem& e = _objlist[h];
    for (int c = 0; c < e.x; ++c) {
        wave.o += sp;
        if (wave.o > 360) wave.o = 0;
        const int dy = int(3.0 * std::cos(wave.o * 0.01746));
        for (int r = 0; r < e.y; ++r) {
            const unsigned char v = p[c + r * e.x];
            if (v != 0) _putpixel(x + c, y + dy + r, v);
        }
    }
}

void _put_img_center(unsigned int h, int x, int y) {
    if (h >= 100) return;
    const _objitem& e = _objlist[h];
    _put_img(uint16_t(h), int16_t(x - e.x / 2), int16_t(y - e.y / 2));
}

int _put_img_destroy(unsigned int h, int x, int y) {
    if (const unsigned char* p = _fetch_img(h)) scatter(p, h, x, y, destroy.b, destroy.amplitude);
    destroy.amplitude++;
    if (destroy.amplitude > 50) {
        _destroy_data_still = destroy.amplitude;
        destroy.amplitude = 0;
        return 1;
    }
    return 0;
}

void _put_img_destroy_still(unsigned int h, int x, int y, int a) {
    if (const unsigned char* p = _fetch_img(h)) scatter(p, h, x, y, still.b, _destroy_data_still);
    if (a > 0) _destroy_data_still++;
    if (a < 0) _destroy_data_still--;
    if (_destroy_data_still < 0) _destroy_data_still = 0;
}

int _put_img_dedestroy(unsigned int h, int x, int y) {
    if (const unsigned char* p = _fetch_img(h))
        scatter(p, h, x, y, dedestroy.b, dedestroy.amplitude);
    dedestroy.amplitude--;
    if (dedestroy.amplitude == 0) {
        _destroy_data_still = 0;
        dedestroy.amplitude = 50;
        return 1;
    }
    return 0;
}

void reset_effects() {
    effects_st = {};
}

} // namespace zv
