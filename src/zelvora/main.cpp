#include "main.h"

#include <cstdio>

#include "app.h"
#include "buffers.h"
#include "buttons.h"
#include "data_search.h"
#include "effects.h"
#include "files.h"
#include "fonts.h"
#include "formula.h"
#include "grafik.h"
#include "handover.h"
#include "images.h"
#include "keyb.h"
#include "menu.h"
#include "mouse.h"
#include "myobj.h"
#include "pc.h"
#include "quiz.h"
#include "random.h"
#include "scan_codes.h"
#include "simulation.h"
#include "snapshot.h"
#include "stars.h"
#include "store.h"
#include "text.h"
#include "texts.h"
#include "tutorial.h"
#include "xms.h"

namespace zv {

namespace {

// Scan codes the frame loop reacts to (set-1 make codes).
constexpr uint8_t kScanEsc = pc::key::esc.make;
constexpr uint8_t kScanEnter = pc::key::enter.make;
constexpr uint8_t kScanF = pc::key::f.make;
constexpr uint8_t kScanF10 = pc::key::f10.make;

// Everything the program holds once the screen store exists, given back when a loading step
// fails: the keyboard handler first, then the picture banks (there are none yet when the archive
// itself failed, unless it was refused halfway through), the screen store and the archive.
void release_assets() {
    _keyb_clear();
    _dealloc_myobj();
    _xms_dealloc(_xms_h);
    _close(_big_h);
}

// The releases at the end of a run: the picture banks, the screen store, the archive, and the
// keyboard handler last, so that the keyboard belongs to the program until the very end.
void release_at_exit() {
    _dealloc_myobj();
    _xms_dealloc(_xms_h);
    _close(_big_h);
    _keyb_clear();
}

// One of the two opening splash sequences: stars only until the start wait fires, then the
// picture fades in over 63 frames, holds for _wait(180) and fades out over 63 frames. The
// waits count frames because fps is pinned at 80 meanwhile. Returns 0 when the learner closed
// the window during it.
struct Splash {
    int start_wait;
    void (*blend)(unsigned char, unsigned char, unsigned char);
    unsigned int image;
    int x, y;
    bool stars_over_picture;
};

bool run_splash(const Splash& sp) {
    fps = 80;
    int s = 0, k = 0, d = 0, d2 = 63;
    int loop = 1;
    while (loop) {
        _track_mouse();
        _flush_virtual(0);
        if (!sp.stars_over_picture) _star_effect();
        if (s == 0) s = _wait(sp.start_wait);
        if (s) {
            if (d < 63) {
                d++;
                sp.blend(0, 192, static_cast<unsigned char>(d));
            }
            if (d == 63) {
                if (k == 0) k = _wait(180);
                if (d2 > 0 && k) {
                    d2--;
                    sp.blend(0, 192, static_cast<unsigned char>(d2));
                }
                if (d2 == 0) loop = 0;
            }
            _put_img_center(sp.image, sp.x, sp.y);
        }
        if (sp.stars_over_picture) _star_effect();
        _send_frame();
        if (pc::quit_requested()) return false;
    }
    return true;
}

// The information overlay: frame rate, pointer position and the free far heap.
void draw_overlay() {
    std::snprintf(app.ss, sizeof app.ss, "%d", fps);
    _putstr(app.ss, 10, 30);
    std::snprintf(app.ss, sizeof app.ss, "%d", _mx);
    _putstr(app.ss, 10, 50);
    std::snprintf(app.ss, sizeof app.ss, "%d", _my);
    _putstr(app.ss, 50, 50);
    std::snprintf(app.ss, sizeof app.ss, "%lu", static_cast<unsigned long>(pc::farcoreleft()));
    _putstr(app.ss, 50, 70);
}

} // namespace

void _frame(frame_state& state, void (*probe)()) {
    // 1. The menu's palette fades in over the first 63 frames.
    if (state.fade < 63) {
        state.fade++;
        _blend(0, 192, static_cast<unsigned char>(state.fade));
        _blend(208, 255, static_cast<unsigned char>(state.fade));
    }
    _track_mouse();
    _send_xms_virtual();
    if (probe) probe();
    _star_effect();
    if (_options) {
        _environment_effect();
    } else {
        _mysel = 0;
        _reset_text = 1;
    }
    if (_options) _options_effect();
    if (_tutorial) _goto_tutorial();
    if (_interaktif) _goto_interaktif();
    if (_latihan) _goto_latihan();
    if (_rumus) _goto_rumus();
    if (_goto_main) _switch_main();
    if (_switching) _switching_to_page();

    // Key-edge detection: a new key event is a change of either keyboard byte. The handler
    // may overwrite them at any moment, so they are read once here.
    const uint8_t p61 = _p61;
    const uint8_t p60 = _p60;
    if (p61 != _op61 || p60 != _op60) {
        _rec = 1;
        _op61 = p61;
        _op60 = p60;
    } else {
        _rec = 0;
    }
    if (_rec && p60 == kScanF) state.overlay = !state.overlay;
    if (state.overlay) draw_overlay();

    if (_newconfirm) {
        const int r = _confirm(texts().dialog_title, texts().dialog_question);
        if (_newconfirm == 0 && r) _tamat = 1;
    }
    _mouse_effect();
}

namespace {

void frame_loop() {
    frame_state state;
    do {
        _frame(state);
        if (_p60 == kScanF10) _snapshot();
        _send_frame();

        // Frame-rate measure: frames counted between two changes of the clock's seconds.
        const char s = static_cast<char>(getsec());
        app.newsec = s;
        if (s != app.oldsec) {
            fps = app.p;
            app.p = 0;
            app.oldsec = app.newsec;
        }
        app.p++;

        // Esc ends the program after this frame; so does closing the window.
        if (_p60 == kScanEsc || pc::quit_requested()) _tamat = 1;
    } while (_tamat == 0);
}

// The console start-up, one step per facility. Each step prints what it found after its label;
// when it fails, its failure prints the step's message, gives back what start-up holds at that
// point, in the order that point has always used, and names the shortage on standard error.
struct StartStep {
    const char* label; // the step's function name, padded to 19 characters, and ": "
    bool (*run)();
    void (*fail)();
};

bool vesa_step() {
    _get_vesa_info();
    pc::con_printf("%c%c%c%c %d.%d\n", _vi.ID[0], _vi.ID[1], _vi.ID[2], _vi.ID[3], _vi.ver[1],
                   _vi.ver[0]);
    return true;
}
void vesa_failure() {} // the information block is only reported, never required

bool xms_step() {
    if (!_xms_detect()) return false;
    pc::con_printf("version %d.%d\n", _xmm_ver >> 8, _xmm_ver & 0xFF);
    return true;
}
void xms_failure() {
    pc::con_printf("XMS driver not installed!");
    _keyb_clear();
    pc::con_error("no XMS driver answers: the pictures and the screen store need extended memory");
}

bool mouse_step() {
    if (_init_mouse() == 0) return false;
    pc::con_printf("found\n");
    return true;
}
void mouse_failure() {
    pc::con_printf("no mouse driver found!");
    _keyb_clear();
    pc::con_error("no mouse driver answers: the courseware is worked with the mouse");
}

bool buffers_step() {
    if (!_init_buffers()) return false;
    pc::con_printf("\n");
    return true;
}
void buffers_failure() {
    pc::con_printf("not enough far heap!");
    _keyb_clear();
    pc::con_error("the far heap is too small for the two 65536-byte work buffers (%lu bytes free)",
                  static_cast<unsigned long>(pc::farcoreleft()));
}

bool store_step() {
    _xms_h = _xms_alloc(kScreenStoreBytes);
    if (_xms_error != 0) return false;
    pc::con_printf("%lu bytes\n", static_cast<unsigned long>(kScreenStoreBytes));
    return true;
}
void store_failure() {
    pc::con_printf("allocation failed! code [%d]", _xms_error);
    _keyb_clear();
    pc::con_error("the extended memory pool is too small for the %lu-byte screen store (XMS "
                  "error 0x%02X)",
                  static_cast<unsigned long>(kScreenStoreBytes), unsigned(_xms_error));
}

// The data files: the loader has recorded why it refused its file.
void file_failure() {
    pc::con_printf("error!\n");
    release_assets();
    report_load_error();
}

bool pictures_step() {
    if (!_load_myobj()) return false;
    pc::con_printf("\n");
    return true;
}

bool fonts_step() {
    if (!_init_fonts()) return false;
    pc::con_printf("ok\n");
    return true;
}

bool background_step() {
    _load_background(); // prints its own result
    return true;
}
void background_failure() {} // the record's reader never refuses it

bool sphere_step() {
    const int h = _reset("sphere.dat");
    if (h == -1) return false;
    _blockread(h, _poly, sizeof _poly);
    _close(h);
    pc::con_printf("sphere\n");
    return true;
}
void sphere_failure() {
    pc::con_printf("error!\n");
    release_assets();
    pc::con_error("%s", pc::data_open_failure("sphere.dat").c_str());
}

const StartStep kStartSteps[] = {
    {"_get_vesa_info()   : ", vesa_step, vesa_failure},
    {"_xms_detect()      : ", xms_step, xms_failure},
    {"_init_mouse()      : ", mouse_step, mouse_failure},
    {"_init_buffers()    : ", buffers_step, buffers_failure},
    {"_xms_alloc()       : ", store_step, store_failure},
    {"_load_myobj()      : ", pictures_step, file_failure},
    {"_init_fonts()      : ", fonts_step, file_failure},
    {"_load_background() : ", background_step, background_failure},
    {"_load_polygon()    : ", sphere_step, sphere_failure},
};

void shutdown() {
    _fade_out();
    pc::bios_text_mode();
    release_at_exit();
}

} // namespace

int zelvora_main(int argc, char** argv) {
    // 1. The only switch: a first argument starting with "-x" forces the 640x480 mode.
    _force_mode = (argc > 1 && argv[1][0] == '-' && argv[1][1] == 'x') ? 1 : 0;

    // The quiz bank in the edition's words.
    _load_bank();

    // 2. From here on every key goes through our keyboard handler.
    _init_keyb();

    // 3. The console steps, in order, each with its label, until one fails.
    for (const StartStep& step : kStartSteps) {
        pc::con_printf("%s", step.label);
        if (!step.run()) {
            step.fail();
            return -1;
        }
    }
    const int vesa_major = _vi.ver[1];

    if (vesa_major < 2) {
        pc::con_printf("------------------------------------\n");
        pc::con_printf("        VESA 2.0 recommended        \n");
        pc::con_printf("------------------------------------\n");
    }
    if (_force_mode) pc::con_printf("\n * force compatibility mode (640x480 * \n");

    // A lesson that begins at the menu (--no-intro) has neither the prompt nor the splashes.
    const bool intro = !pc::config().no_intro;
    if (intro) {
        pc::con_printf("%s", texts().prompt_enter);
        while (_p60 != kScanEnter) {
            if (pc::quit_requested()) {
                // Closing the window at the prompt ends the program as a normal exit would.
                pc::bios_text_mode();
                release_at_exit();
                return 0;
            }
            pc::idle_poll();
        }
    }

    // Below VESA 2 (or without a VESA BIOS), and with the switch, the 640x480 mode is used: the
    // 400 rows of the virtual screen then go to the middle of the display.
    if (vesa_major <= 1) _force_mode = 1;
    const char* const mode_name = _force_mode ? "640x480" : "640x400";
    pc::con_printf("_init_%s(): ", mode_name);
    if ((_force_mode ? _init_640x480() : _init_640x400()) == -1) {
        pc::bios_text_mode();
        pc::con_printf("init %s failed! possibly insufficient far heap.", mode_name);
        _dealloc_myobj();
        _xms_dealloc(_xms_h);
        _keyb_clear();
        _close(_big_h);
        pc::con_error("the far heap is too small for the 256000-byte virtual screen of the %s "
                      "mode (%lu bytes free)",
                      mode_name, static_cast<unsigned long>(pc::farcoreleft()));
        return -1;
    }

    _first_frame();

    const Splash logo{100, _blend_5, _img_vosk, 320, 200, false};
    const Splash title{160, _blend_6, _img_splash, 300, 200, true};
    if (intro) {
        if (run_splash(logo) && run_splash(title)) frame_loop();
    } else {
        // The frame rate the splashes leave behind, so that the loop's first frame times its
        // waits as it does after them; the loop measures its own from the first change of the
        // clock's second.
        fps = 80;
        frame_loop();
    }

    shutdown();
    return 0;
}

void _first_frame() {
    // The first frame is black; the menu's colours go into the colour table at once, and the
    // splash pictures fade their own ranges over them.
    _flush_virtual(0);
    _send_virtual();
    _set_palette(_master);

    _tamat = 0;
    _init_stars();

    _mx = 320;
    _my = 200;
    _clear_myk();
    _op60 = _p60;
    _op61 = _p61;
    _reset_text = 1;
}

void reset_all() {
    pc::reset();
    // Where the data files are found: the installation's search, for the configuration as set.
    pc::install_data_search();
    reset_grafik();
    reset_keyb();
    reset_mouse();
    reset_xms();
    reset_buffers();
    reset_images();
    reset_myobj();
    reset_store();
    reset_stars();
    reset_effects();
    reset_text();
    reset_menu();
    reset_buttons();
    reset_handover();
    reset_tutorial();
    reset_simulation();
    reset_quiz();
    reset_formula();
    reset_snapshot();
    reset_random();
    reset_app_state();
}

} // namespace zv
