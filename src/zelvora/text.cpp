#include "text.h"

#include <cstring>

#include "app.h"
#include "fonts.h"
#include "grafik.h"
#include "images.h"
#include "store.h"

namespace zv {

namespace {

constexpr unsigned char kTypeColour = 239; // _ptext
constexpr unsigned char kSlowColour = 186; // _pslow, text and cursor
constexpr int kMaxFlash = 100;             // characters _put_text keeps offsets for

// What each text effect keeps from one call to the next, with its values at program start.
struct text_state {
    struct {
        int l = 0;  // index of the last character shown
        int sl = 0; // length of the line
    } ptext;        // _ptext

    struct {
        int cc[kMaxFlash] = {}; // colour offset of each character
    } flash;                    // _put_text

    struct {
        int k = 0, k1 = 0, k2 = 0; // fading begun, typing done, fading done
        int j = 0;                 // fade level
    } caption;                     // _done_text

    struct {
        int l = 0;     // characters revealed
        int k = 0;     // cursor hidden
        int y = 150;   // top row of the text
        int y2 = 0;    // row offset of the line being drawn
        int n = 3;     // 3 typing, 0 pausing at a line break, 2 scrolling
        int d = 0;     // scroll steps done
        int delay = 0; // a line break is pending
        int spc = 9;   // line spacing in pixels
    } slow;            // _pslow
};
text_state text_st;
auto& ptext = text_st.ptext;
auto& flash = text_st.flash;
auto& caption = text_st.caption;
auto& slow = text_st.slow;

int length(const char* s) {
    return s ? int(std::strlen(s)) : 0;
}

// The layout of _putstr with a colour offset per character: a space moves the pen on by 10,
// any other character by its glyph's width and one pixel.
void draw_flashing(const char* s, int count, int x, int y) {
    int pen = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        if (ch == ' ') {
            pen += 10;
            continue;
        }
        _putchar(ch, int16_t(x + pen), int16_t(y), int16_t(flash.cc[i]));
        pen += (ch < 255 ? _fonts[ch].x : 0) + 1;
    }
}

} // namespace

int _ptext(const char* s, int y) {
    if (_reset_text) {
        ptext.l = 0;
        _reset_text = 0;
    }
    ptext.sl = length(s);
    const int x0 = 380 - (6 * ptext.sl) / 2;
    // Characters 0 to l; index sl is the terminating character, which is blank. A line shorter
    // than the one typed before (without a reset) shows no more than its own characters.
    const int last = ptext.l < ptext.sl ? ptext.l : ptext.sl - 1;
    for (int i = 0; i <= last; ++i)
        _prchar(static_cast<unsigned char>(s[i]), int16_t(x0 + 6 * i), int16_t(y), kTypeColour);
    // One character more each time the 5/80 s wait fires; once all are out the line is done.
    if (!_wait3(5)) return 0;
    if (ptext.l >= ptext.sl) return 1;
    ptext.l++;
    return 0;
}

int _put_text(const char* s, int x, int y) {
    if (_reset_gtext) {
        mytexti = 0;
        _reset_gtext = 0;
        return 0;
    }
    int len = length(s);
    if (len > kMaxFlash) len = kMaxFlash;
    if (mytexti == 0)
        for (int i = 0; i < len; ++i) flash.cc[i] = 15;
    const int shown = mytexti < 0 ? 0 : (mytexti > len ? len : mytexti);
    // On a timer step one more character comes next frame; between steps the flashes die down.
    if (_wait_text(2)) {
        mytexti++;
    } else {
        for (int i = 0; i < shown; ++i)
            if (flash.cc[i] > 0) flash.cc[i]--;
    }
    draw_flashing(s, shown, x, y);
    if (mytexti >= len) {
        mytexti = 0;
        return 1;
    }
    return 0;
}

int _done_text(const char* t, int d) {
    if (_resettext) {
        _resettext = 0;
        caption.k = caption.k1 = caption.k2 = 0;
        return 0;
    }
    if (caption.k1 && !caption.k && !caption.k2) _putstr(t, 10, 10);
    if (!caption.k) {
        if (!caption.k1) caption.k1 = _put_text(t, 10, 10);
        if (caption.k1 && _wait_done(d)) {
            caption.k = 1;
            caption.j = 64;
        }
    }
    if (caption.k && !caption.k2) {
        caption.j--;
        if (caption.j > 1) _putstr(t, 10, 10);
        // During a screen transition the transition owns the colour table.
        if (!_goto_main && !_switching) _blend_sec(208, 239, static_cast<unsigned char>(caption.j));
        if (caption.j == 0) caption.k2 = 1;
    }
    if (caption.k2) {
        caption.k = caption.k1 = caption.k2 = 0;
        _blend_sec(208, 239, 64);
        return 1;
    }
    return 0;
}

int _pslow(const char* s, int x) {
    if (_new_text) {
        slow = {};
        _new_text = 0;
    }
    const int len = length(s);
    // A text shorter than the one typed before (without a restart) shows only its own.
    if (slow.l > len) slow.l = len;

    // Reveal: the timer is asked only while characters remain.
    if (slow.l < len && _wait(1) && slow.n == 3) {
        slow.l++;
        slow.delay = 0;
    }
    // A revealed "~" ends the line: pause, then scroll everything up by one line.
    if (slow.l > 0 && s[slow.l - 1] == '~' && !slow.delay) {
        slow.delay = 1;
        slow.n = 0;
    }
    if (slow.delay) {
        if (slow.n == 2) {
            if (_wait3(1)) {
                slow.y--;
                slow.d++;
                if (slow.d == slow.spc) slow.n = 3;
            }
        } else if (_wait3(50)) {
            slow.n = 2;
            slow.d = 0;
        }
    }

    int e = 0, f = 0;
    slow.y2 = 0;
    for (int m = 0; m < slow.l; ++m) {
        const char ch = s[m];
        if (ch == '~') {
            slow.y2 += slow.spc;
            f = e;
            e = -1;
        }
        int offset = 0;
        if (!slow.delay)
            f = e;
        else
            offset = -slow.spc;
        if (m == slow.l - 1) {
            // The blinking block cursor after the last character revealed.
            if (slow.k == 0) {
                _bar(x + 6 * f + 6, slow.y + slow.y2 + offset, 5, 5, kSlowColour);
                if (_wait2(15)) slow.k = 1;
            } else if (_wait2(15)) {
                slow.k = 0;
            }
        }
        if (ch != '~')
            _prchar(static_cast<unsigned char>(ch), int16_t(x + 6 * e), int16_t(slow.y + slow.y2),
                    kSlowColour);
        e++;
    }
    return len <= slow.l ? 1 : 0;
}

void reset_text() {
    text_st = {};
}

} // namespace zv
