/*
 * Writes window events as lines of an input script. Presented frames are only counted; flush_waits
 * writes the count before the next event line, so each event keeps its place in frames. Lines
 * after the header go through put, and a failed write closes the file, after which f_ is null and
 * further events are ignored.
 */
#include "platform/recorder.h"

#include <cerrno>
#include <cstring>

#include "platform/script.h"

namespace zv::pc {

namespace {
// Never cleared, so a later good recording cannot hide an earlier failure.
bool g_any_failed = false;
}

bool recording_failed() {
    return g_any_failed;
}

Recorder::~Recorder() {
    close();
}

// Ends a recording still in progress first. A failure to open sets neither failure flag; only the
// return value tells.
bool Recorder::open(const std::string& path) {
    close();
    failed_ = false;
    path_ = path;
    f_ = std::fopen(path.c_str(), "w");
    if (!f_) return false;
    // Line by line, so that a session that ends abruptly (a lost display) is still on disk, and
    // so that a write that fails shows at once.
    std::setvbuf(f_, nullptr, _IOLBF, 0);
    // frame_presented counts even without an open file, so frames from before the recording are
    // dropped here.
    pending_waits_ = 0;
    buttons_ = 0;
    last_second_ = -1;
    // A file that cannot take even the first line is refused here; the caller says so.
    if (std::fputs("# zelvora session recording: replay with zelvora --headless --script FILE\n",
                   f_) == EOF ||
        std::ferror(f_)) {
        std::fclose(f_);
        f_ = nullptr;
        return false;
    }
    return true;
}

void Recorder::fail(int err) {
    failed_ = true;
    g_any_failed = true;
    // ferror can report a failure while errno is 0; EIO then stands in, so the message does not
    // name success as the cause.
    std::fprintf(stderr, "zelvora: the recording '%s' could not be written: %s\n",
                 printable(path_).c_str(), std::strerror(err ? err : EIO));
    std::fclose(f_);
    f_ = nullptr;
}

void Recorder::put(const char* line) {
    if (!f_) return;
    errno = 0;
    if (std::fputs(line, f_) == EOF || std::ferror(f_)) fail(errno);
}

// With no file open it returns the outcome of the last recording, so a second call, as from the
// destructor, does no harm.
bool Recorder::close() {
    if (!f_) return !failed_;
    flush_waits();
    put("quit\n");
    // Either write above may have failed and already closed the file through fail.
    if (!f_) return false;
    errno = 0;
    const bool had_error = std::ferror(f_) != 0;
    // fclose writes out what is still buffered, so a full disk may show only here.
    const bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    if (had_error || !closed) {
        const int err = errno;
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
    if (!f_) return;
    flush_waits();
    char line[16];
    std::snprintf(line, sizeof line, "key 0x%02x\n", b);
    put(line);
}

void Recorder::motion(int dx, int dy) {
    if (!f_ || (dx == 0 && dy == 0)) return;
    flush_waits();
    char line[40];
    std::snprintf(line, sizeof line, "motion %d %d\n", dx, dy);
    put(line);
}

void Recorder::buttons(uint16_t now) {
    if (!f_ || now == buttons_) return;
    flush_waits();
    static const char* const names[3] = {"left", "right", "middle"};
    for (int i = 0; i < 3; ++i) {
        const uint16_t bit = uint16_t(1 << i);
        // Going from left (1) to right (2) writes "up left", then "down right", with no wait
        // between them.
        if ((now & bit) != (buttons_ & bit)) {
            char line[24];
            std::snprintf(line, sizeof line, "%s %s\n", (now & bit) ? "down" : "up", names[i]);
            put(line);
        }
    }
    buttons_ = now;
}

void Recorder::clock_read(int64_t clock_us) {
    if (!f_) return;
    // Rounds down below zero too: -1 gives -1000000 / 1000000 = -1, where plain division would
    // give 0.
    const int64_t s = clock_us >= 0 ? clock_us / 1000000 : (clock_us - 999999) / 1000000;
    if (s == last_second_) return;
    flush_waits();
    char line[40];
    std::snprintf(line, sizeof line, "clock %lld\n", static_cast<long long>(s));
    put(line);
    last_second_ = s;
}

} // namespace zv::pc
