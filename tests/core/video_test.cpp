// The virtual screen: its banks, the lookup tables, fills and copies, and its presentation in
// the 640x400 and the 640x480 modes.
#include <cmath>
#include <cstring>

#include "core_test.h"

namespace zv::test {
namespace {

using VideoTest = CoreTest;

// A pattern in which every byte of the screen differs from its neighbours and from the bytes
// 64 KiB away, so a copy that lands one byte or one bank off shows.
uint8_t pattern(uint32_t l) {
    // Multiplication binds tighter than the exclusive or, so the bank number is scaled by 0x35
    // before it is mixed in. Offsets 0 and 65536 agree in the low byte of the other two terms, and
    // only this term separates them: 0 against 0x35.
    return static_cast<uint8_t>((l * 7u) ^ (l >> 16) * 0x35u ^ (l >> 8));
}

void fill_pattern() {
    // Byte i of bank k stands for linear offset 65536 * k + i, the same numbering that the video
    // memory checks use.
    for (int k = 0; k < 4; ++k)
        for (uint32_t i = 0; i < kBankSize[k]; ++i)
            _bk[k].bk[i] = static_cast<char>(pattern(65536u * uint32_t(k) + i));
}

TEST_F(VideoTest, BanksAreFarBlocksOfTheDocumentedSizes) {
    ASSERT_EQ(_init_640x400(), 0);
    EXPECT_EQ(pc::video_mode(), 0x100);
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(_bk[k].bk, nullptr);
        EXPECT_EQ(_bk[k].w, pc::far_address(_bk[k].bk));
        EXPECT_EQ(pc::far_ptr(_bk[k].w, kBankSize[k]), reinterpret_cast<uint8_t*>(_bk[k].bk));
        // far_ptr returns null when the requested length runs past the block, so one byte more
        // than the bank size shows that the block is no larger than it should be.
        EXPECT_EQ(pc::far_ptr(_bk[k].w, kBankSize[k] + 1), nullptr) << "bank " << k;
    }
}

TEST_F(VideoTest, PixelsLandInTheBankOfTheirLinearOffset) {
    ASSERT_EQ(_init_640x400(), 0);
    struct Case {
        int x, y, bank;
        uint32_t ofs;
    };
    // The linear offset is y * 640 + x and the bank is that divided by 65536. (255,102) gives
    // 65535, the last byte of bank 0, and its right neighbour opens bank 1, so bank boundaries
    // fall in the middle of a row.
    const Case cases[] = {
        {0, 0, 0, 0},     {255, 102, 0, 65535}, {256, 102, 1, 0}, {511, 204, 1, 65535},
        {512, 204, 2, 0}, {127, 307, 2, 65535}, {128, 307, 3, 0}, {639, 399, 3, 59391},
        {639, 0, 0, 639}, {0, 1, 0, 640},
    };
    // Each case has its own colour, none of them 0, so a pixel written to another case's byte is
    // noticed.
    unsigned char colour = 1;
    for (const Case& c : cases) {
        _putpixel(c.x, c.y, colour);
        EXPECT_EQ(static_cast<unsigned char>(_bk[c.bank].bk[c.ofs]), colour)
            << "(" << c.x << "," << c.y << ")";
        ++colour;
    }
    // Nothing else was written.
    int written = 0;
    for (int k = 0; k < 4; ++k)
        for (uint32_t i = 0; i < kBankSize[k]; ++i) written += _bk[k].bk[i] != 0;
    // This total also relies on the banks being zero after the mode is set.
    EXPECT_EQ(written, int(std::size(cases)));
}

TEST_F(VideoTest, LookupTables) {
    ASSERT_EQ(_init_640x480(), 0);
    EXPECT_EQ(pc::video_mode(), 0x101);
    // Row offsets go up to 255360, which needs more than 16 bits.
    for (int i = 0; i < 400; ++i) ASSERT_EQ(_rowOFS[i], 640u * uint32_t(i));
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(_sqr[i], uint32_t(i) * uint32_t(i));
        ASSERT_DOUBLE_EQ(_ctable[i], i * 0.7071067812);
    }
    EXPECT_EQ(_ct[0], 1.0);
    EXPECT_EQ(_st[0], 0.0);
    // One degree is 0.01746 radians, not pi/180: the table runs slightly ahead of true angles.
    EXPECT_NEAR(_st[359], -0.0150, 5e-5);
    // Entry 90 is the cosine of 1.5714, slightly past a quarter turn, hence the small negative
    // value instead of 0.
    EXPECT_NEAR(_ct[90], -0.0006, 5e-5);
    EXPECT_NEAR(_st[180], -0.0012, 5e-5);
    for (int i = 0; i < 360; ++i) {
        // Exact equality holds only if the tables are computed in double with this same product,
        // so rewriting the angle as a running sum could fail here.
        ASSERT_EQ(_st[i], std::sin(i * 0.01746));
        ASSERT_EQ(_ct[i], std::cos(i * 0.01746));
    }
}

TEST_F(VideoTest, FillAndCopyMoveWholeSixteenByteStepsOnly) {
    // Blocks of 64 KiB let the largest count, 65536, fill a block to its last byte.
    auto* a = static_cast<uint8_t*>(pc::farcalloc(65536));
    auto* b = static_cast<uint8_t*>(pc::farcalloc(65536));
    ASSERT_TRUE(a && b);
    const uint32_t wa = pc::far_address(a), wb = pc::far_address(b);
    struct Case {
        uint32_t count, moved;
    };
    // The moved length is the count rounded down to a multiple of 16: 1000 becomes 62 * 16 = 992,
    // and counts below 16 do nothing.
    const Case cases[] = {{0, 0},   {1, 0},   {15, 0},     {16, 16},       {17, 16},
                          {31, 16}, {33, 32}, {1000, 992}, {65535, 65520}, {65536, 65536}};
    for (const Case& c : cases) {
        // The filler differs from the fill value 5, so the first byte left alone marks where the
        // fill ended.
        std::memset(a, 0xAA, 65536);
        _flushh(wa, 5, c.count);
        uint32_t filled = 0;
        while (filled < 65536 && a[filled] == 5) ++filled;
        EXPECT_EQ(filled, c.moved) << "fill of " << c.count;
        for (uint32_t i = filled; i < 65536; ++i) ASSERT_EQ(a[i], 0xAA) << "fill of " << c.count;

        // Neighbouring source bytes differ, so a copy shifted by one byte would not match.
        for (uint32_t i = 0; i < 65536; ++i) a[i] = uint8_t(i * 13 + 1);
        std::memset(b, 0xAA, 65536);
        _sendh(wa, wb, c.count);
        for (uint32_t i = 0; i < c.moved; ++i) ASSERT_EQ(b[i], a[i]) << "copy of " << c.count;
        for (uint32_t i = c.moved; i < 65536; ++i) ASSERT_EQ(b[i], 0xAA) << "copy of " << c.count;
    }
}

TEST_F(VideoTest, FillAndCopyRefuseRangesOutsideTheirBlock) {
    auto* a = static_cast<uint8_t*>(pc::farcalloc(4096));
    auto* b = static_cast<uint8_t*>(pc::farcalloc(4096));
    ASSERT_TRUE(a && b);
    std::memset(a, 0x11, 4096);
    const uint32_t wa = pc::far_address(a), wb = pc::far_address(b);
    // A refused range is refused whole: the 16 bytes that would still fit, 4080 to 4095, must keep
    // 0x11 as well.
    _flushh(wa + 4080, 9, 32); // 16 bytes past the block's end
    // The address plus this count wraps around in 32 bits, so a bounds check made on that sum
    // alone could pass.
    _flushh(wa, 9, 0xFFFFFFFFu);
    _flushh(0x12340000u, 9, 64); // no block there
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(a[i], 0x11);
    // The first copy overruns the destination (4000 + 128 is over 4096) and the second the source.
    // The destination block starts as zeros and the source holds 0x11, so a single copied byte
    // would show.
    _sendh(wa, wb + 4000, 128);
    _sendh(wa + 4000, wb, 128);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(b[i], 0);
}

TEST_F(VideoTest, OverlappingCopyMovesWordsInAscendingOrder) {
    auto* a = static_cast<uint8_t*>(pc::farcalloc(256));
    ASSERT_TRUE(a);
    for (int i = 0; i < 256; ++i) a[i] = uint8_t(i);
    const uint32_t wa = pc::far_address(a);
    // Destination four bytes above the source: every word copies the word just written, so the
    // first four bytes repeat all the way up.
    _sendh(wa, wa + 4, 32);
    // Bytes 4 to 35 are written and 0 to 3 are the original source, so 36 bytes repeat 0, 1, 2, 3.
    // A copy that preserved the source would leave 4 in byte 8 instead of 0.
    for (int i = 0; i < 36; ++i) EXPECT_EQ(a[i], i % 4) << i;
    EXPECT_EQ(a[36], 36);
}

TEST_F(VideoTest, FlushVirtualFillsEveryByteOfEveryBank) {
    ASSERT_EQ(_init_640x400(), 0);
    // Starting from the pattern instead of zeros shows that the fill replaces earlier contents.
    fill_pattern();
    _flush_virtual(0xC3);
    for (int k = 0; k < 4; ++k) {
        for (uint32_t i = 0; i < kBankSize[k]; ++i)
            ASSERT_EQ(static_cast<uint8_t>(_bk[k].bk[i]), 0xC3) << "bank " << k << " byte " << i;
    }
}

TEST_F(VideoTest, Mode400ShowsTheVirtualScreenByteForByte) {
    ASSERT_EQ(_init_640x400(), 0);
    fill_pattern();
    _send_virtual();
    const uint8_t* vram = pc::video_memory();
    // The visible screen is 640 * 400 = 256000 bytes, and the rest of video memory must stay
    // untouched.
    for (uint32_t l = 0; l < 256000; ++l) ASSERT_EQ(vram[l], pattern(l)) << "offset " << l;
    for (uint32_t l = 256000; l < pc::kVideoMemorySize; ++l) ASSERT_EQ(vram[l], 0) << l;
    // 256000 bytes reach into the fourth 64 KiB window, so the last video bank selected is 3.
    EXPECT_EQ(_bank, 3u);
    EXPECT_EQ(backend.presents, 1);
}

TEST_F(VideoTest, Mode480ShowsTheScreenOnDisplayRows40To439) {
    ASSERT_EQ(_init_640x480(), 0);
    _flush_virtual(15);
    _send_virtual_480();
    const uint8_t* vram = pc::video_memory();
    for (int row = 0; row < 480; ++row) {
        // The 80 spare display rows are split evenly, 40 above and 40 below, and stay at 0.
        const uint8_t want = row >= 40 && row < 440 ? 15 : 0;
        for (int x = 0; x < 640; ++x) ASSERT_EQ(vram[row * 640 + x], want) << x << "," << row;
    }
    // The picture ends at byte 440 * 640 - 1 = 281599, which lies in video bank 4, one further
    // than in the 400-row mode.
    EXPECT_EQ(_bank, 4u);
    EXPECT_EQ(backend.presents, 1);
}

TEST_F(VideoTest, Mode480PlacesEveryVirtualByte25600BytesLater) {
    ASSERT_EQ(_init_640x480(), 0);
    fill_pattern();
    _send_virtual_480();
    const uint8_t* vram = pc::video_memory();
    // The shift is 40 rows of 640 bytes. It splits each full virtual bank over two video banks:
    // the first 39936 bytes go into one and the remaining 25600 into the next.
    for (uint32_t l = 0; l < 256000; ++l) ASSERT_EQ(vram[25600 + l], pattern(l)) << l;
    // Virtual row 0 begins at window offset 25600 of video bank 0; (255, 102), the last byte of
    // bank 0, falls at offset 25599 of video bank 1.
    EXPECT_EQ(vram[25600], pattern(0));
    // 25600 + 65535 is 91135, which is 65536 + 25599.
    EXPECT_EQ(vram[65536 + 25599], pattern(65535));
}

TEST_F(VideoTest, ShortFarHeapFailsTheModeAfterAllFourRequests) {
    // Three 64 KiB banks fit in 249 KiB, the fourth (58 KiB) does not.
    pc::config().far_heap_kb = 249;
    // After three banks 58368 bytes are left, short of the 59392 that the last one needs. The call
    // reports this with -1 and does not release what it got.
    EXPECT_EQ(_init_640x400(), -1);
    EXPECT_NE(_bk[0].bk, nullptr);
    EXPECT_NE(_bk[2].bk, nullptr);
    EXPECT_EQ(_bk[3].bk, nullptr);
    EXPECT_EQ(pc::video_mode(), 0x100) << "the mode stays set";
    EXPECT_EQ(pc::farcoreleft(), 249u * 1024 - 3 * 65536) << "banks obtained are kept";
    // Drawing and presenting without a whole screen stays inside what exists.
    _bar(0, 0, 640, 400, 7);
    // The last bank is null at this point, so fills and copies have to cope with a missing bank.
    _flush_virtual(3);
    _send_virtual();

    // Both resets are needed before the second attempt: one returns the machine to power-on, the
    // other clears the drawing unit's bank pointers.
    pc::reset();
    reset_grafik();
    pc::config().far_heap_kb = 250;
    EXPECT_EQ(_init_640x480(), 0);
    // 250 KiB is exactly the 256000 bytes of the screen, so the blocks take nothing from the heap
    // beyond their own size.
    EXPECT_EQ(pc::farcoreleft(), 0u);
}

TEST_F(VideoTest, WorkBuffersNeedTwoBlocksOf64KiB) {
    pc::config().far_heap_kb = 127;
    // Success is 1 and failure 0 here, unlike the mode functions, which return 0 and -1. With 127
    // KiB, 63 are left after the first block.
    EXPECT_EQ(_init_buffers(), 0);
    EXPECT_NE(_buf1, nullptr) << "the first block is kept";
    EXPECT_EQ(_buf2, nullptr);
    EXPECT_EQ(backend.console, "");

    pc::reset();
    reset_buffers();
    pc::config().far_heap_kb = 128;
    ASSERT_EQ(_init_buffers(), 1);
    // The size is printed only when both blocks were obtained: 2 * 65536 = 131072.
    EXPECT_EQ(backend.console, "131072 bytes");
    EXPECT_EQ(_wb1, pc::far_address(_buf1));
    EXPECT_EQ(_wb2, pc::far_address(_buf2));
    EXPECT_EQ(pc::far_ptr(_wb1, 65536), reinterpret_cast<uint8_t*>(_buf1));
    EXPECT_EQ(pc::far_ptr(_wb2, 65536), reinterpret_cast<uint8_t*>(_buf2));
    // The combined value is 0 only if both bytes are, so one check covers both buffers.
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(_buf1[i] | _buf2[i], 0);
}

TEST_F(VideoTest, VesaInformationAsTheBiosReportsIt) {
    struct Case {
        bool present;
        uint8_t major, minor;
        const char* id;
    };
    // Version 1.2 has two different bytes that are not zero, so swapping major and minor would
    // fail. The last identifier is four zero bytes, which is why memcmp is used and not a string
    // comparison.
    const Case cases[] = {{true, 2, 0, "VESA"}, {true, 1, 2, "VESA"}, {false, 2, 0, "\0\0\0\0"}};
    for (const Case& c : cases) {
        pc::config().vesa_present = c.present;
        pc::config().vesa_major = c.major;
        pc::config().vesa_minor = c.minor;
        // Clearing the unit keeps the previous case's answer from being taken for this one's.
        reset_grafik();
        _get_vesa_info();
        EXPECT_EQ(std::memcmp(_vi.ID, c.id, 4), 0);
        // The version is stored low byte first: the minor number in ver[0] and the major in
        // ver[1].
        EXPECT_EQ(_vi.ver[1], c.present ? c.major : 0);
        EXPECT_EQ(_vi.ver[0], c.present ? c.minor : 0);
    }
}

} // namespace
} // namespace zv::test
