// The browser build's entry: the page passes the command line (its `?arg=` values, and
// `--script FILE` when it runs a script), this sets up the emulated machine and the backend (the
// live page, or the headless runner inside the page), runs the program's own main and tells the
// page how it ended.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/options.h"
#include "platform/pc.h"
#include "platform/script.h"
#include "platform/web_backend.h"
#include "zelvora/main.h"

#include <emscripten.h>

namespace {

// The page was opened with `&play=1`: a script plays in real time on the live page.
EM_JS(int, zv_page_play, (), { return Module.zvPlay ? 1 : 0; });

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
    if (!opt.record.empty()) {
        const std::string line = "zelvora: --record needs the desktop window; the page cannot "
                                 "write a recording\n";
        std::fputs(line.c_str(), stderr);
        return finish(2, "", line);
    }

    config() = opt.machine;
    if (config().data_dir.empty()) config().data_dir = kDataDir;

    std::unique_ptr<Backend> backend;
    WebScriptBackend* scripted = nullptr;
    WebLiveBackend* live = nullptr;
    if (opt.headless) {
        // The page has put the script it fetched into its file system.
        Script script;
        bool loaded = false;
        if (opt.script == "-")
            error = "cannot read the script '-': the page has no standard input";
        else
            loaded = load_script_file(opt.script, script, error);
        if (!loaded) {
            const std::string line = "zelvora: " + error + "\n";
            std::fputs(line.c_str(), stderr);
            return finish(2, "", line);
        }
        auto b = std::make_unique<WebScriptBackend>(std::move(script), opt.fps, zv_page_play());
        scripted = b.get();
        backend = std::move(b);
    } else {
        auto b = std::make_unique<WebLiveBackend>(opt.fps);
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
