// The headless runner: the program runs with no window and without waiting, fed by an input
// script (script.h). Standard output is the console; frames are not shown but the last one is
// kept for `snap`. The clock is simulated: it starts at 2000-01-01 00:00:00 UTC and advances
// 1/fps second per presented frame, until a script's `clock` command takes it over.
//
// When commands run: a `wait N` lets N presents happen; the commands after it run at the end of
// the present that completes it, so the program sees them before or during the next frame, as an
// interrupt or the mouse driver would deliver them. A delay runs the commands up to the next
// wait. A polling wait without frames (the program waiting for Enter) runs one command per poll,
// so that each key byte is seen; reaching a `wait` there is an error, since no frame would ever
// come to complete it. Commands it leaves run at the next present, and the wait after them
// counts that present as its first. Running past the last command asks the program to end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend.h"
#include "script.h"

namespace zv::pc {

class HeadlessBackend final : public Backend {
  public:
    // `fps`: the simulated frame rate (1/fps second per present).
    HeadlessBackend(Script script, int fps);
    // The reader points into the backend's own script: not copied or moved.
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    void present(const Screen& s) override;
    void refresh(const Screen& s) override;
    void delay(const Screen& s, unsigned ms) override;
    void idle(const Screen& s) override;
    int64_t clock_us() override;
    void console_output(std::string_view s) override;
    void error_output(std::string_view s) override;
    bool quit() override { return quit_; }

    // Where a run-time error of the script goes (the default writes it to standard error and
    // ends the process with exit code 2). Tests replace it.
    using ErrorHandler = void (*)(const std::string& message);
    void set_error_handler(ErrorHandler h) { on_error_ = h; }
    // Console and diagnostic text is kept here instead of written to the standard streams.
    void capture_output(bool on) { capture_ = on; }
    // For fuzzing: the run ends after `presents` frames as if the script ended there, and every
    // `snap` writes to `path` whatever name the script gives (so that no script can write
    // outside a scratch folder).
    void stop_after(int64_t presents) { stop_after_ = presents; }
    void redirect_snaps(std::string path) { snap_path_ = std::move(path); }
    const std::string& captured() const { return captured_; }

    int64_t presents() const { return presents_; }
    // The program's picture in the last presented frame (the display rows the screen names as
    // the picture: 640x400 palette indices) and the colour table it was shown with.
    bool has_frame() const { return has_frame_; }
    int frame_width() const { return frame_w_; }
    int frame_rows() const { return frame_h_; }
    const uint8_t* frame() const { return frame_.data(); }
    const uint8_t (*frame_dac() const)[3] { return frame_dac_; }

  private:
    void run_commands(const Screen& s, bool polling);
    bool execute(const ScriptCommand& c, const Screen& s);
    void error(const ScriptCommand& c, const std::string& msg);

    Script script_;
    ScriptReader reader_{script_};
    int64_t wait_left_ = 0;
    int wait_line_ = 0;
    int fps_;
    int64_t presents_ = 0;
    bool clock_fixed_ = false;
    int64_t clock_fixed_us_ = 0;
    // Where the pointer is on the picture: taken from the first screen shown, then followed.
    bool pointer_known_ = false;
    int pointer_x_ = 0, pointer_y_ = 0;
    uint16_t buttons_ = 0;
    bool quit_ = false;
    bool has_frame_ = false;
    std::vector<uint8_t> frame_;
    int frame_w_ = 0, frame_h_ = 0;
    uint8_t frame_dac_[256][3] = {};
    ErrorHandler on_error_ = nullptr;
    bool capture_ = false;
    std::string captured_;
    int64_t stop_after_ = 0;
    std::string snap_path_;
};

} // namespace zv::pc
