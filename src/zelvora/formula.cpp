#include "formula.h"

#include "app.h"
#include "buttons.h"
#include "grafik.h"
#include "images.h"
#include "menu.h"
#include "myobj.h"
#include "store.h"

namespace zv {

int _goto_rumus() {
    // Entry: the menu fades out over 64 frames while it goes on drawing. On the last of these
    // frames the screen is handed over blank.
    if (_myblend > 0) {
        _fade_menu_out();
        return 0;
    }

    _main_button();

    // The sheet is drawn complete from its first frame; only its brightness rises, through
    // levels 0 to 62 of the second palette.
    _fade_activity_in(_blend_sec);

    if (!_doneswitchfadeout) {
        _put_img(_img_force, 10, 10);
        _put_img(_img_potential_energy, 220, 10);
        _put_img(_img_potential_gravity, 440, 10);
        _put_img(_img_hle, 10, 200);
        _put_img(_img_kepler, 220, 200);
        _put_img(_img_gorbit, 440, 200);
    }
    return 0;
}

void reset_formula() {}

} // namespace zv
