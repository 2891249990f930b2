// The window's input: SDL's events (keys, the mouse, the window's own), the sleep of a polling
// wait, and the latch's hand-over to the machine (sdl_window.h).
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>

#include "pc.h"
#include "sdl_keys.h"
#include "sdl_window.h"
#include "signals.h"

namespace zv::pc {

void SdlWindow::key_byte(uint8_t b) {
    rec_.key(b);
    ::zv::pc::keyboard_byte(b);
}

void SdlWindow::mouse_motion(int dx, int dy) {
    rec_.motion(dx, dy);
    ::zv::pc::mouse_motion(dx, dy);
}

void SdlWindow::mouse_buttons(uint16_t buttons) {
    rec_.buttons(buttons);
    ::zv::pc::mouse_buttons(buttons);
}

void SdlWindow::poll_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlWindow::wait_for_event(int timeout_ms) {
    // What the display has sent is read first; the sleep begins with nothing unread.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    if (display_fd_ >= 0) {
        sigset_t quit, old;
        sigemptyset(&quit);
        sigaddset(&quit, SIGINT);
        sigaddset(&quit, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &quit, &old);
        if (!quit_signal()) {
            pollfd p{display_fd_, POLLIN, 0};
            const timespec t{time_t(timeout_ms / 1000), long(timeout_ms % 1000) * 1000000};
            ppoll(&p, 1, timeout_ms < 0 ? nullptr : &t, &old);
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        return;
    }
    // Elsewhere SDL sleeps, at most a second at a time, so that a quit signal is seen.
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout_ms < 0 ? 1000 : timeout_ms)) handle(e);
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
            dirty_ = true; // a new surface, drawn whole
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            exposed_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            exposed_ = true;
            buttons_back();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            let_go_of_buttons();
            break;
        case SDL_WINDOWEVENT_ENTER:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            buttons_back();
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
        buttons_back();
        mouse_moved(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const uint16_t bit = driver_bit(e.button.button);
        if (!bit) break;
        // The press counts where it was made.
        mouse_moved(e.button.x, e.button.y);
        buttons_back();
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            stale_buttons_ &= uint16_t(~bit);
            swallowed_presses_ &= uint16_t(~bit);
            buttons_ |= bit;
        } else {
            if (swallowed_presses_ & bit) {
                // SDL took this click's press for the one it still counted as down, and sent
                // only the release: the program gets the whole click.
                swallowed_presses_ &= uint16_t(~bit);
                buttons_ |= bit;
                latch_.mouse_buttons(buttons_);
            }
            stale_buttons_ &= uint16_t(~bit);
            if (!(buttons_ & bit)) break; // the end of a press already let go of
            buttons_ &= uint16_t(~bit);
        }
        latch_.mouse_buttons(buttons_);
        break;
    }
    default:
        break;
    }
}

uint16_t SdlWindow::driver_bit(int sdl_button) {
    return sdl_button == SDL_BUTTON_LEFT     ? 1
           : sdl_button == SDL_BUTTON_RIGHT  ? 2
           : sdl_button == SDL_BUTTON_MIDDLE ? 4
                                             : 0;
}

void SdlWindow::let_go_of_buttons() {
    // Hidden or minimised, the window loses the pointer's grab, and a button held in it is
    // released over another window, where SDL never hears of it: the program would go on
    // seeing it down, a click wherever the pointer went when the window came back. Without
    // the keyboard it is let go of too (SDL lets go of the keys itself).
    if (!buttons_) return;
    stale_buttons_ |= buttons_;
    buttons_ = 0;
    latch_.mouse_buttons(0);
}

void SdlWindow::buttons_back() {
    // A button let go of above that is no longer held at all was released out of SDL's sight:
    // SDL still counts it down and will drop the next press of it as no change, sending only
    // its release.
    if (!stale_buttons_) return;
    const Uint32 held = SDL_GetGlobalMouseState(nullptr, nullptr);
    for (int b : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
        const uint16_t bit = driver_bit(b);
        if (!(stale_buttons_ & bit) || (held & SDL_BUTTON(b))) continue;
        stale_buttons_ &= uint16_t(~bit);
        swallowed_presses_ |= bit;
    }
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
    for (int i = 0; i < n; ++i) latch_.key_byte(bytes[i], down && k.repeat);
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
    if (!mouse_synced_ || !have_last_ || !graphics(last_) || last_.height <= 0) return;
    // The position on the program's picture under the cursor; the motion given is the change
    // of that position, so the drawn pointer stays under the system cursor at any window size.
    const int vx = std::clamp(int((px - frame_.x) * last_.width / frame_.w), 0, last_.width - 1);
    const int vy = std::clamp(int((py - frame_.y) * last_.height / frame_.h) - last_.frame_top, 0,
                              std::max(0, last_.frame_rows - 1));
    const int dx = vx - last_vx_, dy = vy - last_vy_;
    if (dx == 0 && dy == 0) return;
    last_vx_ = vx;
    last_vy_ = vy;
    latch_.mouse_motion(dx, dy);
}

} // namespace zv::pc
