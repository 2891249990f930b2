#include "buttons.h"

#include "app.h"
#include "fonts.h"
#include "grafik.h"
#include "images.h"
#include "menu.h"
#include "mouse.h"
#include "myobj.h"

namespace zv {

namespace {

// The exit dialog's states: sliding in or open, sliding out, ended.
constexpr int kDlgIn = 100;
constexpr int kDlgOut = 50;
constexpr int kDlgEnded = 10;

// The back and next buttons sit side by side; the 15 columns of each on the side facing the
// other do not react, so that a click between them chooses neither.
constexpr int kDeadColumns = 15;

// What the buttons and the dialog keep from one frame to the next.
struct buttons_state {
    // Each button remembers whether the pointer was over it at its previous call: the lit
    // picture follows the pointer one frame late.
    struct {
        int main = 0, back = 0, next = 0;
    } but_on;
    // The exit dialog: panel position, state (kDlgIn sliding in or open, kDlgOut sliding out,
    // anything else ended), goal position, answer and the step of the slide.
    struct {
        int x = 0, y = 0, d = 0, x2 = 0, r = 0, v = 0;
    } dlg;
};
buttons_state buttons_st;
auto& but_on = buttons_st.but_on;
auto& dlg = buttons_st.dlg;

void put(unsigned int img, int x, int y) {
    _put_img(static_cast<uint16_t>(img), static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// The next and back buttons: drawn (unless the menu is fading back in), then tested against
// their hot rectangle; a left click asks for page p unless the return to the menu runs.
void page_button(int& on, unsigned int off_img, unsigned int on_img, int x, int y, int x1, int x2,
                 int p) {
    if (_doneswitchfadeout == 0) put(on ? on_img : off_img, x, y);
    if (isin(_mx, _my, x1, y, x2, y + img_h(off_img))) {
        if (_mb == 1 && _goto_main == 0) {
            _switching = 1;
            _topage = p;
        }
        on = 1;
    } else {
        on = 0;
    }
}

} // namespace

void _main_button() {
    if (_doneswitchfadeout == 0) put(but_on.main ? _img_main_on : _img_main_off, _mainx, _mainy);
    if (isinobj(_mx, _my, _mainx, _mainy, _img_main_off)) {
        if (_mb == 1 && _switching == 0) _goto_main = 1;
        but_on.main = 1;
    } else {
        but_on.main = 0;
    }
}

void _next_button(int p) {
    const int w = img_w(_img_next_off);
    page_button(but_on.next, _img_next_off, _img_next_on, _nextx, _nexty, _nextx + kDeadColumns,
                _nextx + w, p);
}

void _back_button(int p) {
    const int w = img_w(_img_back_off);
    page_button(but_on.back, _img_back_off, _img_back_on, _backx, _backy, _backx,
                _backx + w - kDeadColumns, p);
}

void _clear_myk() {
    for (int& m : _myk) m = 0;
    _resettext = 1;
    app.first = 1;
}

int _confirm(const char* t, const char* s) {
    if (dlg.d != kDlgIn && dlg.d != kDlgOut) {
        dlg.x = 640;
        dlg.d = kDlgIn;
    }
    dlg.y = 140;
    put(_img_dlg, dlg.x, dlg.y);
    if (t) _print(t, static_cast<int16_t>(dlg.x + 15), 146, 255);
    if (s) _print(s, static_cast<int16_t>(dlg.x + 7), 160, 230);

    if (dlg.d == kDlgOut) {
        // Sliding out to the right edge, a quarter of the remaining way per frame.
        dlg.x2 = 640;
        if (dlg.x >= 640) {
            dlg.d = kDlgEnded;
            _newconfirm = 0;
            return dlg.r;
        }
        dlg.v = (640 - dlg.x) >> 2;
        dlg.x = dlg.x + dlg.v;
        if (dlg.v == 0) dlg.x = 640;
    }
    if (dlg.d != kDlgIn) return 0;

    // Sliding in to x 200, an eighth of the remaining way per frame, at least one pixel.
    dlg.x2 = 200;
    if (dlg.x > 200) {
        dlg.v = (dlg.x - 200) >> 3;
        if (dlg.v < 1) dlg.v = 1;
        dlg.x = dlg.x - dlg.v;
        return 0;
    }

    // Open: the yes and no buttons light up under the pointer; no, tested last, wins a tie.
    if (isinobj(_mx, _my, dlg.x + 224, 213, _img_yes)) {
        put(_img_yes, dlg.x + 224, 213);
        if (_mb == 1) {
            dlg.d = kDlgOut;
            dlg.r = 1;
        }
    }
    if (isinobj(_mx, _my, dlg.x + 256, 213, _img_no)) {
        put(_img_no, dlg.x + 256, 213);
        if (_mb == 1) {
            dlg.d = kDlgOut;
            dlg.r = 0;
        }
    }
    return 0;
}

void reset_buttons() {
    buttons_st = {};
}

} // namespace zv
