// Helpers of the reliability tests: starting the program as a process with full control over
// its folder, input, signals and limits (and its peak memory read back), and running it inside
// the test through a backend that plays a learner frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend.h"
#include "pc.h"
#include "support/fake_backend.h"

namespace zv::rel {

// ---------------------------------------------------------------------------------------------
// The program as a process.
struct ProcRequest {
    std::vector<std::string> args; // after the program's path
    std::string cwd;               // "" = a fresh temporary folder is not made: the test's own
    std::string stdin_text;
    int timeout_s = 120;
    // A signal sent once `signal_after_ms` have passed since the start (0: none).
    int signal_no = 0;
    int signal_after_ms = 0;
    // Or once this file exists (checked every 20 ms).
    std::string signal_when_exists;
    bool as_nobody = false;     // run as user 65534 (only possible when the test runs as root)
    bool ignore_hangup = false; // started with SIGHUP ignored, as nohup starts a program
    // The largest file the program may write, in bytes (0: no limit), as `ulimit -f` sets it:
    // SIGXFSZ left at its default, so a write beyond it ends the program unless the program
    // has that write fail with EFBIG instead, as on a disk that is full at that size.
    long file_size_limit = 0;
    std::string stdout_path; // standard output to this file (e.g. /dev/full) instead of a pipe
};

struct ProcResult {
    int exit_code = -1; // exit status, or 128 + n when signal n ended it
    bool timed_out = false;
    std::string out, err;
    long max_rss_kb = 0; // the process's peak resident memory
};

ProcResult run_process(const ProcRequest& req);

// The built program and the shipped data folder.
std::string program();
std::string data_dir();

// A fresh folder removed with its content when the object goes.
class Folder {
  public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool exists(const std::string& path);
std::vector<std::string> list_folder(const std::string& path);

// Width and height of picture `entry` (0-based, in the archive's order) of an archive file, read
// from its PCX header; {0, 0} when the file is shorter.
struct Size {
    int w = 0, h = 0;
};
Size archive_picture_size(const std::string& archive, int entry);

// Mounts a tmpfs of `kb` KiB (read-only when asked) at `dir`; false when that is not allowed
// here (not root, no mount). unmount() undoes it.
bool mount_tmpfs(const std::string& dir, int kb, bool read_only = false);
void unmount(const std::string& dir);

// ---------------------------------------------------------------------------------------------
// The program inside the test: a backend that counts frames, gives the program a simulated
// clock of 70 frames per second, answers the Enter prompt (press at the first poll, release
// at the second), and calls `on_frame` after every
// present with the number of frames presented so far, so that a test can press keys, move the
// pointer or ask the program to end at a frame of its choosing.
class LearnerBackend : public test::FakeBackend {
  public:
    std::function<void(int64_t frame)> on_frame;
    std::function<void()> on_prompt; // each poll of the Enter prompt (default: press Enter)
    // on_refresh (the fake backend's) is also called at each delay.

    LearnerBackend() { clock_fps = 70; }

    void present(const pc::Screen& s) override;
    void refresh(const pc::Screen& s) override;
    void delay(const pc::Screen& s, unsigned ms) override;
    void idle(const pc::Screen& s) override;

    // Input as a hand gives it: the pointer moved to (x, y), buttons, key bytes.
    void move(int x, int y);
    void buttons(uint16_t b);
    void key(uint8_t scancode);

    int64_t frames = 0;
    uint8_t last_graphics_dac[256][3] = {}; // the colour table of the last graphics frame shown
    int polls = 0;
    int64_t max_frames = 400000; // then the program is asked to end, as a closed window would
    pc::Isr keyboard_vector_before = nullptr; // interrupt 9 as the program found it

  private:
    int px_ = 320, py_ = 200;
};

// Runs the program's main with `b` as the backend and the given machine data folder, from the
// program's start state; returns its result (0, or -1 after a start-up failure). The machine is
// left as the program left it, for the test to look at.
int run_inside(LearnerBackend& b, const std::string& data_folder,
               const std::vector<std::string>& args = {});

} // namespace zv::rel
