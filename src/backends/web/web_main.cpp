// The browser build's entry: the page passes the command line (its `?arg=` values, and
// `--script FILE` when it runs a script), this sets up the emulated machine and the backend (the
// live page, or the headless runner inside the page), runs the program's own main and tells the
// page how it ended.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "escape.h"
#include "main.h"
#include "options.h"
#include "pc.h"
#include "script.h"
#include "web_backend.h"

#include <emscripten.h>

namespace {

// The page was opened with `&play=1`: a script plays in real time on the live page.
EM_JS(int, zv_page_play, (), { return Module.zvPlay ? 1 : 0; });

// The script of the page's address (?script=NAME): 1 when there is one, with the name it was
// fetched by in `path` and, when the page could not fetch it, the reason in `why` ("" else).
// clang-format off
EM_JS(int, zv_page_script, (char* path, int path_size, char* why, int why_size), {
    const s = Module.zvScript;
    if (!s) return 0;
    stringToUTF8(s.path, path, path_size);
    stringToUTF8(s.error || "", why, why_size);
    return 1;
});
// clang-format on

// The script the page fetched, if any: its name, and why it could not be read.
struct PageScript {
    bool given = false;
    std::string path, why;
};

PageScript page_script() {
    PageScript p;
    std::vector<char> path(4096), why(1024);
    p.given = zv_page_script(path.data(), int(path.size()), why.data(), int(why.size())) != 0;
    if (p.given) {
        p.path = path.data();
        p.why = why.data();
    }
    return p;
}

// Where the page's file system holds the three data files.
constexpr const char* kDataDir = "/data";

int finish(int code, const std::string& out, const std::string& err) {
    std::fflush(stdout);
    std::fflush(stderr);
    zv::pc::zv_page_finished(code, out.data(), int(out.size()), err.data(), int(err.size()));
    return code;
}

} // namespace

int main(int argc, char** argv) {
    using namespace zv::pc;
    Options opt;
    std::string error;
    if (!parse_options(argc, argv, opt, error)) {
        const std::string line = "zelvora: " + error + "\n";
        std::fputs(line.c_str(), stderr);
        return finish(2, "", line);
    }
    if (opt.help || opt.version) {
        const std::string text = opt.help ? usage_text() : version_text();
        std::fwrite(text.data(), 1, text.size(), stdout);
        return finish(0, text, "");
    }
    const auto refuse = [](const std::string& why) {
        const std::string line = "zelvora: " + why + "\n";
        std::fputs(line.c_str(), stderr);
        return finish(2, "", line);
    };
    if (!opt.record.empty())
        return refuse("--record needs the desktop window; the page cannot write a recording");
    // The page reads no file it was not given: a script comes only from its address, fetched
    // from the page's own folder; any other --script (a device, the standard input, a file of
    // the page's file system) is refused, as is the headless runner without one.
    const PageScript page = page_script();
    if (opt.headless && !page.given)
        return refuse("the page runs a script only from its address: index.html?script=NAME");
    if (page.given && !page.why.empty())
        return refuse("cannot read the script '" + printable(page.path) + "': " + page.why);
    if (page.given && opt.script != page.path)
        return refuse("the page runs only the script of its address ('" + printable(page.path) +
                      "'); --script '" + printable(opt.script) + "' is refused");

    config() = opt.machine;
    if (config().data_dir.empty()) config().data_dir = kDataDir;

    // The page's &scale= and &aspect= are the window's --scale and --aspect.
    WebScaling scaling;
    scaling.sharp = opt.scale != Scale::nearest;
    scaling.whole_multiples = opt.scale == Scale::integer;
    scaling.square_pixels = opt.square_aspect;

    std::unique_ptr<Backend> backend;
    WebScriptBackend* scripted = nullptr;
    WebLiveBackend* live = nullptr;
    if (opt.headless) {
        // The page has put the script it fetched into its file system.
        Script script;
        if (!load_script_file(opt.script, script, error)) {
            const std::string line = "zelvora: " + error + "\n";
            std::fputs(line.c_str(), stderr);
            return finish(2, "", line);
        }
        auto b =
            std::make_unique<WebScriptBackend>(std::move(script), opt.fps, zv_page_play(), scaling);
        scripted = b.get();
        backend = std::move(b);
    } else {
        auto b = std::make_unique<WebLiveBackend>(opt.fps, scaling);
        live = b.get();
        backend = std::move(b);
    }

    set_backend(backend.get());
    std::vector<char*> args;
    for (std::string& a : opt.program_args) args.push_back(a.data());
    args.push_back(nullptr);
    const int result = zv::zelvora_main(int(args.size() - 1), args.data());
    // What the program left on the display (the console after leaving, or a start-up
    // failure's message) stays on the page.
    if (live) live->flush();
    if (scripted) scripted->flush();
    int code = result == 0 ? 0 : (result & 0xFF);
    std::string out, err;
    if (scripted) {
        if (scripted->failed()) code = 2;
        out = scripted->out();
        err = scripted->err();
    }
    // The console's last line ("_init_640x400(): " before graphics) is ended, as a terminal
    // would be left.
    if (console_line_open()) {
        std::fputc('\n', stdout);
        out += '\n';
    }
    set_backend(nullptr);
    backend.reset();
    return finish(code, out, err);
}
