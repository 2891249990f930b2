// The formula sheet run end to end from the menu: the frames it shows from its first, its
// pictures' places, and the levels its fade-ins stop at.
#include "activities/scripted.h"

namespace {

using namespace zv::test::activities;

TEST_F(Activities, FormulaSheetCompleteFromItsFirstFrame) {
    std::string s = start_in(kRumusY, 55);
    for (int i = 0; i < 20; i++) s += "wait 1\n" + snap(numbered("f", i));
    s += "wait 100\n" + snap("final.pcx");
    const RunResult r = run_zelvora(kArgs, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx fin = frame(r, "final.pcx");

    // The frames handed over blank (the cleared screen presented at once, then the rest of that
    // frame with the pointer), then the sheet.
    auto blank = [](const Pcx& f) {
        int lit = 0;
        for (uint8_t c : f.pixels) lit += c != 0 && !zv::test::star_colour(c);
        return lit < 1000;
    };
    int sheet = -1;
    bool seen_blank = false;
    for (int i = 0; i < 20 && sheet < 0; i++) {
        const bool b = blank(frame(r, numbered("f", i)));
        if (seen_blank && !b) sheet = i;
        seen_blank |= b;
    }
    ASSERT_GE(sheet, 0);
    const Pcx first = frame(r, numbered("f", sheet));
    int differ = 0;
    for (size_t i = 0; i < first.pixels.size(); i++) {
        const uint8_t a = first.pixels[i], b = fin.pixels[i];
        if (!zv::test::star_colour(a) && !zv::test::star_colour(b) && a != b) differ++;
    }
    EXPECT_EQ(differ, 0);
    // Only its brightness rises: black at first, level 62 at the end.
    bool black = true, lit = false;
    for (int c = 0; c <= 192; c++)
        for (int k = 0; k < 3; k++) {
            black = black && first.palette[size_t(c)][size_t(k)] == 0;
            lit = lit || fin.palette[size_t(c)][size_t(k)] != 0;
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(lit);
    // Six pictures in their places.
    const int cells[6][2] = {{10, 10}, {220, 10}, {440, 10}, {10, 200}, {220, 200}, {440, 200}};
    for (const auto& c : cells) {
        int n = 0;
        for (int y = c[1]; y < c[1] + 150; y++)
            for (int x = c[0]; x < c[0] + 190; x++)
                n += fin.at(x, y) != 0 && !zv::test::star_colour(fin.at(x, y));
        EXPECT_GT(n, 500) << c[0] << "," << c[1];
    }
}

TEST_F(Activities, FormulaSheetPicturesStandAtTheirCorners) {
    // The six pictures drawn in order with their top-left corners at (10, 10), (220, 10),
    // (440, 10), (10, 200), (220, 200) and (440, 200): every opaque pixel of each, where no
    // later one covers it, shows in its place; the pointer waits in the bottom left corner.
    const RunResult r =
        run_zelvora(kArgs, start_in(kRumusY, 200) + "move 0 399\nwait 2\n" + snap("sheet.pcx"));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx f = frame(r, "sheet.pcx");
    const auto pictures = zv::test::archive_pictures();
    ASSERT_EQ(pictures.size(), 53u);
    // Archive positions 18 (force), 36 (escape velocity), 19 and 20 (potential energy and
    // potential), 38 (Kepler), 40 (orbit), in the order the sheet draws them.
    const struct {
        int position, x, y;
    } sheet[6] = {{18, 10, 10},  {19, 220, 10},  {20, 440, 10},
                  {36, 10, 200}, {38, 220, 200}, {40, 440, 200}};
    std::vector<int> want(640 * 400, -1);
    for (const auto& p : sheet) {
        const Pcx& pic = pictures[size_t(p.position - 1)];
        ASSERT_TRUE(pic.ok) << p.position;
        for (int y = 0; y < pic.height; y++)
            for (int x = 0; x < pic.width; x++)
                if (pic.at(x, y) && p.x + x < 640 && p.y + y < 400)
                    want[size_t((p.y + y) * 640 + p.x + x)] = pic.at(x, y);
    }
    const Pcx& pointer = pictures[9]; // archive position 10, drawn last at (0, 399)
    int compared = 0, wrong = 0;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++) {
            if (want[size_t(y * 640 + x)] < 0) continue;
            if (x < pointer.width && y >= 399) continue;
            compared++;
            wrong += f.at(x, y) != want[size_t(y * 640 + x)];
        }
    EXPECT_GT(compared, 6 * 500);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Activities, FadeInsStopAtTheirOwnLevels) {
    // The menu at start fades entries 0..192 and 208..255 of _master in to level 63; the
    // simulation and the formula sheet fade 0..192 and 208..239 of _sec_master, the quiz the
    // same of _4_master, in to level 62 (the last level applied is 62). Each stays there.
    const struct {
        const char* what;
        std::string to;
        int palette; // stored palette: 0 _master, 1 _sec_master, 3 _4_master
        int hi;      // last entry of the upper range
        int level;
    } cases[] = {
        {"menu", zv::test::Session::at_menu().text(), 0, 255, 63},
        {"simulation", start_in(kInteraktifY, 200), 1, 239, 62},
        {"quiz", start_in(kLatihanY, 200), 3, 239, 62},
        {"formula sheet", start_in(kRumusY, 200), 1, 239, 62},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run_zelvora(kArgs, c.to + snap("a.pcx") + "wait 300\n" + snap("b.pcx"));
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const auto pal = zv::test::archive_palette(c.palette);
        for (const char* name : {"a.pcx", "b.pcx"}) {
            const Pcx f = frame(r, name);
            EXPECT_TRUE(zv::test::at_level(f, pal, 0, 192, c.level)) << name;
            EXPECT_TRUE(zv::test::at_level(f, pal, 208, c.hi, c.level)) << name;
            EXPECT_FALSE(zv::test::at_level(f, pal, 0, 192, c.level + 1)) << name;
        }
    }
}

} // namespace
