// Writing pictures as PNG files, with a deflate compressor of our own (no library): the F10
// snapshot's copy that browsers, phones and school laptops open. Free of any windowing library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zv::pc {

// Where the encoded bytes go, in pieces of at most 65536 bytes; false stops the encoding (a write
// that failed).
using PngSink = bool (*)(void* ctx, const uint8_t* bytes, size_t n);

// The largest width and height the encoder takes.
constexpr int kPngMaxSide = 8192;

// Encodes `height` rows of `width` pixels (1..kPngMaxSide each) as a PNG of 8-bit red, green and
// blue, not interlaced. A pixel is 0x..RRGGBB (the top byte is ignored); rows start `pitch`
// pixels apart. Returns false for a size out of range or when the sink refused a piece.
bool write_png_rgb(const uint32_t* pixels, int width, int height, int pitch, PngSink sink,
                   void* ctx);

// The picture of a display as a monitor of its time showed it: `width` x `height` palette indices
// (at most 640x480), their colours from the 6-bit colour table `dac`, shown at 4:3 and scaled to
// out_w x out_h (1..640 x 1..480) by the window's sharp filter, then written as write_png_rgb does.
bool write_shown_png(const uint8_t* picture, int width, int height, const uint8_t (*dac)[3],
                     int out_w, int out_h, PngSink sink, void* ctx);

} // namespace zv::pc
