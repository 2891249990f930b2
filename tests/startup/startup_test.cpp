// Start-up, the two splash sequences, the frame loop's end and the shutdown, driven the way a
// learner drives the program: the headless runner with an input script, checked on the console
// lines, the exit code and the frames.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "buffers.h"
#include "grafik.h"
#include "images.h"
#include "main.h"
#include "pc.h"
#include "support/session.h"
#include "support/support.h"

namespace zv::test {
namespace {

// Reads the archive's picture entries the way the loader must: a 4-byte length, the 128-byte
// header, the rest of the file.
struct Entry {
    int width, height;
    std::string pcx; // the whole PCX file of the entry
};

std::vector<Entry> archive_entries(const std::string& archive, size_t* end = nullptr) {
    std::vector<Entry> v;
    size_t pos = 0;
    for (int i = 0; i < 53 && pos + 4 + 128 <= archive.size(); i++) {
        uint32_t n;
        std::memcpy(&n, archive.data() + pos, 4);
        const auto* h = reinterpret_cast<const uint8_t*>(archive.data() + pos + 4);
        const int x2 = h[8] | (h[9] << 8), y2 = h[10] | (h[11] << 8);
        v.push_back({x2 + 1, y2 + 1, archive.substr(pos + 4, n)});
        pos += 4 + n;
    }
    if (end) *end = pos;
    return v;
}

// The console text of a normal start-up up to the Enter prompt, computed from the archive: one
// dot per picture, the number of 64 KiB banks the pictures are packed into, and their bytes plus
// the 256012 of the screen store.
std::string normal_startup_text() {
    const std::string archive = read_file(std::string(ZV_DATA_DIR) + "/data.vo");
    const auto entries = archive_entries(archive);
    EXPECT_EQ(entries.size(), 53u);
    uint32_t fill = 0, sum = 0;
    int banks = 0;
    for (const Entry& e : entries) {
        const uint32_t sz = uint32_t(e.width * e.height) & 0xFFFF;
        if (fill == 0) banks++;
        if (!(fill + sz < 65532)) {
            fill = 0;
            banks++;
        }
        fill += sz;
        sum += sz;
    }
    return "_get_vesa_info()   : VESA 2.0\n"
           "_xms_detect()      : version 3.0\n"
           "_init_mouse()      : found\n"
           "_init_buffers()    : 131072 bytes\n"
           "_xms_alloc()       : 256012 bytes\n"
           "_load_myobj()      : " +
           std::string(53, '.') + "\n\n     * total xms bank used = " + std::to_string(banks) +
           " bank(s)\n     * total xms used      = " + std::to_string(sum + 256012) +
           " byte(s)\n\n"
           "_init_fonts()      : ok\n"
           "_load_background() : success\n"
           "_load_polygon()    : sphere\n";
}

const char* kPrompt = "\n--------[ tekan ENTER ]--------\n";

// Enter at the prompt, the two splash sequences (1 + 407 + 467 presents), the menu, Esc.
const std::string kEnterSplashesEsc =
    Session::at_menu().press("esc").wait(1).release("esc").wait(100).text();

TEST(Startup, NormalRunPrintsEveryStepAndEndsWithEsc) {
    const RunResult r = run_zelvora({}, kEnterSplashesEsc);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The mode line stays open while graphics runs; at exit it is ended for the shell's prompt.
    EXPECT_EQ(r.out, normal_startup_text() + kPrompt + "_init_640x400(): \n");
}

TEST(Startup, ForcedCompatibilityModeWithDashX) {
    // Any first argument starting with "-x" forces the 640x480 mode.
    for (const char* arg : {"-x", "-xyz"}) {
        const RunResult r = run_zelvora({arg}, kEnterSplashesEsc);
        EXPECT_EQ(r.exit_code, 0) << arg << r.err;
        EXPECT_EQ(r.out, normal_startup_text() + "\n * force compatibility mode (640x480 * \n" +
                             kPrompt + "_init_640x480(): \n")
            << arg;
    }
}

TEST(Startup, OldVesaBiosGetsTheRecommendationAnd640x480) {
    const RunResult r = run_zelvora({"--vesa", "1.2"}, kEnterSplashesEsc);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string expected = normal_startup_text();
    expected.replace(expected.find("VESA 2.0"), 8, "VESA 1.2");
    expected += "------------------------------------\n"
                "        VESA 2.0 recommended        \n"
                "------------------------------------\n";
    EXPECT_EQ(r.out, expected + kPrompt + "_init_640x480(): \n");
}

struct Failure {
    const char* name;
    std::vector<std::string> args;
    const char* last_line; // what the console ends with
};

void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.name;
}

class StartupFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(StartupFailure, PrintsTheStepsMessageAndEndsWith255) {
    const Failure& f = GetParam();
    const RunResult r = run_zelvora(f.args, "press enter\nwait 1\nrelease enter\nwait 10\n");
    EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
    // A message without its own line break is ended at exit, for the shell's prompt.
    std::string tail = f.last_line;
    if (tail.back() != '\n') tail += '\n';
    ASSERT_GE(r.out.size(), tail.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StartupFailure,
    ::testing::Values(
        Failure{"NoXms", {"--no-xms"}, "_xms_detect()      : XMS driver not installed!"},
        Failure{"NoMouse", {"--no-mouse"}, "_init_mouse()      : no mouse driver found!"},
        Failure{"NoFarHeapForBuffers",
                {"--far-heap-kb", "100"},
                "_init_buffers()    : not enough far heap!"},
        // 100 KiB of extended memory cannot hold the 251 KiB screen store: XMS error 0xA0.
        Failure{"TooLittleXms",
                {"--xms-kb", "100"},
                "_xms_alloc()       : allocation failed! code [160]"},
        // The screen store fits, the picture banks do not.
        Failure{"XmsTooSmallForPictures", {"--xms-kb", "300"}, "error!\n"},
        // The work buffers fit in 200 KiB, the 250 KiB virtual screen does not.
        Failure{"NoFarHeapForScreen",
                {"--far-heap-kb", "200"},
                "_init_640x400(): init 640x400 failed! possibly insufficient far heap."},
        Failure{"NoFarHeapForScreen480",
                {"-x", "--far-heap-kb", "200"},
                "_init_640x480(): init 640x480 failed! possibly insufficient far heap."}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A data folder with some of the three files missing.
TempDir data_without(const std::string& missing) {
    TempDir d;
    for (const char* f : {"data.vo", "fonts.dat", "sphere.dat"}) {
        if (missing == f) continue;
        std::filesystem::copy_file(std::string(ZV_DATA_DIR) + "/" + f, d.file(f));
    }
    return d;
}

TEST(Startup, MissingDataFilesStopStartUp) {
    const struct {
        const char* missing;
        const char* line;
    } cases[] = {
        {"data.vo", "_load_myobj()      : error!\n"},
        {"fonts.dat", "_init_fonts()      : error!\n"},
        {"sphere.dat", "_load_polygon()    : error!\n"},
    };
    for (const auto& c : cases) {
        const TempDir d = data_without(c.missing);
        const RunResult r = run_zelvora({"--data", d.path()}, "press enter\nwait 1\n");
        EXPECT_EQ(r.exit_code, 255) << c.missing << r.out;
        const std::string tail = c.line;
        ASSERT_GE(r.out.size(), tail.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << c.missing;
    }
}

TEST(Startup, ClosingTheWindowAtThePromptEndsCleanly) {
    const RunResult r = run_zelvora({}, "quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, normal_startup_text() + kPrompt);
}

TEST(Startup, ClosingTheWindowDuringTheSplashEndsCleanly) {
    const RunResult r = run_zelvora({}, "press enter\nwait 1\nrelease enter\nwait 50\nquit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(Startup, EscDuringTheSplashesHasNoEffect) {
    // Esc pressed and released during the logo; the loop still runs: a frame snapped after both
    // splash sequences shows the menu's colours faded in.
    const RunResult r = run_zelvora({}, "press enter\nwait 1\nrelease enter\n"
                                        "wait 20\npress esc\nwait 1\nrelease esc\n"
                                        "wait 960\nsnap loop.pcx\npress esc\nwait 2\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const Pcx snap = read_pcx(r.dir.file("loop.pcx"));
    ASSERT_TRUE(snap.ok);
    const std::string archive = read_file(std::string(ZV_DATA_DIR) + "/data.vo");
    const size_t master = archive.size() - 6 * 768;
    // By then the menu's fade-in has reached level 63 of the menu palette.
    for (int i = 0; i <= 192; i++)
        for (int c = 0; c < 3; c++) {
            const int stored = uint8_t(archive[master + 3 * i + c]);
            ASSERT_EQ(snap.palette[i][c], (stored * 63 / 64) * 4) << i;
        }
}

TEST(Startup, EscStillHeldWhenTheLoopStartsEndsItAfterItsFirstFrame) {
    // Esc goes down during the logo and stays down: the splash sequences play on to their last
    // frame (present 1 + 407 + 467), the loop presents one frame and the program ends.
    const RunResult r = run_zelvora({}, "press enter\nwait 1\nrelease enter\n"
                                        "wait 20\npress esc\nwait 854\nsnap last_splash.pcx\n"
                                        "wait 1\nwait 1\nsnap second_frame.pcx\nwait 100\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(read_pcx(r.dir.file("last_splash.pcx")).ok) << "the splashes reacted to Esc";
    EXPECT_FALSE(read_pcx(r.dir.file("second_frame.pcx")).ok) << "the loop ran a second frame";
}

// The palette stored for a screen, from the background record at the end of the archive:
// _master, _sec_master, _3_master, _4_master, _5_master, _6_master.
std::vector<uint8_t> stored_palette(const std::string& archive, int which) {
    const size_t at = archive.size() - size_t(6 - which) * 768;
    return std::vector<uint8_t>(archive.begin() + long(at), archive.begin() + long(at + 768));
}

// --no-intro: the same start-up lines, no prompt, no splashes: the frame loop from the first
// present after the mode switch. Its 70th frame is the menu, faded in, as the 70th frame of the
// loop after the splashes shows it, except where the sphere turns and the menu's line is typed
// (they go by the clock, which has run 12.5 seconds longer after the splashes) and the stars.
TEST(NoIntro, BeginsAtTheMenuWithoutEnter) {
    const std::string to_menu = "wait 1\nwait 70\nsnap menu.pcx\nquit\n";
    const RunResult r = run_zelvora({"--no-intro"}, to_menu);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, normal_startup_text() + "_init_640x400(): \n");
    const Pcx menu = read_pcx(r.dir.file("menu.pcx"));
    ASSERT_TRUE(menu.ok);

    // The menu's palette at the end of its fade-in: level 63 of the stored menu palette in the
    // two ranges the loop fades, the stored colours in between.
    const std::string archive = read_file(std::string(ZV_DATA_DIR) + "/data.vo");
    const auto master = stored_palette(archive, 0);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) {
            const int stored = master[size_t(3 * i + c)];
            const bool faded = i <= 192 || i >= 208;
            ASSERT_EQ(menu.palette[size_t(i)][size_t(c)], (faded ? stored * 63 / 64 : stored) * 4)
                << i;
        }

    const RunResult after =
        run_zelvora({}, Session::at_loop_start().text() + to_menu.substr(to_menu.find('\n') + 1));
    ASSERT_EQ(after.exit_code, 0) << after.err;
    const Pcx usual = read_pcx(after.dir.file("menu.pcx"));
    ASSERT_TRUE(usual.ok);
    EXPECT_TRUE(usual.palette == menu.palette);
    int same = 0, differ = 0;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++) {
            const uint8_t a = menu.at(x, y), b = usual.at(x, y);
            const bool sphere = x >= 290 && x < 470 && y >= 100 && y < 290;
            if (sphere || zv::test::star_colour(a) || zv::test::star_colour(b)) continue;
            (a == b ? same : differ)++;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(same, 200000);
}

TEST(NoIntro, WithoutItTheStartWaitsForEnter) {
    // The same script without --no-intro: the program waits at the prompt, presenting nothing,
    // so the script's first wait can never end.
    const RunResult r = run_zelvora({}, "wait 1\nwait 70\nsnap menu.pcx\nquit\n");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, normal_startup_text() + kPrompt);
    EXPECT_NE(r.err.find("waiting for input"), std::string::npos) << r.err;
    EXPECT_FALSE(read_pcx(r.dir.file("menu.pcx")).ok);
}

TEST(Splash, LogoFadesInCentredOnTheScreenCentre) {
    // The mode switch presents one frame; the logo's sequence then shows 101 frames of stars
    // before its fade-in, so present 1 + 101 + 32 is the 32nd fade-in frame: level 32.
    const RunResult r = run_zelvora({}, "press enter\nwait 1\nrelease enter\n"
                                        "wait 101\nsnap stars.pcx\nwait 32\nsnap level32.pcx\n"
                                        "wait 31\nsnap level63.pcx\nquit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string archive = read_file(std::string(ZV_DATA_DIR) + "/data.vo");
    const auto logo_palette = stored_palette(archive, 4);
    const auto master = stored_palette(archive, 0);

    const Pcx stars = read_pcx(r.dir.file("stars.pcx"));
    const Pcx l32 = read_pcx(r.dir.file("level32.pcx"));
    const Pcx l63 = read_pcx(r.dir.file("level63.pcx"));
    ASSERT_TRUE(stars.ok && l32.ok && l63.ok);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) {
            // Before the fade-in: the logo's range is still the menu palette set at the mode
            // switch.
            EXPECT_EQ(stars.palette[i][c], master[3 * i + c] * 4) << i;
            const int want32 = i <= 192 ? logo_palette[3 * i + c] * 32 / 64 : master[3 * i + c];
            EXPECT_EQ(l32.palette[i][c], want32 * 4) << i;
            const int want63 = i <= 192 ? logo_palette[3 * i + c] * 63 / 64 : master[3 * i + c];
            EXPECT_EQ(l63.palette[i][c], want63 * 4) << i;
        }

    // The logo (archive position 52) is drawn with its centre on (320, 200), colour 0 clear.
    const auto entries = archive_entries(archive);
    ASSERT_EQ(entries.size(), 53u);
    TempDir t;
    std::ofstream(t.file("logo.pcx"), std::ios::binary) << entries[51].pcx;
    const Pcx logo = read_pcx(t.file("logo.pcx"));
    ASSERT_TRUE(logo.ok);
    const int left = 320 - logo.width / 2, top = 200 - logo.height / 2;
    int drawn = 0;
    for (int y = 0; y < logo.height; y++)
        for (int x = 0; x < logo.width; x++) {
            const uint8_t c = logo.at(x, y);
            if (c == 0 || left + x < 0 || left + x > 639 || top + y < 0 || top + y > 399) continue;
            ASSERT_EQ(l32.at(left + x, top + y), c) << x << "," << y;
            drawn++;
        }
    EXPECT_GT(drawn, 100);
    // Before the fade-in only stars are drawn: colours 192..196 on black.
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++) {
            const uint8_t c = stars.at(x, y);
            ASSERT_TRUE(c == 0 || zv::test::star_colour(c)) << x << "," << y << " " << int(c);
        }
}

// The share of the picture's opaque pixels that frame f shows in place, the picture centred on
// (cx, cy).
double picture_share(const Pcx& f, const Pcx& pic, int cx, int cy) {
    const int left = cx - pic.width / 2, top = cy - pic.height / 2;
    int opaque = 0, shown = 0;
    for (int y = 0; y < pic.height; y++)
        for (int x = 0; x < pic.width; x++) {
            const uint8_t c = pic.at(x, y);
            if (c == 0 || left + x < 0 || left + x > 639 || top + y < 0 || top + y > 399) continue;
            opaque++;
            shown += f.at(left + x, top + y) == c;
        }
    return opaque ? double(shown) / opaque : 0;
}

// Archive entry i as a PCX picture.
Pcx archive_picture(const std::string& archive, size_t i) {
    const auto entries = archive_entries(archive);
    EXPECT_GT(entries.size(), i);
    if (entries.size() <= i) return {};
    TempDir t;
    std::ofstream(t.file("p.pcx"), std::ios::binary) << entries[i].pcx;
    return read_pcx(t.file("p.pcx"));
}

TEST(Splash, TheTwoSequencesLast407And467Frames) {
    // The logo's last frame (present 1 + 407) is black in its range, the logo still drawn; the
    // title's sequence then starts over with 161 frames of stars, its fade-in beginning at
    // present 1 + 407 + 162. Its last frame, present 1 + 407 + 467, still shows the title
    // picture; the next is the frame loop's first.
    const RunResult r = run_zelvora({}, "press enter\nwait 1\nrelease enter\n"
                                        "wait 407\nsnap end1.pcx\nwait 1\nsnap start2.pcx\n"
                                        "wait 160\nsnap before2.pcx\nwait 32\nsnap first2.pcx\n"
                                        "wait 274\nsnap end2.pcx\nwait 1\nsnap loop.pcx\n"
                                        "quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string archive = read_file(std::string(ZV_DATA_DIR) + "/data.vo");
    const auto title_palette = stored_palette(archive, 5);
    const Pcx end1 = read_pcx(r.dir.file("end1.pcx"));
    const Pcx start2 = read_pcx(r.dir.file("start2.pcx"));
    const Pcx before2 = read_pcx(r.dir.file("before2.pcx"));
    const Pcx first2 = read_pcx(r.dir.file("first2.pcx"));
    const Pcx end2 = read_pcx(r.dir.file("end2.pcx"));
    const Pcx loop = read_pcx(r.dir.file("loop.pcx"));
    ASSERT_TRUE(end1.ok && start2.ok && before2.ok && first2.ok && end2.ok && loop.ok);
    for (int i = 0; i <= 192; i++)
        for (int c = 0; c < 3; c++) {
            ASSERT_EQ(end1.palette[i][c], 0) << i;
            ASSERT_EQ(before2.palette[i][c], 0) << i;
            ASSERT_EQ(first2.palette[i][c], (title_palette[3 * i + c] * 32 / 64) * 4) << i;
            ASSERT_EQ(end2.palette[i][c], 0) << i;
        }
    const Pcx logo = archive_picture(archive, 51), title = archive_picture(archive, 52);
    ASSERT_TRUE(logo.ok && title.ok);
    EXPECT_GT(picture_share(end1, logo, 320, 200), 0.99);
    EXPECT_LT(picture_share(start2, logo, 320, 200), 0.5);
    // The title has the stars drawn over it.
    EXPECT_GT(picture_share(end2, title, 300, 200), 0.9);
    EXPECT_LT(picture_share(loop, title, 300, 200), 0.5);
}

TEST(Splash, CompatibilityModeShowsTheSameFramesOnRows40To439) {
    // The 480-line mode shows the 400 rows of the virtual screen 40 rows down; the runner reads
    // them back from there. Both runs see the same input, so every frame must be the same.
    const std::string script = "press enter\nwait 1\nrelease enter\n"
                               "wait 133\nsnap logo.pcx\nwait 766\nsnap loop.pcx\nquit\n";
    const RunResult normal = run_zelvora({}, script);
    const RunResult forced = run_zelvora({"-x"}, script);
    EXPECT_EQ(normal.exit_code, 0) << normal.err;
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    for (const char* f : {"logo.pcx", "loop.pcx"}) {
        const Pcx a = read_pcx(normal.dir.file(f)), b = read_pcx(forced.dir.file(f));
        ASSERT_TRUE(a.ok && b.ok) << f;
        EXPECT_TRUE(a.pixels == b.pixels) << f;
        EXPECT_TRUE(a.palette == b.palette) << f;
    }
    const std::string archive = read_file(std::string(ZV_DATA_DIR) + "/data.vo");
    EXPECT_GT(picture_share(read_pcx(forced.dir.file("logo.pcx")), archive_picture(archive, 51),
                            320, 200),
              0.99);
}

// Draws `text` with the proportional font into an empty virtual screen and checks that every
// glyph pixel shows up in the same place and colour in `snap`.
void expect_overlay_text(const Pcx& snap, const char* text, int x, int y) {
    reset_all();
    pc::config().data_dir = ZV_DATA_DIR;
    ASSERT_EQ(_init_buffers(), 1);
    ASSERT_EQ(_init_fonts(), 1);
    ASSERT_EQ(_init_640x400(), 0);
    _flush_virtual(0);
    _putstr(text, x, y);
    int glyph_pixels = 0;
    for (int py = 0; py < 400; py++)
        for (int px = 0; px < 640; px++) {
            const uint32_t l = uint32_t(py) * 640 + uint32_t(px);
            const uint8_t c = uint8_t(_bk[l >> 16].bk[l & 0xFFFF]);
            if (c == 0) continue;
            ASSERT_EQ(snap.at(px, py), c) << text << " at " << px << "," << py;
            glyph_pixels++;
        }
    EXPECT_GT(glyph_pixels, 20) << text;
    reset_all();
}

TEST(FrameLoop, OverlayShowsTheFrameRateAndThePointer) {
    // At 70 frames per second of the simulated clock the measure reads 70 once two whole
    // seconds of the loop have passed. F toggles the overlay on the frame its press is seen.
    const RunResult r = run_zelvora({}, Session::at_menu().wait(200).text() +
                                            "press f\nwait 1\nrelease f\nwait 2\n"
                                            "snap on.pcx\npress f\nwait 1\nrelease f\nwait 2\n"
                                            "snap off.pcx\nquit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const Pcx on = read_pcx(r.dir.file("on.pcx"));
    const Pcx off = read_pcx(r.dir.file("off.pcx"));
    ASSERT_TRUE(on.ok && off.ok);
    expect_overlay_text(on, "70", 10, 30);
    expect_overlay_text(on, "320", 10, 50);
    expect_overlay_text(on, "200", 50, 50);
    // Pressed again, the overlay goes: the frame-rate digits are no longer there.
    int differ = 0;
    for (int y = 30; y < 50; y++)
        for (int x = 10; x < 40; x++) differ += on.at(x, y) != off.at(x, y);
    EXPECT_GT(differ, 20);
}

TEST(FrameLoop, RateReadsZeroForThePartialFirstSecondThenItsFrames) {
    // The simulated clock gains 1/70 second per present. The loop's first frame is present 876
    // (12.51 s): the seconds differ from the 0 the measure starts with, so the rate becomes 0.
    // The seconds next change at present 910, the loop's 35th frame, after 34 counted frames;
    // the overlay, drawn before the measure, shows that from the 36th frame on.
    const RunResult r = run_zelvora({}, Session::at_loop_start().text() +
                                            "press f\nwait 1\nrelease f\nwait 2\nsnap first.pcx\n"
                                            "wait 32\nsnap before.pcx\nwait 1\nsnap after.pcx\n"
                                            "quit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const Pcx first = read_pcx(r.dir.file("first.pcx"));
    const Pcx before = read_pcx(r.dir.file("before.pcx"));
    const Pcx after = read_pcx(r.dir.file("after.pcx"));
    ASSERT_TRUE(first.ok && before.ok && after.ok);
    expect_overlay_text(first, "0", 10, 30);
    expect_overlay_text(before, "0", 10, 30);
    expect_overlay_text(after, "34", 10, 30);
}

TEST(FrameLoop, OverlayReadsTheRateOfAnotherFrameRate) {
    const RunResult r =
        run_zelvora({"--fps", "40"}, Session::at_menu().text() + "press f\nwait 1\nrelease f\n"
                                                                 "wait 2\nsnap on.pcx\nquit\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const Pcx on = read_pcx(r.dir.file("on.pcx"));
    ASSERT_TRUE(on.ok);
    expect_overlay_text(on, "40", 10, 30);
}

} // namespace
} // namespace zv::test
