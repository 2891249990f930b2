// One stand-in for the window that the tests (and the benchmarks) put behind the machine, set up
// for what each needs:
//  - alone (FakeBackend()): a display nobody looks at, its clock stopped at the start the
//    reproducible backends use (or moving on a fixed step per present), every byte of console
//    and diagnostic output kept;
//  - around a headless runner (FakeBackend(script, fps)): the runner paces the frames, feeds the
//    script's input and ends the run, its output kept instead of written; the test watches.
// What it keeps: the number of presents, the last screen shown, the text console's cells as the
// last refresh (or the first poll) showed them, the backend notices (number entry, quiz results).
// What a test adds: a hook on each call (present, refresh, delay, idle) and a condition that
// ends the run.
//
// Header only, so that the benchmarks can use it without GoogleTest.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend.h"
#include "headless.h"
#include "pc.h"
#include "script.h"

namespace zv::test {

// The reproducible clock's start, 2000-01-01 00:00:00 UTC, in microseconds.
constexpr int64_t kClockStartUs = pc::kClockStartSeconds * 1000000;

// Row r of an 80x25 text console's cells, characters only, blanks at its end cut off.
inline std::string text_row(const uint16_t* cells, int r) {
    std::string t;
    if (!cells) return t;
    for (int x = 0; x < 80; ++x) t += char(cells[r * 80 + x] & 0xFF);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

// The screen of a 640x400 graphics frame (mode 0x100, the picture on every display row) showing
// `vram` with the colour table `dac`, as the machine describes it to a backend.
inline pc::Screen frame_screen(const uint8_t* vram, const uint8_t (*dac)[3]) {
    pc::Screen s{};
    s.mode = 0x100;
    s.vram = vram;
    s.width = 640;
    s.height = 400;
    s.frame_top = 0;
    s.frame_rows = 400;
    s.dac = dac;
    return s;
}

struct QuizResult {
    int percent;
    bool passed;
    bool operator==(const QuizResult&) const = default;
};

class FakeBackend : public pc::Backend {
  public:
    FakeBackend() = default;
    // A headless runner inside, reading `script` at `fps` simulated frames a second.
    FakeBackend(pc::Script script, int fps) {
        inner_.emplace(std::move(script), fps);
        inner_->capture_output(true);
    }
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    // ---- Set up by the test ----
    // Alone: the clock's reading at the start, and the frame rate at which the presents move it
    // on (0: the clock stands still).
    int64_t clock = kClockStartUs;
    int clock_fps = 0;
    // Called before the backend does its own part (the runner's, when there is one).
    std::function<void(const pc::Screen&)> on_present, on_refresh, on_idle;
    std::function<void(const pc::Screen&, unsigned ms)> on_delay;
    std::function<void(std::string_view)> on_console; // each piece of console output
    // The run ends (as when the window is closed) once this holds.
    std::function<bool()> stop;
    // The program is asked to end at its first poll of the keyboard (the Enter prompt), as a
    // signal would: start-up runs to the prompt and no further.
    bool quit_at_prompt = false;

    // ---- Kept ----
    int64_t presents = 0;
    pc::Screen last{};                  // the last screen presented or refreshed
    std::vector<uint16_t> cells;        // the text console as the last refresh showed it
    std::vector<uint16_t> prompt_cells; // the text console at the first poll
    std::string console, errors;        // standard output and diagnostics, every byte
    std::vector<bool> number_entries;   // each notice: the entry opened (true) or closed
    std::vector<QuizResult> quiz_results;

    // Row r of the kept console cells (see text_row).
    std::string row(int r) const { return cells.empty() ? "" : text_row(cells.data(), r); }
    pc::HeadlessBackend* runner() { return inner_ ? &*inner_ : nullptr; }

    // ---- The backend ----
    void present(const pc::Screen& s) override {
        ++presents;
        last = s;
        if (on_present) on_present(s);
        if (inner_) inner_->present(s);
    }
    void refresh(const pc::Screen& s) override {
        last = s;
        if (s.text) cells.assign(s.text, s.text + 80 * 25);
        if (on_refresh) on_refresh(s);
        if (inner_) inner_->refresh(s);
    }
    void delay(const pc::Screen& s, unsigned ms) override {
        if (on_delay) on_delay(s, ms);
        if (inner_) inner_->delay(s, ms);
    }
    void idle(const pc::Screen& s) override {
        if (prompt_cells.empty() && s.text) prompt_cells.assign(s.text, s.text + 80 * 25);
        if (on_idle) on_idle(s);
        if (quit_at_prompt) pc::request_quit();
        if (inner_) inner_->idle(s);
    }
    int64_t clock_us() override {
        if (inner_) return inner_->clock_us();
        return clock_fps > 0 ? clock + presents * 1000000 / clock_fps : clock;
    }
    void console_output(std::string_view s) override {
        console += s;
        if (on_console) on_console(s);
        if (inner_) inner_->console_output(s);
    }
    void error_output(std::string_view s) override {
        errors += s;
        if (inner_) inner_->error_output(s);
    }
    bool quit() override { return (inner_ && inner_->quit()) || (stop && stop()); }
    void number_entry(bool open) override { number_entries.push_back(open); }
    void quiz_result(int percent, bool passed) override {
        quiz_results.push_back({percent, passed});
    }

  private:
    std::optional<pc::HeadlessBackend> inner_;
};

} // namespace zv::test
