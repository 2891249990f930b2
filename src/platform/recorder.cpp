#include "platform/recorder.h"

namespace zv::pc {

Recorder::~Recorder() {
    close();
}

bool Recorder::open(const std::string& path) {
    close();
    f_ = std::fopen(path.c_str(), "w");
    if (!f_) return false;
    // Line by line, so that a session that ends abruptly (a lost display) is still on disk.
    std::setvbuf(f_, nullptr, _IOLBF, 0);
    std::fputs("# zelvora session recording: replay with zelvora --headless --script FILE\n", f_);
    pending_waits_ = 0;
    buttons_ = 0;
    last_second_ = -1;
    return true;
}

void Recorder::close() {
    if (!f_) return;
    flush_waits();
    std::fputs("quit\n", f_);
    std::fclose(f_);
    f_ = nullptr;
}

void Recorder::flush_waits() {
    if (f_ && pending_waits_ > 0)
        std::fprintf(f_, "wait %lld\n", static_cast<long long>(pending_waits_));
    pending_waits_ = 0;
}

void Recorder::key(uint8_t b) {
    if (!f_) return;
    flush_waits();
    std::fprintf(f_, "key 0x%02x\n", b);
}

void Recorder::motion(int dx, int dy) {
    if (!f_ || (dx == 0 && dy == 0)) return;
    flush_waits();
    std::fprintf(f_, "motion %d %d\n", dx, dy);
}

void Recorder::buttons(uint16_t now) {
    if (!f_ || now == buttons_) return;
    flush_waits();
    static const char* const names[3] = {"left", "right", "middle"};
    for (int i = 0; i < 3; ++i) {
        const uint16_t bit = uint16_t(1 << i);
        if ((now & bit) != (buttons_ & bit))
            std::fprintf(f_, "%s %s\n", (now & bit) ? "down" : "up", names[i]);
    }
    buttons_ = now;
}

void Recorder::clock_read(int64_t clock_us) {
    if (!f_) return;
    const int64_t s = clock_us >= 0 ? clock_us / 1000000 : (clock_us - 999999) / 1000000;
    if (s == last_second_) return;
    flush_waits();
    std::fprintf(f_, "clock %lld\n", static_cast<long long>(s));
    last_second_ = s;
}

} // namespace zv::pc
