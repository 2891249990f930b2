// The size checks of the PCX decoders at the edges of their 16-bit fields: a header whose width
// times height does not fit 32 bits is refused, and the largest pictures that do fit decode
// whole, with every byte where the format puts it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buffers.h"
#include "images.h"
#include "pc.h"
#include "support/fixture.h"

namespace zv::rel {
namespace {

// Run-length data for `lines` scan lines, each `value` for `width` bytes and 0 for the rest of
// its `bpl` bytes, in runs of at most 63.
std::vector<uint8_t> runs(int lines, uint32_t width, uint32_t bpl, uint8_t value) {
    std::vector<uint8_t> out;
    auto run = [&](uint32_t n, uint8_t v) {
        while (n > 0) {
            const uint32_t k = n < 63 ? n : 63;
            out.push_back(uint8_t(0xC0 | k));
            out.push_back(v);
            n -= k;
        }
    };
    for (int i = 0; i < lines; ++i) {
        run(width, value);
        run(bpl - width, 0);
    }
    return out;
}

class DecoderSizes : public test::MachineTest {
  protected:
    void header(uint16_t x2, uint16_t y2, uint16_t bpl) {
        std::memset(&_pinfo, 0, sizeof _pinfo);
        _pinfo.manufacturer = 10;
        _pinfo.encoding = 1;
        _pinfo.bpp = 8;
        _pinfo.np = 1;
        _pinfo.x2 = x2;
        _pinfo.y2 = y2;
        _pinfo.bpl = bpl;
    }
    void data(const std::vector<uint8_t>& d) {
        ASSERT_LE(d.size(), 65536u);
        std::memcpy(_buf1, d.data(), d.size());
    }
};

TEST_F(DecoderSizes, AHeaderOf65536By65536IsRefusedByBothDecoders) {
    header(0xFFFF, 0xFFFF, 0xFFFF);
    data(runs(1, 63, 63, 1));
    _objlist[0].sz = 0; // 65536 x 65536 in 16 bits
    EXPECT_EQ(_read_pcx(0), 0);
    EXPECT_STRNE(load_error(), "");
    EXPECT_EQ(_read_pcx_fonts(), 0xFFFF);
    EXPECT_EQ(pc::xms_blocks_in_use(), 0) << "a bank was taken for a refused picture";
}

TEST_F(DecoderSizes, A32767By2PictureWithLinesOf65535BytesDecodesWhole) {
    header(32766, 1, 65535);
    data(runs(2, 32767, 65535, 7));
    _objitem& e = _objlist[0];
    e.x = 32767;
    e.y = 2;
    e.sz = 65534;
    const uint16_t h = _read_pcx(0);
    ASSERT_NE(h, 0) << load_error();
    const uint8_t* p = pc::xms_block(h, e.offset, 65534);
    ASSERT_NE(p, nullptr);
    // Both lines are all 7: the pad of the first line falls on the second, which overwrites it.
    size_t sevens = 0;
    for (size_t i = 0; i < 65534; ++i) sevens += p[i] == 7;
    EXPECT_EQ(sevens, 65534u);
}

TEST_F(DecoderSizes, AGlyph32768PixelsWideIsStoredInTheGlyphBuffer) {
    header(32767, 0, 32768);
    data(runs(1, 32768, 32768, 5));
    const uint16_t at = _read_pcx_fonts();
    ASSERT_NE(at, 0xFFFF) << load_error();
    const auto* g = reinterpret_cast<const uint8_t*>(_buf2) + at;
    size_t fives = 0;
    for (size_t i = 0; i < 32768; ++i) fives += g[i] == 5;
    EXPECT_EQ(fives, 32768u);
    // A second one would need 65536 bytes of the 65535 the glyphs may use.
    EXPECT_EQ(_read_pcx_fonts(), 0xFFFF);
}

} // namespace
} // namespace zv::rel
