/*
 * Runs the program without a display by feeding it scripted input and keeping a copy of the last
 * graphics frame for snapshots. `present` drives the script: waits are counted in presented
 * frames, and `run_commands` carries out the commands between them through `execute`. `idle` uses
 * the same path in polling mode, one command per poll. `wait_left_` and `next_` hold the position
 * in the script, and when it runs out the machine is asked to quit. Unless the script fixes the
 * clock, time also follows the number of frames, so runs are repeatable.
 */
#include "platform/headless.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pc.h"
#include "platform/pcx_snap.h"

namespace zv::pc {

namespace {
constexpr int64_t kStartSeconds = 946684800; // 2000-01-01 00:00:00 UTC
}

HeadlessBackend::HeadlessBackend(Script script, int fps)
    : script_(std::move(script)), fps_(fps > 0 ? fps : 70), frame_(640 * 400, 0) {}

void HeadlessBackend::present(const Screen& s) {
    ++presents_;
    // Only graphics frames are copied; text frames still count for waits and the clock but leave
    // the last picture in place.
    if (s.mode == 0x100 || s.mode == 0x101) {
        // In the 480-line mode the virtual screen sits on display rows 40..439.
        const uint8_t* rows = s.mode == 0x101 ? s.vram + 40 * 640 : s.vram;
        std::memcpy(frame_.data(), rows, frame_.size());
        std::memcpy(frame_dac_, s.dac, sizeof frame_dac_);
        has_frame_ = true;
    }
    // No wait running: the commands up to the next wait were given before this frame (a polling
    // loop takes them one at a time and may have left some), so they are delivered now and the
    // wait after them counts this present as its first, as a recording counts it.
    if (wait_left_ == 0) run_commands(false);
    // A wait of 1 met just above drops to 0 here, so the commands after it run in this same
    // present. One met by the call below starts counting at the next present.
    if (wait_left_ > 0) --wait_left_;
    run_commands(false);
}

void HeadlessBackend::refresh(const Screen&) {}

// The delay takes no real time and does not shorten a wait; it only gives commands that are due a
// chance to run.
void HeadlessBackend::delay(const Screen&, unsigned) {
    run_commands(false);
}

void HeadlessBackend::idle(const Screen&) {
    run_commands(true);
}

int64_t HeadlessBackend::clock_us() {
    if (clock_fixed_) return clock_fixed_us_;
    // At 70 frames per second, 70 presents move the clock on by exactly one second.
    return kStartSeconds * 1000000 + presents_ * 1000000 / fps_;
}

void HeadlessBackend::console_output(const char* s) {
    if (capture_) {
        captured_ += s;
    } else {
        std::fputs(s, stdout);
    }
}

void HeadlessBackend::error_output(const char* s) {
    if (capture_) {
        captured_ += s;
    } else {
        std::fflush(stdout);
        std::fputs(s, stderr);
    }
}

// Moves past the last command and clears the wait first, so when `on_error_` returns, nothing more
// of the script runs. Without that hook the process ends with status 2.
void HeadlessBackend::error(const ScriptCommand& c, const std::string& msg) {
    const std::string text = "script line " + std::to_string(c.line) + ": " + msg;
    next_ = script_.commands.size();
    wait_left_ = 0;
    quit_ = true;
    if (on_error_) {
        on_error_(text);
        return;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "zelvora: %s\n", text.c_str());
    std::exit(2);
}

void HeadlessBackend::run_commands(bool polling) {
    const auto& cmds = script_.commands;
    // Waits shrink only in `present`, so a program that polls without presenting would hang here;
    // it is reported against the line of the wait already begun.
    if (polling && wait_left_ > 0) {
        error(ScriptCommand{ScriptCommand::Wait, wait_line_, 0, 0, {}},
              "the program is waiting for input without presenting frames, so this wait can never "
              "end");
        return;
    }
    while (wait_left_ == 0 && next_ < cmds.size()) {
        const ScriptCommand& c = cmds[next_];
        if (c.op == ScriptCommand::Wait) {
            if (c.a == 0) {
                ++next_;
                continue;
            }
            if (polling) {
                error(c, "the program is waiting for input without presenting frames, so this wait "
                         "can never end");
                return;
            }
            wait_left_ = c.a;
            wait_line_ = c.line;
            ++next_;
            return;
        }
        ++next_;
        if (!execute(c)) return;
        // A polling loop looks at its input after every poll: one command each.
        if (polling) break;
    }
    // `quit_` keeps the request from being made again on later calls once the script has ended.
    if (wait_left_ == 0 && next_ >= cmds.size() && !quit_) {
        quit_ = true;
        request_quit();
    }
}

bool HeadlessBackend::execute(const ScriptCommand& c) {
    switch (c.op) {
    case ScriptCommand::Key:
        keyboard_byte(uint8_t(c.a));
        break;
    case ScriptCommand::Move: {
        const int x = c.a < 0 ? 0 : c.a > 639 ? 639 : int(c.a);
        const int y = c.b < 0 ? 0 : c.b > 399 ? 399 : int(c.b);
        // The mouse takes relative motion, so the absolute target is clamped and turned into a
        // difference: from x 600, a move to 700 sends 39.
        mouse_motion(x - pointer_x_, y - pointer_y_);
        pointer_x_ = x;
        pointer_y_ = y;
        break;
    }
    case ScriptCommand::Motion: {
        // The machine gets the full motion, while the tracked position stops at the screen edges
        // to serve as the base for the next `Move`.
        mouse_motion(int(c.a), int(c.b));
        const int64_t x = pointer_x_ + c.a, y = pointer_y_ + c.b;
        pointer_x_ = x < 0 ? 0 : x > 639 ? 639 : int(x);
        pointer_y_ = y < 0 ? 0 : y > 399 ? 399 : int(y);
        break;
    }
    case ScriptCommand::Down:
        // `c.a` is a mask of buttons added to those held; the machine is given the whole resulting
        // state each time.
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
        if (!write_snapshot_pcx(c.file, frame_.data(), frame_dac_)) {
            error(c, "cannot write '" + c.file + "'");
            return false;
        }
        break;
    case ScriptCommand::Clock:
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
