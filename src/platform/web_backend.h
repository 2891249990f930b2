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

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/input_latch.h"
#include "platform/present.h"
#include "platform/script.h"

namespace zv::pc {

// Shows the display in the page's canvas: the 640x400 (or 640x480) frame, or the text console
// drawn as 640x400 pixels. The colour table is expanded to RGBA only where entries changed, and
// only the rows that differ from the picture last shown are expanded and handed to the canvas;
// the browser scales the canvas with crisp pixels to the page's 4:3 rectangle.
class WebCanvas {
  public:
    WebCanvas();
    // Returns true when anything was drawn.
    bool show(const Screen& s);
    // The next show draws everything (the canvas was resized or cleared).
    void invalidate() { valid_ = false; }
    uint16_t mode() const { return mode_; }
    // The last graphics screen's picture rows and the mouse driver's start position.
    int frame_top() const { return frame_top_; }
    int frame_rows() const { return frame_rows_; }

  private:
    ColourTable colours_, text_colours_;
    std::vector<uint8_t> text_pixels_; // the console drawn as palette indices
    uint16_t cells_[80 * 25] = {};     // the console cells and cursor text_pixels_ shows
    int cursor_x_ = -1, cursor_y_ = -1;
    std::vector<uint8_t> shown_; // palette indices of the picture in the canvas
    std::vector<uint32_t> rgba_; // the canvas's pixels, the ImageData's memory
    bool valid_ = false;
    uint16_t mode_ = 0;
    int rows_ = 0;
    int frame_top_ = 0, frame_rows_ = 400;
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
    explicit WebLiveBackend(int fps);

    void present(const Screen& s) override;
    void refresh(const Screen& s) override;
    void delay(const Screen& s, unsigned ms) override;
    void idle(const Screen& s) override;
    int64_t clock_us() override;
    void console_output(std::string_view s) override;
    void error_output(std::string_view s) override;
    bool quit() override { return false; }

    // Shows the last screen a refresh asked for, if nothing has shown it since (the program
    // has ended and will not wait again).
    void flush();

  private:
    void show(const Screen& s);
    Screen pending_{};
    bool have_pending_ = false;
    WebCanvas canvas_;
    double frame_ms_;
    double deadline_ = 0;         // performance.now() of the next frame's refresh
    double work_start_ = -1;      // when the program got control back after the last present
    double raf_ms_ = 1000.0 / 60; // measured interval of the display's animation frames
    double last_raf_ = 0;
    int64_t clock_origin_us_ = 0; // wall clock at performance.now() == 0
    bool prompt_noted_ = false;
};

// A script run in the page, exactly as the headless runner runs it (it is the headless runner):
// the simulated clock, the same commands at the same moments, the same snapshots. Without `play`
// it runs as fast as it can and only lets the browser breathe now and then; with `play` every
// present is shown and paced at `fps` frames a second, a recorded session replayed live.
class WebScriptBackend final : public Backend {
  public:
    WebScriptBackend(Script script, int fps, bool play);

    void present(const Screen& s) override;
    void refresh(const Screen& s) override;
    void delay(const Screen& s, unsigned ms) override;
    void idle(const Screen& s) override;
    int64_t clock_us() override { return runner_.clock_us(); }
    void console_output(std::string_view s) override;
    void error_output(std::string_view s) override;
    bool quit() override { return runner_.quit(); }
    void flush();

    // A script error ended the run (exit code 2, as the headless runner exits).
    bool failed() const { return failed_; }
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

  private:
    static void on_error(const std::string& message);
    void pace();
    HeadlessBackend runner_;
    WebCanvas canvas_;
    Screen pending_{};
    bool have_pending_ = false;
    bool play_;
    double frame_ms_;
    double deadline_ = 0;
    double work_start_ = -1;
    double last_breath_ = 0;
    int64_t presents_ = 0;
    bool failed_ = false;
    std::string out_, err_;
};

// Page hooks implemented in JavaScript (web_library.js).
extern "C" {
void zv_page_show(const uint8_t* rgba, int rows, int y0, int y1);
void zv_page_mode(int graphics);
void zv_page_prompt();
void zv_page_frame_time(double logic_ms, double draw_ms);
void zv_page_finished(int code, const char* out, int out_len, const char* err, int err_len);
double zv_page_date_now();
}

} // namespace zv::pc
