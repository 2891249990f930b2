// Writes what the learner does in the window as an input script (script.h), so that the headless
// runner can replay the session frame for frame: presents become `wait` counts, keyboard bytes
// `key` lines, mouse motion `motion` lines, button changes `down`/`up`, and every change of the
// second that the program reads from the clock a `clock` line.
//
// A recording is always a script the runner takes: every line goes to the file whole, in one
// write as it is made (a session that ends abruptly, a lost display, is still on disk). The
// first failure (a full disk, a file-size limit, a lost network folder, a pipe whose reader has
// gone) is named on standard error at once and stops the recording: the file is cut back to its
// last whole line and ended with `quit` when there is room for it (else it ends at that last
// whole line), and recording_failed() tells the front end, which then does not report the
// session as a success.
#pragma once

#include <cstdint>
#include <string>

namespace zv::pc {

class Recorder {
  public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts a recording; false when the file cannot be created or takes not even its first
    // line, with `error` set to the whole message: "cannot write the recording 'NAME': REASON"
    // (the name quoted with escape.h's printable()).
    bool open(const std::string& path, std::string& error);
    bool open(const std::string& path) {
        std::string error;
        return open(path, error);
    }
    bool is_open() const { return fd_ >= 0; }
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
    // Writes all of `len` bytes at the end of the whole lines; false (errno set) when the file
    // did not take them all.
    bool write_line(const char* line, size_t len);
    void fail(int err);
    int fd_ = -1;
    bool to_pipe_ = false; // a pipe or a socket: a write can raise SIGPIPE
    std::string path_;
    bool failed_ = false;
    int64_t whole_ = 0; // bytes of whole lines in the file
    int64_t pending_waits_ = 0;
    uint16_t buttons_ = 0;
    int64_t last_second_ = -1;
};

// True once any recording of this process could not be written completely.
bool recording_failed();

} // namespace zv::pc
