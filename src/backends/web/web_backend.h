// The browser backends (WebAssembly, built with emscripten). Only the web_*.cpp files and the
// page's scripts know that a browser is there.
//
// The program keeps its blocking structure: it presents a frame and expects the display to
// wait for the next refresh, it delays, it polls for Enter. In a page the main thread must give
// the browser back control instead, so the program is built with Asyncify and every wait here
// suspends the whole call stack until an animation frame or a timer resumes it; the tab never
// freezes and the courseware's code is the same as on the desktop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "frame_pacer.h"
#include "headless.h"
#include "input_latch.h"
#include "present.h"
#include "script.h"

namespace zv::pc {

// The keys of the PC keyboard by the page's names for them (KeyboardEvent.code): the make code
// of scan code set 1, with 0xE000 added for the keys the PC sends after a 0xE0 prefix; 0 for a
// key the PC keyboard does not have (or one that sends a longer sequence no key of the
// program needs: Pause, Print Screen).
int web_scan_code(const char* code);

// How the page enlarges the frame, as the window's --scale and --aspect say.
struct WebScaling {
    bool sharp = true;
    bool whole_multiples = false;
    bool square_pixels = false;
};

// The size of the canvas for a frame of src_w x src_h pixels in a stage of stage_w x stage_h
// device pixels: the largest rectangle of the display's shape (4:3, or the frame's own with
// square pixels; whole multiples of the frame with `whole_multiples`) that the window's
// placement fills exactly, without a border, so that the canvas element is the picture.
Rect web_canvas_size(int stage_w, int stage_h, int src_w, int src_h, const WebScaling& scaling);

// Shows the display in the page's canvas through the window's present path: the canvas's
// backing store is the picture's size in device pixels (the page's stage, fitted as the scaling
// says), the frame is enlarged into it with the sharp (or nearest, or whole-multiple) scaler,
// and only the tiles that look different from the picture last shown are scaled and handed to
// the canvas.
class WebCanvas {
  public:
    explicit WebCanvas(const WebScaling& scaling);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;
    // Returns true when anything was drawn.
    bool show(const Screen& s);
    // Canvas pixels the last show handed over.
    int drawn_pixels() const { return drawn_; }
    uint16_t mode() const { return mode_; }
    // The last graphics screen's picture rows and the mouse driver's start position.
    int frame_top() const { return frame_top_; }
    int frame_rows() const { return frame_rows_; }

    // The display as last shown, one RGBA pixel per display pixel (640 wide; `rows` 400 or
    // 480), made on request from the screen the canvas shows.
    const uint8_t* picture(int& rows);
    // The display as the learner sees it, at 4:3 in 640x480 RGBA pixels through the sharp
    // scaler (a snapshot for people: a 640x400 mode's pixels are taller than wide).
    const uint8_t* picture_640x480();

    // What the CPU scaler draws for the display last shown, at the canvas's size (RGBA, the
    // 2d renderer's drawing): for the tests, which compare the GPU renderer's canvas with it.
    const uint8_t* scaled(int& w, int& h);

  private:
    // The display's palette indices and colours as last shown; returns its rows.
    int source(const uint8_t*& src, const uint32_t*& table);
    // The GPU renderer: the page scales the palette indices itself, by the scaler's own taps.
    // Hands it the rows that changed, the colours when they changed and the taps when the
    // geometry changed; `fresh`: the page has nothing yet (a new or restored context).
    bool show_gl(const Screen& s, bool graphics, int rows, bool fresh);
    WebScaling scaling_;
    Presenter presenter_;
    std::vector<uint32_t> store_; // the canvas's backing store, the ImageData's memory
    int store_w_ = 0, store_h_ = 0;
    int renderer_ = -1; // what the canvas was sized for: 0 the 2d canvas, 1 the GPU
    // The GPU renderer's state: the frame the page holds, its colours, the taps it holds.
    Scaler gl_scaler_;
    ColourTable gl_colours_, gl_text_colours_;
    ConsoleCanvas gl_console_;
    uint8_t gl_shown_[kMaxSrcW * kMaxSrcH] = {};
    bool gl_valid_ = false, gl_text_ = false;
    int gl_src_h_ = 0;
    Rect gl_frame_{};
    // Made only when asked for (tests): never in a frame's work.
    std::unique_ptr<Presenter> scaled_presenter_;
    std::vector<uint32_t> scaled_;
    Screen last_{};
    bool have_last_ = false;
    uint16_t mode_ = 0xFFFF;
    int rows_ = 0;
    int frame_top_ = 0, frame_rows_ = 400;
    int drawn_ = 0;
    int rects_[Scaler::kMaxRects * 4] = {};
    // The console as last drawn, and the stage it was drawn for.
    uint16_t cells_[80 * 25] = {};
    int cursor_x_ = -1, cursor_y_ = -1;
    bool console_shown_ = false;
    int shown_stage_ = -1;
    // Made only when asked for (tests, F10): never in a frame's work.
    std::vector<uint32_t> picture_;
    std::vector<uint8_t> console_;
    ColourTable picture_colours_, text_colours_;
    Scaler snapshot_scaler_;
};

// Where input from the page goes and how it reaches the program: through the input latch, so a
// tap (press and release in one event handler) is seen by the frame after it.
class WebInput final : public InputSink {
  public:
    // Page events. `code`: KeyboardEvent.code. Returns true when the key is a PC key (the page
    // then keeps the browser from acting on it).
    bool key(const char* code, bool down, bool repeat);
    // The pointer over the canvas, in display pixels (row 0 is the canvas's top row).
    void pointer(int x, int y);
    void buttons(uint16_t b);
    // Every key and button is let go (the page lost the focus).
    void release_all();

    // What the canvas shows now: graphics or the console, and where the picture sits.
    void screen_shown(const WebCanvas& c, const Screen& s);

    void frame() {
        latch_.frame(*this);
        release_motion();
    }
    void poll() {
        latch_.poll(*this);
        release_motion();
    }
    bool keys_waiting() const { return latch_.keys_waiting(); }

    void key_byte(uint8_t b) override;
    void mouse_motion(int dx, int dy) override;
    void mouse_buttons(uint16_t buttons) override;

  private:
    void release_motion();
    InputLatch latch_;
    // Motion that came after a button change waits until the change has been delivered, and
    // so reaches the program a frame after it: a press lands where it was made even when the
    // drag that follows comes in the same frame (a finger starting a drag, a quick hand).
    bool motion_held_ = false;
    int held_dx_ = 0, held_dy_ = 0;
    bool graphics_ = false; // the pointer is followed only once graphics has begun
    int frame_top_ = 0, frame_rows_ = 400;
    int queued_x_ = 0, queued_y_ = 0; // the picture position the queued motion leads to
    uint16_t buttons_ = 0;
    bool held_[2][128] = {}; // keys down, without and with the 0xE0 prefix
};

WebInput& web_input();

// The live page: the learner's keyboard, mouse and touch; presents paced to `fps` frames a
// second against performance.now(), whatever the display's refresh rate.
class WebLiveBackend final : public Backend {
  public:
    WebLiveBackend(int fps, const WebScaling& scaling);

    void present(const Screen& s) override;
    void refresh(const Screen& s) override;
    void delay(const Screen& s, unsigned ms) override;
    void idle(const Screen& s) override;
    int64_t clock_us() override;
    void console_output(std::string_view s) override;
    void error_output(std::string_view s) override;
    bool quit() override { return false; }
    void number_entry(bool open) override;
    void quiz_result(int percent, bool passed) override;

    // Shows the last screen a refresh asked for, if nothing has shown it since (the program
    // has ended and will not wait again).
    void flush();
    WebCanvas& canvas() { return canvas_; }

  private:
    void show(const Screen& s);
    void after_frame();
    Screen pending_{};
    bool have_pending_ = false;
    WebCanvas canvas_;
    FramePacer pacer_;
    double work_start_ = -1;      // when the program got control back after the last present
    double raf_ms_ = 1000.0 / 60; // measured interval of the display's animation frames
    double last_raf_ = 0;
    int64_t clock_origin_us_ = 0; // wall clock at performance.now() == 0
    bool prompt_noted_ = false;
    // F10 writes a snapshot in every frame while it is held: the page offers one picture for
    // each run of frames that wrote one.
    bool snapshot_run_ = false;
};

// A script run in the page, exactly as the headless runner runs it (it is the headless runner):
// the simulated clock, the same commands at the same moments, the same snapshots. Without `play`
// it runs as fast as it can and only lets the browser breathe now and then; with `play` every
// present is shown and paced at `fps` frames a second, a recorded session replayed live.
class WebScriptBackend final : public Backend {
  public:
    WebScriptBackend(Script script, int fps, bool play, const WebScaling& scaling);

    void present(const Screen& s) override;
    void refresh(const Screen& s) override;
    void delay(const Screen& s, unsigned ms) override;
    void idle(const Screen& s) override;
    int64_t clock_us() override { return runner_.clock_us(); }
    void console_output(std::string_view s) override;
    void error_output(std::string_view s) override;
    bool quit() override { return runner_.quit(); }
    // A scripted run's quiz is reported to a learning platform as the learner's is.
    void quiz_result(int percent, bool passed) override;
    void flush();

    // A script error ended the run (exit code 2, as the headless runner exits).
    bool failed() const { return failed_; }
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }
    WebCanvas& canvas() { return canvas_; }

  private:
    static void on_error(const std::string& message);
    void pace();
    HeadlessBackend runner_;
    WebCanvas canvas_;
    Screen pending_{};
    bool have_pending_ = false;
    bool play_;
    FramePacer pacer_;
    double work_start_ = -1;
    double last_breath_ = 0;
    int64_t presents_ = 0;
    bool failed_ = false;
    std::string out_, err_;
};

// The canvas the page shows now (the live page's, or the scripted run's), for the page's
// requests (the picture as shown).
WebCanvas* web_canvas();

// Page hooks implemented in JavaScript (web_library.js).
extern "C" {
// The page's stage (where the canvas lies) in device pixels: width << 16 | height; 0 before
// the page has measured it.
int zv_page_stage();
// The canvas's backing store becomes w x h device pixels (and the element that size on the
// page, centred in the stage); its contents are drawn afresh.
void zv_page_canvas(int w, int h);
// Rectangles (x, y, w, h as four ints each) of the w x h RGBA store to hand to the canvas.
void zv_page_show(const uint8_t* rgba, int w, int h, const int* rects, int n);
// How the page draws: 0 the 2d canvas (zv_page_show), 1 the GPU (zv_page_gl_show), 2 the GPU
// with a context that holds nothing yet (new, or restored after a loss).
int zv_page_renderer();
// The GPU renderer's frame: rows y0 .. y1 - 1 of the src_w x src_h palette indices changed
// (y0 == y1: none); `colours` (256 RGBA pixels) when they changed, else null; the taps of the
// canvas's columns and rows (src | w << 16 each, frame_w and frame_h of them) when the geometry
// changed, else null; the frame at frame_x, frame_y in the canvas, black around it. Draws.
void zv_page_gl_show(const uint8_t* src, int src_w, int src_h, int y0, int y1,
                     const uint32_t* colours, const uint32_t* x_taps, const uint32_t* y_taps,
                     int frame_x, int frame_y, int frame_w, int frame_h);
// The display shows graphics or the console; `rows` display rows (400 or 480).
void zv_page_mode(int graphics, int rows);
// The program's snapshot file landed since the last call (1) or not (0).
int zv_page_snapshot_written();
// The learner's snapshot picture: 640x480 RGBA.
void zv_page_snapshot(const uint8_t* rgba);
// The program waits for a typed number (the page offers its keys on a touch screen).
void zv_page_number_entry(int open);
// A quiz run ended with this mark in percent and verdict (the page reports it to a learning
// platform, when one launched it).
void zv_page_quiz_result(int percent, int passed);
void zv_page_prompt();
void zv_page_frame_time(double logic_ms, double draw_ms, int pixels);
void zv_page_finished(int code, const char* out, int out_len, const char* err, int err_len);
double zv_page_date_now();
}

} // namespace zv::pc
