// The frame pacing of the window and the page, on a simulated clock: deadlines on a fixed grid
// 1/70 s apart whatever each wait's lateness, a fresh start after a long stall or a delay, and
// the page's wait for animation frames keeping 70 frames a second on displays of other rates.
#include <gtest/gtest.h>

#include <cstdint>

#include "frame_pacer.h"

namespace {

using zv::pc::FramePacer;

constexpr int64_t kSecond = 1000000000;

TEST(FramePacer, DeadlinesStayOnTheGridWhateverTheLateness) {
    FramePacer p(70);
    EXPECT_EQ(p.period_ns(), kSecond / 70);
    const int64_t start = 5 * kSecond;
    const int64_t first = p.next(start);
    EXPECT_EQ(first, start + kSecond / 70);
    // Each frame is shown late by a varying amount (a sleep overshooting, a slow frame): the
    // deadlines do not move with it.
    const int64_t late[] = {0, 300000, 2000000, 9000000, 50000};
    int64_t due = first;
    for (int i = 1; i <= 140; ++i) {
        const int64_t shown = due + late[i % 5];
        due = p.next(shown);
        EXPECT_EQ(due, first + int64_t(i) * (kSecond / 70)) << "frame " << i;
    }
}

TEST(FramePacer, FarBehindStartsAfreshNearBehindCatchesUp) {
    FramePacer p(70);
    const int64_t t0 = kSecond;
    int64_t due = p.next(t0);
    // 60 ms behind (four frames and more, but under 100 ms): still caught up.
    due = p.next(due + 60000000);
    EXPECT_EQ(due, t0 + 2 * (kSecond / 70));
    // A stall of half a second (a stopped process, a hidden tab): afresh from then.
    const int64_t after = due + kSecond / 2;
    EXPECT_EQ(p.next(after), after + kSecond / 70);
    // A delay in between: the next present starts afresh too.
    p.restart();
    const int64_t later = after + 3 * kSecond;
    EXPECT_EQ(p.next(later), later + kSecond / 70);
}

TEST(FramePacer, RateSetFromTheOptionWithAFloorOfOne) {
    FramePacer p;
    EXPECT_EQ(p.period_ns(), kSecond / 70); // the program's 70 frames a second by default
    p.set_rate(35);
    EXPECT_EQ(p.period_ns(), kSecond / 35);
    p.set_rate(0);
    EXPECT_EQ(p.period_ns(), kSecond);
}

// The page's loop: after a present, wait for animation frames (refresh_hz a second, the first
// at phase) while the pacer says so; count the presents over simulated seconds.
int presents_in(int refresh_hz, double seconds, int64_t work_ns) {
    FramePacer p(70);
    const int64_t refresh = kSecond / refresh_hz;
    int64_t now = 1234567; // not on the refresh grid
    int n = 0;
    const int64_t end = now + int64_t(seconds * double(kSecond));
    while (now < end) {
        now += work_ns; // the frame's logic and drawing
        ++n;
        p.next(now);
        while (p.wait_more(now, refresh)) now = (now / refresh + 1) * refresh;
    }
    return n;
}

TEST(FramePacer, PageKeepsTheRateOnDisplaysOfOtherRates) {
    for (const int hz : {30, 60, 75, 120, 144, 240}) {
        const int n = presents_in(hz, 20.0, 2000000);
        EXPECT_NEAR(n, 70 * 20, 70 * 20 / 50) << hz << " Hz"; // within 2%
    }
}

TEST(FramePacer, WindowSleepsToTheDeadline) {
    // The window sleeps until the deadline itself: 70 presents in each simulated second.
    FramePacer p(70);
    int64_t now = 0;
    int n = 0;
    while (now < 10 * kSecond) {
        now += 3000000;
        ++n;
        const int64_t due = p.next(now);
        if (due > now) now = due;
    }
    EXPECT_NEAR(n, 700, 1);
}

} // namespace
