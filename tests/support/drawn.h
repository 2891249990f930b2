// Text held to what the font routines draw: a copy of the words is drawn on an empty virtual
// screen and the pixels of the area it covers are compared with those the program's screen
// left there. Shared by both editions' golden tests: the captions of the tutorial's pages and
// the lines typed across the menu's sphere.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app.h"
#include "fonts.h"
#include "images.h"
#include "menu.h"
#include "support/fixture.h"
#include "support/golden_types.h"
#include "support/screen.h"

namespace zv::test {

// Pixels of a rectangle of the virtual screen (edges included), row by row.
inline std::vector<uint8_t> area(int x0, int y0, int x1, int y1) {
    std::vector<uint8_t> v;
    v.reserve(size_t(x1 - x0 + 1) * size_t(y1 - y0 + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) v.push_back(vpixel(x, y));
    return v;
}

// How many of the pixels are not background.
inline int lit(const std::vector<uint8_t>& v) {
    int n = 0;
    for (uint8_t c : v) n += c != 0;
    return n;
}

// A band of rows of the virtual screen, copied out.
struct Band {
    int y0 = 0, y1 = -1, x0 = 0, x1 = 639;
    std::vector<uint8_t> px;
    int lit() const { return zv::test::lit(px); }
    bool operator==(const Band& o) const = default;
    // Does the virtual screen show exactly this band now? (Stops at the first difference, as it
    // is asked on every frame.)
    bool shown() const {
        size_t i = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (vpixel(x, y) != px[i++]) return false;
        return true;
    }
};

inline Band band(int y0, int y1, int x0 = 0, int x1 = 639) {
    return Band{y0, y1, x0, x1, area(x0, y0, x1, y1)};
}

// The caption area at the top left: the glyphs stand from row 10 down. Below it the diagrams
// begin (page 4's outer circle reaches up to row 30).
constexpr int kCaptionTop = 0, kCaptionBottom = 29;

// A caption as the proportional font draws it at (10, 10) on an empty screen.
inline Band caption_as_drawn(std::string_view text) {
    _flush_virtual(0);
    const std::string s(text);
    _putstr(s.c_str(), 10, 10);
    return band(kCaptionTop, kCaptionBottom);
}

// Runs a page (or the end page) by `frame` from its first frame and requires each caption in
// turn to stand whole in the caption area on some frame, in the order given, then the caption
// area to stay free of caption colours (208..239) once the last has gone.
template <class F>
void expect_captions(F frame, const std::vector<std::string_view>& captions, const char* where) {
    for (size_t i = 0; i < captions.size(); ++i) {
        const Band want = caption_as_drawn(captions[i]);
        ASSERT_GT(want.lit(), 0) << "the font draws nothing";
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(want.px[size_t((kCaptionBottom - kCaptionTop) * 640 + x)], 0)
                << "the caption reaches below the area compared";
        bool seen = false;
        for (int f = 0; f < 3000 && !seen; ++f) {
            frame();
            seen = want.shown();
        }
        EXPECT_TRUE(seen) << where << ", caption " << i + 1 << " never shown as \"" << captions[i]
                          << "\"";
        if (!seen) return;
    }
    ASSERT_TRUE(frames_until(
        frame, [&] { return _myk[captions.size() - 1] != 0; }, 3000))
        << where << ": the last caption never ends";
    int stray = 0;
    for (int f = 0; f < 120; ++f) { // a further caption would begin typing at once
        frame();
        for (int y = kCaptionTop; y <= kCaptionBottom; ++y)
            for (int x = 0; x < 640; ++x) stray += vpixel(x, y) >= 208 && vpixel(x, y) <= 239;
    }
    EXPECT_EQ(stray, 0) << where << ": a caption after the last one";
}

// A line of the menu's text as the dot font types it: at row 110, centred on x 380, in colour
// 239.
inline Band menu_line_as_drawn(std::string_view text) {
    _flush_virtual(0);
    const std::string s(text);
    const int x0 = 380 - 6 * int(s.size()) / 2;
    _print(s.c_str(), int16_t(x0), 110, 239);
    return band(105, 119);
}

// Runs the menu's text effect frame by frame and requires the line on the screen in the frame
// the menu moves on to the next one (once it has been typed out and held) to be each line in
// turn; after the last line the first comes again.
inline void expect_menu_lines(const golden_types::MenuLines& lines) {
    std::vector<Band> want;
    for (std::string_view l : lines) want.push_back(menu_line_as_drawn(l));
    ASSERT_GT(want[0].lit(), 0);
    size_t done = 0;
    for (int f = 0; f < 60000 && done <= lines.size(); ++f) {
        const int before = _mysel;
        _flush_virtual(0);
        _environment_effect();
        if (_mysel == before) continue;
        const size_t i = done % lines.size();
        ASSERT_EQ(before, int(i)) << "lines out of order";
        EXPECT_TRUE(want[i].shown()) << "menu line " << i << " is not \"" << lines[i] << "\"";
        ++done;
    }
    EXPECT_EQ(done, lines.size() + 1) << "the menu did not type all its lines and start again";
}

} // namespace zv::test
