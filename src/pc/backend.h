// One backend per platform: the window (SDL2, sdl_*), the headless runner, and the browser
// (web_*, a WebAssembly build of its own made by tools/web.sh). The emulated PC (pc.h)
// owns all the machine state and every fact about the program it runs; a backend only shows
// what the `Screen` describes and feeds input back, so it needs no knowledge of the program.
#pragma once

#include <cstdint>
#include <string_view>

namespace zv::pc {

// The display refresh the program was written for: its VESA modes ran at 70 frames a second,
// and its animations count frames at that rate. Every backend paces to it unless told otherwise.
constexpr int kFramesPerSecond = 70;
// Where a clock that is not the host's starts (the default and headless backends): 2000-01-01
// 00:00:00 UTC in seconds since 1970, so that runs and their snapshots are reproducible.
constexpr int64_t kClockStartSeconds = 946684800;

// The two VESA modes the program draws in (640x400 and 640x480, one byte a pixel); every other
// mode it sets is the 80x25 text console.
constexpr bool is_graphics_mode(uint16_t mode) {
    return mode == 0x100 || mode == 0x101;
}

// Whole seconds of a microsecond clock, rounded down (also before 1970).
constexpr int64_t floor_seconds(int64_t us) {
    return us >= 0 ? us / 1000000 : (us - 999999) / 1000000;
}

// The sum of two mouse motions as the driver's counters and the input latches keep it: held
// within a million counts either way, so that no run of host events can overflow it.
constexpr int add_motion(int a, int b) {
    const long long v = static_cast<long long>(a) + b;
    return v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : int(v);
}

// What the display shows right now, filled by the machine at every call.
struct Screen {
    uint16_t mode;       // 3 = 80x25 text, 0x100 = 640x400, 0x101 = 640x480
    const uint8_t* vram; // graphics modes: `width` bytes per row, display rows 0..height-1
    int width, height;   // graphics modes: the display's size in pixels (640x400 or 640x480)
    // The program's picture: display rows frame_top .. frame_top + frame_rows - 1, `width`
    // pixels wide. In 640x400 that is the whole display (0, 400); in 640x480 the 400-row
    // picture sits on rows 40..439 and the rows around it stay black. The mouse pointer lives
    // on this picture: columns 0..width-1, rows 0..frame_rows-1. In text mode (0, 400): the
    // console is drawn as 640x400 pixels.
    int frame_top, frame_rows;
    // Where the mouse driver puts the pointer when it is reset, in picture coordinates. The
    // program puts its own pointer there as graphics begins, so a backend that follows a
    // system cursor (the window) starts it there and reports motion from that point.
    int pointer_x, pointer_y;
    const uint8_t (*dac)[3]; // the colour table, 6-bit components
    const uint16_t* text;    // text mode: 80x25 cells, character in the low byte, attribute high
    int cursor_x, cursor_y;  // text mode: cursor cell
};

class Backend {
  public:
    virtual ~Backend() = default;

    // The frame is complete (vertical retrace): show it, then wait for the next frame deadline.
    // Also delivers pending input to the machine.
    virtual void present(const Screen& s) = 0;
    // Show the screen again without completing a frame (a colour table change during a delay,
    // a mode switch, console output) and deliver pending input. Must not wait.
    virtual void refresh(const Screen& s) = 0;
    // Wait `ms` milliseconds, showing `s` and delivering input meanwhile.
    virtual void delay(const Screen& s, unsigned ms) = 0;
    // A polling loop is waiting for input without frames: deliver input, sleep a little.
    virtual void idle(const Screen& s) = 0;

    // Microseconds since 1970-01-01 00:00:00 UTC, real or simulated.
    virtual int64_t clock_us() = 0;

    // Console output before graphics starts also goes to standard output (the backend decides
    // how; the text console itself is kept by the machine). `s` is every byte the program
    // printed, NUL bytes included (a "%c" of 0 prints one): write all of them, e.g. with
    // fwrite(s.data(), 1, s.size(), stdout), never with fputs or "%s", which stop at the first
    // NUL. Not NUL-terminated.
    virtual void console_output(std::string_view s) = 0;

    // The learner asked to leave (window closed, script ended).
    virtual bool quit() = 0;

    // The mouse driver is being asked for its state: deliver input that is waiting, without
    // showing anything and without waiting.
    virtual void pump() {}
    // A diagnostic line for the engineer, ending in a line break; the machine has already put it
    // on the text console. Like console output, every byte of `s` counts (not NUL-terminated).
    virtual void error_output(std::string_view s) { (void)s; }
    // The program has begun (true) or stopped (false) waiting for a number typed on the
    // keyboard; a backend on a device without keys offers the keys it needs meanwhile. Nothing
    // on the screen depends on it.
    virtual void number_entry(bool open) { (void)open; }
    // A quiz run has ended and its results are about to be shown: the mark in percent (0 to
    // 100) and the quiz's own verdict. A backend inside a learning platform reports them there;
    // nothing on the screen depends on it.
    virtual void quiz_result(int percent, bool passed) {
        (void)percent;
        (void)passed;
    }
};

// The backend the machine talks to (never null: a silent headless backend is installed by
// default, so unit tests need no set-up).
Backend& backend();
void set_backend(Backend* b); // nullptr restores the default

// Console and diagnostic text on the standard streams, as the window and the live page write
// them: every byte of `s`; console text flushed at once (a terminal shows it as it comes), a
// diagnostic after whatever standard output still holds, so that the two keep their order. The
// headless runner and the page's scripted runner write their own way (they keep a copy of what
// they print, or only the copy).
void write_console(std::string_view s);
void write_diagnostic(std::string_view s);

} // namespace zv::pc
