// The window backend: shows the emulated display in an SDL2 window and feeds it the keyboard
// and the mouse.
//
// Present path: the frame of palette indices is expanded through a 256-entry colour table and
// scaled nearest-neighbour straight into the window surface in one pass (present.h). SDL's own
// renderers were measured on X11 without a GPU: even the software renderer goes through OpenGL
// there, and Mesa's CPU rasteriser spends 12 to 17 ms per frame on it, a whole core at 70 frames
// per second; writing the window surface with framebuffer acceleration off costs about 1 ms at
// 1280x960. So the window surface is the one path, with SDL_HINT_FRAMEBUFFER_ACCELERATION "0".
//
// Pacing: each present sleeps until an absolute deadline (1/fps apart) on the monotonic clock,
// so the frame rate neither drifts nor spins. Input is delivered after the sleep, in every delay,
// at every mouse driver call and in the polling waits.
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/pc.h"
#include "platform/present.h"
#include "platform/recorder.h"
#include "platform/sdl_backend.h"
#include "platform/sdl_keys.h"

namespace zv::pc {

namespace {

int64_t monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void sleep_until_ns(int64_t deadline) {
    timespec t{};
    t.tv_sec = time_t(deadline / 1000000000);
    t.tv_nsec = long(deadline % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

class SdlWindow final : public Backend {
  public:
    ~SdlWindow() override;
    bool open(const WindowOptions& o, std::string& error);

    void present(const Screen& s) override;
    void refresh(const Screen& s) override;
    void delay(const Screen& s, unsigned ms) override;
    void idle(const Screen& s) override;
    void pump() override { poll_events(); }
    int64_t clock_us() override;
    void console_output(std::string_view s) override;
    void error_output(std::string_view s) override;
    bool quit() override { return quit_; }

    void hold();

  private:
    void poll_events();
    void handle(const SDL_Event& e);
    void render(const Screen& s);
    void key(const SDL_KeyboardEvent& k);
    void mouse_moved(int wx, int wy);
    void deliver_buttons();
    void toggle_fullscreen();

    SDL_Window* win_ = nullptr;
    bool sdl_up_ = false;
    Screen last_{};
    bool have_last_ = false;
    bool dirty_ = true; // the window surface must be cleared and drawn again

    ColourTable colours_, text_colours_;
    PixelFormat fmt_{};
    Scaler scaler_;
    Rect frame_{};
    int surf_w_ = 0, surf_h_ = 0;
    std::vector<uint8_t> text_pixels_ = std::vector<uint8_t>(640 * 400, 0);
    SDL_Surface* staging_ = nullptr; // only when the window surface is not 32 bits a pixel

    int64_t frame_ns_ = 1000000000 / 70;
    int64_t next_deadline_ = 0;
    bool quit_ = false;
    Recorder rec_;

    // Mouse: the pointer's position on the virtual screen as last delivered.
    bool mouse_synced_ = false;
    int last_vx_ = 320, last_vy_ = 200;
    uint16_t buttons_ = 0;
    bool cursor_hidden_ = false;
    SDL_Scancode swallowed_ = SDL_SCANCODE_UNKNOWN; // the Enter of Alt+Enter, until released
};

// A blank console for the first picture, before the machine has said anything.
const uint16_t kBlankConsole[80 * 25] = {};

SdlWindow::~SdlWindow() {
    rec_.close();
    if (staging_) SDL_FreeSurface(staging_);
    if (win_) SDL_DestroyWindow(win_);
    if (sdl_up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::open(const WindowOptions& o, std::string& error) {
    frame_ns_ = 1000000000 / std::max(1, o.fps);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!SDL_getenv("SDL_VIDEODRIVER")) {
        // Try only the drivers that have a display to talk to, so that a machine without one
        // gets one clear message instead of each driver's complaints.
        // An empty variable names no display either.
        auto set = [](const char* name) {
            const char* v = SDL_getenv(name);
            return v && *v;
        };
        std::string list;
        if (set("WAYLAND_DISPLAY")) list += "wayland,";
        if (set("DISPLAY")) list += "x11,";
        list += "kmsdrm";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: no display available (") + SDL_GetError() +
                "); run with --headless --script FILE instead";
        return false;
    }
    sdl_up_ = true;
    // Without a display SDL falls back to drivers that draw nowhere; that is no window for a
    // learner, unless someone asked for such a driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(asked && !std::strcmp(asked, driver))) {
        error =
            "cannot open a window: no display available; run with --headless --script FILE instead";
        return false;
    }
    int w = 1280, h = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && (usable.w < w || usable.h < h)) {
        // Keep the default 4:3 size, shrunk to what the desktop has room for.
        const Rect r = fit_4_3(usable.w * 9 / 10, usable.h * 9 / 10);
        if (r.w >= 320) {
            w = r.w;
            h = r.h;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    win_ = SDL_CreateWindow("zelvora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(win_, 320, 240);
    text_colours_.update(kTextColours);
    if (!o.record.empty() && !rec_.open(o.record)) {
        error = "cannot write the recording '" + o.record + "'";
        return false;
    }
    // The window shows the text console from the start.
    Screen blank{};
    blank.mode = 3;
    blank.text = kBlankConsole;
    render(blank);
    poll_events();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Showing the display

void SdlWindow::render(const Screen& s) {
    last_ = s;
    have_last_ = true;
    SDL_Surface* surf = SDL_GetWindowSurface(win_);
    if (!surf) return;
    if (surf->w != surf_w_ || surf->h != surf_h_ || dirty_) {
        surf_w_ = surf->w;
        surf_h_ = surf->h;
        frame_ = fit_4_3(surf_w_, surf_h_);
        if (staging_) {
            SDL_FreeSurface(staging_);
            staging_ = nullptr;
        }
        SDL_Surface* target = surf;
        if (surf->format->BytesPerPixel != 4) {
            staging_ =
                SDL_CreateRGBSurfaceWithFormat(0, surf_w_, surf_h_, 32, SDL_PIXELFORMAT_RGB888);
            if (!staging_) return;
            target = staging_;
        }
        PixelFormat f;
        f.rshift = target->format->Rshift;
        f.gshift = target->format->Gshift;
        f.bshift = target->format->Bshift;
        f.alpha = target->format->Amask;
        if (f.rshift != fmt_.rshift || f.gshift != fmt_.gshift || f.bshift != fmt_.bshift ||
            f.alpha != fmt_.alpha) {
            fmt_ = f;
            colours_.set_format(f);
            text_colours_.set_format(f);
            text_colours_.update(kTextColours);
        }
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        dirty_ = false;
    }
    SDL_Surface* target = staging_ ? staging_ : surf;

    const uint8_t* src;
    const uint32_t* table;
    int src_h;
    if (s.mode == 0x100 || s.mode == 0x101) {
        colours_.update(s.dac);
        src = s.vram;
        src_h = s.mode == 0x101 ? 480 : 400;
        table = colours_.pixels();
    } else {
        draw_text_console(s.text ? s.text : kBlankConsole, s.cursor_x, s.cursor_y, true,
                          text_pixels_.data());
        src = text_pixels_.data();
        src_h = 400;
        table = text_colours_.pixels();
    }
    scaler_.set_geometry(640, src_h, frame_.w, frame_.h);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    auto* dst = static_cast<uint8_t*>(target->pixels) + std::ptrdiff_t(frame_.y) * target->pitch +
                std::ptrdiff_t(frame_.x) * 4;
    scaler_.scale(src, 640, table, dst, target->pitch);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (staging_) SDL_BlitSurface(staging_, nullptr, surf, nullptr);
    SDL_UpdateWindowSurface(win_);

    if (!mouse_synced_ && (s.mode == 0x100 || s.mode == 0x101)) {
        // Graphics has begun and the program will put its pointer at the centre of the
        // virtual screen: put the system cursor there too, so that the two move together.
        mouse_synced_ = true;
        last_vx_ = 320;
        last_vy_ = 200;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win_, &ww, &wh);
        if (ww > 0 && surf_w_ > 0 && (SDL_GetWindowFlags(win_) & SDL_WINDOW_INPUT_FOCUS)) {
            const double k = double(ww) / surf_w_;
            const int row = 200 + (s.mode == 0x101 ? 40 : 0);
            SDL_WarpMouseInWindow(win_, int((frame_.x + (320.5 * frame_.w) / 640) * k),
                                  int((frame_.y + ((row + 0.5) * frame_.h) / src_h) * k));
            SDL_FlushEvent(SDL_MOUSEMOTION);
        }
    }
}

void SdlWindow::present(const Screen& s) {
    rec_.frame_presented();
    render(s);
    const int64_t now = monotonic_ns();
    if (next_deadline_ == 0 || now - next_deadline_ > 4 * frame_ns_) {
        next_deadline_ = now + frame_ns_; // first frame, or far behind: start afresh
    } else {
        next_deadline_ += frame_ns_;
    }
    if (next_deadline_ > now) sleep_until_ns(next_deadline_);
    poll_events();
}

void SdlWindow::refresh(const Screen& s) {
    render(s);
    poll_events();
}

void SdlWindow::delay(const Screen& s, unsigned ms) {
    render(s);
    const int64_t end = monotonic_ns() + int64_t(ms) * 1000000;
    poll_events();
    for (;;) {
        const int64_t now = monotonic_ns();
        if (now >= end) break;
        sleep_until_ns(std::min(end, now + 10000000));
        poll_events();
        if (dirty_) render(s);
    }
    // A delay also passes display refreshes: the next frame is due from now on.
    next_deadline_ = 0;
}

void SdlWindow::idle(const Screen& s) {
    if (dirty_ || !have_last_ || s.mode != last_.mode) render(s);
    // The polling loop looks at the keyboard bytes after every poll, as the program's busy
    // wait looked at them between two keyboard interrupts: hand it at most one key event per
    // poll, so that a press and its release that arrive together (a quick tap, a remote
    // desktop) are both seen. The events after it wait for the next poll, which comes at once.
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 10)) {
        handle(e);
        while (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP && SDL_PollEvent(&e)) handle(e);
    }
    if (dirty_) render(s);
    next_deadline_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Input

void SdlWindow::poll_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlWindow::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        request_quit();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            request_quit();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            dirty_ = true;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (cursor_hidden_) SDL_ShowCursor(SDL_ENABLE);
            cursor_hidden_ = false;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        key(e.key);
        break;
    case SDL_MOUSEMOTION:
        mouse_moved(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                        : e.button.button == SDL_BUTTON_RIGHT  ? 2
                        : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                               : 0;
        if (!bit) break;
        buttons_ = uint16_t(e.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit));
        deliver_buttons();
        break;
    }
    default:
        break;
    }
}

void SdlWindow::deliver_buttons() {
    mouse_buttons(buttons_);
    rec_.buttons(buttons_);
}

void SdlWindow::key(const SDL_KeyboardEvent& k) {
    const SDL_Scancode sc = k.keysym.scancode;
    const bool down = k.type == SDL_KEYDOWN;
    // Alt+Enter belongs to the window: it toggles full screen and the program never sees it.
    if (down && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) &&
        (k.keysym.mod & KMOD_ALT)) {
        if (!k.repeat) toggle_fullscreen();
        swallowed_ = sc;
        return;
    }
    if (!down && sc == swallowed_) {
        swallowed_ = SDL_SCANCODE_UNKNOWN;
        return;
    }
    // A held key repeats its make code, as the keyboard's typematic repeat does.
    uint8_t bytes[2];
    const int n = set1_bytes(int(sc), !down, bytes);
    for (int i = 0; i < n; ++i) {
        rec_.key(bytes[i]);
        keyboard_byte(bytes[i]);
    }
}

void SdlWindow::mouse_moved(int wx, int wy) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(win_, &ww, &wh);
    if (ww <= 0 || wh <= 0 || frame_.w <= 0 || frame_.h <= 0) return;
    // Window coordinates are in points; the surface (and so the frame) is in pixels.
    const double px = double(wx) * surf_w_ / ww, py = double(wy) * surf_h_ / wh;
    const bool inside =
        px >= frame_.x && px < frame_.x + frame_.w && py >= frame_.y && py < frame_.y + frame_.h;
    if (inside != cursor_hidden_) {
        SDL_ShowCursor(inside ? SDL_DISABLE : SDL_ENABLE);
        cursor_hidden_ = inside;
    }
    if (!mouse_synced_ || !have_last_ || (last_.mode != 0x100 && last_.mode != 0x101)) return;
    // The position on the virtual screen under the cursor; the motion delivered is the change
    // of that position, so the drawn pointer stays under the system cursor at any window size.
    const int rows = last_.mode == 0x101 ? 480 : 400;
    int vx = int((px - frame_.x) * 640 / frame_.w);
    int vy = int((py - frame_.y) * rows / frame_.h) - (last_.mode == 0x101 ? 40 : 0);
    vx = std::clamp(vx, 0, 639);
    vy = std::clamp(vy, 0, 399);
    const int dx = vx - last_vx_, dy = vy - last_vy_;
    if (dx == 0 && dy == 0) return;
    last_vx_ = vx;
    last_vy_ = vy;
    rec_.motion(dx, dy);
    mouse_motion(dx, dy);
}

void SdlWindow::toggle_fullscreen() {
    const bool full =
        SDL_GetWindowFlags(win_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(win_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    dirty_ = true;
}

// ---------------------------------------------------------------------------------------------

int64_t SdlWindow::clock_us() {
    const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    rec_.clock_read(us);
    return us;
}

void SdlWindow::console_output(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

void SdlWindow::error_output(std::string_view s) {
    std::fflush(stdout);
    std::fwrite(s.data(), 1, s.size(), stderr);
}

void SdlWindow::hold() {
    if (quit_) return;
    if (have_last_) render(last_);
    for (;;) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 100)) continue;
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            return;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) return;
        if (e.type == SDL_WINDOWEVENT) {
            dirty_ = true;
            if (have_last_) render(last_);
        }
    }
}

} // namespace

std::unique_ptr<Backend> open_window(const WindowOptions& options, std::string& error) {
    auto w = std::make_unique<SdlWindow>();
    if (!w->open(options, error)) return nullptr;
    return w;
}

void hold_console(Backend& window) {
    if (auto* w = dynamic_cast<SdlWindow*>(&window)) w->hold();
}

} // namespace zv::pc
