// The proportional font loaded from "fonts.dat" into work buffer 2, and the 5x5 dot font.
#include <functional>
#include <map>

#include "assets/assets_test.h"

namespace zv::test {
namespace {

// Covers two separate ways of putting text on the virtual screen. The proportional font needs a
// file: a test builds fonts.dat, `_init_fonts()` fills `_fonts` and `_buf2` from it or leaves a
// reason in `load_error()`, and then `_putchar` and `_putstr` draw. The dot font comes from the
// `_5x5font` table, so `_prchar` and `_print` are tested without loading anything. Results are
// read back as screen pixels, so the screen is flushed between drawings in one test, and
// `reset_images()` comes before another load in the same test.
class FontsTest : public AssetsTest {
  protected:
    // The lit pixels of the virtual screen.
    static std::vector<std::pair<int, int>> drawn() { return lit(); }

    // The dots of glyph c drawn at (0, 0), as five rows of "#" and ".".
    static std::vector<std::string> shape(unsigned char c) {
        // Dots left by the previous glyph would be read as part of this one, so the screen is
        // cleared to 0 before each drawing.
        _flush_virtual(0);
        _prchar(c, 0, 0, 9);
        std::vector<std::string> rows(5, ".....");
        // Only the 5x5 cell at the origin is read, so a dot drawn outside it would go unnoticed
        // here.
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 5; ++k)
                if (vpixel(k, r) == 9) rows[size_t(r)][size_t(k)] = '#';
        return rows;
    }
};

TEST_F(FontsTest, GlyphsLieOneAfterAnotherInBufferTwo) {
    // Six bytes instead of the default 3 x 5 = 15, with distinct values, so that a wrong offset or
    // a wrong copy shows up.
    Glyph b{2, 3, Bytes{1, 2, 3, 4, 5, 6}};
    write_fonts({{'b', b}});
    ASSERT_EQ(_init_fonts(), 1);
    // For this font `handle` is an offset into `_buf2`: "a" fills 0..14, "b" 15..20, and "c"
    // starts at 21. The full stop comes last of the 64 glyphs, after 61 default ones counted from
    // "c".
    EXPECT_EQ(_fonts['a'].handle, 0);
    EXPECT_EQ(_fonts['b'].handle, 15);
    EXPECT_EQ(_fonts['c'].handle, 21);
    EXPECT_EQ(_fonts['.'].handle, 21 + 61 * 15);
    EXPECT_EQ(_fonts['b'].sz, 6);
    EXPECT_EQ(Bytes(_buf2 + 15, _buf2 + 21), (Bytes{1, 2, 3, 4, 5, 6}));
    // A character without a glyph also has offset 0, the same as "a", so its width of 0 is what
    // tells the two apart.
    EXPECT_EQ(_fonts[':'].x, 0);
    EXPECT_EQ(_fonts[':'].handle, 0);
}

TEST_F(FontsTest, BaselineDrops) {
    write_fonts({{'g', Glyph{4, 7}}});
    ASSERT_EQ(_init_fonts(), 1);
    const std::pair<char, int> drops[] = {{'a', 0}, {'g', 4}, {'j', 4}, {'p', 3}, {'q', 3},
                                          {'y', 4}, {'s', 1}, {',', 4}, {'.', 0}, {'Z', 0}};
    // `locy` is the distance from the text position down to the glyph's top row. Glyphs are
    // bottom-aligned to 16 rows and then lowered by their drop: "a" gives 16 - 5 + 0 = 11, "g"
    // gives 16 - 7 + 4 = 13, and "p" gives 16 - 5 + 3 = 14.
    for (const auto& [ch, drop] : drops)
        EXPECT_EQ(_fonts[uint8_t(ch)].locy, 16 - _fonts[uint8_t(ch)].y + drop) << ch;
    EXPECT_EQ(_fonts[':'].locy, 16); // no glyph

    _putstr("g", 0, 100);
    // The pixels come row by row from the top, so the first and last entries give the glyph's
    // vertical extent, here rows 113 to 119.
    const auto px = drawn();
    ASSERT_FALSE(px.empty());
    EXPECT_EQ(px.front().second, 100 + 16 - 7 + 4); // top row
    EXPECT_EQ(px.back().second, 100 + 16 - 7 + 4 + 6);
}

TEST_F(FontsTest, ColourOffsetWrapsModulo256) {
    write_fonts({{'a', Glyph{1, 1, Bytes{250}}}});
    ASSERT_EQ(_init_fonts(), 1);
    // 250 + 10 = 260 wraps to 4, and below, 250 - 251 = -1 wraps to 255. The glyph is one row
    // high, so it lands on row 16 - 1 = 15.
    _putchar('a', 20, 0, 10);
    EXPECT_EQ(vpixel(20, 15), 4);
    _putchar('a', 30, 0, -251);
    EXPECT_EQ(vpixel(30, 15), 255);
}

TEST_F(FontsTest, PutstrAdvance) {
    // "a" is 3 wide, "b" 5 wide; ":" and "(" have no glyph; a space moves on 10.
    write_fonts({{'b', Glyph{5, 1}}});
    ASSERT_EQ(_init_fonts(), 1);
    // Each character moves on by its width plus 1, and one without a glyph counts as width 0. So
    // "a" takes x from 100 to 104, ":" to 105, "b" to 111, "(" to 112, and the space to 122, where
    // the second "a" starts.
    _putstr("a:b( a", 100, 0);
    auto row = [](int y) {
        std::vector<int> columns;
        for (const auto& [px, py] : drawn())
            if (py == y) columns.push_back(px);
        return columns;
    };
    // "a" stands on rows 11..15, "b" on row 15.
    EXPECT_EQ(row(11), (std::vector<int>{100, 101, 102, 122, 123, 124}));
    EXPECT_EQ(row(15), (std::vector<int>{100, 101, 102, 105, 106, 107, 108, 109, 122, 123, 124}));
    _flush_virtual(0);
    _putstr("", 0, 0);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(FontsTest, TextIsCutAtTheScreenEdges) {
    write_fonts();
    ASSERT_EQ(_init_fonts(), 1);
    _putstr("aa", 636, 386); // "a" covers rows 397..401 and the second one starts at 640
    std::vector<std::pair<int, int>> want;
    for (int y = 397; y <= 399; ++y)
        for (int x = 636; x <= 638; ++x) want.emplace_back(x, y);
    // Comparing the whole list also proves that nothing of the second "a" wraps round to the left
    // edge, and that rows 400 and 401 are dropped.
    EXPECT_EQ(drawn(), want);
}

TEST_F(FontsTest, GlyphsOf65535BytesFitOneMoreDoesNot) {
    // 63 glyphs of 1 byte and a full stop taking the rest.
    std::map<char, Glyph> g;
    for (const char* c = font_order(); *c; ++c) g[*c] = Glyph{1, 1};
    // 63 one-byte glyphs plus 65472 bytes make exactly 65535, the largest total accepted. The full
    // stop is stored last, so it starts at 63 and its end meets the limit; one more byte below
    // makes 65536 and the load fails.
    g['.'] = Glyph{65535 - 63, 1};
    write_fonts(g);
    EXPECT_EQ(_init_fonts(), 1);
    EXPECT_EQ(_fonts['.'].handle, 63);

    reset_images();
    g['.'] = Glyph{65536 - 63, 1};
    write_fonts(g);
    EXPECT_EQ(_init_fonts(), 0);
    EXPECT_NE(std::string(load_error()).find("65535"), std::string::npos) << load_error();
}

TEST_F(FontsTest, DamagedFontFilesAreRefused) {
    struct Case {
        const char* what;
        std::function<Bytes()> file;
        const char* reason;
    };
    // Puts the damaged record first and follows it with 63 good ones, so the file has its full 64
    // glyphs unless the damage itself upsets the reading.
    auto font_with = [](const Bytes& bad_first) {
        Bytes f = bad_first;
        for (int i = 1; i < 64; ++i) append(f, glyph_record(pcx_file(3, 5, solid(3, 5, 1))));
        return f;
    };
    const Case cases[] = {
        {"length below 128",
         [&] {
             return font_with(Bytes{100, 0});
         },
         "length of 100"},
        {"negative length",
         [&] {
             // The length is a signed 16-bit number, low byte first, so these bytes are 0x8000,
             // which reads as -32768 and not as 32768.
             return font_with(Bytes{0x00, 0x80});
         },
         "length of -32768"},
        {"too big", [&] { return font_with(glyph_record(pcx_file(256, 256, solid(256, 256, 1)))); },
         "more than 65535"},
        {"narrower scan line",
         [&] { return font_with(glyph_record(pcx_file(4, 2, solid(4, 2, 1), 2))); },
         "shorter than the width"},
        {"only 10 glyphs",
         [&] {
             Bytes f;
             // Sound records, but only 10 of the 64, so the fault shows only when the eleventh is
             // read.
             for (int i = 0; i < 10; ++i) append(f, glyph_record(pcx_file(3, 5, solid(3, 5, 1))));
             return f;
         },
         "ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_images();
        write("fonts.dat", c.file());
        EXPECT_EQ(_init_fonts(), 0);
        EXPECT_NE(std::string(load_error()).find("fonts.dat"), std::string::npos);
        // The reason is matched as well as the file name, so a file refused by some other check
        // than the intended one fails its case.
        EXPECT_NE(std::string(load_error()).find(c.reason), std::string::npos) << load_error();
    }
}

TEST_F(FontsTest, MissingFontFile) {
    EXPECT_EQ(_init_fonts(), 0);
    EXPECT_NE(std::string(load_error()).find("fonts.dat"), std::string::npos);
}

// --- The 5x5 dot font ------------------------------------------------------------------------

TEST_F(FontsTest, DotFontShapes) {
    using R = std::vector<std::string>;
    // Every glyph with dots apart from the lowercase letters and code 2.
    struct Shape {
        int code;
        R rows;
    };
    const Shape shapes[] = {
        {1, {".###.", "#.#.#", "#####", "#...#", ".###."}},
        {3, {".#.#.", "#####", "#####", ".###.", "..#.."}},
        {4, {"..#..", ".###.", "#####", ".###.", "..#.."}},
        {30, {".....", "..#..", ".###.", "#####", "....."}},
        {31, {".....", "#####", ".###.", "..#..", "....."}},
        {33, {".#...", ".#...", ".#...", ".....", ".#..."}},
        {34, {".#.#.", ".#.#.", ".....", ".....", "....."}},
        {37, {"#...#", "...#.", "..#..", ".#...", "#...#"}},
        {39, {".#...", "#....", ".....", ".....", "....."}},
        {40, {"...#.", "..#..", "..#..", "..#..", "...#."}},
        {41, {".#...", "..#..", "..#..", "..#..", ".#..."}},
        {42, {"#.#.#", ".###.", "#####", ".###.", "#.#.#"}},
        {43, {".....", "..#..", ".###.", "..#..", "....."}},
        {44, {".....", ".....", ".....", ".#...", "#...."}},
        {45, {".....", ".....", ".###.", ".....", "....."}},
        {46, {".....", ".....", ".....", ".##..", ".##.."}},
        {47, {"....#", "...#.", "..#..", ".#...", "#...."}},
        {48, {".###.", "#...#", "#...#", "#...#", ".###."}},
        {49, {"..#..", ".##..", "..#..", "..#..", ".###."}},
        {50, {".###.", "#...#", "..##.", ".#...", "#####"}},
        {51, {"#####", "...#.", "..#..", "...#.", "#####"}},
        {52, {"...#.", "..##.", ".#.#.", "#####", "...#."}},
        {53, {"#####", "#....", "####.", "....#", "####."}},
        {54, {".####", "#....", "####.", "#...#", ".###."}},
        {55, {"#####", "....#", "...#.", "..#..", "..#.."}},
        {56, {".###.", "#...#", ".###.", "#...#", ".###."}},
        {57, {".###.", "#...#", ".####", "...#.", "..#.."}},
        {58, {".##..", ".##..", ".....", ".##..", ".##.."}},
        {59, {".##..", ".##..", ".....", ".##..", "##..."}},
        {60, {"...#.", "..#..", ".#...", "..#..", "...#."}},
        {61, {".....", ".###.", ".....", ".###.", "....."}},
        {62, {".#...", "..#..", "...#.", "..#..", ".#..."}},
        {63, {".###.", "#...#", "..##.", ".....", "..#.."}},
        {65, {".###.", "#...#", "#####", "#...#", "#...#"}},
        {66, {"####.", "#...#", "####.", "#...#", "####."}},
        {67, {".###.", "#...#", "#....", "#...#", ".###."}},
        {68, {"####.", "#...#", "#...#", "#...#", "####."}},
        {69, {"#####", "#....", "###..", "#....", "#####"}},
        {70, {"#####", "#....", "###..", "#....", "#...."}},
        {71, {".###.", "#...#", "#....", "#...#", ".####"}},
        {72, {"#...#", "#...#", "#####", "#...#", "#...#"}},
        {73, {".###.", "..#..", "..#..", "..#..", ".###."}},
        {74, {"#####", "....#", "....#", "#...#", ".###."}},
        {75, {"#...#", "#..#.", "###..", "#..#.", "#...#"}},
        {76, {"#....", "#....", "#....", "#....", "#####"}},
        {77, {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
        {78, {"#...#", "##..#", "#.#.#", "#..##", "#...#"}},
        {79, {".###.", "#...#", "#...#", "#...#", ".###."}},
        {80, {"####.", "#...#", "####.", "#....", "#...."}},
        {81, {".###.", "#...#", "#...#", "#..##", ".####"}},
        {82, {"####.", "#...#", "####.", "#..#.", "#...#"}},
        {83, {".###.", "#....", ".###.", "....#", "####."}},
        {84, {"#####", "..#..", "..#..", "..#..", "..#.."}},
        {85, {"#...#", "#...#", "#...#", "#...#", ".###."}},
        {86, {"#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {87, {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
        {88, {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
        {89, {"#...#", ".#.#.", "..#..", "..#..", "..#.."}},
        {90, {"#####", "...#.", "..#..", ".#...", "#####"}},
        {91, {"..##.", "..#..", "..#..", "..#..", "..##."}},
        {92, {"#....", ".#...", "..#..", "...#.", "....#"}},
        {93, {".##..", "..#..", "..#..", "..#..", ".##.."}},
        {94, {"..#..", ".#.#.", "#...#", ".....", "....."}},
        {95, {".....", ".....", ".....", ".....", "#####"}},
        {96, {"...#.", "....#", ".....", ".....", "....."}},
        {126, {"..#.#", ".#.#.", ".....", ".....", "....."}},
    };
    std::map<int, R> want;
    for (const Shape& s : shapes) want[s.code] = s.rows;
    // Code 2 is expected to look exactly like code 1, and each lowercase letter like its capital,
    // which is why the table leaves them out.
    want[2] = want[1];
    for (int c = 'a'; c <= 'z'; ++c) want[c] = want[c - 'a' + 'A'];
    // 66 listed shapes, code 2 and 26 lowercase letters make 93. A code listed twice would
    // overwrite its entry and bring the total below that.
    ASSERT_EQ(want.size(), 93u);
    // All 256 codes are drawn, and those without an expected shape must leave the cell blank. The
    // counter is an int because an 8-bit one would wrap before reaching 256.
    for (int c = 0; c < 256; ++c) {
        const auto it = want.find(c);
        EXPECT_EQ(shape(uint8_t(c)), it == want.end() ? R(5, ".....") : it->second) << c;
    }
    // Counts glyphs in the table itself, where code c owns the 25 bytes from 25 * c. This catches
    // table entries that the drawn shapes alone might not reveal.
    int with_dots = 0;
    for (int c = 0; c < 256; ++c) {
        bool any = false;
        for (int i = 0; i < 25; ++i) any = any || _5x5font[25 * c + i] != 0;
        with_dots += any;
    }
    EXPECT_EQ(with_dots, 93);
}

TEST_F(FontsTest, PrintAdvancesSixPerCharacter) {
    _print("I@ i", 10, 20, 7);
    // "I" has its top row .###. : columns 1..3 of each cell.
    std::vector<int> top;
    for (const auto& [x, y] : drawn())
        if (y == 20) top.push_back(x);
    // Cells start at 10, 16, 22 and 28. "@" and the space draw nothing but still take a full cell,
    // unlike glyphless characters in `_putstr`, so "i" has its top row at 29..31, with the shape
    // of "I".
    EXPECT_EQ(top, (std::vector<int>{11, 12, 13, 29, 30, 31}));
    _flush_virtual(0);
    _print("B", 638, 397, 7); // cut at the right and bottom edges
    for (const auto& [x, y] : drawn()) EXPECT_TRUE(x <= 639 && y <= 399);
    // The loop above would also pass on an empty screen; this pixel, the top left dot of "B",
    // shows that the visible part was drawn.
    EXPECT_EQ(vpixel(638, 397), 7);
}

} // namespace
} // namespace zv::test
