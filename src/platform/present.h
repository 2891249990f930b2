// The display path shared by the window backends, free of any windowing library: the colour
// table expanded to 32-bit pixels, the nearest-neighbour scaling of a frame of palette indices
// into a 32-bit surface, the 4:3 letterbox and the drawing of the text console.
#pragma once

#include <cstdint>
#include <vector>

namespace zv::pc {

// Where red, green and blue sit in a 32-bit pixel of the target surface.
struct PixelFormat {
    int rshift = 16, gshift = 8, bshift = 0;
    uint32_t alpha = 0xFF000000u; // bits always set (an opaque alpha channel), 0 without one
};

// The 256 colours of the VGA colour table as 32-bit pixels. Only entries that changed since
// the last update are expanded again.
class ColourTable {
  public:
    void set_format(const PixelFormat& f);
    // Returns the number of entries that changed.
    int update(const uint8_t (*dac)[3]);
    const uint32_t* pixels() const { return px_; }

  private:
    uint32_t expand(const uint8_t* c) const;
    PixelFormat fmt_;
    bool valid_ = false;
    uint8_t dac_[256][3] = {};
    uint32_t px_[256] = {};
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest 4:3 rectangle centred in a surface of w x h pixels: a DOS monitor showed every
// mode (640x400 with tall pixels, 640x480 with square ones, the text console) at 4:3.
Rect fit_4_3(int w, int h);

// Nearest-neighbour scaling of src_w x src_h palette indices into dst (32-bit pixels), with a
// colour table lookup fused in. Output rows that repeat a source row are copied.
class Scaler {
  public:
    void set_geometry(int src_w, int src_h, int dst_w, int dst_h);
    // `dst` points at the top-left pixel of the destination rectangle.
    void scale(const uint8_t* src, int src_pitch, const uint32_t* colours, uint8_t* dst,
               int dst_pitch_bytes) const;
    int dst_w() const { return dst_w_; }
    int dst_h() const { return dst_h_; }

  private:
    int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
    std::vector<uint16_t> xmap_; // output column -> source column
    std::vector<uint16_t> ymap_; // output row -> source row
};

// The 16 colours of the text mode (6-bit VGA values), for ColourTable.
extern const uint8_t kTextColours[256][3];

// Draws the 80x25 text console (character low byte, attribute high byte) into 640x400 palette
// indices (0..15) with the 8x16 console font, and an underline cursor at (cx, cy).
void draw_text_console(const uint16_t* cells, int cx, int cy, bool cursor, uint8_t* out640x400);

} // namespace zv::pc
