// Finding what changed between a frame and the one last shown, tile by tile and row by row.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "present.h"

namespace zv::pc {

namespace {

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Bit t set where columns t * kTileCols .. t * kTileCols + 15 of rows a and b differ.
uint64_t row_tiles(const uint8_t* a, const uint8_t* b, int w) {
    static_assert(kTileCols == 16, "a tile's columns are compared as two 64-bit words");
    uint64_t m = 0;
    int t = 0;
    for (int x = 0; x + kTileCols <= w; x += kTileCols, ++t) {
        const uint64_t d =
            (load64(a + x) ^ load64(b + x)) | (load64(a + x + 8) ^ load64(b + x + 8));
        m |= uint64_t(d != 0) << t;
    }
    if (const int x = t * kTileCols; x < w && std::memcmp(a + x, b + x, size_t(w - x)) != 0)
        m |= uint64_t(1) << t;
    return m;
}

} // namespace

int FrameDiff::compare(const uint8_t* src, int pitch, int w, int h, const uint32_t* colours,
                       uint64_t* masks) {
    w = std::clamp(w, 0, kMaxSrcW);
    h = std::clamp(h, 0, kMaxSrcH);
    const int bands = (h + kTileRows - 1) / kTileRows;
    const int tiles = (w + kTileCols - 1) / kTileCols;
    const uint64_t all = tiles >= 64 ? ~uint64_t(0) : (uint64_t(1) << tiles) - 1;
    if (!valid_ || w != w_ || h != h_) {
        for (int b = 0; b < bands; ++b) masks[b] = all;
        for (int y = 0; y < h; ++y) rows_[y] = all;
        std::memset(used_, 0, sizeof used_);
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = src + std::ptrdiff_t(y) * pitch;
            std::memcpy(shown_ + std::ptrdiff_t(y) * w, row, size_t(w));
            uint16_t* used = used_[y / kTileRows];
            for (int x = 0; x < w; ++x) ++used[row[x]];
        }
        std::memcpy(colours_, colours, sizeof colours_);
        valid_ = true;
        w_ = w;
        h_ = h;
        return bands * tiles;
    }
    // Tiles whose indices changed; the count of each index follows the pixels that changed.
    int changed = 0;
    for (int b = 0; b < bands; ++b) {
        uint64_t m = 0;
        uint16_t* used = used_[b];
        const int y1 = std::min(h, (b + 1) * kTileRows);
        for (int y = b * kTileRows; y < y1; ++y) {
            const uint8_t* a = src + std::ptrdiff_t(y) * pitch;
            uint8_t* old = shown_ + std::ptrdiff_t(y) * w;
            rows_[y] = 0;
            if (std::memcmp(a, old, size_t(w)) == 0) continue;
            const uint64_t rm = row_tiles(a, old, w);
            rows_[y] = rm;
            // Only the pixels that differ move a count: the bytes that differ are found eight
            // at a time (a count raised and lowered again for every pixel would chain each
            // pixel's update on the one before through memory).
            for (uint64_t r = rm; r; r &= r - 1) {
                const int x0 = __builtin_ctzll(r) * kTileCols, x1 = std::min(w, x0 + kTileCols);
                int x = x0;
                for (; x + 8 <= x1; x += 8) {
                    uint64_t d = load64(a + x) ^ load64(old + x);
                    while (d) {
                        const int bit = __builtin_ctzll(d) & ~7;
                        d &= ~(uint64_t(0xFF) << bit);
                        --used[old[x + bit / 8]];
                        ++used[a[x + bit / 8]];
                    }
                }
                for (; x < x1; ++x) {
                    if (a[x] == old[x]) continue;
                    --used[old[x]];
                    ++used[a[x]];
                }
            }
            std::memcpy(old, a, size_t(w));
            m |= rm;
        }
        masks[b] = m;
    }
    // Colours whose 32-bit value changed: every pixel showing one of them looks different. Each
    // band looks only for the changed colours that some pixel of it shows (a fade of colours not
    // on the screen costs no scan; one of a caption's colours, the caption's bands alone).
    bool recoloured[256];
    uint8_t list[256];
    int n_recoloured = 0;
    for (int i = 0; i < 256; ++i) {
        recoloured[i] = colours[i] != colours_[i];
        if (recoloured[i]) list[n_recoloured++] = uint8_t(i);
    }
    std::memcpy(colours_, colours, sizeof colours_);
    for (int b = 0; b < bands; ++b) {
        uint64_t m = masks[b];
        bool shown = false;
        for (int k = 0; k < n_recoloured && !shown; ++k) shown = used_[b][list[k]] != 0;
        if (shown) {
            // Row by row, the tiles not yet changed in that row that show such a colour.
            const int y0 = b * kTileRows, y1 = std::min(h, y0 + kTileRows);
            for (int y = y0; y < y1; ++y) {
                const uint8_t* a = shown_ + std::ptrdiff_t(y) * w;
                for (uint64_t left = all & ~rows_[y]; left; left &= left - 1) {
                    const int t = __builtin_ctzll(left);
                    const int x0 = t * kTileCols, x1 = std::min(w, x0 + kTileCols);
                    bool hit = false;
                    for (int x = x0; x < x1; ++x) hit |= recoloured[a[x]];
                    if (hit) rows_[y] |= uint64_t(1) << t;
                }
                m |= rows_[y];
            }
            masks[b] = m;
        }
        changed += __builtin_popcountll(m);
    }
    return changed;
}

} // namespace zv::pc
