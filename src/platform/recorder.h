// Writes what the learner does in the window as an input script (script.h), so that the headless
// runner can replay the session frame for frame: presents become `wait` counts, keyboard bytes
// `key` lines, mouse motion `motion` lines, button changes `down`/`up`, and every change of the
// second that the program reads from the clock a `clock` line.
//
// Every write and the close are checked: the first failure (a full disk, a lost network folder)
// is named on standard error at once, the recording stops, and recording_failed() tells the
// front end, which then does not report the session as a success.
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

    // Starts a recording; false when the file cannot be created or takes not even its first
    // line (the caller reports it).
    bool open(const std::string& path);
    bool is_open() const { return f_ != nullptr; }
    // Ends the recording with its `quit` line; false when any of it could not be written.
    bool close();
    bool failed() const { return failed_; }

    void frame_presented() { ++pending_waits_; }
    void key(uint8_t b);
    void motion(int dx, int dy);
    void buttons(uint16_t now);
    // The program read the clock: a `clock` line when its second is not the one written last.
    void clock_read(int64_t clock_us);

  private:
    void flush_waits();
    // Writes one line; on a failure names it on standard error and stops the recording.
    void put(const char* line);
    void fail(int err);
    std::FILE* f_ = nullptr;
    std::string path_;
    bool failed_ = false;
    int64_t pending_waits_ = 0;
    uint16_t buttons_ = 0;
    int64_t last_second_ = -1;
};

// True once any recording of this process could not be written completely.
bool recording_failed();

} // namespace zv::pc
