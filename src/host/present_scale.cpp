// Scaling the changed tiles of a frame of palette indices into a 32-bit surface, and the
// rectangles of the surface that were written.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "present.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::pc {

namespace {

// a * (256 - w) + b * w, per 8-bit channel, two channels at a time.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ga =
        (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ga;
}

// Calls f(first, last) for each run of neighbouring tiles set in `mask`, lowest first: the
// lowest set bit starts a run, the lowest clear bit above it ends it.
template <class F> inline void for_each_tile_run(uint64_t mask, F&& f) {
    while (mask) {
        const int t = __builtin_ctzll(mask);
        const uint64_t above = ~(mask >> t);
        const int len = above ? __builtin_ctzll(above) : 64 - t;
        f(t, t + len - 1);
        mask = t + len >= 64 ? 0 : mask & (~uint64_t(0) << (t + len));
    }
}

// The surface is handed to the display server after the frame and read there, not here: its
// rows are written with streaming stores, which do not first read each line of it into the
// cache (it left the cache since the last frame, for the display server's reads). Every row is
// expanded in the scaler's own rows, which stay in the cache, and streamed from there.
#if defined(__SSE2__)
constexpr bool kStreamed = true;
#else
constexpr bool kStreamed = false;
#endif

// Stores n pixels of `from` to `to`, streamed from the first 16-byte boundary of `to` on.
inline void stream_row(uint32_t* to, const uint32_t* from, size_t n) {
#if defined(__SSE2__)
    size_t i = 0;
    while (i < n && (reinterpret_cast<uintptr_t>(to + i) & 15)) {
        to[i] = from[i];
        ++i;
    }
    for (; i + 4 <= n; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    for (; i < n; ++i) to[i] = from[i];
#else
    std::memcpy(to, from, n * 4);
#endif
}

} // namespace

void Scaler::map_axis(std::vector<Tap>& taps, int src_n, int dst_n, bool sharp) const {
    taps.assign(size_t(dst_n), Tap{0, 0});
    for (int i = 0; i < dst_n; ++i) {
        Tap t{};
        if (!sharp || dst_n < src_n) {
            // Pixel centres: output i shows source pixel floor((i + 0.5) * src / dst).
            t.src =
                uint16_t(std::min<int64_t>(src_n - 1, (int64_t(2 * i + 1) * src_n) / (2 * dst_n)));
        } else {
            // Output pixel i covers source [i * src / dst, (i + 1) * src / dst), in units of
            // 1 / dst: [a, b). When a source edge c lies inside, the pixel is the blend of the two
            // source pixels by the share of the output pixel each covers.
            const int64_t a = int64_t(i) * src_n, b = a + src_n;
            const int64_t s0 = a / dst_n, c = (s0 + 1) * dst_n;
            t.src = uint16_t(s0);
            if (c < b && s0 + 1 < src_n) {
                const int64_t w = (512 * (b - c) + src_n) / (2 * src_n); // rounded, 0..256
                if (w >= 256) {
                    t.src = uint16_t(s0 + 1);
                } else if (w > 0) {
                    t.w = uint16_t(w);
                }
            }
        }
        taps[size_t(i)] = t;
    }
}

void Scaler::set_geometry(int src_w, int src_h, int dst_w, int dst_h, bool sharp) {
    src_w = std::clamp(src_w, 0, kMaxSrcW);
    src_h = std::clamp(src_h, 0, kMaxSrcH);
    dst_w = std::max(0, dst_w);
    dst_h = std::max(0, dst_h);
    if (src_w == src_w_ && src_h == src_h_ && dst_w == dst_w_ && dst_h == dst_h_ &&
        sharp == sharp_ && !xtaps_.empty())
        return;
    src_w_ = src_w;
    src_h_ = src_h;
    dst_w_ = dst_w;
    dst_h_ = dst_h;
    sharp_ = sharp;
    map_axis(xtaps_, src_w_, dst_w_, sharp);
    map_axis(ytaps_, src_h_, dst_h_, sharp);
    // Output columns of each tile: from the first column showing the tile's first source column,
    // or the blended column before it that also shows it, to the first column of the next tile.
    const int tiles = (src_w_ + kTileCols - 1) / kTileCols;
    tile_x0_.assign(size_t(tiles) + 1, dst_w_);
    for (int x = dst_w_ - 1; x >= 0; --x) {
        const Tap& t = xtaps_[size_t(x)];
        const int first = t.src / kTileCols, last = (t.src + (t.w ? 1 : 0)) / kTileCols;
        for (int k = first; k <= last && k < tiles; ++k) tile_x0_[size_t(k)] = x;
    }
    tile_end_.assign(size_t(tiles), 0);
    for (int x = 0; x < dst_w_; ++x) {
        const Tap& t = xtaps_[size_t(x)];
        tile_end_[size_t(t.src / kTileCols)] = x + 1;
    }
    // A tile no output column shows (an output far narrower than the frame) writes nothing.
    for (int k = 0; k < tiles; ++k)
        if (tile_end_[size_t(k)] <= tile_x0_[size_t(k)])
            tile_x0_[size_t(k)] = tile_end_[size_t(k)] = k ? tile_end_[size_t(k - 1)] : 0;
    runs_.assign(size_t(src_w_), Run{0, 0, 0});
    std::vector<bool> seen(size_t(src_w_), false);
    for (int x = 0; x < dst_w_; ++x) {
        const Tap& t = xtaps_[size_t(x)];
        Run& r = runs_[t.src];
        if (!seen[t.src]) r.begin = x;
        seen[t.src] = true;
        if (t.w) {
            r.w = t.w; // the blended column follows the run
        } else {
            r.len = uint16_t(x + 1 - r.begin);
        }
    }
    whole_x_ = src_w_ > 0 && dst_w_ % src_w_ == 0 ? dst_w_ / src_w_ : 0;
    for (const Run& r : runs_)
        if (r.w) whole_x_ = 0;
    const int bands = (src_h_ + kTileRows - 1) / kTileRows;
    out_masks_.assign(size_t(dst_h_), 0);
    band_y0_.assign(size_t(bands), dst_h_);
    band_y1_.assign(size_t(bands), 0);
    blend_rows_.clear();
    for (int y = 0; y < dst_h_; ++y) {
        const Tap& t = ytaps_[size_t(y)];
        const int first = t.src / kTileRows, last = (t.src + (t.w ? 1 : 0)) / kTileRows;
        for (int b = first; b <= last && b < bands; ++b) {
            band_y0_[size_t(b)] = std::min(band_y0_[size_t(b)], y);
            band_y1_[size_t(b)] = y + 1;
        }
        if (t.w && (blend_rows_.empty() || blend_rows_.back() != t.src))
            blend_rows_.push_back(t.src);
    }
    for (auto& r : rows_) r.assign(size_t(dst_w_), 0);
    row_of_[0] = row_of_[1] = -1;
}

void Scaler::expand(const uint8_t* s, const uint32_t* colours, uint32_t* out, uint64_t mask) const {
    for_each_tile_run(mask, [&](int t, int t1) {
        const int c0 = t * kTileCols, c1 = std::min(src_w_, (t1 + 1) * kTileCols);
        if (whole_x_ == 2) {
            // The common window width, twice the frame's: pairs of equal pixels.
            uint32_t* o = out + std::ptrdiff_t(c0) * 2;
            for (int sx = c0; sx < c1; ++sx, o += 2) o[0] = o[1] = colours[s[sx]];
        } else {
            // The blended column between the previous tile and this one shows this tile too.
            if (c0 > 0 && runs_[size_t(c0 - 1)].w) {
                const Run& r = runs_[size_t(c0 - 1)];
                out[r.begin + r.len] = blend(colours[s[c0 - 1]], colours[s[c0]], r.w);
            }
            // One lookup per source pixel: its run of whole output pixels, then the blended one.
            const Run* runs = runs_.data();
            for (int sx = c0; sx < c1; ++sx) {
                const Run r = runs[sx];
                const uint32_t c = colours[s[sx]];
                uint32_t* o = out + r.begin;
                switch (r.len) { // runs are short: 1 to 4 pixels at the common sizes
                case 4:
                    o[3] = c;
                    [[fallthrough]];
                case 3:
                    o[2] = c;
                    [[fallthrough]];
                case 2:
                    o[1] = c;
                    [[fallthrough]];
                case 1:
                    o[0] = c;
                    [[fallthrough]];
                case 0:
                    break;
                default:
                    for (int i = 0; i < r.len; ++i) o[i] = c;
                }
                if (r.w) o[r.len] = blend(c, colours[s[sx + 1]], r.w);
            }
        }
    });
}

const uint32_t* Scaler::expanded(const uint8_t* src, int src_pitch, const uint32_t* colours,
                                 int row) {
    if (held_row_ == row) return held_;
    // Rows are visited in order, and a blend needs a row and the next: a slot per parity keeps
    // both.
    const int k = row & 1;
    if (row_of_[k] != row) {
        expand(src + std::ptrdiff_t(row) * src_pitch, colours, rows_[k].data(), need_[row]);
        row_of_[k] = row;
    }
    return rows_[k].data();
}

namespace {

// a * (256 - w) + b * w >> 8 for each byte of n 32-bit pixels; with SSE2 streamed to `out` from
// its first 16-byte boundary on.
void blend_row(const uint32_t* a, const uint32_t* b, uint32_t* out, int n, uint16_t w) {
    int i = 0;
#if defined(__SSE2__)
    const auto* pa = reinterpret_cast<const uint8_t*>(a);
    const auto* pb = reinterpret_cast<const uint8_t*>(b);
    auto* po = reinterpret_cast<uint8_t*>(out);
    const uint16_t iw = uint16_t(256 - w);
    const int bytes = n * 4;
    // Up to the first 16-byte boundary of the output a pixel at a time, so that the groups are
    // streamed to it.
    while (i < bytes && (reinterpret_cast<uintptr_t>(po + i) & 15)) {
        out[i / 4] = blend(a[i / 4], b[i / 4], w);
        i += 4;
    }
    // Sixteen bytes at a time, widened to two vectors of 16-bit lanes.
    const __m128i vw = _mm_set1_epi16(short(w)), viw = _mm_set1_epi16(short(iw));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= bytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + i));
        const __m128i lo =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), viw),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), vw)),
                           8);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), viw),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), vw)),
                           8);
        _mm_stream_si128(reinterpret_cast<__m128i*>(po + i), _mm_packus_epi16(lo, hi));
    }
#endif
    // The rest (all of it without SSE2, as in the browser build) a pixel at a time, two channels
    // in each 32-bit multiply: the same sums, each in a 16-bit lane of its own.
    for (int k = i / 4; k < n; ++k) out[k] = blend(a[k], b[k], w);
}

struct Box {
    int x0, y0, x1, y1;
    int64_t area() const { return int64_t(x1 - x0) * (y1 - y0); }
};

Box bounding(const Box& a, const Box& b) {
    return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
               std::max(a.y1, b.y1)};
}

} // namespace

int Scaler::collect_rects(const uint64_t* masks, const uint64_t* row_masks, Rect* rects,
                          int max_rects) const {
    // Band by band: the runs of changed tiles of a band, each from its first to its last output
    // column and over every output row that shows the band, cover what was written (a blended
    // row on a band edge is written where either band changed, and both bands' boxes take it
    // in). Boxes are then joined, within a band and with the boxes of the band above, wherever
    // the unchanged pixels the joined box takes in besides cost less than the rectangles it
    // saves: `pixels` is what the pieces of a box cover, `pieces` how many went into it.
    struct Open {
        Box box;
        int64_t pixels;
        int pieces;
        int band; // the last band that grew it
    };
    constexpr int kMaxOpen = kMaxSrcW / kTileCols / 2 + 1;
    Open open[kMaxOpen];
    int n_open = 0, n = 0;
    bool overflow = false;
    Box all{dst_w_, dst_h_, 0, 0};
    auto emit = [&](const Open& o) {
        all = bounding(all, o.box);
        if (n < max_rects) {
            rects[n++] = Rect{o.box.x0, o.box.y0, o.box.x1 - o.box.x0, o.box.y1 - o.box.y0};
        } else {
            overflow = true;
        }
    };
    auto worth = [](const Box& joined, int64_t pixels, int pieces) {
        return joined.area() - pixels <= int64_t(pieces - 1) * kRectCost;
    };
    const uint64_t every =
        tile_end_.size() >= 64 ? ~uint64_t(0) : (uint64_t(1) << tile_end_.size()) - 1;
    const int bands = int(band_y0_.size());
    for (int b = 0; b < bands; ++b) {
        const uint64_t m = masks ? masks[b] & every : every;
        const int y0 = band_y0_[size_t(b)], y1 = band_y1_[size_t(b)];
        if (!m || y1 <= y0) continue;
        // The band's pieces, neighbours joined where it pays. A piece spans the output rows of
        // the band that write its tiles: a star that moved takes the rows of its frame row, not
        // the band's.
        Open piece[kMaxOpen];
        int n_piece = 0;
        for_each_tile_run(m, [&](int t, int t1) {
            const uint64_t bits = (t1 >= 63 ? ~uint64_t(0) : (uint64_t(1) << (t1 + 1)) - 1) &
                                  ~((uint64_t(1) << t) - 1);
            int r0 = y0, r1 = y1;
            if (row_masks) {
                while (r0 < y1 && !(out_masks_[size_t(r0)] & bits)) ++r0;
                while (r1 > r0 && !(out_masks_[size_t(r1 - 1)] & bits)) --r1;
            }
            const Box bx{tile_x0_[size_t(t)], r0, tile_end_[size_t(t1)], r1};
            if (bx.x1 <= bx.x0 || bx.y1 <= bx.y0) return;
            if (n_piece) {
                Open& last = piece[n_piece - 1];
                const Box j = bounding(last.box, bx);
                if (worth(j, last.pixels + bx.area(), last.pieces + 1)) {
                    last = Open{j, last.pixels + bx.area(), last.pieces + 1, b};
                    return;
                }
            }
            piece[n_piece++] = Open{bx, bx.area(), 1, b};
        });
        // Each piece grows a box of the band above that it overlaps (or touches) when it pays.
        for (int i = 0; i < n_piece; ++i) {
            Open& p = piece[i];
            bool joined = false;
            for (int k = 0; k < n_open && !joined; ++k) {
                Open& o = open[k];
                if (o.band != b - 1 || o.box.x1 < p.box.x0 || p.box.x1 < o.box.x0) continue;
                const Box j = bounding(o.box, p.box);
                if (!worth(j, o.pixels + p.pixels, o.pieces + p.pieces)) continue;
                o = Open{j, o.pixels + p.pixels, o.pieces + p.pieces, b};
                joined = true;
            }
            if (joined) continue;
            // A box no longer grown is done.
            if (n_open == kMaxOpen) {
                int k = 0;
                while (k < n_open && open[k].band == b) ++k;
                if (k == n_open) k = 0;
                emit(open[k]);
                open[k] = open[--n_open];
            }
            open[n_open++] = p;
        }
        for (int k = 0; k < n_open;) {
            if (open[k].band < b) {
                emit(open[k]);
                open[k] = open[--n_open];
            } else {
                ++k;
            }
        }
    }
    for (int k = 0; k < n_open; ++k) emit(open[k]);
    if (overflow && max_rects > 0) {
        rects[0] = Rect{all.x0, all.y0, all.x1 - all.x0, all.y1 - all.y0};
        return 1;
    }
    return n;
}

int Scaler::scale_tiles(const uint8_t* src, int src_pitch, const uint32_t* colours, uint8_t* dst,
                        int dst_pitch_bytes, const uint64_t* masks, Rect* rects, int max_rects,
                        const uint64_t* row_masks) {
    if (!src || !dst || src_w_ == 0 || src_h_ == 0 || dst_w_ == 0 || dst_h_ == 0) return 0;
    row_of_[0] = row_of_[1] = -1; // new frame data
    held_row_ = -1;
    const int tiles = int(tile_end_.size());
    const uint64_t all = tiles >= 64 ? ~uint64_t(0) : (uint64_t(1) << tiles) - 1;
    // The tiles in which each frame row changed: its own, or its band's.
    auto changed = [&](int row) {
        return !masks ? all : (row_masks ? row_masks[row] : masks[row / kTileRows]) & all;
    };
    // The tiles each frame row is needed for: where it changed, and where a row it shares a
    // blended output row with changed.
    for (int r = 0; r < src_h_; ++r) need_[r] = changed(r);
    for (const int r : blend_rows_) {
        const uint64_t both = changed(r) | changed(r + 1);
        need_[r] |= both;
        need_[r + 1] |= both;
    }
    // The tiles each output row shows changed (a blended row: those of both its frame rows).
    for (int y = 0; y < dst_h_; ++y) {
        const Tap ty = ytaps_[size_t(y)];
        out_masks_[size_t(y)] = ty.w ? changed(ty.src) | changed(ty.src + 1) : changed(ty.src);
    }
    for (int y = 0; y < dst_h_; ++y) {
        const Tap ty = ytaps_[size_t(y)];
        const uint64_t m = out_masks_[size_t(y)];
        if (!m) continue;
        auto* out = reinterpret_cast<uint32_t*>(dst + std::ptrdiff_t(y) * dst_pitch_bytes);
        const uint32_t* a = nullptr;
        const uint32_t* b = nullptr;
        if (!ty.w) {
            if (!kStreamed && held_row_ != ty.src && row_of_[ty.src & 1] != ty.src &&
                need_[ty.src] == m) {
                // Without streaming stores (the browser's build), the first output row of a
                // frame row is expanded straight into the surface, where the rows that repeat it
                // (and the blends) take it from.
                expand(src + std::ptrdiff_t(ty.src) * src_pitch, colours, out, m);
                held_ = out;
                held_row_ = ty.src;
                continue;
            }
            a = expanded(src, src_pitch, colours, ty.src);
        } else {
            a = expanded(src, src_pitch, colours, ty.src);
            b = expanded(src, src_pitch, colours, ty.src + 1);
        }
        for_each_tile_run(m, [&](int t, int t1) {
            const int x0 = tile_x0_[size_t(t)], x1 = tile_end_[size_t(t1)];
            if (x1 <= x0) {
                // nothing of this run is shown
            } else if (!b) {
                stream_row(out + x0, a + x0, size_t(x1 - x0));
            } else {
                blend_row(a + x0, b + x0, out + x0, x1 - x0, ty.w);
            }
        });
    }
#if defined(__SSE2__)
    _mm_sfence(); // the streamed rows are in memory before the surface is handed over
#endif
    return collect_rects(masks, row_masks, rects, max_rects);
}

void Scaler::scale(const uint8_t* src, int src_pitch, const uint32_t* colours, uint8_t* dst,
                   int dst_pitch_bytes) {
    Rect r;
    scale_tiles(src, src_pitch, colours, dst, dst_pitch_bytes, nullptr, &r, 1);
}

} // namespace zv::pc
