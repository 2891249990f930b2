// The 8x16 bitmap font the window draws the text console with.
#pragma once

#include <cstdint>

namespace zv::pc {

// 256 glyphs in the order of code page 437, 16 rows each, bit 7 the leftmost pixel.
extern const uint8_t kConsoleFont[256][16];

} // namespace zv::pc
