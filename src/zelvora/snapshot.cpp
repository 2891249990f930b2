#include "zelvora/snapshot.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "files.h"
#include "grafik.h"
#include "images.h"
#include "platform/pc.h"
#include "zelvora/app.h"

namespace zv {

namespace {

constexpr const char* kName = "snap.pcx";

// Pixels are encoded into this many bytes at a time before they go to the file (a whole bank
// one byte per write would cost a DOS call per pixel).
constexpr uint32_t kChunk = 4096;

// What the last line on the error console said, so that holding F10 (a snapshot every frame)
// says it once per press, and again only when the outcome changes.
struct {
    bool said = false;
    bool ok = false;
    char why[128] = "";
} report;

// One line for the learner's terminal: where the picture went, or why it could not be written.
// The courseware itself shows nothing.
void say(bool ok, const char* why) {
    const bool same = report.said && report.ok == ok && std::strcmp(report.why, why) == 0;
    if (same && !_rec) return;
    report.said = true;
    report.ok = ok;
    std::snprintf(report.why, sizeof report.why, "%s", why);
    const std::string path = pc::dos_full_name(kName);
    if (ok)
        pc::con_error("snapshot written to %s", path.c_str());
    else
        pc::con_error("snapshot not written to %s: %s", path.c_str(), why);
}

// Writes the whole picture to handle h; false at the first write the file refused.
bool write_picture(int h) {
    if (_blockwrite(h, &_pinfo, sizeof _pinfo) != 1) return false;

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
                if (_blockwrite(h, out, n) != 1) return false;
                n = 0;
            }
        }
    }
    if (n && _blockwrite(h, out, n) != 1) return false;

    // The palette marker, then the colour table as the display holds it, each 6-bit component
    // scaled to 8 bits.
    const uint8_t c2 = 12;
    if (_blockwrite(h, &c2, 1) != 1) return false;
    palette_t p;
    _get_palette(p);
    for (uint32_t i = 0; i < 256; i++)
        for (int k = 0; k < 3; k++) p[i][k] = static_cast<unsigned char>(p[i][k] << 2);
    return _blockwrite(h, p, sizeof p) == 1;
}

} // namespace

void _snapshot() {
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

    // The picture is written under a name of its own and renamed onto "snap.pcx" only once it is
    // complete: a full disk, or the end of the program halfway, never leaves a cut-off picture
    // under the real name (the previous snapshot stays there whole instead).
    std::string temp;
    const int h = _rewrite_temp(kName, temp);
    if (h < 0) {
        say(false, pc::dos_error_text().c_str());
        return;
    }
    const bool written = write_picture(h);
    const std::string write_error = written ? "" : pc::dos_error_text();
    const bool closed = _close(h) == 1;
    if (!written || !closed) {
        const std::string why = written ? pc::dos_error_text() : write_error;
        _erase(temp.c_str());
        say(false, why.c_str());
        return;
    }
    if (_rename(temp.c_str(), kName) != 1) {
        const std::string why = pc::dos_error_text();
        _erase(temp.c_str());
        say(false, why.c_str());
        return;
    }
    say(true, "");
}

void reset_snapshot() {
    report = {};
}

} // namespace zv
