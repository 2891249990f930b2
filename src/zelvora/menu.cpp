#include "menu.h"

#include <cmath>
#include <initializer_list>

#include "effects.h"
#include "grafik.h"
#include "handover.h"
#include "images.h"
#include "mouse.h"
#include "myobj.h"
#include "store.h"
#include "text.h"
#include "texts.h"

namespace zv {

namespace {

// The sphere's centre on the screen and the colour of its points.
constexpr int kSphereX = 380;
constexpr int kSphereY = 200;
constexpr unsigned char kSphereColour = 186;
constexpr int kTextRow = 110;

// The text typed across the sphere, one line at a time (texts().menu_line); the empty lines are
// pauses.
constexpr int kLines = kMenuLines;

// A table angle taken into 0..359, so that no value of the angle globals reads outside the
// sine and cosine tables.
int angle(int a) {
    const int m = a % 360;
    return m < 0 ? m + 360 : m;
}

int to_screen(long v, int centre) {
    // Clipped by _putpixel anyway; held within int so the addition cannot overflow.
    if (v > 100000) v = 100000;
    if (v < -100000) v = -100000;
    return static_cast<int>(v) + centre;
}

// The four activity items, in the order they are tested.
struct Item {
    unsigned char img;
    int* x;
    int* y;
    int speed;
    int* flag;
};
const Item kItems[4] = {
    {_img_tutor, &_tutor_x, &_tutor_y, 5, &_tutorial},
    {_img_inter, &_inter_x, &_inter_y, 5, &_interaktif},
    {_img_latih, &_latih_x, &_latih_y, 7, &_latihan},
    {_img_rumus, &_rumus_x, &_rumus_y, 7, &_rumus},
};

} // namespace

int isin(int tx, int ty, int x, int y, int x2, int y2) {
    return (tx >= x && tx <= x2 && ty >= y && ty <= y2) ? 1 : 0;
}

int isinobj(int tx, int ty, int x, int y, unsigned int i) {
    if (i >= sizeof _objlist / sizeof _objlist[0]) return 0;
    return isin(tx, ty, x, y, x + img_w(i), y + img_h(i));
}

int _opt_act() {
    return (_tutorial || _interaktif || _latihan || _rumus || _newconfirm) ? 1 : 0;
}

void _options_effect() {
    if (!_options) return;
    for (const Item& it : kItems) {
        const int x = *it.x, y = *it.y;
        if (isinobj(_mx, _my, x, y, it.img) && _opt_act() == 0) {
            _put_img_wave(it.img, x, y, it.speed);
            // The left button alone; a click is level-triggered, no release needed.
            if (_mb == 1) {
                *it.flag = 1;
                _myblend = 64;
                _doneswitchfadeout = 0;
            }
        } else {
            _put_img(it.img, static_cast<int16_t>(x), static_cast<int16_t>(y));
        }
    }
    const int w = img_w(_img_tamat_off), h = img_h(_img_tamat_off);
    if (isin(_mx, _my, _tamat_x, _tamat_y, _tamat_x + w, _tamat_y + h) && _opt_act() == 0) {
        _put_img(_img_tamat_on, static_cast<int16_t>(_tamat_x), static_cast<int16_t>(_tamat_y));
        if (_mb == 1) _newconfirm = 1;
    } else {
        _put_img(_img_tamat_off, static_cast<int16_t>(_tamat_x), static_cast<int16_t>(_tamat_y));
    }
}

void _environment_effect() {
    // The sphere turns towards the side of the screen the pointer is on and tilts with it.
    const int direction = _mx < 320 ? -1 : 1;
    if (_wait(1) == 1) {
        rotx = static_cast<int>(_my / 400.0 * 29) + 20;
        roty = roty + direction;
        rotz = static_cast<int>(_mx / 640.0 * 79);
    }
    for (int* r : {&rotx, &roty, &rotz}) {
        if (*r > 359) *r = 0;
        if (*r < 0) *r = 359;
    }
    drawpoly();

    if (_mysel < 0 || _mysel >= kLines) _mysel = 0;
    if (menu_st.env_k == 0) menu_st.env_k = _ptext(texts().menu_line[_mysel], kTextRow);
    if (menu_st.env_k == 1) {
        // The finished line keeps being drawn while it is held.
        _ptext(texts().menu_line[_mysel], kTextRow);
        if (_wait2(300) == 1) {
            _reset_text = 1;
            _mysel = _mysel + 1;
            if (_mysel >= kLines) _mysel = 0;
            menu_st.env_k = 0;
        }
    }
}

// The point is turned about the y axis by roty, then about the z axis by rotz, then about the
// x axis by rotx, and projected by dropping z. The sines and cosines of the three angles are
// looked up once for a whole drawing of the sphere.
namespace {

struct Turn {
    double cy, sy, cz, sz, cx, sx;
};

Turn current_turn() {
    return {_ct[angle(roty)], _st[angle(roty)], _ct[angle(rotz)],
            _st[angle(rotz)], _ct[angle(rotx)], _st[angle(rotx)]};
}

long turned_x(const Turn& r, const _3dpixel& t) {
    const double u = r.cy * t.x - r.sy * t.z;
    return screen_trunc(u * r.cz + r.sz * t.y);
}

long turned_y(const Turn& r, const _3dpixel& t) {
    const double u = r.cy * t.x - r.sy * t.z;
    const double w = r.sy * t.x + r.cy * t.z;
    return screen_trunc(w * r.sx + (r.cz * t.y - u * r.sz) * r.cx);
}

} // namespace

long gx(_3dpixel t) {
    return turned_x(current_turn(), t);
}

long gy(_3dpixel t) {
    return turned_y(current_turn(), t);
}

int drawpoly() {
    const Turn r = current_turn();
    for (const _3dpixel& t : _poly)
        _putpixel(to_screen(turned_x(r, t), kSphereX), to_screen(turned_y(r, t), kSphereY),
                  kSphereColour);
    return 0;
}

void _mouse_effect() {
    _put_img(_img_pointer_arrow, _mx, _my);
}

void reset_menu() {
    menu_st = {};
}

} // namespace zv
