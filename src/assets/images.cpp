#include "images.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "buffers.h"
#include "files.h"
#include "grafik.h"
#include "pc.h"
#include "xms.h"

namespace zv {

namespace {

constexpr uint32_t kBufSize = 65536; // each work buffer
constexpr uint32_t kBankRequest = 65532;

struct {
    // Packing of pictures into banks, carried from one _read_pcx to the next.
    uint32_t o = 0; // fill level of the current bank
    uint16_t h = 0; // handle of the current bank
} pcx;

struct {
    uint32_t o = 0; // fill level of work buffer 2
} glyphs;

struct {
    // Bytes of PCX data that the loader put into _buf1 for the decoder. The whole buffer unless
    // a loader read less: the decoder never reads past what the file supplied.
    uint32_t data_len = kBufSize;
    int entries = 0; // archive entries begun, for the messages: the archive has no directory
    // The entry or glyph being decoded, as the messages name it: the path of its file (any
    // folder of the search) and where in the file it is.
    std::string what;
    // Why the last loader refused its file: one whole line, however long the paths it names
    // (made only when a file is refused, at start-up).
    std::string error;
} load;

// Decodes `lines` run-length encoded scan lines of `bpl` bytes from src (srclen bytes) into
// dst + base, line k at base + width * k: the bytes of a line beyond the width fall on the start
// of the next line and are overwritten by it. A run that would carry a line past bpl stops at
// bpl. Nothing is written at or beyond the end of the 64 KiB buffer. Returns false when the
// lines need more bytes than src holds.
bool decode_lines(uint8_t* dst, uint32_t base, uint32_t width, int lines, uint32_t bpl,
                  const uint8_t* src, uint32_t srclen) {
    uint32_t pcxcnt = 0;
    for (int k = 0; k < lines; ++k) {
        uint32_t n = 0; // tcount
        const uint32_t line = base + width * uint32_t(k);
        while (n < bpl) {
            if (pcxcnt >= srclen) return false;
            const uint8_t b = src[pcxcnt++];
            uint32_t count = 1;
            uint8_t v = b;
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                if (count == 0) count = 1;
                if (pcxcnt >= srclen) return false;
                v = src[pcxcnt++];
            }
            if (count > bpl - n) count = bpl - n;
            for (uint32_t i = 0; i < count; ++i, ++n) {
                const uint32_t at = line + n;
                if (at < kBufSize) dst[at] = v;
            }
        }
    }
    return true;
}

// The header checks both decoders make: the scan line must hold the width, and the picture must
// fit a work buffer and a 16-bit size. `what` names the file for the message.
bool header_fits(const char* what) {
    // 64-bit, so that a 65536 x 65536 header cannot wrap to a small size whichever test runs
    // first.
    const uint64_t width = uint64_t(_pinfo.x2) + 1;
    const uint64_t height = uint64_t(_pinfo.y2) + 1;
    if (_pinfo.bpl < width) {
        set_load_error("%s: scan lines of %u bytes are shorter than the width %u", what,
                       unsigned(_pinfo.bpl), unsigned(width));
        return false;
    }
    if (width * height > 0xFFFF) {
        set_load_error("%s: a %ux%u picture is more than 65535 bytes", what, unsigned(width),
                       unsigned(height));
        return false;
    }
    return true;
}

// An entry's width, height and byte size (low 16 bits) as the header in _pinfo gives them.
void size_from_header(_objitem& e) {
    e.x = int16_t(_pinfo.x2 + 1);
    e.y = int16_t(_pinfo.y2 + 1);
    e.sz = uint16_t((uint32_t(_pinfo.x2) + 1) * (uint32_t(_pinfo.y2) + 1));
}

int decoded_lines() {
    return int(_pinfo.y2) - int(_pinfo.y) + 1;
}

// The path data file `name` was opened from (the search may have found it in any of its
// folders), or the name alone without a search.
std::string path_of(const char* name) {
    const std::string path = pc::data_file_path(name);
    return path.empty() ? name : path;
}

// Reads exactly len bytes, or records that the file ended early. A block read reports only
// errors, not how much it read; the file position tells.
bool read_exact(int h, void* buf, uint32_t len, const char* what) {
    const uint32_t at = _tell(h);
    if (_blockread(h, buf, len) == 1 && _tell(h) - at == len) return true;
    set_load_error("%s: the file ends early", what);
    return false;
}

} // namespace

void set_load_error(const char* fmt, ...) {
    va_list ap, again;
    va_start(ap, fmt);
    va_copy(again, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    load.error.assign(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(load.error.data(), size_t(n) + 1, fmt, again);
    va_end(again);
}

const char* load_error() {
    return load.error.c_str();
}

void report_load_error() {
    if (!load.error.empty()) pc::con_error("%s", load.error.c_str());
}

uint16_t _load_img_big(uint16_t l) {
    if (l >= kCatalogueSize) return 0;
    _objitem& e = _objlist[l];
    load.entries++;
    load.what = path_of("data.vo") + ": entry " + std::to_string(load.entries) + " (picture " +
                std::to_string(l) + ")";
    const char* const what = load.what.c_str();
    uint32_t sz = 0;
    if (!read_exact(_big_h, &sz, 4, what)) return 0;
    if (sz < 128 || sz - 128 >= kBufSize) {
        set_load_error("%s has a length of %lu bytes (128..65663)", what,
                       static_cast<unsigned long>(sz));
        return 0;
    }
    if (!read_exact(_big_h, &_pinfo, 128, what)) return 0;
    if (!read_exact(_big_h, _buf1, sz - 128, what)) return 0;
    load.data_len = sz - 128;

    size_from_header(e);
    e.handle = _read_pcx(l);
    if (e.handle == 0) return 0;
    pc::con_printf(".");
    return e.handle;
}

uint16_t _read_pcx(uint16_t l) {
    if (l >= kCatalogueSize || !_buf1 || !_buf2) return 0;
    _objitem& e = _objlist[l];
    const char* what = !load.what.empty() ? load.what.c_str() : "data.vo";
    if (!header_fits(what)) return 0;
    const uint32_t width = uint32_t(_pinfo.x2) + 1;
    const uint32_t srclen = load.data_len < kBufSize ? load.data_len : kBufSize;
    if (!decode_lines(reinterpret_cast<uint8_t*>(_buf2), 0, width, decoded_lines(), _pinfo.bpl,
                      reinterpret_cast<const uint8_t*>(_buf1), srclen)) {
        set_load_error("%s: its scan lines run past the end of the entry", what);
        return 0;
    }

    // Placement: pictures go one after another into banks of 65532 bytes; a picture that would
    // reach the end of the current bank opens a new one.
    auto open_bank = [&]() {
        pcx.h = _xms_alloc(kBankRequest);
        e.offset = 0;
        if (pcx.h == 0) return false;
        totalxmsbankused++;
        return true;
    };
    auto no_bank = [&]() {
        // Not a fault of the archive: the machine has too little extended memory for it.
        set_load_error("the extended memory pool is too small for the pictures: no XMS bank for "
                       "%s (XMS error 0x%02X)",
                       what, unsigned(_xms_error));
        return uint16_t(0);
    };
    if (pcx.o == 0 && !open_bank()) return no_bank();
    if (pcx.o + e.sz < kBankRequest) {
        e.offset = uint16_t(pcx.o);
    } else {
        pcx.o = 0;
        if (!open_bank()) return no_bank();
    }
    _xms_move(0, _wb2, pcx.h, pcx.o, uint16_t(width * (uint32_t(_pinfo.y2) + 1)));
    pcx.o += e.sz;
    totalimgsize += e.sz;
    return pcx.h;
}

const unsigned char* _fetch_img(unsigned int h) {
    if (h >= unsigned(kCatalogueSize) || !_buf1) return nullptr;
    const _objitem& e = _objlist[h];
    if (e.handle == 0 || e.x <= 0 || e.y <= 0 || uint32_t(e.x) * uint32_t(e.y) > e.sz)
        return nullptr;
    _xms_move(e.handle, e.offset, 0, _wb1, e.sz);
    return reinterpret_cast<const unsigned char*>(_buf1);
}

void _put_img(uint16_t h, int16_t x, int16_t y) {
    _put_img_as(h, x, y, same_colour{});
}

// --- The proportional font -------------------------------------------------------------------

int _init_fonts() {
    for (_objitem& e : _fonts) e = _objitem{};
    const int h = _reset("fonts.dat");
    if (h == -1) {
        set_load_error("%s", pc::data_open_failure("fonts.dat").c_str());
        return 0;
    }
    _fseek(h, 0);
    static const char kOrder[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.";
    for (const char* c = kOrder; *c; ++c) {
        if (!_read_font(static_cast<unsigned char>(*c), h)) {
            _close(h);
            return 0;
        }
    }
    for (_objitem& e : _fonts) e.locy = int16_t(16 - e.y);
    // Glyphs that reach below the baseline.
    static const struct {
        unsigned char ch;
        int drop;
    } kDrops[] = {{'g', 4}, {'j', 4}, {'p', 3}, {'q', 3}, {'y', 4}, {'s', 1}, {',', 4}};
    for (const auto& d : kDrops) _fonts[d.ch].locy = int16_t(_fonts[d.ch].locy + d.drop);
    _close(h);
    return 1;
}

int _read_font(int i, int h) {
    if (i < 0 || i >= 255) return 0;
    _objitem& e = _fonts[i];
    load.what = path_of("fonts.dat") + ": the glyph of '" + char(i) + "'";
    const char* const what = load.what.c_str();
    int16_t n = 0;
    if (!read_exact(h, &n, 2, what)) return 0;
    if (n < 128) {
        set_load_error("%s has a record length of %d bytes (128..32767)", what, int(n));
        return 0;
    }
    if (!read_exact(h, &_pinfo, 128, what)) return 0;
    if (!read_exact(h, _buf1, uint32_t(n - 128), what)) return 0;
    load.data_len = uint32_t(n - 128);

    size_from_header(e);
    const uint16_t at = _read_pcx_fonts();
    if (at == 0xFFFF) {
        if (load.error.empty())
            set_load_error("%s does not fit: the glyphs need more than 65535 bytes", what);
        e = _objitem{};
        return 0;
    }
    e.handle = at;
    return 1;
}

uint16_t _read_pcx_fonts() {
    if (!_buf1 || !_buf2) return 0xFFFF;
    load.error.clear();
    const uint32_t width = uint32_t(_pinfo.x2) + 1;
    // The true size, not its low 16 bits (nor its low 32), so that a glyph of 65536 bytes or of
    // 65536 x 65536 cannot pass as 0.
    const uint64_t true_size = uint64_t(width) * (uint64_t(_pinfo.y2) + 1);
    if (glyphs.o + true_size > 0xFFFF) return 0xFFFF;
    const uint32_t size = uint32_t(true_size);
    const char* what = !load.what.empty() ? load.what.c_str() : "fonts.dat";
    if (!header_fits(what)) return 0xFFFF;
    const uint32_t srclen = load.data_len < kBufSize ? load.data_len : kBufSize;
    if (!decode_lines(reinterpret_cast<uint8_t*>(_buf2), glyphs.o, width, decoded_lines(),
                      _pinfo.bpl, reinterpret_cast<const uint8_t*>(_buf1), srclen)) {
        set_load_error("%s: its scan lines run past the end of its record", what);
        return 0xFFFF;
    }
    glyphs.o += size;
    return uint16_t(glyphs.o - size);
}

void _putchar(uint16_t h, int16_t x, int16_t y, int16_t d) {
    if (h >= 255 || !_buf2) return;
    const _objitem& e = _fonts[h];
    if (e.x <= 0 || e.y <= 0 || uint32_t(e.handle) + uint32_t(e.x) * uint32_t(e.y) > kBufSize)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(_buf2) + e.handle;
    for (int i = 0; i < e.y; ++i)
        for (int j = 0; j < e.x; ++j) {
            const unsigned char c = p[j + e.x * i];
            if (c != 0) _putpixel(x + j, y + i + e.locy, static_cast<unsigned char>(c + d));
        }
}

void _putstr(const char* s, int16_t x, int16_t y) {
    if (!s) return;
    int xp = 0;
    for (; *s; ++s) {
        // The pen position is a 16-bit screen coordinate; far past the right edge nothing more
        // can show.
        if (x + xp > 32767) break;
        const unsigned char ch = static_cast<unsigned char>(*s);
        if (ch == ' ') {
            xp += 10;
            continue;
        }
        _putchar(ch, int16_t(x + xp), y, 0);
        xp += (ch < 255 ? _fonts[ch].x : 0) + 1;
    }
}

void reset_images() {
    images_st = {};
    pcx = {};
    glyphs = {};
    load = {};
}

} // namespace zv
