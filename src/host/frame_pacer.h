// The frame pacing every live front end shares: the window sleeps until a frame is due, the page
// waits for the browser's animation frames until it is; both take the deadlines from here.
#pragma once

#include <cstdint>

#include "backend.h"

namespace zv::pc {

// Presents paced to a frame rate on absolute deadlines, one period apart: the lateness of one
// wait is not added to the next, so the rate does not drift, and nothing spins. Times are
// nanoseconds of any monotonic clock the caller reads (the window's CLOCK_MONOTONIC, the page's
// performance.now()).
class FramePacer {
  public:
    explicit FramePacer(int fps = kFramesPerSecond) { set_rate(fps); }
    // Frames a second (at least 1); the pacing starts afresh.
    void set_rate(int fps);
    int64_t period_ns() const { return period_; }

    // A frame has just been shown at `now`: returns when the next one is due. The first frame,
    // and one that comes further behind its deadline than catch_up_ns() (a hidden tab, a
    // stopped process, a debugger), start afresh one period from now; a frame less far behind
    // is due at once, and the frames after it catch up without waiting.
    int64_t next(int64_t now);
    int64_t deadline() const { return deadline_; }
    // How far behind the frames may fall and still catch up: four frames, and at least 100 ms,
    // more than one refresh of any display, so that a frame rate above the display's (the page
    // shows a frame at each refresh) is still kept.
    int64_t catch_up_ns() const;

    // For a front end that can only wait for the display's refreshes (`refresh` apart, as last
    // measured): whether to wait for another, i.e. whether a refresh still comes nearer the
    // deadline than `now` is. On a display slower than the frame rate some refreshes then show
    // two frames' progress, on a faster one some frames stay for two refreshes, and over a
    // second there are as many frames as the rate.
    bool wait_more(int64_t now, int64_t refresh) const;

    // Time passed outside the frames (a delay, the Enter wait): the next frame is due a period
    // after the next present.
    void restart() { deadline_ = 0; }

  private:
    int64_t period_ = 0;
    int64_t deadline_ = 0; // 0: no frame shown since the last restart
};

} // namespace zv::pc
