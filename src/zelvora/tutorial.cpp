#include "tutorial.h"

#include "app.h"
#include "buttons.h"
#include "effects.h"
#include "grafik.h"
#include "images.h"
#include "menu.h"
#include "mouse.h"
#include "myobj.h"
#include "pages.h"
#include "store.h"
#include "text.h"
#include "texts.h"

namespace zv {

namespace {

// The tutorial's statics.
struct tutorial_state {
    // The title card of the chapter: b is its fade level (0 up to 64, then down to -1), k is
    // set once the picture has broken apart, d once the hold time has passed. All three start
    // from 0 on every visit, when the menu has faded out.
    struct {
        int b = 0;
        int k = 0;
        int d = 0;
    } card;
    // The page index: k is set once its title picture has assembled. Only the index itself
    // clears it (when the tutorial is left from the index), so leaving from a page keeps the
    // title whole.
    struct {
        int k = 0;
    } index_title;
};
tutorial_state tutorial_st;
auto& card = tutorial_st.card;
auto& index_title = tutorial_st.index_title;

// Where the title card stands, and where the index puts the title.
constexpr int kCardX = 250;
constexpr int kCardY = 188;
constexpr int kIndexTitleX = 250;
constexpr int kIndexTitleY = 10;

// The colour range the index entries (and the pages' drawings) live in.
constexpr int kLow = 176;
constexpr int kHigh = 191;

} // namespace

int _goto_tutorial() {
    // The menu keeps drawing while its colours go down one level per frame; when it is black
    // the title card starts afresh.
    if (_myblend > 0) {
        if (_fade_menu_out_tutorial()) card = {};
        return 0;
    }
    _myblend = 0;

    // The title card: fade in, hold, break apart, then scatter further while fading out. Only
    // the entries 176..191 are touched, so the caption colours stay as they are.
    if (card.b >= 0 && card.b <= 64) _blend_sec(kLow, kHigh, blend_level(card.b));
    if (card.b < 64 && card.k == 0) card.b++;
    if (card.k == 0) {
        if (_wait(200)) card.d = 1;
        if (card.d) {
            card.k = _put_img_destroy(_img_kezelvoraan, kCardX, kCardY);
        } else {
            _put_img(_img_kezelvoraan, kCardX, kCardY);
            mytexti = 0;
        }
    }
    // In the frame in which the breaking apart completes, the held scatter already takes over.
    if (card.k && card.b >= 0) {
        card.b--;
        _put_img_destroy_still(_img_kezelvoraan, kCardX, kCardY, 1);
    }
    if (card.b < 0) _tutorial_begin(_mytutorial);
    return 0;
}

void _tutorial_begin(int c) {
    if (c == 0) {
        // Nothing has been read yet: straight to the first page, no index.
        _tutorial_page1();
        _inpage = 1;
    } else {
        if (_inpage == 0) _tutorial_menu();
        switch (_inpage) {
        case 1:
            _tutorial_page1();
            break;
        case 2:
            _tutorial_page2();
            break;
        case 3:
            _tutorial_page3();
            break;
        case 4:
            _tutorial_page4();
            break;
        case 5:
            _tutorial_page5();
            break;
        case 6:
            _tutorial_page6();
            break;
        case 7:
            _tutorial_page7();
            break;
        case 8:
            _tutorial_page8();
            break;
        case 9:
            _tutorial_page9();
            break;
        case 10:
            _tutorial_end();
            break;
        default:
            break;
        }
    }
    if (_doneswitchfadeout) _selected = 0;
}

void _tutorial_menu() {
    // The index fades in even while a page switch is fading the screen out.
    if (_mypageblend < 64) {
        _mypageblend++;
        _blend_sec(kLow, kHigh, blend_level(_mypageblend));
        _blend_sec(0, 64, blend_level(_mypageblend));
    }
    if (_doneswitchfadeout) {
        // The menu is coming back: draw nothing, and let the next visit assemble the title again.
        _options = 1;
        index_title.k = 0;
    } else {
        if (index_title.k == 0)
            index_title.k = _put_img_dedestroy(_img_kezelvoraan, kIndexTitleX, kIndexTitleY);
        if (index_title.k) _put_img(_img_kezelvoraan, kIndexTitleX, kIndexTitleY);

        const unsigned int entries[9] = {_img_hsgn, _img_kmg, _img_pg, _img_tkg, _img_graf,
                                         _img_hl,   _img_lg,  _img_gs, _img_hk};
        for (int i = 0; i < 9; i++) _selection(entries[i], 70 + 30 * i, i);

        // The chosen page is requested on every frame until the switch has taken us there.
        if (_selected) {
            _switching = 1;
            _topage = _selected;
        }
    }
    _main_button();
}

void _selection(unsigned int h, int y, int i) {
    if (i < 0 || i >= 10 || h >= unsigned(kCatalogueSize)) return;
    const int x = 320 - (static_cast<int>(_objlist[h].x) >> 1);
    if (isinobj(_mx, _my, x, y, h)) {
        _selbrightness[i]++;
        // The first entry clicked wins; holding the button while sliding over the others only
        // brightens them.
        if (_mb == 1 && _selected == 0) _selected = i + 1;
    } else {
        _selbrightness[i]--;
    }
    if (_selbrightness[i] < -3) _selbrightness[i] = -3;
    if (_selbrightness[i] > 3) _selbrightness[i] = 3;
    _put_img_brightness(h, x, y, _selbrightness[i], kLow, kHigh);
}

void _tutorial_end() {
    if (app.first) app.first = 0;
    if (_mypageblend < 64 && _switching == 0) {
        _mypageblend++;
        _blend_sec(kLow, kHigh, blend_level(_mypageblend));
        _blend_sec(0, 143, blend_level(_mypageblend));
    }
    if (_doneswitchfadeout)
        _clear_myk();
    else if (_myk[0] == 0)
        _myk[0] = _done_text(texts().end_line, 1000);
    _main_button();
}

void reset_tutorial() {
    tutorial_st = {};
    reset_pages();
}

} // namespace zv
