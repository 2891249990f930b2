// One backend per platform: the window (SDL2), the headless runner, later the browser. The
// emulated PC (pc.h) owns all the machine state; a backend only shows it and feeds it input.
#pragma once

#include <cstdint>

namespace zv::pc {

// What the display shows right now.
struct Screen {
    uint16_t mode;           // 3 = 80x25 text, 0x100 = 640x400, 0x101 = 640x480
    const uint8_t* vram;     // graphics modes: 640 bytes per row, rows 0..height-1
    int width, height;       // graphics modes: 640x400 or 640x480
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
    // how; the text console itself is kept by the machine).
    virtual void console_output(const char* s) = 0;

    // The learner asked to leave (window closed, script ended).
    virtual bool quit() = 0;

    // The mouse driver is being asked for its state: deliver input that is waiting, without
    // showing anything and without waiting.
    virtual void pump() {}
    // A diagnostic line for the engineer; the machine has already put it on the text console.
    virtual void error_output(const char* s) { (void)s; }
};

// The backend the machine talks to (never null: a silent headless backend is installed by
// default, so unit tests need no set-up).
Backend& backend();
void set_backend(Backend* b); // nullptr restores the default

} // namespace zv::pc
