#include "web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "pc.h"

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

// performance.now() in the pacer's nanoseconds.
int64_t now_ns() {
    return int64_t(emscripten_get_now() * 1e6);
}

// A blank console for a text screen that has no cells yet.
const uint16_t kBlankConsole[80 * 25] = {};

} // namespace

// ---------------------------------------------------------------------------------------------
// Keys

namespace {

// The PC keyboard's keys by KeyboardEvent.code, in the order of their set-1 make codes; the
// keys of the enhanced keyboard that the PC sends after 0xE0 last.
struct WebKey {
    const char* code;
    uint8_t make;
    bool extended;
};

constexpr WebKey kWebKeys[] = {
    {"Escape", 0x01, false},
    {"Digit1", 0x02, false},
    {"Digit2", 0x03, false},
    {"Digit3", 0x04, false},
    {"Digit4", 0x05, false},
    {"Digit5", 0x06, false},
    {"Digit6", 0x07, false},
    {"Digit7", 0x08, false},
    {"Digit8", 0x09, false},
    {"Digit9", 0x0A, false},
    {"Digit0", 0x0B, false},
    {"Minus", 0x0C, false},
    {"Equal", 0x0D, false},
    {"Backspace", 0x0E, false},
    {"Tab", 0x0F, false},
    {"KeyQ", 0x10, false},
    {"KeyW", 0x11, false},
    {"KeyE", 0x12, false},
    {"KeyR", 0x13, false},
    {"KeyT", 0x14, false},
    {"KeyY", 0x15, false},
    {"KeyU", 0x16, false},
    {"KeyI", 0x17, false},
    {"KeyO", 0x18, false},
    {"KeyP", 0x19, false},
    {"BracketLeft", 0x1A, false},
    {"BracketRight", 0x1B, false},
    {"Enter", 0x1C, false},
    {"ControlLeft", 0x1D, false},
    {"KeyA", 0x1E, false},
    {"KeyS", 0x1F, false},
    {"KeyD", 0x20, false},
    {"KeyF", 0x21, false},
    {"KeyG", 0x22, false},
    {"KeyH", 0x23, false},
    {"KeyJ", 0x24, false},
    {"KeyK", 0x25, false},
    {"KeyL", 0x26, false},
    {"Semicolon", 0x27, false},
    {"Quote", 0x28, false},
    {"Backquote", 0x29, false},
    {"ShiftLeft", 0x2A, false},
    {"Backslash", 0x2B, false},
    {"KeyZ", 0x2C, false},
    {"KeyX", 0x2D, false},
    {"KeyC", 0x2E, false},
    {"KeyV", 0x2F, false},
    {"KeyB", 0x30, false},
    {"KeyN", 0x31, false},
    {"KeyM", 0x32, false},
    {"Comma", 0x33, false},
    {"Period", 0x34, false},
    {"Slash", 0x35, false},
    {"ShiftRight", 0x36, false},
    {"NumpadMultiply", 0x37, false},
    {"AltLeft", 0x38, false},
    {"Space", 0x39, false},
    {"CapsLock", 0x3A, false},
    {"F1", 0x3B, false},
    {"F2", 0x3C, false},
    {"F3", 0x3D, false},
    {"F4", 0x3E, false},
    {"F5", 0x3F, false},
    {"F6", 0x40, false},
    {"F7", 0x41, false},
    {"F8", 0x42, false},
    {"F9", 0x43, false},
    {"F10", 0x44, false},
    {"NumLock", 0x45, false},
    {"ScrollLock", 0x46, false},
    {"Numpad7", 0x47, false},
    {"Numpad8", 0x48, false},
    {"Numpad9", 0x49, false},
    {"NumpadSubtract", 0x4A, false},
    {"Numpad4", 0x4B, false},
    {"Numpad5", 0x4C, false},
    {"Numpad6", 0x4D, false},
    {"NumpadAdd", 0x4E, false},
    {"Numpad1", 0x4F, false},
    {"Numpad2", 0x50, false},
    {"Numpad3", 0x51, false},
    {"Numpad0", 0x52, false},
    {"NumpadDecimal", 0x53, false},
    {"IntlBackslash", 0x56, false}, // the key left of Z on keyboards of Europe
    {"F11", 0x57, false},
    {"F12", 0x58, false},
    {"NumpadEnter", 0x1C, true},
    {"ControlRight", 0x1D, true},
    {"NumpadDivide", 0x35, true},
    {"AltRight", 0x38, true},
    {"Home", 0x47, true},
    {"ArrowUp", 0x48, true},
    {"PageUp", 0x49, true},
    {"ArrowLeft", 0x4B, true},
    {"ArrowRight", 0x4D, true},
    {"End", 0x4F, true},
    {"ArrowDown", 0x50, true},
    {"PageDown", 0x51, true},
    {"Insert", 0x52, true},
    {"Delete", 0x53, true},
    {"MetaLeft", 0x5B, true},
    {"MetaRight", 0x5C, true},
    {"OSLeft", 0x5B, true}, // the Windows keys as older browsers name them
    {"OSRight", 0x5C, true},
    {"ContextMenu", 0x5D, true},
};

} // namespace

int web_scan_code(const char* code) {
    if (!code) return 0;
    for (const WebKey& k : kWebKeys)
        if (std::strcmp(k.code, code) == 0) return (k.extended ? 0xE000 : 0) | k.make;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The canvas

Rect web_canvas_size(int stage_w, int stage_h, int src_w, int src_h, const WebScaling& scaling) {
    Rect r;
    if (stage_w <= 0 || stage_h <= 0 || src_w <= 0 || src_h <= 0) return r;
    const int num = scaling.square_pixels ? src_w : 4, den = scaling.square_pixels ? src_h : 3;
    if (scaling.whole_multiples) {
        // Whole multiples of the frame fill their own rectangle exactly.
        const Rect m = place_frame(stage_w, stage_h, src_w, src_h, num, den, true);
        if (m.w % src_w == 0 && m.h % src_h == 0) {
            r.w = m.w;
            r.h = m.h;
            return r;
        }
    }
    // The largest k * (a, b), with a : b the display's shape in lowest terms: a fitted
    // rectangle of that shape comes out at exactly that size again, so the picture fills the
    // canvas to its last row and column.
    const int g = std::gcd(num, den), a = num / g, b = den / g;
    const int k = std::max(1, std::min(stage_w / a, stage_h / b));
    r.w = k * a;
    r.h = k * b;
    return r;
}

namespace {

WebCanvas* g_canvas = nullptr;

} // namespace

WebCanvas* web_canvas() {
    return g_canvas;
}

WebCanvas::WebCanvas(const WebScaling& scaling) : scaling_(scaling) {
    Presenter::Settings st;
    st.sharp = scaling.sharp;
    st.whole_multiples = scaling.whole_multiples;
    st.square_pixels = scaling.square_pixels;
    presenter_.configure(st);
    // ImageData wants bytes red, green, blue, alpha: on a little-endian machine (WebAssembly
    // is one) that is red in the low byte of each 32-bit pixel.
    PixelFormat f;
    f.rshift = 0;
    f.gshift = 8;
    f.bshift = 16;
    f.alpha = 0xFF000000u;
    presenter_.set_format(f);
    picture_colours_.set_format(f);
    text_colours_.set_format(f);
    text_colours_.update(kTextColours);
    g_canvas = this;
}

WebCanvas::~WebCanvas() {
    if (g_canvas == this) g_canvas = nullptr;
}

bool WebCanvas::show(const Screen& s) {
    drawn_ = 0;
    const bool graphics = is_graphics_mode(s.mode) && s.vram && s.dac;
    const int rows = graphics && s.height == 480 ? 480 : 400;
    if (graphics) {
        frame_top_ = s.frame_top;
        frame_rows_ = s.frame_rows;
    }
    if (s.mode != mode_ || rows != rows_) {
        mode_ = s.mode;
        rows_ = rows;
        zv_page_mode(graphics ? 1 : 0, rows);
    }
    last_ = s;
    have_last_ = true;

    // The canvas follows the stage: the page's size and zoom, and the shape of the display.
    const int stage = zv_page_stage();
    // The console's prompt polls every few milliseconds and mostly finds it as it was: its cells
    // and cursor are compared before anything is drawn.
    if (!graphics) {
        const uint16_t* cells = s.text ? s.text : kBlankConsole;
        if (stage == shown_stage_ && console_shown_ && cursor_x_ == s.cursor_x &&
            cursor_y_ == s.cursor_y && std::memcmp(cells_, cells, sizeof cells_) == 0)
            return false;
        std::memcpy(cells_, cells, sizeof cells_);
        cursor_x_ = s.cursor_x;
        cursor_y_ = s.cursor_y;
    }
    console_shown_ = !graphics;
    shown_stage_ = stage;
    const int sw = stage > 0 ? stage >> 16 : 640, sh = stage > 0 ? stage & 0xFFFF : 480;
    const Rect size = web_canvas_size(sw, sh, 640, rows, scaling_);
    if (size.w != store_w_ || size.h != store_h_) {
        store_w_ = size.w;
        store_h_ = size.h;
        // A new size of the page (or a new shape of the display): not a frame's work.
        store_.assign(size_t(store_w_) * size_t(store_h_), 0xFF000000u);
        zv_page_canvas(store_w_, store_h_);
        presenter_.invalidate();
    }
    Surface surf;
    surf.pixels = reinterpret_cast<uint8_t*>(store_.data());
    surf.w = store_w_;
    surf.h = store_h_;
    surf.pitch = store_w_ * 4;
    const int n = presenter_.draw(s, surf);
    if (n <= 0) return false;
    const Rect* r = presenter_.whole_surface() ? nullptr : presenter_.rects();
    int count = 0;
    if (!r) {
        rects_[0] = rects_[1] = 0;
        rects_[2] = store_w_;
        rects_[3] = store_h_;
        drawn_ = store_w_ * store_h_;
        count = 1;
    } else {
        for (int i = 0; i < n; ++i) {
            rects_[4 * i] = r[i].x;
            rects_[4 * i + 1] = r[i].y;
            rects_[4 * i + 2] = r[i].w;
            rects_[4 * i + 3] = r[i].h;
            drawn_ += r[i].w * r[i].h;
        }
        count = n;
    }
    zv_page_show(reinterpret_cast<const uint8_t*>(store_.data()), store_w_, store_h_, rects_,
                 count);
    return true;
}

int WebCanvas::source(const uint8_t*& src, const uint32_t*& table) {
    const Screen& s = last_;
    if (have_last_ && is_graphics_mode(s.mode) && s.vram && s.dac) {
        picture_colours_.update(s.dac);
        src = s.vram;
        table = picture_colours_.pixels();
        return s.height == 480 ? 480 : 400;
    }
    static const uint16_t kBlank[80 * 25] = {};
    console_.assign(640 * 400, 0);
    if (have_last_)
        draw_text_console(s.text ? s.text : kBlank, s.cursor_x, s.cursor_y, true, console_.data());
    src = console_.data();
    table = text_colours_.pixels();
    return 400;
}

const uint8_t* WebCanvas::picture(int& rows) {
    const uint8_t* src;
    const uint32_t* table;
    rows = source(src, table);
    picture_.assign(size_t(640) * size_t(rows), 0);
    for (size_t i = 0; i < picture_.size(); ++i) picture_[i] = table[src[i]];
    return reinterpret_cast<const uint8_t*>(picture_.data());
}

const uint8_t* WebCanvas::picture_640x480() {
    const uint8_t* src;
    const uint32_t* table;
    const int rows = source(src, table);
    picture_.assign(640 * 480, 0);
    snapshot_scaler_.set_geometry(640, rows, 640, 480, true);
    snapshot_scaler_.scale(src, 640, table, reinterpret_cast<uint8_t*>(picture_.data()), 640 * 4);
    return reinterpret_cast<const uint8_t*>(picture_.data());
}

// ---------------------------------------------------------------------------------------------
// Input

WebInput& web_input() {
    static WebInput input;
    return input;
}

bool WebInput::key(const char* code, bool down, bool repeat) {
    const int sc = web_scan_code(code);
    if (sc == 0) return false; // media and browser keys, keys the PC never had
    const bool extended = (sc & 0xFF00) == 0xE000;
    const uint8_t make = uint8_t(sc & 0x7F);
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
    const bool g = is_graphics_mode(c.mode());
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

WebLiveBackend::WebLiveBackend(int fps, const WebScaling& scaling) : canvas_(scaling), pacer_(fps) {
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

void WebLiveBackend::after_frame() {
    // The frame that wrote a snapshot is the one just shown: the first of a run of them (one
    // press of F10, however long it is held) becomes the learner's picture.
    const bool written = zv_page_snapshot_written() != 0;
    if (written && !snapshot_run_) zv_page_snapshot(canvas_.picture_640x480());
    snapshot_run_ = written;
}

void WebLiveBackend::number_entry(bool open) {
    zv_page_number_entry(open ? 1 : 0);
}

void WebLiveBackend::quiz_result(int percent, bool passed) {
    zv_page_quiz_result(percent, passed ? 1 : 0);
}

void WebLiveBackend::present(const Screen& s) {
    const double t0 = now_ms();
    show(s);
    const double t1 = now_ms();
    if (work_start_ >= 0) zv_page_frame_time(t0 - work_start_, t1 - t0, canvas_.drawn_pixels());
    after_frame();

    // Pacing: the page can only wait for the browser's animation frames, so it waits for them
    // until the next one would come further from the frame's deadline than now (FramePacer).
    pacer_.next(int64_t(t1 * 1e6));
    while (pacer_.wait_more(now_ns(), int64_t(raf_ms_ * 1e6))) {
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
    pacer_.restart();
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
    pacer_.restart();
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

WebScriptBackend::WebScriptBackend(Script script, int fps, bool play, const WebScaling& scaling)
    : runner_(std::move(script), fps), canvas_(scaling), play_(play), pacer_(fps) {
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
    pacer_.next(now_ns());
    while (pacer_.wait_more(now_ns(), pacer_.period_ns())) zv_wait_animation_frame();
}

void WebScriptBackend::present(const Screen& s) {
    runner_.present(s);
    ++presents_;
    if (play_) {
        const double t0 = now_ms();
        have_pending_ = false;
        canvas_.show(s);
        const double t1 = now_ms();
        if (work_start_ >= 0) zv_page_frame_time(t0 - work_start_, t1 - t0, canvas_.drawn_pixels());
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
        pacer_.restart();
    }
}

void WebScriptBackend::idle(const Screen& s) {
    runner_.idle(s);
    if (play_) {
        have_pending_ = false;
        canvas_.show(s);
        emscripten_sleep(8);
        pacer_.restart();
    }
}

void WebScriptBackend::quiz_result(int percent, bool passed) {
    zv_page_quiz_result(percent, passed ? 1 : 0);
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

// What the page's keys send: the set-1 make code, 0xE000 added after a 0xE0 prefix; 0 for none.
EMSCRIPTEN_KEEPALIVE int zv_web_scan_code(const char* code) {
    return zv::pc::web_scan_code(code);
}

// The display as the canvas last showed it, 640 RGBA pixels a row; the rows in *rows.
EMSCRIPTEN_KEEPALIVE const uint8_t* zv_web_picture(int* rows) {
    zv::pc::WebCanvas* c = zv::pc::web_canvas();
    if (!c) return nullptr;
    return c->picture(*rows);
}
}
