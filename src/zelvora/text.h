// Texts brought onto the screen a step per frame: a typed line of the dot font, a flashing line
// of the proportional font, a caption's whole life, and a teletype of several lines.
// Each is restarted by a global flag of app.h that it consumes.
#pragma once

namespace zv {

// Types s in the dot font centred on x 380 at row y (restart: _reset_text); 1 once complete.
int _ptext(const char* s, int y);
// Reveals s (1..100 characters) from (x, y), each new character flashing (restart:
// _reset_gtext); 1 on the call that adds the last character.
int _put_text(const char* s, int x, int y);
// A caption at (10, 10): typed, held for d, faded through entries 208..239 (restart:
// _resettext); 1 on the call that ends it.
int _done_text(const char* t, int d);
// A teletype of s from left edge x, "~" ending a line (restart: _new_text); 1 once every
// character is revealed.
int _pslow(const char* s, int x);

void reset_text();

} // namespace zv
