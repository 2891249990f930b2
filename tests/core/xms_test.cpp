// Extended memory: finding the driver, block sizes in kilobytes, moves of any length, and the
// DOS file layer.
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "core_test.h"
#include "support/support.h"

namespace zv::test {
namespace {

using XmsTest = CoreTest;
using FilesTest = CoreTest;

// Size of a block in bytes, as the driver holds it.
uint32_t block_bytes(uint16_t h) {
    uint32_t kb = 0;
    while (kb < 70000 && pc::xms_block(h, 0, (kb + 1) * 1024)) ++kb;
    return pc::xms_block(h, 0, kb * 1024 + 1) ? 0 : kb * 1024;
}

TEST_F(XmsTest, DetectRecordsTheDriver) {
    ASSERT_EQ(_xms_detect(), 1);
    EXPECT_NE(xmm, nullptr);
    EXPECT_EQ(_xmm_ver, 0x0300);
    EXPECT_NE(_xms_sg, 0);
}

TEST_F(XmsTest, NoDriverRecordsNothingAndCallsAreHarmless) {
    pc::config().xms_present = false;
    EXPECT_EQ(_xms_detect(), 0);
    EXPECT_EQ(xmm, nullptr);
    EXPECT_EQ(_xmm_ver, 0);
    EXPECT_EQ(_xms_sg, 0);
    _xms_alloc(1000);
    EXPECT_NE(_xms_error, 0);
    _xms_move(1, 0, 1, 0, 16);
    EXPECT_NE(_xms_error, 0);
    _xms_dealloc(1);
    EXPECT_NE(_xms_error, 0);
}

TEST_F(XmsTest, AllocationAsksForOneKilobyteMoreThanTheWholeKilobytes) {
    ASSERT_EQ(_xms_detect(), 1);
    struct Case {
        uint32_t bytes, kb;
    };
    const Case cases[] = {{0, 1},    {1, 1},      {1023, 1},   {1024, 2},
                          {1025, 2}, {65532, 64}, {65536, 65}, {256012, 251}};
    for (const Case& c : cases) {
        const uint16_t h = _xms_alloc(c.bytes);
        ASSERT_EQ(_xms_error, 0) << c.bytes;
        EXPECT_NE(h, 0);
        EXPECT_EQ(block_bytes(h), c.kb * 1024) << c.bytes << " bytes";
        _xms_dealloc(h);
        EXPECT_EQ(_xms_error, 0);
    }
    EXPECT_EQ(pc::xms_blocks_in_use(), 0);
}

TEST_F(XmsTest, FailedAllocationsLeaveTheDriversCode) {
    pc::config().xms_kb = 200;
    ASSERT_EQ(_xms_detect(), 1);
    _xms_alloc(256012);
    EXPECT_EQ(_xms_error, 0xA0) << "all extended memory allocated";
    // 4 GiB would need more kilobytes than the 16-bit request carries: refused, not shrunk.
    pc::config().xms_kb = 0xFFFFFFu;
    _xms_alloc(0xFFFFFFFFu);
    EXPECT_NE(_xms_error, 0);
    _xms_alloc(64u << 20); // 65537 KiB
    EXPECT_NE(_xms_error, 0);
    EXPECT_EQ(pc::xms_blocks_in_use(), 0);
    const uint16_t h = _xms_alloc((64u << 20) - 1025); // 65535 KiB, the largest request
    EXPECT_EQ(_xms_error, 0);
    EXPECT_EQ(block_bytes(h), 65535u * 1024);
    _xms_dealloc(h);
    _xms_dealloc(h);
    EXPECT_NE(_xms_error, 0) << "a freed handle is no longer valid";
}

TEST_F(XmsTest, MovesCopyExactlyTheirLength) {
    ASSERT_EQ(_xms_detect(), 1);
    ASSERT_EQ(_init_buffers(), 1);
    const uint16_t h = _xms_alloc(8192);
    ASSERT_EQ(_xms_error, 0);
    uint8_t* block = pc::xms_block(h, 0, 8192);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 8192; ++i) block[i] = uint8_t(i * 31 + 7);

    for (uint32_t len : {1u, 3u, 1001u, 4095u}) {
        std::memset(_buf1, 0xEE, 65536);
        _xms_move(h, 5, 0, _wb1, len); // block to the first byte of _buf1
        ASSERT_EQ(_xms_error, 0);
        for (uint32_t i = 0; i < len; ++i) ASSERT_EQ(uint8_t(_buf1[i]), block[5 + i]) << len;
        EXPECT_EQ(uint8_t(_buf1[len]), 0xEE) << "one byte past a move of " << len;

        std::memset(block + 4096, 0, 4096);
        _xms_move(0, _wb1, h, 4097, len); // and back into the block
        ASSERT_EQ(_xms_error, 0);
        for (uint32_t i = 0; i < len; ++i) ASSERT_EQ(block[4097 + i], block[5 + i]) << len;
        EXPECT_EQ(block[4096], 0);
        if (4097 + len < 8192) {
            EXPECT_EQ(block[4097 + len], 0);
        }
    }
    // The request is the one 16-byte structure, holding the last move.
    EXPECT_EQ(uint32_t(_xmsstruct.l), 4095u);
    EXPECT_EQ(int(_xmsstruct.srch), 0);
    EXPECT_EQ(uint32_t(_xmsstruct.srco), _wb1);
    EXPECT_EQ(int(_xmsstruct.desth), h);
    EXPECT_EQ(uint32_t(_xmsstruct.desto), 4097u);
}

TEST_F(XmsTest, MovesReachTheBanksOfTheVirtualScreenAndNothingBeyond) {
    ASSERT_EQ(_xms_detect(), 1);
    ASSERT_EQ(_init_640x400(), 0);
    const uint16_t h = _xms_alloc(256012);
    uint8_t* store = pc::xms_block(h, 0, 256000);
    ASSERT_NE(store, nullptr);
    for (uint32_t i = 0; i < 256000; ++i) store[i] = uint8_t(i ^ (i >> 9));
    uint32_t at = 0;
    for (int k = 0; k < 4; ++k) {
        _xms_move(h, at, 0, _bk[k].w, kBankSize[k]);
        ASSERT_EQ(_xms_error, 0);
        at += kBankSize[k];
    }
    for (uint32_t l = 0; l < 256000; ++l)
        ASSERT_EQ(uint8_t(_bk[l >> 16].bk[l & 0xFFFF]), store[l]) << l;

    // Past the end of bank 3, or of the block: refused with an error, nothing copied.
    _xms_move(h, 0, 0, _bk[3].w, 59393);
    EXPECT_NE(_xms_error, 0);
    _xms_move(h, 256012 - 10, 0, _bk[0].w, 1024 + 11); // the block is 251 KiB
    EXPECT_NE(_xms_error, 0);
    _xms_move(h + 1, 0, 0, _bk[0].w, 16);
    EXPECT_NE(_xms_error, 0);
    for (uint32_t l = 0; l < 256000; ++l)
        ASSERT_EQ(uint8_t(_bk[l >> 16].bk[l & 0xFFFF]), store[l]) << l;
}

TEST_F(FilesTest, OpenReadSeekTellClose) {
    TempDir dir;
    std::ofstream(dir.file("a.dat"), std::ios::binary) << "abcdef";
    pc::config().data_dir = dir.path();

    EXPECT_EQ(_reset("missing.dat"), -1);
    EXPECT_EQ(_reset(nullptr), -1);
    const int h = _reset("a.dat");
    ASSERT_GE(h, 0);
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(_blockread(h, buf, 4), 1);
    EXPECT_EQ(std::string(buf, 5), "abcdx");
    EXPECT_EQ(_tell(h), 4u);
    // At the end: what is left is read, the rest keeps what it held, still 1.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(_blockread(h, buf, 10), 1);
    EXPECT_EQ(std::string(buf, 4), "efxx");
    EXPECT_EQ(_blockread(h, buf, 10), 1);
    EXPECT_EQ(buf[0], 'e');
    _fseek(h, 1);
    EXPECT_EQ(_blockread(h, buf, 2), 1);
    EXPECT_EQ(std::string(buf, 2), "bc");
    // Only the low 16 bits of a length reach DOS: 65536 + 2 reads 2 bytes.
    _fseek(h, 0);
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(_blockread(h, buf, 65536 + 2), 1);
    EXPECT_EQ(std::string(buf, 3), "abx");
    _close(h);
    EXPECT_EQ(_blockread(h, buf, 2), -1) << "a closed handle";

    // A data file the learner cannot write to still opens for reading.
    ::chmod(dir.file("a.dat").c_str(), 0444);
    const int r = _reset("a.dat");
    EXPECT_GE(r, 0);
    _close(r);
}

TEST_F(FilesTest, RewriteTruncatesAndWrites) {
    TempDir dir;
    const std::string path = dir.file("snap.pcx");
    std::ofstream(path, std::ios::binary) << "old contents";
    const int h = _rewrite(path.c_str());
    ASSERT_GE(h, 0);
    EXPECT_EQ(read_file(path), "") << "empty before the first write";
    EXPECT_EQ(_blockwrite(h, "xyz", 3), 1);
    EXPECT_EQ(_blockwrite(h, "0123456789", 65536 + 4), 1);
    _close(h);
    EXPECT_EQ(read_file(path), "xyz0123");
    EXPECT_EQ(_rewrite(nullptr), -1);
    EXPECT_EQ(_rewrite(dir.file("no/such/folder").c_str()), -1);
    EXPECT_EQ(_blockwrite(-1, "a", 1), -1);
}

} // namespace
} // namespace zv::test
