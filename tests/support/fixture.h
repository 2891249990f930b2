// A machine ready for the screens to draw on, without any data file: the video mode set, the XMS
// driver and the work buffers in place, fps at 80 and the pointer at (0, 0) with no button held.
// Tests replace the pictures they need by plain rectangles of one colour each (make_picture), so
// that what was drawn where can be read back from the virtual screen, and read fades back from
// the colour table.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "app.h"
#include "buffers.h"
#include "grafik.h"
#include "main.h"
#include "mouse.h"
#include "myobj.h"
#include "pc.h"
#include "support/screen.h"
#include "xms.h"

namespace zv::test {

// The bounding box of the pixels of one colour.
struct Rect {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    int n = 0; // pixels found
    bool empty() const { return n == 0; }
    int height() const { return n ? y1 - y0 + 1 : 0; }
};

// Runs `frame` until `pred` holds after it; false when it never did within `limit` frames.
template <class F, class P> bool frames_until(F frame, P pred, int limit = 5000) {
    for (int i = 0; i < limit; ++i) {
        frame();
        if (pred()) return true;
    }
    return false;
}

class MachineTest : public ::testing::Test {
  protected:
    // The colour a stand-in picture is filled with unless a test chooses another.
    static uint8_t colour_of(unsigned int img) { return static_cast<uint8_t>(60 + img); }

    void SetUp() override {
        pc::config() = pc::Config{};
        reset_all();
        ASSERT_EQ(_xms_detect(), 1);
        ASSERT_EQ(_init_buffers(), 1);
        ASSERT_EQ(_init_640x400(), 0);
        fps = 80; // every wait of t then fires on its (t + 2)-th call
        _mx = 0;
        _my = 0;
        _mb = 0;
    }

    void TearDown() override {
        pc::config() = pc::Config{};
        reset_all();
    }

    // Catalogue entry `img`: a w x h rectangle of colour c in an XMS block of its own.
    static void make_picture(unsigned int img, int w, int h, uint8_t c) {
        _objitem& e = _objlist[img];
        if (e.handle) _xms_dealloc(e.handle);
        const uint32_t sz = uint32_t(w) * uint32_t(h);
        const uint16_t handle = _xms_alloc(sz);
        ASSERT_NE(handle, 0);
        uint8_t* p = pc::xms_block(handle, 0, sz);
        ASSERT_NE(p, nullptr);
        std::memset(p, c, sz);
        e.x = static_cast<int16_t>(w);
        e.y = static_cast<int16_t>(h);
        e.locy = 0;
        e.sz = static_cast<uint16_t>(sz);
        e.handle = handle;
        e.offset = 0;
    }
    static void make_picture(unsigned int img, int w, int h) {
        make_picture(img, w, h, colour_of(img));
    }

    static uint8_t vpixel(int x, int y) { return test::vpixel(x, y); }

    // Where colour c lies on the virtual screen, within the given window.
    static Rect find(uint8_t c, int x0 = 0, int y0 = 0, int x1 = 639, int y1 = 399) {
        Rect r;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (vpixel(x, y) == c) {
                    r.n++;
                    if (x < r.x0) r.x0 = x;
                    if (y < r.y0) r.y0 = y;
                    if (x > r.x1) r.x1 = x;
                    if (y > r.y1) r.y1 = y;
                }
        return r;
    }
    static Rect find_img(unsigned int img) { return find(colour_of(img)); }

    // Does the picture stand whole and undisturbed with its top-left corner at (x, y)?
    static bool plain_at(unsigned int img, int x, int y) {
        const Rect r = find_img(img);
        return r.n == _objlist[img].x * _objlist[img].y && r.x0 == x && r.y0 == y;
    }

    static void pointer(int x, int y, int b) {
        _mx = static_cast<int16_t>(x);
        _my = static_cast<int16_t>(y);
        _mb = static_cast<int16_t>(b);
    }

    // The colour table entry i as the card shows it.
    static std::array<uint8_t, 3> dac(int i) {
        std::array<uint8_t, 3> c{};
        _getpal(static_cast<unsigned char>(i), &c[0], &c[1], &c[2]);
        return c;
    }
    // Entry i of palette p blended to `level` (0 black, 64 the stored colours).
    static std::array<uint8_t, 3> scaled(const palette_t p, int i, int level) {
        std::array<uint8_t, 3> c{};
        for (int k = 0; k < 3; ++k) c[size_t(k)] = static_cast<uint8_t>(p[i][k] * level / 64);
        return c;
    }
};

} // namespace zv::test
