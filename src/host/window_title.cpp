/*
 * Gives the English title pair for Lang::en and the Kezelvoraan pair for every other edition.
 */
#include "window_title.h"

namespace zv::pc {

WindowTitle window_title(Lang lang) {
    if (lang == Lang::en) return {"zelvora \xE2\x80\x94 Gravitation", "zelvora - Gravitation"};
    return {"zelvora \xE2\x80\x94 Kezelvoraan", "zelvora - Kezelvoraan"};
}

} // namespace zv::pc
