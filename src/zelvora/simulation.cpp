#include "simulation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app.h"
#include "buttons.h"
#include "effects.h"
#include "fonts.h"
#include "grafik.h"
#include "images.h"
#include "keyb.h"
#include "menu.h"
#include "mouse.h"
#include "myobj.h"
#include "pc.h"
#include "scan_codes.h"
#include "store.h"
#include "texts.h"

namespace zv {

namespace {

// The playing field: walls at x 40 and 599, the floor at y 359.
constexpr int kLeft = 40, kRight = 599, kTop = 40, kFloor = 359;
// The gravity entry accepts at most this many characters (gtext holds them and a terminator).
constexpr int kMaxTyped = 6;
// Key codes the entry reacts to.
constexpr uint8_t kScanBackspace = pc::key::backspace.make, kScanEnter = pc::key::enter.make;
// Colours: readouts and captions, a button under the pointer, the frames, the velocity arrow.
constexpr unsigned char kText = 186, kLit = 191, kFrame = 180, kArrow = 186;

// The screen's statics, under the short name the code uses.
interaktif_statics& st = sim_st.st;

double clampd(double v, double lo, double hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// One button: live when the pointer is on it and `enabled` holds. Draws the caption; sets the
// shared press latch while a live button is under the pointer with the left button alone down,
// and sets `acts` when the latch is set and every mouse button is up again. Returns whether the
// button is live.
int button(const bound& b, const char* caption, int dx, int enabled, int& acts) {
    const int live = enabled && isin(_mx, _my, b.x, b.y, b.x2, b.y2);
    _print(caption, static_cast<int16_t>(b.x + dx), static_cast<int16_t>(b.y + 3),
           live ? kLit : kText);
    acts = 0;
    if (!live) return 0;
    if (_mb == 1 && st.click == 0) st.click = 1;
    if (st.click && _mb == 0) {
        st.click = 0;
        acts = 1;
    }
    return 1;
}

// A readout: the label, then the value as getstring writes it.
void readout(const char* label, double v, int y) {
    char line[32];
    getstring(v);
    std::snprintf(line, sizeof line, "%s%s", label, _mystr);
    _print(line, 10, static_cast<int16_t>(y), kText);
}

// The motion of one frame: gravity pulls, the walls and the floor reflect without loss, and a
// bounce too small to lift the particle above the floor line within one step leaves it lying
// there, sliding with its unchanged horizontal velocity.
void step_motion() {
    if (fps == 0) fps = 1;
    st.vy = st.vy + st.g / fps;
    st.y = st.y + st.vy;
    st.x = st.x + st.vx;
    if (st.x > kRight) st.vx = -st.vx;
    if (st.x < kLeft) st.vx = -st.vx;
    if (st.y > kFloor && st.j == 0) {
        st.vy = -st.vy;
        st.j = 1;
    }
    if (st.j) {
        if (st.y + st.vy > kFloor) st.j2 = 1;
        if (st.y < kFloor + 1) st.j = 0;
    }
    if (st.j2) {
        st.vy = 0;
        st.y = kFloor;
        st.j = 1;
    }
}

} // namespace

const interaktif_statics& interaktif_state() {
    return st;
}

void getstring(double v) {
    // The digits of |v| rounded to five decimal places. The buffer holds the longest text
    // "%.5f" can give for a double (309 integer digits, the point, five decimals), so the
    // conversion is never cut short.
    char fixed[330];
    char out[340];
    const double a = std::fabs(v);
    if (!std::isfinite(v)) {
        std::snprintf(_mystr, sizeof _mystr, "%s",
                      std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf"));
        return;
    }
    std::snprintf(fixed, sizeof fixed, "%.5f", a);
    const char* point = std::strchr(fixed, '.');
    const size_t ilen = point ? static_cast<size_t>(point - fixed) : std::strlen(fixed);
    const char* frac = point ? point + 1 : "";

    // digits: the significant digits without sign and point; dec: where the point goes in them.
    char digits[340];
    int dec = 0;
    if (ilen == 1 && fixed[0] == '0') {
        // Below 1: the leading zeros of the decimals move the point to the left.
        int zeros = 0;
        while (frac[zeros] == '0') zeros++;
        if (frac[zeros] == '\0') {
            std::snprintf(digits, sizeof digits, "%s", frac); // the value rounds to 0
            dec = 0;
        } else {
            std::snprintf(digits, sizeof digits, "%s", frac + zeros);
            dec = -zeros;
        }
    } else {
        std::snprintf(digits, sizeof digits, "%.*s%s", static_cast<int>(ilen), fixed, frac);
        dec = static_cast<int>(ilen);
    }

    const int ndig = sim_st.ndig;
    const char* sign = v < 0 ? "-" : "";
    if (dec > 0) {
        const int after = dec < ndig ? ndig - dec : 0;
        std::snprintf(out, sizeof out, "%s%.*s.%.*s", sign, dec, digits, after, digits + dec);
    } else if (dec == 0) {
        std::snprintf(out, sizeof out, "%s0.%.4s", sign, digits);
    } else {
        const int keep = 4 + dec > 0 ? 4 + dec : 0;
        std::snprintf(out, sizeof out, "%s0.%.*s%.*s", sign, -dec, "0000", keep, digits);
    }
    // The readout field holds nine characters; the screen never produces longer texts, and a
    // longer one is cut rather than written past the end.
    size_t n = 0;
    for (; n + 1 < sizeof _mystr && out[n]; n++) _mystr[n] = out[n];
    _mystr[n] = '\0';
}

double _gravity_value(const char* text) {
    if (!text) return 0;
    // The longest leading decimal number: digits with at most one point. A second point ends it.
    char num[64];
    size_t n = 0;
    bool point = false, digit = false;
    for (const char* s = text; *s && n + 1 < sizeof num; s++) {
        if (*s >= '0' && *s <= '9') {
            digit = true;
        } else if (*s == '.' && !point) {
            point = true;
        } else {
            break;
        }
        num[n++] = *s;
    }
    num[n] = '\0';
    double g = digit ? std::strtod(num, nullptr) : 0.0;
    if (g > 9999.9) g = 9999.9;
    if (g > 0 && g < 0.0001) g = 0.0001;
    return g;
}

// Tells the platform when the gravity entry appears and goes: while it is on the screen, a
// device without a keyboard offers the keys it takes. It changes nothing the screen shows.
void _entry_shown(bool shown) {
    if (sim_st.entry_shown == int(shown)) return;
    sim_st.entry_shown = shown;
    pc::number_entry(shown);
}

void _open_gravity_entry() {
    st.eg = 1;
    std::memset(gtext, 0, sizeof gtext);
    st.l = 0;
}

void _gravity_key(uint8_t code) {
    st.c = _asci[code];
    if (((st.c >= '0' && st.c <= '9') || st.c == '.') && st.l < kMaxTyped) {
        gtext[st.l] = st.c;
        st.l++;
        gtext[st.l] = '\0';
    }
    if (code == kScanBackspace && st.l > 0) {
        st.l--;
        gtext[st.l] = '\0';
    }
    if (code == kScanEnter) {
        st.g = _gravity_value(gtext);
        st.eg = 0;
        st.l = 0;
        st.j = 0;
        st.j2 = 0;
    }
}

int _goto_interaktif() {
    // Entry: the menu fades out over 64 frames while it goes on drawing; every visit starts the
    // particle afresh. On the last of these frames the screen is handed over blank.
    if (_myblend > 0) {
        capt = texts().sim_button_mula;
        capt2 = texts().sim_button_reset;
        capt3 = texts().sim_button_zelvora;
        st.g = interaktif_statics::start_g;
        st.x = st.x3 = st.x2;
        st.y = st.y3 = st.y2;
        st.vx = 1;
        st.vy = 0;
        st.move = st.move2 = st.j = st.j2 = st.eg = 0;
        _entry_shown(false);
        _fade_menu_out();
        return 0;
    }

    bool entry_drawn = false;
    if (!_doneswitchfadeout) {
        _putstr(texts().sim_title, 140, 10);

        // The ball, held on the field; a particle far above the screen is drawn (clipped away)
        // at the top of the coordinate range.
        const int bx = screen_trunc(clampd(st.x, kLeft, kRight));
        int by = screen_trunc(st.y);
        if (by > kFloor) by = kFloor;
        if (by < -32768) by = -32768;
        _put_img_center(_img_tball, bx, by);
        st.v = img_w(_img_tball) >> 1;
        st.v2 = img_h(_img_tball) >> 1;
        mula = {320, 377, 349, 387};
        sim_st.reset = {354, 377, 390, 387};
        sim_st.zelvora = {268, 377, 315, 387};

        // Grab and drag with the left button while the motion is stopped.
        if (isinobj(_mx, _my, screen_trunc(st.x - st.v), screen_trunc(st.y - st.v2), _img_rock2) &&
            _mb == 1 && st.move == 0)
            st.move2 = 1;
        if (st.move2) {
            st.x = _mx;
            st.y = _my;
            st.j = st.j2 = 0;
            st.x = clampd(st.x, kLeft, kRight);
            st.y = clampd(st.y, kTop, kFloor);
        }
        if (_mb == 0) st.move2 = 0;

        // The velocity arrow: ten times its length per second.
        if (_mb == 2 && st.move == 0) {
            st.j = st.j2 = 0;
            st.x3 = _mx;
            st.y3 = _my;
            if (fps == 0) fps = 1;
            st.vx = (st.x3 - st.x) / fps * 10;
            st.vy = (st.y3 - st.y) / fps * 10;
            _line(screen_trunc(st.x), screen_trunc(st.y), screen_trunc(st.x3), screen_trunc(st.y3),
                  kArrow);
        }

        readout(texts().sim_readout_vx, st.vx, 50);
        readout(texts().sim_readout_vy, st.vy, 60);
        readout(texts().sim_readout_g, st.g, 75);

        // The three buttons share one press latch. A press counts once it is on a live button,
        // wherever it began, and acts when it is released there; a press let go away from every
        // live button is forgotten, so that merely passing over a button later does nothing.
        // The captions come from the edition's table at the visit's entry; a screen entered
        // without that frame takes them here.
        if (!capt) capt = texts().sim_button_mula;
        if (!capt2) capt2 = texts().sim_button_reset;
        if (!capt3) capt3 = texts().sim_button_zelvora;
        int acts = 0, any_live = 0;
        any_live |= button(mula, capt, 3, st.eg == 0, acts);
        if (acts) {
            if (st.move == 0) {
                st.move = 1;
                capt = texts().sim_button_running;
            } else {
                st.move = 0;
                capt = texts().sim_button_mula;
            }
        }
        any_live |= button(sim_st.reset, capt2, 4, st.eg == 0, acts);
        if (acts) {
            st.vx = 1;
            st.vy = 0;
            st.g = interaktif_statics::start_g;
            st.x = st.x2;
            st.y = st.y2;
            st.j = st.j2 = 0;
            st.move = 0;
            capt = texts().sim_button_mula;
        }
        // The gravity value cannot be changed while the motion runs, the ball is dragged or a
        // velocity is being pulled with the right button (alone or with the left one).
        any_live |= button(sim_st.zelvora, capt3, 4,
                           st.move == 0 && st.move2 == 0 && st.eg == 0 && (_mb & 2) == 0, acts);
        if (acts) _open_gravity_entry();
        if (_mb == 0 && !any_live) st.click = 0;

        _rect(sim_st.zelvora.x, sim_st.zelvora.y, sim_st.zelvora.x2, sim_st.zelvora.y2, kFrame);
        _rect(mula.x, mula.y, mula.x2, mula.y2, kFrame);
        _rect(sim_st.reset.x, sim_st.reset.y, sim_st.reset.x2, sim_st.reset.y2, kFrame);

        if (st.eg) {
            entry_drawn = true;
            _rect(20, 150, 160, 185, kFrame);
            _rect(69, 170, 109, 179, kFrame);
            _print(texts().sim_prompt_gravity, 25, 155, kText);
            if (_rec) _gravity_key(_p60);
            _print(gtext, 71, 172, kText);
        }
    }
    // The entry is drawn while it is open and the screen is not handing back to the menu (also
    // in the frame that takes Enter; it is gone from the next).
    _entry_shown(entry_drawn);

    _main_button();

    // The screen fades in over 63 frames (levels 0 to 62); the particle waits until it is done.
    if (_fade_activity_in(_blend_sec)) return 0;

    if (!_doneswitchfadeout && st.move) step_motion();
    return 0;
}

void reset_simulation() {
    sim_st = {};
}

} // namespace zv
