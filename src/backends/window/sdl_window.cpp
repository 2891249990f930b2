// The window backend (sdl_window.h): opening the window, showing the display, the pacing of the
// presents, full screen, and the console a failed start leaves up; the input is in
// sdl_input.cpp.
#include <SDL.h>
#include <SDL_syswm.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "pc.h"
#include "sdl_window.h"
#include "signals.h"
#include "window_icon.h"
#include "window_title.h"

#if defined(ZV_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace zv::pc {

namespace {

// The window's title, in UTF-8 (an em dash between the names), in the edition's language.
const char* title() {
    return window_title(config().lang).utf8;
}

#if defined(ZV_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
// SDL sets the title on X11 through the C library's locale: in a program that has not called
// setlocale() (this one does not) it leaves _NET_WM_NAME unset and puts the UTF-8 bytes in
// WM_NAME as a STRING, which X reads as Latin-1, so a window manager falling back to WM_NAME
// (openbox and fluxbox) shows "zelvora â". Both are set here, as the X conventions have them:
// _NET_WM_NAME (and the icon's name) the title in UTF-8, WM_NAME in Latin-1, where a hyphen
// stands for the em dash.
void set_x11_title(Display* d, Window w) {
    const char* const kLatin1Title = window_title(config().lang).latin1;
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const auto put = [&](const char* name, Atom type, const char* text) {
        XChangeProperty(d, w, XInternAtom(d, name, False), type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
    };
    put("_NET_WM_NAME", utf8, title());
    put("_NET_WM_ICON_NAME", utf8, title());
    XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kLatin1Title),
                    int(std::strlen(kLatin1Title)));
    XChangeProperty(d, w, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kLatin1Title),
                    int(std::strlen(kLatin1Title)));
    XFlush(d);
}
#endif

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

// The last line of the console while a failed start waits for the learner.
constexpr char kCloseHint[] = "press any key to close this window (tekan sebarang kekunci)";

// A blank console for the first picture, before the machine has said anything.
const uint16_t kBlankConsole[80 * 25] = {};

} // namespace

SdlWindow::~SdlWindow() {
    rec_.close();
    if (staging_) SDL_FreeSurface(staging_);
    if (win_) SDL_DestroyWindow(win_);
    if (sdl_up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::open(const WindowOptions& o, std::string& error) {
    pacer_.set_rate(o.fps);
    Presenter::Settings st;
    st.sharp = o.scale != Scale::nearest;
    st.whole_multiples = o.scale == Scale::integer;
    st.square_pixels = o.square_aspect;
    presenter_.configure(st);

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v && *v;
    };
    // The displays this start could use, named in the message when none answers.
    std::string tried;
    if (set("SDL_VIDEODRIVER"))
        tried = std::string("SDL_VIDEODRIVER=") + SDL_getenv("SDL_VIDEODRIVER");
    if (set("WAYLAND_DISPLAY"))
        tried += (tried.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") +
                 SDL_getenv("WAYLAND_DISPLAY");
    if (set("DISPLAY"))
        tried += (tried.empty() ? "" : ", ") + std::string("DISPLAY=") + SDL_getenv("DISPLAY");
    if (!set("SDL_VIDEODRIVER")) {
        // Try only the drivers that have a display to talk to, so that a machine without one
        // gets one clear message instead of each driver's complaints. An empty variable names
        // no display (nor driver) either.
        std::string list;
        if (set("WAYLAND_DISPLAY")) list += "wayland,";
        if (set("DISPLAY")) list += "x11,";
        list += "kmsdrm";
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, list.c_str(), SDL_HINT_OVERRIDE);
    }
    const std::string where =
        tried.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : "tried " + tried;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "cannot open a window: no display available (" + where + ": " + SDL_GetError() +
                "); run with --headless --script FILE instead";
        return false;
    }
    sdl_up_ = true;
    // Without a display SDL falls back to drivers that draw nowhere; that is no window for a
    // learner, unless someone asked for such a driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = set("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : nullptr;
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(asked && !std::strcmp(asked, driver))) {
        error = "cannot open a window: no display available (" + where +
                "); run with --headless --script FILE instead";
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
    windowed_ = SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h};
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    win_ = SDL_CreateWindow(title(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(win_, 320, 240);
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(window_icon_rgba), window_icon_width, window_icon_height, 32,
            window_icon_width * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(win_, icon);
        SDL_FreeSurface(icon);
    }
    if (o.fullscreen) fullscreen_check_ns_ = monotonic_ns() + 300000000;
#if defined(ZV_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(win_, &info) && info.subsystem == SDL_SYSWM_X11) {
        display_fd_ = ConnectionNumber(info.info.x11.display);
        set_x11_title(info.info.x11.display, info.info.x11.window);
    }
#endif
    if (!o.record.empty() && !rec_.open(o.record, error)) return false;
    // The window shows the text console from the start. The events of the window's mapping
    // (shown, exposed) are taken first, so that this whole present answers them; taken after
    // it, they would ask for a second whole present of what is already shown.
    poll_events();
    Screen blank{};
    blank.mode = 3;
    blank.text = kBlankConsole;
    blank.frame_rows = 400;
    render(blank);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Showing the display

void SdlWindow::render(const Screen& s) {
    last_ = s;
    have_last_ = true;
    console_pending_ = false;
    if (SDL_GetWindowFlags(win_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
        // Nobody can see the window: nothing is drawn into it. Shown again, it gets an expose,
        // and the whole picture of that moment is drawn.
        dirty_ = true;
        return;
    }
    SDL_Surface* surf = SDL_GetWindowSurface(win_);
    if (!surf) return;
    if (surf->w != surf_w_ || surf->h != surf_h_ || surf != surf_ || surf->pixels != surf_pixels_ ||
        dirty_ || !fmt_set_) {
        surf_w_ = surf->w;
        surf_h_ = surf->h;
        surf_ = surf;
        surf_pixels_ = surf->pixels;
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
        if (!fmt_set_ || f.rshift != fmt_.rshift || f.gshift != fmt_.gshift ||
            f.bshift != fmt_.bshift || f.alpha != fmt_.alpha) {
            fmt_ = f;
            fmt_set_ = true;
            presenter_.set_format(f);
        }
        presenter_.invalidate();
        dirty_ = false;
    }
    SDL_Surface* target = staging_ ? staging_ : surf;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    const int n = presenter_.draw(
        s, Surface{static_cast<uint8_t*>(target->pixels), target->w, target->h, target->pitch});
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    frame_ = presenter_.frame();
    if (presenter_.whole_surface() || exposed_) {
        if (staging_) SDL_BlitSurface(staging_, nullptr, surf, nullptr);
        SDL_UpdateWindowSurface(win_);
        exposed_ = false;
    } else if (n > 0) {
        for (int i = 0; i < n; ++i) {
            const Rect& r = presenter_.rects()[i];
            sdl_rects_[i] = SDL_Rect{r.x, r.y, r.w, r.h};
            if (staging_) SDL_BlitSurface(staging_, &sdl_rects_[i], surf, &sdl_rects_[i]);
        }
        SDL_UpdateWindowSurfaceRects(win_, sdl_rects_, n);
    }

    if (!mouse_synced_ && graphics(s)) {
        // Graphics has begun and the program will put its pointer at its start position: put
        // the system cursor there too, so that the two move together.
        mouse_synced_ = true;
        last_vx_ = s.pointer_x;
        last_vy_ = s.pointer_y;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win_, &ww, &wh);
        if (ww > 0 && surf_w_ > 0 && s.height > 0 &&
            (SDL_GetWindowFlags(win_) & SDL_WINDOW_INPUT_FOCUS)) {
            const double k = double(ww) / surf_w_;
            const int row = s.pointer_y + s.frame_top;
            SDL_WarpMouseInWindow(win_,
                                  int((frame_.x + ((s.pointer_x + 0.5) * frame_.w) / s.width) * k),
                                  int((frame_.y + ((row + 0.5) * frame_.h) / s.height) * k));
            SDL_FlushEvent(SDL_MOUSEMOTION);
        }
    }
}

void SdlWindow::present(const Screen& s) {
    rec_.frame_presented();
    render(s);
    const int64_t now = monotonic_ns();
    const int64_t due = pacer_.next(now);
    if (due > now) sleep_until_ns(due);
    poll_events();
    latch_.frame(*this);
    check_fullscreen();
}

void SdlWindow::refresh(const Screen& s) {
    if (!graphics(s) && have_last_ && !graphics(last_) && !dirty_) {
        // Console output: shown at most once a frame period; what comes sooner waits for the
        // next print after the period, or for the wait that follows.
        const int64_t now = monotonic_ns();
        if (now - console_shown_ns_ < pacer_.period_ns()) {
            last_ = s;
            console_pending_ = true;
            return;
        }
        console_shown_ns_ = now;
    }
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
        if (dirty_ || exposed_) render(s);
    }
    // A delay also passes display refreshes: the next frame is due from now on.
    pacer_.restart();
}

void SdlWindow::idle(const Screen& s) {
    if (console_pending_ || dirty_ || exposed_ || !have_last_ || s.mode != last_.mode) render(s);
    // The polling loop looks at the keyboard byte after every poll: the latch hands it the next
    // byte each time, so while bytes wait there is no sleep. Otherwise the wait sleeps until an
    // event comes, or until the look at a full-screen request is due; and at most a second,
    // for a quit signal that came just before the sleep began (one that comes during it ends
    // the sleep).
    int timeout_ms = -1;
    if (latch_.keys_waiting()) {
        timeout_ms = 0;
    } else if (fullscreen_check_ns_) {
        const int64_t left = fullscreen_check_ns_ - monotonic_ns();
        timeout_ms = int(std::clamp<int64_t>((left + 999999) / 1000000, 0, 1000));
    }
    if (timeout_ms != 0) wait_for_event(timeout_ms);
    poll_events();
    latch_.poll(*this);
    check_fullscreen();
    if (dirty_ || exposed_) render(s);
    pacer_.restart();
}

// ---------------------------------------------------------------------------------------------
// Full screen

void SdlWindow::toggle_fullscreen() {
    dirty_ = true;
    if (borderless_) {
        leave_borderless();
        return;
    }
    if (SDL_GetWindowFlags(win_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        SDL_SetWindowFullscreen(win_, 0);
        return;
    }
    SDL_GetWindowPosition(win_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(win_, &windowed_.w, &windowed_.h);
    SDL_SetWindowFullscreen(win_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // A window manager takes a moment to resize the window.
    fullscreen_check_ns_ = monotonic_ns() + 300000000;
}

bool SdlWindow::real_window_size(int& w, int& h) {
#if defined(ZV_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win_, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    w = a.width;
    h = a.height;
    return true;
#else
    (void)w;
    (void)h;
    return false;
#endif
}

void SdlWindow::check_fullscreen() {
    if (fullscreen_check_ns_ == 0 || monotonic_ns() < fullscreen_check_ns_) return;
    fullscreen_check_ns_ = 0;
    if (!(SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN_DESKTOP)) return;
    int rw = 0, rh = 0, sw = 0, sh = 0;
    if (!real_window_size(rw, rh)) return;
    SDL_GetWindowSize(win_, &sw, &sh);
    if (std::abs(rw - sw) <= 2 && std::abs(rh - sh) <= 2) return;
    // No window manager made the window full screen: cover the display with a borderless
    // window of its size instead.
    SDL_Rect b;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(win_)), &b) != 0) return;
    SDL_SetWindowFullscreen(win_, 0);
    SDL_SetWindowBordered(win_, SDL_FALSE);
    SDL_SetWindowPosition(win_, b.x, b.y);
    SDL_SetWindowSize(win_, b.w, b.h);
    borderless_ = true;
    dirty_ = true;
}

void SdlWindow::leave_borderless() {
    borderless_ = false;
    SDL_SetWindowBordered(win_, SDL_TRUE);
    SDL_SetWindowSize(win_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(win_, windowed_.x, windowed_.y);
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
    write_console(s);
}

void SdlWindow::error_output(std::string_view s) {
    write_diagnostic(s);
}

void SdlWindow::hold() {
    if (quit_) return;
    // The console as the program left it, with one line more that says how to leave.
    Screen s = last_;
    if (!have_last_ || graphics(s) || !s.text) {
        s = Screen{};
        s.mode = 3;
        s.frame_rows = 400;
    } else {
        std::memcpy(hold_cells_, s.text, sizeof hold_cells_);
    }
    int row = s.text ? (s.cursor_x == 0 ? s.cursor_y : s.cursor_y + 1) : 0;
    if (row > 24) {
        std::memmove(hold_cells_, hold_cells_ + 80, sizeof(uint16_t) * 80 * 24);
        row = 24;
    }
    for (int x = 0; x < 80; ++x) hold_cells_[row * 80 + x] = 0x0720;
    for (int x = 0; kCloseHint[x] && x < 80; ++x)
        hold_cells_[row * 80 + x] = uint16_t(0x0F00 | uint8_t(kCloseHint[x]));
    s.text = hold_cells_;
    s.cursor_x = int(std::strlen(kCloseHint)) % 80;
    s.cursor_y = row;
    render(s);
    // Keys pressed before the failure do not count.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
    for (;;) {
        // A supervisor's SIGTERM, `timeout`'s or a Ctrl+C in the terminal ends the wait as
        // closing the window does (the handler only records it; it is looked at every 100 ms).
        if (quit_signal()) return;
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 100)) continue;
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            return;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) return;
        if (e.type == SDL_WINDOWEVENT) {
            dirty_ = true;
            render(s);
        }
    }
}

std::unique_ptr<Backend> open_window(const WindowOptions& options, std::string& error) {
    auto w = std::make_unique<SdlWindow>();
    if (!w->open(options, error)) return nullptr;
    return w;
}

void hold_console(Backend& window) {
    if (auto* w = dynamic_cast<SdlWindow*>(&window)) w->hold();
}

} // namespace zv::pc
