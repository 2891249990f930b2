// The display path shared by the window backends, free of any windowing library: the colour
// table expanded to 32-bit pixels, the placing of the frame in the surface (4:3 letterbox, square
// pixels, whole multiples), the comparison with the frame last shown, the scaling of the changed
// tiles of a frame of palette indices into a 32-bit surface and the drawing of the text console.
#pragma once

#include <cstdint>
#include <vector>

#include "backend.h"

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

// The largest rectangle of aspect ratio num:den centred in a surface of w x h pixels.
Rect fit_aspect(int w, int h, int num, int den);

// How a frame of src_w x src_h pixels, shown at the display aspect num:den, is placed in a
// surface of w x h pixels. `whole_multiples`: each frame pixel becomes a block of whole output
// pixels, the same for all of them, with the block's shape as near the display's pixel shape as
// whole numbers allow and a black border around; when not even one output pixel per frame pixel
// fits, the frame is fitted as without it.
Rect place_frame(int w, int h, int src_w, int src_h, int num, int den, bool whole_multiples);

// The frame is compared with the one last shown in tiles of kTileCols x kTileRows pixels: a
// band is kTileRows rows, and a band's mask has bit t set when the columns t * kTileCols ..
// t * kTileCols + kTileCols - 1 of one of its rows changed. A row of 640 pixels has 40 tiles.
constexpr int kTileCols = 16, kTileRows = 8;
constexpr int kMaxSrcW = 640, kMaxSrcH = 480;
constexpr int kMaxBands = (kMaxSrcH + kTileRows - 1) / kTileRows;

// Keeps the frame last shown (palette indices and the 32-bit colours they were shown with) and
// finds the tiles of a new frame that look different: where an index changed, or where an
// index stands whose colour changed.
class FrameDiff {
  public:
    // Forget the frame shown: the next compare reports everything.
    void invalidate() { valid_ = false; }
    // Fills masks[0 .. bands-1] and keeps the frame as the one shown. Returns the number of
    // changed tiles. w <= kMaxSrcW, h <= kMaxSrcH.
    int compare(const uint8_t* src, int pitch, int w, int h, const uint32_t* colours,
                uint64_t* masks);
    // After compare: for each frame row, the tiles in which that row looks different (a band's
    // mask is the union of its rows'). A star that moved changes one or two rows of its tiles.
    const uint64_t* row_masks() const { return rows_; }

  private:
    bool valid_ = false;
    int w_ = 0, h_ = 0;
    uint8_t shown_[kMaxSrcW * kMaxSrcH] = {};
    uint32_t colours_[256] = {};
    // How many pixels of each band of the frame shown hold each index (a band of 8 rows of at
    // most 640 pixels counts to 5120): a colour that changed makes no tile look different in a
    // band that does not show it, and that band's scan for it is left out.
    uint16_t used_[kMaxBands][256] = {};
    static_assert(kTileRows * kMaxSrcW <= 0xFFFF, "a band's count of an index fits 16 bits");
    uint64_t rows_[kMaxSrcH] = {};
};

// Scales src_w x src_h palette indices into dst (32-bit pixels), with the colour table lookup
// fused in. Two filters:
// - sharp: each frame pixel becomes a block of whole output pixels, as many as fit
//   (nearest neighbour to the largest whole factor), and where a frame row or column covers only
//   part of an output pixel, that pixel is the blend of the two frame pixels it shows, weighted
//   by the area each covers: crisp, with every row and column the same size to within one
//   blended line, at any size. When the output is smaller than the frame on an axis, that axis
//   is nearest neighbour.
// - nearest: each output pixel shows the frame pixel under its centre; rows and columns come
//   out of different sizes where the factor is not whole.
// Each frame row is expanded once into a 32-bit row, and output rows copy or blend expanded rows.
class Scaler {
  public:
    void set_geometry(int src_w, int src_h, int dst_w, int dst_h, bool sharp = false);
    // The whole frame; `dst` points at the top-left pixel of the destination rectangle.
    void scale(const uint8_t* src, int src_pitch, const uint32_t* colours, uint8_t* dst,
               int dst_pitch_bytes);
    // Only the tiles set in `masks` (one per band, FrameDiff), or everything when null. Writes
    // the rectangles of dst it wrote (relative to dst) to rects[0 ..] and returns their number;
    // when more than `max_rects` would be needed, one rectangle covering all of them is given.
    // The rectangles cover every pixel written and are merged where the pixels they take in
    // besides (pixels that already show the right thing) cost less than another rectangle.
    // `row_masks` (FrameDiff::row_masks, one per frame row, each within its band's mask), when
    // given, narrows the writing, and each rectangle's rows, to the output rows that show a
    // changed row of its tiles.
    int scale_tiles(const uint8_t* src, int src_pitch, const uint32_t* colours, uint8_t* dst,
                    int dst_pitch_bytes, const uint64_t* masks, Rect* rects, int max_rects,
                    const uint64_t* row_masks = nullptr);
    int dst_w() const { return dst_w_; }
    int dst_h() const { return dst_h_; }
    // Enough rectangles for any call of scale_tiles.
    static constexpr int kMaxRects = (2 * kMaxBands + 2) * (kMaxSrcW / kTileCols / 2 + 1);

    // What a further rectangle costs the window system, in pixels it could copy instead: two
    // rectangles are sent as one when that takes in no more than this many unchanged pixels.
    // Measured on the window's X server (docs/performance.md); the page's canvas, tried at 256
    // beside 2048, showed no difference outside its spread.
    static constexpr int kRectCost = 2048;

    // Where each output column and row takes its frame pixels from, after set_geometry: the
    // pixel `src`, blended with the next by `w` 256ths (0: `src` alone). A renderer that
    // scales elsewhere (the page's GPU) takes these and does the same sums.
    struct Tap {
        uint16_t src; // the frame pixel shown
        uint16_t w;   // 0..255: weight of pixel src + 1 (0: src alone)
    };
    const Tap* x_taps() const { return xtaps_.data(); }
    const Tap* y_taps() const { return ytaps_.data(); }

  private:
    void map_axis(std::vector<Tap>& taps, int src_n, int dst_n, bool sharp) const;
    const uint32_t* expanded(const uint8_t* src, int src_pitch, const uint32_t* colours, int row);
    void expand(const uint8_t* s, const uint32_t* colours, uint32_t* out, uint64_t mask) const;
    int collect_rects(const uint64_t* masks, const uint64_t* row_masks, Rect* rects,
                      int max_rects) const;

    int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
    bool sharp_ = false;
    std::vector<Tap> xtaps_, ytaps_;
    std::vector<int> tile_x0_;  // first output column that shows a pixel of each tile
    std::vector<int> tile_end_; // one past the last output column whose pixel is in the tile
    // Per source column: its unblended output columns [begin, begin + len), and the blended
    // column right after them when w > 0 (weight w of the next source column).
    struct Run {
        int32_t begin;
        uint16_t len;
        uint16_t w;
    };
    std::vector<Run> runs_;
    int whole_x_ = 0; // every column becomes exactly this many output columns (0: not so)
    // Output rows that show each band: from the first row showing one of its frame rows (a
    // blended row shared with the band above included) to one past the last (likewise).
    std::vector<int> band_y0_, band_y1_;
    // Per frame: the tiles each output row writes.
    std::vector<uint64_t> out_masks_;
    // Frame rows s that share a blended output row with s + 1: each of the two is needed
    // wherever the other changed.
    std::vector<int> blend_rows_;
    // Per frame: the tiles of each frame row that some output row needs, so that each row is
    // expanded once, with all of them.
    uint64_t need_[kMaxSrcH] = {};
    // Where each frame row's expansion is this frame: in the surface (the first output row that
    // shows it alone, when that row needs all of it), or in the slot of its parity.
    const uint32_t* held_ = nullptr;
    int held_row_ = -1;
    std::vector<uint32_t> rows_[2];
    int row_of_[2] = {-1, -1};
};

// Draws the 80x25 text console into 640x400 palette indices, cell by cell, redrawing only the
// cells (and the cursor) that changed since the last call.
class ConsoleCanvas {
  public:
    void invalidate() { valid_ = false; }
    void draw(const uint16_t* cells, int cx, int cy, bool cursor);
    const uint8_t* pixels() const { return pixels_; }

  private:
    bool valid_ = false;
    uint16_t cells_[80 * 25] = {};
    int cx_ = -1, cy_ = -1;
    bool cursor_ = false;
    uint8_t pixels_[640 * 400] = {};
};

// A 32-bit surface the presenter draws into (the window's surface, or memory in a test).
struct Surface {
    uint8_t* pixels = nullptr;
    int w = 0, h = 0, pitch = 0; // pitch in bytes
};

// The whole present path of a window: places the frame in the surface, draws the text console,
// finds what changed since the last draw and scales only that. After any sequence of draws the
// surface holds what one full draw of the last screen gives, pixel for pixel.
class Presenter {
  public:
    struct Settings {
        bool sharp = true; // sharp filter, or nearest neighbour
        bool whole_multiples = false;
        bool square_pixels = false; // the frame's pixels square, or the display at 4:3
    };
    // Where a frame of src_w x src_h pixels lies in a w x h surface under these settings.
    static Rect place(const Settings& s, int w, int h, int src_w, int src_h);
    void configure(const Settings& s);
    void set_format(const PixelFormat& f);
    // The surface's contents are lost (new surface, exposed window): the next draw is whole.
    void invalidate() { full_ = true; }
    // Draws `s` into `surf`. Returns the number of rectangles written (rects()); 0 when nothing
    // looks different. whole_surface(): the last draw cleared and wrote the whole surface.
    int draw(const Screen& s, const Surface& surf);
    const Rect* rects() const { return rects_; }
    bool whole_surface() const { return whole_; }
    Rect frame() const { return frame_; }

  private:
    Settings settings_;
    PixelFormat fmt_;
    ColourTable colours_, text_colours_;
    FrameDiff diff_;
    Scaler scaler_;
    ConsoleCanvas console_;
    bool full_ = true, whole_ = false;
    int surf_w_ = -1, surf_h_ = -1, src_w_ = -1, src_h_ = -1;
    bool text_ = false;
    Rect frame_{};
    uint64_t masks_[kMaxBands] = {};
    Rect rects_[Scaler::kMaxRects] = {};
};

// The 16 colours of the text mode (6-bit VGA values), for ColourTable.
extern const uint8_t kTextColours[256][3];

// Draws the 80x25 text console (character low byte, attribute high byte) into 640x400 palette
// indices (0..15) with the 8x16 console font, and an underline cursor at (cx, cy).
void draw_text_console(const uint16_t* cells, int cx, int cy, bool cursor, uint8_t* out640x400);

} // namespace zv::pc
