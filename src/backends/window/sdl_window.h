// The window backend: shows the emulated display in an SDL2 window and feeds it the keyboard
// and the mouse.
//
// Present path: the frame of palette indices is compared with the one last shown, and only the
// tiles that look different are expanded through a 256-entry colour table and scaled (sharp,
// nearest or whole multiples) straight into the window surface, then sent with
// SDL_UpdateWindowSurfaceRects (present.h). Most frames of the courseware change in small places
// (a turning sphere, a typed line, a few stars), so most of the frame is never touched. SDL's own
// renderers were measured on X11 without a GPU: even the software renderer goes through OpenGL
// there, and Mesa's CPU rasteriser spends 12 to 17 ms per frame on it, a whole core at 70 frames
// per second; writing the window surface with framebuffer acceleration off costs about 1 ms at
// 1280x960. So the window surface is the one path, with SDL_HINT_FRAMEBUFFER_ACCELERATION "0".
//
// Console output is shown at most once per frame period (1/fps s): start-up prints a line per
// step and a dot per picture, and drawing each would cost more than the work it reports. The
// console is always shown before the program waits (the Enter prompt, a delay, a failure).
//
// Pacing: each present sleeps until an absolute deadline (1/fps apart, FramePacer, the page's too)
// on the monotonic clock, so the frame rate neither drifts nor spins. A polling wait of the program
// (the Enter prompt) sleeps until an event comes: while the program polls, nothing but an event can
// change what it waits for or what the window shows. On X11 the sleep is a ppoll() of the display
// connection with SIGINT and SIGTERM let through only inside it, so that a quit signal ends the
// sleep at once, wherever it comes; SDL's own wait sleeps on through a signal.
//
// Redrawing: only a new window surface (a new size) is drawn whole. When the window is exposed
// (shown, uncovered, restored), the surface still holds the last picture, and it is sent again as
// it is. A hidden or minimised window is not drawn into at all; it is drawn whole once shown.
//
// Input: SDL's events go into an InputLatch (input_latch.h), which hands them to the machine at
// the end of each present and at each poll of a polling wait, keeping a quick press down until
// the program has seen it. The recorder writes what the latch hands over, at those same
// moments, which is where the headless runner delivers a script's input: a replay matches.
// A button held when the window is hidden or loses the keyboard is let go of (its release may
// go to another window); SDL lets go of the keys itself.
//
// Full screen without a window manager (a kiosk, a lab machine set up that way, Xvfb): nobody
// resizes the window when full screen is asked for, though SDL then draws for the display's
// size. The window's real size is asked of the X server a moment later, and when it is not the
// display's, the window becomes a borderless one covering the display instead.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "backend.h"
#include "frame_pacer.h"
#include "input_latch.h"
#include "present.h"
#include "recorder.h"
#include "sdl_backend.h"

namespace zv::pc {

class SdlWindow final : public Backend, private InputSink {
  public:
    ~SdlWindow() override;
    bool open(const WindowOptions& o, std::string& error);

    void present(const Screen& s) override;
    void refresh(const Screen& s) override;
    void delay(const Screen& s, unsigned ms) override;
    void idle(const Screen& s) override;
    // The mouse driver's state is what the last present handed over; SDL is not asked again
    // in the middle of a frame (the frame would see input the headless replay gives it a
    // frame later).
    void pump() override {}
    int64_t clock_us() override;
    void console_output(std::string_view s) override;
    void error_output(std::string_view s) override;
    bool quit() override { return quit_; }

    void hold();

  private:
    // InputSink: the latch hands input over to the machine, and the recorder writes it down.
    void key_byte(uint8_t b) override;
    void mouse_motion(int dx, int dy) override;
    void mouse_buttons(uint16_t buttons) override;

    void poll_events();
    void wait_for_event(int timeout_ms);
    void handle(const SDL_Event& e);
    void render(const Screen& s);
    void key(const SDL_KeyboardEvent& k);
    void mouse_moved(int wx, int wy);
    static uint16_t driver_bit(int sdl_button);
    void let_go_of_buttons();
    void buttons_back();
    void toggle_fullscreen();
    void check_fullscreen();
    void leave_borderless();
    bool real_window_size(int& w, int& h);
    static bool graphics(const Screen& s) { return is_graphics_mode(s.mode); }

    SDL_Window* win_ = nullptr;
    bool sdl_up_ = false;
    int display_fd_ = -1; // the X11 display connection, -1 when not known
    Screen last_{};
    bool have_last_ = false;
    bool dirty_ = true;            // the window surface must be drawn again whole
    bool exposed_ = false;         // the window lost what it showed: the surface is sent again
    bool console_pending_ = false; // console output not shown yet
    int64_t console_shown_ns_ = 0; // when console output was last shown

    Presenter presenter_;
    PixelFormat fmt_{};
    bool fmt_set_ = false;
    Rect frame_{};
    int surf_w_ = 0, surf_h_ = 0;
    const SDL_Surface* surf_ = nullptr; // the window surface last drawn, and its pixels
    const void* surf_pixels_ = nullptr;
    SDL_Surface* staging_ = nullptr; // only when the window surface is not 32 bits a pixel
    SDL_Rect sdl_rects_[Scaler::kMaxRects] = {};

    FramePacer pacer_;
    bool quit_ = false;
    Recorder rec_;
    InputLatch latch_;

    // Mouse: the pointer's position on the virtual screen as last given to the latch.
    bool mouse_synced_ = false;
    int last_vx_ = 0, last_vy_ = 0; // set from the screen as graphics begins
    uint16_t buttons_ = 0;
    // Buttons let go of while the window could not follow them (hidden, without the keyboard)
    // and not yet seen released; and those released meanwhile, whose next press SDL drops.
    uint16_t stale_buttons_ = 0;
    uint16_t swallowed_presses_ = 0;
    bool cursor_hidden_ = false;
    SDL_Scancode swallowed_ = SDL_SCANCODE_UNKNOWN; // the Enter of Alt+Enter, until released

    // Full screen: when to look whether it took effect, and the borderless stand-in.
    int64_t fullscreen_check_ns_ = 0;
    bool borderless_ = false;
    SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960};

    uint16_t hold_cells_[80 * 25] = {};
};

} // namespace zv::pc
