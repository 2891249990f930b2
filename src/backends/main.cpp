// The executable: the run every front end shares (run.h) with the desktop's backends: the
// window, or the headless runner.
#include <unistd.h>

#include <memory>
#include <string>

#include "backend.h"
#include "headless.h"
#include "main.h"
#include "run.h"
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
    bool window = false;
    FrontEnd front;
    front.program_main = zv::zelvora_main;
    front.configure = [](Config& c) { c.exe_dir = executable_dir(); };
    front.open_backend = [&window](const Options& opt, Script* script,
                                   std::string& error) -> std::unique_ptr<Backend> {
        std::unique_ptr<Backend> backend;
        if (script) {
            backend = std::make_unique<HeadlessBackend>(std::move(*script), opt.fps);
        } else {
#ifdef ZV_WITH_SDL
            WindowOptions w;
            w.fps = opt.fps;
            w.fullscreen = opt.fullscreen;
            w.scale = opt.scale;
            w.square_aspect = opt.square_aspect;
            w.record = opt.record;
            backend = open_window(w, error);
            if (!backend) return nullptr;
            window = true;
#else
            (void)window;
            error = "this build has no window; run it with --headless --script FILE";
            return nullptr;
#endif
        }
        // After the window library, whose own handlers these replace.
        install_quit_signals();
        return backend;
    };
    front.before_close = [&window](Backend& backend, int result) {
#ifdef ZV_WITH_SDL
        // A failure's message stays on the window's console until the user closes it.
        if (window && result != 0) hold_console(backend);
#else
        (void)backend, (void)result, (void)window;
#endif
    };
    return run_program(argc, argv, front);
}
