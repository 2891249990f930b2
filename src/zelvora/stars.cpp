#include "stars.h"

#include "grafik.h"
#include "mouse.h"
#include "random.h"

namespace zv {

namespace {

auto& field = stars_st.field;

} // namespace

void _init_stars() {
    for (_star_& s : _star) {
        s.x = random(640);
        s.y = random(400);
        s.c = static_cast<unsigned char>(192 + random(5));
        s.a = random(3) == 2 ? -1 : 1;
        s.k = 1 + random(5);
        s.t = 0;
    }
}

void _star_effect() {
    // The stars drift away from the pointer's side of the screen; the shift rounds towards
    // minus infinity, so the still zone is 289..320 by 169..200.
    field.ym = (200 - _my) >> 5;
    field.yx = (320 - _mx) >> 5;

    if (field.d > 5) {
        field.d = 0;
        // Every seventh frame each star's colour steps within the band 195..197 of the star
        // entries, turning at each end.
        for (_star_& s : _star) {
            s.c = static_cast<unsigned char>(s.c + s.a);
            if (s.c < 195) {
                s.c = 195;
                s.a = -s.a;
            }
            if (s.c > 197) {
                s.c = 197;
                s.a = -s.a;
            }
        }
    } else {
        field.d++;
    }

    for (_star_& s : _star) {
        if (s.t > s.k) {
            s.t = 0;
            if (field.ym > 0) s.y++;
            if (field.ym < 0) s.y--;
            if (field.yx > 0) s.x++;
            if (field.yx < 0) s.x--;
        }
        s.t++;
        if (s.x > 639) s.x -= 639;
        if (s.x < 0) s.x += 639;
        if (s.y > 399) s.y -= 399;
        if (s.y < 0) s.y += 399;
        _putpixel(s.x, s.y, s.c);
    }
}

void reset_stars() {
    stars_st = {};
}

} // namespace zv
