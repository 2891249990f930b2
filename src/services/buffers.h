// The two 64 KiB work buffers through which every extended-memory copy passes.
#pragma once

#include <cstdint>

namespace zv {

struct buffers_state {
    char* _buf1 = nullptr;       // staging: file reads, pictures fetched for drawing
    char* _buf2 = nullptr;       // decoding, then the glyph store for the rest of the run
    uint32_t _wb1 = 0, _wb2 = 0; // their far addresses, as an XMS move takes them
};
inline buffers_state buffers_st;
inline char*& _buf1 = buffers_st._buf1;
inline char*& _buf2 = buffers_st._buf2;
inline uint32_t& _wb1 = buffers_st._wb1;
inline uint32_t& _wb2 = buffers_st._wb2;

int _init_buffers();

void reset_buffers();

} // namespace zv
