#include "platform/web_backend.h"

#include <emscripten.h>
#include <emscripten/dom_pk_codes.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/pc.h"

namespace zv::pc {

namespace {

// Suspends the program until the browser's next animation frame; returns its time stamp.
// clang-format off
EM_ASYNC_JS(double, zv_wait_animation_frame, (), {
    return await new Promise(function(resolve) { requestAnimationFrame(resolve); });
});
// clang-format on

double now_ms() {
    return emscripten_get_now();
}

// A blank console for a text screen that has no cells yet.
const uint16_t kBlankConsole[80 * 25] = {};

// How far behind its deadlines the program may fall and still catch up by running frames
// without waiting: four frames, and at least more than a display refresh, so that a frame rate
// above the display's is still kept; beyond it (a hidden tab, a debugger) pacing starts afresh.
double catch_up_ms(double frame_ms) {
    return std::max(4 * frame_ms, 100.0);
}

bool is_graphics(uint16_t mode) {
    return mode == 0x100 || mode == 0x101;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The canvas

WebCanvas::WebCanvas()
    : text_pixels_(640 * 400, 0), shown_(640 * 480, 0), rgba_(640 * 480, 0xFF000000u) {
    // ImageData wants bytes red, green, blue, alpha: on a little-endian machine (WebAssembly
    // is one) that is red in the low byte of each 32-bit pixel.
    PixelFormat f;
    f.rshift = 0;
    f.gshift = 8;
    f.bshift = 16;
    f.alpha = 0xFF000000u;
    colours_.set_format(f);
    text_colours_.set_format(f);
    text_colours_.update(kTextColours);
}

bool WebCanvas::show(const Screen& s) {
    const uint8_t* src;
    const uint32_t* table;
    int rows;
    bool all = !valid_;
    if (is_graphics(s.mode) && s.vram) {
        rows = s.height == 480 ? 480 : 400;
        if (colours_.update(s.dac) > 0) all = true;
        table = colours_.pixels();
        src = s.vram;
        frame_top_ = s.frame_top;
        frame_rows_ = s.frame_rows;
    } else {
        // The console is drawn again only when a cell or the cursor moved: the prompt's polls
        // come every few milliseconds and mostly find it as it was.
        const uint16_t* cells = s.text ? s.text : kBlankConsole;
        if (valid_ && mode_ == s.mode && cursor_x_ == s.cursor_x && cursor_y_ == s.cursor_y &&
            std::memcmp(cells_, cells, sizeof cells_) == 0)
            return false;
        std::memcpy(cells_, cells, sizeof cells_);
        cursor_x_ = s.cursor_x;
        cursor_y_ = s.cursor_y;
        draw_text_console(cells, s.cursor_x, s.cursor_y, true, text_pixels_.data());
        rows = 400;
        table = text_colours_.pixels();
        src = text_pixels_.data();
    }
    if (rows != rows_ || s.mode != mode_) all = true;
    const bool mode_changed = s.mode != mode_ || rows != rows_;
    mode_ = s.mode;
    rows_ = rows;

    // The rows that differ from the picture in the canvas.
    int y0 = 0, y1 = rows;
    if (!all) {
        while (y0 < rows &&
               std::memcmp(&shown_[size_t(y0) * 640], src + size_t(y0) * 640, 640) == 0)
            ++y0;
        if (y0 == rows) return false;
        while (y1 > y0 &&
               std::memcmp(&shown_[size_t(y1 - 1) * 640], src + size_t(y1 - 1) * 640, 640) == 0)
            --y1;
    }
    const size_t from = size_t(y0) * 640, to = size_t(y1) * 640;
    std::memcpy(&shown_[from], src + from, to - from);
    uint32_t* out = rgba_.data();
    for (size_t i = from; i < to; ++i) out[i] = table[src[i]];
    if (mode_changed) zv_page_mode(is_graphics(s.mode) ? 1 : 0);
    zv_page_show(reinterpret_cast<const uint8_t*>(rgba_.data()), rows, y0, y1);
    valid_ = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Input

WebInput& web_input() {
    static WebInput input;
    return input;
}

bool WebInput::key(const char* code, bool down, bool repeat) {
    // emscripten gives the scan code set 1 position of KeyboardEvent.code, the 0xE0 prefix in
    // the high byte, for the keys of the PC's enhanced keyboard; a few are numbered the way
    // other systems number them, and the keys the PC keyboard never had are left out.
    int pk = emscripten_compute_dom_pk_code(code);
    bool extended = (pk & 0xFF00) == 0xE000;
    uint8_t make = uint8_t(pk & 0x7F);
    if (pk == DOM_PK_NUM_LOCK) {
        extended = false; // Num Lock is 0x45 on the PC; the browser's 0xE045 is the Windows number
        make = 0x45;
    } else if (pk == DOM_PK_PAUSE || pk == DOM_PK_PRINT_SCREEN) {
        return false; // multi-byte sequences that no key of the program uses
    } else if (extended) {
        static constexpr uint8_t kExtended[] = {0x1C, 0x1D, 0x35, 0x38, 0x47, 0x48,
                                                0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51,
                                                0x52, 0x53, 0x5B, 0x5C, 0x5D};
        if (std::find(std::begin(kExtended), std::end(kExtended), make) == std::end(kExtended))
            return false; // media and browser keys
    } else if (pk <= 0 || pk > 0x58) {
        return false;
    }
    bool& held = held_[extended ? 1 : 0][make];
    if (!down && !held) return true; // its press went elsewhere (before the page had focus)
    held = down;
    if (extended) latch_.key_byte(0xE0, repeat);
    // A held key repeats its make code, as the keyboard's typematic repeat does.
    latch_.key_byte(down ? make : uint8_t(make | 0x80), repeat);
    return true;
}

void WebInput::release_all() {
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < 128; ++k) {
            if (!held_[e][k]) continue;
            held_[e][k] = false;
            if (e) latch_.key_byte(0xE0);
            latch_.key_byte(uint8_t(k | 0x80));
        }
    if (buttons_) buttons(0);
}

void WebInput::pointer(int x, int y) {
    if (!graphics_) return;
    const int vx = std::clamp(x, 0, 639);
    const int vy = std::clamp(y - frame_top_, 0, std::max(0, frame_rows_ - 1));
    if (motion_held_) {
        held_dx_ += vx - queued_x_;
        held_dy_ += vy - queued_y_;
    } else {
        latch_.mouse_motion(vx - queued_x_, vy - queued_y_);
    }
    queued_x_ = vx;
    queued_y_ = vy;
}

void WebInput::release_motion() {
    if (!motion_held_ || latch_.mouse_waiting()) return;
    motion_held_ = false;
    latch_.mouse_motion(held_dx_, held_dy_);
    held_dx_ = held_dy_ = 0;
}

void WebInput::buttons(uint16_t b) {
    b &= 7;
    if (!graphics_) {
        // The console's prompt waits for Enter: a tap or a click on it answers as Enter does.
        if ((b & 1) && !(buttons_ & 1)) {
            latch_.key_byte(0x1C);
            latch_.key_byte(0x9C);
        }
        buttons_ = b;
        return;
    }
    if (b == buttons_) return;
    buttons_ = b;
    latch_.mouse_buttons(b);
    motion_held_ = true;
}

void WebInput::screen_shown(const WebCanvas& c, const Screen& s) {
    const bool g = is_graphics(c.mode());
    if (g && !graphics_) {
        // Graphics has begun and the mouse driver has put the pointer at its start position:
        // motion is reported from there, so the drawn pointer goes to where the page's
        // pointer is at its first move.
        queued_x_ = s.pointer_x;
        queued_y_ = s.pointer_y;
        buttons_ = 0; // a button held over the console is not a click on the picture
    }
    graphics_ = g;
    frame_top_ = c.frame_top();
    frame_rows_ = c.frame_rows();
}

void WebInput::key_byte(uint8_t b) {
    keyboard_byte(b);
}
void WebInput::mouse_motion(int dx, int dy) {
    pc::mouse_motion(dx, dy);
}
void WebInput::mouse_buttons(uint16_t b) {
    pc::mouse_buttons(b);
}

// ---------------------------------------------------------------------------------------------
// The live page

WebLiveBackend::WebLiveBackend(int fps) : frame_ms_(1000.0 / std::max(1, fps)) {
    clock_origin_us_ = int64_t(zv_page_date_now() * 1000.0 - now_ms() * 1000.0);
    Screen blank{};
    blank.mode = 3;
    blank.text = kBlankConsole;
    show(blank);
}

void WebLiveBackend::show(const Screen& s) {
    have_pending_ = false;
    canvas_.show(s);
    web_input().screen_shown(canvas_, s);
}

void WebLiveBackend::present(const Screen& s) {
    const double t0 = now_ms();
    show(s);
    const double t1 = now_ms();
    if (work_start_ >= 0) zv_page_frame_time(t0 - work_start_, t1 - t0);

    // Pacing: each frame has a deadline 1/fps after the one before. The program waits for
    // animation frames until the next display refresh is nearer its deadline than the one after
    // it; on a display slower than the frame rate some refreshes show two frames' progress, on a
    // faster one some frames stay for two refreshes, and over a second there are fps frames.
    const double now = t1;
    if (deadline_ == 0 || now - deadline_ > catch_up_ms(frame_ms_)) {
        deadline_ = now + frame_ms_; // the first frame, or far behind (a hidden tab): afresh
    } else {
        deadline_ += frame_ms_;
    }
    while (now_ms() < deadline_ - std::min(raf_ms_, frame_ms_) / 2) {
        const double t = zv_wait_animation_frame();
        if (last_raf_ > 0 && t > last_raf_) {
            const double d = t - last_raf_;
            if (d < 100) raf_ms_ += (d - raf_ms_) / 8;
        }
        last_raf_ = t;
    }
    web_input().frame();
    work_start_ = now_ms();
}

void WebLiveBackend::refresh(const Screen& s) {
    // The browser paints only once the program gives it control, at its next present, delay
    // or poll, each of which shows the screen of that moment; drawing every console line of
    // the start-up here would cost the start-up its time for pictures nobody sees.
    pending_ = s;
    have_pending_ = true;
}

void WebLiveBackend::flush() {
    if (have_pending_) show(pending_);
    have_pending_ = false;
}

void WebLiveBackend::delay(const Screen& s, unsigned ms) {
    show(s);
    const double end = now_ms() + ms;
    for (;;) {
        const double left = end - now_ms();
        if (left <= 0) break;
        emscripten_sleep(unsigned(std::min(left, 16.0)) + 1);
    }
    // A delay also passes display refreshes: the next frame is due from now on.
    deadline_ = 0;
    work_start_ = now_ms();
}

void WebLiveBackend::idle(const Screen& s) {
    show(s);
    if (!prompt_noted_ && s.mode == 3) {
        prompt_noted_ = true;
        zv_page_prompt();
    }
    // The polling loop looks at the keyboard after every poll; one byte is handed to it per
    // poll. When nothing waits, the page gets the time until its next event.
    if (!web_input().keys_waiting()) emscripten_sleep(8);
    web_input().poll();
    deadline_ = 0;
    work_start_ = now_ms();
}

int64_t WebLiveBackend::clock_us() {
    return clock_origin_us_ + int64_t(now_ms() * 1000.0);
}

void WebLiveBackend::console_output(std::string_view s) {
    write_console(s);
}

void WebLiveBackend::error_output(std::string_view s) {
    write_diagnostic(s);
}

// ---------------------------------------------------------------------------------------------
// Scripts

namespace {
WebScriptBackend* g_script = nullptr;
// How long a fast run works before it lets the browser draw the frame and handle its events:
// often enough for the page to stay responsive, seldom enough that the yields (a timer each)
// cost the run little.
constexpr double kBreathMs = 50;
} // namespace

WebScriptBackend::WebScriptBackend(Script script, int fps, bool play)
    : runner_(std::move(script), fps), play_(play), frame_ms_(1000.0 / std::max(1, fps)) {
    g_script = this;
    runner_.set_error_handler(&WebScriptBackend::on_error);
    out_.reserve(1 << 16);
    err_.reserve(1 << 12);
    Screen blank{};
    blank.mode = 3;
    blank.text = kBlankConsole;
    canvas_.show(blank);
}

void WebScriptBackend::on_error(const std::string& message) {
    // The headless runner writes this line and exits with 2; here the run ends the same way
    // once the program has wound down.
    const std::string line = "zelvora: " + message + "\n";
    if (g_script) {
        g_script->failed_ = true;
        g_script->err_ += line;
    }
    std::fflush(stdout);
    std::fputs(line.c_str(), stderr);
}

void WebScriptBackend::pace() {
    const double now = now_ms();
    if (deadline_ == 0 || now - deadline_ > catch_up_ms(frame_ms_)) {
        deadline_ = now + frame_ms_;
    } else {
        deadline_ += frame_ms_;
    }
    while (now_ms() < deadline_ - frame_ms_ / 2) zv_wait_animation_frame();
}

void WebScriptBackend::present(const Screen& s) {
    runner_.present(s);
    ++presents_;
    if (play_) {
        const double t0 = now_ms();
        have_pending_ = false;
        canvas_.show(s);
        const double t1 = now_ms();
        if (work_start_ >= 0) zv_page_frame_time(t0 - work_start_, t1 - t0);
        pace();
        work_start_ = now_ms();
    } else if (const double now = now_ms(); now - last_breath_ >= kBreathMs) {
        have_pending_ = false;
        canvas_.show(s);
        emscripten_sleep(0);
        last_breath_ = now_ms();
    }
}

void WebScriptBackend::refresh(const Screen& s) {
    runner_.refresh(s);
    // Shown at the next present, delay or poll, as on the live page.
    pending_ = s;
    have_pending_ = true;
}

void WebScriptBackend::flush() {
    if (have_pending_) canvas_.show(pending_);
    have_pending_ = false;
}

void WebScriptBackend::delay(const Screen& s, unsigned ms) {
    runner_.delay(s, ms);
    if (play_) {
        have_pending_ = false;
        canvas_.show(s);
        emscripten_sleep(ms);
        deadline_ = 0;
    }
}

void WebScriptBackend::idle(const Screen& s) {
    runner_.idle(s);
    if (play_) {
        have_pending_ = false;
        canvas_.show(s);
        emscripten_sleep(8);
        deadline_ = 0;
    }
}

void WebScriptBackend::console_output(std::string_view s) {
    out_.append(s.data(), s.size());
    std::fwrite(s.data(), 1, s.size(), stdout);
}

void WebScriptBackend::error_output(std::string_view s) {
    err_.append(s.data(), s.size());
    std::fflush(stdout);
    std::fwrite(s.data(), 1, s.size(), stderr);
}

} // namespace zv::pc

// ---------------------------------------------------------------------------------------------
// Entry points for the page's event handlers. They only queue input: the program may be
// suspended in the middle of a frame, and it takes the input at its next frame or poll.

extern "C" {

EMSCRIPTEN_KEEPALIVE int zv_web_key(const char* code, int down, int repeat) {
    return zv::pc::web_input().key(code, down != 0, repeat != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void zv_web_pointer(int x, int y) {
    zv::pc::web_input().pointer(x, y);
}

EMSCRIPTEN_KEEPALIVE void zv_web_buttons(int buttons) {
    zv::pc::web_input().buttons(uint16_t(buttons));
}

EMSCRIPTEN_KEEPALIVE void zv_web_release_all() {
    zv::pc::web_input().release_all();
}
}
