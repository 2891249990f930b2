#include "effects.h"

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

// cos(b) for the scatter's running index b = 0..90, and the wave's row offset
// int(3 cos(o * 0.01746)) for its phase o = 0..360 in degrees: the same values the expressions
// give when evaluated pixel by pixel or column by column, worked out once.
struct CosTables {
    double scatter[91];
    int wave[361];
};
const CosTables& cos_tables() {
    static const CosTables t = [] {
        CosTables c{};
        for (int b = 0; b <= 90; ++b) c.scatter[b] = std::cos(double(b));
        for (int o = 0; o <= 360; ++o) c.wave[o] = int(3.0 * std::cos(o * 0.01746));
        return c;
    }();
    return t;
}

// Draws picture h (already in _buf1 at p) with every pixel thrown up or down by
// amplitude * cos(b), b running 1..90, 0, 1, ... over the pixels, transparent ones included,
// column by column.
void scatter(const unsigned char* p, unsigned int h, int x, int y, int& b_state, int amplitude) {
    // The running index in a local: a pixel store could otherwise change it, as far as the
    // compiler knows, and it would be read again after each.
    int b = b_state;
    const double* const cosb = cos_tables().scatter;
    const int w = _objlist[h].x, hh = _objlist[h].y;
    const _screen_view scr = _screen_now();
    for (int c = 0; c < w; ++c)
        for (int r = 0; r < hh; ++r) {
            if (++b > 90) b = 0;
            const unsigned char v = p[c + r * w];
            if (v != 0) {
                const double cb = b >= 0 ? cosb[b] : std::cos(double(b));
                const double row = (y + r) - amplitude * cb;
                _putpixel(scr, x + c, int(row), v);
            }
        }
    b_state = b;
}

} // namespace

void _put_img_brightness(unsigned int h, int x, int y, int b, int ll, int lh) {
    // The shifted and held colour of each of the 256 indices, worked out once for the picture
    // rather than at each of its pixels.
    unsigned char shade[256];
    for (int i = 0; i < 256; ++i) {
        int v = (i + b) & 0xFF;
        v = v < ll ? ll : v;
        v = v > lh ? lh : v;
        shade[i] = static_cast<unsigned char>(v);
    }
    _put_img_as(h, x, y, [&shade](unsigned char c) { return shade[c]; });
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
    const int* const wave_dy = cos_tables().wave;
    const int w = _objlist[h].x, hh = _objlist[h].y;
    const _screen_view scr = _screen_now();
    int o = wave.o;
    for (int c = 0; c < w; ++c) {
        o += sp;
        if (o > 360) o = 0;
        const int dy = o >= 0 ? wave_dy[o] : int(3.0 * std::cos(o * 0.01746));
        const int yy = y + dy;
        for (int r = 0; r < hh; ++r) {
            const unsigned char v = p[c + r * w];
            if (v != 0) _putpixel(scr, x + c, yy + r, v);
        }
    }
    wave.o = o;
}

void _put_img_center(unsigned int h, int x, int y) {
    if (h >= unsigned(kCatalogueSize)) return;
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
