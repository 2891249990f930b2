// The window's title in each edition: the program's name and the chapter's, in UTF-8 with an em
// dash between them, and in Latin-1 (for X's WM_NAME) with a hyphen in its place.
#pragma once

#include "pc.h"

namespace zv::pc {

struct WindowTitle {
    const char* utf8;
    const char* latin1;
};

WindowTitle window_title(Lang lang);

} // namespace zv::pc
