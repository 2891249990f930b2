// Speed of each screen's whole frame, headless and without the present, side by side with the
// bare memory work that frame stands for: a plain copy of the 256012-byte screen store plus one
// direct write of every pixel the frame writes.
//
// The program is started as the executable starts it (the same facilities in the same order,
// silently), then driven as a learner drives it: the pointer is moved and the left button
// pressed through the mouse driver, and frames are run one by one through the same steps, in
// the same order, as the frame loop runs them, up to the copy to video memory, which is left
// out. `fps` is held at 70, the refresh of the 400-line modes, so every timed wait lasts as
// long in frames as it does in the window.
//
// BM_Screen/<screen> times the frames of that screen (each iteration one frame, the frames in
// between that lead back to it untimed) and, beside every eighth, that frame's bare memory
// work: the copy and the writes. Which pixels a frame writes is found by running the frame
// twice from the same state, in two processes, over two backgrounds that differ in every
// byte: a pixel the frame writes comes out the same in both, every other pixel does not.
// The count fails loudly should a frame ever draw from the screen under it.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app.h"
#include "backend.h"
#include "buffers.h"
#include "buttons.h"
#include "files.h"
#include "fonts.h"
#include "formula.h"
#include "grafik.h"
#include "images.h"
#include "keyb.h"
#include "main.h"
#include "menu.h"
#include "mouse.h"
#include "myobj.h"
#include "pc.h"
#include "quiz.h"
#include "simulation.h"
#include "stars.h"
#include "store.h"
#include "tutorial.h"
#include "xms.h"

namespace {

constexpr int kFps = 70;
constexpr uint32_t kStoreBytes = 256012;
constexpr uint32_t kScreenBytes = 256000;

// ---------------------------------------------------------------------------------------------
// The program, started and stepped frame by frame.

// What the frame loop carries from frame to frame (the opening fade of the menu's palette).
zv::frame_state g_frame;
// Set in the child process of a pixel count: the background is changed in every byte.
bool g_other_background = false;
// When set, the frame copies the virtual screen here as it starts (the background).
uint8_t* g_background_out = nullptr;
// Where the pointer was sent last (the mouse driver reports motion, not positions).
int g_px = 320, g_py = 200;

void fail(const char* what) {
    std::fprintf(stderr, "bench: %s\n", what);
    std::abort();
}

// The virtual screen as one 640x400 picture.
void flatten(uint8_t* out) {
    uint32_t at = 0;
    for (int b = 0; b < 4; ++b) {
        std::memcpy(out + at, zv::_bk[b].bk, zv::kBankSize[b]);
        at += zv::kBankSize[b];
    }
}

// Start-up as the executable runs it, without the console and the splash sequences: every
// facility, the pictures, fonts, background and sphere, then the 640x400 mode and the first
// black frame, the stars and the pointer at the centre.
void start_program() {
    zv::pc::set_backend(nullptr);
    zv::pc::config() = zv::pc::Config{};
    zv::pc::config().data_dir = ZV_BENCH_DATA_DIR;
    zv::reset_all();
    zv::_init_keyb();
    zv::_get_vesa_info();
    if (!zv::_xms_detect() || zv::_init_mouse() == 0 || !zv::_init_buffers()) fail("machine");
    zv::_xms_h = zv::_xms_alloc(kStoreBytes);
    if (zv::_xms_error != 0) fail("screen store");
    if (!zv::_load_myobj() || !zv::_init_fonts()) fail("data files (pictures, fonts)");
    zv::_load_background();
    const int h = zv::_reset("sphere.dat");
    if (h == -1) fail("sphere.dat");
    zv::_blockread(h, zv::_poly, sizeof zv::_poly);
    zv::_close(h);
    if (zv::_init_640x400() != 0) fail("video mode");
    zv::_flush_virtual(0);
    zv::_set_palette(zv::_master);
    zv::_tamat = 0;
    zv::_init_stars();
    zv::_mx = 320;
    zv::_my = 200;
    g_px = 320;
    g_py = 200;
    zv::_clear_myk();
    zv::_op60 = zv::_p60;
    zv::_op61 = zv::_p61;
    zv::_reset_text = 1;
    zv::fps = kFps;
    g_frame = zv::frame_state{};
}

// The frame loop's background probe: the background copied out before anything is drawn over
// it, or changed in every byte in the child process of a pixel count.
void probe_background() {
    if (g_background_out) flatten(g_background_out);
    if (g_other_background)
        for (int b = 0; b < 4; ++b)
            for (uint32_t i = 0; i < zv::kBankSize[b]; ++i) zv::_bk[b].bk[i] ^= char(0x5A);
}

// One frame of the frame loop up to the copy to video memory (the overlay stays off; the
// frame-rate measure is left out, fps stays at 70).
void frame() {
    zv::_frame(g_frame, probe_background);
}

void run(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// Runs frames until `done` holds (at most `limit` of them).
template <class F> void run_until(F done, int limit = 5000) {
    for (int i = 0; i < limit && !done(); ++i) frame();
    if (!done()) fail("the screen did not come");
}

void move(int x, int y) {
    zv::pc::mouse_motion(x - g_px, y - g_py);
    g_px = x;
    g_py = y;
}

// The left button held for one frame at (x, y).
void click(int x, int y) {
    move(x, y);
    zv::pc::mouse_buttons(1);
    frame();
    zv::pc::mouse_buttons(0);
}

// A corner of the screen where nothing reacts to the pointer.
void park() {
    move(630, 330);
}

// ---------------------------------------------------------------------------------------------
// The screens: how to reach each, and which frames of it are timed.

// The menu once its palette has faded in, the pointer off the items.
void to_menu() {
    start_program();
    move(20, 390);
    run(70);
}

// From the menu into an activity through its item; returns once the menu has gone.
void enter(int item_y) {
    move(70, item_y + 8);
    run(2);
    click(70, item_y + 8);
    park();
    run_until([] { return zv::_options == 0; });
}

void to_tutorial_index() {
    to_menu();
    enter(zv::_tutor_y);
    run_until([] { return zv::_inpage == 1; }); // the first visit opens page 1
    click(560, 386);                            // main button
    park();
    run_until([] { return zv::_goto_main == 0 && zv::_tutorial == 0; });
    run(5);
    enter(zv::_tutor_y);
    run_until([] { return zv::_mypageblend > 0 && zv::_inpage == 0; });
}

void to_page(int n) {
    if (n == 1) {
        to_menu();
        enter(zv::_tutor_y);
        run_until([] { return zv::_inpage == 1; });
        return;
    }
    to_tutorial_index();
    run(100); // the index title assembles
    click(320, 70 + 30 * (n - 1) + 7);
    park();
    run_until([n] { return zv::_inpage == n && zv::_switching == 0; });
}

struct Screen {
    const char* name;
    int frames;            // timed frames of one run
    void (*setup)();       // from power-on to the first timed frame
    void (*before)(int i); // untimed work before timed frame i (input, frames in between)
};

void nothing(int) {}

// The exit dialog: clicked open from the menu, timed while it slides in, answered "tidak",
// timed while it slides out, and opened again once the menu is back.
struct {
    int phase = 0; // 0 sliding in, 1 sliding out
    int n = 0;     // frames of the phase
} dialog;

constexpr int kSlideIn = 42; // 440 pixels, an eighth of the remaining way per frame

void dialog_open() {
    move(600, 385);
    run(2);
    move(600, 385);
    zv::pc::mouse_buttons(1); // the click frame is the first frame of the slide
    dialog = {};
}

void dialog_before(int) {
    if (dialog.phase == 0) {
        if (dialog.n == 1) zv::pc::mouse_buttons(0);
        if (dialog.n++ < kSlideIn) return;
        // Open: answer "tidak", the right-hand button.
        park();
        run(3);
        const int w = zv::_objlist[zv::_img_no].x, h = zv::_objlist[zv::_img_no].y;
        click(200 + 256 + w / 2, 213 + h / 2);
        park();
        dialog.phase = 1;
        dialog.n = 0;
        return;
    }
    if (zv::_newconfirm) return;
    run(10);
    dialog_open();
}

void dialog_setup() {
    to_menu();
    dialog_open();
}

const Screen kScreens[] = {
    {"menu_idle", 2000, to_menu, nothing},
    {"menu_item_waving", 2000,
     [] {
         to_menu();
         move(70, zv::_tutor_y + 12);
         run(2);
     },
     nothing},
    {"exit_dialog_sliding", 1000, dialog_setup, dialog_before},
    {"tutorial_index", 1000, to_tutorial_index, nothing},
    {"tutorial_page1", 2000, [] { to_page(1); }, nothing},
    {"tutorial_page3", 2000, [] { to_page(3); }, nothing},
    {"tutorial_page8", 2000, [] { to_page(8); }, nothing},
    {"simulation_running", 2000,
     [] {
         to_menu();
         enter(zv::_inter_y);
         run(70);
         // The simulation's buttons act when the button is let go over them.
         click((zv::mula.x + zv::mula.x2) / 2, (zv::mula.y + zv::mula.y2) / 2);
         run(1);
         park();
         if (std::strcmp(zv::capt, "mula") == 0) fail("the simulation did not start");
     },
     nothing},
    {"quiz_typing_question", 240,
     [] {
         to_menu();
         enter(zv::_latih_y);
         run(64); // the quiz's own fade-in
     },
     nothing},
    {"formula_sheet", 1000,
     [] {
         to_menu();
         enter(zv::_rumus_y);
     },
     nothing},
};

// ---------------------------------------------------------------------------------------------
// Which pixels a frame writes.

struct Written {
    std::vector<uint32_t> ofs; // linear offsets 640 y + x
    std::vector<uint8_t> val;
};

// Runs one frame here and the same frame in a child process over the other background.
Written frame_counted() {
    int fds[2];
    if (pipe(fds) != 0) fail("pipe");
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    static std::vector<uint8_t> a(kScreenBytes), b(kScreenBytes);
    if (pid == 0) {
        close(fds[0]);
        g_other_background = true;
        frame();
        flatten(b.data());
        size_t done = 0;
        while (done < kScreenBytes) {
            const ssize_t w = write(fds[1], b.data() + done, kScreenBytes - done);
            if (w <= 0) _exit(1);
            done += size_t(w);
        }
        _exit(0);
    }
    close(fds[1]);
    static std::vector<uint8_t> bg(kScreenBytes);
    g_background_out = bg.data();
    frame();
    g_background_out = nullptr;
    flatten(a.data());
    size_t got = 0;
    while (got < kScreenBytes) {
        const ssize_t r = read(fds[0], b.data() + got, kScreenBytes - got);
        if (r <= 0) break;
        got += size_t(r);
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != kScreenBytes || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("count");
    // A pixel the frame left alone shows the background in each run; anything else means the
    // frame drew from what was under it, and the two runs would not tell its writes apart.
    Written w;
    for (uint32_t i = 0; i < kScreenBytes; ++i) {
        if (a[i] == b[i]) {
            w.ofs.push_back(i);
            w.val.push_back(a[i]);
        } else if (a[i] != bg[i] || b[i] != uint8_t(bg[i] ^ 0x5A)) {
            fail("a frame drew from the screen under it: its writes cannot be counted");
        }
    }
    return w;
}

// Every eighth timed frame of a run of the screen, with what it wrote.
constexpr int kSampleEvery = 8;

const std::vector<Written>& samples(const Screen& sc) {
    static std::map<std::string, std::vector<Written>> cache;
    auto it = cache.find(sc.name);
    if (it != cache.end()) return it->second;
    std::vector<Written> out;
    sc.setup();
    for (int i = 0; i < sc.frames; ++i) {
        sc.before(i);
        if (i % kSampleEvery == 0)
            out.push_back(frame_counted());
        else
            frame();
    }
    return cache[sc.name] = std::move(out);
}

// ---------------------------------------------------------------------------------------------
// The benchmarks.

// Each iteration is timed on the thread's own CPU clock, so that the time the thread spends
// descheduled on a busy machine is not counted, less what reading that clock twice costs
// itself (the median of many back-to-back readings, found once).
double thread_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double clock_cost() {
    static const double cost = [] {
        std::vector<double> d(2001);
        for (double& x : d) {
            const double t0 = thread_seconds();
            x = thread_seconds() - t0;
        }
        std::nth_element(d.begin(), d.begin() + 1000, d.end());
        return d[1000];
    }();
    return cost;
}

// ZV_BENCH_SNAPS=DIR writes the first, the middle and the last timed frame of each screen as
// DIR/<screen>-<frame>.ppm (through the colour table as it stands), to see that each benchmark
// shows what its name says.
void snap(const Screen& sc, int i) {
    const char* dir = std::getenv("ZV_BENCH_SNAPS");
    if (!dir || (i != 0 && i != sc.frames / 2 && i != sc.frames - 1)) return;
    static std::vector<uint8_t> px(kScreenBytes), rgb(3 * kScreenBytes);
    flatten(px.data());
    const uint8_t(*dac)[3] = zv::pc::dac();
    for (uint32_t k = 0; k < kScreenBytes; ++k)
        for (int c = 0; c < 3; ++c) rgb[3 * k + c] = uint8_t(dac[px[k]][c] * 255 / 63);
    const std::string path = std::string(dir) + "/" + sc.name + "-" + std::to_string(i) + ".ppm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail("snapshot");
    std::fprintf(f, "P6\n640 400\n255\n");
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    if (std::fclose(f) != 0 || !ok) fail("snapshot");
}

// The bare memory work of one frame: a plain copy of the screen store (the program's own, in
// XMS) and the frame's writes, into a buffer of 256012 bytes. It runs twice and the second run
// is timed, so that it finds its memory in the caches, as a frame finds the store and the
// virtual screen that the frame before it used.
double bare_seconds(const Written& w) {
    static std::vector<uint8_t> screen(kStoreBytes);
    const uint8_t* store = zv::pc::xms_block(zv::_xms_h, 0, kStoreBytes);
    if (!store) fail("screen store");
    double t = 0;
    for (int run = 0; run < 2; ++run) {
        const double t0 = thread_seconds();
        std::memcpy(screen.data(), store, kStoreBytes);
        uint8_t* const d = screen.data();
        const uint32_t* const o = w.ofs.data();
        const uint8_t* const v = w.val.data();
        for (size_t j = 0, n = w.ofs.size(); j < n; ++j) d[o[j]] = v[j];
        benchmark::ClobberMemory();
        t = thread_seconds() - t0 - clock_cost();
    }
    return std::max(0.0, t);
}

// Each iteration is one frame of the screen; right after every eighth, the bare memory work
// of that same frame, so that each pair is timed within microseconds of each other.
// The benchmark's time is the frame's; the counters give the bare work's mean ("bare_us"),
// the ratio of the two, and the pixels a frame writes.
void BM_Screen(benchmark::State& state, const Screen* sc) {
    clock_cost();
    // ZV_BENCH_FRAMES_ONLY=1 leaves out the count and the bare work: the frames alone, to profile.
    static const std::vector<Written> none;
    const std::vector<Written>& s = std::getenv("ZV_BENCH_FRAMES_ONLY") ? none : samples(*sc);
    sc->setup();
    double frames = 0, bare = 0, pixels = 0;
    size_t k = 0;
    int i = 0;
    for (auto _ : state) {
        sc->before(i);
        const double t0 = thread_seconds();
        frame();
        const double t = std::max(0.0, thread_seconds() - t0 - clock_cost());
        state.SetIterationTime(t);
        frames += t;
        if (i % kSampleEvery == 0 && k < s.size()) {
            bare += bare_seconds(s[k]);
            pixels += double(s[k].ofs.size());
            ++k;
        }
        snap(*sc, i++);
    }
    benchmark::DoNotOptimize(zv::_bk[0].bk[0]);
    if (k == 0 || i == 0) return;
    state.counters["bare_us"] = 1e6 * bare / double(k);
    state.counters["ratio"] = (frames / double(i)) / (bare / double(k));
    state.counters["pixels"] = pixels / double(k);
}

int register_all() {
    for (const Screen& sc : kScreens)
        benchmark::RegisterBenchmark((std::string("BM_Screen/") + sc.name).c_str(), BM_Screen, &sc)
            ->Iterations(sc.frames)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    return 0;
}
const int registered = register_all();

} // namespace
