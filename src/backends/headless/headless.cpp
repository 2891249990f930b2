/*
 * Runs the program from a script instead of a user, with time measured in presented frames. Each
 * present keeps a copy of the picture, counts down the current wait and then delivers the commands
 * that have come due as keyboard, mouse or quit events. Delays and input polls feed the same
 * command loop, but a poll takes one command at a time and cannot get past a wait. The wait
 * counter, the script reader and the quit flag are shared by these paths, and a script error or
 * the end of the script closes them down.
 */
#include "headless.h"
#include "escape.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc.h"
#include "pcx_snap.h"

namespace zv::pc {

// A frame rate of zero or less falls back to the default, which also keeps the clock's division
// valid.
HeadlessBackend::HeadlessBackend(Script script, int fps)
    : script_(std::move(script)), fps_(fps > 0 ? fps : kFramesPerSecond) {}

void HeadlessBackend::present(const Screen& s) {
    ++presents_;
    // Text screens and frames whose rows would reach outside the display memory still count as
    // presents, but the previously kept picture stays.
    if (is_graphics_mode(s.mode) && s.vram && s.width > 0 && s.frame_rows > 0 && s.frame_top >= 0 &&
        s.frame_top + s.frame_rows <= s.height) {
        // Only the picture's rows are kept; the size changes at most once, so no frame
        // allocates.
        const size_t bytes = size_t(s.width) * size_t(s.frame_rows);
        if (frame_.size() != bytes) frame_.assign(bytes, 0);
        frame_w_ = s.width;
        frame_h_ = s.frame_rows;
        // Skips the rows above the picture: with a width of 640 and a top row of 40, copying
        // starts at byte 25600.
        std::memcpy(frame_.data(), s.vram + size_t(s.frame_top) * size_t(s.width), bytes);
        std::memcpy(frame_dac_, s.dac, sizeof frame_dac_);
        has_frame_ = true;
    }
    // No wait running: the commands up to the next wait were given before this frame (a polling
    // loop takes them one at a time and may have left some), so they are delivered now and the
    // wait after them counts this present as its first, as a recording counts it.
    if (wait_left_ == 0) run_commands(s, false);
    // With "wait 2" the first present leaves 1 and the second leaves 0, so the commands after it
    // run at the end of that second present. A wait read by the call below starts counting at the
    // next present.
    if (wait_left_ > 0) --wait_left_;
    run_commands(s, false);
    // A limit of 0 means none. The quit flag keeps the request from being repeated on later
    // presents.
    if (stop_after_ > 0 && presents_ >= stop_after_ && !quit_) {
        reader_.finish();
        wait_left_ = 0;
        quit_ = true;
        request_quit();
    }
}

// Only presents count as frames, so a refresh moves neither the waits nor the clock.
void HeadlessBackend::refresh(const Screen&) {}

// The length of the delay is ignored: no real time passes and the simulated clock stands still.
void HeadlessBackend::delay(const Screen& s, unsigned) {
    run_commands(s, false);
}

void HeadlessBackend::idle(const Screen& s) {
    run_commands(s, true);
}

int64_t HeadlessBackend::clock_us() {
    if (clock_fixed_) return clock_fixed_us_;
    // Multiplying before dividing keeps rounding from adding up: at 60 frames per second one frame
    // gives 16666 microseconds, yet 60 frames give exactly 1000000.
    return kClockStartSeconds * 1000000 + presents_ * 1000000 / fps_;
}

void HeadlessBackend::console_output(std::string_view s) {
    if (capture_) {
        captured_ += s;
    } else {
        std::fwrite(s.data(), 1, s.size(), stdout);
    }
}

void HeadlessBackend::error_output(std::string_view s) {
    if (capture_) {
        captured_ += s;
    } else {
        write_diagnostic(s);
    }
}

void HeadlessBackend::error(const ScriptCommand& c, const std::string& msg) {
    const std::string text = "script line " + std::to_string(c.line) + ": " + msg;
    // Ends the script and sets the quit flag first, because an installed handler returns and later
    // calls must not run more commands.
    reader_.finish();
    wait_left_ = 0;
    quit_ = true;
    if (on_error_) {
        on_error_(text);
        return;
    }
    // Flushed so that the console text printed so far comes out ahead of the message.
    std::fflush(stdout);
    std::fprintf(stderr, "zelvora: %s\n", text.c_str());
    std::exit(2);
}

void HeadlessBackend::run_commands(const Screen& s, bool polling) {
    if (!pointer_known_) {
        pointer_known_ = true;
        pointer_x_ = s.pointer_x;
        pointer_y_ = s.pointer_y;
    }
    if (polling && wait_left_ > 0) {
        // The wait command has already been skipped in the reader, so its remembered line number
        // stands in for it in the message.
        error(ScriptCommand{ScriptCommand::Wait, wait_line_, 0, 0, {}},
              "the program is waiting for input without presenting frames, so this wait can never "
              "end");
        return;
    }
    while (wait_left_ == 0) {
        const ScriptCommand* c = reader_.peek();
        if (!c) break;
        if (c->op == ScriptCommand::Wait) {
            if (c->a == 0) {
                reader_.skip();
                continue;
            }
            if (polling) {
                error(*c, "the program is waiting for input without presenting frames, so this "
                          "wait can never end");
                return;
            }
            // The rest of the script is held back here. A script ending in "wait 5" therefore asks
            // the program to quit only when the fifth present has completed that wait.
            wait_left_ = c->a;
            wait_line_ = c->line;
            reader_.skip();
            return;
        }
        // Nothing that runs a command reads the script, so `c` stays valid until the skip.
        const bool ok = execute(*c, s);
        reader_.skip();
        if (!ok) return;
        // A polling loop looks at its input after every poll: one command each.
        if (polling) break;
    }
    if (wait_left_ == 0 && reader_.at_end() && !quit_) {
        quit_ = true;
        request_quit();
    }
}

bool HeadlessBackend::execute(const ScriptCommand& c, const Screen& s) {
    // The pointer stays on the picture.
    const int64_t max_x = s.width > 0 ? s.width - 1 : 0;
    const int64_t max_y = s.frame_rows > 0 ? s.frame_rows - 1 : 0;
    switch (c.op) {
    case ScriptCommand::Key:
        keyboard_byte(uint8_t(c.a));
        break;
    case ScriptCommand::Move: {
        const int x = int(std::clamp<int64_t>(c.a, 0, max_x));
        const int y = int(std::clamp<int64_t>(c.b, 0, max_y));
        // The mouse takes relative motion, so the target is turned into a difference from the
        // tracked position. On a 640-pixel-wide picture, a move from 100 to 700 is clamped to 639
        // and sent as 539.
        mouse_motion(x - pointer_x_, y - pointer_y_);
        pointer_x_ = x;
        pointer_y_ = y;
        break;
    }
    case ScriptCommand::Motion: {
        mouse_motion(int(c.a), int(c.b));
        // The mouse gets the full motion while the tracked position is clamped: from 630, a motion
        // of 20 tracks as 639. The sum is 64-bit so that a large script value does not overflow an
        // int.
        const int64_t x = pointer_x_ + c.a, y = pointer_y_ + c.b;
        pointer_x_ = int(std::clamp<int64_t>(x, 0, max_x));
        pointer_y_ = int(std::clamp<int64_t>(y, 0, max_y));
        break;
    }
    case ScriptCommand::Down:
        // The whole button state is sent each time: with 1 held, pressing 2 sends 3, and releasing
        // 1 then sends 2.
        buttons_ = uint16_t(buttons_ | c.a);
        mouse_buttons(buttons_);
        break;
    case ScriptCommand::Up:
        buttons_ = uint16_t(buttons_ & ~c.a);
        mouse_buttons(buttons_);
        break;
    case ScriptCommand::Snap:
        if (!has_frame_) {
            error(c, "no frame has been presented yet");
            return false;
        }
        // Cleared so that a leftover code from an earlier call is not reported as the reason for
        // this failure.
        errno = 0;
        if (!write_snapshot_pcx(snap_path_.empty() ? c.file : snap_path_, frame_.data(), frame_w_,
                                frame_h_, frame_dac_)) {
            const int err = errno;
            error(c, "cannot write '" + printable(c.file) + "'" +
                         (err ? std::string(": ") + std::strerror(err) : std::string()));
            return false;
        }
        break;
    case ScriptCommand::Clock:
        // From here on presents no longer advance the clock; it holds this value until another
        // clock command.
        clock_fixed_ = true;
        clock_fixed_us_ = c.a * 1000000;
        break;
    case ScriptCommand::Quit:
        quit_ = true;
        request_quit();
        break;
    case ScriptCommand::Wait:
        break;
    }
    return true;
}

} // namespace zv::pc
