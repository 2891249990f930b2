#include "pages.h"

#include "app.h"
#include "buttons.h"
#include "effects.h"
#include "fonts.h"
#include "grafik.h"
#include "images.h"
#include "myobj.h"
#include "store.h"
#include "text.h"
#include "texts.h"

namespace zv {

namespace {

// Lines and labels of the diagrams.
constexpr unsigned char kInk = 190;

using blend_fn = void (*)(unsigned char, unsigned char, unsigned char);

// The frame every page shares, before its body: start values (done by the caller on `first`),
// the furthest page read, and the 64-frame fade-in of entries 176..191 and 0..e from palette
// `blend`, held while a page switch is fading the screen out. Returns false while the menu is
// fading back in: the page then draws nothing and only clears its captions.
bool page_frame(int n, blend_fn blend, int e) {
    if (_mytutorial < n) _mytutorial = n;
    if (_mypageblend < 64 && _switching == 0) {
        _mypageblend++;
        blend(176, 191, static_cast<unsigned char>(_mypageblend));
        blend(0, static_cast<unsigned char>(e), static_cast<unsigned char>(_mypageblend));
    }
    if (_doneswitchfadeout) {
        _clear_myk();
        return false;
    }
    return true;
}

// One caption at a time, each held 300/80 s once typed; _myk[i] records that caption i + 1 has
// faded out. Once all have run the caption area stays empty.
template <int Q> void caption_chain(const char* const (&captions)[Q]) {
    static_assert(Q >= 1 && Q <= 10, "the latches hold ten captions");
    for (int i = 0; i < Q; i++) {
        if (_myk[i] == 0) {
            _myk[i] = _done_text(captions[i], 300);
            return;
        }
    }
}

// The buttons of page n with q captions. The next button shows once the last caption has run,
// or at once when a later page has been read before; page 1 has no back button.
void page_buttons(int n, int q) {
    if (_myk[q - 1] || _mytutorial > n) _next_button(n + 1);
    if (n > 1) _back_button(n - 1);
    _main_button();
}

// After caption k of the current page.
bool after(int k) {
    return _myk[k - 1] != 0;
}

// ---- Page 1: two bodies and the field between them ----------------------------------------
// The orbit angle j is not restarted on a visit: the second body goes on from where the last
// visit left it. y and l never change.
struct Page1 {
    int x = 320, y = 200, r = 250, l = 150, j = 0;
    int l2 = 0, px = 0, py = 0, x2 = 0, y2 = 0;
};

// ---- Page 2: field strength and a falling body ---------------------------------------------
struct Page2 {
    int y = 400, rx = 272, ry = 200;
};

// ---- Page 3: the field outside and inside a body -------------------------------------------
struct Page3 {
    int x = 320, y = 200, l = 150, d = 45;
};

// ---- Page 4: potential and potential energy ------------------------------------------------
struct Page4 {
    int x = 320, y = 200, l = 100, l2 = 170, j = 0;
};

// ---- Page 5: graphs ------------------------------------------------------------------------
struct Page5 {
    int x = 305, y = 86;
};

// ---- Page 8: a satellite in orbit ----------------------------------------------------------
struct Page8 {
    int d = 0, x = 320, y = 200, l = 100;
    int x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

// The pages' statics, each page's with the values it has at program start.
struct pages_state {
    Page1 p1;
    Page2 p2;
    Page3 p3;
    Page4 p4;
    Page5 p5;
    Page8 p8;
};
pages_state pages_st;
auto& p1 = pages_st.p1;
auto& p2 = pages_st.p2;
auto& p3 = pages_st.p3;
auto& p4 = pages_st.p4;
auto& p5 = pages_st.p5;
auto& p8 = pages_st.p8;

} // namespace

void _tutorial_page1() {
    if (app.first) {
        // Only the orbit's radius and the centre start again; the angle goes on.
        const Page1 fresh;
        p1.r = fresh.r;
        p1.x = fresh.x;
        app.first = 0;
    }
    if (page_frame(1, _blend_sec, 64)) {
        // Where the second body stands on its orbit this frame (the angle then moves on one
        // degree per frame, timer or not).
        p1.px = static_cast<int>(p1.r * _ct[p1.j]);
        p1.py = static_cast<int>(p1.r * _st[p1.j]);
        p1.x2 = p1.x - (img_w(_img_asteroid) >> 1) + p1.px;
        p1.y2 = p1.y - (img_h(_img_asteroid) >> 1) + p1.py;
        p1.j++;
        if (p1.j >= 360) p1.j = 0;
        // The field ring pulses with half the orbit's angle: radius 0 up to 2 * (l >> 1).
        p1.l2 = static_cast<int>((p1.l >> 1) * _ct[p1.j >> 1]);

        caption_chain(texts().page1_caption);

        _put_img_center(_img_moon, p1.x, p1.y);
        _print(texts().page1_label_body, p1.x - 30, p1.y, kInk);

        // The ring dims from 191 at the centre to 176 at its widest.
        const int e = (p1.l >> 1) - p1.l2;
        const auto c = static_cast<unsigned char>(191.0 - 15.0 * e / p1.l);
        _circle(p1.x, p1.y, e, c);
        _print(texts().page1_label_field, p1.x - 33, p1.y - e - 6, c);

        if (after(1)) {
            // The second body spirals in until it stands on the field's radius.
            if (_wait2(5) && p1.r > p1.l) p1.r--;
            _put_img(_img_asteroid, p1.x2, p1.y2);
            if (p1.r == p1.l) {
                _print(texts().page1_label_distance, (p1.x + p1.x2 + 30) >> 1, (p1.y + p1.y2) >> 1,
                       kInk);
                _line(p1.x, p1.y, p1.x + p1.px, p1.y + p1.py, kInk);
            }
            _print(texts().page1_label_other, p1.x2 + 30, p1.y2, kInk);
        }
        if (after(3)) {
            // The whole diagram drifts right to make room for the equation.
            if (_wait(5) && p1.x < 400) p1.x++;
        }
        if (after(4)) _put_img(_img_force, 40, 90);
    }
    page_buttons(1, 5);
}

void _tutorial_page2() {
    if (app.first) {
        p2 = Page2{};
        app.first = 0;
    }
    if (page_frame(2, _blend_3, 111)) {
        caption_chain(texts().page2_caption);
        if (after(1)) {
            // The ground rises 60 pixels into view.
            if (_wait(3) && p2.y > 340) p2.y--;
            _put_img(_img_surface, 100, p2.y);
            _print(texts().page2_label_body, 100, p2.y, kInk);
        }
        _put_img(_img_rock, p2.rx, p2.ry);
        _print(texts().page2_label_other, p2.rx + 20, p2.ry + 5, kInk);
        // The body falls a pixel per frame and comes to rest on the ground.
        if (after(2) && p2.ry < 362) p2.ry++;
        if (after(4)) _put_img(_img_gravity, 45, 90);
    }
    page_buttons(2, 6);
}

void _tutorial_page3() {
    if (app.first) {
        p3 = Page3{};
        app.first = 0;
    }
    if (page_frame(3, _blend_4, 92)) {
        caption_chain(texts().page3_caption);
        const int R = img_w(_img_earth) >> 1;
        const int R1 = R - 30;
        const double ct = _ct[p3.d];
        const double st = _st[p3.d];

        _put_img_center(_img_earth, p3.x, p3.y);
        if (after(1)) _put_img(_img_gravity_small, 10, 90);
        _print(texts().page3_label_body, p3.x, p3.y - (img_h(_img_earth) >> 1) - 10, kInk);

        // The body's own radius, to the right.
        _print(texts().page3_label_radius, p3.x + R + 5, p3.y - 3, kInk);
        _line(p3.x, p3.y, p3.x + R, p3.y, kInk);

        // A radius inside the body, down and to the right.
        _print(texts().page3_label_inside, static_cast<int>(p3.x + 5 + R1 * ct),
               static_cast<int>(p3.y - 3 + R1 * st), kInk);
        _line(p3.x, p3.y, static_cast<int>(p3.x + 5 + R1 * ct), static_cast<int>(p3.y + R1 * st),
              kInk);
        _circle(p3.x, p3.y, R1, kInk);

        // A radius outside the body, up and to the right.
        _line(p3.x, p3.y, static_cast<int>(p3.x + p3.l * ct), static_cast<int>(p3.y - p3.l * st),
              kInk);
        _print(texts().page3_label_outside, static_cast<int>(p3.x + 5 + p3.l * ct),
               static_cast<int>(p3.y - 3 - p3.l * st), kInk);
        _circle(p3.x, p3.y, p3.l, kInk);

        if (after(3)) _put_img(_img_gravityr, 500, 90);
        if (after(4)) _put_img(_img_grafg, 10, 265);
    }
    page_buttons(3, 6);
}

void _tutorial_page4() {
    if (app.first) {
        p4 = Page4{};
        app.first = 0;
    }
    if (page_frame(4, _blend_sec, 143)) {
        caption_chain(texts().page4_caption);
        // The small body is carried outwards, one pixel per step of the timer, 100 in all.
        if (_wait(5) && after(2) && p4.j < 100) p4.j++;
        // The label sits above the earth-sized outline although this page shows the sun.
        _print(texts().page4_label_body, p4.x, p4.y - (img_h(_img_earth) >> 1) - 10, kInk);
        _circle(p4.x, p4.y, p4.l, kInk);
        _circle(p4.x, p4.y, p4.l2, kInk);
        _put_img_center(_img_rock2, p4.x + p4.l + p4.j, p4.y);
        _print(texts().page4_label_inner, p4.x + p4.l + 5, p4.y - 3, kInk);
        _print(texts().page4_label_outer, p4.x + p4.l2 + 5, p4.y - 3, kInk);
        _put_img_center(_img_sun, p4.x, p4.y);
        if (after(5)) {
            if (p4.x < 400) p4.x++;
            _put_img(_img_potential_energy, 10, 90);
        }
        if (after(6)) _put_img(_img_potential_gravity, 10, 250);
    }
    page_buttons(4, 7);
}

void _tutorial_page5() {
    if (app.first) {
        p5 = Page5{};
        app.first = 0;
    }
    if (page_frame(5, _blend_sec, 143)) {
        caption_chain(texts().page5_caption);
        _print(texts().page5_label_graf_g, 10, 70, kInk);
        _put_img(_img_grafg, 10, 86);
        if (after(1)) {
            _print(texts().page5_label_graf_v, p5.x, 70, kInk);
            _put_img(_img_grafv1, p5.x, p5.y);
            _put_img(_img_grafv2, p5.x + 13, p5.y + 115);
        }
    }
    page_buttons(5, 2);
}

void _tutorial_page6() {
    if (app.first) app.first = 0;
    if (page_frame(6, _blend_sec, 143)) {
        caption_chain(texts().page6_caption);
        if (after(4)) _put_img(_img_hle, 230, 90);
    }
    page_buttons(6, 5);
}

void _tutorial_page7() {
    if (app.first) app.first = 0;
    if (page_frame(7, _blend_sec, 143)) {
        caption_chain(texts().page7_caption);
        if (after(2)) _put_img(_img_radius, 30, 90);
    }
    page_buttons(7, 4);
}

void _tutorial_page8() {
    if (app.first) {
        // Only the angle, the centre and the length start again; the rest is kept.
        const Page8 fresh;
        p8.d = fresh.d;
        p8.x = fresh.x;
        p8.y = fresh.y;
        p8.l = fresh.l;
        app.first = 0;
    }
    if (page_frame(8, _blend_sec, 143)) {
        caption_chain(texts().page8_caption);
        // One degree per firing of the timer, clockwise on the screen (y grows downwards).
        if (_wait(2)) {
            p8.d++;
            if (p8.d > 359) p8.d = 0;
        }
        const double ct = _ct[p8.d];
        const double st = _st[p8.d];
        p8.x2 = static_cast<int>(p8.x + p8.l * ct);
        p8.y2 = static_cast<int>(p8.y + p8.l * st);
        // The velocity: 50 pixels along the tangent, in the direction of motion.
        p8.x3 = static_cast<int>(p8.x2 - 50 * st);
        p8.y3 = static_cast<int>(p8.y2 + 50 * ct);

        _circle(p8.x, p8.y, p8.l, kInk);
        _line(p8.x, p8.y, p8.x2, p8.y2, kInk);
        _circle(p8.x2, p8.y2, 10, kInk);
        _line(p8.x2, p8.y2, p8.x3, p8.y3, kInk);
        _print(texts().page8_label_v, p8.x3 + 5, p8.y3 + 5, kInk);
        _print(texts().page8_label_r, (p8.x + p8.x2 + 7) >> 1, (p8.y + p8.y2) >> 1, kInk);
        _print(texts().page8_label_m2, p8.x2 + 15, p8.y2, kInk);
        if (after(1)) _put_img(_img_gorbit, 30, 90);
    }
    page_buttons(8, 2);
}

void _tutorial_page9() {
    if (app.first) app.first = 0;
    if (page_frame(9, _blend_sec, 143)) {
        caption_chain(texts().page9_caption);
        // The table comes after the first caption; the law shows from the start, over it.
        if (after(1)) _put_img(_img_table, 250, 180);
        _put_img(_img_kepler, 250, 75);
    }
    page_buttons(9, 2);
}

void reset_pages() {
    pages_st = {};
}

} // namespace zv
