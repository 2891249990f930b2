// Writes what the learner does in the window as an input script (script.h), so that the headless
// runner can replay the session frame for frame: presents become `wait` counts, keyboard bytes
// `key` lines, mouse motion `motion` lines, button changes `down`/`up`, and every change of the
// second that the program reads from the clock a `clock` line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zv::pc {

class Recorder {
  public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts a recording; false when the file cannot be created.
    bool open(const std::string& path);
    bool is_open() const { return f_ != nullptr; }
    void close();

    void frame_presented() { ++pending_waits_; }
    void key(uint8_t b);
    void motion(int dx, int dy);
    void buttons(uint16_t now);
    // The program read the clock: a `clock` line when its second is not the one written last.
    void clock_read(int64_t clock_us);

  private:
    void flush_waits();
    std::FILE* f_ = nullptr;
    int64_t pending_waits_ = 0;
    uint16_t buttons_ = 0;
    int64_t last_second_ = -1;
};

} // namespace zv::pc
