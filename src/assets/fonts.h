// The 5x5 dot font compiled into the program, drawn in one colour.
#pragma once

#include <cstdint>

namespace zv {

// 256 glyphs of 25 bytes: glyph c is bytes 25c .. 25c + 24, five rows of five, 1 for a dot.
extern const unsigned char _5x5font[256 * 25];

// Draws glyph c in colour cc with its top-left dot at (x, y).
void _prchar(unsigned char c, int16_t x, int16_t y, unsigned char cc);

// Draws s with a fixed advance of 6 pixels per character.
void _print(const char* s, int16_t x, int16_t y, unsigned char c);

} // namespace zv
