// The executable: reads our options, sets up the emulated machine and the backend (the window,
// or the headless runner), then runs the program's own main with the program's arguments.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/options.h"
#include "platform/pc.h"
#include "platform/script.h"
#include "zelvora/main.h"

#ifdef ZV_WITH_SDL
#include "platform/sdl_backend.h"
#endif

namespace {

// Directory of the running binary from the Linux `/proc` link, without the trailing slash:
// `/opt/z/prog` gives `/opt/z`. Empty when the link can't be read. `readlink` adds no terminator,
// hence the explicit length.
std::string executable_dir() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    const std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The name `-` reads standard input to its end. `text` is only changed on success.
bool read_script(const std::string& name, std::string& text) {
    std::ostringstream ss;
    if (name == "-") {
        ss << std::cin.rdbuf();
    } else {
        std::ifstream f(name, std::ios::binary);
        if (!f) return false;
        ss << f.rdbuf();
        if (f.bad()) return false;
    }
    text = ss.str();
    return true;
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
    if (opt.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }

    config() = opt.machine;
    // Has to follow the assignment above, which replaces the whole configuration.
    config().exe_dir = executable_dir();

    std::unique_ptr<Backend> backend;
    bool window = false;
    if (opt.headless) {
        // Headless without a script name reads the script from standard input. It is read and
        // parsed in full before the program starts, so a syntax error ends with status 2 and
        // nothing run.
        const std::string name = opt.script.empty() ? "-" : opt.script;
        std::string text;
        if (!read_script(name, text)) {
            std::fprintf(stderr, "zelvora: cannot read the script '%s'\n", name.c_str());
            return 2;
        }
        Script script;
        if (!parse_script(text, script, error)) {
            std::fprintf(stderr, "zelvora: %s: %s\n", name == "-" ? "standard input" : name.c_str(),
                         error.c_str());
            return 2;
        }
        backend = std::make_unique<HeadlessBackend>(std::move(script), opt.fps);
    } else {
#ifdef ZV_WITH_SDL
        WindowOptions w;
        w.fps = opt.fps;
        w.fullscreen = opt.fullscreen;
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

    // The machine gets a plain pointer while `backend` keeps ownership, so the object must outlive
    // its use there.
    set_backend(backend.get());
    std::vector<char*> args;
    // The pointers refer to the strings in `opt.program_args`, which must stay unchanged while the
    // program runs. The closing null follows the `argv` convention and is left out of the count.
    for (std::string& a : opt.program_args) args.push_back(a.data());
    args.push_back(nullptr);
    const int result = zv::zelvora_main(int(args.size() - 1), args.data());
    std::fflush(stdout);
#ifdef ZV_WITH_SDL
    // After a failure in window mode the console is held while the window still exists, before the
    // backend is destroyed.
    if (window && result != 0) hold_console(*backend);
#else
    (void)window;
#endif
    // The default backend goes back in first, so the machine never points at a destroyed object.
    set_backend(nullptr);
    backend.reset();
    // Exit statuses have 8 bits: a result of -1 becomes 255.
    return result == 0 ? 0 : (result & 0xFF);
}
