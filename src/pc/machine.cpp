// The machine as a whole: its state, the backend that shows it, reset, the request to leave.
#include "machine.h"

#include <cstdio>
#include <new>

#include "signals.h"

namespace zv::pc {

using namespace detail;

namespace {

// The default backend: silent, never waits, a clock that starts at 2000-01-01 00:00:00 UTC and
// advances 1/70 second per presented frame. Unit tests run the machine through it.
class SilentBackend final : public Backend {
  public:
    void present(const Screen&) override { ++presents_; }
    void refresh(const Screen&) override {}
    void delay(const Screen&, unsigned) override {}
    void idle(const Screen&) override {}
    int64_t clock_us() override {
        return kClockStartSeconds * 1000000 + presents_ * 1000000 / kFramesPerSecond;
    }
    void console_output(std::string_view) override {}
    bool quit() override { return false; }
    void restart() { presents_ = 0; }

  private:
    int64_t presents_ = 0;
};

SilentBackend g_silent;

} // namespace

namespace detail {

Backend* g_backend = &g_silent;
Config g_config;

Machine& m() {
    static Machine* machine = [] {
        auto* mm = new Machine();
        mm->text.fill(0x0720);
        return mm;
    }();
    return *machine;
}

Screen make_screen() {
    Machine& mc = m();
    Screen s{};
    s.mode = mc.mode;
    s.vram = mc.vram.data();
    s.width = kPictureWidth;
    s.height = mc.mode == 0x101 ? 480 : kPictureRows;
    s.frame_rows = kPictureRows;
    s.frame_top = (s.height - kPictureRows) / 2;
    s.pointer_x = kPointerStartX;
    s.pointer_y = kPointerStartY;
    s.dac = mc.dac;
    s.text = mc.text.data();
    s.cursor_x = mc.cur_x;
    s.cursor_y = mc.cur_y;
    return s;
}

} // namespace detail

Config& config() {
    return g_config;
}

Backend& backend() {
    return *g_backend;
}
void set_backend(Backend* b) {
    g_backend = b ? b : &g_silent;
}

void write_console(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
}

void write_diagnostic(std::string_view s) {
    std::fflush(stdout);
    std::fwrite(s.data(), 1, s.size(), stderr);
}

void reset() {
    Machine& mc = m();
    for (auto& f : mc.files)
        if (f) std::fclose(f);
    mc.~Machine();
    new (&mc) Machine();
    mc.text.fill(0x0720);
    g_silent.restart();
}

void request_quit() {
    m().quit = true;
}
bool quit_requested() {
    return m().quit || g_backend->quit() || quit_signal() != 0;
}

} // namespace zv::pc
