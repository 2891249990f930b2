/*
 * Converts frames of palette indices to 32-bit pixels at the size of the output, and draws the
 * text console as such a frame. ColourTable keeps the expanded colours that Scaler::scale looks up
 * for each pixel, so set_format and update have to run before pixels() is used for scaling.
 * Scaler::set_geometry must also come first, as it builds the column and row maps that scale
 * follows.
 */
#include "platform/present.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/console_font.h"

namespace zv::pc {

// The stored pixels were packed with the old shifts, so clearing valid_ makes the next update
// expand all 256 entries. Until then pixels() still holds the old format.
void ColourTable::set_format(const PixelFormat& f) {
    fmt_ = f;
    valid_ = false;
}

uint32_t ColourTable::expand(const uint8_t* c) const {
    // 6-bit DAC values to 8 bits, as the DAC's converters put out 63 as full intensity.
    auto e = [](uint8_t v) { return uint32_t(((v & 0x3F) << 2) | ((v & 0x3F) >> 4)); };
    // For example, 32 becomes 128 | 2 = 130 and 63 becomes 252 | 3 = 255.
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

// 1920x1080 is too wide (5760 > 4320), so it gives 1440x1080 at x = 240; 1280x1024 gives 1280x960
// at y = 32. An empty surface gives an all-zero Rect.
Rect fit_4_3(int w, int h) {
    Rect r;
    if (w <= 0 || h <= 0) return r;
    if (int64_t(w) * 3 > int64_t(h) * 4) {
        r.h = h;
        r.w = int(int64_t(h) * 4 / 3);
    } else {
        r.w = w;
        r.h = int(int64_t(w) * 3 / 4);
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

void Scaler::set_geometry(int src_w, int src_h, int dst_w, int dst_h) {
    if (src_w == src_w_ && src_h == src_h_ && dst_w == dst_w_ && dst_h == dst_h_) return;
    src_w_ = std::max(0, src_w);
    src_h_ = std::max(0, src_h);
    dst_w_ = std::max(0, dst_w);
    dst_h_ = std::max(0, dst_h);
    xmap_.resize(size_t(dst_w_));
    ymap_.resize(size_t(dst_h_));
    // Pixel centres: output x shows source pixel floor((x + 0.5) * src / dst).
    for (int x = 0; x < dst_w_; ++x)
        xmap_[size_t(x)] =
            uint16_t(std::min<int64_t>(src_w_ - 1, (int64_t(2 * x + 1) * src_w_) / (2 * dst_w_)));
    // With 400 source and 800 output rows, y = 0 and 1 give row 0 and y = 2 gives row 1. The map
    // never decreases, which scale relies on.
    for (int y = 0; y < dst_h_; ++y)
        ymap_[size_t(y)] =
            uint16_t(std::min<int64_t>(src_h_ - 1, (int64_t(2 * y + 1) * src_h_) / (2 * dst_h_)));
}

void Scaler::scale(const uint8_t* src, int src_pitch, const uint32_t* colours, uint8_t* dst,
                   int dst_pitch_bytes) const {
    if (!src || !dst || src_w_ == 0 || src_h_ == 0) return;
    const uint16_t* xm = xmap_.data();
    const int w = dst_w_;
    int last = -1;
    uint8_t* prev = nullptr;
    for (int y = 0; y < dst_h_; ++y) {
        uint8_t* row = dst + std::ptrdiff_t(y) * dst_pitch_bytes;
        const int sy = ymap_[size_t(y)];
        // Equal source rows are always adjacent, so comparing with the last one is enough. `last`
        // starts at -1, so the first row is never a copy and `prev` is set by the time it is read.
        if (sy == last) {
            std::memcpy(row, prev, size_t(w) * 4);
        } else {
            const uint8_t* s = src + std::ptrdiff_t(sy) * src_pitch;
            auto* out = reinterpret_cast<uint32_t*>(row);
            for (int x = 0; x < w; ++x) out[x] = colours[s[xm[x]]];
            last = sy;
        }
        prev = row;
    }
}

// Black, blue, green, cyan, red, magenta, brown, light grey, then the bright eight.
const uint8_t kTextColours[256][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

void draw_text_console(const uint16_t* cells, int cx, int cy, bool cursor, uint8_t* out) {
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const uint16_t cell = cells[row * 80 + col];
            const uint8_t* glyph = kConsoleFont[cell & 0xFF];
            // Cell 0x1F41 is character 0x41 in colour 15 on colour 1. The background has three
            // bits, so the top bit of the cell is ignored.
            const uint8_t fg = uint8_t((cell >> 8) & 0x0F), bg = uint8_t((cell >> 12) & 0x07);
            uint8_t* o = out + (row * 16) * 640 + col * 8;
            for (int gy = 0; gy < 16; ++gy, o += 640) {
                uint8_t bits = glyph[gy];
                // The cursor fills the bottom two of the 16 glyph rows in the cell's foreground
                // colour.
                if (cursor && col == cx && row == cy && gy >= 14) bits = 0xFF;
                for (int gx = 0; gx < 8; ++gx) o[gx] = (bits & (0x80 >> gx)) ? fg : bg;
            }
        }
    }
}

} // namespace zv::pc
