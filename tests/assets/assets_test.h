// Shared set-up of the picture, font, store and effect tests: a machine at power-on with the XMS
// driver found, the two work buffers and the 640x400 virtual screen allocated, every unit at its
// start values, data files read from a fresh temporary folder; and small builders for the data
// files (PCX pictures, archive entries, glyph records).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app.h"
#include "backend.h"
#include "buffers.h"
#include "effects.h"
#include "files.h"
#include "fonts.h"
#include "grafik.h"
#include "images.h"
#include "main.h"
#include "mouse.h"
#include "myobj.h"
#include "pc.h"
#include "random.h"
#include "stars.h"
#include "store.h"
#include "support/fake_backend.h"
#include "support/screen.h"
#include "support/support.h"
#include "text.h"
#include "xms.h"

namespace zv::test {

using Bytes = std::vector<uint8_t>;

// Keeps what the program printed, and a clock the test can set (`clock`, from 2000-01-01).
using CaptureBackend = FakeBackend;

// A glyph of "fonts.dat": w x h pixels, all of `colour` unless px gives them.
struct Glyph {
    int w = 3, h = 5;
    Bytes px;
    uint8_t colour = 100;
    Glyph() = default;
    Glyph(int w_, int h_, Bytes px_ = {}) : w(w_), h(h_), px(std::move(px_)) {}
};

inline Bytes pcx_file(int w, int h, const Bytes& px, int bpl = 0, uint8_t pad = 0x55);
inline Bytes entry(const Bytes& pcx);
inline Bytes glyph_record(const Bytes& pcx);
inline void append(Bytes& to, const Bytes& b);
inline const char* font_order();

class AssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::config() = pc::Config{};
        configure(pc::config());
        pc::config().data_dir = dir.path();
        pc::set_backend(&backend);
        reset_all();
        ASSERT_EQ(_xms_detect(), 1);
        ASSERT_EQ(_init_buffers(), 1);
        ASSERT_EQ(_init_640x400(), 0);
        backend.console.clear();
    }
    void TearDown() override {
        if (_big_h != -1) _close(_big_h);
        pc::set_backend(nullptr);
        pc::config() = pc::Config{};
        reset_all();
    }
    // Lets a test change the machine before it starts.
    virtual void configure(pc::Config&) {}

    // The virtual screen's readers (support/screen.h), as members for the tests of this folder.
    static uint8_t vpixel(int x, int y) { return test::vpixel(x, y); }
    static void set_vpixel(int x, int y, uint8_t c) { test::set_vpixel(x, y, c); }
    static std::vector<std::pair<int, int>> lit() { return test::lit(); }

    void write(const std::string& name, const Bytes& b) const {
        std::ofstream f(dir.file(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }

    // Writes "fonts.dat" with the 64 glyphs (3 x 5 of colour 100 unless `glyphs` says else).
    void write_fonts(const std::map<char, Glyph>& glyphs = {}) const {
        Bytes f;
        for (const char* c = font_order(); *c; ++c) {
            Glyph g;
            if (auto it = glyphs.find(*c); it != glyphs.end()) g = it->second;
            const Bytes px = g.px.empty() ? Bytes(size_t(g.w) * size_t(g.h), g.colour) : g.px;
            append(f, glyph_record(pcx_file(g.w, g.h, px)));
        }
        write("fonts.dat", f);
    }

    // Loads a w x h picture into catalogue entry l through an archive of its own.
    void load_picture(uint16_t l, int w, int h, const Bytes& px) {
        const std::string name = "pic" + std::to_string(l) + ".vo";
        write(name, entry(pcx_file(w, h, px)));
        const int fh = _reset(name.c_str());
        ASSERT_NE(fh, -1);
        const int keep = _big_h;
        _big_h = fh;
        ASSERT_NE(_load_img_big(l), 0) << load_error();
        _big_h = keep;
        _close(fh);
    }

    TempDir dir;
    CaptureBackend backend;
};

// --- Data file builders ----------------------------------------------------------------------

inline void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// A 128-byte PCX header: 8 bits, one plane, run-length encoded, width w and height h.
inline Bytes pcx_header(int w, int h, int bpl) {
    Bytes b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    put16(b, 8, uint16_t(w - 1));
    put16(b, 10, uint16_t(h - 1));
    b[65] = 1;
    put16(b, 66, uint16_t(bpl));
    return b;
}

// Run-length encodes one scan line: runs of up to 63 equal bytes, and every byte of 0xC0 or more
// as a run, as PCX writers do.
inline void encode_line(Bytes& out, const uint8_t* p, int n) {
    for (int i = 0; i < n;) {
        int r = 1;
        while (i + r < n && r < 63 && p[i + r] == p[i]) ++r;
        if (r > 1 || p[i] >= 0xC0) {
            out.push_back(uint8_t(0xC0 | r));
            out.push_back(p[i]);
        } else {
            out.push_back(p[i]);
        }
        i += r;
    }
}

// A whole PCX file of w x h pixels (row by row); lines are stored with bpl bytes (w when 0), the
// bytes past the width being `pad`; then the 256-colour palette trailer.
inline Bytes pcx_file(int w, int h, const Bytes& px, int bpl, uint8_t pad) {
    if (bpl == 0) bpl = w;
    Bytes f = pcx_header(w, h, bpl);
    Bytes line(size_t(bpl > w ? bpl : w), pad);
    for (int y = 0; y < h; ++y) {
        std::memcpy(line.data(), px.data() + size_t(y) * size_t(w), size_t(w));
        encode_line(f, line.data(), bpl);
    }
    f.push_back(0x0C);
    f.insert(f.end(), 768, 0x3F);
    return f;
}

// A picture of one colour.
inline Bytes solid(int w, int h, uint8_t c) {
    return Bytes(size_t(w) * size_t(h), c);
}

// An archive entry: the 4-byte length, then the PCX file.
inline Bytes entry(const Bytes& pcx) {
    Bytes b(4 + pcx.size());
    const uint32_t n = uint32_t(pcx.size());
    for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(n >> (8 * i));
    std::copy(pcx.begin(), pcx.end(), b.begin() + 4);
    return b;
}

// A glyph record: the 2-byte length, then the PCX file.
inline Bytes glyph_record(const Bytes& pcx) {
    Bytes b(2 + pcx.size());
    const uint16_t n = uint16_t(pcx.size());
    b[0] = uint8_t(n);
    b[1] = uint8_t(n >> 8);
    std::copy(pcx.begin(), pcx.end(), b.begin() + 2);
    return b;
}

inline void append(Bytes& to, const Bytes& b) {
    to.insert(to.end(), b.begin(), b.end());
}

// The characters of "fonts.dat" in file order.
inline const char* font_order() {
    return "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.";
}

} // namespace zv::test
