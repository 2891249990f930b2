// The clock: the time of day from the backend's clock, waits, idle polls.
#include "machine.h"

#include <ctime>

namespace zv::pc {

using namespace detail;

DosTime dos_get_time() {
    const int64_t us = g_backend->clock_us();
    const int64_t secs = floor_seconds(us);
    // The C++ remainder keeps the sign, so a time before 1970 is shifted into 0..86399: second -1
    // becomes 86399, read as 23:59:59.
    const int64_t day = ((secs % 86400) + 86400) % 86400;
    // Since secs is rounded down, frac stays within 0..999999 even before 1970: us = -1 gives secs
    // -1, frac 999999 and 99 hundredths.
    const int64_t frac = us - secs * 1000000;
    DosTime t{};
    t.hour = uint8_t(day / 3600);
    t.minute = uint8_t(day / 60 % 60);
    t.second = uint8_t(day % 60);
    t.hundredths = uint8_t(frac / 10000);
    return t;
}

int64_t unix_time() {
    return floor_seconds(g_backend->clock_us());
}

void delay(unsigned ms) {
    g_backend->delay(make_screen(), ms);
}

void idle_poll() {
    g_backend->idle(make_screen());
}

void number_entry(bool open) {
    g_backend->number_entry(open);
}

void quiz_result(int percent, bool passed) {
    g_backend->quiz_result(percent, passed);
}

} // namespace zv::pc
