#include "zelvora/snapshot.h"

#include <cstdint>

#include "files.h"
#include "grafik.h"
#include "images.h"

namespace zv {

namespace {

// Pixels are encoded into this many bytes at a time before they go to the file (a whole bank
// one byte per write would cost a DOS call per pixel).
constexpr uint32_t kChunk = 4096;

} // namespace

void _snapshot() {
    const int h = _rewrite("snap.pcx");

    // The header: a 640x400 picture of one plane of 8 bits per pixel, run-length encoded. The
    // type fields are written here rather than left as the last PCX the program read them, so
    // that every reader takes the file for what it is.
    _pinfo.manufacturer = 10;
    _pinfo.version = 5;
    _pinfo.encoding = 1;
    _pinfo.bpp = 8;
    _pinfo.np = 1;
    _pinfo.x = 0;
    _pinfo.y = 0;
    _pinfo.x2 = 639;
    _pinfo.y2 = 399;
    _pinfo.bpl = 640;
    _pinfo.horiz_res = 640;
    _pinfo.ver_res = 400;
    // A file that could not be created takes nothing; the frame goes on as before.
    if (h < 0) return;
    _blockwrite(h, &_pinfo, sizeof _pinfo);

    // The pixels in the order of the banks, which is row after row. Every pixel is written on
    // its own: one of value 0xC0 or more would read as a run count, so it goes as a run of one
    // (0xC1) followed by the value. No run crosses a line.
    uint8_t out[kChunk];
    uint32_t n = 0;
    for (uint32_t j = 0; j < 4; j++) {
        const unsigned char* bank = reinterpret_cast<const unsigned char*>(_bk[j].bk);
        for (uint32_t i = 0; i < kBankSize[j]; i++) {
            const uint8_t c = bank ? bank[i] : 0;
            if ((c & 0xC0) == 0xC0) out[n++] = 0xC1;
            out[n++] = c;
            if (n + 2 > kChunk) {
                _blockwrite(h, out, n);
                n = 0;
            }
        }
    }
    if (n) _blockwrite(h, out, n);

    // The palette marker, then the colour table as the display holds it, each 6-bit component
    // scaled to 8 bits.
    const uint8_t c2 = 12;
    _blockwrite(h, &c2, 1);
    palette_t p;
    _get_palette(p);
    for (uint32_t i = 0; i < 256; i++)
        for (int k = 0; k < 3; k++) p[i][k] = static_cast<unsigned char>(p[i][k] << 2);
    _blockwrite(h, p, sizeof p);
    _close(h);
}

} // namespace zv
