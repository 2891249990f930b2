/*
 * Gives the tests temporary folders, small file helpers and two ways to run the program.
 * run_process starts the built binary as a child, feeds and drains its pipes from one poll loop,
 * and brings back its output, exit code and peak memory. run_inside instead calls zelvora_main in
 * the test's own process, with a LearnerBackend as the backend: its frame and idle callbacks run
 * the test's hooks, which feed in mouse and keyboard input. Settings are global, so each inside
 * run first puts them back to defaults.
 */
#include "harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "main.h"
#include "pc.h"

namespace zv::rel {

std::string program() {
    return ZV_BIN;
}
std::string data_dir() {
    return ZV_DATA_DIR;
}

// mkdtemp overwrites the X's of its argument in place, so it gets a writable, zero-terminated copy
// of the template. An unset or empty TMPDIR falls back to /tmp.
Folder::Folder() {
    const char* base = std::getenv("TMPDIR");
    std::string t = std::string(base && *base ? base : "/tmp") + "/zelvora-rel-XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) path_ = buf.data();
    ::chmod(path_.c_str(), 0755); // reachable by the unprivileged user some runs take
}

Folder::~Folder() {
    if (path_.empty()) return;
    std::error_code ec;
    // Leftover mounts first (a failed test may leave one).
    for (const auto& e : std::filesystem::directory_iterator(path_, ec))
        if (e.is_directory(ec)) ::umount2(e.path().c_str(), MNT_DETACH);
    // A test may have taken away the owner's rights on the folder; they are added back, or its
    // entries could not be removed. Errors go to ec throughout, so the destructor does not throw
    // for them.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> list_folder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        ::closedir(d);
    }
    // readdir gives names in no fixed order; sorting makes lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Walks the length-prefixed entries up to the wanted one and reads the right and bottom edges from
// its picture header. Edges are inclusive: bytes 7F 02 are 639, low byte first, so the width is
// 640. An archive that ends before an entry's length and 128-byte header gives an empty Size.
Size archive_picture_size(const std::string& archive, int entry) {
    const std::string a = read_file(archive);
    size_t at = 0;
    auto u16 = [&](size_t o) { return unsigned(uint8_t(a[o])) | unsigned(uint8_t(a[o + 1])) << 8; };
    for (int i = 0; i <= entry; ++i) {
        if (at + 4 + 128 > a.size()) return {};
        const uint32_t n = u16(at) | uint32_t(u16(at + 2)) << 16;
        if (i == entry) return {int(u16(at + 4 + 8)) + 1, int(u16(at + 4 + 10)) + 1};
        at += 4 + n;
    }
    return {};
}

// Mounting needs root, so any other user gets false before anything is created. Mode 0777 lets a
// run that has dropped to an unprivileged user write there too.
bool mount_tmpfs(const std::string& dir, int kb, bool read_only) {
    if (::geteuid() != 0) return false;
    ::mkdir(dir.c_str(), 0755);
    const std::string opts = "size=" + std::to_string(kb) + "k,mode=0777";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", read_only ? MS_RDONLY : 0, opts.c_str()) != 0)
        return false;
    return true;
}

void unmount(const std::string& dir) {
    ::umount2(dir.c_str(), MNT_DETACH);
}

ProcResult run_process(const ProcRequest& req) {
    ProcResult r;
    int in[2], out[2], err[2];
    // Close-on-exec removes the child's original pipe ends at execv, while the dup2 copies on 0, 1
    // and 2 stay. Otherwise the child would hold the write end of its own standard input and never
    // see it end.
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) return r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        if (!req.stdout_path.empty()) {
            const int fd = ::open(req.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) ::_exit(126);
            ::dup2(fd, 1);
        }
        ::dup2(err[1], 2);
        if (!req.cwd.empty() && ::chdir(req.cwd.c_str()) != 0) ::_exit(126);
        // The group goes first: once the user is no longer root, setgid would be refused. The
        // working folder was entered above, still with the caller's rights.
        if (req.as_nobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
        if (req.ignore_hangup) ::signal(SIGHUP, SIG_IGN);
        if (req.file_size_limit > 0) {
            // As a shell's `ulimit -f` leaves it: the signal of a write past the limit at its
            // default, which ends a program that does not see to it.
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit lim{rlim_t(req.file_size_limit), rlim_t(req.file_size_limit)};
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(126);
        }
        // Leaks are not looked for: the program leaves its buffers to the system at exit.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
        std::vector<std::string> args{program()};
        args.insert(args.end(), req.args.begin(), req.args.end());
        std::vector<char*> argv;
        // argv points into the strings of args, so args must be complete before this loop; a later
        // insertion could move them.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // Standard input is written as the program reads it, so a large one cannot block us.
    size_t in_at = 0;
    int in_fd = in[1];
    if (req.stdin_text.empty()) {
        ::close(in_fd);
        // poll, the loop condition and the final closes all take -1 as already closed. With no
        // input the child sees end of file at once.
        in_fd = -1;
    } else {
        ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
    }
    const auto start = std::chrono::steady_clock::now();
    bool signalled = false;
    int open_fds = 2;
    char buf[65536];
    while (open_fds > 0 || in_fd >= 0) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        // The signal waits either for a file to appear or for a time to pass; when a file is
        // named, the time is ignored.
        const bool due = req.signal_when_exists.empty() ? ms >= req.signal_after_ms
                                                        : exists(req.signal_when_exists);
        if (req.signal_no && !signalled && due) {
            ::kill(pid, req.signal_no);
            signalled = true;
        }
        if (ms > req.timeout_s * 1000) {
            ::kill(pid, SIGKILL);
            r.timed_out = true;
            break;
        }
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
        ::poll(fds, in_fd >= 0 ? 3 : 2, 20);
        for (int i = 0; i < 2; ++i) {
            // A hang-up must lead to a read as well: the read of 0 bytes is what closes the pipe
            // and lets the loop end.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf, size_t(n));
            } else {
                ::close(fds[i].fd);
                (i == 0 ? out[0] : err[0]) = -1;
                --open_fds;
            }
        }
        if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::write(in_fd, req.stdin_text.data() + in_at,
                                      std::min<size_t>(65536, req.stdin_text.size() - in_at));
            if (n > 0) in_at += size_t(n);
            if (n < 0 || in_at >= req.stdin_text.size()) {
                ::close(in_fd);
                in_fd = -1;
            }
        }
    }
    // After a normal end these are all -1 already; only the timeout leaves the loop with pipes
    // still open.
    if (in_fd >= 0) ::close(in_fd);
    if (out[0] >= 0) ::close(out[0]);
    if (err[0] >= 0) ::close(err[0]);
    int status = 0;
    rusage ru{};
    ::wait4(pid, &status, 0, &ru);
    r.max_rss_kb = ru.ru_maxrss;
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    // Death by a signal is reported the way a shell does it: SIGKILL, 9, gives 137.
    if (WIFSIGNALED(status)) r.exit_code = 128 + WTERMSIG(status);
    return r;
}

// ---------------------------------------------------------------------------------------------

namespace {}

void LearnerBackend::present(const pc::Screen& s) {
    FakeBackend::present(s);
    frames = presents;
    // Mode 3 is text. Skipping it keeps the last graphics palette for a test to look at after the
    // program has returned to the text screen.
    if (s.mode != 3) std::memcpy(last_graphics_dac, s.dac, sizeof last_graphics_dac);
    if (on_frame) on_frame(frames);
    if (frames > max_frames) pc::request_quit();
}

void LearnerBackend::refresh(const pc::Screen& s) {
    if (s.mode != 3) std::memcpy(last_graphics_dac, s.dac, sizeof last_graphics_dac);
    FakeBackend::refresh(s);
}

// The requested time is dropped, so the program's pauses do not slow a run down.
void LearnerBackend::delay(const pc::Screen& s, unsigned) {
    refresh(s);
}

void LearnerBackend::idle(const pc::Screen& s) {
    FakeBackend::idle(s);
    ++polls;
    // A program that never leaves its prompt would hold the test for ever.
    if (polls > 100000) pc::request_quit();
    // A test's own on_prompt replaces the automatic Enter entirely; it must then answer the prompt
    // or request the quit itself.
    if (on_prompt) {
        on_prompt();
    } else if (polls == 1) {
        key(0x1C); // Enter: the prompt sees the press at its next look, then the release
    } else if (polls == 2) {
        key(0x9C);
    }
}

// The program receives relative motion, so the last position is kept here: going from (62, 146) to
// (630, 60) sends +568, -86.
void LearnerBackend::move(int x, int y) {
    pc::mouse_motion(x - px_, y - py_);
    px_ = x;
    py_ = y;
}

void LearnerBackend::buttons(uint16_t b) {
    pc::mouse_buttons(b);
}

void LearnerBackend::key(uint8_t scancode) {
    pc::keyboard_byte(scancode);
}

int run_inside(LearnerBackend& b, const std::string& data_folder,
               const std::vector<std::string>& args) {
    pc::config() = pc::Config{};
    pc::config().data_dir = data_folder;
    reset_all();
    pc::set_backend(&b);
    std::vector<std::string> a{"zelvora"};
    a.insert(a.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    // Taken just before the program starts, so a test can compare the keyboard vector afterwards.
    b.keyboard_vector_before = pc::getvect(9);
    const int result = zelvora_main(int(a.size()), argv.data());
    // The backend belongs to the caller and may be destroyed after this returns, so no pointer to
    // it is left behind.
    pc::set_backend(nullptr);
    return result;
}

} // namespace zv::rel
