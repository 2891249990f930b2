// Helpers for tests that run the whole program: start the built binary headless with an input
// script in a fresh temporary folder, and read the PCX pictures it writes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zv::pc {
class Backend;
}

namespace zv::test {

// A temporary folder, removed with everything in it when the object goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(TempDir&& o) noexcept : path_(std::move(o.path_)) { o.path_.clear(); }
    TempDir& operator=(TempDir&&) = delete;
    TempDir(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

struct RunResult {
    int exit_code = -1;  // the process's exit status; 128 + n when signal n ended it
    std::string out;     // standard output
    std::string err;     // standard error
    long max_rss_kb = 0; // the process's peak resident memory, in KiB
    TempDir dir;         // the working folder of the run (snapshots land here)
};

// Runs the program (ZV_BIN) as `zelvora --headless --script <script> --data ZV_DATA_DIR <args>`
// in a fresh temporary folder. `--data` is left out when `args` has its own. A run that takes
// longer than `timeout_s` seconds is killed.
RunResult run_zelvora(const std::vector<std::string>& args, const std::string& script_text,
                      int timeout_s = 120);

// Runs the program (ZV_BIN) with exactly `args`, in a fresh temporary folder, with standard input
// empty. `env` entries "NAME=value" set a variable for the run, a bare "NAME" removes it.
RunResult run_zelvora_raw(const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}, int timeout_s = 120);

// Runs the program's main in this process with `backend` behind the machine and the shipped
// data, in `folder` (its snapshots land there; the current folder is given back after), with
// the machine's configuration fresh before and after. Returns main's result (-2 when a folder
// could not be entered). The program state is left as the run left it, for the test to look at:
// call reset_all() before, to start from the program's start state.
int run_main_in(pc::Backend& backend, const std::string& folder,
                const std::vector<std::string>& args = {});

// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string& path);

struct Pcx {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;                       // width * height palette indices
    std::array<std::array<uint8_t, 3>, 256> palette{}; // 8-bit components as stored
    uint8_t at(int x, int y) const { return pixels.at(size_t(y) * size_t(width) + size_t(x)); }
    // The stored colour of the pixel at (x, y).
    std::array<uint8_t, 3> colour(int x, int y) const { return palette[at(x, y)]; }
};

// Reads an 8-bit, one-plane, run-length encoded PCX picture with a 256-colour palette.
Pcx read_pcx(const std::string& path);
// The snapshot NAME a run wrote in its folder; a test failure (and a picture that is not ok)
// when it is missing or cannot be read.
Pcx snapped(const RunResult& r, const std::string& name);

// A script's opening: Enter pressed and released at the prompt, then `frames` frames. The
// splashes take 874 frames after Enter, so 875 or more reach the main menu (support/session.h
// names the spots: kSplashFrames, kMenuReady, Session::at_menu() and the others).
inline std::string enter_and_wait(int frames) {
    return "press enter\nrelease enter\nwait " + std::to_string(frames) + "\n";
}

// The starfield's colours: a star is born in 192..196 and twinkles within 195..197, so any of
// 192..197 may show a star. Screens compared frame to frame leave these out.
inline bool star_colour(uint8_t c) {
    return c >= 192 && c <= 197;
}

} // namespace zv::test
