#include "snapshot.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app.h"
#include "escape.h"
#include "files.h"
#include "grafik.h"
#include "images.h"
#include "pc.h"

#ifndef __EMSCRIPTEN__
#include "png_write.h"
#endif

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

// The number the next PNG copy tries first.
struct {
    int next = 1;
} png;

// Remembers what the line said of snap.pcx; true when that is news (a new press of F10, or an
// outcome other than the last).
bool news(bool ok, const char* why) {
    const bool same = report.said && report.ok == ok && std::strcmp(report.why, why) == 0;
    report.said = true;
    report.ok = ok;
    std::snprintf(report.why, sizeof report.why, "%s", why);
    return !same || _rec;
}

// One line for the learner's terminal: where the picture went, or why it could not be written.
// The courseware itself shows nothing.
void say(bool ok, const char* why) {
    if (!news(ok, why)) return;
    const std::string path = pc::shown_path(pc::dos_full_name(kName));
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

// Writes snap.pcx whole or not at all; false with the reason in `why`.
bool write_pcx(std::string& why) {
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
        why = pc::dos_error_text();
        return false;
    }
    const bool written = write_picture(h);
    const std::string write_error = written ? "" : pc::dos_error_text();
    const bool closed = _close(h) == 1;
    if (!written || !closed) {
        why = written ? pc::dos_error_text() : write_error;
        _erase(temp.c_str());
        return false;
    }
    if (_rename(temp.c_str(), kName) != 1) {
        why = pc::dos_error_text();
        _erase(temp.c_str());
        return false;
    }
    return true;
}

#ifndef __EMSCRIPTEN__

// The PNG copies: snap-0001.png, snap-0002.png, ... beside snap.pcx, the first free number from
// the one after the last written (numbers another program took are skipped, nothing is
// replaced). Written under this name first, then renamed onto the number.
constexpr const char* kPngTemp = "snap.png";
constexpr int kPngLast = 999999;

// The line of a press that also wrote (or tried to write) the PNG copy `png_name`.
void say_both(bool ok, const char* why, bool png_ok, const char* png_name, const char* png_why) {
    news(ok, why);
    const std::string path = pc::shown_path(pc::dos_full_name(kName)),
                      png_path = pc::shown_path(pc::dos_full_name(png_name));
    if (ok && png_ok)
        pc::con_error("snapshot written to %s and %s", path.c_str(), png_path.c_str());
    else if (ok)
        pc::con_error("snapshot written to %s, not to %s: %s", path.c_str(), png_path.c_str(),
                      png_why);
    else if (png_ok)
        pc::con_error("snapshot not written to %s: %s; written to %s", path.c_str(), why,
                      png_path.c_str());
    else
        pc::con_error("snapshot not written to %s: %s, nor to %s: %s", path.c_str(), why,
                      png_path.c_str(), png_why);
}

// The display as the PNG copy is made from: kept here, not made at each press (a press must not
// allocate once the program runs). Not state: every press fills it whole.
uint8_t png_display[640 * 480];

// The PNG copy's name for number n.
void png_name(int n, char (&name)[24]) {
    std::snprintf(name, sizeof name, "snap-%04d.png", n);
}

struct PngFile {
    int handle;
    bool failed;
};

bool png_piece(void* ctx, const uint8_t* bytes, size_t n) {
    auto* f = static_cast<PngFile*>(ctx);
    // Whole pieces only: a short write is a failure (the disk is full).
    while (!f->failed && n > 0) {
        const uint16_t k = static_cast<uint16_t>(n > 32768 ? 32768 : n);
        if (pc::dos_write(f->handle, bytes, k) != k) f->failed = true;
        bytes += k;
        n -= k;
    }
    return !f->failed;
}

// The picture as the learner saw it, as a PNG: the display (the virtual screen, in the 640x480
// mode on rows 40..439 between black rows of colour 0, as that mode shows it) at 4:3 through the
// window's sharp filter, 640x480, with the colours the display shows. Written whole under a
// temporary name, then renamed onto the first free number, never onto an existing file. Sets
// `name` to the number taken (or tried); false with the reason in `why`.
bool write_png(char (&name)[24], std::string& why) {
    png_name(png.next, name);
    const int rows = _force_mode ? 480 : 400, top = _force_mode ? 40 : 0;
    uint8_t* const display = png_display;
    std::memset(display, 0, sizeof png_display);
    for (uint32_t j = 0; j < 4; j++)
        if (_bk[j].bk)
            std::memcpy(display + size_t(top) * 640 + j * 65536, _bk[j].bk, kBankSize[j]);
    palette_t p;
    _get_palette(p);

    std::string temp;
    PngFile f{_rewrite_temp(kPngTemp, temp), false};
    if (f.handle < 0) {
        why = pc::dos_error_text();
        return false;
    }
    const bool written = pc::write_shown_png(display, 640, rows, p, 640, 480, png_piece, &f);
    const std::string write_error = written ? "" : pc::dos_error_text();
    const bool closed = _close(f.handle) == 1;
    if (!written || !closed) {
        why = written ? pc::dos_error_text() : write_error;
        _erase(temp.c_str());
        return false;
    }
    int r = 0;
    for (int n = png.next; n <= kPngLast && r == 0; n++) {
        png_name(n, name);
        r = pc::dos_rename_new(temp.c_str(), name); // 0: the number is taken
        if (r > 0) png.next = n + 1;
    }
    if (r > 0) return true;
    why = r < 0 ? pc::dos_error_text()
                : "every number up to " + std::to_string(kPngLast) + " is taken";
    _erase(temp.c_str());
    return false;
}

#endif

} // namespace

void _snapshot() {
    std::string why;
    const bool ok = write_pcx(why);
#ifndef __EMSCRIPTEN__
    // A new press of F10 (not a frame it is still held) also leaves a PNG copy of the picture.
    // The browser's page makes its own from what it shows.
    if (_rec) {
        char name[24];
        std::string png_why;
        const bool png_ok = write_png(name, png_why);
        say_both(ok, why.c_str(), png_ok, name, png_why.c_str());
        return;
    }
#endif
    say(ok, why.c_str());
}

void reset_snapshot() {
    report = {};
    png = {};
}

} // namespace zv
