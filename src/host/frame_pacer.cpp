/*
 * Keeps one absolute deadline that next() moves on by a period and wait_more() tests; zero in it
 * makes next() start afresh.
 */
#include "frame_pacer.h"

#include <algorithm>

namespace zv::pc {

void FramePacer::set_rate(int fps) {
    period_ = 1000000000 / std::max(1, fps);
    deadline_ = 0;
}

int64_t FramePacer::catch_up_ns() const {
    return std::max<int64_t>(4 * period_, 100000000);
}

int64_t FramePacer::next(int64_t now) {
    if (deadline_ == 0 || now - deadline_ > catch_up_ns()) {
        deadline_ = now + period_;
    } else {
        deadline_ += period_;
    }
    return deadline_;
}

bool FramePacer::wait_more(int64_t now, int64_t refresh) const {
    // With refresh and period both 10 ms, waiting ends 5 ms before the deadline.
    return now < deadline_ - std::min(refresh, period_) / 2;
}

} // namespace zv::pc
