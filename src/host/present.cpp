// The colour table, the placing of the frame in the surface, the text console and the whole
// present path of a window (Presenter); the comparison is in present_diff.cpp, the scaler in
// present_scale.cpp.
#include "present.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "console_font.h"

namespace zv::pc {

void ColourTable::set_format(const PixelFormat& f) {
    fmt_ = f;
    valid_ = false;
}

uint32_t ColourTable::expand(const uint8_t* c) const {
    // 6-bit DAC values to 8 bits, as the DAC's converters put out 63 as full intensity.
    auto e = [](uint8_t v) { return uint32_t(((v & 0x3F) << 2) | ((v & 0x3F) >> 4)); };
    return fmt_.alpha | e(c[0]) << fmt_.rshift | e(c[1]) << fmt_.gshift | e(c[2]) << fmt_.bshift;
}

int ColourTable::update(const uint8_t (*dac)[3]) {
    int changed = 0;
    for (int i = 0; i < 256; ++i) {
        if (valid_ && std::memcmp(dac_[i], dac[i], 3) == 0) continue;
        std::memcpy(dac_[i], dac[i], 3);
        px_[i] = expand(dac[i]);
        ++changed;
    }
    valid_ = true;
    return changed;
}

Rect fit_aspect(int w, int h, int num, int den) {
    Rect r;
    if (w <= 0 || h <= 0 || num <= 0 || den <= 0) return r;
    if (int64_t(w) * den > int64_t(h) * num) {
        r.h = h;
        r.w = int(int64_t(h) * num / den);
    } else {
        r.w = w;
        r.h = int(int64_t(w) * den / num);
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

Rect fit_4_3(int w, int h) {
    return fit_aspect(w, h, 4, 3);
}

Rect place_frame(int w, int h, int src_w, int src_h, int num, int den, bool whole_multiples) {
    if (!whole_multiples || src_w <= 0 || src_h <= 0 || num <= 0 || den <= 0)
        return fit_aspect(w, h, num, den);
    // A frame pixel is shown num * src_h / (den * src_w) times as wide as it is tall; the
    // tallest block of ky rows whose nearest whole width kx still fits is taken.
    for (int ky = h / src_h; ky >= 1; --ky) {
        const int64_t q = int64_t(den) * src_w;
        const int kx = int(std::max<int64_t>(1, (2 * int64_t(ky) * num * src_h + q) / (2 * q)));
        if (int64_t(kx) * src_w > w) continue;
        Rect r;
        r.w = kx * src_w;
        r.h = ky * src_h;
        r.x = (w - r.w) / 2;
        r.y = (h - r.h) / 2;
        return r;
    }
    return fit_aspect(w, h, num, den);
}

// Black, blue, green, cyan, red, magenta, brown, light grey, then the bright eight.
const uint8_t kTextColours[256][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

namespace {

// One 8x16 cell; the cursor is an underline on the cell's last two scan lines, as the VGA's
// default cursor (scan lines 14 and 15).
void draw_cell(uint16_t cell, bool cursor, uint8_t* o) {
    const uint8_t* glyph = kConsoleFont[cell & 0xFF];
    const uint8_t fg = uint8_t((cell >> 8) & 0x0F), bg = uint8_t((cell >> 12) & 0x07);
    for (int gy = 0; gy < 16; ++gy, o += 640) {
        uint8_t bits = glyph[gy];
        if (cursor && gy >= 14) bits = 0xFF;
        for (int gx = 0; gx < 8; ++gx) o[gx] = (bits & (0x80 >> gx)) ? fg : bg;
    }
}

} // namespace

void draw_text_console(const uint16_t* cells, int cx, int cy, bool cursor, uint8_t* out) {
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col)
            draw_cell(cells[row * 80 + col], cursor && col == cx && row == cy,
                      out + (row * 16) * 640 + col * 8);
}

void ConsoleCanvas::draw(const uint16_t* cells, int cx, int cy, bool cursor) {
    const bool moved = !valid_ || cx != cx_ || cy != cy_ || cursor != cursor_;
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const int i = row * 80 + col;
            const bool at = col == cx && row == cy, was = col == cx_ && row == cy_;
            if (valid_ && cells[i] == cells_[i] && !(moved && (at || was))) continue;
            cells_[i] = cells[i];
            draw_cell(cells[i], cursor && at, pixels_ + (row * 16) * 640 + col * 8);
        }
    }
    cx_ = cx;
    cy_ = cy;
    cursor_ = cursor;
    valid_ = true;
}

// ---------------------------------------------------------------------------------------------
// The present path

Rect Presenter::place(const Settings& s, int w, int h, int src_w, int src_h) {
    const int num = s.square_pixels ? src_w : 4, den = s.square_pixels ? src_h : 3;
    return place_frame(w, h, src_w, src_h, num, den, s.whole_multiples);
}

void Presenter::configure(const Settings& s) {
    settings_ = s;
    full_ = true;
}

void Presenter::set_format(const PixelFormat& f) {
    fmt_ = f;
    colours_.set_format(f);
    text_colours_.set_format(f);
    full_ = true;
}

int Presenter::draw(const Screen& s, const Surface& surf) {
    whole_ = false;
    if (!surf.pixels || surf.w <= 0 || surf.h <= 0) return 0;
    const bool text = !is_graphics_mode(s.mode) || !s.vram || !s.dac;
    const uint8_t* src;
    const uint32_t* table;
    int src_w, src_h;
    if (text) {
        // The VGA's 80x25 text mode: cells of 8x16 pixels, 640x400 in all.
        static const uint16_t kBlank[80 * 25] = {};
        console_.draw(s.text ? s.text : kBlank, s.cursor_x, s.cursor_y, true);
        src = console_.pixels();
        src_w = 640;
        src_h = 400;
        text_colours_.update(kTextColours);
        table = text_colours_.pixels();
    } else {
        src = s.vram;
        src_w = std::clamp(s.width, 1, kMaxSrcW);
        src_h = std::clamp(s.height, 1, kMaxSrcH);
        colours_.update(s.dac);
        table = colours_.pixels();
    }
    if (full_ || surf.w != surf_w_ || surf.h != surf_h_ || src_w != src_w_ || src_h != src_h_ ||
        text != text_) {
        surf_w_ = surf.w;
        surf_h_ = surf.h;
        src_w_ = src_w;
        src_h_ = src_h;
        text_ = text;
        frame_ = place(settings_, surf.w, surf.h, src_w, src_h);
        // Black around the frame (opaque where the surface has an alpha channel).
        for (int y = 0; y < surf.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(surf.pixels + std::ptrdiff_t(y) * surf.pitch);
            std::fill(row, row + surf.w, fmt_.alpha);
        }
        diff_.invalidate();
        full_ = false;
        whole_ = true;
    }
    scaler_.set_geometry(src_w, src_h, frame_.w, frame_.h, settings_.sharp);
    if (diff_.compare(src, src_w, src_w, src_h, table, masks_) == 0) return 0;
    uint8_t* dst =
        surf.pixels + std::ptrdiff_t(frame_.y) * surf.pitch + std::ptrdiff_t(frame_.x) * 4;
    const int n = scaler_.scale_tiles(src, src_w, table, dst, surf.pitch, whole_ ? nullptr : masks_,
                                      rects_, Scaler::kMaxRects, diff_.row_masks());
    for (int i = 0; i < n; ++i) {
        rects_[i].x += frame_.x;
        rects_[i].y += frame_.y;
    }
    return n;
}

} // namespace zv::pc
