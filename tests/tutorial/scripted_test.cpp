// The tutorial run as a learner would use it: the program headless with an input script, checked
// on the frames and the colour table it shows.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "fonts.h"
#include "session.h"
#include "support/archive.h"

namespace zv::test {
namespace {

// The index entries (the first, widest one spans 147..493 from row 70).
bool index_shown(const Pcx& p) {
    return content(p, 200, 70, 440, 84) > 0;
}
// Title of the index at (250, 10), 158 x 23, and the rows its scatter reaches.
constexpr int kTitle[4] = {240, 0, 420, 60};

// Page entry spots on the index: entry i spans rows 70 + 30 i .. 84 + 30 i around x 320.
int entry_y(int i) {
    return index_entry(i + 1).y;
}

// Runs a session and reads back its snapshots.
struct Frames {
    RunResult run;
    std::map<std::string, Pcx> snaps;
    const Pcx& operator[](const std::string& n) const { return snaps.at(n); }
};

Frames run(const Session& s, const std::vector<std::string>& names) {
    // TUTORIAL_SCRIPTS=dir keeps each test's input script there, to replay it by hand.
    if (const char* dir = std::getenv("TUTORIAL_SCRIPTS")) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::ofstream(std::string(dir) + "/" + info->name() + ".txt") << s.text() << "wait 1\n";
    }
    Frames f{run_session(s), {}};
    EXPECT_EQ(f.run.exit_code, 0) << f.run.err;
    for (const std::string& n : names) {
        f.snaps[n] = read_pcx(f.run.dir.file(n + ".pcx"));
        EXPECT_TRUE(f.snaps[n].ok) << n;
    }
    return f;
}

// The first row in which colour c shows inside the rectangle, -1 when it does not.
int top_row(const Pcx& p, uint8_t c, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (p.at(x, y) == c) return y;
    return -1;
}

// The first row of the 5x5 font that has a dot in any character of s.
int font_top(const char* s) {
    int best = 5;
    for (; *s; ++s)
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                if (_5x5font[static_cast<unsigned char>(*s) * 25 + r * 5 + c] && r < best) best = r;
    return best;
}

// The archive's stored palettes (support/archive.h): 1 _sec_master, 2 _3_master.
std::array<uint8_t, 768> stored_palette(int which) {
    return archive_palette(which);
}

// Entries lo..hi of the snapshot's colour table (8-bit, 4 times the table) match palette `pal`.
void expect_palette(const Pcx& p, const std::array<uint8_t, 768>& pal, int lo, int hi,
                    const char* what) {
    for (int i = lo; i <= hi; ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(p.palette[size_t(i)][size_t(k)], 4 * pal[size_t(3 * i + k)])
                << what << ": entry " << i;
}

TEST(TutorialSession, FirstVisitGoesToPageOneAndLaterVisitsOpenOnTheIndex) {
    Session s = Session::at_menu();
    const int p = s.enter_tutorial();
    s.at(p - 200);
    s.snap("card");
    s.at(p + 30);
    s.snap("first");
    s.leave_to_menu();
    const int q = s.enter_tutorial();
    s.at(q + 100);
    s.snap("second");
    const Frames f = run(s, {"card", "first", "second"});

    // The title card has no buttons.
    EXPECT_FALSE(main_shown(f["card"]));
    EXPECT_GT(content(f["card"], 250, 188, 407, 210), 0) << "the title card at (250, 188)";

    EXPECT_FALSE(index_shown(f["first"])) << "the first visit skips the index";
    EXPECT_GT(content(f["first"], 290, 170, 349, 229), 0) << "page 1's body at the centre";
    EXPECT_TRUE(main_shown(f["first"]));
    EXPECT_FALSE(back_shown(f["first"])) << "page 1 has no back button";
    EXPECT_FALSE(next_shown(f["first"])) << "not before the last caption on a first visit";

    EXPECT_TRUE(index_shown(f["second"]));
    EXPECT_TRUE(main_shown(f["second"]));
    EXPECT_FALSE(back_shown(f["second"]));
    // The index fades in entries 0..64 and 176..191 of _sec_master.
    const auto sec = stored_palette(1);
    expect_palette(f["second"], sec, 0, 64, "index");
    expect_palette(f["second"], sec, 176, 191, "index");
}

TEST(TutorialSession, NextButtonAfterTheLastCaptionOrAtOnceOnceAheadAndNoBackOnPageOne) {
    Session s = Session::at_menu();
    const int p = s.enter_tutorial();
    s.at(p + 2400); // during the fifth caption
    s.snap("p1_caption5");
    s.at(p + 2800); // all five captions done
    s.snap("p1_done");
    s.click(kNextX, kNextY);
    const int p2 = s.frame() + 65;
    s.at(p2 + 40);
    s.snap("p2");
    s.click(kBackX, kBackY);
    s.at(s.frame() + 65 + 5);
    s.snap("p1_again");
    const Frames f = run(s, {"p1_caption5", "p1_done", "p2", "p1_again"});

    EXPECT_FALSE(next_shown(f["p1_caption5"]));
    EXPECT_TRUE(next_shown(f["p1_done"]));
    EXPECT_FALSE(back_shown(f["p1_done"]));
    EXPECT_TRUE(back_shown(f["p2"]));
    EXPECT_FALSE(next_shown(f["p2"])) << "page 2 read for the first time";
    EXPECT_TRUE(next_shown(f["p1_again"])) << "page 2 was opened: page 1's next at once";
    EXPECT_FALSE(back_shown(f["p1_again"]));
    EXPECT_GT(content(f["p1_again"], 290, 170, 349, 229), 0) << "back on page 1";
}

// Page 1's pictures, told apart from its lines, labels and ring (colours 176..191) and the
// starfield: the mean position of the picture pixels inside the window, (-1, -1) when none.
std::pair<double, double> pictures_centre(const Pcx& p, int x0, int y0, int x1, int y1,
                                          int skip_cx = -1000, int skip_r = 0) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t c = p.at(x, y);
            if (c == 0 || star(c) || (c >= 176 && c <= 191)) continue;
            if (std::hypot(x - skip_cx, y - 200) <= skip_r) continue;
            if (x >= kParkX - 2 && y >= kParkY - 2 && y <= kParkY + 30) continue;
            sx += x;
            sy += y;
            ++n;
        }
    if (n == 0) return {-1, -1};
    return {sx / n, sy / n};
}

TEST(TutorialSession, PageOneSpiralsFromTwoFiftyToOneFiftyAndDriftsToFourHundred) {
    Session s = Session::at_menu();
    const int p = s.enter_tutorial();
    s.at(p + 30);
    s.snap("start");
    s.at(p + 700); // caption 1 done a little over a hundred frames ago
    s.snap("spiral");
    s.at(p + 2400); // captions 1 to 4 done
    s.snap("settled");
    const Frames f = run(s, {"start", "spiral", "settled"});

    // The body (60 x 60) at the centre: its middle rows tell where the diagram stands.
    EXPECT_NEAR(pictures_centre(f["start"], 250, 190, 390, 210).first, 320, 1.0);
    EXPECT_NEAR(pictures_centre(f["settled"], 330, 190, 470, 210).first, 400, 1.0);

    // The second body, away from the first and from the force equation at (40, 90).
    auto body = [](const Pcx& shot, int cx) {
        const auto a = pictures_centre(shot, 240, 35, 639, 369, cx, 45); // above the buttons
        return a.first < 0 ? -1.0 : std::hypot(a.first - cx, a.second - 200);
    };
    const double r_spiral = body(f["spiral"], 320);
    EXPECT_GT(r_spiral, 215);
    EXPECT_LT(r_spiral, 250);
    EXPECT_NEAR(body(f["settled"], 400), 150, 3);
}

TEST(TutorialSession, MainButtonDoesNothingDuringAPageSwitch) {
    Session s = Session::at_menu();
    s.snap("menu");
    const int p = s.enter_tutorial();
    s.at(p + 2800);
    s.click(kNextX, kNextY);
    s.wait(10);
    s.click(kMainX, kMainY); // the page is fading out: too late to leave
    s.wait(20);
    s.click(kMainX, kMainY);
    s.wait(200);
    s.snap("after");
    const Frames f = run(s, {"menu", "after"});
    // The menu's item panel is full of pictures; page 2 leaves that part of the screen empty.
    EXPECT_GT(content(f["menu"], 40, 110, 260, 300), 1000);
    EXPECT_EQ(content(f["after"], 40, 110, 260, 300), 0) << "still in the tutorial";
    EXPECT_TRUE(back_shown(f["after"])) << "on page 2";
}

TEST(TutorialSession, IndexTitleAssemblesAgainOnlyWhenLeftFromTheIndex) {
    Session s = Session::at_menu();
    s.at(s.enter_tutorial() + 30);
    s.leave_to_menu(); // from page 1
    const int v2 = s.enter_tutorial();
    s.at(v2 + 10);
    s.snap("v2_assembling");
    s.at(v2 + 150);
    s.snap("v2_whole");
    s.leave_to_menu(); // from the index
    const int v3 = s.enter_tutorial();
    s.at(v3 + 10);
    s.snap("v3_assembling");
    s.click(320, entry_y(6)); // page 7, while the title is still assembling
    s.at(v3 + 150);
    s.snap("v3_page7");
    s.leave_to_menu(); // from page 7
    const int v4 = s.enter_tutorial();
    s.at(v4 + 3);
    s.snap("v4_index");
    const Frames f = run(s, {"v2_assembling", "v2_whole", "v3_assembling", "v3_page7", "v4_index"});

    const auto& t = kTitle;
    EXPECT_GT(differ(f["v2_assembling"], f["v2_whole"], t[0], t[1], t[2], t[3]), 50);
    EXPECT_GT(content(f["v2_whole"], 250, 10, 407, 32), 500) << "the title at (250, 10)";
    EXPECT_GT(differ(f["v3_assembling"], f["v2_whole"], t[0], t[1], t[2], t[3]), 50)
        << "left from the index: the title assembles again";
    EXPECT_EQ(differ(f["v4_index"], f["v2_whole"], t[0], t[1], t[2], t[3]), 0)
        << "left from a page: the title is whole at once";

    // The click during the assembling was taken: page 7 shows (nothing but its first caption
    // before caption 2, a back button and no next button on a first reading).
    EXPECT_FALSE(index_shown(f["v3_page7"]));
    EXPECT_EQ(content(f["v3_page7"], 0, 40, 639, 370), 0);
    EXPECT_GT(content(f["v3_page7"], 0, 5, 639, 30), 0) << "its caption";
    EXPECT_TRUE(back_shown(f["v3_page7"]));
    EXPECT_FALSE(next_shown(f["v3_page7"]));
}

TEST(TutorialSession, PageTwoGroundStopsAt340AndTheBodyAt362) {
    Session s = Session::at_menu();
    const int p = s.open_page(2);
    s.at(p + 700);
    s.snap("rising");
    s.at(p + 2000);
    s.snap("rest");
    s.at(p + 2600);
    s.snap("later");
    const Frames f = run(s, {"rising", "rest", "later"});

    const int t_ground = font_top("M1: jasad");
    const int t_body = font_top("m2: jasad lain");
    // "M1: jasad" stands on the ground's top edge at x 100, "m2: jasad lain" 20 right and 5
    // below the body's corner at x 272.
    const int ground_rising = top_row(f["rising"], 190, 100, 330, 160, 399);
    EXPECT_GT(ground_rising, 340 + t_ground) << "still rising at page frame 700";
    for (const char* n : {"rest", "later"}) {
        EXPECT_EQ(top_row(f[n], 190, 100, 330, 160, 399), 340 + t_ground) << n;
        EXPECT_EQ(top_row(f[n], 190, 292, 200, 380, 399), 362 + 5 + t_body) << n;
    }
    // Page 2 fades in entries 0..111 and 176..191 of _3_master.
    const auto third = stored_palette(2);
    expect_palette(f["rest"], third, 0, 111, "page 2");
    expect_palette(f["rest"], third, 176, 191, "page 2");
}

// Page 8's satellite angle in degrees, from its radius line: the ink pixels 60 to 85 pixels
// from the orbit's centre (320, 200) lie on the line and nowhere else.
double satellite_angle(const Pcx& p) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 100; y <= 300; ++y)
        for (int x = 220; x <= 420; ++x) {
            const double d = std::hypot(x - 320, y - 200);
            if (d >= 60 && d <= 85 && p.at(x, y) == 190) {
                sx += x - 320;
                sy += y - 200;
                ++n;
            }
        }
    if (n == 0) return -999;
    double a = std::atan2(sy, sx) * 180 / M_PI;
    if (a < -1) a += 360;
    return a;
}

std::string frame_name(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "f%d", i);
    return b;
}

TEST(TutorialSession, PageEightSatelliteStepsEveryOtherFrameAtMostAndRestartsAtZero) {
    Session s = Session::at_menu();
    const int p = s.open_page(8);
    s.at(p + 1);
    s.snap("f1");
    constexpr int kFrom = 5, kTo = 30;
    for (int i = kFrom; i <= kTo; ++i) {
        s.at(p + i);
        s.snap(frame_name(i));
    }
    s.at(p + 60);
    s.snap("leaving");
    s.click(kBackX, kBackY); // to page 7, which then has its next button at once
    s.wait(65 + 40);
    s.click(kNextX, kNextY);
    const int r = s.frame() + 65;
    s.at(r + 4);
    s.snap("revisit");
    std::vector<std::string> names = {"f1", "leaving", "revisit"};
    for (int i = kFrom; i <= kTo; ++i) names.push_back(frame_name(i));
    const Frames f = run(s, names);

    EXPECT_NEAR(satellite_angle(f["f1"]), 0, 1.5) << "the satellite starts at the right";
    int steps = 0;
    bool moved_before = false;
    for (int i = kFrom; i < kTo; ++i) {
        const bool moved = differ(f[frame_name(i)], f[frame_name(i + 1)], 150, 40, 500, 360) > 0;
        EXPECT_FALSE(moved && moved_before) << "moved on two frames in a row at " << i + 1;
        moved_before = moved;
        steps += moved;
    }
    EXPECT_GE(steps, 4) << "one degree every fourth frame at 80 frames per second";
    EXPECT_LE(steps, (kTo - kFrom + 1) / 2);
    EXPECT_GT(satellite_angle(f["leaving"]), 15);
    const double back = satellite_angle(f["revisit"]);
    EXPECT_GE(back, -1.5);
    EXPECT_LE(back, 3.5) << "a revisit restarts the satellite at angle 0";
}

TEST(TutorialSession, PageNineShowsTheLawBeforeTheTable) {
    Session s = Session::at_menu();
    const int p = s.open_page(9);
    s.at(p + 30);
    s.snap("law");
    s.at(p + 800);
    s.snap("table");
    const Frames f = run(s, {"law", "table"});
    // Law: 212 x 100 at (250, 75); table: 380 x 170 at (250, 180).
    EXPECT_GT(content(f["law"], 250, 75, 461, 174), 500);
    EXPECT_EQ(content(f["law"], 250, 180, 629, 349), 0);
    EXPECT_GT(content(f["table"], 250, 180, 629, 349), 500);
    EXPECT_EQ(differ(f["law"], f["table"], 250, 75, 461, 174), 0) << "the law stays as it was";
    EXPECT_FALSE(next_shown(f["law"]));
    EXPECT_TRUE(back_shown(f["law"]));
}

TEST(TutorialSession, EndPageKeepsOnlyTheMainButtonOnceItsLineHasFaded) {
    Session s = Session::at_menu();
    const int p = s.open_page(9);
    s.at(p + 1300); // both captions of page 9 done
    s.snap("p9_done");
    s.click(kNextX, kNextY);
    const int e = s.frame() + 65;
    s.at(e + 100);
    s.snap("typing");
    s.at(e + 1700);
    s.snap("faded");
    const Frames f = run(s, {"p9_done", "typing", "faded"});

    EXPECT_TRUE(next_shown(f["p9_done"]));
    EXPECT_GT(content(f["typing"], 0, 5, 639, 30), 0) << "the closing line at the top left";
    EXPECT_FALSE(next_shown(f["typing"]));
    EXPECT_FALSE(back_shown(f["typing"]));
    EXPECT_TRUE(main_shown(f["faded"]));
    EXPECT_EQ(content(f["faded"], 0, 0, 639, 376), 0);
    EXPECT_EQ(content(f["faded"], 0, 377, 540, 399), 0);
    EXPECT_EQ(content(f["faded"], 593, 377, 639, 399), 0);
    // The line's colours are back at full strength once it has faded.
    const auto sec = stored_palette(1);
    expect_palette(f["faded"], sec, 208, 239, "end page");
}

TEST(TutorialSession, IndexEntriesStandCentredOnRowsThirtyApart) {
    // Entry i is its picture with its left edge at 320 - (width >> 1) and its top at
    // 70 + 30 i; an entry away from the pointer is drawn three colours down, held within
    // 176..191.
    Session s = Session::at_menu();
    s.at(s.enter_tutorial() + 30);
    s.leave_to_menu();
    const int v = s.enter_tutorial();
    s.at(v + 120); // the title assembled, every entry settled
    s.snap("index");
    const Frames f = run(s, {"index"});
    const auto pictures = archive_pictures();
    ASSERT_EQ(pictures.size(), 53u);
    for (int i = 0; i < 9; ++i) {
        const Pcx& pic = pictures[size_t(20 + i)]; // archive positions 21 to 29, page order
        ASSERT_TRUE(pic.ok) << "entry " << i;
        const int x0 = 320 - (pic.width >> 1), y0 = 70 + 30 * i;
        int opaque = 0, wrong = 0;
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                const int c = pic.at(x, y);
                if (c == 0) continue;
                ++opaque;
                const int want = std::clamp((c - 3) & 255, 176, 191);
                wrong += f["index"].at(x0 + x, y0 + y) != want;
            }
        EXPECT_GT(opaque, 100) << "entry " << i;
        EXPECT_EQ(wrong, 0) << "entry " << i << " is not at (" << x0 << ", " << y0 << ")";
    }
}

TEST(TutorialSession, EndPageHoldsItsLineTwelveAndAHalfSeconds) {
    // The closing line, once typed, stays whole at full colour until its hold of 1000/80 s
    // has passed: trunc(1000 x 80 / 80) = 1000 frames at 80 frames a second, from the first
    // frame that shows the whole line to the last before the fade; the fade's first frame
    // shows it at level 63 of _sec_master.
    constexpr int kHoldFrames = 1000 * 80 / 80;
    Session s = Session::at_menu();
    const int p = s.open_page(9);
    s.at(p + 1300); // both captions of page 9 done
    s.click(kNextX, kNextY);
    const int e = s.frame() + 65;
    constexpr int kShots = 1450; // typing, hold and the start of the fade
    for (int i = 0; i < kShots; ++i) {
        s.at(e + i);
        s.snap("e" + std::to_string(i));
    }
    const RunResult r = run_session(s);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    // Each frame's line (rows 0..39, starfield left out) and colours 208..239, as a key.
    std::vector<std::string> line(kShots), colours(kShots);
    for (int i = 0; i < kShots; ++i) {
        const Pcx f = read_pcx(r.dir.file("e" + std::to_string(i) + ".pcx"));
        ASSERT_TRUE(f.ok) << i;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 640; ++x)
                line[size_t(i)] += char(star(f.at(x, y)) ? 0 : f.at(x, y));
        for (int c = 208; c <= 239; ++c)
            for (int k = 0; k < 3; ++k) colours[size_t(i)] += char(f.palette[size_t(c)][size_t(k)]);
    }
    // Frame 700 is well inside the hold: the hold is the run of frames that look like it.
    const size_t mid = 700;
    const auto same = [&](size_t i) { return line[i] == line[mid] && colours[i] == colours[mid]; };
    size_t a = mid, b = mid;
    while (a > 0 && same(a - 1)) --a;
    while (b + 1 < size_t(kShots) && same(b + 1)) ++b;
    ASSERT_GT(a, 0u) << "the typing was not seen";
    ASSERT_LT(b + 1, size_t(kShots)) << "the fade was not seen";
    const Pcx held = read_pcx(r.dir.file("e" + std::to_string(mid) + ".pcx"));
    EXPECT_GT(content(held, 0, 0, 639, 39), 200) << "no line in the hold";
    EXPECT_EQ(int(b - a + 1), kHoldFrames);
    // The frame before shows the typing's last step, the frame after the first of the fade.
    EXPECT_NE(line[a - 1], line[mid]);
    const Pcx fade = read_pcx(r.dir.file("e" + std::to_string(b + 1) + ".pcx"));
    EXPECT_EQ(line[b + 1], line[mid]) << "the line is still drawn in the fade's first frame";
    EXPECT_TRUE(at_level(fade, archive_palette(1), 208, 239, 63));
}

} // namespace
} // namespace zv::test
