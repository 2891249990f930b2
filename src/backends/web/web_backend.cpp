// The page's backends: the live page (the learner's input, presents paced to the frame rate)
// and a script run in the page; the page's event handlers' entry points.
#include "web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>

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

// What the CPU scaler draws for the display the canvas last showed, at the canvas's size, RGBA;
// its size in *w and *h.
EMSCRIPTEN_KEEPALIVE const uint8_t* zv_web_scaled(int* w, int* h) {
    zv::pc::WebCanvas* c = zv::pc::web_canvas();
    if (!c) return nullptr;
    return c->scaled(*w, *h);
}
}
