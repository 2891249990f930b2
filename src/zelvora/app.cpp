#include "zelvora/app.h"

#include <cstring>

namespace zv {

int _options = 1;
int _tutorial = 0;
int _interaktif = 0;
int _latihan = 0;
int _rumus = 0;
int _goto_main = 0;
int _switching = 0;
int _newconfirm = 0;
int _tamat = 0;

int _rec = 0, _op60 = 0, _op61 = 0;
int fps = 0;
int p = 0;
char oldsec = 0, newsec = 0;
char ss[25] = {};

int _myblend = 0;
int _doneswitchfadeout = 0;
int _mysel = 0;

int _reset_text = 1;
int mytexti = 0;
int _reset_gtext = 0;
int _resettext = 0;
int _new_text = 0;

int _topage = 0, _inpage = 0, _mypageblend = 0;
int _myk[10] = {};
int first = 1;

int _mytutorial = 0;
int _selected = 0;
int _selbrightness[10] = {};

_3dpixel _poly[800] = {};

void reset_app_state() {
    _options = 1;
    _tutorial = _interaktif = _latihan = _rumus = 0;
    _goto_main = _switching = _newconfirm = _tamat = 0;
    _rec = _op60 = _op61 = 0;
    fps = 0;
    p = 0;
    oldsec = newsec = 0;
    std::memset(ss, 0, sizeof ss);
    _myblend = _doneswitchfadeout = _mysel = 0;
    _reset_text = 1;
    mytexti = _reset_gtext = _resettext = _new_text = 0;
    _topage = _inpage = _mypageblend = 0;
    std::memset(_myk, 0, sizeof _myk);
    first = 1;
    _mytutorial = _selected = 0;
    std::memset(_selbrightness, 0, sizeof _selbrightness);
    std::memset(_poly, 0, sizeof _poly);
}

} // namespace zv
