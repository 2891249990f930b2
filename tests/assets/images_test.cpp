// The archive entries, their run-length decoding into XMS banks, the packing of the banks, and
// drawing a picture.
#include "assets/assets_test.h"

namespace zv::test {
namespace {

class ImagesTest : public AssetsTest {
  protected:
    // Opens an archive made of these entries.
    void open_archive(const Bytes& content) {
        write("data.vo", content);
        _big_h = _reset("data.vo");
        ASSERT_NE(_big_h, -1);
    }
    // The bytes catalogue entry l holds in its bank.
    static Bytes stored(int l) {
        const _objitem& e = _objlist[l];
        const uint8_t* p = pc::xms_block(e.handle, e.offset, e.sz);
        return p ? Bytes(p, p + e.sz) : Bytes{};
    }
};

TEST_F(ImagesTest, OddWidthLinesWithPadByteDecodeToWidthTimesHeight) {
    Bytes px;
    for (int i = 0; i < 5 * 3; ++i) px.push_back(uint8_t(i + 1));
    open_archive(entry(pcx_file(5, 3, px, 6, 0x55)));
    ASSERT_NE(_load_img_big(0), 0);
    EXPECT_EQ(_objlist[0].x, 5);
    EXPECT_EQ(_objlist[0].y, 3);
    EXPECT_EQ(_objlist[0].sz, 15);
    EXPECT_EQ(stored(0), px); // the pad bytes are dropped
    EXPECT_EQ(backend.console, ".");
}

TEST_F(ImagesTest, RunBytes) {
    // 0xC0 counts as a run of one; 0xFF is a run of 63; a value of 0xC0 or more is a run too;
    // after the lines the palette trailer is not read.
    Bytes f = pcx_header(66, 1, 66);
    append(f, {0xC0, 9, 0xFF, 8, 0xC1, 0xC5, 0x07});
    f.push_back(0x0C);
    f.insert(f.end(), 768, 0xEE);
    open_archive(entry(f));
    ASSERT_NE(_load_img_big(0), 0);
    Bytes want{9};
    want.insert(want.end(), 63, 8);
    want.push_back(0xC5);
    want.push_back(0x07);
    EXPECT_EQ(stored(0), want);
}

TEST_F(ImagesTest, RunPastTheLineStopsAtTheLineEnd) {
    // Line 0 holds a run of 6 in a line of 4; line 1 must still start with its own bytes.
    Bytes f = pcx_header(4, 2, 4);
    append(f, {0xC6, 7, 1, 2, 3, 4});
    open_archive(entry(f));
    ASSERT_NE(_load_img_big(0), 0);
    EXPECT_EQ(stored(0), (Bytes{7, 7, 7, 7, 1, 2, 3, 4}));
}

TEST_F(ImagesTest, PicturesPackIntoBanksWithoutGaps) {
    Bytes a;
    append(a, entry(pcx_file(10, 10, solid(10, 10, 1))));     // 100 bytes
    append(a, entry(pcx_file(7, 3, solid(7, 3, 2))));         // 21 bytes, right after
    append(a, entry(pcx_file(65411, 1, solid(65411, 1, 3)))); // 121 + 65411 = 65532: new bank
    append(a, entry(pcx_file(5, 1, solid(5, 1, 4))));         // after it in that bank
    open_archive(a);
    for (uint16_t l = 0; l < 4; ++l) ASSERT_NE(_load_img_big(l), 0) << l;
    EXPECT_EQ(_objlist[0].offset, 0);
    EXPECT_EQ(_objlist[1].offset, 100);
    EXPECT_EQ(_objlist[1].handle, _objlist[0].handle);
    EXPECT_NE(_objlist[2].handle, _objlist[0].handle);
    EXPECT_EQ(_objlist[2].offset, 0);
    EXPECT_EQ(_objlist[3].handle, _objlist[2].handle);
    EXPECT_EQ(_objlist[3].offset, 65411);
    EXPECT_EQ(totalxmsbankused, 2);
    EXPECT_EQ(totalimgsize, 100 + 21 + 65411 + 5);
    EXPECT_EQ(stored(1), solid(7, 3, 2));
    EXPECT_EQ(stored(2), solid(65411, 1, 3));
    EXPECT_EQ(stored(3), solid(5, 1, 4));
}

TEST_F(ImagesTest, OneByteLessThanTheBankStaysInIt) {
    Bytes a;
    append(a, entry(pcx_file(10, 10, solid(10, 10, 1))));     // 100
    append(a, entry(pcx_file(65431, 1, solid(65431, 1, 2)))); // 100 + 65431 = 65531
    open_archive(a);
    ASSERT_NE(_load_img_big(0), 0);
    ASSERT_NE(_load_img_big(1), 0);
    EXPECT_EQ(_objlist[1].handle, _objlist[0].handle);
    EXPECT_EQ(_objlist[1].offset, 100);
    EXPECT_EQ(totalxmsbankused, 1);
    EXPECT_EQ(stored(1), solid(65431, 1, 2));
}

TEST_F(ImagesTest, BigFirstPictureLeavesTheFirstBankEmpty) {
    Bytes a;
    append(a, entry(pcx_file(65532, 1, solid(65532, 1, 5))));
    append(a, entry(pcx_file(2, 2, solid(2, 2, 6))));
    open_archive(a);
    const int before = pc::xms_blocks_in_use();
    ASSERT_NE(_load_img_big(0), 0);
    ASSERT_NE(_load_img_big(1), 0);
    EXPECT_EQ(totalxmsbankused, 3); // the empty one, the big picture's, the next picture's
    EXPECT_EQ(pc::xms_blocks_in_use() - before, 3);
    EXPECT_EQ(_objlist[0].offset, 0);
    EXPECT_NE(_objlist[1].handle, _objlist[0].handle);
    EXPECT_EQ(stored(0), solid(65532, 1, 5));
}

TEST_F(ImagesTest, PutImgDrawsOpaquePixelsAndClipsAtTheEdges) {
    // 3 x 2: a transparent pixel in the middle of the top row.
    open_archive(entry(pcx_file(3, 2, Bytes{1, 0, 2, 3, 4, 5})));
    ASSERT_NE(_load_img_big(0), 0);

    _put_img(0, 100, 50);
    EXPECT_EQ(lit(), (std::vector<std::pair<int, int>>{
                         {100, 50}, {102, 50}, {100, 51}, {101, 51}, {102, 51}}));
    EXPECT_EQ(vpixel(102, 50), 2);
    EXPECT_EQ(vpixel(101, 51), 4);

    _flush_virtual(0);
    _put_img(0, -1, -1); // only (1, 1) of the picture lands at (0, 0)
    EXPECT_EQ(lit(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    EXPECT_EQ(vpixel(0, 0), 4);
    EXPECT_EQ(vpixel(1, 0), 5);

    _flush_virtual(0);
    _put_img(0, 638, 399);
    EXPECT_EQ(lit(), (std::vector<std::pair<int, int>>{{638, 399}}));

    _flush_virtual(0);
    _put_img(99, 10, 10); // an empty entry draws nothing
    _put_img(500, 10, 10);
    EXPECT_TRUE(lit().empty());
}

TEST_F(ImagesTest, PictureFetchedIntoBufferOneEachTime) {
    open_archive(entry(pcx_file(2, 1, Bytes{7, 8})));
    ASSERT_NE(_load_img_big(0), 0);
    std::memset(_buf1, 0, 16);
    _put_img(0, 0, 0);
    EXPECT_EQ(uint8_t(_buf1[0]), 7);
    EXPECT_EQ(uint8_t(_buf1[1]), 8);
}

struct Damaged {
    const char* what;
    Bytes file;
    const char* reason; // part of the message
};

Bytes with_length(uint32_t n, const Bytes& rest) {
    Bytes b(4 + rest.size());
    for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(n >> (8 * i));
    std::copy(rest.begin(), rest.end(), b.begin() + 4);
    return b;
}

Bytes truncated(Bytes b, size_t drop) {
    b.resize(b.size() - drop);
    return b;
}

TEST_F(ImagesTest, DamagedEntriesAreRefused) {
    const Bytes good = pcx_file(4, 4, solid(4, 4, 3));
    Bytes lines_short = pcx_header(4, 4, 4);
    append(lines_short, {0xC4, 1, 0xC4, 1}); // two of the four lines
    const Damaged cases[] = {
        {"rest of 65536 bytes", with_length(65536 + 128, Bytes(65536 + 128, 0)), "has a length of"},
        {"length below the header", with_length(100, Bytes(100, 0)), "has a length of"},
        {"narrower scan line", entry(pcx_file(4, 4, solid(4, 4, 3), 3)), "shorter than the width"},
        {"too big", entry(pcx_file(300, 300, solid(300, 300, 1))), "more than 65535"},
        {"ends in the header", truncated(entry(good), good.size() - 60), "ends early"},
        {"ends in the data", truncated(entry(good), 700), "ends early"},
        {"lines past the data", entry(lines_short), "run past the end"},
        {"no length", Bytes{1, 2}, "ends early"},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.what);
        reset_images();
        reset_myobj();
        open_archive(c.file);
        EXPECT_EQ(_load_img_big(3), 0);
        EXPECT_EQ(_objlist[3].handle, 0);
        EXPECT_NE(std::string(load_error()).find("data.vo"), std::string::npos);
        EXPECT_NE(std::string(load_error()).find(c.reason), std::string::npos) << load_error();
        _close(_big_h);
        _big_h = -1;
    }
    EXPECT_EQ(pc::xms_blocks_in_use(), 0); // nothing was stored
}

class ImagesSmallXmsTest : public ImagesTest {
    void configure(pc::Config& c) override { c.xms_kb = 100; } // room for one bank
};

TEST_F(ImagesSmallXmsTest, BankTheXmsPoolCannotGiveFailsTheLoad) {
    Bytes a;
    append(a, entry(pcx_file(40000, 1, solid(40000, 1, 1))));
    append(a, entry(pcx_file(40000, 1, solid(40000, 1, 2))));
    open_archive(a);
    EXPECT_NE(_load_img_big(0), 0);
    EXPECT_EQ(_load_img_big(1), 0);
    EXPECT_EQ(_objlist[1].handle, 0);
    EXPECT_NE(std::string(load_error()).find("no XMS bank"), std::string::npos) << load_error();
    EXPECT_EQ(backend.console, "."); // no progress mark for the failed picture
    EXPECT_EQ(totalxmsbankused, 1);
}

TEST_F(ImagesTest, ReportNamesTheReasonOnTheErrorConsole) {
    report_load_error();
    EXPECT_EQ(backend.errors, ""); // nothing to report
    open_archive(with_length(100, Bytes(100, 0)));
    EXPECT_EQ(_load_img_big(0), 0);
    report_load_error();
    EXPECT_EQ(backend.errors, std::string(load_error()) + "\n");
}

} // namespace
} // namespace zv::test
