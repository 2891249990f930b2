// The window's side of the machine, checked without a display: the colour table as the window
// shows it, the frame centred in a surface with an odd margin, the recorder's order of a key
// after presented frames, and the frame loop's F key edge driven headless.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "backend.h"
#include "present.h"
#include "recorder.h"
#include "script.h"
#include "support/fake_backend.h"
#include "support/session.h"
#include "support/support.h"

namespace {

namespace pc = zv::pc;
using zv::test::Pcx;
using zv::test::read_pcx;

// ---------------------------------------------------------------------------------------------
// Colour expansion

// Channel `shift` of every entry of a colour table whose entry v (0..63) is (v, v, v).
std::vector<int> expanded_ramp(const pc::PixelFormat& f, int shift) {
    uint8_t dac[256][3] = {};
    for (int v = 0; v < 64; ++v) dac[v][0] = dac[v][1] = dac[v][2] = uint8_t(v);
    pc::ColourTable t;
    t.set_format(f);
    t.update(dac);
    std::vector<int> out;
    for (int v = 0; v < 64; ++v) out.push_back(int((t.pixels()[v] >> shift) & 0xFF));
    return out;
}

TEST(ColourTable, SixBitValuesSpreadFromBlackToFullIntensity) {
    // The VGA's converters put out 0 as black and 63 as full intensity: on a 32-bit surface
    // 0 and 255, every step brighter than the one before, each within one of v * 255 / 63.
    for (const pc::PixelFormat& f :
         {pc::PixelFormat{}, pc::PixelFormat{0, 8, 16, 0}, pc::PixelFormat{24, 16, 8, 0xFFu}}) {
        SCOPED_TRACE("red at bit " + std::to_string(f.rshift));
        for (const int shift : {f.rshift, f.gshift, f.bshift}) {
            const std::vector<int> c = expanded_ramp(f, shift);
            EXPECT_EQ(c[0], 0);
            EXPECT_EQ(c[63], 255);
            for (int v = 1; v < 64; ++v) {
                EXPECT_GT(c[size_t(v)], c[size_t(v - 1)]) << v;
                EXPECT_LE(std::abs(c[size_t(v)] - v * 255.0 / 63), 1.0) << v;
            }
        }
    }
    // Each component lands in its own channel, with the surface's alpha bits and nothing else.
    uint8_t dac[256][3] = {};
    dac[1][0] = 63;
    dac[2][1] = 63;
    dac[3][2] = 63;
    pc::ColourTable t;
    t.set_format(pc::PixelFormat{});
    t.update(dac);
    EXPECT_EQ(t.pixels()[0], 0xFF000000u);
    EXPECT_EQ(t.pixels()[1], 0xFFFF0000u);
    EXPECT_EQ(t.pixels()[2], 0xFF00FF00u);
    EXPECT_EQ(t.pixels()[3], 0xFF0000FFu);
}

// ---------------------------------------------------------------------------------------------
// Centring

TEST(FrameCentring, AnOddMarginLeavesItsSparePixelRightAndBelow) {
    // The frame is centred: its left and top margins are half of what is left over, rounded
    // down, so an odd margin puts its spare pixel on the right or at the bottom. The sizes are
    // worked by hand: 4:3 of 600 rows is 800 columns; 4:3 of 800 columns is 600 rows; whole
    // multiples of 640x400 at 4:3 in 801 rows are blocks of 2x2.
    struct Case {
        int w, h;
        bool whole;
        pc::Rect want;
    };
    const Case cases[] = {
        {1001, 600, false, {100, 0, 800, 600}}, // 201 columns over: 100 left, 101 right
        {800, 701, false, {0, 50, 800, 600}},   // 101 rows over: 50 above, 51 below
        {1002, 751, false, {0, 0, 1001, 751}},  // 4:3 of 751 rows is 1001 columns
        {1281, 801, true, {0, 0, 1280, 800}},   // one column and one row over
        {1285, 803, true, {2, 1, 1280, 800}},
    };
    // A frame of one colour, shown at full intensity: every pixel of the frame's rectangle is
    // white, every pixel around it black.
    std::vector<uint8_t> frame(640 * 400, 1);
    uint8_t dac[256][3] = {};
    dac[1][0] = dac[1][1] = dac[1][2] = 63;
    const pc::Screen s = zv::test::frame_screen(frame.data(), dac);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.whole ? " whole" : ""));
        const pc::Rect r = pc::place_frame(c.w, c.h, 640, 400, 4, 3, c.whole);
        EXPECT_EQ(std::tie(r.x, r.y, r.w, r.h), std::tie(c.want.x, c.want.y, c.want.w, c.want.h));
        const int right = c.w - r.x - r.w, bottom = c.h - r.y - r.h;
        EXPECT_TRUE(right == r.x || right == r.x + 1) << r.x << " left, " << right << " right";
        EXPECT_TRUE(bottom == r.y || bottom == r.y + 1) << r.y << " above, " << bottom << " below";

        std::vector<uint32_t> surface(size_t(c.w) * size_t(c.h), 0x12345678u);
        pc::Presenter p;
        p.set_format(pc::PixelFormat{});
        pc::Presenter::Settings st;
        st.whole_multiples = c.whole;
        p.configure(st);
        p.draw(s, pc::Surface{reinterpret_cast<uint8_t*>(surface.data()), c.w, c.h, c.w * 4});
        const pc::Rect f = p.frame();
        EXPECT_EQ(std::tie(f.x, f.y, f.w, f.h), std::tie(c.want.x, c.want.y, c.want.w, c.want.h));
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool inside = x >= c.want.x && x < c.want.x + c.want.w && y >= c.want.y &&
                                    y < c.want.y + c.want.h;
                const uint32_t rgb = surface[size_t(y) * size_t(c.w) + size_t(x)] & 0xFFFFFFu;
                wrong += rgb != (inside ? 0xFFFFFFu : 0u);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// The recorder

TEST(Recorder, AKeyAfterPresentedFramesComesAfterTheirWait) {
    // The window presents three frames, then F goes down: the replay must let the three frames
    // pass before the key, and keys with no frame between them follow each other directly.
    zv::test::TempDir d;
    const std::string file = d.file("keys.script");
    {
        pc::Recorder r;
        ASSERT_TRUE(r.open(file));
        for (int i = 0; i < 3; ++i) r.frame_presented();
        r.key(0x21);
        r.frame_presented();
        r.key(0xA1);
        r.key(0x1C);
        r.frame_presented();
        r.frame_presented();
    }
    pc::Script s;
    std::string err;
    const std::string text = zv::test::read_file(file);
    ASSERT_TRUE(pc::parse_script(text, s, err)) << err;
    using Op = pc::ScriptCommand::Op;
    const std::vector<std::pair<Op, int64_t>> want = {
        {Op::Wait, 3},   {Op::Key, 0x21}, {Op::Wait, 1}, {Op::Key, 0xA1},
        {Op::Key, 0x1C}, {Op::Wait, 2},   {Op::Quit, 0},
    };
    std::vector<std::pair<Op, int64_t>> got;
    for (const auto& c : s.commands) got.emplace_back(c.op, c.a);
    EXPECT_EQ(got, want) << text;
}

// ---------------------------------------------------------------------------------------------
// The frame loop's F key, headless

// Enter at the prompt, the two splash sequences (1 + 407 + 467 presents at 70 frames a second),
// then the 63 frames of the menu's fade-in and a few more; the pointer out of the overlay's way.
const std::string kToMenu =
    zv::test::Session::at_loop_start().wait(70).move(300, 390).wait(2).text();

// Pixels of the overlay's corner (frame rate at (10, 30), pointer at (10, 50) and (50, 50), free
// memory at (50, 70)) that differ from the frame without it; the stars and the sphere's points
// are left out.
int overlay_pixels(const Pcx& ref, const Pcx& f) {
    int n = 0;
    for (int y = 25; y < 95; ++y)
        for (int x = 5; x < 140; ++x) {
            const uint8_t a = ref.at(x, y), b = f.at(x, y);
            const bool moving =
                a == 186 || b == 186 || zv::test::star_colour(a) || zv::test::star_colour(b);
            n += !moving && a != b;
        }
    return n;
}

TEST(FrameLoop, FHeldOverSeveralFramesTogglesTheOverlayOnce) {
    // The overlay toggles in the frame in which a change of key is seen while F is down; the
    // frames in which F stays down see no change, and its release is not a press of F.
    std::string s = kToMenu + "snap ref.pcx\npress f\n";
    for (int i = 0; i < 6; ++i) s += "wait 1\nsnap held" + std::to_string(i) + ".pcx\n";
    s += "release f\nwait 1\nsnap released.pcx\nwait 5\nsnap later.pcx\n"
         "press f\nwait 1\nsnap again.pcx\nwait 3\nsnap again_held.pcx\n"
         "release f\nwait 1\nsnap gone.pcx\n";
    const auto r = zv::test::run_zelvora({}, s);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Pcx ref = read_pcx(r.dir.file("ref.pcx"));
    ASSERT_TRUE(ref.ok);
    const struct {
        std::string shot;
        bool shown;
    } frames[] = {
        {"held0", true},  {"held1", true},       {"held2", true},    {"held3", true},
        {"held4", true},  {"held5", true},       {"released", true}, {"later", true},
        {"again", false}, {"again_held", false}, {"gone", false},
    };
    for (const auto& f : frames) {
        const Pcx p = read_pcx(r.dir.file(f.shot + ".pcx"));
        ASSERT_TRUE(p.ok) << f.shot;
        const int n = overlay_pixels(ref, p);
        if (f.shown)
            EXPECT_GT(n, 40) << f.shot << ": the overlay is not shown";
        else
            EXPECT_EQ(n, 0) << f.shot << ": the overlay is shown";
    }
}

} // namespace
