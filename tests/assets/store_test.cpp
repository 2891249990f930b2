// The screen store with its trailer, the background record, the clock's seconds and the waits.
#include "assets/assets_test.h"

namespace zv::test {
namespace {

class StoreTest : public AssetsTest {
  protected:
    void SetUp() override {
        AssetsTest::SetUp();
        _xms_h = _xms_alloc(256012);
        ASSERT_NE(_xms_h, 0);
    }
    // Byte i of the background as the record holds it: bank b's piece, then the trailer.
    static uint8_t piece_byte(int b, int i) { return uint8_t((i * 7 + b * 31) % 200 + 20); }

    // Writes "bg.vo": `lead` bytes of something else, then a background record; opens it as
    // the archive with _cptr at the record.
    void open_background(size_t lead = 333) {
        Bytes f(lead, 0xEE);
        append(f, Bytes(768, 1));
        for (int b = 0; b < 4; ++b) {
            const int n = b < 3 ? 65532 : 59392;
            for (int i = 0; i < n; ++i) f.push_back(piece_byte(b, i));
        }
        for (int i = 1; i <= 12; ++i) f.push_back(uint8_t(i));
        for (int p = 0; p < 6; ++p) append(f, Bytes(768, uint8_t(2 + p)));
        write("bg.vo", f);
        _big_h = _reset("bg.vo");
        ASSERT_NE(_big_h, -1);
        _cptr = uint32_t(lead);
    }
};

TEST_F(StoreTest, BackgroundReachesTheScreenWithTheTrailerBytes) {
    open_background();
    _load_background();
    EXPECT_EQ(backend.console, "success\n");
    _flush_virtual(0xFF);
    _send_xms_virtual();

    const int trailer[3][3] = {{252, 255, 102}, {508, 511, 204}, {124, 127, 307}};
    uint8_t want = 1;
    for (const auto& t : trailer)
        for (int x = t[0]; x <= t[1]; ++x) EXPECT_EQ(vpixel(x, t[2]), want++) << x;

    // Everything else comes from the bank pieces.
    int wrong = 0;
    for (int b = 0; b < 4; ++b) {
        const int n = b < 3 ? 65532 : 59392;
        for (int i = 0; i < n; ++i) wrong += uint8_t(_bk[b].bk[i]) != piece_byte(b, i);
    }
    EXPECT_EQ(wrong, 0);

    // The second palette of the record is the one kept in _master, then the other five.
    EXPECT_EQ(_master[0][0], 2);
    EXPECT_EQ(_master[255][2], 2);
    EXPECT_EQ(_sec_master[10][1], 3);
    EXPECT_EQ(_3_master[10][1], 4);
    EXPECT_EQ(_4_master[10][1], 5);
    EXPECT_EQ(_5_master[10][1], 6);
    EXPECT_EQ(_6_master[255][2], 7);
}

TEST_F(StoreTest, ClearedStoreGivesABlackFrameTrailerIncluded) {
    open_background();
    _load_background();
    _clear_xms();
    _flush_virtual(0x33);
    _send_xms_virtual();
    EXPECT_TRUE(lit().empty());
    const uint8_t* all = pc::xms_block(_xms_h, 0, 256012);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(Bytes(all, all + 256012), Bytes(256012, 0));
}

TEST_F(StoreTest, ShortBackgroundRecordGoesUnnoticed) {
    Bytes f(768 + 1000, 9);
    write("bg.vo", f);
    _big_h = _reset("bg.vo");
    _cptr = 0;
    _load_background();
    EXPECT_EQ(backend.console, "success\n");
}

TEST_F(StoreTest, GetsecReadsTheSecondsOfTheClock) {
    backend.clock += (3600 * 5 + 60 * 7 + 37) * 1000000LL + 990000;
    EXPECT_EQ(getsec(), 37);
    backend.clock += 23 * 1000000LL;
    EXPECT_EQ(getsec(), 0);
}

// The call (1-based) on which a fresh wait of t first returns 1 at the given frame rate.
int first_fire(int (*wait)(int), int t) {
    for (int call = 1; call < 100000; ++call)
        if (wait(t)) return call;
    return -1;
}

TEST_F(StoreTest, WaitsCountFramesFromTheFrameRate) {
    struct Case {
        int fps, t, call;
    };
    const Case cases[] = {{80, 100, 102}, {40, 100, 52}, {80, 0, 2},     {0, 300, 2},
                          {80, 1, 3},     {60, 5, 5},    {80, 180, 182}, {80, -5, 1}};
    for (int (*wait)(int) : {_wait, _wait2, _wait3, _wait_text, _wait_done}) {
        for (const Case& c : cases) {
            reset_store();
            fps = c.fps;
            EXPECT_EQ(first_fire(wait, c.t), c.call) << c.fps << " " << c.t;
            // And then every limit + 2 calls.
            EXPECT_EQ(first_fire(wait, c.t), c.call) << c.fps << " " << c.t;
        }
    }
}

TEST_F(StoreTest, EachWaitHasOneCounterSharedByItsCallers) {
    fps = 80;
    // Two callers of _wait in the same frame: the counter moves twice a frame.
    int frame = 0;
    for (frame = 1; frame < 100; ++frame) {
        const int a = _wait(10);
        const int b = _wait(10);
        if (a || b) break;
    }
    EXPECT_EQ(frame, 6); // the 12th call
    // The other functions kept their own counts.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(_wait2(10), 0);
    EXPECT_EQ(_wait2(10), 1);
    // A change of fps in the middle of a wait changes its length.
    reset_store();
    for (int i = 0; i < 30; ++i) EXPECT_EQ(_wait3(100), 0);
    fps = 20; // limit 25: the counter is already past it
    EXPECT_EQ(_wait3(100), 1);
}

} // namespace
} // namespace zv::test
