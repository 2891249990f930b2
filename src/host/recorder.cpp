#include "recorder.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "backend.h"
#include "escape.h"

namespace zv::pc {

namespace {

bool g_any_failed = false;

constexpr char kFirstLine[] =
    "# zelvora session recording: replay with zelvora --headless --script FILE\n";
constexpr char kQuit[] = "quit\n";

// The folder a file name lies in, as the user would name it.
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a recording file cannot be created, in the user's terms.
std::string open_failure(const std::string& path, int err) {
    const std::string folder = "'" + printable(folder_of(path)) + "'";
    switch (err) {
    case ENOENT:
        return "the folder " + folder + " does not exist";
    case ENOTDIR:
        return "a part of " + folder + " is not a folder";
    case EISDIR:
        return "it is a folder";
    case EROFS:
        return "the folder " + folder + " is on a read-only file system";
    case EACCES:
    case EPERM:
        return std::string("permission denied (the file or the folder ") + folder +
               " may not be written)";
    case ENXIO:
        return "it is a named pipe that nobody reads";
    default:
        return std::strerror(err);
    }
}

} // namespace

bool recording_failed() {
    return g_any_failed;
}

Recorder::~Recorder() {
    close();
}

bool Recorder::open(const std::string& path, std::string& error) {
    close();
    failed_ = false;
    path_ = path;
    whole_ = 0;
    pending_waits_ = 0;
    buttons_ = 0;
    last_second_ = -1;
    auto refuse = [&](const std::string& why) {
        error = "cannot write the recording '" + printable(path) + "': " + why;
        return false;
    };
    if (path.empty()) return refuse("no file name");
    // Without waiting: a named pipe with no reader would otherwise hold the start up for good.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ < 0) return refuse(open_failure(path, errno));
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags != -1) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    struct stat st {};
    to_pipe_ = ::fstat(fd_, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
    // A file that cannot take even the first line (a full disk, /dev/full) is refused here.
    if (!write_line(kFirstLine, sizeof kFirstLine - 1)) {
        const int err = errno;
        ::close(fd_);
        fd_ = -1;
        return refuse(std::strerror(err ? err : EIO));
    }
    return true;
}

namespace {

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the program and the
// learner's session with it. While the recording writes, the signal is held back; a write that
// raised it fails with EPIPE, and the signal it left pending is taken away unseen (one that was
// pending before stays for the program). Only a pipe or a socket raises it: for a file nothing
// is done.
class PipeSignalHeld {
  public:
    explicit PipeSignalHeld(bool needed) {
        if (!needed) return;
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        held_ = pthread_sigmask(SIG_BLOCK, &pipe_, &before_) == 0;
        was_pending_ = held_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
    }
    ~PipeSignalHeld() {
        if (!held_) return;
        const int saved = errno;
        sigset_t pending;
        sigemptyset(&pending);
        if (!was_pending_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
            int sig = 0;
            sigwait(&pipe_, &sig);
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        errno = saved;
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

  private:
    sigset_t pipe_{}, before_{};
    bool held_ = false, was_pending_ = false;
};

} // namespace

bool Recorder::write_line(const char* line, size_t len) {
    const PipeSignalHeld held(to_pipe_);
    size_t done = 0;
    while (done < len) {
        const ssize_t n = ::write(fd_, line + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    whole_ += int64_t(len);
    return true;
}

void Recorder::fail(int err) {
    failed_ = true;
    g_any_failed = true;
    // The part of a line the file took is cut off again, so that the recording stays a script
    // that replays up to there; then it is ended as a session ends, if the file takes that.
    // (A pipe or a device cannot be cut: what it took stays.)
    if (::ftruncate(fd_, whole_) == 0 && ::lseek(fd_, whole_, SEEK_SET) == whole_ &&
        !write_line(kQuit, sizeof kQuit - 1)) {
        // The end line did not take either: cut back again. Should that fail too, the file
        // keeps what it took; the message below says the recording failed.
        const int cut_again = ::ftruncate(fd_, whole_);
        (void)cut_again;
    }
    std::fprintf(stderr, "zelvora: the recording '%s' could not be written: %s\n",
                 printable(path_).c_str(), std::strerror(err ? err : EIO));
    ::close(fd_);
    fd_ = -1;
}

void Recorder::put(const char* line) {
    if (fd_ < 0) return;
    errno = 0;
    if (!write_line(line, std::strlen(line))) fail(errno);
}

bool Recorder::close() {
    if (fd_ < 0) return !failed_;
    flush_waits();
    put(kQuit);
    if (fd_ < 0) return false;
    // A network folder may report a lost write only here.
    const bool closed = ::close(fd_) == 0;
    const int err = errno;
    fd_ = -1;
    if (!closed) {
        failed_ = true;
        g_any_failed = true;
        std::fprintf(stderr, "zelvora: the recording '%s' could not be written: %s\n",
                     printable(path_).c_str(), std::strerror(err ? err : EIO));
        return false;
    }
    return true;
}

void Recorder::flush_waits() {
    if (pending_waits_ > 0) {
        char line[40];
        std::snprintf(line, sizeof line, "wait %lld\n", static_cast<long long>(pending_waits_));
        put(line);
    }
    pending_waits_ = 0;
}

void Recorder::key(uint8_t b) {
    if (fd_ < 0) return;
    flush_waits();
    char line[16];
    std::snprintf(line, sizeof line, "key 0x%02x\n", b);
    put(line);
}

void Recorder::motion(int dx, int dy) {
    if (fd_ < 0 || (dx == 0 && dy == 0)) return;
    flush_waits();
    char line[40];
    std::snprintf(line, sizeof line, "motion %d %d\n", dx, dy);
    put(line);
}

void Recorder::buttons(uint16_t now) {
    if (fd_ < 0 || now == buttons_) return;
    flush_waits();
    static const char* const names[3] = {"left", "right", "middle"};
    for (int i = 0; i < 3; ++i) {
        const uint16_t bit = uint16_t(1 << i);
        if ((now & bit) != (buttons_ & bit)) {
            char line[24];
            std::snprintf(line, sizeof line, "%s %s\n", (now & bit) ? "down" : "up", names[i]);
            put(line);
        }
    }
    buttons_ = now;
}

void Recorder::clock_read(int64_t clock_us) {
    if (fd_ < 0) return;
    const int64_t s = floor_seconds(clock_us);
    if (s == last_second_) return;
    flush_waits();
    char line[40];
    std::snprintf(line, sizeof line, "clock %lld\n", static_cast<long long>(s));
    put(line);
    last_second_ = s;
}

} // namespace zv::pc
