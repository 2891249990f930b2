// The executable: reads our options, sets up the emulated machine and the backend (the window,
// or the headless runner), then runs the program's own main with the program's arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "headless.h"
#include "main.h"
#include "options.h"
#include "pc.h"
#include "recorder.h"
#include "script.h"
#include "signals.h"

#ifdef ZV_WITH_SDL
#include "sdl_backend.h"
#endif

namespace {

std::string executable_dir() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    const std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

} // namespace

int main(int argc, char** argv) {
    using namespace zv::pc;
    Options opt;
    std::string error;
    if (!parse_options(argc, argv, opt, error)) {
        std::fprintf(stderr, "zelvora: %s\n", error.c_str());
        return 2;
    }
    if (opt.help || opt.version) {
        // Written and flushed here, so that a full disk or a closed pipe is an error, not a
        // silent success.
        const std::string text = opt.help ? usage_text() : version_text();
        const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
        if (!written || std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "zelvora: cannot write the %s text: %s\n",
                         opt.help ? "help" : "version", std::strerror(errno));
            return 1;
        }
        return 0;
    }

    config() = opt.machine;
    config().exe_dir = executable_dir();

    std::unique_ptr<Backend> backend;
    bool window = false;
    if (opt.headless) {
        Script script;
        if (!load_script_file(opt.script.empty() ? "-" : opt.script, script, error)) {
            std::fprintf(stderr, "zelvora: %s\n", error.c_str());
            return 2;
        }
        backend = std::make_unique<HeadlessBackend>(std::move(script), opt.fps);
    } else {
#ifdef ZV_WITH_SDL
        WindowOptions w;
        w.fps = opt.fps;
        w.fullscreen = opt.fullscreen;
        w.scale = opt.scale;
        w.square_aspect = opt.square_aspect;
        w.record = opt.record;
        backend = open_window(w, error);
        if (!backend) {
            std::fprintf(stderr, "zelvora: %s\n", error.c_str());
            return 255;
        }
        window = true;
#else
        std::fprintf(stderr,
                     "zelvora: this build has no window; run it with --headless --script FILE\n");
        return 255;
#endif
    }

    set_backend(backend.get());
    // After the window library, whose own handlers these replace.
    install_quit_signals();
    std::vector<char*> args;
    for (std::string& a : opt.program_args) args.push_back(a.data());
    args.push_back(nullptr);
    const int result = zv::zelvora_main(int(args.size() - 1), args.data());
    // The console's last line ("_init_640x400(): " before graphics) is ended, so that the
    // shell's prompt starts on a line of its own.
    if (console_line_open()) std::fputc('\n', stdout);
    std::fflush(stdout);
#ifdef ZV_WITH_SDL
    if (window && result != 0) hold_console(*backend);
#else
    (void)window;
#endif
    set_backend(nullptr);
    backend.reset(); // closes a recording
    // A recording that could not be written completely has been named on standard error; the
    // session ended normally, but what the user asked to keep is lost, so it is not a success.
    if (result == 0 && recording_failed()) return 1;
    return result == 0 ? 0 : (result & 0xFF);
}
