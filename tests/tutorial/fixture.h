// A machine with the video mode set, the XMS driver and the work buffers in place, and a small
// catalogue of plain rectangles standing in for the pictures: every picture is one colour of
// its own (60 + its catalogue index), the tutorial index entries 185, so that what a page draws
// can be found on the virtual screen by colour. The palettes are distinct ramps, so fades can be
// read back from the colour table. No data file is read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "buffers.h"
#include "grafik.h"
#include "mouse.h"
#include "myobj.h"
#include "platform/pc.h"
#include "xms.h"
#include "zelvora/app.h"
#include "zelvora/buttons.h"
#include "zelvora/main.h"
#include "zelvora/tutorial.h"

namespace zv::test {

struct Rect {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    int n = 0; // pixels found
    bool empty() const { return n == 0; }
};

class TutorialTest : public ::testing::Test {
  protected:
    static constexpr uint8_t kIndexColour = 185;

    static uint8_t colour_of(unsigned int img) { return static_cast<uint8_t>(60 + img); }

    void SetUp() override {
        pc::config() = pc::Config{};
        reset_all();
        ASSERT_EQ(_xms_detect(), 1);
        ASSERT_EQ(_init_buffers(), 1);
        ASSERT_EQ(_init_640x400(), 0);
        fps = 80; // every wait of t then fires on its (t + 2)-th call
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<uint8_t>(1 + i % 63);
            for (int k = 0; k < 3; ++k) {
                _master[i][k] = v;
                _sec_master[i][k] = static_cast<uint8_t>(63 - i % 63);
                _3_master[i][k] = static_cast<uint8_t>(1 + (i + 7) % 63);
                _4_master[i][k] = static_cast<uint8_t>(1 + (i + 23) % 63);
            }
        }
        for (unsigned int i = 0; i < 53; ++i) make_picture(i, 10, 10, colour_of(i));
        const unsigned int entries[9] = {_img_hsgn, _img_kmg, _img_pg, _img_tkg, _img_graf,
                                         _img_hl,   _img_lg,  _img_gs, _img_hk};
        for (int i = 0; i < 9; ++i) make_picture(entries[i], 160 + 2 * i, 20, kIndexColour);
        make_picture(_img_kezelvoraan, 140, 30, colour_of(_img_kezelvoraan));
        make_picture(_img_main_off, 90, 20, colour_of(_img_main_off));
        make_picture(_img_main_on, 90, 20, colour_of(_img_main_on));
        make_picture(_img_back_off, 40, 20, colour_of(_img_back_off));
        make_picture(_img_back_on, 40, 20, colour_of(_img_back_on));
        make_picture(_img_next_off, 40, 20, colour_of(_img_next_off));
        make_picture(_img_next_on, 40, 20, colour_of(_img_next_on));
        make_picture(_img_moon, 41, 41, colour_of(_img_moon));
        make_picture(_img_asteroid, 21, 21, colour_of(_img_asteroid));
        make_picture(_img_surface, 440, 60, colour_of(_img_surface));
        make_picture(_img_rock, 20, 20, colour_of(_img_rock));
        make_picture(_img_earth, 120, 110, colour_of(_img_earth));
        make_picture(_img_sun, 60, 60, colour_of(_img_sun));
        make_picture(_img_rock2, 16, 16, colour_of(_img_rock2));
        make_picture(_img_table, 300, 150, colour_of(_img_table));
        make_picture(_img_kepler, 200, 80, colour_of(_img_kepler));
        _mx = 0;
        _my = 0;
        _mb = 0;
    }

    void TearDown() override {
        pc::config() = pc::Config{};
        reset_all();
    }

    // Catalogue entry `img`: a w x h rectangle of colour c in a bank of its own.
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

    static uint8_t vpixel(int x, int y) {
        const uint32_t l = 640u * uint32_t(y) + uint32_t(x);
        return static_cast<uint8_t>(_bk[l >> 16].bk[l & 0xFFFF]);
    }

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

    static bool any_button(unsigned int off, unsigned int on) {
        return !find_img(off).empty() || !find_img(on).empty();
    }
    static bool next_shown() { return any_button(_img_next_off, _img_next_on); }
    static bool back_shown() { return any_button(_img_back_off, _img_back_on); }
    static bool main_shown() { return any_button(_img_main_off, _img_main_on); }

    // One frame of the tutorial as the frame loop runs it, minus the return to the menu (which
    // reloads the archive): a fresh black screen, the tutorial, then the page change.
    static void frame() {
        _flush_virtual(0);
        _goto_tutorial();
        if (_switching) _switching_to_page();
    }

    // Frames until pred holds (after the frame); false when it never did within `limit`.
    template <class P> static bool frames_until(P pred, int limit = 5000) {
        for (int i = 0; i < limit; ++i) {
            frame();
            if (pred()) return true;
        }
        return false;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Runs the title card to its end without showing any page: the end page (which leaves
    // _mytutorial alone) stands in for the dispatch and tells by clearing `first` that the
    // card is over. Then the page state is put back as a page switch leaves it.
    static void skip_title() {
        const int keep = _mytutorial;
        const int page = _inpage;
        _tutorial = 1;
        _myblend = 0;
        _mytutorial = 10;
        _inpage = 10;
        _clear_myk();
        for (int i = 0; i < 2000 && first; ++i) frame();
        ASSERT_EQ(first, 0) << "the title card never ended";
        _mytutorial = keep;
        _inpage = page;
        _mypageblend = 0;
        _clear_myk();
        _reset_gtext = 1;
    }

    // Page n shown with `furthest` the furthest page read so far, title card over.
    static void open_page(int n, int furthest) {
        skip_title();
        _mytutorial = furthest;
        _inpage = n;
    }
};

} // namespace zv::test
