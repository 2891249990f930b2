// The two 64 KiB work buffers through which every extended-memory copy passes.
#pragma once

#include <cstdint>

namespace zv {

extern char* _buf1; // staging: file reads, pictures fetched for drawing
extern char* _buf2; // decoding, then the glyph store for the rest of the run
extern uint32_t _wb1, _wb2;

int _init_buffers();

void reset_buffers();

} // namespace zv
