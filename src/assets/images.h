// The picture archive and its PCX decoding, and the proportional font whose glyphs are PCX
// pictures too.
//
// Pictures are decoded into work buffer 2, packed into 64 KiB XMS banks and fetched into work
// buffer 1 each time they are drawn. Glyphs are decoded into work buffer 2 after the pictures
// and stay there for the whole run.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "grafik.h"
#include "myobj.h"

namespace zv {

// Calls f(j) for each j in 0..w-1 where row[j] is not 0 (colour 0 is transparent), left to
// right. The row is read eight bytes at a time as one 64-bit word and a mask of its non-zero
// bytes is formed without a test per byte: a group of eight transparent pixels costs one
// compare, a group of eight opaque ones goes through whole, and the edges of a picture's shapes
// cost no mispredicted branch per pixel.
template <class F> inline void for_each_opaque(const unsigned char* row, int w, F&& f) {
    int j = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: one compare with zero and one movemask give bit k set exactly
    // when row[j + k] is not 0.
    const __m128i zero = _mm_setzero_si128();
    for (; j + 16 <= w; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
        unsigned m = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & 0xFFFFu;
        if (m == 0) continue;
        if (m == 0xFFFFu) {
            for (int k = 0; k < 16; ++k) f(j + k);
            continue;
        }
        while (m) {
            f(j + __builtin_ctz(m));
            m &= m - 1;
        }
    }
#endif
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kHigh = 0x8080808080808080ULL;
    for (; j + 8 <= w; j += 8) {
        uint64_t v;
        std::memcpy(&v, row + j, 8);
        if (v == 0) continue;
        // Bit 7 of each byte of m is set exactly when that byte of v is not 0 (little-endian:
        // byte k of the word is row[j + k]).
        uint64_t m = (((v & kLow7) + kLow7) | v) & kHigh;
        if (m == kHigh) {
            for (int k = 0; k < 8; ++k) f(j + k);
            continue;
        }
        while (m) {
            f(j + (__builtin_ctzll(m) >> 3));
            m &= m - 1;
        }
    }
    for (; j < w; ++j)
        if (row[j] != 0) f(j);
}

// Copies the opaque pixels (not 0) of row[0 .. w-1] to out[0 .. w-1] and leaves out's other
// bytes as they are: what writing each opaque pixel on its own gives, a word at a time. The two
// must not overlap.
inline void copy_opaque(const unsigned char* row, int w, unsigned char* out) {
    int j = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; j + 16 <= w; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
        const __m128i clear = _mm_cmpeq_epi8(v, zero); // 0xFF where transparent
        const int m = _mm_movemask_epi8(clear);
        if (m == 0xFFFF) continue;
        auto* o = reinterpret_cast<__m128i*>(out + j);
        if (m == 0) {
            _mm_storeu_si128(o, v);
            continue;
        }
        const __m128i d = _mm_loadu_si128(o);
        _mm_storeu_si128(o, _mm_or_si128(_mm_andnot_si128(clear, v), _mm_and_si128(clear, d)));
    }
#endif
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kHigh = 0x8080808080808080ULL;
    for (; j + 8 <= w; j += 8) {
        uint64_t v, d;
        std::memcpy(&v, row + j, 8);
        if (v == 0) continue;
        // 0xFF in each byte where v's byte is not 0 (as in for_each_opaque).
        const uint64_t keep = (((((v & kLow7) + kLow7) | v) & kHigh) >> 7) * 0xFF;
        std::memcpy(&d, out + j, 8);
        d = (v & keep) | (d & ~keep);
        std::memcpy(out + j, &d, 8);
    }
    for (; j < w; ++j)
        if (row[j] != 0) out[j] = row[j];
}

// Calls f(j) for each j in 0..w-1 where row[j] is not 0, as for_each_opaque() does, for a row
// drawn from column x of the screen. Where the whole row lies inside the 640 columns the calls
// are made from a copy of the loop in which the compiler knows that, and can leave the pixel
// writer's test of the column out.
template <class F> inline void for_each_opaque_at(const unsigned char* row, int w, int x, F&& f) {
    if (x >= 0 && w <= 640 && x <= 640 - w)
        for_each_opaque(row, w, [&](int j) {
            if (unsigned(x + j) >= 640u) __builtin_unreachable();
            f(j);
        });
    else
        for_each_opaque(row, w, f);
}

// The 128-byte PCX header, laid out as the file holds it.
#pragma pack(push, 1)
struct _pcx_info {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bpp;
    uint16_t x, y;   // left and top edges (0)
    uint16_t x2, y2; // right and bottom edges: width x2 + 1, height y2 + 1
    uint16_t horiz_res;
    uint16_t ver_res;
    uint8_t _4bitpal[48];
    uint8_t reserved;
    uint8_t np;
    uint16_t bpl; // decoded bytes per scan line
    uint16_t pi;
    uint8_t filler[58];
};
#pragma pack(pop)
static_assert(sizeof(_pcx_info) == 128);

struct images_state {
    // The header of the last PCX data read (or, after a snapshot, written).
    _pcx_info _pinfo = {};
    // The proportional font, indexed by character code. An entry without a glyph has x, y, sz 0.
    _objitem _fonts[255] = {};
};
inline images_state images_st;
inline _pcx_info& _pinfo = images_st._pinfo;
inline _objitem (&_fonts)[255] = images_st._fonts;

// Reads the next entry of the open archive (_big_h) into catalogue entry l; returns its bank
// handle, 0 when the entry is damaged or no bank could be had (see report_load_error()).
uint16_t _load_img_big(uint16_t l);

// Decodes the picture whose header is in _pinfo and whose data is in _buf1 and stores it in a
// bank for catalogue entry l (whose sz is already set); returns the bank handle, 0 on failure.
uint16_t _read_pcx(uint16_t l);

// Draws catalogue picture h with its top-left corner at (x, y); colour 0 is transparent.
void _put_img(uint16_t h, int16_t x, int16_t y);

// Loads the 64 glyphs of "fonts.dat" into work buffer 2. 1 on success, 0 when the file cannot
// be opened, is damaged, or the glyphs do not fit.
int _init_fonts();

// Reads the next glyph record of the open font file h into _fonts[i]: 1 when stored, else 0.
int _read_font(int i, int h);

// Decodes the glyph whose header is in _pinfo and whose data is in _buf1 into work buffer 2 at
// the fill level; returns its offset there, or 0xFFFF when it does not fit.
uint16_t _read_pcx_fonts();

// Draws glyph h with the text position at (x, y), adding d (mod 256) to every colour index.
void _putchar(uint16_t h, int16_t x, int16_t y, int16_t d);

// Draws s with the proportional font from (x, y) to the right.
void _putstr(const char* s, int16_t x, int16_t y);

// Catalogue picture h fetched from its bank into work buffer 1, as every drawing of a picture
// does; nullptr for an empty or unknown entry (nothing is drawn then).
const unsigned char* _fetch_img(unsigned int h);

// The colour function of a picture drawn in its own colours.
struct same_colour {
    unsigned char operator()(unsigned char c) const { return c; }
};

// Draws catalogue picture h with its top left corner at (x, y), each opaque pixel in the colour
// `colour` gives for its index (same_colour for _put_img, a shade for the brightness effect).
// The one row loop of every picture drawn whole. In its own colours, a row that lies in one
// bank of the screen is copied with copy_opaque(), the others go pixel by pixel.
template <class F> inline void _put_img_as(unsigned int h, int x, int y, F&& colour) {
    const unsigned char* p = _fetch_img(h);
    if (!p) return;
    // Width and height in locals: every pixel store could otherwise change them, as far as the
    // compiler knows, and they would be read again after each.
    const int w = _objlist[h].x, hh = _objlist[h].y;
    const _screen_view scr = _screen_now();
    for (int i = 0; i < hh; ++i) {
        const unsigned char* row = p + i * w;
        const int yy = y + i;
        // A row above or below the screen would have every pixel dropped.
        if (unsigned(yy) >= 400u) continue;
        if constexpr (std::is_same_v<std::decay_t<F>, same_colour>) {
            // The picture is fetched into a work buffer, never into the screen's banks; the test
            // keeps copy_opaque()'s rule that the two do not overlap all the same.
            unsigned char* out = _screen_row(scr, x, yy, w);
            const auto o = reinterpret_cast<uintptr_t>(out), r = reinterpret_cast<uintptr_t>(row);
            if (out && (o + uint32_t(w) <= r || r + uint32_t(w) <= o)) {
                copy_opaque(row, w, out);
                continue;
            }
        }
        for_each_opaque_at(row, w, x, [&](int j) { _putpixel(scr, x + j, yy, colour(row[j])); });
    }
}

// Records why a loader refuses its file, printf-style: "<file>: <what is wrong>".
void set_load_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The reason the last loader refused its file ("" when none): "<file>: <what is wrong>".
const char* load_error();
// Writes the reason above as one line on the error console (nothing when there is none).
void report_load_error();

void reset_images();

} // namespace zv
